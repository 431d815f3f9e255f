#include "charts/Charts.h"

#include <QFile>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether the chart library is mapped into this process.
bool ChartLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

} // namespace

// The test binary links no chart library: it comes with the module, and the
// module only with the first chart.
TEST(ChartModule, OpenedWithTheFirstChart)
{
    QWidget plain;
    EXPECT_FALSE(Charts::IsChartView(&plain));
    EXPECT_FALSE(Charts::ModuleLoaded());
    EXPECT_FALSE(ChartLibraryMapped()) << "nothing has asked for a chart yet";

    std::unique_ptr<QWidget> view(Charts::Charts().NewView(nullptr));
    EXPECT_TRUE(Charts::ModuleLoaded());
    EXPECT_TRUE(ChartLibraryMapped());
    EXPECT_TRUE(Charts::IsChartView(view.get()));
    EXPECT_FALSE(Charts::IsChartView(nullptr));
}

// Nothing the program links brings the chart library (or the graphics
// libraries beneath it) back into its start.
TEST(ChartModule, ProgramStartsWithoutTheChartLibrary)
{
    QProcess loader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(env);
    loader.start(QStringLiteral(PELVARINE_PROGRAM), {});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QByteArray libraries = loader.readAllStandardOutput();
    ASSERT_TRUE(libraries.contains("libQt6Widgets")) << libraries.constData();
    EXPECT_FALSE(libraries.contains("libQt6Charts")) << libraries.constData();
    EXPECT_FALSE(libraries.contains("libQt6OpenGL")) << libraries.constData();
}
