// Grid loaders over a small versioned table on both engines.

#include "fillers/GridLoaders.h"

#include "common/Globals.h"
#include "core/Currency.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "ui/FlexGrid.h"
#include "testing/TableFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using MivoDataBase::ViewAtDate;

// A caption bar as the progress loader sees it: it records each percent.
class ProgressProbe : public MivoDataBase::LoadProgress {
public:
    // Keeps just the latest state, so after a load it tells whether the box was left shown or
    // hidden.
    void setProgressVisible(bool v) override { visible = v; }
    // Answers true on each call. The cast drops the fraction, so a recorded 67 for two of three
    // rows means that the loader passes percents already rounded: a raw 66.67 would be kept as 66.
    bool UpdateStatusInPercent(double percent) override
    {
        shown.push_back(static_cast<int>(percent));
        return true;
    }
    bool visible = false;
    // Grows across loads; a test that loads twice with one probe has to clear it in between.
    std::vector<int> shown;
};

// Gives each test a fresh grid and a GridItem table with three records. The tests count on these
// records: their order by ObjectID, the two true flags and the one date with a time of day decide
// the expected rows and texts.
class GridLoaderTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as the table is made through it. A fatal failure inside it
        // leaves only the base's own function, so it is asked for before going on.
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        // ObjectID, ObjectDate, ObjectEndDate and ObjectUser, which the tests also use, are not
        // declared here; createTables supplies them.
        const std::vector<MivoDataBase::TableDecl> tables = {
            {"GridItem",
             {{"Number", ColumnKind::Text, 20},
              {"Name", ColumnKind::Text, 50},
              {"Qty", ColumnKind::Double},
              {"Flag", ColumnKind::Boolean},
              {"Made", ColumnKind::DateTime},
              {"Kind", ColumnKind::Integer},
              {"Price", ColumnKind::Currency}},
             true,
             {}},
        };
        ASSERT_NO_FATAL_FAILURE(createTables(tables));
        // Flag is true in records 1 and 3, so a search for "True" has two matches. Only record 2
        // has a time that is not midnight, so only its date shows one.
        item(1, "A-1", "Alpha", 1.5, true, "2020-03-04 00:00:00", 1);
        item(2, "A-2", "Beta", 2, false, "2020-03-05 08:30:00", 2);
        item(3, "B-1", "Gamma", 3, true, "2020-03-06 00:00:00", 1);
        // Six columns for the six fields that load() selects. The single row is the header, so
        // data starts at row 1 and a full load gives four rows.
        grid.SetCols(6);
        grid.SetRows(1);
    }

    // Writes one version valid from 2000 to the end of 9999. Price is not among the columns
    // written, so it stays as the table leaves it. A second call with the same id adds another
    // version and does not change the first.
    void item(int id, const char *number, const char *name, double qty, bool flag, const char *made, int kind)
    {
        insertRow("GridItem", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Qty, Flag, Made, Kind",
                  {QString(number), QString(name), qty, flag, QString(made), kind});
    }

    // The condition is pasted straight behind the table name, so it has to bring its own leading
    // space. Ordering by ObjectID puts record n into row n when the grid is cleared and nothing is
    // filtered. The default key column of -1 asks for no selection.
    qint32 load(const QString &where, bool clear, int keyColumn = -1, const QString &key = {})
    {
        return MivoDataBase::LoadDBFlex(grid, 1, {"GridItem"},
                                        "SELECT ObjectID, Number, Name, Qty, Flag, Made FROM GridItem" + where
                                            + " ORDER BY ObjectID",
                                        MivoCommon::EmptyDate(), clear, false, ViewAtDate, keyColumn, key);
    }

    Platform::FlexGrid grid;
};

