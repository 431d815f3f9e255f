/*
 * Checks how grid texts turn into workbook cells and how a whole grid reaches a file and the
 * program that opens it. Some tests hand single texts to ClassifyGridText; others write a small
 * grid into a temporary folder, read the file back through readWorkbook and compare its cells,
 * formats and widths. The tests of the full export hold an ExportPlace, because the opener and the
 * temporary folder are settings that outlast a test. A file has to be read back while its
 * QTemporaryDir is alive, since that object deletes the folder when it ends.
 */
#include "ui/SpreadsheetExport.h"
#include "testing/LocalNumbers.h"

#include "common/Files.h"
#include "core/DayTexts.h"
#include "testing/ScopedLocale.h"
#include "testing/WorkbookCells.h"
#include "ui/FlexGrid.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using MivoCommon::SpreadsheetCell;

// A grid held as texts, widths in twips.
class TableGrid : public MivoCommon::GridSource {
public:
    TableGrid(std::vector<int> widths, std::vector<QStringList> rows)
        : m_widths(std::move(widths)), m_rows(std::move(rows))
    {
    }
    // Counts the header too: FixedRows is not overridden and stays 1, so row 0 is the header and
    // the data starts at row 1.
    int Rows() const override { return static_cast<int>(m_rows.size()); }
    int Cols() const override { return static_cast<int>(m_widths.size()); }
    int ColWidth(int col) const override { return m_widths.at(col); }
    // A row may list fewer texts than there are columns: QStringList::value answers an empty text
    // past its end, while a row out of range throws from at().
    QString TextMatrix(int row, int col) const override { return m_rows.at(row).value(col); }

private:
    std::vector<int> m_widths;
    std::vector<QStringList> m_rows;
};

using Workbook = Testing::Workbook;
Workbook readWorkbook(const QString &path) { return Testing::ReadWorkbook(path); }

// Points the temporary folder and the opener at the test's own, and puts them
// back when the test ends, whatever happened.
struct ExportPlace {
    // Installs the new opener while keeping the one it replaces. Members are built in the order of
    // their declaration, so dir exists before the opener is swapped and before the body uses its
    // path.
    explicit ExportPlace(MivoCommon::SpreadsheetOpener opener)
        : previous(MivoCommon::SetSpreadsheetOpener(std::move(opener)))
    {
        MivoCommon::SetTempFolder(dir.path());
    }
    // The body runs before the members are destroyed, so the settings are put back first and the
    // folder is deleted after that. Whatever the opener captures by reference must be declared
    // before the ExportPlace, so that it lives longer.
    ~ExportPlace()
    {
        MivoCommon::SetSpreadsheetOpener(previous);
        MivoCommon::SetTempFolder(QString());
    }
    QTemporaryDir dir;
    MivoCommon::SpreadsheetOpener previous;
};

bool isText(const Workbook::Cell &cell) { return Testing::IsTextCell(cell); }

