// The record history viewer opened from a document form as the document form
// opens it: the versions with their linked records as of each version's date,
// and a double click that opens the chosen version read-only in a new form.

#include "shell/frmMivoHistory.h"

#include "documents/DocumentKinds.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "platform/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/HistoryFixture_test.h"
#include "shell/HistoryGrid.h"
#include "shell/Openers.h"
#include "shell/StackedForm.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using MivoForms::frmMivoHistory;
using MivoForms::MivoHistoryShow;

// The document record form as the viewer sees it: Action and ID by name, and
// the record read while the form is shown, as of the working date.
class StandInDocument : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ action WRITE setAction)
    Q_PROPERTY(QString ID READ id WRITE setId)

public:
    StandInDocument()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
    qint32 action() const { return m_action; }
    void setAction(qint32 a)
    {
        m_action = a;
        order << "Action";
    }
    QString id() const { return m_id; }
    void setId(const QString &i)
    {
        m_id = i;
        order << "ID";
    }

    QStringList order;
    QDateTime readAsOf;
    bool loaded = false;

protected:
    void LoadForm() override
    {
        loaded = true;
        readAsOf = MivoDataBase::GetViewDate();
    }

private:
    qint32 m_action = 0;
    QString m_id;
};

const QDateTime WorkingDate(QDate(2030, 5, 6), QTime(7, 8, 9));

class HistoryViewerTest : public FormTesting::FormFixture<HistoryTesting::HistoryTest> {
protected:
    void Restore() override { MivoDataBase::SetViewDate(MivoCommon::EmptyDate()); }
    void SetUp() override
    {
        FormFixture::SetUp();
        if (HasFatalFailure()) return;
        MivoForms::RegisterHistoryForm();
        MivoDocuments::RegisterDocumentForms();
        MivoForms::RegisterForm("frmDocument", [] { return new StandInDocument; });
        MivoDataBase::SetViewDate(WorkingDate);
        // The document form, on the stack, opens the viewer from its History button.
        document = MivoForms::SharedForm("frmDocument");
        ASSERT_TRUE(MivoForms::ShowMivoForm(document, nullptr, true));
    }

