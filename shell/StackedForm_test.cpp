// The boxes a form keeps, as a person meets them: every message in a window
// of its own that takes the focus until it is closed, as on the desktop. A
// box refused by its condition, by the lookup it runs or by the date box
// itself is told once, keeps the focus and hands nothing on, however the
// person goes on (OK clicked with the mouse, Enter, Tab, a wizard's Next by
// the mouse or by a key, OK's routine called straight); a box accepted is
// checked once at OK and taken even when it was not left.

#include "shell/RowEditor.h"
#include "shell/ColumnChecks.h"
#include "shell/StackedForm.h"
#include "shell/WizardForm.h"

#include "common/Messages.h"
#include "common/ValueChecks.h"
#include "platform/MessagePresenter.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "testing/UserInput.h"
#include "ui/DateBox.h"
#include "testing/TopForm.h"
#include "testing/WindowPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A percent from 0 to 100, with the plain messages of its outcome.
const MivoCommon::ValueCondition PercentFrom0To100 =
    MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), QString());

using namespace MivoForms;

using Testing::WindowPresenter;

// The events handled until the focus settles where it goes (a window that
// closed gives it back to the one under it).
void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

// The box that has the focus in the form's window (its own while the
// window is active, and again when it is activated once more).
QString FocusOf(QWidget *form)
{
    QWidget *focus = form->window()->focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nothing");
}

struct Entry {
    QString name, percent, code;
    QDate day;
};

// A row of four boxes: a name, a percent its condition keeps from 0 to 100,
// a code its lookup must find ("known"), a date.
class EntryRow : public RowEditorOf<Entry> {
public:
    EntryRow() : RowEditorOf<Entry>("frmEntryRow", "Entry", "EntryPart", 6000, 3000)
    {
        m_name = AddTextRow("lblName", "Name", "Name", "txtName", QString(), 3000);
        m_percent = AddTextRow("lblPercent", "Percent", "Percent", "txtPercent", QString(), 1000);
        m_code = AddTextRow("lblCode", "Code", "Code", "txtCode", QString(), 1000);
        m_day = new Platform::DateBox(Body());
        m_day->setObjectName("dtpDay");
        AddRow(RowLabel("lblDay", "Day", "Day"), {m_day});
        KeepBox(m_percent, [this] {
            ++conditionRuns;
            return ConditionRefusal(PercentFrom0To100, m_percent->text(), "txtPercent");
        });
        KeepBox(m_code, {}, [this] {
            ++lookups;
            const QString code = m_code->text();
            // "noted" is found with a note; "quiet" is refused without a word.
            found = code == "known" || code == "noted";
            if (code == "noted") MivoCommon::ShowMessage("CodeNoted", Platform::vbInformation);
            if (!found && !code.isEmpty() && code != "quiet")
                MivoCommon::ShowMessage("CodeNotFound", Platform::vbExclamation);
            return found || code.isEmpty();
        });
    }
    Entry GetRow() const override { return {m_name->text(), m_percent->text(), m_code->text(), m_day->date()}; }
    int conditionRuns = 0, lookups = 0;
    bool found = false;
    // With checks of its own at OK: a name and a code are wanted.
    bool formChecks = false;

protected:
    RowMessages CheckRow(const Entry &row) const override
    {
        if (!formChecks) return {};
        return Required(row.name, "NameMissing", "txtName") + Required(row.code, "CodeMissing", "txtCode");
    }
    void ShowRow(const Entry &row) override
    {
        m_name->setText(row.name);
        m_percent->setText(row.percent);
        m_code->setText(row.code);
        m_day->setDate(row.day);
    }
    void ClearRow() override
    {
        m_name->clear();
        m_percent->setText("0");
        m_code->clear();
        m_day->setDate(QDate(2026, 1, 15));
    }

private:
    QLineEdit *m_name, *m_percent, *m_code;
    Platform::DateBox *m_day;
};

