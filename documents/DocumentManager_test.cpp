// The document manager on both engines: the tree and the lists of the
// categories, records opened from the toolbar, the chooser's answer (to the
// test editor and a material card), Back and Forward, and the moves: a
// table of refused drops and pastes that change nothing, valid moves read
// back, a cycle made meanwhile by another workstation refused, the report.

#include "documents/DocumentMoves.h"
#include "documents/DocumentsFixture_test.h"
#include "documents/frmDocuments.h"
#include "documents/frmDocumentsReport.h"

#include "common/ReturnArray.h"
#include "common/Messages.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "documents/DocumentTables.h"
#include "testing/OwnServer.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/RecordSave.h"
#include "ui/FlexGrid.h"
#include "ui/TreeRoutines.h"

#include <QAction>
#include <QDateEdit>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Texts shown as texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace DocumentTesting;
using MivoDocuments::frmDocuments;

class DocumentManager : public DocumentTest {
protected:
    frmDocuments *openManager()
    {
        auto *manager = qobject_cast<frmDocuments *>(openFromMenu("Documents"));
        EXPECT_NE(manager, nullptr);
        return manager;
    }
    // The tree as "parent>child" pairs, depth first.
    static QStringList tree(frmDocuments *m)
    {
        QStringList out;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
            for (int i = 0; i < node->childCount(); ++i) {
                out << node->text(0) + ">" + node->child(i)->text(0);
                walk(node->child(i));
            }
        };
        for (int i = 0; i < m->Tree()->topLevelItemCount(); ++i) {
            out << ">" + m->Tree()->topLevelItem(i)->text(0);
            walk(m->Tree()->topLevelItem(i));
        }
        return out;
    }
    static QStringList list(frmDocuments *m)
    {
        QStringList out;
        for (int i = 0; i < m->List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m->List()->topLevelItem(i);
            out << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        }
        return out;
    }
    static void showCategory(frmDocuments *m, const QString &name)
    {
        const auto found = m->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(m->Tree()->viewport(), Qt::LeftButton, {}, m->Tree()->visualItemRect(found[0]).center());
        QApplication::processEvents();
    }
    // Selects the list's items by name with clicks, the first plain, the others with Ctrl.
    static void selectInList(frmDocuments *m, const QStringList &names)
    {
        Qt::KeyboardModifiers modifiers;
        for (int i = 0; i < m->List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m->List()->topLevelItem(i);
            if (!names.contains(item->text(0))) continue;
            QTest::mouseClick(m->List()->viewport(), Qt::LeftButton, modifiers,
                              m->List()->visualItemRect(item).center());
            modifiers = Qt::ControlModifier;
        }
        QApplication::processEvents();
    }
    static void toolbar(frmDocuments *m, const char *key)
    {
        m->Button(key)->trigger();
        QApplication::processEvents();
    }
    // The list's selected items and the item the toolbar acts on.
    static QStringList selected(frmDocuments *m)
    {
        QStringList out;
        for (QTreeWidgetItem *item : m->List()->selectedItems()) out << item->text(0);
        return out;
    }
    // A new document through the toolbar: number and name typed, the code
    // lists and the file chosen in their choosers, OK.
    void addDocument(frmDocuments *m, const QString &number, const QString &name)
    {
        toolbar(m, "Document");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), "frmDocument");
        typeOver(card->findChild<QLineEdit *>("txtNumber"), number);
        typeOver(card->findChild<QLineEdit *>("txtName"), name);
        const std::pair<const char *, QString> choices[] = {{"cmdChooseClass", "Class A"},
                                                            {"cmdChooseStatus", "Open"},
                                                            {"cmdChooseType", "Manual"},
                                                            {"cmdChooseEmployee", "Ann Lee"},
                                                            {"cmdChooseFile", "Sheet"}};
        for (const auto &[button, row] : choices) {
            Testing::Click(card, button);
            auto *grid = Testing::TopForm()->findChild<Platform::FlexGrid *>("flexCommon");
            ASSERT_NE(grid, nullptr) << button;
            int found = 0;
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 3) == row) found = r;
            ASSERT_GT(found, 0) << button;
            grid->SetRow(found);
            ok(Testing::TopForm());
        }
        ok(card);
        EXPECT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();
    }
};

