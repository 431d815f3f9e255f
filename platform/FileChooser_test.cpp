/*
 * Checks the filter conversion by a table of cases, and CommonDialog by way of a scripted chooser
 * that stands in for the real dialog. Each dialog test sets the answer first, shows the dialog,
 * then looks at the dialog's state or at the recorded requests. The scripted chooser is in force
 * for the length of a test's scope, so the tests leave no chooser behind for one another.
 */
#include "platform/FileChooser.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Platform::CommonDialog;
using Platform::FileDialogAnswer;
using Platform::FileDialogKind;
using Platform::FileDialogRequest;

// Answers each dialog from a script and records what it was asked.
class ScriptedChooser : public Platform::FileChooser {
public:
    // Being constructed installs the chooser, and m_previous keeps the one it displaced for the
    // destructor to put back. Nested ones must therefore end in reverse order, as local variables
    // do.
    ScriptedChooser() : m_previous(Platform::setFileChooser(this)) {}
    ~ScriptedChooser() override { Platform::setFileChooser(m_previous); }
    FileDialogAnswer choose(const FileDialogRequest &request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::vector<FileDialogRequest> requests;
    FileDialogAnswer answer;

private:
    Platform::FileChooser *m_previous;
};

TEST(FileChooser, ClassicFiltersBecomeNameFilters)
{
    struct Case {
        QString filter;
        QStringList expected;
    };
    // In turn: a single pattern, several patterns whose semicolons become blanks, two pairs in one
    // text, a pair with an empty pattern part, and an empty text, which gives no filters.
    const std::vector<Case> cases = {
        {"Data File (*.td)|*.td", {"Data File (*.td)"}},
        {"Pictures (*.png;*.jpg)|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
        {"Text|*.txt|All files|*.*", {"Text (*.txt)", "All files (*.*)"}},
        {"Data File (*.td)|", {"Data File (*)"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Platform::NameFiltersFromDialogFilter(c.filter), c.expected) << c.filter.toStdString();
}

TEST(FileChooser, DialogHandsItsPropertiesToTheChooserAndKeepsTheAnswer)
{
    ScriptedChooser chooser;
    chooser.answer = {FileDialogAnswer::Chosen, "/data/run1.td", 0, {}};
    CommonDialog dialog;
    // Properties and method are reached by name through the meta-object, so a renamed property or
    // a lost Q_INVOKABLE fails here too.
    dialog.setProperty("DialogTitle", QStringLiteral("Save As"));
    dialog.setProperty("Filter", QStringLiteral("Data File (*.td)|*.td"));
    dialog.setProperty("FileName", QStringLiteral("/data/old.td"));
    bool shown = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "ShowSave", Q_RETURN_ARG(bool, shown)));
    EXPECT_TRUE(shown);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].kind, FileDialogKind::Save);
    EXPECT_EQ(chooser.requests[0].title, "Save As");
    EXPECT_EQ(chooser.requests[0].filter, "Data File (*.td)|*.td");
    EXPECT_EQ(chooser.requests[0].initialName, "/data/old.td");
    EXPECT_EQ(dialog.property("FileName").toString(), "/data/run1.td");

    // The script still answers the same; only the kind of the last request tells the two methods
    // apart.
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(chooser.requests.back().kind, FileDialogKind::Open);
}

TEST(FileChooser, CancelForgetsTheEarlierNameAndIsAnErrorOnlyWhenAsked)
{
    ScriptedChooser chooser;
    CommonDialog dialog;
    chooser.answer = {FileDialogAnswer::Chosen, "/data/first.td", 0, {}};
    ASSERT_TRUE(dialog.ShowOpen());

    // The name from the first showing is still held at this point, which is what the empty
    // FileName below proves cleared.
    chooser.answer = {FileDialogAnswer::Cancelled, {}, 0, {}};
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), "");
    EXPECT_EQ(dialog.LastErrorNumber(), 0);

    // The same scripted cancel now has to come back as false with an error number; only the
    // property has changed.
    dialog.setCancelError(true);
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.LastErrorNumber(), Platform::CancelErrorNumber);
}

TEST(FileChooser, FailureIsReportedWithItsNumberAndText)
{
    ScriptedChooser chooser;
    chooser.answer = {FileDialogAnswer::Failed, {}, 20476, "Buffer too small"};
    CommonDialog dialog;
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(dialog.LastErrorNumber(), 20476);
    EXPECT_EQ(dialog.LastErrorText(), "Buffer too small");

    chooser.answer = {FileDialogAnswer::Chosen, "/x.td", 0, {}};
    EXPECT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialog.LastErrorNumber(), 0) << "a later showing starts without the old error";
}

} // namespace