TEST(SpreadsheetExport, GridTextsBecomeTextsNumbersOrDates)
{
    // Day 0 is 1899-12-30, which makes 2024-03-05 the serial 45356; the case at 18:00 adds 18/24
    // and expects 45356.75.
    const double serial = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5));
    struct Case {
        QString text;
        SpreadsheetCell::Kind kind;
        double number;
    };
    // Cases of kind Text expect 0 because that is the number a SpreadsheetCell starts with; a text
    // that is refused as a number or date must leave it so.
    const std::vector<Case> cases = {
        {"12", SpreadsheetCell::Number, 12},
        {"-3.25", SpreadsheetCell::Number, -3.25},
        {"0.5", SpreadsheetCell::Number, 0.5},
        {"0", SpreadsheetCell::Number, 0},
        {"00123", SpreadsheetCell::Text, 0},            // a code keeps its leading zeros
        {"1234567890123456", SpreadsheetCell::Text, 0}, // more digits than a number cell keeps
        {"1,234.5", SpreadsheetCell::Text, 0},
        {"12 kg", SpreadsheetCell::Text, 0},
        {" 12", SpreadsheetCell::Text, 0},
        {"1e5", SpreadsheetCell::Text, 0},
        {"5.", SpreadsheetCell::Text, 0},
        {"", SpreadsheetCell::Text, 0},
        {"2024-03-05", SpreadsheetCell::Date, serial},
        {"2024-03-05 18:00:00", SpreadsheetCell::Date, serial + 0.75},
        {"2024-02-30", SpreadsheetCell::Text, 0},
        {"0100-01-01", SpreadsheetCell::Text, 0}, // before the spreadsheet's first day
        {"True", SpreadsheetCell::Text, 0},
    };
    for (const Case &c : cases) {
        const SpreadsheetCell cell = MivoCommon::ClassifyGridText(c.text);
        EXPECT_EQ(cell.kind, c.kind) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(cell.number, c.number) << c.text.toStdString();
    }
    EXPECT_EQ(MivoCommon::ClassifyGridText("2024-03-05").numberFormat, "yyyy-mm-dd");
    EXPECT_EQ(MivoCommon::ClassifyGridText("2024-03-05 18:00:00").numberFormat, "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(MivoCommon::ClassifyGridText("-3.25").numberFormat, "0.00");

    // A date in the user's own short format is a date too.
    const QString regional = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    // Some locales write the year with two digits in their short format, so the serial compared
    // below also requires that such a year comes back as 2024.
    const SpreadsheetCell local = MivoCommon::ClassifyGridText(regional);
    EXPECT_EQ(local.kind, SpreadsheetCell::Date) << regional.toStdString();
    EXPECT_DOUBLE_EQ(local.number, serial) << regional.toStdString();
}

