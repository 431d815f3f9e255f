// The wizard's step flow on its own, and the wizard frame driven headless
// with stub pages: page lists per kind, skips, can-leave checks, history,
// finish through the saver, and the main window's step list in step.

#include "shell/StepFlow.h"

#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/WizardForm.h"
#include "testing/TestEnvironment.h"
#include "testing/UserInput.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace MivoForms;

// Pages "a" to "e"; c applies only when asked, b can be left only when filled
// (its check may have shown its own message).
struct Rules {
    bool cApplies = false, bFilled = false, bToldItself = false;
    int saves = 0;
    bool saveResult = true;
};

// The page rules capture the Rules object by reference, so a flag flipped in a test changes the
// answers of pages already added, and the object must outlive them. Adding goes through a callback
// so that the same five pages serve a bare StepFlow and the stub wizard.
void AddPages(Rules &rules, const std::function<void(const QString &, StepFlow::Page)> &add)
{
    add("a", {});
    add("b", {{}, [&rules] {
                  if (rules.bFilled) return QStringList{};
                  // A list holding one empty key is still a non-empty list, so it keeps the user
                  // on b just as the two named keys do.
                  return rules.bToldItself ? QStringList{QString()} : QStringList{"EnterAmount", "EnterDate"};
              }});
    add("c", {[&rules] { return rules.cApplies; }, {}});
    add("d", {});
    add("e", {});
}

TEST(StepFlow, NextBackSkipsChecksAndFinishPerKind)
{
    Rules rules;
    StepFlow flow;
    AddPages(rules, [&flow](const QString &key, StepFlow::Page page) { flow.AddPage(key, std::move(page)); });
    flow.SetPageList(1, {"a", "b", "c", "d"});
    flow.SetPageList(2, {"c", "e"});
    flow.SetPageList(3, {"c"});

    // An unknown kind gives an empty page order, so the search for a first page ends at -1.
    EXPECT_FALSE(flow.Start(7)) << "no list";
    EXPECT_FALSE(flow.Start(3)) << "its only page does not apply";
    // A failed start leaves the index at -1, which Current answers with an empty key.
    EXPECT_EQ(flow.Current(), "");
    ASSERT_TRUE(flow.Start(2));
    EXPECT_EQ(flow.Current(), "e") << "a page that does not apply is skipped at the start too";
    EXPECT_FALSE(flow.HasNext());

    ASSERT_TRUE(flow.Start(1));
    EXPECT_EQ(flow.Current(), "a");
    EXPECT_FALSE(flow.Back());
    QStringList keys;
    ASSERT_TRUE(flow.Next(&keys));
    EXPECT_TRUE(keys.isEmpty());
    // b keeps the user until it is filled; nothing moves.
    EXPECT_FALSE(flow.Next(&keys));
    EXPECT_EQ(keys, QStringList({"EnterAmount", "EnterDate"}));
    EXPECT_EQ(flow.Current(), "b");
    // Refused because d still follows b. That test comes before the page's check and the saver, so
    // saves stays 0 here and the count further down starts from nothing.
    EXPECT_FALSE(flow.Finish([&rules] { return ++rules.saves > 0; }, &keys)) << "not on the last page";
    rules.bFilled = true;
    ASSERT_TRUE(flow.Next(&keys));
    EXPECT_EQ(flow.Current(), "d") << "c does not apply";
    // The history holds pages left by Next, so neither the current d nor the skipped c is in it.
    EXPECT_EQ(flow.History(), QStringList({"a", "b"}));
    // Back follows the pages visited; c now applies but was never shown.
    rules.cApplies = true;
    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(flow.Current(), "b");
    // The search starts again behind b, at index 2, and c is now found there before d.
    ASSERT_TRUE(flow.Next());
    EXPECT_EQ(flow.Current(), "c");
    ASSERT_TRUE(flow.Next());
    EXPECT_EQ(flow.History(), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(flow.HasNext());
    EXPECT_FALSE(flow.Next()) << "no page after the last";

    // Finish: the saver's answer, once per finish.
    EXPECT_FALSE(flow.Finish([&rules] {
        ++rules.saves;
        return false;
    }));
    EXPECT_TRUE(flow.Finish([&rules] {
        ++rules.saves;
        return true;
    }));
    // One for the saver that answered false and one for the saver that answered true; the finish
    // refused on page b added none.
    EXPECT_EQ(rules.saves, 2);
    EXPECT_FALSE(flow.Finish({})) << "no saver, no finish";
    // A new start forgets the history.
    ASSERT_TRUE(flow.Start(1));
    EXPECT_TRUE(flow.History().isEmpty());
}

class StubWizard : public WizardForm {
public:
    // With titled false the pages keep an empty window title, which makes the step text fall back
    // to numbers. Page e is added but is not in the list of kind 1, so the walk ends at d.
    explicit StubWizard(Rules &rules, bool titled = true) : WizardForm("frmStubWizard", "StubWizard"), m_rules(rules)
    {
        AddPages(rules, [this, titled](const QString &key, StepFlow::Page page) {
            auto *widget = new QWidget;
            widget->setObjectName("page_" + key);
            if (titled) widget->setWindowTitle("Page " + key.toUpper());
            AddPage(key, widget, std::move(page));
        });
        SetPageList(1, {"a", "b", "c", "d"});
    }

protected:
    bool Save() override
    {
        // Counts attempts, failed ones included.
        ++m_rules.saves;
        return m_rules.saveResult;
    }

private:
    Rules &m_rules;
};

class WizardFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormStack::Clear();
        SetStackHost(&host);
        host.area.resize(800, 600);
        host.area.show();
    }
    void TearDown() override
    {
        // The stack is emptied while the host is still set, and the host pointer is reset before
        // the fixture's host member is destroyed.
        FormStack::Clear();
        SetStackHost(nullptr);
    }
    static bool enabled(QWidget *form, const char *name) { return form->findChild<QPushButton *>(name)->isEnabled(); }
    static bool okShown(QWidget *form)
    {
        return form->findChild<QObject *>("tcCaption")->property("OKvisible").toBool();
    }
    static QString shown(QWidget *form)
    {
        return form->findChild<QStackedWidget *>("stkPages")->currentWidget()->objectName();
    }
    FormTesting::RecordingHost host;
    Testing::RecordingPresenter presenter;
};

