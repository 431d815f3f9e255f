// The two plan-step dialogs: their step checks as a table, the boxes that
// refuse values when left, and the step handed back (or not) by OK and Close.

#include "tests/TestFormFixture_test.h"

#include "common/ReturnArray.h"
#include "tests/PlanStepChecks.h"
#include "tests/PlanStepDialogs.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"

#include <QComboBox>

// Texts shown as texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace TestsTesting;
using MivoTests::CheckDesignStep;
using MivoTests::CheckZeroStep;

TEST(PlanStepChecks, StepsOfAUserDefinedPlan)
{
    struct Case {
        const char *n, *c, *r;
        bool passed;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"0", "0", "0", false, {"RejectionNumberLowerAcceptanceNumber"}},
        {"5", "0", "1", true, {}},
        {"2", "3", "4", false, {"SampleSizeLowerAcceptanceNumber", "SampleSizeLowerRejectionNumber"}},
        {"8", "2", "2", false, {"RejectionNumberLowerAcceptanceNumber"}},
        {"8", "-1", "1", true, {}},
        {"3", "2", "3", true, {}},
        {"1",
         "3",
         "2",
         false,
         {"SampleSizeLowerAcceptanceNumber", "SampleSizeLowerRejectionNumber", "RejectionNumberLowerAcceptanceNumber"}},
        {"2.5", "1", "2", true, {}}, // read as 2
        {"abc", "0", "1", false, {}},
        {"5", "", "1", false, {}},
        {"99999999999", "0", "1", false, {}},
    };
    for (const Case &c : cases) {
        // Typed as the person of the running desktop types it.
        const MivoTests::StepCheck check = CheckDesignStep(Testing::Local(c.n), c.c, c.r);
        EXPECT_EQ(check.passed, c.passed) << c.n << "/" << c.c << "/" << c.r;
        EXPECT_EQ(check.keys, c.keys) << c.n << "/" << c.c << "/" << c.r;
    }
    struct Zero {
        const char *number, *count;
        bool passed;
    };
    for (const Zero &z : {Zero{"2", "1", false}, Zero{"0", "3", true}, Zero{"3", "3", true}, Zero{"x", "3", false}}) {
        const MivoTests::StepCheck check = CheckZeroStep(z.number, z.count);
        EXPECT_EQ(check.passed, z.passed) << z.number << " of " << z.count;
        EXPECT_EQ(check.keys.contains("WrongSwitchData"), !z.passed && QString(z.number) != "x");
    }
}

class PlanStepDialogs : public FormTest {
protected:
    template <class Dialog>
    Dialog *open(int action)
    {
        MivoCommon::ClearReturnArray();
        auto *dialog = qobject_cast<Dialog *>(MivoForms::NewForm(
            std::is_same_v<Dialog, MivoTests::frmZeroSamplingPlanStep> ? "frmZeroSamplingPlanStep"
                                                                       : "frmDesignSamplingPlanStep"));
        EXPECT_NE(dialog, nullptr);
        dialog->setProperty("Action", action);
        return dialog;
    }
    static QStringList returned()
    {
        const MivoCommon::TextArray &a = MivoCommon::ReturnArray();
        QStringList row;
        if (a.UBound(2) < 1) return row;
        for (int c = 1; c <= a.UBound(1); ++c) row << a(c, 1);
        return row;
    }
};