TEST_P(DocumentManager, TreeListsAndRecordsFromTheToolbar)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Documents");
    EXPECT_FALSE(m->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Drawings>Old", "Root>Manuals"}));
    EXPECT_TRUE(m->Tree()->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(list(m), QStringList({"Drawings||", "Manuals||"}));
    EXPECT_FALSE(m->Button("Paste")->isEnabled());
    EXPECT_FALSE(m->Button("Back")->isEnabled());
    EXPECT_EQ(m->List()->headerItem()->text(1), "Status");

    showCategory(m, "Drawings");
    EXPECT_EQ(list(m), QStringList({"Old||", "Data sheet|Open|Manual", "Guide|Open|Manual"}));
    screenshot(m, "document_manager");

    // Properties of a sub-category chosen in the list: that sub-category, not its parent.
    selectInList(m, {"Old"});
    toolbar(m, "Properties");
    QWidget *category = Testing::TopForm();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    EXPECT_EQ(category->property("ID").toString(), "4");
    EXPECT_EQ(category->property("Action").toInt(), 2);
    closeForm(category);

    // A new category under the one selected in the tree; the tree is read again.
    showCategory(m, "Drawings");
    toolbar(m, "Category");
    category = Testing::TopForm();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    category->findChild<QLineEdit *>("txtNumber")->setText("C-9");
    category->findChild<QLineEdit *>("txtName")->setText("Assembly");
    ok(category);
    EXPECT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();
    // Siblings keep the query's order (by name), also a child whose name
    // comes before its parent's.
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Drawings>Assembly", "Drawings>Old", "Root>Manuals"}));
    EXPECT_EQ(m->Tree()->currentItem()->text(0), "Assembly") << "the added category is selected";

    showCategory(m, "Drawings");
    // A document's properties open it for a change, filed in the tree's category.
    selectInList(m, {"Guide"});
    toolbar(m, "Properties");
    QWidget *document = Testing::TopForm();
    ASSERT_EQ(document->objectName(), "frmDocument");
    EXPECT_EQ(document->property("ID").toString(), "12");
    EXPECT_EQ(document->property("Action").toInt(), 2);
    EXPECT_EQ(document->property("ParentID").toString(), "2");
    closeForm(document);

    // Two items selected: nothing to add to or change.
    selectInList(m, {"Guide", "Data sheet"});
    EXPECT_FALSE(m->Button("Properties")->isEnabled());
    EXPECT_FALSE(m->Button("Category")->isEnabled());

    // A double click on a sub-category steps into it.
    selectInList(m, {"Old"});
    m->OpenSelectedItem();
    EXPECT_EQ(m->GetID(), "4");
    EXPECT_TRUE(list(m).isEmpty());
}

// What the manager adds is selected at once and scrolled to, whatever was
// selected before it and whatever its shared cards did at earlier openings
// (a change, an add given up) in the same run.
TEST_P(DocumentManager, WhatIsAddedIsSelectedAtOnce)
{
    // Drawings holds more documents than its list shows at once.
    for (int i = 1; i <= 60; ++i)
        insertRow(
            "Document", 1000 + i, From, Open,
            "Number, Name, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, ParentID, "
            "ParentType",
            {QString("D-%1").arg(1000 + i), QString("Filler %1").arg(i, 2, 10, QChar('0')), 1, 1, 1, 1, From, 2, 2});
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    // At the size of its screenshot, which shows what was scrolled to.
    m->resize(1000, 700);
    auto idOf = [this](const char *table, const QString &name) {
        const QStringList found =
            rows(QStringLiteral("SELECT ObjectID FROM ") + table + " WHERE Name = '" + name + "'");
        return found.size() == 1 ? found[0] : QString();
    };

    // A category under Drawings, a sub-category chosen in the list before.
    showCategory(m, "Drawings");
    selectInList(m, {"Old"});
    toolbar(m, "Category");
    QWidget *category = Testing::TopForm();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    typeOver(category->findChild<QLineEdit *>("txtNumber"), "C-9");
    typeOver(category->findChild<QLineEdit *>("txtName"), "Assembly");
    ok(category);
    ASSERT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();
    const QString assembly = idOf("DocumentCategory", "Assembly");
    ASSERT_FALSE(assembly.isEmpty());
    EXPECT_EQ(m->GetID(), assembly);
    EXPECT_EQ(m->GetCurrentKey(), "c" + assembly);
    EXPECT_TRUE(list(m).isEmpty()) << "the list shows what the new category holds";

    // A document in it: selected in the list, and the toolbar acts on it.
    addDocument(m, "D-20", "Wiring plan");
    const QString wiring = idOf("Document", "Wiring plan");
    ASSERT_FALSE(wiring.isEmpty());
    EXPECT_EQ(selected(m), QStringList({"Wiring plan"}));
    EXPECT_EQ(m->GetDocumentID(), wiring);
    EXPECT_EQ(m->GetCurrentKey(), "d" + wiring);

    // The shared card opened to change it and given up, then opened to add
    // and given up: nothing comes selected of the earlier add.
    toolbar(m, "Properties");
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmDocument");
    closeForm(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), m);
    EXPECT_TRUE(selected(m).isEmpty());
    showCategory(m, "Assembly");
    toolbar(m, "Document");
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmDocument");
    closeForm(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), m);
    EXPECT_TRUE(selected(m).isEmpty());
    EXPECT_EQ(m->GetCurrentKey(), "c" + assembly);

    // A second document in a row (before the first by name), then one in a
    // category full of documents where another was chosen: each selected.
    addDocument(m, "D-21", "Cable list");
    EXPECT_EQ(list(m), QStringList({"Cable list|Open|Manual", "Wiring plan|Open|Manual"}));
    EXPECT_EQ(selected(m), QStringList({"Cable list"}));
    EXPECT_EQ(m->GetCurrentKey(), "d" + idOf("Document", "Cable list"));
    showCategory(m, "Drawings");
    selectInList(m, {"Data sheet"});
    showCategory(m, "Drawings");
    addDocument(m, "D-22", "Zinc coating");
    EXPECT_EQ(selected(m), QStringList({"Zinc coating"}));
    EXPECT_EQ(m->GetCurrentKey(), "d" + idOf("Document", "Zinc coating"));
    QTreeWidgetItem *zinc = m->List()->currentItem();
    ASSERT_NE(zinc, nullptr);
    EXPECT_TRUE(m->List()->viewport()->rect().contains(m->List()->visualItemRect(zinc)))
        << "the list is scrolled to the added document";
    screenshot(m, "document_manager_added");
}

