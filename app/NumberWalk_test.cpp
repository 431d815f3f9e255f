// Every number box a person reaches over a filled installation, on both
// engines (Testing::NumberWalk): on a menu's form and on every form a
// person gets to from there, typed into under German, French, Turkish and C
// as a person of each desktop types (Testing::NumberBoxTexts). What is no
// number there is refused by the box and stored nowhere, the desktop's own
// decimal number taken; every box that takes a number is a number box of
// its form. The walk switches the locale itself, so a run under one desktop
// covers all four. It takes minutes, so it runs in parts, each a test of
// its own that the test command runs beside the others; the parts together
// walk every command once.

#include "app/WalkInstallation_test.h"

#include "common/ErrorLog.h"
#include "shell/FormStackFixture_test.h"
#include "testing/NumberWalk.h"
#include "ui/DesktopOpen.h"

#include <QDesktopServices>
#include <QTreeWidget>
#include <QUrl>
#include <iostream>

namespace {

class NumberWalkOverAFilledInstallation : public ::testing::TestWithParam<Db::Engine> {
protected:
    static constexpr int Parts = 3;

    void SetUp() override
    {
        QDesktopServices::setUrlHandler("file", &urls, "open");
        previousCheck = Platform::SetDesktopHandlerCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        Platform::SetDesktopHandlerCheck(previousCheck);
        QDesktopServices::unsetUrlHandler("file");
        FormTesting::EndProgram();
    }

    // Every Parts-th command of the menu from the part's own on: the heavy
    // neighbours of the menu fall into different parts.
    void WalkPart(int part)
    {
        installation.Start(presenter);
        if (HasFatalFailure()) return;
        const QString shots = QCoreApplication::applicationDirPath()
                              + QStringLiteral("/smoke/numbers-%1-%2")
                                    .arg(GetParam() == Db::Engine::Postgres ? "postgresql" : "sqlite")
                                    .arg(part + 1);
        QDir(shots).removeRecursively();
        QDir().mkpath(shots);
        Testing::NumberWalk walk(presenter, installation.Store(), shots);
        ASSERT_TRUE(walk.Start()) << "the main database cannot be watched: " << walk.Error().toStdString();
        QTreeWidget *tree = installation.main->MenuTree();
        tree->expandAll();
        walk.WalkMenu(tree, part, Parts);
        if (HasFatalFailure()) return;
        walk.ExpectEverythingFound();
        const QStringList typed(walk.BoxesTypedInto().begin(), walk.BoxesTypedInto().end());
        std::cout << "number boxes typed into (" << typed.size() << "): " << typed.join(' ').toStdString() << "\n";
        installation.main->close();
        QApplication::processEvents();
    }

    Testing::RecordingPresenter presenter;
    SmokeTesting::WalkInstallation installation{GetParam()};
    SmokeTesting::UrlSink urls;
    Platform::DesktopHandlerCheck previousCheck;
};

TEST_P(NumberWalkOverAFilledInstallation, RefusesWhatIsNoNumberOfTheDesktopInTheFirstPart) { WalkPart(0); }

TEST_P(NumberWalkOverAFilledInstallation, RefusesWhatIsNoNumberOfTheDesktopInTheSecondPart) { WalkPart(1); }

TEST_P(NumberWalkOverAFilledInstallation, RefusesWhatIsNoNumberOfTheDesktopInTheThirdPart) { WalkPart(2); }

PELVARINE_BOTH_ENGINES(NumberWalkOverAFilledInstallation);

} // namespace
