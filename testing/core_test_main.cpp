// Test runner of the libraries without widgets: a core application, with
// per-user folders redirected to test locations.
#include "testing/RegionalTexts.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelvarine"));
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine"));
    Testing::FailOnRegionalProgramTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