TEST_P(PlanStepDialogs, AUserDefinedStepIsCheckedAndHandedBack)
{
    auto *dialog = open<MivoTests::frmDesignSamplingPlanStep>(1);
    dialog->setProperty("ID", "0");
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_EQ(dialog->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Sample");
    for (const char *box :
         {"txtLotSizeFrom", "txtLotSizeTo", "txtSampleSize", "txtAcceptanceNumber", "txtRejectionNumber"})
        EXPECT_EQ(dialog->findChild<QLineEdit *>(box)->text(), "0") << box;
    // All zeros: the boxes that refuse a zero tell it together, in the
    // dialog's order, before any step check; the first of them takes the focus.
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(shownTexts(),
              QStringList({"The value must be greater than or equal to 1.", "The value must be greater than 0.",
                           "The value must be greater than or equal to 1."}));
    EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<QLineEdit *>("txtLotSizeTo"));
    type(dialog, "txtLotSizeTo", "50");
    type(dialog, "txtSampleSize", "2");
    // Acceptance and rejection 1 fail the step check on one rule only.
    type(dialog, "txtAcceptanceNumber", "1");
    type(dialog, "txtRejectionNumber", "1");
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(shownTexts(), QStringList({"The rejection number must be greater than the acceptance number."}));
    type(dialog, "txtAcceptanceNumber", "3");
    type(dialog, "txtRejectionNumber", "4");
    ok(dialog);
    EXPECT_EQ(shownTexts(), QStringList({"The sample size cannot be lower than the acceptance number.",
                                         "The sample size cannot be lower than the rejection number."}));
    EXPECT_TRUE(returned().isEmpty());
    // A lower end above the upper end passes; acceptance -1 is allowed.
    dialog->setProperty("LotSizeFrom", "500");
    dialog->setProperty("SampleSize", "5");
    dialog->setProperty("AcceptanceNumber", "-1");
    dialog->setProperty("RejectionNumber", "1");
    ok(dialog);
    EXPECT_NE(Testing::TopForm(), dialog);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(returned(), QStringList({"0", "500", "50", "5", "-1", "1"}));

    // Change of a stored step: values set after Action stay.
    dialog = open<MivoTests::frmDesignSamplingPlanStep>(2);
    dialog->setProperty("ID", "12");
    dialog->setProperty("LotSizeFrom", "1");
    dialog->setProperty("LotSizeTo", "90");
    dialog->setProperty("SampleSize", "8");
    dialog->setProperty("AcceptanceNumber", "0");
    dialog->setProperty("RejectionNumber", "1");
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtLotSizeTo")->text(), "90");
    ok(dialog);
    EXPECT_EQ(returned(), QStringList({"12", "1", "90", "8", "0", "1"}));

    // View: no OK, Close hands nothing back; delete: locked, OK without checks.
    dialog = open<MivoTests::frmDesignSamplingPlanStep>(4);
    dialog->setProperty("SampleSize", "0");
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_FALSE(dialog->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    EXPECT_TRUE(dialog->findChild<QLineEdit *>("txtSampleSize")->isReadOnly());
    closeForm(dialog);
    EXPECT_TRUE(returned().isEmpty());
    dialog = open<MivoTests::frmDesignSamplingPlanStep>(3);
    dialog->setProperty("ID", "7");
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    ok(dialog);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(returned(), QStringList({"7", "0", "0", "0", "0", "0"}));
}

TEST_P(PlanStepDialogs, ABoxKeepsTheFocusWhileItsValueIsRefused)
{
    auto *dialog = open<MivoTests::frmDesignSamplingPlanStep>(1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    struct Case {
        const char *box, *text;
        bool refused;
    };
    const std::vector<Case> cases = {{"txtLotSizeFrom", "-1", true},      {"txtLotSizeFrom", "0", false},
                                     {"txtLotSizeTo", "0", true},         {"txtSampleSize", "0", true},
                                     {"txtSampleSize", "1", false},       {"txtAcceptanceNumber", "-1", false},
                                     {"txtAcceptanceNumber", "-2", true}, {"txtRejectionNumber", "0", true},
                                     {"txtRejectionNumber", "1.5", true}, {"txtRejectionNumber", "x", true}};
    for (const Case &c : cases) {
        auto *box = dialog->findChild<QLineEdit *>(c.box);
        box->setText(Testing::Local(c.text));
        presenter->boxes.clear();
        emit box->editingFinished();
        EXPECT_EQ(presenter->boxes.size(), c.refused ? 1u : 0u) << c.box << " " << c.text;
    }
}

TEST_P(PlanStepDialogs, AZeroAcceptanceStep)
{
    // Zero-acceptance factors of both lot-size types (the shipped standard
    // tables hold none).
    int key = 900000;
    for (const char *factor : {"0.65", "1.0", "0.65", "2.5"})
        insertRow("AcceptanceSampling", ++key, Start, Open, "TestType, InspectionType, Factor", {9, 1, factor});
    insertRow("AcceptanceSampling", ++key, Start, Open, "TestType, InspectionType, Factor", {9, 2, "4.0"});

    // A new step in an empty grid: the starting step.
    auto *dialog = open<MivoTests::frmZeroSamplingPlanStep>(1);
    dialog->setProperty("LotSizeType", 1);
    dialog->setProperty("ID", "0");
    dialog->setProperty("DefaultStep", true);
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_EQ(dialog->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Zero-acceptance step");
    auto *combo = dialog->findChild<QComboBox *>("cboAQLFactor");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEditable());
    const QString first = combo->itemText(0), second = combo->itemText(1);
    type(dialog, "txtSwitchFrom", "2");
    type(dialog, "txtSwitchTo", "1");
    ok(dialog);
    EXPECT_EQ(shownTexts(), QStringList({"The switch count cannot be lower than the switch number."}));
    type(dialog, "txtSwitchFrom", "0");
    type(dialog, "txtSwitchTo", "3");
    dialog->setProperty("AQLFactor", second);
    ok(dialog);
    EXPECT_EQ(returned(), QStringList({"0", second, "True", "0", "3"}));

    // A stored step whose factor is not in the list shows the first factor.
    dialog = open<MivoTests::frmZeroSamplingPlanStep>(2);
    dialog->setProperty("LotSizeType", 1);
    dialog->setProperty("ID", "31");
    dialog->setProperty("AQLFactor", "no such factor");
    dialog->setProperty("SwitchFrom", "1");
    dialog->setProperty("SwitchTo", "4");
    dialog->setProperty("DefaultStep", false);
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    ok(dialog);
    EXPECT_EQ(returned(), QStringList({"31", first, "False", "1", "4"}));

    // View: the list disabled, no OK.
    dialog = open<MivoTests::frmZeroSamplingPlanStep>(4);
    dialog->setProperty("LotSizeType", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_FALSE(dialog->findChild<QComboBox *>("cboAQLFactor")->isEnabled());
    EXPECT_FALSE(dialog->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    closeForm(dialog);
    EXPECT_TRUE(returned().isEmpty());
    EXPECT_TRUE(presenter->boxes.empty());
}

// Every box of both step dialogs as a person of each desktop types into it:
// what is no number there (thousands grouped, the other separator), or the
// desktop's decimal number, is refused with the box's message when OK is clicked with the mouse, the
// focus kept in the box and no step handed back; the desktop's whole number
// is handed back in the program's form.
TEST_P(PlanStepDialogs, EveryBoxTakesOnlyTheDesktopsWholeNumbers)
{
    const std::pair<const char *, const char *> valid[] = {
        {"txtLotSizeFrom", "0"},     {"txtLotSizeTo", "2000"}, {"txtSampleSize", "5"}, {"txtAcceptanceNumber", "0"},
        {"txtRejectionNumber", "1"}, {"txtSwitchFrom", "0"},   {"txtSwitchTo", "3"}};
    for (const bool zero : {false, true})
        for (const auto &[boxName, validText] : valid)
            for (const Testing::TypedInLocale &c : Testing::NumberBoxTexts) {
                QWidget *dialog = zero ? static_cast<QWidget *>(open<MivoTests::frmZeroSamplingPlanStep>(1))
                                       : static_cast<QWidget *>(open<MivoTests::frmDesignSamplingPlanStep>(1));
                auto *edit = dialog->findChild<QLineEdit *>(boxName);
                if (!edit) {
                    delete dialog;
                    break;
                }
                SCOPED_TRACE(std::string(boxName) + " " + c.locale + " \"" + c.typed + '"');
                const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(c.locale))};
                ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
                for (const auto &[name, text] : valid)
                    if (auto *other = dialog->findChild<QLineEdit *>(name)) other->setText(text);
                dialog->activateWindow();
                QApplication::processEvents();
                presenter->boxes.clear();
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_End);
                while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
                Testing::TypeCharacters(edit, QString::fromUtf8(c.typed));
                Testing::ClickOK(dialog);
                QApplication::processEvents();
                ASSERT_EQ(presenter->boxes.size(), 1u);
                EXPECT_EQ(presenter->boxes[0].text,
                          c.decimal ? "Please enter a whole number." : "Please enter a number.");
                EXPECT_TRUE(returned().isEmpty()) << returned().join('|').toStdString();
                EXPECT_EQ(QApplication::focusWidget(), edit);
                // The box's own whole number goes back as the program writes it.
                presenter->boxes.clear();
                while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, QString::fromLatin1(validText));
                Testing::ClickOK(dialog);
                QApplication::processEvents();
                EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().text.toStdString();
                EXPECT_TRUE(returned().contains(QString::fromLatin1(validText))) << returned().join('|').toStdString();
                if (FormStack::PositionOf(dialog) != 0) dialog->close();
                QApplication::processEvents();
            }
}