// Without any category the manager is no dead end: "Category" makes the
// first one at the top of the tree, and documents can then be filed in it.
TEST_P(DocumentManager, AnEmptyTreeTakesAFirstCategoryAtTheTop)
{
    ASSERT_TRUE(direct->execute("DELETE FROM DocumentCategory"));
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(tree(m).isEmpty());
    EXPECT_TRUE(m->Button("Category")->isEnabled());
    EXPECT_FALSE(m->Button("Document")->isEnabled());
    toolbar(m, "Category");
    QWidget *category = Testing::TopForm();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    category->findChild<QLineEdit *>("txtNumber")->setText("C-1");
    category->findChild<QLineEdit *>("txtName")->setText("Quality manual");
    ok(category);
    EXPECT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT Name, ParentCategoryID FROM DocumentCategory"), QStringList({"Quality manual|0"}));
    EXPECT_EQ(tree(m), QStringList({">Quality manual"}));
    showCategory(m, "Quality manual");
    EXPECT_TRUE(m->Button("Category")->isEnabled());
    EXPECT_TRUE(m->Button("Document")->isEnabled());
}

TEST_P(DocumentManager, BackAndForwardStepThroughTheCategoriesShown)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    auto keys = [m](bool back) {
        QStringList out;
        for (const QString &entry : m->HistoryKeys(back)) out << entry.section(' ', 0, 0);
        return out;
    };
    EXPECT_TRUE(keys(true).isEmpty()) << "loading records nothing";
    showCategory(m, "Drawings"); // A
    EXPECT_EQ(keys(true), QStringList({"c2"}));
    EXPECT_TRUE(m->Button("Back")->isEnabled());
    EXPECT_FALSE(m->Button("Forward")->isEnabled());
    showCategory(m, "Manuals"); // B
    showCategory(m, "Manuals"); // the same again records nothing
    EXPECT_EQ(keys(true), QStringList({"c3", "c2"}));
    toolbar(m, "Back");
    EXPECT_EQ(m->GetID(), "3");
    EXPECT_EQ(keys(true), QStringList({"c2"}));
    EXPECT_EQ(keys(false), QStringList({"c3"}));
    toolbar(m, "Back");
    EXPECT_EQ(m->GetID(), "2");
    EXPECT_TRUE(keys(true).isEmpty());
    EXPECT_FALSE(m->Button("Back")->isEnabled());
    EXPECT_EQ(keys(false), QStringList({"c2", "c3"}));
    toolbar(m, "Forward");
    EXPECT_EQ(m->GetID(), "2");
    toolbar(m, "Forward");
    EXPECT_EQ(m->GetID(), "3");
    EXPECT_EQ(list(m), QStringList({"Handbook|Open|Manual"}));
    EXPECT_FALSE(m->Button("Forward")->isEnabled());
    EXPECT_EQ(keys(true), QStringList({"c3", "c2"}));
    showCategory(m, "Old"); // C
    EXPECT_EQ(keys(true), QStringList({"c4", "c3", "c2"}));
    EXPECT_TRUE(keys(false).isEmpty());
}

