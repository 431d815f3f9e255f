// The document manager on a new installation, as a user meets it: the set-up
// gives a top category and the class, statuses and types a document card
// chooses from, so the user opens Documents, makes a category under the top
// one and files a document in it, all through the forms; what the set-up
// cannot give (an employee) the card names when it opens.

#include "app/EndToEndFixture_test.h"
#include "app/Setup.h"
#include "documents/DocumentSetup.h"
#include "documents/frmDocuments.h"
#include "testing/FormShots.h"
#include "testing/OpenFromMenu.h"
#include "ui/FlexGrid.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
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
    static void caption(QWidget *form, const char *method) { Testing::Caption(form, method); }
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
        QWidget *chooser = Testing::TopForm();
        const QStringList names = listed(chooser);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        chooser->findChild<Platform::FlexGrid *>("flexCommon")->SetRow(names.indexOf(name) + 1);
        Testing::CaptionOK(chooser);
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
    QWidget *category = Testing::TopForm();
    ASSERT_EQ(category->objectName(), "frmCommonSingle");
    category->findChild<QLineEdit *>("txtNumber")->setText("QM");
    category->findChild<QLineEdit *>("txtName")->setText("Quality manual");
    Testing::CaptionOK(category);
    ASSERT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();
    const auto found = m->Tree()->findItems("Quality manual", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent(), m->Tree()->topLevelItem(0));
    m->Tree()->setCurrentItem(found[0]);
    m->SelectCategory("c" + m->GetID());
    const QString categoryId = m->GetID();

    // A document in it, shown filed in it: the class, statuses and types
    // come with the installation, and nothing is missing.
    m->Button("Document")->trigger();
    QApplication::processEvents();
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmDocument");
    EXPECT_EQ(card->findChild<QLineEdit *>("txtCategory")->text(), "QM   Quality manual");
    EXPECT_FALSE(card->findChild<QLabel *>("lblMissing")->isVisible());
    card->findChild<QLineEdit *>("txtNumber")->setText("QM-1");
    card->findChild<QLineEdit *>("txtName")->setText("Handling of nonconforming material");
    Testing::Click(card, "cmdChooseStatus");
    EXPECT_EQ(listed(Testing::TopForm()), MivoDocuments::SetUpStatusNames());
    choose("Released");
    Testing::Click(card, "cmdChooseType");
    QStringList types = MivoDocuments::SetUpTypeNames();
    types.sort();
    QStringList shown = listed(Testing::TopForm());
    shown.sort();
    EXPECT_EQ(shown, types);
    choose("Procedure");
    Testing::Click(card, "cmdChooseClass");
    EXPECT_EQ(listed(Testing::TopForm()), QStringList(MivoDocuments::SetUpClassName()));
    choose(MivoDocuments::SetUpClassName());
    Testing::Click(card, "cmdChooseEmployee");
    choose("Ann Lee");
    Testing::Click(card, "cmdChooseFile");
    choose("Plan");
    presenter->boxes.clear();
    Testing::CaptionOK(card);
    ASSERT_EQ(Testing::TopForm(), m) << boxTexts().join('|').toStdString();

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

// A first document before anybody recorded an employee: the card says so
// when it opens, beside the category it is filed in, and stops saying it
// once an employee is added from its chooser and chosen.
TEST_P(DocumentsFirstUse, ANewDocumentSaysWhatIsMissingWhenItOpens)
{
    auto *m = qobject_cast<MivoDocuments::frmDocuments *>(Testing::OpenFromMenu("Documents"));
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    m->Tree()->setCurrentItem(m->Tree()->topLevelItem(0));
    m->SelectCategory("c" + m->GetID());
    m->Button("Document")->trigger();
    QApplication::processEvents();
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmDocument");
    card->window()->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_EQ(card->findChild<QLineEdit *>("txtCategory")->text(), "1   " + MivoDocuments::SetUpCategoryName());
    auto *missing = card->findChild<QLabel *>("lblMissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isVisible());
    EXPECT_EQ(missing->text(), "No employee is recorded yet: press \"=>\" beside Employee and add one with Add New.")
        << "the class comes with the installation";
    card->grab().save(QCoreApplication::applicationDirPath() + "/document_card_nothing_recorded.png");

    // The number typed as a person types it, then an employee added from
    // the chooser and chosen.
    auto *number = card->findChild<QLineEdit *>("txtNumber");
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, "QM-1");
    EXPECT_EQ(number->text(), "QM-1");
    QTest::mouseClick(card->findChild<QAbstractButton *>("cmdChooseEmployee"), Qt::LeftButton);
    QApplication::processEvents();
    QWidget *employees = Testing::TopForm();
    ASSERT_NE(employees, card);
    EXPECT_TRUE(listed(employees).isEmpty());
    QTest::mouseClick(employees->findChild<QAbstractButton *>("cmdAddNew"), Qt::LeftButton);
    QApplication::processEvents();
    QWidget *employee = Testing::TopForm();
    ASSERT_NE(employee, employees);
    for (const auto &[box, text] : {std::pair{"txtNumber", "E-1"}, std::pair{"txtName", "Ann Lee"}}) {
        auto *edit = employee->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }
    Testing::CaptionOK(employee);
    ASSERT_EQ(Testing::TopForm(), employees) << boxTexts().join('|').toStdString();
    choose("Ann Lee");
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtEmployee")->text(), "E-1   Ann Lee");
    EXPECT_FALSE(missing->isVisible());
}

PELVARINE_BOTH_ENGINES(DocumentsFirstUse);

} // namespace