// A number cell holds exactly the value its text converts to (the value a
// spreadsheet program reads back from the text), up to the 15 digits a
// cell keeps, with as many decimals in its format as the text shows.
TEST(SpreadsheetExport, NumberCellsHoldTheExactValueOfTheirText)
{
    // The limit counts the digits shown, a leading zero included: 0.12345678901234 has 1 + 14 = 15
    // and is a number, while one more decimal makes 16 and leaves a text. Decimals shown set the
    // format, so 1.10 keeps two places as 0.00.
    const struct {
        const char *text;
        const char *format; // nullptr: the text stays a text
    } cases[] = {
        {"0.3", "0.0"},
        {"0.1", "0.0"},
        {"2.675", "0.000"},
        {"-0.07", "0.00"},
        {"1.10", "0.00"},
        {"123456789012345", "0"},
        {"-999999999999999", "0"},
        {"1234567890123.45", "0.00"},
        {"0.12345678901234", "0.00000000000000"},
        {"900719925.474099", "0.000000"},
        {"-0", "0"},
        {"12345678901234.56", nullptr}, // 16 digits
        {"0.123456789012345", nullptr}, // 16 digits
        {"1234567890123456", nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const SpreadsheetCell cell = MivoCommon::ClassifyGridText(text);
        if (!c.format) {
            EXPECT_EQ(cell.kind, SpreadsheetCell::Text) << c.text;
            continue;
        }
        EXPECT_EQ(cell.kind, SpreadsheetCell::Number) << c.text;
        const double expected = text.toDouble();
        // Compares the bits, not the values. EXPECT_DOUBLE_EQ would let a neighbouring double
        // pass, such as one got by adding up tenths, and even == takes -0 and 0 as equal, so the
        // "-0" case would prove nothing about the sign.
        EXPECT_EQ(std::memcmp(&cell.number, &expected, sizeof expected), 0)
            << c.text << ": " << cell.number << " against " << expected;
        EXPECT_EQ(cell.numberFormat, QString::fromLatin1(c.format)) << c.text;
    }
}

TEST(SpreadsheetExport, WorkbookHoldsTheVisibleColumnsWithTheHeaderRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    // Column 1 is the hidden ID; column 3 is hidden too.
    TableGrid grid({600, 0, 1200, 0, 1500, 1500},
                   {
                       {"No.", "ID", "Material", "Secret", "Quantity", "Received"},
                       {"1", "17", "Bolt M8 stainless steel, long", "x", Testing::Local("12.5"), "2024-03-05"},
                       {"2", "18", "00123", "y", "7", "2024-03-06 14:30:00"},
                       {"3", "19", "", "z", "", "not a date"},
                   });
    // An assertion that ends the test, since nothing below means anything without a written file.
    ASSERT_TRUE(MivoCommon::WriteGridWorkbook(grid, path));
    const Workbook book = readWorkbook(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();

    EXPECT_EQ(book.sheetNames, QStringList{"pelvarine_extract"});
    auto cell = [&](const char *ref) {
        auto it = book.cells.find(ref);
        return it == book.cells.end() ? Workbook::Cell{"<none>", {}, {}} : it->second;
    };
    // Header row: the captions of the visible columns in grid order, as texts.
    for (auto [ref, text] : std::vector<std::pair<const char *, QString>>{
             {"A1", "No."}, {"B1", "Material"}, {"C1", "Quantity"}, {"D1", "Received"}}) {
        // Grid columns 0, 2, 4 and 5 are the visible ones and close up to A, B, C and D; sheet
        // rows count from 1, so grid row 0 is sheet row 1.
        EXPECT_TRUE(isText(cell(ref))) << ref;
        EXPECT_EQ(cell(ref).value, text) << ref;
    }
    EXPECT_EQ(cell("E1").type, "<none>") << "hidden columns take no sheet column";

    EXPECT_FALSE(isText(cell("C2")));
    EXPECT_DOUBLE_EQ(cell("C2").value.toDouble(), 12.5);
    EXPECT_FALSE(isText(cell("A3")));
    EXPECT_EQ(cell("A3").value, "2");
    EXPECT_TRUE(isText(cell("B3")));
    EXPECT_EQ(cell("B3").value, "00123");

    // Dates: serial day numbers under a date format.
    EXPECT_FALSE(isText(cell("D2")));
    EXPECT_DOUBLE_EQ(cell("D2").value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    EXPECT_EQ(cell("D2").format, "yyyy-mm-dd");
    // 14:30 is 14.5/24 of a day, about 0.604167, which has no exact binary form; hence a tolerance
    // here, while the whole day above is compared as a plain double.
    EXPECT_NEAR(cell("D3").value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 6)) + 14.5 / 24, 1e-9);
    EXPECT_TRUE(cell("D3").format.contains("hh:mm")) << cell("D3").format.toStdString();
    EXPECT_TRUE(isText(cell("D4")));
    EXPECT_EQ(cell("D4").value, "not a date");
    EXPECT_EQ(cell("B4").type, "<none>") << "an empty grid cell stays blank";

    // Widths follow the longest text of each column.
    ASSERT_EQ(book.widths.size(), 4u);
    // Widths are keyed by sheet column from 1. The longest material text has 29 characters and
    // widens column 2, while column 1 holds nothing longer than "No." and has to stay narrow, so a
    // single width for the whole sheet would fail.
    EXPECT_GT(book.widths.at(2), book.widths.at(1));
    EXPECT_GE(book.widths.at(2), QString("Bolt M8 stainless steel, long").size());
    EXPECT_LT(book.widths.at(1), 8);
    EXPECT_GE(book.widths.at(4), QString("2024-03-06 14:30:00").size());
}

// A date with its time, as a grid shows it (the regional day and the
// time, or the loader's form), keeps its time in the workbook: the serial's
// fraction is the time of day, under a format that shows it; a day alone
// stays a day.
TEST(SpreadsheetExport, DateCellsKeepTheTimeTheGridShows)
{
    // The 18th cannot be a month, so a regional text read with day and month swapped cannot give
    // the expected serial.
    const QDate day(2026, 12, 18);
    const double serial = QDate(1899, 12, 30).daysTo(day);
    // 23:05:32 is 83132 seconds into the day, about 0.962176 of it.
    const double evening = (23 * 3600 + 5 * 60 + 32) / 86400.0;
    for (const char *name : {"C", "de_DE", "en_US", "fr_FR"}) {
        SCOPED_TRACE(name);
        // Has to stand before ShortDateText and the export, so that the text is written and read
        // back under the same locale; being local to the loop body, it ends with each pass.
        Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        const QString shown = MivoCommon::ShortDateText(day);
        QTemporaryDir dir;
        const QString path = dir.filePath("dates.xlsx");
        // The first two columns give one moment in both forms, regional and stored, and must end
        // in equal cells. The second data row is one second past midnight, the case where a time
        // could be mistaken for none.
        TableGrid grid({1500, 1500, 1500}, {{"Shown", "Stored", "Day"},
                                            {shown + " 23:05:32", "2026-12-18 23:05:32", shown},
                                            {shown + " 00:00:01", "2026-12-18 00:00:01", "2026-12-18"}});
        ASSERT_TRUE(MivoCommon::WriteGridWorkbook(grid, path));
        const Workbook book = readWorkbook(path);
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        const struct {
            const char *ref;
            double value;
            bool time;
        } cells[] = {{"A2", serial + evening, true},     {"B2", serial + evening, true},     {"C2", serial, false},
                     {"A3", serial + 1 / 86400.0, true}, {"B3", serial + 1 / 86400.0, true}, {"C3", serial, false}};
        for (const auto &c : cells) {
            const auto it = book.cells.find(c.ref);
            ASSERT_NE(it, book.cells.end()) << c.ref;
            EXPECT_FALSE(isText(it->second)) << c.ref << ' ' << it->second.value.toStdString();
            // The tolerance is under a tenth of a millisecond, as 1e-9 of a day is 0.0000864
            // seconds. One second is about 0.0000116 of a day, so a lost second fails the check.
            EXPECT_NEAR(it->second.value.toDouble(), c.value, 1e-9) << c.ref << ' ' << it->second.value.toStdString();
            EXPECT_EQ(it->second.format.contains("hh:mm:ss"), c.time)
                << c.ref << ' ' << it->second.format.toStdString();
        }
    }
}

TEST(SpreadsheetExport, HeaderAloneWhenTheGridHasNoDataRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("header.xlsx");
    // The caption "2024" would classify as a number in a data row, which makes it show that the
    // header goes by its row and not by its text.
    TableGrid grid({0, 900}, {{"ID", "2024"}});
    ASSERT_TRUE(MivoCommon::WriteGridWorkbook(grid, path));
    const Workbook book = readWorkbook(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // One cell in all: the hidden ID column leaves neither a caption nor a blank cell behind.
    ASSERT_EQ(book.cells.size(), 1u);
    EXPECT_TRUE(isText(book.cells.at("A1"))) << "header captions stay texts even when they look like numbers";
    EXPECT_EQ(book.cells.at("A1").value, "2024");
}

TEST(SpreadsheetExport, ExportWritesAPrivateFileWithAUniqueNameAndOpensIt)
{
    std::vector<QString> opened;
    ExportPlace place([&](const QString &path) {
        opened.push_back(path);
        return true;
    });
    TableGrid grid({900, 900}, {{"A", "B"}, {"1", "x"}});
    // Two exports in direct succession, so a name built from the time in whole seconds alone would
    // most likely collide.
    EXPECT_TRUE(MivoCommon::ExportFlexToExcel(grid));
    EXPECT_TRUE(MivoCommon::ExportFlexToExcel(grid));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    for (const QString &path : opened) {
        const QFileInfo fi(path);
        EXPECT_EQ(fi.absolutePath(), QFileInfo(place.dir.path()).absoluteFilePath());
        EXPECT_TRUE(fi.fileName().endsWith(".xlsx"));
        // Masks out the owner's rights and expects nothing to remain: group and others may neither
        // read nor write the exported data.
        EXPECT_EQ(fi.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);
        EXPECT_EQ(readWorkbook(path).cells.at("B2").value, "x");
    }

    // A desktop without a spreadsheet program: the export answers False.
    MivoCommon::SetSpreadsheetOpener([](const QString &) { return false; });
    // The workbook can still be written here; it is the opener's answer that makes the result
    // False. ExportPlace later restores the opener it saved at the start, not this one.
    EXPECT_FALSE(MivoCommon::ExportFlexToExcel(grid));
}

TEST(SpreadsheetExport, ExportsTheGridWidgetWithoutItsHiddenIDColumn)
{
    QString written;
    ExportPlace place([&](const QString &path) {
        written = path;
        return true;
    });
    // Goes through GridSourceOf with the real widget, where the other tests use TableGrid, so the
    // template's calls are checked against the widget's own methods.
    Platform::FlexGrid grid;
    grid.SetCols(3);
    grid.SetRows(2);
    grid.SetTextMatrix(0, 0, "No.");
    grid.SetTextMatrix(0, 1, "ID");
    grid.SetTextMatrix(0, 2, "Lot");
    grid.SetTextMatrix(1, 0, "1");
    grid.SetTextMatrix(1, 1, "4711");
    grid.SetTextMatrix(1, 2, "L-7");
    grid.SetColWidth(1, 0);
    EXPECT_TRUE(MivoCommon::ExportFlexToExcel(grid));

    const Workbook book = readWorkbook(written);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // Two visible columns times two rows; a fifth cell would mean that the hidden ID had got into
    // the file.
    EXPECT_EQ(book.cells.size(), 4u);
    EXPECT_EQ(book.cells.at("B1").value, "Lot");
    EXPECT_EQ(book.cells.at("B2").value, "L-7");
}

TEST(SpreadsheetExport, UnwritablePlaceAnswersFalse)
{
    QTemporaryDir dir;
    TableGrid grid({900}, {{"A"}, {"1"}});
    EXPECT_FALSE(MivoCommon::WriteGridWorkbook(grid, dir.filePath("missing/out.xlsx")));
    // The folder "missing" is not there, and a failed export must not create it or leave a partial
    // file in it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/out.xlsx")));
}

TEST(SpreadsheetExport, LongExportReportsProgressAndKeepsTheEventLoopTurning)
{
    // Counts the header row, so the data rows run from 1 to 4999.
    const int rows = 5000;
    std::vector<QStringList> data;
    data.reserve(rows);
    data.push_back({"No.", "Name", "Date"});
    for (int r = 1; r < rows; ++r) data.push_back({QString::number(r), "Item " + QString::number(r), "2024-01-02"});
    TableGrid grid({600, 900, 900}, std::move(data));

    bool timerRan = false;
    bool timerRanBeforeTheEnd = false;
    // A timer of 0 ms fires when events are next processed. The test runs no event loop of its
    // own, so timerRan can turn true only if the export processes events itself.
    QTimer::singleShot(0, [&] { timerRan = true; });
    std::vector<double> fractions;
    QTemporaryDir dir;
    ASSERT_TRUE(MivoCommon::WriteGridWorkbook(grid, dir.filePath("long.xlsx"), [&](double f) {
        fractions.push_back(f);
        // The last report is left out: a timer that ran just before the end would not show that
        // the window stays alive during the work.
        if (f < 1.0 && timerRan) timerRanBeforeTheEnd = true;
    }));
    EXPECT_TRUE(timerRanBeforeTheEnd) << "events are processed while the rows are written";
    ASSERT_GE(fractions.size(), 3u);
    // Strictly rising, also where the rows end and the packing takes over, so the bar neither
    // jumps back nor reports the same share twice.
    for (size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    const Workbook book = readWorkbook(dir.filePath("long.xlsx"));
    // The last sheet row, 5000, holds grid row 4999, which shows that no row was lost between the
    // groups.
    EXPECT_EQ(book.cells.at("B" + QString::number(rows)).value, "Item " + QString::number(rows - 1));
}

} // namespace
