#pragma once
// Puts the form stack and the form registry back as a form test found them;
// a main window's part in the stack, recorded.

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

namespace FormTesting {

// Closes every form on the stack, top first, then empties the stack and the
// registry and lets the closed forms go.
inline void CloseStackedForms()
{
    for (int i = FormStack::Count(); i >= 1; --i)
        if (QWidget *w = FormStack::At(i)) w->close();
    FormStack::Clear();
    MivoForms::ClearFormRegistry();
    QApplication::processEvents();
}

// Ends a program started in a test: its main window and login form go, the
// user is logged out, the connections closed and the settings file and
// temporary folder forgotten.
inline void EndProgram()
{
    if (auto *main = MivoForms::frmMivoMain::Instance()) delete main;
    MivoForms::ReleaseLoginForm();
    QApplication::processEvents();
    MivoDataBase::SetCurrentUser(QString(), QString());
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    MivoDataBase::InitializeMivoDB();
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}

// A form test on a fixture of its own: it starts from an empty stack and
// registry, registers what it opens (Register), and closes what it left
// open and puts back what it changed (Restore) before the fixture ends.
template <class Fixture>
class FormFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (this->HasFatalFailure()) return;
        FormStack::Clear();
        MivoForms::ClearFormRegistry();
        Register();
    }
    void TearDown() override
    {
        CloseStackedForms();
        Restore();
        Fixture::TearDown();
    }
    virtual void Register() {}
    virtual void Restore() {}
};

// The main window's part in the stack, recorded.
class RecordingHost : public MivoForms::StackHost {
public:
    bool AddNewStep(const QString &text, int index) override
    {
        steps.insert(steps.begin() + (index - 1), text);
        return true;
    }
    bool DeleteStep(int index) override
    {
        if (index < 1 || index > static_cast<int>(steps.size())) return false;
        steps.erase(steps.begin() + (index - 1));
        return true;
    }
    bool ShowMainMenu() override
    {
        ++mainMenus;
        return true;
    }
    QStackedWidget *WorkArea() override { return &area; }
    std::vector<QString> steps;
    int mainMenus = 0;
    QStackedWidget area;
};

} // namespace FormTesting