TEST_P(DocumentManager, RefusedDropsAndPastesChangeNothing)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    const QStringList state = moveState();
    const QStringList shape = tree(m);
    const struct Case {
        const char *name;
        QStringList keys;
        const char *target;
        bool message; // a failed move says so; a refused one says nothing
    } cases[] = {
        {"a category onto itself", {"c2"}, "c2", false},
        {"a document onto itself", {"d11"}, "d11", false},
        {"a category onto its child", {"c2"}, "c4", false},
        {"a category onto its grandchild", {"c1"}, "c4", false},
        {"a selection holding the target", {"c3", "c2"}, "c2", false},
        {"documents onto a document", {"d12", "c3"}, "d11", false},
        {"a category onto a document", {"c3"}, "d11", true},
        {"no target", {"d12"}, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        presenter->reports.clear();
        m->SetDragKeys(c.keys);
        m->DropOnKey(c.target);
        EXPECT_EQ(moveState(), state);
        EXPECT_EQ(tree(m), shape);
        EXPECT_EQ(!presenter->reports.empty() || !presenter->boxes.empty(), c.message);
    }

    // The same through Cut and Paste: a category pasted into its own child.
    showCategory(m, "Drawings");
    ASSERT_TRUE(m->ClickCut());
    showCategory(m, "Old");
    EXPECT_TRUE(m->Button("Paste")->isEnabled());
    ASSERT_TRUE(m->ClickPaste());
    EXPECT_EQ(moveState(), state);
    EXPECT_EQ(tree(m), shape);

    // Without the right of the documents a move is refused where it writes.
    denied.insert("Documents");
    presenter->boxes.clear();
    EXPECT_EQ(MivoDocuments::MoveItems("c3", {"d11"}), MivoDocuments::MoveResult::Refused);
    EXPECT_EQ(boxTexts(), QStringList({"You have no right to do this."}));
    EXPECT_EQ(moveState(), state);
}

TEST_P(DocumentManager, ValidMovesAreReadBack)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    // A document and a sub-category dragged from the list onto a category of the tree.
    showCategory(m, "Drawings");
    m->SetDragKeys({"d11", "c4"});
    m->DropOnKey("c3");
    EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());
    EXPECT_EQ(current("DocumentCategory", "ParentCategoryID"), QStringList({"1|0", "2|1", "3|1", "4|3"}));
    const QStringList documents = current("Document", "ParentID");
    EXPECT_EQ(documents, QStringList({"11|3", "12|2", "13|3"}));
    EXPECT_NE(rows("SELECT DocumentDate FROM Document WHERE ObjectID = 11 AND ObjectEndDate = '" + QString(Open) + "'")
                  .first()
                  .left(4),
              "2000")
        << "a moved document is dated with the move";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Document WHERE ObjectID = 11").first(), "2") << "the move is a new version";
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Root>Manuals", "Manuals>Old"}));
    EXPECT_EQ(list(m), QStringList({"Guide|Open|Manual"}));

    // Cut in the list, pasted onto a category of the tree; a second paste moves them again.
    selectInList(m, {"Guide"});
    ASSERT_TRUE(m->ClickCut());
    showCategory(m, "Old");
    ASSERT_TRUE(m->ClickPaste());
    EXPECT_EQ(current("Document", "ParentID"), QStringList({"11|3", "12|4", "13|3"}));
    showCategory(m, "Root");
    ASSERT_TRUE(m->ClickPaste());
    EXPECT_EQ(current("Document", "ParentID"), QStringList({"11|3", "12|1", "13|3"}));
    EXPECT_EQ(list(m), QStringList({"Drawings||", "Manuals||", "Guide|Open|Manual"}));

    // Copy writes nothing.
    const QStringList state = moveState();
    selectInList(m, {"Guide"});
    ASSERT_TRUE(m->ClickCopy());
    showCategory(m, "Drawings");
    ASSERT_TRUE(m->ClickPaste());
    EXPECT_EQ(moveState(), state);
}

