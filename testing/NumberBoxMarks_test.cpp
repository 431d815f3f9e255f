// The number walk's guard over boxes that are no number box of their form
// (Testing::NumberBoxMarks), on a row dialog of its own: an empty box that
// its dialog's OK reads as a number is found though nothing shows it takes
// one, where a box of free text, a box that looks a code up, and a number
// box the dialog keeps are not named.

#include "testing/NumberWalk.h"

#include "common/ValueChecks.h"
#include "shell/ColumnChecks.h"
#include "shell/FormStackFixture_test.h"
#include "shell/RowEditor.h"
#include "testing/TopForm.h"
#include "testing/UserInput.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace MivoForms;

struct Entry {
    QString remark, code, count, share;
};

// A remark of free text, a code its OK must find when one is given, a count
// its OK reads as a whole number (no number box of the dialog's: the fault
// the guard is for), a share the dialog keeps as a number box.
class EntryRow : public RowEditorOf<Entry> {
public:
    EntryRow() : RowEditorOf<Entry>("frmEntryRow", "Entry", "EntryPart", 6000, 3000)
    {
        m_remark = AddTextRow("lblRemark", "Remark", "Remark", "txtRemark", QString(), 3000);
        m_code = AddTextRow("lblCode", "Code", "Code", "txtCode", QString(), 1000);
        m_count = AddTextRow("lblCount", "Count", "Count", "txtCount", QString(), 1000);
        m_share = AddTextRow("lblShare", "Share", "Share", "txtShare", QString(), 1000);
        KeepNumberBox(m_share, NumberBox::Decimal, [this] {
            return ConditionRefusal(
                MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), QString()),
                m_share->text(), "txtShare");
        });
    }
    Entry GetRow() const override { return {m_remark->text(), m_code->text(), m_count->text(), m_share->text()}; }

protected:
    void ShowRow(const Entry &row) override
    {
        m_remark->setText(row.remark);
        m_code->setText(row.code);
        m_count->setText(row.count);
        m_share->setText(row.share);
    }
    RowMessages CheckRow(const Entry &row) const override
    {
        RowMessages refused;
        if (!row.code.isEmpty() && row.code != "known") refused << RowMessage{"CodeNotFound", {}, "txtCode"};
        static const QRegularExpression whole(QStringLiteral("^\\d+$"));
        if (!whole.match(row.count).hasMatch()) refused << RowMessage{"CountNotNumber", {}, "txtCount"};
        return refused;
    }

private:
    QLineEdit *m_remark, *m_code, *m_count, *m_share;
};

class UnmarkedNumberBoxes : public FormTesting::FormFixture<::testing::Test> {
protected:
    EntryRow *open()
    {
        auto *dialog = new EntryRow;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setProperty("Action", 1);
        dialog->SetHandBack([this](const Entry &) { ++handedBack; });
        EXPECT_TRUE(ShowMivoForm(dialog, nullptr, true));
        dialog->activateWindow();
        QApplication::processEvents();
        return dialog;
    }
    Testing::RecordingPresenter presenter;
    int handedBack = 0;
};

// Empty, unmarked and outside a card: only what OK says shows the count
// takes numbers; it is found, and nothing else is.
TEST_F(UnmarkedNumberBoxes, AnEmptyBoxOkReadsAsANumberIsFound)
{
    EntryRow *dialog = open();
    // The share its condition keeps is given, as a person gives it.
    Testing::Retype(dialog->findChild<QLineEdit *>("txtShare"), "50");
    Testing::NumberBoxMarks marks(presenter);
    for (QLineEdit *box : dialog->findChildren<QLineEdit *>())
        if (!dialog->NumberBoxKind(box)) marks.UnmarkedBoxMet(box, "entry");
    EXPECT_TRUE(marks.Found().isEmpty()) << marks.Found().join(' ').toStdString();
    marks.TryEmptyBoxes(dialog, "entry");
    EXPECT_EQ(marks.Found(), QStringList{"frmEntryRow/txtCount"});
    // The count's "1" was taken at last: the dialog handed its row back.
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(Testing::TopForm(), nullptr);
}

// A box met holding a number is found without a try; a dialog's marked
// number box never is.
TEST_F(UnmarkedNumberBoxes, AnUnmarkedBoxHoldingANumberIsFound)
{
    EntryRow *dialog = open();
    dialog->SetRow({"Bent", "known", "3", "12,5"});
    Testing::NumberBoxMarks marks(presenter);
    for (QLineEdit *box : dialog->findChildren<QLineEdit *>())
        if (!dialog->NumberBoxKind(box)) marks.UnmarkedBoxMet(box, "entry");
    EXPECT_EQ(marks.Found(), QStringList{"frmEntryRow/txtCount"});
}

} // namespace
