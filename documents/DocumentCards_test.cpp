// The file and document cards driven as a user would, on both engines: a
// file kept with its bytes and previewed from a private temporary copy, a
// file kept by its path, an extension too long to keep refused with nothing
// written; a document with its choosers, checks, link row and history.

#include "documents/DocumentsFixture_test.h"
#include "documents/frmDocumentFile.h"

#include "common/ReturnArray.h"
#include "database/StoredFiles.h"
#include "platform/FileChooser.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/RecordSave.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace DocumentTesting;

// The open dialog answers the path it is given (empty: cancelled) and
// keeps the filters it was asked with.
struct ScriptedChooser : Platform::FileChooser {
    QString path;
    QStringList filters;
    Platform::FileDialogAnswer choose(const Platform::FileDialogRequest &request) override
    {
        filters << request.filter;
        Platform::FileDialogAnswer answer;
        answer.status = path.isEmpty() ? Platform::FileDialogAnswer::Cancelled : Platform::FileDialogAnswer::Chosen;
        answer.path = path;
        return answer;
    }
};

class DocumentCards : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (HasFatalFailure()) return;
        previous = Platform::setFileChooser(&chooser);
    }
    void TearDown() override
    {
        Platform::setFileChooser(previous);
        DocumentTest::TearDown();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A new file record through its card: the card, still open when the save was refused.
    QWidget *addFile(const QString &number, const QString &path, bool stored)
    {
        QWidget *card = openCard(46, 1, "");
        type(card, "txtNumber", number);
        type(card, "txtName", "File " + number);
        chooser.path = path;
        Testing::Click(card, "cmdChangeFile");
        card->findChild<QCheckBox *>("chkDataBaseCopy")->setChecked(stored);
        ok(card);
        return FormStack::PositionOf(card) > 0 ? card : nullptr;
    }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        form->findChild<QLineEdit *>(box)->setText(text);
    }
    // Chooses the row of the generic list on top whose name is given.
    static void choose(const QString &name)
    {
        QWidget *chooser = Testing::TopForm();
        auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        QStringList names;
        for (int r = 1; r < list->Rows(); ++r) names << list->TextMatrix(r, 3);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        list->SetRow(names.indexOf(name) + 1);
        ok(chooser);
    }

    QTemporaryDir dir;
    ScriptedChooser chooser;
    Platform::FileChooser *previous = nullptr;
};