class KeptBoxes : public FormTesting::FormFixture<::testing::Test> {
protected:
    void Register() override
    {
        MivoCommon::SetMessageLookup(
            [](const QString &key) { return key == "CheckValueBetween" ? QString("between ### and ###") : key; });
    }
    void Restore() override { MivoCommon::SetMessageLookup({}); }
    EntryRow *open()
    {
        auto *dialog = new EntryRow;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setProperty("Action", 1);
        dialog->SetHandBack([this](const Entry &row) { handedBack.push_back(row); });
        EXPECT_TRUE(ShowMivoForm(dialog, nullptr, true));
        dialog->activateWindow();
        Settle();
        Testing::ClickAndType(dialog, "txtName", "Bent");
        return dialog;
    }
    // The box's text replaced by typing, the box not left.
    static void Retype(QWidget *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    WindowPresenter presenter;
    std::vector<Entry> handedBack;
};

TEST_F(KeptBoxes, ARefusalIsToldOnceTheFocusComesBackAndNothingIsHandedOn)
{
    enum Way { MouseOnOk, Enter, Tab, ConfirmCalled };
    const struct {
        const char *box, *text, *message;
    } boxes[] = {
        {"txtPercent", "150", "between 0 and 100"}, // its condition
        {"txtCode", "nope", "CodeNotFound"},        // the lookup it runs
        {"dtpDay", "31.31.2027", "DateNotValid"},   // the date box itself
    };
    for (const auto &b : boxes)
        for (const Way way : {MouseOnOk, Enter, Tab, ConfirmCalled}) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\", way %3").arg(b.box, b.text).arg(way).toStdString());
            presenter.texts.clear();
            handedBack.clear();
            EntryRow *dialog = open();
            auto *box = dialog->findChild<QWidget *>(b.box);
            Retype(box, b.text);
            if (way == MouseOnOk) Testing::ClickOK(dialog);
            if (way == Enter) QTest::keyClick(box, Qt::Key_Return);
            if (way == Tab) QTest::keyClick(box, Qt::Key_Tab);
            if (way == ConfirmCalled) { EXPECT_FALSE(dialog->Confirm()); }
            Settle();
            ASSERT_EQ(Testing::TopForm(), dialog) << "handed on and closed";
            ASSERT_EQ(presenter.texts.size(), 1) << presenter.texts.join(" | ").toStdString();
            EXPECT_TRUE(presenter.texts[0].startsWith(b.message)) << presenter.texts[0].toStdString();
            EXPECT_TRUE(presenter.tookFocus) << "the message window had the focus";
            EXPECT_EQ(FocusOf(dialog), box->objectName());
            // The refused text is chosen whole: what is typed next replaces it.
            if (auto *line = qobject_cast<QLineEdit *>(box)) { EXPECT_EQ(line->selectedText(), b.text); }
            EXPECT_TRUE(handedBack.empty());
            // OK once more: told again and not handed on; a date box gave
            // its last date back, which is handed on.
            Testing::ClickOK(dialog);
            Settle();
            if (b.box == QStringLiteral("dtpDay")) {
                EXPECT_EQ(presenter.texts.size(), 1);
                ASSERT_EQ(handedBack.size(), 1u);
                // The very day it held before the text it refused.
                EXPECT_EQ(handedBack[0].day, QDate(2026, 1, 15));
            } else {
                EXPECT_EQ(presenter.texts.size(), 2);
                EXPECT_TRUE(handedBack.empty());
            }
            if (!handedBack.empty()) continue;
            dialog->close();
            Settle();
        }
}

// A box refused as another is clicked into, the person typing on at once
// for the box clicked: what they typed while the refusal showed is in that
// box, and the focus is back in the refused one; OK then tells the refusal
// again and takes nothing.
TEST_F(KeptBoxes, WhatIsTypedWhileTheRefusalShowsGoesIntoTheBoxClicked)
{
    EntryRow *dialog = open();
    auto *percent = dialog->findChild<QLineEdit *>("txtPercent");
    auto *code = dialog->findChild<QLineEdit *>("txtCode");
    Retype(percent, "150");
    presenter.texts.clear();
    presenter.typeMeanwhile = "60";
    QTest::mouseClick(code, Qt::LeftButton);
    Settle();
    ASSERT_EQ(presenter.texts.size(), 1) << presenter.texts.join(" | ").toStdString();
    EXPECT_TRUE(presenter.texts[0].startsWith("between 0 and 100")) << presenter.texts[0].toStdString();
    EXPECT_EQ(code->text(), "60") << "typed for the box clicked";
    EXPECT_EQ(percent->text(), "150");
    EXPECT_EQ(FocusOf(dialog), "txtPercent");
    EXPECT_TRUE(presenter.typeMeanwhile.isEmpty()) << "typed while the window showed";
    Testing::ClickOK(dialog);
    Settle();
    EXPECT_EQ(presenter.texts.size(), 2);
    EXPECT_TRUE(handedBack.empty());
    dialog->close();
    Settle();
}

