#include "ui/SpreadsheetExport.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "platform/SharedLibrary.h"
#include "ui/LongWork.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <locale.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <array>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>
#include <vector>
#include <xlsxwriter.h>

namespace MivoCommon {

namespace {

constexpr char SheetName[] = "pelvarine_extract";
constexpr int MaxCellText = 32767;     // the longest text a cell holds
constexpr int MaxPreciseDigits = 15;   // digits a number cell keeps exactly
constexpr int RowsBetweenEvents = 500; // rows written between two repaints at the most
constexpr qint64 MsBetweenEvents = 15; // and time between them, so that the window keeps up
// The share of the bar for the rows; the packing of the file takes the
// rest. The packing takes about PackingPerRowsTime of the rows' time (it
// compresses what they wrote); its bar moves by that estimate.
constexpr double RowsShare = 0.6;
constexpr double PackingPerRowsTime = 0.7;
constexpr double MaxColumnWidth = 255;

// The spreadsheet writer is opened at the first export: the program starts
// without it and its compression library.
struct XlsxWriter {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    bool loaded = false;
};

const XlsxWriter &xlsx()
{
    static const XlsxWriter api = [] {
        XlsxWriter a;
        Platform::SharedLibrary lib({"libxlsxwriter.so.4", "libxlsxwriter.so"});
#define RESOLVE(name) lib.resolve(a.name, #name)
        a.loaded = RESOLVE(workbook_new_opt) && RESOLVE(workbook_add_worksheet) && RESOLVE(workbook_add_format)
                   && RESOLVE(format_set_num_format) && RESOLVE(worksheet_write_string)
                   && RESOLVE(worksheet_write_number) && RESOLVE(worksheet_set_column) && RESOLVE(workbook_close);
#undef RESOLVE
        return a;
    }();
    return api;
}

bool defaultOpener(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

SpreadsheetOpener &opener()
{
    static SpreadsheetOpener current = defaultOpener;
    return current;
}

// A plain decimal number as grids show them: optional minus, digits without a
// leading zero, an optional fraction after a point (or the regional decimal
// separator). Codes with leading zeros, grouped digits, signs, blanks or more
// digits than a number cell keeps stay texts. The digits (15 at most) are
// read as one whole number, which, divided by the power of ten of the
// fraction (both exact), gives the correctly rounded value a conversion of
// the text gives.
bool parsePlainNumber(const QString &text, double &value, int &decimals)
{
    static constexpr double Tens[MaxPreciseDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const qsizetype n = text.size();
    const bool negative = i < n && text[i] == u'-';
    if (negative) ++i;
    const qsizetype intStart = i;
    qint64 digits = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9' && i - intStart <= MaxPreciseDigits; ++i)
        digits = digits * 10 + (text[i].unicode() - u'0');
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || intDigits > MaxPreciseDigits) return false;
    if (intDigits > 1 && text[intStart] == u'0') return false;
    decimals = 0;
    // The regional separator is asked for only when a point is not there.
    if (i < n && (text[i] == u'.' || text[i] == DecimalSeparator())) {
        ++i;
        const qsizetype fracStart = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9' && intDigits + (i - fracStart) < MaxPreciseDigits; ++i)
            digits = digits * 10 + (text[i].unicode() - u'0');
        decimals = static_cast<int>(i - fracStart);
        if (decimals == 0) return false;
    }
    if (i != n) return false;
    value = static_cast<double>(digits) / Tens[decimals];
    if (negative) value = -value;
    return true;
}

// The number format of a plain number with that many decimals: "0", "0.0",
// "0.00" …, made once.
const QString &numberFormatOf(int decimals)
{
    static const std::array<QString, MaxPreciseDigits + 1> formats = [] {
        std::array<QString, MaxPreciseDigits + 1> made;
        for (int d = 0; d <= MaxPreciseDigits; ++d)
            made[static_cast<size_t>(d)] = d > 0 ? QStringLiteral("0.") + QString(d, u'0') : QStringLiteral("0");
        return made;
    }();
    return formats[static_cast<size_t>(decimals)];
}

// Qt date/time pattern to the spreadsheet's number-format pattern.
QString spreadsheetDateFormat(const QString &qtFormat)
{
    QString out;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat[i];
        if (c == u'\'') { // quoted literal text
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            const QString literal = qtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += u'"' + literal + u'"';
            if (end < 0) break;
            i = end;
            continue;
        }
        if ((c == u'a' || c == u'A') && i + 1 < qtFormat.size()
            && (qtFormat[i + 1] == u'p' || qtFormat[i + 1] == u'P')) {
            out += QStringLiteral("AM/PM");
            ++i;
            continue;
        }
        if (c == u'M' || c == u'H')
            out += c.toLower();
        else if (c == u't' || c == u'z')
            continue; // time zone, milliseconds: not shown
        else
            out += c;
    }
    return out.trimmed();
}

// "yyyy-MM-dd", read by hand: the common form of dates in grids.
QDate isoDate(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < u'0' || text[i] > u'9') return {};
            parts[p] = parts[p] * 10 + (text[i].unicode() - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

// The regional short date, as the platform writes it.
QDate regionalDate(const QString &text, const QString &format)
{
    QDate date = QDate::fromString(text, format);
    if (date.isValid() && format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy"))
        && date.year() < 1930)
        date = date.addYears(100); // two-digit years 00 to 29 are this century's
    return date;
}

// Dates without and with the time; local dates and times carry no time zone
// here, so the texts are read as plain dates and times.
bool parseDate(const QString &text, QDate &day, QTime &clock, QString &qtFormat)
{
    if (text.size() < 6 || !text[0].isDigit()) return false;
    static const QString regional = QLocale().dateFormat(QLocale::ShortFormat);
    QStringView datePart(text);
    QTime time(0, 0, 0);
    bool withTime = false;
    if (text.size() > 9 && text[text.size() - 9] == u' ' && text[text.size() - 3] == u':') {
        time = QTime::fromString(text.right(8), QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) return false;
        datePart = datePart.left(text.size() - 9);
        withTime = true;
    }
    QDate date = isoDate(datePart);
    QString format = QStringLiteral("yyyy-MM-dd");
    // The day as the forms show it, then the desktop's own short form.
    if (!date.isValid()) {
        format = MivoCommon::ShortDateFormat();
        date = regionalDate(datePart.toString(), format);
    }
    if (!date.isValid() && regional != QStringLiteral("yyyy-MM-dd")) {
        date = regionalDate(datePart.toString(), regional);
        format = regional;
    }
    if (!date.isValid()) return false;
    day = date;
    clock = time;
    qtFormat = withTime ? format + QStringLiteral(" HH:mm:ss") : format;
    return true;
}

// Days since the spreadsheet's epoch; dates before March 1900 are not shown
// right by spreadsheet programs and stay texts.
bool serialOf(const QDate &day, const QTime &clock, double &serial)
{
    if (day < QDate(1900, 3, 1) || day.year() > 9999) return false;
    static const QDate epoch(1899, 12, 30);
    serial = static_cast<double>(epoch.daysTo(day)) + clock.msecsSinceStartOfDay() / 86400000.0;
    return true;
}

class WaitCursor {
public:
    WaitCursor() : m_on(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_on) QApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
};

bool g_exporting = false;

} // namespace

SpreadsheetCell ClassifyGridText(const QString &text)
{
    SpreadsheetCell cell;
    if (text.isEmpty()) return cell;
    int decimals = 0;
    if (parsePlainNumber(text, cell.number, decimals)) {
        cell.kind = SpreadsheetCell::Number;
        cell.numberFormat = numberFormatOf(decimals);
        return cell;
    }
    QDate day;
    QTime clock;
    QString qtFormat;
    if (parseDate(text, day, clock, qtFormat) && serialOf(day, clock, cell.number)) {
        cell.kind = SpreadsheetCell::Date;
        // The dates of a grid share their pattern: the last one is kept.
        thread_local QString lastPattern, lastFormat;
        if (lastFormat.isEmpty() || qtFormat != lastPattern) {
            lastPattern = qtFormat;
            lastFormat = spreadsheetDateFormat(qtFormat);
        }
        cell.numberFormat = lastFormat;
        return cell;
    }
    cell.number = 0;
    return cell;
}

// The C library's number formatting follows the numeric conventions the
// desktop's locale set: a decimal comma in a sheet's numbers and widths makes
// the workbook unreadable. While this lives, its thread writes numbers with a
// point.
struct CNumericConventions {
    CNumericConventions() : c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (c) before = uselocale(c);
    }
    ~CNumericConventions()
    {
        if (!c) return;
        uselocale(before);
        freelocale(c);
    }
    CNumericConventions(const CNumericConventions &) = delete;
    CNumericConventions &operator=(const CNumericConventions &) = delete;
    locale_t c;
    locale_t before = static_cast<locale_t>(nullptr);
};

bool WriteGridWorkbook(const GridSource &grid, const QString &path, const ExportProgress &progress)
{
    if (g_exporting || path.isEmpty() || !QFileInfo(path).absoluteDir().exists()) return false;
    g_exporting = true;
    struct Reset {
        ~Reset() { g_exporting = false; }
    } reset;
    WaitCursor waitCursor;

    const int rows = grid.Rows();
    const int cols = grid.Cols();
    if (rows < 0 || cols < 0 || rows > LXW_ROW_MAX || cols > 100000) return false;
    std::vector<int> exported; // grid columns that take a sheet column
    for (int c = 0; c < cols; ++c)
        if (grid.ColWidth(c) > 0) exported.push_back(c);
    if (exported.size() > LXW_COL_MAX) return false;

    if (!xlsx().loaded) return false;
    const QByteArray fileName = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    options.tmpdir = tmpdir.data();
    // The library writes numbers with the C library's formatting, which
    // follows the desktop's locale (see CNumericConventions).
    const CNumericConventions cNumbers;
    lxw_workbook *workbook = xlsx().workbook_new_opt(fileName.constData(), &options);
    if (!workbook) return false;
    bool ok = true;
    lxw_worksheet *sheet = xlsx().workbook_add_worksheet(workbook, SheetName);
    if (!sheet) ok = false;

    std::map<QString, lxw_format *> formats;
    auto formatFor = [&](const QString &pattern) {
        auto it = formats.find(pattern);
        if (it != formats.end()) return it->second;
        lxw_format *format = xlsx().workbook_add_format(workbook);
        if (format) xlsx().format_set_num_format(format, pattern.toUtf8().constData());
        formats.emplace(pattern, format);
        return format;
    };

    // Progress only goes forward.
    double shown = 0;
    auto report = [&](double fraction) {
        if (!progress || fraction <= shown) return;
        shown = fraction;
        progress(fraction);
    };
    const bool loop = QCoreApplication::instance() != nullptr;
    QElapsedTimer clock, sinceEvents;
    clock.start();
    sinceEvents.start();

    std::vector<qsizetype> longest(exported.size(), 0);
    const int textRows = grid.FixedRows() > 0 ? grid.FixedRows() : 0;
    for (int r = 0; ok && r < rows; ++r) {
        for (size_t k = 0; ok && k < exported.size(); ++k) {
            QString text = grid.TextMatrix(r, exported[k]);
            if (text.isEmpty()) continue;
            if (text.size() > MaxCellText) text.truncate(MaxCellText);
            longest[k] = std::max(longest[k], text.size());
            const SpreadsheetCell cell = r < textRows ? SpreadsheetCell{} : ClassifyGridText(text);
            lxw_error error = LXW_NO_ERROR;
            const auto col = static_cast<lxw_col_t>(k);
            if (cell.kind == SpreadsheetCell::Text)
                error = xlsx().worksheet_write_string(sheet, static_cast<lxw_row_t>(r), col, text.toUtf8().constData(),
                                                      nullptr);
            else
                error = xlsx().worksheet_write_number(sheet, static_cast<lxw_row_t>(r), col, cell.number,
                                                      formatFor(cell.numberFormat));
            ok = error == LXW_NO_ERROR;
        }
        if (r + 1 < rows && ((r + 1) % RowsBetweenEvents == 0 || sinceEvents.elapsed() >= MsBetweenEvents)) {
            report(RowsShare * (r + 1) / rows);
            if (loop) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceEvents.restart();
        }
    }
    const qint64 rowsMs = std::max<qint64>(clock.elapsed(), 1);
    report(RowsShare);
    for (size_t k = 0; ok && k < exported.size(); ++k) {
        // About one width unit per character, a little more for the margins.
        const double width = std::min(MaxColumnWidth, longest[k] == 0 ? LXW_DEF_COL_WIDTH : longest[k] * 1.1 + 2);
        ok = xlsx().worksheet_set_column(sheet, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k), width, nullptr)
             == LXW_NO_ERROR;
    }
    // Packing the workbook takes a while for long lists: it runs beside the
    // user-interface thread, which waits in its event loop meanwhile (the
    // window repaints) and moves the bar by the packing's estimated time.
    std::atomic<bool> closed{false};
    lxw_error closeResult = LXW_NO_ERROR;
    QEventLoop waiting;
    std::thread closer;
    try {
        closer = std::thread([&] {
            const CNumericConventions packingNumbers;
            closeResult = xlsx().workbook_close(workbook);
            closed = true;
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) { // no thread to spare: pack it here
        ReportCaught("WriteGridWorkbook");
        closeResult = xlsx().workbook_close(workbook);
        closed = true;
    }
    if (loop && !closed) {
        QElapsedTimer packing;
        packing.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double estimate = std::min(0.95, packing.elapsed() / (rowsMs * PackingPerRowsTime));
            report(RowsShare + (1 - RowsShare) * estimate);
        });
        tick.start(50);
        if (!closed) waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (closer.joinable()) closer.join();
    if (closeResult != LXW_NO_ERROR) ok = false;
    if (!ok) {
        QFile::remove(path);
        return false;
    }
    report(1.0);
    return true;
}

bool ExportGridToSpreadsheet(const GridSource &grid, const ExportProgress &progress, QString *written)
{
    QString path;
    {
        QTemporaryFile file(GetTempFolder() + QStringLiteral("pelvarine_extract_XXXXXX.xlsx"));
        file.setAutoRemove(false);
        if (!file.open()) return false;
        path = file.fileName();
    }
    // Without a progress display of the caller's, a bar of our own shows
    // once the export lasts more than half a second.
    Platform::LongWorkProgress own(QApplication::activeWindow());
    const ExportProgress report = progress ? progress : ExportProgress([&](double done) { own.report(done); });
    if (!WriteGridWorkbook(grid, path, report)) {
        QFile::remove(path);
        return false;
    }
    if (written) *written = path;
    const SpreadsheetOpener open = opener();
    return open && open(path);
}

SpreadsheetOpener SetSpreadsheetOpener(SpreadsheetOpener replacement)
{
    SpreadsheetOpener previous = opener();
    opener() = replacement ? std::move(replacement) : SpreadsheetOpener(defaultOpener);
    return previous;
}

} // namespace MivoCommon
