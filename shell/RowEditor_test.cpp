// The row-editor frame: its widget-free checks, a typed row shown and handed
// back at OK (or through the return array to a form that still reads it),
// nothing handed back at Close, the Actions' locks, and the rows laid out
// to grow with the window.

#include "shell/RowEditor.h"
#include "testing/LocalNumbers.h"
#include "shell/ColumnChecks.h"

#include "common/Messages.h"
#include "common/ValueChecks.h"
#include "common/ReturnArray.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "testing/TestEnvironment.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A percent from 0 to 100, with the plain messages of its outcome.
const MivoCommon::ValueCondition PercentFrom0To100 =
    MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), QString());

using namespace MivoForms;

TEST(RowChecks, PercentConditionAndRequired)
{
    const struct {
        const char *text;
        const char *key; // "" passes
    } cases[] = {{"0", ""},
                 {"100", ""},
                 {"12.5", ""},
                 {"-0.5", "CheckValueBetween"},
                 {"100.5", "CheckValueBetween"},
                 {"abc", "EnterDigit"},
                 {"", "EnterDigit"}};
    for (const auto &c : cases) {
        // Typed as a person of the running locale types it.
        const RowMessages got = ConditionRefusal(PercentFrom0To100, Testing::Local(c.text), "txtPercent");
        if (QString(c.key).isEmpty()) {
            EXPECT_TRUE(got.isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(got.size(), 1) << c.text;
        EXPECT_EQ(got[0].key, c.key) << c.text;
        EXPECT_EQ(got[0].field, "txtPercent");
        EXPECT_EQ(got[0].parameters, QString(c.key) == "CheckValueBetween" ? QStringList({"0", "100"}) : QStringList())
            << c.text;
    }
    EXPECT_TRUE(Required("x", "EnterName", "txtName").isEmpty());
    EXPECT_EQ(Required("", "EnterName", "txtName"), (RowMessages{{"EnterName", {}, "txtName"}}));
    EXPECT_EQ(FromKeys({"A", "B"}), (RowMessages{{"A", {}, {}}, {"B", {}, {}}}));
}

TEST(ReturnArrayAdapter, RowsBecomeNumberedCells)
{
    MivoCommon::SetReturnRows({{"k", "1", "Name"}, {"x"}});
    const MivoCommon::TextArray &a = MivoCommon::ReturnArray();
    EXPECT_EQ(a.UBound(1), 3);
    EXPECT_EQ(a.UBound(2), 2);
    EXPECT_EQ(a(1, 1), "k");
    EXPECT_EQ(a(3, 1), "Name");
    EXPECT_EQ(a(1, 2), "x");
    EXPECT_EQ(a(2, 2), "");
    MivoCommon::SetReturnRows({});
    EXPECT_FALSE(HasReturnRows());
}

// A row of two values, as a dialog describes it on the frame.
struct Gadget {
    QString name, percent;
};

class GadgetRow : public RowEditorOf<Gadget> {
public:
    GadgetRow() : RowEditorOf<Gadget>("frmGadgetRow", "Gadget", "GadgetPart", 6000, 2000)
    {
        m_name = AddTextRow("lblName", "Name", "Name", "txtName", QString(), 4095);
        auto *sign = new QLabel("%");
        m_percent = TaggedTextBox(Body(), "txtPercent", QString());
        AddRow(RowLabel("lblPercent", "A rather long caption of the percent", "Percent"), {Line({m_percent, sign})});
        KeepBox(
            m_percent, [this] { return ConditionRefusal(PercentFrom0To100, m_percent->text(), "txtPercent"); },
            AlwaysTaken([this] { taken << m_percent->text(); }));
    }
    // What the percent box took, as left or as OK took it.
    QStringList taken;
    Gadget GetRow() const override { return {m_name->text(), m_percent->text()}; }
    int cleared = 0;

protected:
    void ShowRow(const Gadget &row) override
    {
        m_name->setText(row.name);
        m_percent->setText(row.percent);
    }
    RowMessages CheckRow(const Gadget &row) const override { return Required(row.name, "EnterName", "txtName"); }
    QList<QStringList> ReturnCells(const Gadget &row) const override { return {{QString(), row.name, row.percent}}; }
    void ClearRow() override
    {
        ++cleared;
        m_name->clear();
        m_percent->setText("0");
    }

private:
    QLineEdit *m_name, *m_percent;
};

class RowEditorFrame : public FormTesting::FormFixture<::testing::Test> {
protected:
    void Register() override
    {
        MivoCommon::SetMessageLookup(
            [](const QString &key) { return key == "CheckValueBetween" ? QString("between ### and ###") : key; });
        MivoCommon::ClearReturnArray();
    }
    void Restore() override { MivoCommon::SetMessageLookup({}); }
    GadgetRow *open(int action, const std::optional<Gadget> &row = {})
    {
        auto *dialog = new GadgetRow;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setProperty("Action", action);
        if (row) dialog->SetRow(*row);
        EXPECT_TRUE(ShowMivoForm(dialog, nullptr, true));
        return dialog;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static void caption(QWidget *w, const char *signal) { Testing::Caption(w, signal); }

    Testing::RecordingPresenter presenter;
};

TEST_F(RowEditorFrame, OkChecksThenHandsTheTypedRowBack)
{
    GadgetRow *dialog = open(1);
    EXPECT_EQ(dialog->cleared, 1);
    EXPECT_EQ(box(dialog, "txtPercent")->text(), "0");
    std::vector<Gadget> taken;
    dialog->SetHandBack([&](const Gadget &g) { taken.push_back(g); });

    // The kept box's refusal, with its parameters, joins the row's own
    // checks in one box, in the order of the fields; then the row's checks.
    box(dialog, "txtPercent")->setText("101");
    caption(dialog, "ConfirmOK");
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text.split("\r\n"), QStringList({"EnterName", "between 0 and 100"}));
    EXPECT_EQ(Testing::TopForm(), dialog);
    EXPECT_TRUE(taken.empty());
    box(dialog, "txtPercent")->setText("40");
    caption(dialog, "ConfirmOK");
    ASSERT_EQ(presenter.boxes.size(), 2u);
    EXPECT_EQ(presenter.boxes[1].text, "EnterName");

    box(dialog, "txtName")->setText("Bent");
    caption(dialog, "ConfirmOK");
    EXPECT_EQ(presenter.boxes.size(), 2u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "Bent");
    EXPECT_EQ(taken[0].percent, "40");
    EXPECT_EQ(FormStack::Count(), 0) << "closed";
    EXPECT_FALSE(HasReturnRows()) << "a typed hand-back leaves the return array alone";
}

TEST_F(RowEditorFrame, WithoutATakerTheRowGoesIntoTheReturnArray)
{
    GadgetRow *dialog = open(2, Gadget{"Old", "5"});
    EXPECT_EQ(box(dialog, "txtName")->text(), "Old") << "shown after the set-up, not cleared by it";
    box(dialog, "txtName")->setText("New");
    Testing::CaptionOK(dialog);
    EXPECT_TRUE(presenter.boxes.empty());
    const MivoCommon::TextArray &a = MivoCommon::ReturnArray();
    ASSERT_EQ(a.UBound(1), 3);
    EXPECT_EQ(a(2, 1), "New");
    EXPECT_EQ(a(3, 1), "5");
}

TEST_F(RowEditorFrame, CloseHandsBackNothing)
{
    MivoCommon::SetReturnRows({{"stale"}});
    GadgetRow *dialog = open(1, Gadget{"Kept", "1"});
    bool called = false;
    dialog->SetHandBack([&](const Gadget &) { called = true; });
    Testing::CaptionClose(dialog);
    EXPECT_FALSE(called);
    EXPECT_FALSE(HasReturnRows());
    EXPECT_EQ(FormStack::Count(), 0);
}

TEST_F(RowEditorFrame, ActionsLockAndSkipChecks)
{
    // Viewing: locked, no OK, OK does nothing.
    GadgetRow *dialog = open(4, Gadget{"", "x"});
    EXPECT_TRUE(box(dialog, "txtName")->isReadOnly());
    EXPECT_TRUE(box(dialog, "txtPercent")->isReadOnly());
    EXPECT_FALSE(dialog->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    EXPECT_FALSE(dialog->Confirm());
    EXPECT_EQ(Testing::TopForm(), dialog);
    // A locked box is not checked when left.
    emit box(dialog, "txtPercent")->editingFinished();
    EXPECT_TRUE(presenter.boxes.empty());
    Testing::CaptionClose(dialog);

    // Deleting: locked, handed back without checks.
    dialog = open(3, Gadget{"", "x"});
    EXPECT_TRUE(box(dialog, "txtName")->isReadOnly());
    EXPECT_TRUE(dialog->Confirm());
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(MivoCommon::ReturnArray()(3, 1), "x");

    // Adding: an open box is checked when left.
    dialog = open(1);
    EXPECT_FALSE(box(dialog, "txtName")->isReadOnly());
    box(dialog, "txtPercent")->setText("abc");
    emit box(dialog, "txtPercent")->editingFinished();
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "EnterDigit");
}

// A value typed into a kept box and refused is never handed back, however
// the person goes on: OK clicked with the mouse (the click takes no focus
// from the box), Enter in the box, or Tab out of it. The box's own message
// is shown once and the focus stays in the box.
TEST_F(RowEditorFrame, AKeptBoxRefusesItsValueAtEveryWayOn)
{
    enum Way { MouseOnOk, Enter, Tab };
    for (const Way way : {MouseOnOk, Enter, Tab}) {
        SCOPED_TRACE(way);
        presenter.boxes.clear();
        GadgetRow *dialog = open(1);
        dialog->activateWindow();
        bool handedBack = false;
        dialog->SetHandBack([&](const Gadget &) { handedBack = true; });
        Testing::ClickAndType(dialog, "txtName", "Bent");
        QLineEdit *percent = box(dialog, "txtPercent");
        QTest::mouseClick(percent, Qt::LeftButton);
        QTest::keyClick(percent, Qt::Key_End);
        QTest::keyClick(percent, Qt::Key_Backspace);
        QTest::keyClicks(percent, "150");
        if (way == MouseOnOk) Testing::Click(dialog, "cmdOKdb");
        if (way == Enter) QTest::keyClick(percent, Qt::Key_Return);
        if (way == Tab) QTest::keyClick(percent, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text, "between 0 and 100");
        EXPECT_FALSE(handedBack);
        EXPECT_EQ(Testing::TopForm(), dialog);
        EXPECT_EQ(QApplication::focusWidget(), percent);
        EXPECT_TRUE(dialog->taken.isEmpty()) << "a refused text is not taken";
        // Mended, the same way on hands the row back with the value typed.
        QTest::keyClick(percent, Qt::Key_Backspace);
        QTest::keyClick(percent, Qt::Key_Backspace);
        QTest::keyClicks(percent, "5");
        Testing::Click(dialog, "cmdOKdb");
        EXPECT_TRUE(handedBack);
        EXPECT_EQ(presenter.boxes.size(), 1u);
    }
}

// A box typed into and not left takes its text at OK, as if it had been
// left; a box left already is not taken twice.
TEST_F(RowEditorFrame, OkTakesWhatIsTypedAndNotLeft)
{
    GadgetRow *dialog = open(1);
    dialog->activateWindow();
    QStringList takenAtHandBack;
    dialog->SetHandBack([&](const Gadget &) { takenAtHandBack = dialog->taken; });
    Testing::ClickAndType(dialog, "txtName", "Bent");
    QLineEdit *percent = box(dialog, "txtPercent");
    QTest::mouseClick(percent, Qt::LeftButton);
    QTest::keyClick(percent, Qt::Key_End);
    QTest::keyClick(percent, Qt::Key_Backspace);
    QTest::keyClicks(percent, "1");
    QTest::keyClick(percent, Qt::Key_Tab);
    EXPECT_EQ(dialog->taken, QStringList{"1"});
    QTest::mouseClick(percent, Qt::LeftButton);
    QTest::keyClick(percent, Qt::Key_End);
    QTest::keyClicks(percent, "5");
    Testing::Click(dialog, "cmdOKdb");
    EXPECT_EQ(takenAtHandBack, (QStringList{"1", "15"})) << takenAtHandBack.join('|').toStdString();
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(RowEditorFrame, RowsGrowWithTheWindowAndLabelsFit)
{
    GadgetRow *dialog = open(1);
    dialog->resize(500, 200);
    QApplication::processEvents();
    const int narrow = box(dialog, "txtName")->width();
    dialog->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_GT(box(dialog, "txtName")->width(), narrow);
    EXPECT_EQ(dialog->findChild<QWidget *>("tcCaption")->width(), 1024);
    for (QLabel *label : dialog->findChild<QWidget *>("picRows")->findChildren<QLabel *>()) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->objectName().toStdString();
    }
    // The short box keeps its place beside the long caption, its sign after it.
    EXPECT_GT(box(dialog, "txtPercent")->x() + box(dialog, "txtPercent")->parentWidget()->x(),
              dialog->findChild<QLabel *>("lblPercent")->geometry().right());
}

} // namespace