TEST_P(GridLoaderTest, LoadsRowsWithCellTextsAndAppendsWithoutClear)
{
    ASSERT_EQ(load("", true), 3);
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 0), "1");
    EXPECT_EQ(grid.TextMatrix(1, 1), "A-1");
    // The separator follows the default locale, which this test does not set, so a decimal comma
    // is turned into a point before comparing.
    EXPECT_EQ(grid.TextMatrix(1, 3).replace(',', '.'), "1.5");
    EXPECT_EQ(grid.TextMatrix(1, 4), "True");
    EXPECT_EQ(grid.TextMatrix(2, 4), "False");
    EXPECT_EQ(grid.TextMatrix(1, 5), "2020-03-04");          // midnight: the day alone
    EXPECT_EQ(grid.TextMatrix(2, 5), "2020-03-05 08:30:00"); // else with the time
    EXPECT_TRUE(grid.Visible());
    // Without clear the next result goes below.
    ASSERT_EQ(load(" WHERE Number LIKE 'B%'", false), 1);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.TextMatrix(4, 1), "B-1");
}

// A loaded list keeps the query's values and makes a cell's text when the
// cell is read: each kind of value reads as the load has always written it,
// in the decimal separator and date form of the load, also once the user's
// format has changed, and sorts by that text.
TEST_P(GridLoaderTest, CellsReadAsTheLoadWroteThemWhateverTheFormatLater)
{
    const QString columns = "Number, Name, Qty, Flag, Made, Kind, Price";
    // Unlike item(), this writes Price too, so each list needs seven values in the order of the
    // column names.
    const auto add = [&](int id, const QVariantList &values) {
        insertRow("GridItem", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
    };
    // An invalid QVariant is bound as SQL NULL.
    const QVariant null;
    // A large number shows in full without digit grouping, and the price keeps its four decimals.
    add(11, {QString("Größe"), null, 1234567.125, true, QString("2020-03-04 00:00:00"), 7,
             QVariant::fromValue(Currency::fromDouble(12.3456))});
    add(12, {QString(""), QString("x y"), -0.25, false, QString("2020-12-31 23:59:59"), -3,
             QVariant::fromValue(Currency::fromDouble(0.5))});
    // Only a number: the rest as the table leaves it (texts null, numbers 0, no date).
    insertRow("GridItem", 13, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number", {QString("n")});
    // A very small number shows with an exponent, which the numeric sort below must still read as
    // 0.00001, between 0 and 2.
    add(14, {QString("A-1"), QString("Beta"), 1e-05, true, QString("1999-01-02 08:30:00"), 0,
             QVariant::fromValue(Currency::fromDouble(1000000))});
    // One second past midnight is enough for the time to show, and 2.0 shows as "2".
    add(15, {QString("b"), QString("Ab"), 2.0, false, QString("2021-07-08 00:00:01"), 123456789,
             QVariant::fromValue(Currency::fromDouble(-7.25))});
    struct Case {
        // The language sets the decimal separator, and with localDates also the date form. Entry i
        // of expected is the record with ObjectID 11 + i, which the sort checks below rely on.
        QLocale::Language language;
        bool localDates;
        QStringList expected; // the rows by ObjectID, cells joined by '|'
    };
    const Case cases[] = {
        {QLocale::C,
         false,
         {"11|Größe||1234567.125|True|2020-03-04|7|12.3456", "12||x y|-0.25|False|2020-12-31 23:59:59|-3|0.5",
          "13|n||0|False|1753-01-01|0|0", "14|A-1|Beta|1e-05|True|1999-01-02 08:30:00|0|1000000",
          "15|b|Ab|2|False|2021-07-08 00:00:01|123456789|-7.25"}},
        {QLocale::German,
         false,
         {"11|Größe||1234567,125|True|2020-03-04|7|12,3456", "12||x y|-0,25|False|2020-12-31 23:59:59|-3|0,5",
          "13|n||0|False|1753-01-01|0|0", "14|A-1|Beta|1e-05|True|1999-01-02 08:30:00|0|1000000",
          "15|b|Ab|2|False|2021-07-08 00:00:01|123456789|-7,25"}},
        {QLocale::German,
         true,
         {"11|Größe||1234567,125|True|04.03.2020|7|12,3456", "12||x y|-0,25|False|31.12.2020 23:59:59|-3|0,5",
          "13|n||0|False|01.01.1753|0|0", "14|A-1|Beta|1e-05|True|02.01.1999 08:30:00|0|1000000",
          "15|b|Ab|2|False|08.07.2021 00:00:01|123456789|-7,25"}},
    };
    // Starts at row 1 to leave out the header, and reads through TextMatrix, so each call makes
    // the texts anew from what the grid holds at that moment.
    const auto shown = [&] {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.Cols(); ++c) cells << grid.TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    };
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale before;
    // ObjectID and the seven columns of the list.
    grid.SetCols(8);
    for (const Case &c : cases) {
        const std::string name = QLocale::languageToString(c.language).toStdString() + (c.localDates ? " local" : "");
        // Has to come before the load, since the rows keep the format that is in force when they
        // are loaded.
        QLocale::setDefault(QLocale(c.language));
        // The condition leaves out the three records of SetUp. Clearing matters from the second
        // case on, when the grid still holds the sorted rows of the case before.
        ASSERT_EQ(MivoDataBase::LoadDBFlex(grid, 1, {"GridItem"},
                                           "SELECT ObjectID, " + columns
                                               + " FROM GridItem WHERE ObjectID > 10 "
                                                 "ORDER BY ObjectID",
                                           MivoCommon::EmptyDate(), true, c.localDates, ViewAtDate, -1, {}),
                  5)
            << name;
        EXPECT_EQ(shown(), c.expected) << name;
        // Numbers sort as the texts read, whole rows moving.
        grid.SetRow(1);
        // SetSort is given no column: it works on the current one, here Qty.
        grid.SetCol(3);
        ASSERT_TRUE(grid.SetSort(Platform::GridModel::NumericAscending)) << name;
        QStringList sorted;
        // By Qty the entries run 1 (-0.25), 2 (0), 3 (1e-05), 4 (2), 0 (1234567.125). Comparing
        // whole joined rows shows that the other cells moved along.
        for (int i : {1, 2, 3, 4, 0}) sorted << c.expected[i];
        EXPECT_EQ(shown(), sorted) << name;
        // Dates sort by the day whatever form they show in ("08.07.2021" after "31.12.2020").
        grid.SetCol(5);
        ASSERT_TRUE(grid.SetSort(Platform::GridModel::GenericAscending)) << name;
        QStringList byDay;
        // By day the entries run 2 (1753), 3 (1999), 0 (March 2020), 1 (December 2020), 4 (2021).
        // The missing date takes part as 1753-01-01 and so comes first.
        for (int i : {2, 3, 0, 1, 4}) byDay << c.expected[i];
        EXPECT_EQ(shown(), byDay) << name;
        // The user's format changes: the list still reads as loaded.
        QLocale::setDefault(QLocale(c.language == QLocale::C ? QLocale::German : QLocale::C));
        EXPECT_EQ(shown(), byDay) << name;
    }
    QLocale::setDefault(before);
}

TEST_P(GridLoaderTest, EmptyResultLeavesGridAndFailedQueryAnswersMinusOne)
{
    ASSERT_EQ(load("", true), 3);
    // Without clear, the four rows still there are the header and the three loaded before. An
    // empty result answers 0, which a caller can tell from the -1 of the failed query below.
    EXPECT_EQ(load(" WHERE Number = 'none'", false), 0);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(MivoDataBase::LoadDBFlex(grid, 1, {"GridItem"}, "SELECT NoSuchColumn FROM GridItem",
                                       MivoCommon::EmptyDate(), false, false, ViewAtDate, -1, {}),
              -1);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_TRUE(grid.Visible());
}

TEST_P(GridLoaderTest, UnwrittenColumnsShowAsZeroFalseAndTheNullDate)
{
    // Written by hand because item() always fills Name, Qty, Flag, Made and Kind; here they are
    // left as the table makes them.
    ASSERT_TRUE(direct->execute("INSERT INTO GridItem (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number) "
                                "VALUES (9, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1, 'N-9')"));
    ASSERT_EQ(load(" WHERE ObjectID = 9", true), 1);
    EXPECT_EQ(grid.TextMatrix(1, 2), "");
    EXPECT_EQ(grid.TextMatrix(1, 3), "0");
    EXPECT_EQ(grid.TextMatrix(1, 4), "False");
    EXPECT_EQ(grid.TextMatrix(1, 5), "1753-01-01");
}

TEST_P(GridLoaderTest, KeySelectsTheLastMatchAndReloadKeepsTheSelectedRecord)
{
    // Two rows with the same key in column 5 (Kind is not loaded; use Flag): the later one wins.
    ASSERT_EQ(load("", true, 4, "True"), 3);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 3);
    // The selection spans the row, from column 0 to the last of the six.
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 5);

    // Select record 2, then reload in another order: record 2 is selected where it now is.
    grid.SetRow(2);
    // Descending numbers give B-1, A-2, A-1: records 3 and 1 change places and record 2 is again
    // in row 2.
    const QString sql = "SELECT ObjectID, Number, Name FROM GridItem ORDER BY Number DESC";
    ASSERT_EQ(
        MivoDataBase::ReloadDBFlex(grid, 1, {"GridItem"}, sql, MivoCommon::EmptyDate(), 0, true, true, ViewAtDate), 3);
    EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), "2");
    EXPECT_EQ(grid.Row(), 2);

    // Reload of a grid without data rows selects nothing.
    grid.SetRows(1);
    ASSERT_EQ(
        MivoDataBase::ReloadDBFlex(grid, 1, {"GridItem"}, sql, MivoCommon::EmptyDate(), 0, true, true, ViewAtDate), 3);
    EXPECT_NE(grid.TextMatrix(grid.Row(), 0), "2");
}