TEST_P(DocumentCards, AFileKeptWithItsBytesByItsPathOrRefused)
{
    const QByteArray bytes("first line\nsecond line\n");
    const QString text = writeFile("sheet.txt", bytes);

    // Its bytes in the database: the stored form, the path beside them.
    EXPECT_EQ(addFile("F-10", text, true), nullptr) << boxTexts().join('|').toStdString();
    Db::Recordset rs;
    ASSERT_TRUE(direct->query(QString("SELECT ObjectID, FileLocation, LocationType, FileContent FROM CommonFile"
                                      " WHERE Number = 'F-10' AND ObjectEndDate = '%1'")
                                  .arg(Open),
                              rs));
    ASSERT_EQ(rs.recordCount(), 1);
    rs.moveFirst();
    const QString stored = rs.value(0).toString();
    EXPECT_EQ(rs.value(1).toString(), text);
    EXPECT_TRUE(rs.value(2).toBool());
    EXPECT_EQ(rs.value(3).toByteArray(), MivoDataBase::StoredFileValue(bytes, "txt"));

    // Previewed from a read-only copy in the private temporary folder, the
    // original gone: the copy holds the bytes and is handed to the viewer.
    QFile::remove(text);
    QWidget *view = openCard(46, 4, stored);
    auto *preview = view->findChild<QPushButton *>("cmdPreviewFile");
    EXPECT_FALSE(preview->isHidden());
    EXPECT_TRUE(view->findChild<QPushButton *>("cmdChangeFile")->isHidden());
    EXPECT_FALSE(view->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    Testing::Click(view, "cmdPreviewFile");
    ASSERT_EQ(viewer.urls.size(), 1);
    const QString copy = viewer.urls[0].toLocalFile();
    EXPECT_TRUE(copy.startsWith(MivoCommon::GetTempFolder())) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".txt"));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), bytes);
    EXPECT_FALSE(QFileInfo(copy).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    closeForm(view);

    // By its path only: no bytes, and the preview opens the file where it is.
    const QString pdf = writeFile("plan.pdf", "%PDF-1.4");
    EXPECT_EQ(addFile("F-11", pdf, false), nullptr);
    const QString last = rows("SELECT MAX(ObjectID) FROM CommonFile").first();
    EXPECT_EQ(rows("SELECT FileLocation, CASE WHEN LocationType THEN 1 ELSE 0 END,"
                   " CASE WHEN FileContent IS NULL THEN 1 ELSE 0 END FROM CommonFile WHERE ObjectID = "
                   + last),
              QStringList({pdf + "|0|1"}));
    viewer.urls.clear();
    view = openCard(46, 4, last);
    Testing::Click(view, "cmdPreviewFile");
    ASSERT_EQ(viewer.urls.size(), 1);
    EXPECT_EQ(viewer.urls[0].toLocalFile(), pdf);
    closeForm(view);

    // An extension of seven characters cannot be kept with the bytes: the
    // card says so and stays open, nothing is written.
    const QStringList before = current("CommonFile", "Number");
    presenter->boxes.clear();
    QWidget *refused = addFile("F-12", writeFile("notes.longext", "x"), true);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(boxTexts(), QStringList({"The file cannot be kept in the database: its extension is longer than six "
                                       "characters."}));
    EXPECT_EQ(current("CommonFile", "Number"), before);
    closeForm(refused);

    // Whatever form asks, the record writer refuses it too and rolls the whole save back.
    MivoForms::RecordValues values;
    for (const auto &[column, value] : {std::pair<QString, QString>{"Name", "Long"},
                                        {"Number", "F-13"},
                                        {"Description", ""},
                                        {"FileLocation", dir.filePath("notes.longext")},
                                        {"LocationType", "True"},
                                        {"FileContent", dir.filePath("notes.longext")}})
        values.Set(column, value);
    QString id;
    EXPECT_FALSE(MivoForms::RecordSave(46).Save(1, values, id));
    EXPECT_EQ(current("CommonFile", "Number"), before);
}