// Drag and drop with the mouse. The offscreen platform runs no drag loop
// (QDrag::exec answers at once), so the mouse presses and moves on the
// source as a user does, and the tree then gets the events a drag delivers
// over it: enter, move and drop at the target, with the manager's data.
TEST_P(DocumentManager, DraggedWithTheMouseOntoACategoryAndReadBack)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    m->resize(1000, 700);
    QApplication::processEvents();
    const auto item = [](QTreeWidget *view, const QString &name) {
        const auto found = view->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.value(0);
    };
    // Presses on the item and moves past the drag distance with the button
    // held; answers whether a drag was started from the view.
    const auto drag = [&](QTreeWidget *view, const QString &name) {
        const QPoint from = view->visualItemRect(item(view, name)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), from + QPoint(QApplication::startDragDistance() + 5, 0));
        const bool started = view->findChild<QDrag *>() != nullptr; // deleted once the loop runs
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from);
        QApplication::processEvents();
        return started;
    };
    // What the tree gets while the drag passes over the category and ends on it.
    const auto drop = [&](const QString &name) {
        QWidget *viewport = m->Tree()->viewport();
        const QPoint at = m->Tree()->visualItemRect(item(m->Tree(), name)).center();
        QMimeData data;
        data.setData("application/x-pelvarine-document-items", QByteArray());
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &dropped);
        QApplication::processEvents();
        return enter.isAccepted() && move.isAccepted() && dropped.isAccepted();
    };

    // A document of the list onto a category of the tree.
    showCategory(m, "Drawings");
    EXPECT_TRUE(drag(m->List(), "Guide"));
    EXPECT_TRUE(drop("Manuals"));
    EXPECT_EQ(current("Document", "ParentID"), QStringList({"11|2", "12|3", "13|3"}));
    EXPECT_EQ(list(m), QStringList({"Old||", "Data sheet|Open|Manual"}));
    EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());

    // A category of the tree onto another one: it goes there with its rows.
    EXPECT_TRUE(drag(m->Tree(), "Old"));
    EXPECT_TRUE(drop("Manuals"));
    EXPECT_EQ(current("DocumentCategory", "ParentCategoryID"), QStringList({"1|0", "2|1", "3|1", "4|3"}));
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Root>Manuals", "Manuals>Old"}));

    // A category dragged onto its own child changes nothing.
    const QStringList state = moveState();
    EXPECT_TRUE(drag(m->Tree(), "Manuals"));
    drop("Old");
    EXPECT_EQ(moveState(), state);
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Root>Manuals", "Manuals>Old"}));
}

TEST_P(DocumentManager, ACycleMadeMeanwhileElsewhereIsRefusedUnderTheLock)
{
    // This workstation checks "Drawings under Manuals" and finds it valid...
    ASSERT_TRUE(MivoDocuments::IsValidDrop("c3", {"c2"}));
    // ...while another one has put Manuals under Drawings in the meantime.
    ASSERT_TRUE(direct->execute("UPDATE DocumentCategory SET ParentCategoryID = 2 WHERE ObjectID = 3"));
    const QStringList state = moveState();
    presenter->boxes.clear();
    EXPECT_EQ(MivoDocuments::MoveItems("c3", {"c2"}), MivoDocuments::MoveResult::Refused);
    EXPECT_EQ(moveState(), state);
    EXPECT_TRUE(presenter->boxes.empty());
    // The tree stays a tree: no category is its own ancestor.
    EXPECT_EQ(current("DocumentCategory", "ParentCategoryID"), QStringList({"1|0", "2|1", "3|2", "4|2"}));
}

// A move or a drop onto a category that is not current: removed through its
// card, never there, or a key that is no key ("c1 OR 1=1" once filed the
// items under parent 0). The check sits inside the move, under the lock, and
// in the drop check; the move names the reason and writes nothing.
TEST_P(DocumentManager, NoMoveOntoACategoryThatIsGone)
{
    QString removed = "4";
    ASSERT_TRUE(MivoForms::RecordSave(45).Save(3, {}, removed)) << boxTexts().join('|').toStdString();
    ASSERT_EQ(current("DocumentCategory", "ParentCategoryID"), QStringList({"1|0", "2|1", "3|1"}));
    const QStringList state = moveState();
    const QString gone = "The category to move into no longer exists; it may have been removed on another "
                         "workstation. Nothing was moved.";
    for (const char *target : {"c4", "c99", "c1 OR 1=1", "c0", "c-1", "cabc", "C 2"}) {
        for (const QStringList &keys : {QStringList{"d11"}, QStringList{"c3"}, QStringList{"d13", "c2"}}) {
            SCOPED_TRACE(std::string(target) + " <- " + keys.join(' ').toStdString());
            EXPECT_FALSE(MivoDocuments::IsValidDrop(target, keys));
            presenter->boxes.clear();
            EXPECT_EQ(MivoDocuments::MoveItems(target, keys), MivoDocuments::MoveResult::Refused);
            EXPECT_EQ(boxTexts(), QStringList({gone}));
            EXPECT_EQ(moveState(), state);
        }
    }
    // The current categories still take what is moved.
    EXPECT_TRUE(MivoDocuments::IsValidDrop("c3", {"d11"}));
    EXPECT_EQ(MivoDocuments::MoveItems("c3", {"d11"}), MivoDocuments::MoveResult::Moved);
    EXPECT_EQ(current("Document", "ParentID"), QStringList({"11|3", "12|2", "13|3"}));
}

