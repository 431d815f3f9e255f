// Spreadsheet export speed: a list of 100,000 rows written as a workbook,
// against the workbook library called directly with the same cells (numbers
// as numbers, texts as strings, dates as day numbers with a date format, the
// same number formats and column widths, in constant-memory mode as the
// export uses it: the same sheet), and against writing the same texts as
// plain CSV lines, in turns. Also printed:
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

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
    // Fires every millisecond while the event loop turns: a timer of no
    // interval would keep this thread spinning beside the packing thread
    // (one processor taken from it), which the window does not do.
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    turn.setTimerType(Qt::PreciseTimer);
    turn.start(1);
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

// The raw writer: the same visible cells written by the workbook library
// itself, each value made in its own type from the row number (as a program
// holding its values as numbers, texts and dates writes them), the column
// widths those of the export (the fit of the longest text, found beforehand).
class RawWorkbook {
public:
    explicit RawWorkbook(const ListGrid &grid) : m_rows(grid.Rows())
    {
        // The export's widths: about one unit per character of the longest
        // text, a little more for the margins.
        for (int c = 0, k = 0; c < grid.Cols(); ++c) {
            if (grid.ColWidth(c) <= 0) continue;
            qsizetype longest = 0;
            for (int r = 0; r < grid.Rows(); ++r) longest = std::max(longest, grid.TextMatrix(r, c).size());
            m_widths[static_cast<size_t>(k++)] = std::min(255.0, longest * 1.1 + 2);
        }
    }
    bool write(const QString &path) const
    {
        const QByteArray file = QFile::encodeName(path);
        QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
        if (!workbook) return false;
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, "pelvarine_extract");
        lxw_format *whole = workbook_add_format(workbook), *twoPlaces = workbook_add_format(workbook),
                   *day = workbook_add_format(workbook);
        format_set_num_format(whole, "0");
        format_set_num_format(twoPlaces, "0.00");
        format_set_num_format(day, "yyyy-mm-dd");
        bool ok = sheet != nullptr;
        char text[64];
        for (int c = 0; ok && c < 7; ++c) {
            std::snprintf(text, sizeof text, "Column %d", c == 0 ? 0 : c + 1);
            ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text, nullptr) == LXW_NO_ERROR;
        }
        // 2020-01-01 as the spreadsheet's day number.
        constexpr double FirstDay = 43831;
        for (int r = 1; ok && r < m_rows; ++r) {
            const auto row = static_cast<lxw_row_t>(r);
            ok = worksheet_write_number(sheet, row, 0, r, whole) == LXW_NO_ERROR;
            std::snprintf(text, sizeof text, "M-%06d", r % 5000);
            ok = ok && worksheet_write_string(sheet, row, 1, text, nullptr) == LXW_NO_ERROR;
            std::snprintf(text, sizeof text, "Material description number %d", r % 777);
            ok = ok && worksheet_write_string(sheet, row, 2, text, nullptr) == LXW_NO_ERROR
                 && worksheet_write_number(sheet, row, 3, (r % 1000) / 4.0, twoPlaces) == LXW_NO_ERROR
                 && worksheet_write_number(sheet, row, 4, FirstDay + r % 2000, day) == LXW_NO_ERROR
                 && worksheet_write_string(sheet, row, 5, "kg", nullptr) == LXW_NO_ERROR
                 && worksheet_write_number(sheet, row, 6, r % 13, whole) == LXW_NO_ERROR;
        }
        for (size_t k = 0; ok && k < m_widths.size(); ++k)
            ok = worksheet_set_column(sheet, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k), m_widths[k], nullptr)
                 == LXW_NO_ERROR;
        return workbook_close(workbook) == LXW_NO_ERROR && ok;
    }

private:
    int m_rows;
    std::array<double, 7> m_widths{};
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const ListGrid grid(100000);
    const RawWorkbook raw(grid);
    const bool sameWork = BenchSupport::PrintComparison(
        "spreadsheet", "workbook of 100,000 rows (constant memory) / the workbook library writing the same cells",
        BenchSupport::Interleave([&] { return raw.write(dir.filePath(QStringLiteral("raw.xlsx"))); },
                                 [&] { return Workbook(grid, dir.filePath(QStringLiteral("list.xlsx"))); }, 5, 0.5),
        1.5);
    // The texts alone: no workbook to pack (for reference, with its own limit).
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
    return sameWork && ok && responsive ? 0 : 1;
}
