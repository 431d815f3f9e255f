// The document manager on a new installation, as a user meets it: the set-up
// gives a top category and the statuses and types a document card chooses
// from, so the user opens Documents, makes a category under the top one and
// files a document in it, all through the forms.

#include "app/EndToEndFixture_test.h"
#include "app/Setup.h"
#include "documents/DocumentSetup.h"
#include "documents/frmDocuments.h"
#include "testing/FormShots.h"
#include "testing/OpenFromMenu.h"
#include "ui/FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace AppTesting;

class DocumentsFirstUse : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        // A new installation as the set-up makes it (the tests' copies leave
        // out the document manager's set-up rows).
        direct.reset();
        Testing::LeaveInstallation();
        install = std::make_unique<Testing::Installation>(GetParam(), Setup::Install);
        ASSERT_TRUE(install->ok()) << install->error().toStdString();
        ASSERT_TRUE(Testing::UseInstallation(*install));
        direct = install->connectMain();
    }
    static QWidget *top() { return FormStack::At(FormStack::Count()); }
    static void caption(QWidget *form, const char *method)
    {
        QMetaObject::invokeMethod(form->findChild<QObject *>("tcCaption"), method);
        QApplication::processEvents();
    }
    static void click(QWidget *form, const char *name)
    {
        form->findChild<QAbstractButton *>(name)->click();
        QApplication::processEvents();
    }
    static QStringList listed(QWidget *chooser)
    {
        auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
        QStringList names;
        for (int r = 1; list && r < list->Rows(); ++r) names << list->TextMatrix(r, 3);
        return names;
    }
    // Chooses the row of the generic list on top whose name is given.
    static void choose(const QString &name)
    {
        QWidget *chooser = top();
        const QStringList names = listed(chooser);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        chooser->findChild<Platform::FlexGrid *>("flexCommon")->SetRow(names.indexOf(name) + 1);
        caption(chooser, "CaptionOK");
    }
    QStringList boxTexts() const { return Testing::BoxTexts(*presenter); }
};

TEST_P(DocumentsFirstUse, OpenDocumentsMakeACategoryAndFileADocument)
{
    // What a document needs besides, made elsewhere in the program: an
    // employee and a file record.
    insertRow("Employee", 1, From, Open, "Number, Name", {"E-1", "Ann Lee"});
    insertRow("CommonFile", 1, From, Open, "Number, Name, FileLocation, LocationType", {"F-1", "Plan", "", 0});

    auto *m = qobject_cast<MivoDocuments::frmDocuments *>(Testing::OpenFromMenu("Documents"));
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(m->Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = m->Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), MivoDocuments::SetUpCategoryName());
    m->Tree()->setCurrentItem(root);
    m->SelectCategory("c" + m->GetID());
    ASSERT_TRUE(m->Button("Category")->isEnabled());
    ASSERT_TRUE(m->Button("Document")->isEnabled());

    // A category under the top one.
    m->Button("Category")->trigger();
    QApplication::processEvents();
    QWidget *category = top();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    category->findChild<QLineEdit *>("txtNumber")->setText("QM");
    category->findChild<QLineEdit *>("txtName")->setText("Quality manual");
    caption(category, "CaptionOK");
    ASSERT_EQ(top(), m) << boxTexts().join('|').toStdString();
    const auto found = m->Tree()->findItems("Quality manual", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent(), m->Tree()->topLevelItem(0));
    m->Tree()->setCurrentItem(found[0]);
    m->SelectCategory("c" + m->GetID());
    const QString categoryId = m->GetID();

    // A document in it: the statuses and types come with the installation,
    // a class is added from its chooser.
    m->Button("Document")->trigger();
    QApplication::processEvents();
    QWidget *card = top();
    ASSERT_EQ(card->objectName(), "frmDocument");
    card->findChild<QLineEdit *>("txtNumber")->setText("QM-1");
    card->findChild<QLineEdit *>("txtName")->setText("Handling of nonconforming material");
    click(card, "cmdChooseStatus");
    EXPECT_EQ(listed(top()), MivoDocuments::SetUpStatusNames());
    choose("Released");
    click(card, "cmdChooseType");
    QStringList types = MivoDocuments::SetUpTypeNames();
    types.sort();
    QStringList shown = listed(top());
    shown.sort();
    EXPECT_EQ(shown, types);
    choose("Procedure");
    click(card, "cmdChooseClass");
    QWidget *classes = top();
    EXPECT_TRUE(listed(classes).isEmpty());
    click(classes, "cmdAddNew");
    QWidget *newClass = top();
    ASSERT_EQ(newClass->objectName(), "frmCommonSingle");
    newClass->findChild<QLineEdit *>("txtNumber")->setText("K-1");
    newClass->findChild<QLineEdit *>("txtName")->setText("Internal");
    caption(newClass, "CaptionOK");
    ASSERT_EQ(top(), classes) << boxTexts().join('|').toStdString();
    choose("Internal");
    click(card, "cmdChooseEmployee");
    choose("Ann Lee");
    click(card, "cmdChooseFile");
    choose("Plan");
    presenter->boxes.clear();
    caption(card, "CaptionOK");
    ASSERT_EQ(top(), m) << boxTexts().join('|').toStdString();

    EXPECT_EQ(rows("SELECT Document.Number, CommonStatus.Name, CommonType.Name, Document.ParentID FROM (Document "
                   "INNER JOIN CommonStatus ON CommonStatus.ObjectID = Document.CommonStatusID) INNER JOIN CommonType "
                   "ON CommonType.ObjectID = Document.CommonTypeID"),
              QStringList({"QM-1|Released|Procedure|" + categoryId}));
    ASSERT_EQ(m->List()->topLevelItemCount(), 1);
    EXPECT_EQ(m->List()->topLevelItem(0)->text(0), "Handling of nonconforming material");
    EXPECT_EQ(m->List()->topLevelItem(0)->text(1), "Released");
    EXPECT_EQ(m->List()->topLevelItem(0)->text(2), "Procedure");
    Testing::SaveScreenshot(m, "documents_first_use");
}

PELVARINE_BOTH_ENGINES(DocumentsFirstUse);

} // namespace