// An item whose key names neither a document nor a category refuses the
// whole move, named; nothing of the others is moved.
TEST_P(DocumentManager, AnItemThatIsNeitherADocumentNorACategoryIsRefusedByName)
{
    const QStringList state = moveState();
    const struct Case {
        QStringList keys;
        const char *named;
    } cases[] = {
        {{"x5"}, "x5"}, {{"d11", "x5"}, "x5"},        {{"c4", "d"}, "d"}, {{"dabc"}, "dabc"}, {{"d12", "5"}, "5"},
        {{""}, ""},     {{"d1 OR 1=1"}, "d1 OR 1=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.join(' ').toStdString());
        presenter->boxes.clear();
        EXPECT_EQ(MivoDocuments::MoveItems("c3", c.keys), MivoDocuments::MoveResult::Refused);
        EXPECT_EQ(boxTexts(), QStringList({QString("The item \"%1\" to move is neither a document nor a category, so "
                                                   "nothing was moved.")
                                               .arg(c.named)}));
        EXPECT_EQ(moveState(), state);
    }
}

// A tree read before another workstation removed a category: a plain drag
// onto it says so, moves nothing, and shows the tree as it stands.
TEST_P(DocumentManager, ADropOntoACategoryRemovedElsewhereSinceTheTreeWasRead)
{
    frmDocuments *m = openManager();
    ASSERT_NE(m, nullptr);
    showCategory(m, "Drawings");
    ASSERT_TRUE(direct->execute(
        QString("UPDATE DocumentCategory SET ObjectEndDate = '2001-01-01 00:00:00' WHERE ObjectID = 3")));
    QStringList state = moveState();
    presenter->boxes.clear();
    m->SetDragKeys({"d12", "c4"});
    m->DropOnKey("c3");
    EXPECT_EQ(moveState(), state);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.startsWith("The category to move into no longer exists"))
        << presenter->boxes[0].text.toStdString();
    EXPECT_EQ(tree(m), QStringList({">Root", "Root>Drawings", "Drawings>Old"}));
    EXPECT_EQ(list(m), QStringList({"Old||", "Data sheet|Open|Manual", "Guide|Open|Manual"}));

    // The same when the check before the move passed and the category went
    // before the move took its lock.
    ASSERT_TRUE(MivoDocuments::IsValidDrop("c4", {"d12"}));
    ASSERT_TRUE(direct->execute(
        QString("UPDATE DocumentCategory SET ObjectEndDate = '2001-01-01 00:00:00' WHERE ObjectID = 4")));
    state = moveState();
    presenter->boxes.clear();
    EXPECT_EQ(MivoDocuments::MoveItems("c4", {"d12"}), MivoDocuments::MoveResult::Refused);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(moveState(), state);
}

TEST_P(DocumentManager, TheChooserHandsOneDocumentToTheTestEditorAndTheMaterialCards)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> open;
    };
    const Case openers[] = {{"test editor",
                             [] {
                                 QWidget *card = MivoForms::CreateFormByType(17);
                                 card->setProperty("Action", 1);
                                 EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
                                 return card;
                             }},
                            {"article card", [] { return openCard(47, 1, ""); }},
                            {"sub-module card", [] { return openCard(52, 1, ""); }}};
    for (const Case &c : openers) {
        SCOPED_TRACE(c.name);
        QWidget *card = c.open();
        ASSERT_NE(card, nullptr);
        auto *button = card->findChild<QPushButton *>("cmdChooseDocument");
        ASSERT_TRUE(button && button->isEnabled());
        Testing::Click(card, "cmdChooseDocument");
        auto *m = qobject_cast<frmDocuments *>(Testing::TopForm());
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
        showCategory(m, "Drawings");

        // A sub-category is no document: the chooser says so and stays.
        presenter->boxes.clear();
        selectInList(m, {"Old"});
        ok(m);
        EXPECT_EQ(Testing::TopForm(), m);
        EXPECT_EQ(boxTexts(), QStringList({"Select one document in the list."}));

        selectInList(m, {"Data sheet"});
        ok(m);
        EXPECT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(card->findChild<QLineEdit *>("txtDocument")->text(), "D-11   Data sheet");
        EXPECT_EQ(card->findChild<QLineEdit *>("txtDocument")->property("Tag").toString(), "11");
        closeForm(card);
    }
}