TEST_F(WizardFrameTest, PagesFollowTheFlowAndTheStepListFollowsThePages)
{
    Rules rules;
    auto *wizard = new StubWizard(rules);
    // Closing the wizard deletes it, so the test does not delete it itself.
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    // Set before showing, because loading the form starts the flow with the kind held at that
    // moment.
    wizard->SetWizardKind(1);
    ASSERT_TRUE(ShowMivoForm(wizard, nullptr, true));
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(shown(wizard), "page_a");
    EXPECT_TRUE(host.steps[0].endsWith(" - Page A")) << host.steps[0].toStdString();
    EXPECT_FALSE(enabled(wizard, "cmdBack"));
    EXPECT_TRUE(enabled(wizard, "cmdNext"));
    EXPECT_FALSE(okShown(wizard));

    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(wizard), "page_b");
    // b's check: its messages shown together, the page stays.
    presenter.boxes.clear();
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(wizard), "page_b");
    // The check answers two keys, yet one box is counted: the messages are joined, not shown one
    // by one.
    EXPECT_EQ(presenter.boxes.size(), 1u);
    rules.bToldItself = true;
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(wizard), "page_b");
    // The lone empty key is removed before the messages are shown, so the count stays at 1
    // although the page was kept again.
    EXPECT_EQ(presenter.boxes.size(), 1u) << "the check has shown its own message";
    rules.bFilled = true;
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(wizard), "page_d");
    ASSERT_EQ(host.steps.size(), 1u) << "one step for the wizard, renamed";
    EXPECT_TRUE(host.steps[0].endsWith(" - Page D"));
    EXPECT_TRUE(okShown(wizard));
    EXPECT_FALSE(enabled(wizard, "cmdNext"));
    Testing::Click(wizard, "cmdBack");
    // From d straight to b: Back takes the last visited key, not the neighbour in the list.
    EXPECT_EQ(shown(wizard), "page_b");
    EXPECT_TRUE(host.steps[0].endsWith(" - Page B"));
    Testing::Click(wizard, "cmdNext");

    // A failed save keeps the wizard open; a good one closes it.
    rules.saveResult = false;
    // The page check passes on d, so the refusal comes from Save alone.
    EXPECT_FALSE(wizard->Finish());
    EXPECT_EQ(FormStack::Count(), 1);
    rules.saveResult = true;
    // Watches the object from here on, since the raw pointer dangles once the closed wizard is
    // deleted.
    QPointer<StubWizard> alive(wizard);
    EXPECT_TRUE(wizard->Finish());
    EXPECT_EQ(rules.saves, 2);
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_TRUE(host.steps.empty());
    // Delete-on-close only posts the deletion. No event loop runs in the test, so the posted event
    // is delivered by hand before the pointer is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// Pages without a title are numbered by their place in the walk: a page
// passed over leaves no gap in the numbers.
TEST_F(WizardFrameTest, UntitledPagesAreNumberedWithoutGaps)
{
    Rules rules;
    // Lets b be left at once, as this test is about the numbers and not the checks.
    rules.bFilled = true;
    auto *wizard = new StubWizard(rules, false);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->SetWizardKind(1);
    ASSERT_TRUE(ShowMivoForm(wizard, nullptr, true));
    ASSERT_EQ(host.steps.size(), 1u);
    // Takes the part behind the last separator, so the wizard's caption text does not matter.
    auto number = [this] { return host.steps.at(0).section(" - ", -1).toStdString(); };
    std::vector<std::string> seen{number()};
    Testing::Click(wizard, "cmdNext");
    seen.push_back(number());
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(wizard), "page_d") << "c does not apply";
    seen.push_back(number());
    Testing::Click(wizard, "cmdBack");
    seen.push_back(number());
    // The number is the history's size plus one: a has 0 before it, b has 1, and d has a and b,
    // giving 3 although it is fourth in the list. Back drops b from the history, which leaves 1
    // and so gives 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "2"}));
    wizard->close();
}

} // namespace

TEST(StepFlow, EveryEntryRunsThePageRoutineForwardAndBack)
{
    StepFlow flow;
    QStringList entered;
    bool bFilled = false;
    for (const QString key : {"a", "b", "c"}) {
        StepFlow::Page page;
        if (key == "b") page.canLeave = [&bFilled] { return bFilled ? QStringList{} : QStringList{"EnterAmount"}; };
        // The key is captured by value because the loop's variable is gone by the time the routine
        // runs.
        page.entered = [&entered, key] { entered << key; };
        flow.AddPage(key, std::move(page));
    }
    flow.SetPageList(1, {"a", "b", "c"});
    ASSERT_TRUE(flow.Start(1));
    ASSERT_TRUE(flow.Next());
    EXPECT_FALSE(flow.Next()) << "a failed check enters nothing";
    bFilled = true;
    ASSERT_TRUE(flow.Next());
    ASSERT_TRUE(flow.Back());
    ASSERT_TRUE(flow.Back());
    // Start enters a, Next enters b, the refused Next adds nothing, the next one enters c, and the
    // two Backs enter b and a again.
    EXPECT_EQ(entered, (QStringList{"a", "b", "c", "b", "a"}));
}
