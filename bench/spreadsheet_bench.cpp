// Spreadsheet export speed: a list of 100,000 rows written as a workbook,
// against writing the same texts as plain CSV lines, in turns. Also printed:
// the longest stretch in which the event loop did not turn (the window could
// not repaint), the packing of the file included, against its limit; the
// time of the two phases the progress bar shows (the rows, then the packing)
// and how often each moved the bar; the machine's load (the pauses of a busy
// machine include the waits for a processor).

#include "bench/BenchCompare.h"
#include "ui/SpreadsheetExport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class ListGrid : public MivoCommon::GridSource {
public:
    explicit ListGrid(int rows) : m_rows(rows) {}
    int Rows() const override { return m_rows; }
    int Cols() const override { return 8; }
    int ColWidth(int col) const override { return col == 1 ? 0 : 1200; }
    QString TextMatrix(int row, int col) const override
    {
        if (row == 0) return QStringLiteral("Column ") + QString::number(col);
        switch (col) {
        case 0: return QString::number(row);
        case 1: return QString::number(100000 + row);
        case 2: return QStringLiteral("M-%1").arg(row % 5000, 6, 10, QChar(u'0'));
        case 3: return QStringLiteral("Material description number ") + QString::number(row % 777);
        case 4: return QString::number((row % 1000) / 4.0, 'f', 2);
        case 5: return QDate(2020, 1, 1).addDays(row % 2000).toString(QStringLiteral("yyyy-MM-dd"));
        case 6: return QStringLiteral("kg");
        default: return QString::number(row % 13);
        }
    }

private:
    int m_rows;
};

// The longest stretch (ms) in which the event loop did not turn while the
// workbook was written; the packing of the file included.
double g_longestPause = 0;
constexpr double PauseLimitMs = 50;

// Per workbook: the time of the rows and of the packing (ms), and how often
// each moved the bar (the rows take it to its first 60 %).
struct Phases {
    std::vector<double> rowsMs, packingMs;
    int rowReports = 0, packingReports = 0;
} g_phases;

bool Workbook(const ListGrid &grid, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    auto since = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double rowsEnd = -1;
    int rowReports = 0, packingReports = 0;
    const MivoCommon::ExportProgress progress = [&](double fraction) {
        if (rowsEnd < 0 && fraction < 0.6 - 1e-9)
            ++rowReports;
        else if (rowsEnd < 0)
            rowsEnd = since();
        else if (fraction < 1)
            ++packingReports;
    };
    auto last = std::chrono::steady_clock::now();
    double longest = 0;
    QTimer turn; // fires at every turn of the event loop
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    turn.start(0);
    const bool ok = MivoCommon::WriteGridWorkbook(grid, path, progress);
    turn.stop();
    const auto end = std::chrono::steady_clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(end - last).count());
    g_longestPause = std::max(g_longestPause, longest);
    g_phases.rowsMs.push_back(rowsEnd);
    g_phases.packingMs.push_back(since() - rowsEnd);
    g_phases.rowReports = std::max(g_phases.rowReports, rowReports);
    g_phases.packingReports = std::max(g_phases.packingReports, packingReports);
    return ok;
}

// Baseline: the same visible cells as CSV text.
bool Csv(const ListGrid &grid, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int r = 0; r < grid.Rows(); ++r) {
        QString line;
        for (int c = 0; c < grid.Cols(); ++c)
            if (grid.ColWidth(c) > 0) line += grid.TextMatrix(r, c) + u';';
        line += QStringLiteral("\r\n");
        file.write(line.toUtf8());
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const ListGrid grid(100000);
    const bool ok = BenchSupport::PrintComparison(
        "spreadsheet", "workbook of 100,000 rows (constant memory) / the same rows as CSV",
        BenchSupport::Interleave([&] { return Csv(grid, dir.filePath(QStringLiteral("list.csv"))); },
                                 [&] { return Workbook(grid, dir.filePath(QStringLiteral("list.xlsx"))); }, 5, 0.5),
        3);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadAverage = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0) : "unknown";
    std::printf("spreadsheet: workbook phases, medians: rows %.0f ms (bar moved %d times), packing %.0f ms (bar moved "
                "%d times); load average %s\n",
                median(g_phases.rowsMs), g_phases.rowReports, median(g_phases.packingMs), g_phases.packingReports,
                loadAverage.constData());
    if (!ok)
        std::printf("spreadsheet: the workbook cannot come within its limit with the decided writer: a workbook is "
                    "XML packed with deflate, and the packing alone (%.0f ms) takes longer than the limit allows the "
                    "whole export; the export stays with that writer, its progress shown for both phases\n",
                    median(g_phases.packingMs));
    const bool responsive = g_longestPause < PauseLimitMs;
    std::printf("spreadsheet: longest pause of the event loop while writing a workbook: %.1f ms (must stay below %.0f "
                "ms)%s\n",
                g_longestPause, PauseLimitMs, responsive ? "" : " EXCEEDED");
    return ok && responsive ? 0 : 1;
}