// OK of the caption bar checks each box once, takes what was typed into a
// box and not left (the date typed) and does not take again what a box took
// when it was left (the code looked up). The dialog is kept past its closing
// so that its counts are read from it, then deleted.
TEST_F(KeptBoxes, OkChecksEachBoxOnceAndTakesWhatWasTypedAndNotLeft)
{
    EntryRow *dialog = open();
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<EntryRow> kept(dialog);
    Retype(dialog->findChild<QWidget *>("txtCode"), "known");
    Retype(dialog->findChild<QWidget *>("txtPercent"), "40");
    Retype(dialog->findChild<QWidget *>("dtpDay"), "2027-03-04");
    EXPECT_TRUE(dialog->found);
    const int runs = dialog->conditionRuns, lookups = dialog->lookups;
    Testing::ClickOK(dialog);
    Settle();
    EXPECT_TRUE(presenter.texts.isEmpty()) << presenter.texts.join(" | ").toStdString();
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(handedBack[0].percent, "40");
    EXPECT_EQ(handedBack[0].code, "known");
    EXPECT_EQ(handedBack[0].day, QDate(2027, 3, 4));
    EXPECT_FALSE(dialog->isVisible()) << "closed once handed back";
    EXPECT_EQ(dialog->conditionRuns - runs, 1) << "the percent's condition at OK";
    EXPECT_EQ(dialog->lookups - lookups, 0) << "the code was looked up as it was left";
}

// A lookup that found nothing keeps OK back until the text is one it finds.
TEST_F(KeptBoxes, ALookupThatFoundNothingKeepsOkBackUntilItFinds)
{
    EntryRow *dialog = open();
    auto *code = dialog->findChild<QLineEdit *>("txtCode");
    Retype(code, "nope");
    QTest::keyClick(code, Qt::Key_Tab);
    Settle();
    ASSERT_EQ(presenter.texts, QStringList{"CodeNotFound"});
    Testing::ClickOK(dialog);
    Settle();
    ASSERT_EQ(Testing::TopForm(), dialog) << "handed on and closed";
    EXPECT_EQ(presenter.texts, QStringList({"CodeNotFound", "CodeNotFound"}));
    EXPECT_TRUE(handedBack.empty());
    Retype(code, "known");
    Testing::ClickOK(dialog);
    Settle();
    EXPECT_EQ(presenter.texts.size(), 2);
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(handedBack[0].code, "known");
}

