// The pixmap cache's size is a test hook of Qt's, declared with this.
#define Q_TEST_QPIXMAPCACHE

#include "shell/FormStack.h"

#include "shell/FormStackFixture_test.h"

#include "common/ReturnArray.h"
#include "shell/Caption.h"
#include "shell/StackedForm.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <set>
#include <QPixmapCache>

using namespace MivoForms;

namespace {

class Probe : public StackedForm {
public:
    explicit Probe(const QString &title, std::vector<QString> *calls) : m_calls(calls)
    {
        setObjectName(title);
        m_caption = new MivoCaption(this);
        // The caption's label shows its text as loaded.
        m_caption->findChild<QLabel *>("lblCaption")->setText(title);
    }
    bool SecondryFormReturn() override
    {
        m_calls->push_back(objectName() + (isEnabled() ? " enabled" : " disabled"));
        return true;
    }

private:
    MivoCaption *m_caption;
    std::vector<QString> *m_calls;
};

class FormStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormStack::Clear();
        SetStackHost(&host);
        host.area.addWidget(&canvas);
    }
    void TearDown() override
    {
        SetStackHost(nullptr);
        FormStack::Clear();
    }
    Probe *open(const QString &title, QWidget *parent, bool keep)
    {
        auto *f = new Probe(title, &calls);
        f->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(ShowMivoForm(f, parent, keep));
        return f;
    }
    FormTesting::RecordingHost host;
    QWidget canvas;
    std::vector<QString> calls;
};

} // namespace

TEST_F(FormStackTest, ThreeFormsOpenAndCloseInOrder)
{
    Probe *one = open("One", nullptr, true);
    Probe *two = open("Two", one, false);
    Probe *three = open("Three", two, false);
    EXPECT_EQ(host.steps, (std::vector<QString>{"One", "Two", "Three"}));
    EXPECT_EQ(FormStack::Count(), 3);
    EXPECT_FALSE(one->isEnabled());
    EXPECT_FALSE(two->isEnabled());
    EXPECT_TRUE(three->isEnabled());
    EXPECT_EQ(host.area.currentWidget(), three);

    EXPECT_TRUE(ActivateStackForm(1));
    EXPECT_EQ(host.area.currentWidget(), one);
    EXPECT_FALSE(one->isEnabled()) << "a lower form comes to the front disabled";
    EXPECT_FALSE(ActivateStackForm(4));
    EXPECT_TRUE(ActivateStackForm(0));

    three->close();
    EXPECT_EQ(calls, std::vector<QString>{"Two disabled"}) << "told before it is enabled";
    EXPECT_TRUE(two->isEnabled());
    EXPECT_EQ(host.area.currentWidget(), two);
    EXPECT_EQ(host.steps, (std::vector<QString>{"One", "Two"}));
    two->close();
    one->close();
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(host.mainMenus, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FormStackTest, ClosingAFormBelowTheTopTakesOnlyItsOwnEntry)
{
    // The calendar is opened over the menu with its parent enabled; a form
    // opened later stands above it. Closing the calendar must not pop that form.
    Probe *calendar = open("Calendar", nullptr, true);
    Probe *list = open("List", nullptr, true);
    calendar->close();
    EXPECT_EQ(FormStack::Count(), 1);
    EXPECT_EQ(FormStack::At(1), list);
    EXPECT_EQ(host.steps, std::vector<QString>{"List"});
    EXPECT_TRUE(calls.empty()) << "the working form is not told anything";
    EXPECT_EQ(host.mainMenus, 0);
    EXPECT_TRUE(list->isEnabled());

    // Opening it again while it is open brings it to the front, no second entry.
    Probe *again = open("Again", nullptr, true);
    open("Above", nullptr, true);
    EXPECT_TRUE(ShowMivoForm(again, nullptr, true));
    EXPECT_EQ(FormStack::Count(), 3);
    EXPECT_EQ(host.area.currentWidget(), again);
    FormStack::At(3)->close();
    again->close();

    Probe *other = new Probe("Other", &calls);
    EXPECT_FALSE(ReturnToPreviousForm(other)) << "a form that is not on the stack changes nothing";
    EXPECT_EQ(FormStack::Count(), 1);
    delete other;
    list->close();
    EXPECT_EQ(host.mainMenus, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FormStackTest, FormWithoutCaptionBarIsReported)
{
    QWidget bare;
    EXPECT_FALSE(ShowMivoForm(&bare, nullptr, true));
    EXPECT_TRUE(host.steps.empty());
    ReturnToPreviousForm(&bare);
    EXPECT_EQ(FormStack::Count(), 0);
}

TEST_F(FormStackTest, ReturnArrayEmptyMeansNothingChosen)
{
    MivoCommon::ReturnArray().ReDim(4, 2);
    EXPECT_TRUE(HasReturnRows());
    Probe *chooser = open("Chooser", nullptr, true);
    EXPECT_TRUE(CloseFormWithoutReturn(chooser));
    EXPECT_FALSE(HasReturnRows());
    EXPECT_EQ(ReturnArray().UBound(1), 0);
    EXPECT_EQ(ReturnArray().UBound(2), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form opened again is built afresh, caption bar and all, but its pictures
// are the ones drawn for the first: painting it adds nothing more to Qt's
// pixmap cache (which keeps the scaled copies of an icon's pixmap, one set per
// icon), however often it is opened. Qt's hook answers the cache's size in
// whole MiB, rounded up: 700 openings would add some 2 MiB with pictures drawn
// at each.
TEST_F(FormStackTest, FormsOpenedAgainAddNothingToThePixmapCache)
{
    host.area.resize(800, 600);
    host.area.show();
    std::set<qint64> icons;
    int usedAfterSecond = -1;
    constexpr int Openings = 700;
    for (int i = 1; i <= Openings; ++i) {
        Probe *form = open("Form", nullptr, true);
        form->resize(800, 600);
        form->grab(); // painted, its icons drawn at their size
        for (const char *name : {"cmdOK", "cmdOKdb", "cmdClose"})
            icons.insert(form->findChild<QPushButton *>(name)->icon().cacheKey());
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(FormStack::Count(), 0);
        if (i == 2) usedAfterSecond = QPixmapCache::totalUsed();
    }
    EXPECT_EQ(icons.size(), 3u) << "the caption's three pictures, the same at every opening";
    EXPECT_EQ(QPixmapCache::totalUsed(), usedAfterSecond)
        << "MiB in the pixmap cache after the second opening and after " << Openings;
}