// A value a step's box refuses is never handed back to the test, however the
// person goes on from the box: OK clicked with the mouse at once (the click
// takes no focus from the box) or Enter. The box's own message is shown once
// and the focus stays in the box.
TEST_P(PlanStepDialogs, AValueItsBoxRefusesIsNeverHandedBack)
{
    const QString whole = "Please enter a whole number.";
    auto atLeast = [](const char *limit) {
        return QStringLiteral("The value must be greater than or equal to %1.").arg(limit);
    };
    const QString aboveZero = "The value must be greater than 0.";
    const struct Case {
        bool zero;
        const char *box, *text;
        QString message;
    } cases[] = {
        {false, "txtLotSizeFrom", "-5", atLeast("0")},
        {false, "txtLotSizeFrom", "2.5", whole},
        {false, "txtLotSizeTo", "0", atLeast("1")},
        {false, "txtSampleSize", "5.4", whole},
        {false, "txtAcceptanceNumber", "-2", atLeast("-1")},
        {false, "txtRejectionNumber", "1.4", whole},
        {true, "txtSwitchFrom", "-1", atLeast("0")},
        {true, "txtSwitchTo", "3.4", whole},
        {true, "txtSwitchTo", "0", aboveZero},
    };
    enum Way { MouseOnOk, Enter };
    for (const Case &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(c.box, c.text).arg(way).toStdString());
            QWidget *dialog = c.zero ? static_cast<QWidget *>(open<MivoTests::frmZeroSamplingPlanStep>(1))
                                     : static_cast<QWidget *>(open<MivoTests::frmDesignSamplingPlanStep>(1));
            ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
            // A valid step in the other boxes.
            const std::pair<const char *, const char *> valid[] = {
                {"txtLotSizeFrom", "0"},      {"txtLotSizeTo", "10"},      {"txtSampleSize", "5"},
                {"txtAcceptanceNumber", "0"}, {"txtRejectionNumber", "1"}, {"txtSwitchFrom", "0"},
                {"txtSwitchTo", "3"}};
            for (const auto &[name, text] : valid)
                if (auto *other = dialog->findChild<QLineEdit *>(name)) other->setText(text);
            dialog->activateWindow();
            QApplication::processEvents();
            presenter->boxes.clear();
            // Clicked into, what is there deleted, the value typed.
            auto *edit = dialog->findChild<QLineEdit *>(c.box);
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, Testing::Local(c.text));
            if (way == MouseOnOk) Testing::ClickOK(dialog);
            if (way == Enter) QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
            QStringList shown;
            for (const auto &box : presenter->boxes) shown << box.text;
            EXPECT_EQ(shown, QStringList{c.message});
            EXPECT_TRUE(returned().isEmpty()) << returned().join('|').toStdString();
            EXPECT_NE(FormStack::PositionOf(dialog), 0);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            dialog->close();
            QApplication::processEvents();
        }
}

PELVARINE_BOTH_ENGINES(PlanStepDialogs);

} // namespace