// The file chooser of a new file's card opens on its "All Files" filter,
// and that filter lets every file show: of any kind, and without an
// extension.
TEST_P(DocumentCards, TheFileChooserShowsEveryFile)
{
    QWidget *card = openCard(46, 1, "");
    chooser.path.clear();
    Testing::Click(card, "cmdChangeFile");
    ASSERT_EQ(chooser.filters.size(), 1);
    const QStringList shown = Platform::NameFiltersFromDialogFilter(chooser.filters[0]);
    ASSERT_FALSE(shown.isEmpty());
    const QString first = shown[0];
    EXPECT_TRUE(first.startsWith("All Files")) << first.toStdString();
    // The file dialog reads the patterns from the filter's last parentheses.
    const qsizetype open = first.lastIndexOf('(');
    ASSERT_GE(open, 0) << first.toStdString();
    const QStringList patterns = first.mid(open + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
    for (const char *name : {"plan.pdf", "letter.doc", "notes.txt", "drawing.dwg", "photo.JPG", "sheet.xlsx",
                             "archive.tar.gz", "README"}) {
        const bool matched = std::any_of(patterns.begin(), patterns.end(), [name](const QString &pattern) {
            return QRegularExpression::fromWildcard(pattern).match(QString::fromLatin1(name)).hasMatch();
        });
        EXPECT_TRUE(matched) << name << " under " << first.toStdString();
    }
    EXPECT_EQ(card->findChild<QLineEdit *>("txtFileLocation")->text(), "") << "cancelled";
    closeForm(card);
}

TEST_P(DocumentCards, ADocumentWithItsChoosersChecksAndOneLinkRow)
{
    // Nothing given: every missing value at once, in the card's order.
    auto *card = MivoForms::NewForm("frmDocument");
    card->setProperty("Action", 1);
    card->setProperty("ParentID", "3");
    card->setProperty("ParentType", 2);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdHistory")->isEnabled());
    ok(card);
    EXPECT_EQ(boxTexts(), QStringList({"Please enter the name.\nPlease enter the number.\nEnter the status.\nEnter the "
                                       "type.\nEnter the class.\nEnter the employee.\nChoose a file that exists."}))
        << boxTexts().join('|').toStdString();

    type(card, "txtNumber", "D-20");
    type(card, "txtName", "Wiring plan");
    const struct {
        const char *button, *name, *box, *shown;
    } choices[] = {{"cmdChooseClass", "Class A", "txtClass", "K-1   Class A"},
                   {"cmdChooseStatus", "Open", "txtStatus", "S-1   Open"},
                   {"cmdChooseType", "Manual", "txtType", "T-1   Manual"},
                   {"cmdChooseEmployee", "Ann Lee", "txtEmployee", "E-1   Ann Lee"},
                   {"cmdChooseFile", "Sheet", "txtFile", "F-1   Sheet"}};
    for (const auto &c : choices) {
        Testing::Click(card, c.button);
        // The status list offers only the statuses of documents.
        if (QString(c.button) == "cmdChooseStatus") {
            EXPECT_EQ(Testing::TopForm()->findChild<Platform::FlexGrid *>("flexCommon")->Rows(), 2);
        }
        choose(c.name);
        EXPECT_EQ(card->findChild<QLineEdit *>(c.box)->text(), c.shown) << c.button;
    }
    // A chooser closed without a choice leaves the box as it was.
    Testing::Click(card, "cmdChooseFile");
    closeForm(Testing::TopForm());
    EXPECT_EQ(card->findChild<QLineEdit *>("txtFile")->text(), "F-1   Sheet");

    presenter->boxes.clear();
    ok(card);
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
    const QStringList saved = rows("SELECT ObjectID, Number, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID,"
                                   " ParentID, ParentType FROM Document WHERE Number = 'D-20'");
    ASSERT_EQ(saved.size(), 1);
    const QString id = saved[0].section('|', 0, 0);
    EXPECT_EQ(saved[0].section('|', 1), "D-20|1|1|1|1|3|2");
    const QString dated = rows("SELECT DocumentDate FROM Document WHERE ObjectID = " + id)[0];
    EXPECT_NE(dated.left(4), "2000");
    EXPECT_EQ(current("DocumentFile", "DocumentID, CommonFileID, FileOrder").filter("|" + id + "|").size(), 1);
    EXPECT_TRUE(current("DocumentFile", "DocumentID, CommonFileID, FileOrder").last().endsWith(id + "|1|1"));

    // Changed to another file: the same link row points to it, no second one.
    card = MivoForms::NewForm("frmDocument");
    card->setProperty("ID", id);
    card->setProperty("Action", 2);
    card->setProperty("ParentID", "3");
    card->setProperty("ParentType", 2);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    EXPECT_EQ(card->findChild<QLineEdit *>("txtCategory")->text(), "C-3   Manuals");
    EXPECT_EQ(card->findChild<QLineEdit *>("txtFile")->text(), "F-1   Sheet");
    EXPECT_TRUE(card->findChild<QPushButton *>("cmdHistory")->isEnabled());
    Testing::Click(card, "cmdChooseFile");
    choose("Drawing");
    ok(card);
    const QStringList links =
        current("DocumentFile", "DocumentID, CommonFileID").filter(QRegularExpression("\\|" + id + "\\|"));
    EXPECT_EQ(links, QStringList({links.value(0).section('|', 0, 0) + "|" + id + "|2"}));

    // Shown read-only, with its history a click away.
    card = MivoForms::NewForm("frmDocument");
    card->setProperty("ID", id);
    card->setProperty("Action", 4);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtName")->isReadOnly());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdChooseFile")->isEnabled());
    EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    screenshot(card, "document_card");
    Testing::Click(card, "cmdHistory");
    EXPECT_EQ(Testing::TopForm()->objectName(), "frmMivoHistory");
}

PELVARINE_BOTH_ENGINES(DocumentCards);

} // namespace