TEST_P(DocumentManager, TheReportListsTheDocumentsOfTheDaysAndOpensThem)
{
    const QDate today = MivoDataBase::GetServerDate(true).date();
    const QString day = today.toString("yyyy-MM-dd");
    auto dated = [this](int id, const char *number, const QString &date, int status) {
        insertRow("Document", id, From, Open,
                  "Number, Name, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, ParentID, "
                  "ParentType",
                  {QString(number), QString("Report ") + number, 1, status, 1, 1, date, 3, 2});
    };
    dated(21, "R-1", day + " 00:00:00", 1);
    dated(22, "R-2", day + " 23:59:59", 1);
    dated(23, "R-3", today.addDays(1).toString("yyyy-MM-dd") + " 00:00:00", 1);
    dated(24, "R-4", day + " 12:00:00", 9); // a status that does not exist
    insertRow("CommonStatus", 3, From, Open, "Number, Name, CommonStatusType", {"S-3", "Closed", 1});
    dated(25, "R-5", day + " 13:00:00", 3);

    QWidget *report = openFromMenu("DocumentsReport");
    ASSERT_NE(report, nullptr);
    auto *grid = report->findChild<Platform::FlexGrid *>("flexMaterialIncome");
    ASSERT_NE(grid, nullptr);
    // Captioned as the menu command names it, not as the document manager.
    EXPECT_EQ(report->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Documents report");
    EXPECT_EQ(grid->Rows(), 1) << "the search does not run on opening";
    EXPECT_EQ(grid->Cols(), 15);
    EXPECT_EQ(grid->TextMatrix(0, 9), "Name");
    auto numbers = [grid] {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, 0);
        return out;
    };
    Testing::Click(report, "cmdResult");
    EXPECT_EQ(numbers(), QStringList({"R-1", "R-2", "R-5"}));
    EXPECT_EQ(grid->TextMatrix(2, 8), day + " 23:59:59");
    EXPECT_EQ(grid->TextMatrix(1, 14), "Ann Lee");

    // Narrowed by status through its chooser.
    Testing::Click(report, "cmdChooseStatus");
    QWidget *chooser = Testing::TopForm();
    auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
    ASSERT_NE(list, nullptr);
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 3) == "Closed") list->SetRow(r);
    ok(chooser);
    EXPECT_EQ(report->findChild<QLineEdit *>("txtStatus")->text(), "S-3   Closed");
    Testing::Click(report, "cmdResult");
    EXPECT_EQ(numbers(), QStringList({"R-5"}));
    screenshot(report, "documents_report");

    // Clear resets the filters and leaves the list.
    Testing::Click(report, "cmdClear");
    EXPECT_TRUE(report->findChild<QLineEdit *>("txtStatus")->text().isEmpty());
    EXPECT_EQ(numbers(), QStringList({"R-5"}));

    // A day range in the future finds nothing; a double click opens the line read-only.
    grid->SetRow(1);
    QMetaObject::invokeMethod(grid, "DblClick");
    QApplication::processEvents();
    QWidget *document = Testing::TopForm();
    ASSERT_EQ(document->objectName(), "frmDocument");
    EXPECT_EQ(document->property("ID").toString(), "25");
    EXPECT_EQ(document->property("Action").toInt(), 4);
    EXPECT_EQ(document->findChild<QLineEdit *>("txtName")->text(), "Report R-5");
    closeForm(document);
    report->findChild<QDateEdit *>("dtpFromDate")->setDate(today.addDays(2));
    Testing::Click(report, "cmdResult");
    EXPECT_TRUE(numbers().isEmpty());
}

PELVARINE_BOTH_ENGINES(DocumentManager);

// The moves with the database server stopped under the running program: the
// right is read inside the move's action, so a lost server is named as such
// (never a missing right) and nothing is written.
TEST(DocumentMovesWithoutServer, AMoveNamesTheLostConnectionAndWritesNothing)
{
    Testing::OwnServer server;
    ASSERT_TRUE(server.ok()) << "no PostgreSQL server could be started: run the tests through scripts/test.sh";
    Testing::RecordingPresenter presenter;
    auto install = server.install();
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    ASSERT_TRUE(Testing::UseInstallation(*install));
    MivoDocuments::RegisterDocumentTables();
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    const auto state = [&install] {
        auto direct = install->connectMain();
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT ObjectID, ParentCategoryID, ObjectEndDate FROM DocumentCategory WHERE "
                                  "ObjectID > 100 UNION ALL SELECT ObjectID, ParentID, ObjectEndDate FROM Document "
                                  "WHERE ObjectID > 100 ORDER BY 1, 3",
                                  rs));
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) out << rs.value(0).toString() + '|' + rs.value(1).toString();
        return out;
    };
    {
        auto direct = install->connectMain();
        const QString insert = "INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, %2) "
                               "VALUES (?, ?, ?, 1, ?, ?, ?)";
        for (const auto &[id, parent] : {std::pair{101, 0}, std::pair{102, 101}, std::pair{103, 101}})
            ASSERT_TRUE(direct->execute(insert.arg("DocumentCategory", "ParentCategoryID"),
                                        {id, From, Open, "C-" + QString::number(id), "Category", parent}));
        ASSERT_TRUE(direct->execute(insert.arg("Document", "ParentID"), {111, From, Open, "D-111", "Sheet", 102}));
    }
    const QStringList before = state();
    ASSERT_EQ(before.size(), 4);

    // Up, the clerk's right is read and refused; down, it cannot be read.
    MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));
    EXPECT_EQ(MivoDocuments::MoveItems("c103", {"d111"}), MivoDocuments::MoveResult::Refused);
    EXPECT_EQ(Testing::BoxTexts(presenter), QStringList{"NoRight"});
    presenter.boxes.clear();
    ASSERT_TRUE(server.stop());
    const auto named = [&](const char *what) {
        QCoreApplication::processEvents();
        QStringList messages = Testing::BoxTexts(presenter);
        for (const auto &r : presenter.reports) messages << r.text;
        presenter.boxes.clear();
        presenter.reports.clear();
        ASSERT_EQ(messages.size(), 1) << what << ": " << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].startsWith("DatabaseConnectionLost") && messages[0].contains("127.0.0.1"))
            << what << ": " << messages[0].toStdString();
    };
    EXPECT_EQ(MivoDocuments::MoveItems("c103", {"d111"}), MivoDocuments::MoveResult::Failed);
    named("the clerk's move");
    // The same for a user with the right.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    EXPECT_EQ(MivoDocuments::MoveItems("c103", {"d111", "c102"}), MivoDocuments::MoveResult::Failed);
    named("a move with the right");
    MivoForms::SetCommandRightCheck({});

    ASSERT_TRUE(server.start());
    EXPECT_EQ(state(), before);
    MivoCommon::SetMessageLookup({});
    MivoDataBase::SetCurrentUser(QString(), QString());
    Testing::LeaveInstallation();
    install.reset();
}

} // namespace