    frmMivoHistory *open(const QString &id, int formType = 1)
    {
        if (!MivoForms::OpenHistoryForm(4, formType, id, document)) return nullptr;
        return qobject_cast<frmMivoHistory *>(FormStack::At(FormStack::Count()));
    }
    static MivoHistoryShow *history(QWidget *form) { return form->findChild<MivoHistoryShow *>("thsHistory"); }
    static QStringList column(QWidget *form, int col)
    {
        QStringList out;
        MivoHistoryShow *h = history(form);
        for (int r = 1; r < h->FlexRows(); ++r) out << h->GetFlexTextMatrix(r, col);
        return out;
    }
    // A double click on a row, as the user gives it.
    static void doubleClick(QWidget *form, int row)
    {
        Platform::FlexGrid *grid = history(form)->grid();
        QPoint at(5, 5);
        if (row >= 1 && row < grid->Rows()) at = grid->visualRect(grid->model()->index(row - 1, 0)).center();
        // The first press selects the row; the second arrives as the double click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    QWidget *document = nullptr;
};

TEST_P(HistoryViewerTest, ListsEveryVersionWithLinkedRecordsAsTheyStood)
{
    frmMivoHistory *form = open("11");
    ASSERT_NE(form, nullptr);
    auto *caption = form->findChild<MivoForms::MivoCaption *>("tcCaption");
    EXPECT_EQ(caption->CaptionText(), "Document history");
    EXPECT_FALSE(caption->OKvisible());
    MivoHistoryShow *h = history(form);
    ASSERT_EQ(h->FlexRows(), 4);
    ASSERT_EQ(h->FlexCols(), 21);

    // Each column: what the three versions show (record 12 is not among them).
    const std::pair<int, QStringList> expected[] = {
        {0, {"D-11", "D-11", "D-11"}},
        {9, {"Data sheet", "Data sheet rev B", "Data sheet rev C"}},
        {10, {"2021-03-01", "2021-07-01", "2021-10-01"}},
        {11, {"C-7", "C-7", "C-7"}},
        {12, {"Drafts", "Drawings", "Drawings"}},
        {13, {"E-3", "E-3", "E-3"}},
        {14, {"Ann Lee", "Ann Lee", "Ann Smith"}},
        {16, {"Class A", "Class A", "Class A"}},
        {18, {"Open", "Open", "Closed"}},
        {20, {"Manual", "Manual", "Manual"}},
    };
    for (const auto &[col, values] : expected) EXPECT_EQ(column(form, col), values) << "column " << col;

    const std::pair<int, int> widths[] = {{0, 1000}, {1, 0}, {4, 0}, {9, 2000}, {10, 1000}, {11, 0}, {12, 1200}};
    for (const auto &[col, twips] : widths) EXPECT_EQ(h->grid()->ColWidth(col), twips) << "column " << col;
    EXPECT_EQ(h->GetFlexTextMatrix(0, 12), "Category");
    EXPECT_EQ(h->GetFlexTextMatrix(0, 1), "");
    EXPECT_EQ(form->findChild<QWidget *>("lblCaption")->property("text").toString(), "History");

    // The grid keeps 50 twips at either side and fills the width between.
    form->resize(MivoForms::TwipsToPixels(9000), MivoForms::TwipsToPixels(6000));
    EXPECT_EQ(h->x(), MivoForms::TwipsToPixels(50));
    EXPECT_EQ(h->x() + h->width(), form->width() - MivoForms::TwipsToPixels(50));
    EXPECT_EQ(h->grid()->width(), h->width());
    EXPECT_EQ(h->y() + h->height(), MivoForms::TwipsToPixels(5900));
}

TEST_P(HistoryViewerTest, DoubleClickOpensTheVersionReadOnlyInANewFormAsOfItsDate)
{
    frmMivoHistory *form = open("11");
    ASSERT_NE(form, nullptr);
    const int viewerPosition = FormStack::Count();
    const std::pair<int, QDateTime> rows[] = {{1, QDateTime(QDate(2021, 3, 1), QTime(10, 0))},
                                              {3, QDateTime(QDate(2021, 10, 1), QTime(8, 0))}};
    for (const auto &[row, date] : rows) {
        doubleClick(form, row);
        ASSERT_EQ(FormStack::Count(), viewerPosition + 1) << "row " << row;
        auto *opened = qobject_cast<StandInDocument *>(FormStack::At(viewerPosition + 1));
        ASSERT_NE(opened, nullptr) << "row " << row;
        EXPECT_NE(opened, document) << "the document form that opened the viewer stays where it is";
        EXPECT_EQ(FormStack::PositionOf(document), 1);
        EXPECT_EQ(opened->order, QStringList({"ID", "Action"}));
        EXPECT_EQ(opened->id(), "11");
        EXPECT_EQ(opened->action(), 4);
        EXPECT_TRUE(opened->loaded);
        EXPECT_EQ(opened->readAsOf.toString(Qt::ISODate), date.toString(Qt::ISODate)) << "row " << row;
        EXPECT_EQ(MivoDataBase::GetViewDate(), WorkingDate) << "row " << row;
        EXPECT_FALSE(form->isEnabled());

        opened->close();
        EXPECT_EQ(FormStack::Count(), viewerPosition);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(history(form)->FlexRows(), 4);
    }
}

TEST_P(HistoryViewerTest, NothingToOpenOrADateThatIsNone)
{
    // A record without stored versions: only the header row, and a double click does nothing.
    frmMivoHistory *empty = open("99");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(history(empty)->FlexRows(), 1);
    const int count = FormStack::Count();
    doubleClick(empty, 1);
    EXPECT_EQ(FormStack::Count(), count);
    empty->close();

    // A date cell that is not a date: the version reads as of the working date.
    frmMivoHistory *form = open("11");
    ASSERT_NE(form, nullptr);
    history(form)->SetFlexTextMatrix(2, 4, "not a date");
    history(form)->SetFlexRow(2);
    auto *opened = qobject_cast<StandInDocument *>(form->OpenSelectedVersion());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->readAsOf, WorkingDate);
    opened->close();

    // No record form to open: nothing happens and the working date stays.
    MivoForms::RegisterForm("frmDocument", [] { return nullptr; });
    const int before = FormStack::Count();
    history(form)->SetFlexRow(1);
    EXPECT_EQ(form->OpenSelectedVersion(), nullptr);
    EXPECT_EQ(FormStack::Count(), before);
    EXPECT_EQ(MivoDataBase::GetViewDate(), WorkingDate);
}

TEST_P(HistoryViewerTest, OnlyTheRecordItselfAndOnlyDocuments)
{
    // The key reaches the query as a whole number or not at all.
    frmMivoHistory *form = open("11 OR 1 = 1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(history(form)->FlexRows(), 1);
    EXPECT_TRUE(form->HistoryQuery().endsWith("WHERE ObjectID = 0 ORDER BY ObjectDate, ObjectEndDate"))
        << form->HistoryQuery().toStdString();
    form->close();

    // Another kind of record: no caption, no columns, an empty grid, and the viewer stays open.
    frmMivoHistory *other = open("11", 37);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "");
    EXPECT_EQ(history(other)->FlexRows(), 1);
    EXPECT_EQ(FormStack::At(FormStack::Count()), other);
}

PELVARINE_BOTH_ENGINES(HistoryViewerTest);

} // namespace

#include "DocumentHistory_test.moc"