TEST_P(GridLoaderTest, KeyMatchesOnlyTheTextItsColumnShows)
{
    // Number and Name hold texts that look like numbers, to show that "02" and "2" stay different
    // keys. Kind and Qty repeat the 2 of record 2, so the later row has to win in those columns.
    item(4, "4", "02", 2, false, "2020-03-07 00:00:00", 2);
    // Kind is left out, so column 6 of row 5 reads "0".
    insertRow("GridItem", 5, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Qty, Flag, Made",
              {QString("C-1"), QString("Delta"), 0.0, false, QString("2020-03-08 00:00:00")});
    grid.SetCols(7);
    // Cuts the grid to its header before each load, so that no case starts with the selection of
    // the one before.
    auto selected = [&](int keyColumn, const QString &key) {
        grid.SetRows(1);
        const qint32 loaded = MivoDataBase::LoadDBFlex(
            grid, 1, {"GridItem"},
            "SELECT ObjectID, Number, Name, Qty, Flag, Made, Kind FROM GridItem ORDER BY ObjectID",
            MivoCommon::EmptyDate(), true, false, ViewAtDate, keyColumn, key);
        EXPECT_EQ(loaded, 5) << keyColumn << " " << key.toStdString();
        return grid.Row();
    };
    // The row that stays current when no key matches is measured, not assumed, and stands for
    // every case whose row is 0.
    const int none = selected(0, "no such key");
    struct Case {
        int column;
        const char *key;
        int row; // 0: none
    };
    // Rows equal record numbers here. Kind is 2 in records 2 and 4, so key "2" in column 6 gives
    // row 4. The last case finds a midnight date by its full stored form, although the cell shows
    // only 2020-03-04.
    for (const Case &c : std::vector<Case>{
             {0, "2", 2},  // a key as shown
             {0, "02", 0}, // … only in its own digits
             {0, " 2", 0},
             {0, "+2", 0},
             {0, "2.0", 0},
             {6, "2", 4}, // the last row with it
             {6, "0", 5}, // a null number reads 0
             {6, "", 0},  // an empty key selects nothing
             {3, "2", 4}, // a real number's text
             {1, "4", 4}, // texts that look like numbers
             {2, "02", 4},
             {2, "2", 0},
             {4, "True", 3}, // flags
             {4, "-1", 0},
             {5, "2020-03-05 08:30:00", 2}, // dates as stored
             {5, "2020-03-04 00:00:00", 1},
         }) {
        EXPECT_EQ(selected(c.column, QString::fromLatin1(c.key)), c.row == 0 ? none : c.row)
            << c.column << " " << c.key;
    }
}