// What the lookup answers decides, not what it shows: a code it refuses
// without a message keeps the focus and OK back all the same; a code found
// with a note (an information box) goes on at once.
TEST_F(KeptBoxes, TheLookupsAnswerDecidesWhateverItShows)
{
    const struct {
        const char *code;
        QStringList told;
        bool taken;
    } cases[] = {
        {"quiet", {}, false},
        {"noted", {"CodeNoted"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        presenter.texts.clear();
        handedBack.clear();
        EntryRow *dialog = open();
        auto *code = dialog->findChild<QLineEdit *>("txtCode");
        Retype(code, c.code);
        QTest::keyClick(code, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(presenter.texts, c.told);
        EXPECT_EQ(FocusOf(dialog) == "txtCode", !c.taken) << FocusOf(dialog).toStdString();
        Testing::ClickOK(dialog);
        Settle();
        EXPECT_EQ(presenter.texts, c.told) << "told once";
        if (c.taken) {
            ASSERT_EQ(handedBack.size(), 1u);
            EXPECT_EQ(handedBack[0].code, c.code);
            continue;
        }
        ASSERT_EQ(Testing::TopForm(), dialog) << "handed on and closed";
        EXPECT_TRUE(handedBack.empty());
        EXPECT_EQ(FocusOf(dialog), "txtCode");
        dialog->close();
        Settle();
    }
}

// A box's refusal and the dialog's own checks answer OK together, in one
// box in the order of the fields (the name, the percent the box refuses, the
// code), whether OK is clicked or its routine called; the focus goes to the
// first field named. With
// the box mended, OK tells the dialog's checks alone; with the others given,
// the box's refusal alone, once.
TEST_F(KeptBoxes, ABoxsRefusalJoinsTheDialogsChecksInOneBox)
{
    enum Way { MouseOnOk, ConfirmCalled };
    for (const Way way : {MouseOnOk, ConfirmCalled}) {
        SCOPED_TRACE(way);
        presenter.texts.clear();
        handedBack.clear();
        EntryRow *dialog = open();
        dialog->formChecks = true;
        auto *name = dialog->findChild<QLineEdit *>("txtName");
        auto *percent = dialog->findChild<QLineEdit *>("txtPercent");
        Retype(name, "");
        Retype(percent, "150");
        if (way == MouseOnOk) Testing::ClickOK(dialog);
        if (way == ConfirmCalled) { EXPECT_FALSE(dialog->Confirm()); }
        Settle();
        ASSERT_EQ(presenter.texts.size(), 1) << presenter.texts.join(" | ").toStdString();
        const QString told = presenter.texts[0];
        const qsizetype nameAt = told.indexOf("NameMissing"), percentAt = told.indexOf("between 0 and 100"),
                        codeAt = told.indexOf("CodeMissing");
        EXPECT_TRUE(nameAt >= 0 && percentAt > nameAt && codeAt > percentAt) << told.toStdString();
        EXPECT_EQ(FocusOf(dialog), "txtName");
        EXPECT_TRUE(handedBack.empty());
        Retype(percent, "40");
        Testing::ClickOK(dialog);
        Settle();
        ASSERT_EQ(presenter.texts.size(), 2);
        EXPECT_FALSE(presenter.texts[1].contains("between")) << presenter.texts[1].toStdString();
        EXPECT_TRUE(presenter.texts[1].contains("NameMissing") && presenter.texts[1].contains("CodeMissing"));
        Retype(name, "Bent");
        Retype(dialog->findChild<QWidget *>("txtCode"), "known");
        Retype(percent, "150");
        Testing::ClickOK(dialog);
        Settle();
        ASSERT_EQ(presenter.texts.size(), 3);
        EXPECT_TRUE(presenter.texts[2].startsWith("between 0 and 100")) << presenter.texts[2].toStdString();
        EXPECT_FALSE(presenter.texts[2].contains("Missing")) << presenter.texts[2].toStdString();
        EXPECT_EQ(FocusOf(dialog), "txtPercent");
        EXPECT_TRUE(handedBack.empty());
        dialog->close();
        Settle();
    }
}

// A wizard whose first page holds a percent box kept from 0 to 100.
class PercentWizard : public WizardForm {
public:
    PercentWizard() : WizardForm("frmPercentWizard", "PercentWizard")
    {
        auto *first = new QWidget;
        first->setObjectName("page_a");
        box = new QLineEdit(first);
        box->setObjectName("txtPercent");
        box->setText("0");
        auto *other = new QLineEdit(first);
        other->setObjectName("txtOther");
        auto *rows = new QVBoxLayout(first);
        rows->addWidget(box);
        rows->addWidget(other);
        AddPage("a", first);
        auto *second = new QWidget;
        second->setObjectName("page_b");
        AddPage("b", second);
        SetPageList(1, {"a", "b"});
        KeepBox(box, [this] { return ConditionRefusal(PercentFrom0To100, box->text(), "txtPercent"); });
    }
    QLineEdit *box;

protected:
    bool Save() override { return true; }
};

TEST_F(KeptBoxes, NextRefusesARefusedBoxHoweverItIsReachedAndStaysOnTheStep)
{
    enum Way { MouseOnNext, NextsKey, GoNextCalled };
    for (const Way way : {MouseOnNext, NextsKey, GoNextCalled}) {
        SCOPED_TRACE(way);
        presenter.texts.clear();
        auto *wizard = new PercentWizard;
        wizard->setAttribute(Qt::WA_DeleteOnClose);
        wizard->SetWizardKind(1);
        ASSERT_TRUE(ShowMivoForm(wizard, nullptr, true));
        wizard->activateWindow();
        Settle();
        Retype(wizard->box, "150");
        auto *next = wizard->findChild<QPushButton *>("cmdNext");
        // The mouse takes the focus to Next: the box is left and Next
        // clicked in one go. A key that clicks Next leaves the box alone.
        if (way == MouseOnNext) QTest::mouseClick(next, Qt::LeftButton);
        if (way == NextsKey) next->click();
        if (way == GoNextCalled) { EXPECT_FALSE(wizard->GoNext()); }
        Settle();
        EXPECT_EQ(presenter.texts, QStringList{"between 0 and 100"});
        ASSERT_EQ(wizard->CurrentPageKey(), "a");
        EXPECT_EQ(FocusOf(wizard), "txtPercent");
        // Mended, Next goes on.
        Retype(wizard->box, "15");
        next->click();
        Settle();
        EXPECT_EQ(wizard->CurrentPageKey(), "b");
        EXPECT_EQ(presenter.texts.size(), 1);
        wizard->close();
        Settle();
    }
}

} // namespace