// The report over many documents of a few classes and statuses reads each
// document of the days once: a code list the engine reads before the
// documents leads it to that list's own documents of the days (by an index
// that starts with its key), never to every document of the days again for
// each of its entries.
TEST_P(DocumentManager, TheReportReadsEachDocumentOfTheDaysOnce)
{
    auto conn = install->connectMain();
    const bool pg = GetParam() == Db::Engine::Postgres;
    const QString day =
        pg ? "(DATE '2023-01-01' + (i % 730))::timestamp" : "datetime('2023-01-01', '+' || (i % 730) || ' days')";
    ASSERT_TRUE(conn->beginTransaction());
    // Five of each code list (the fixture holds the first ones).
    const std::vector<std::pair<const char *, int>> lists = {
        {"CommonClass", 2}, {"CommonStatus", 3}, {"CommonType", 2}, {"Employee", 2}};
    for (const auto &[table, first] : lists)
        for (int i = first; i <= 5; ++i)
            ASSERT_TRUE(
                conn->execute(QString("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                      "Name) VALUES (%2, '%3', '%4', 1, 'N-%2', 'Code %2')")
                                  .arg(table)
                                  .arg(i)
                                  .arg(From, Open)));
    ASSERT_TRUE(conn->execute(
        QString("INSERT INTO Document (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, CommonClassID, "
                "CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, ParentID, ParentType) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "SELECT 1000 + i, '%1', '%2', 1, 'M-' || i, 'Many ' || i, 1 + i % 5, 1 + (i / 5) % 5, 1 + i % 3, "
                "1 + (i / 3) % 5, %3, 3, 2 "
                "FROM n")
            .arg(From, Open, day)));
    ASSERT_TRUE(conn->commit());
    ASSERT_TRUE(MivoDataBase::RefreshStatistics(*conn));

    const MivoForms::ListQuery query =
        MivoDocuments::DocumentReportQuery(QDate(2023, 1, 1), QDate(2023, 12, 31), {}, {}, {}, {});
    Db::Recordset rs;
    ASSERT_TRUE(MivoDataBase::GetDBObjects(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, rs, query.params));
    EXPECT_EQ(rs.recordCount(), 1540);
    if (pg) return; // the server joins the code lists by hashing them once

    QString text;
    QVariantList values;
    ASSERT_TRUE(MivoDataBase::DatedReadText(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, query.params, text,
                                            values));
    Db::Recordset plan;
    ASSERT_TRUE(conn->query("EXPLAIN QUERY PLAN " + text, plan, values)) << qPrintable(conn->lastError());
    QStringList before; // the tables read before the documents
    bool documents = false;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
        const QString step = plan.value("detail").toString();
        const QStringList words = step.split(' ');
        if (words.size() < 2 || (words[0] != "SEARCH" && words[0] != "SCAN")) continue;
        if (words[1] != "Document") {
            if (!documents) before << words[1];
            continue;
        }
        documents = true;
        for (const QString &table : before)
            EXPECT_TRUE(step.contains(table + "ID=?")) << qPrintable(step) << " after " << qPrintable(table);
    }
    EXPECT_TRUE(documents);
}