TEST_P(GridLoaderTest, ProgressRunsFromStartToEndAndHides)
{
    ProgressProbe probe;
    ASSERT_EQ(MivoDataBase::LoadDBFlexProgress(grid, 1, {"GridItem"}, "SELECT ObjectID, Number FROM GridItem",
                                               MivoCommon::EmptyDate(), &probe, 0, 100, true, false, ViewAtDate),
              3);
    // The start percent, then one step per row (a third of 100 is 33, two thirds 67, then 100),
    // and the end percent once more when the load finishes.
    EXPECT_EQ(probe.shown, (std::vector<int>{0, 33, 67, 100, 100}));
    EXPECT_FALSE(probe.visible);

    probe.shown.clear();
    EXPECT_EQ(MivoDataBase::LoadDBFlexProgress(grid, 1, {"GridItem"},
                                               "SELECT ObjectID FROM GridItem WHERE ObjectID = 77",
                                               MivoCommon::EmptyDate(), &probe, 20, 96, true, false, ViewAtDate),
              0);
    // With no rows the bar shows the start percent and then goes back to 0; the end percent of 96
    // is never reached.
    EXPECT_EQ(probe.shown, (std::vector<int>{20, 0}));
    EXPECT_FALSE(probe.visible);
}

TEST_P(GridLoaderTest, RowLoaderFillsEmptiesOrRemovesOneRow)
{
    ASSERT_EQ(load(" WHERE ObjectID = 1", true), 1);
    grid.SetTextMatrix(1, 2, "stale");
    // Three fields go into columns 0 to 2 of row 1, so record 3 replaces record 1 and the stale
    // text.
    EXPECT_TRUE(MivoDataBase::LoadDBFlexRow(grid, 1, {"GridItem"},
                                            "SELECT ObjectID, Number, Name FROM GridItem WHERE ObjectID = 3",
                                            MivoCommon::EmptyDate(), 1, false, false, ViewAtDate));
    EXPECT_EQ(grid.TextMatrix(1, 2), "Gamma");

    const QString none = "SELECT ObjectID, Number FROM GridItem WHERE ObjectID = 99";
    EXPECT_FALSE(
        MivoDataBase::LoadDBFlexRow(grid, 1, {"GridItem"}, none, MivoCommon::EmptyDate(), 1, false, false, ViewAtDate));
    EXPECT_EQ(grid.Rows(), 2);
    // Emptying starts at column 1, so the id in column 0 outlives a query that finds nothing.
    EXPECT_EQ(grid.TextMatrix(1, 0), "3");
    EXPECT_EQ(grid.TextMatrix(1, 2), "");
    EXPECT_FALSE(
        MivoDataBase::LoadDBFlexRow(grid, 1, {"GridItem"}, none, MivoCommon::EmptyDate(), 1, true, false, ViewAtDate));
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_P(GridLoaderTest, ByQueriesAndByIdFillColumnsOfPresentRows)
{
    grid.SetRows(3);
    // The ids stand in falling order, so a fill that went by position instead of ObjectID would
    // put the texts into the wrong rows.
    grid.SetTextMatrix(1, 0, "3");
    grid.SetTextMatrix(2, 0, "1");
    // The sizes are the highest indexes, counted from 1: seven items for one query, of which the
    // last four are two pairs of field and grid column.
    MivoCommon::TextArray plan(7, 1);
    plan(1, 1) = "GridItem";
    plan(2, 1) = "";
    plan(3, 1) = "0";
    plan(4, 1) = "Number";
    plan(5, 1) = "1";
    plan(6, 1) = "Qty";
    plan(7, 1) = "2";
    ASSERT_TRUE(MivoDataBase::LoadDBFlexByQueries(grid, plan));
    EXPECT_EQ(grid.TextMatrix(1, 1), "B-1");
    EXPECT_EQ(grid.TextMatrix(2, 1), "A-1");
    EXPECT_EQ(grid.TextMatrix(1, 2), "3");

    // Here too the size is the highest index, so columns 0 and 1 both exist. Rows are marked by
    // grid column 0, and grid column 3 takes field 0, the Name.
    MivoCommon::TextList columns(1);
    columns[0] = "0";
    columns[1] = "3";
    MivoCommon::TextArray filters(3, 1);
    filters(1, 1) = "ObjectID";
    filters(2, 1) = "0";
    filters(3, 1) = "True";
    // ObjectID is selected second only so that the filter can match it against grid column 0; no
    // grid column is named to receive it.
    EXPECT_EQ(MivoDataBase::LoadDBFlexByID(grid, columns, "SELECT Name, ObjectID FROM GridItem", {"GridItem"},
                                           MivoCommon::EmptyDate(), filters),
              0);
    EXPECT_EQ(grid.TextMatrix(1, 3), "Gamma");
    EXPECT_EQ(grid.TextMatrix(2, 3), "Alpha");
}

TEST_P(GridLoaderTest, ColumnByDateTakesTheVersionValidAtEachRowsDate)
{
    // Record 1 was renamed on 2021-01-01.
    ASSERT_TRUE(direct->execute("UPDATE GridItem SET ObjectEndDate = '2021-01-01 00:00:00' WHERE ObjectID = 1"));
    item(1, "A-1", "Alpha new", 1.5, true, "2020-03-04 00:00:00", 1);
    // Both versions now have ObjectID 1; the name limits the change to the new one, which then
    // starts at the moment the old one ends.
    ASSERT_TRUE(direct->execute(
        "UPDATE GridItem SET ObjectDate = '2021-01-01 00:00:00' WHERE ObjectID = 1 AND Name = 'Alpha new'"));
    // Record 9 had a version of one second.
    item(9, "B-9", "Beta brief", 2, true, "2020-03-04 00:00:00", 1);
    // Start and end are the same moment, so the version is found only if both ends count as valid.
    ASSERT_TRUE(direct->execute("UPDATE GridItem SET ObjectDate = '2019-01-01 00:00:00', ObjectEndDate = "
                                "'2019-01-01 00:00:00' WHERE ObjectID = 9"));
    grid.SetRows(6);
    // In order: before the rename, after it with a time of day, a text that is no date, the exact
    // moment of the rename, and the one moment of record 9.
    const char *dates[] = {"2020-06-01", "2022-06-01 10:00:00", "no date", "2021-01-01", "2019-01-01"};
    for (int r = 1; r <= 5; ++r) {
        grid.SetTextMatrix(r, 0, r == 5 ? "9" : "1");
        grid.SetTextMatrix(r, 1, dates[r - 1]);
    }
    MivoCommon::TextArray fields(2, 1);
    fields(1, 1) = "Name";
    fields(2, 1) = "2";
    // The row without a usable date does not make the call fail: it answers 0 and that row's
    // target cell stays empty.
    EXPECT_EQ(MivoDataBase::LoadDBFlexColumnByDate(grid, 0, 1, "GridItem", fields), 0);
    EXPECT_EQ(grid.TextMatrix(1, 2), "Alpha");
    EXPECT_EQ(grid.TextMatrix(2, 2), "Alpha new");
    EXPECT_EQ(grid.TextMatrix(3, 2), "");
    EXPECT_EQ(grid.TextMatrix(4, 2), "Alpha new");  // one version ends as the next starts: the later
    EXPECT_EQ(grid.TextMatrix(5, 2), "Beta brief"); // a version of one second, at it
}

// Runs each TEST_P above once per database engine, so every expected text has to hold for both.
PELVARINE_BOTH_ENGINES(GridLoaderTest);

} // namespace
