/*
 * Checks the measurement data file from both ends: the exact lines written, and which lines are
 * accepted, refused or applied when read back. The fixture fills a source sampling and writes it
 * to lines before each test; the tests alter copies of those lines and read them into a fresh
 * target with the same plan. Refusals are checked by their keys and by the target staying as it
 * was. The default locale is shared by the whole process and decides how numbers are shown, so the
 * fixture sets it before a test and puts the system one back afterwards.
 */
#include "sampling_controls/SamplingDataFile.h"

#include "testing/LocalNumbers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;
using MivoCommon::TextArray;
using MivoCommon::TextList;

namespace {

// Criterion 1 a value (default 5), criterion 2 yes/no (default Yes),
// criterion 3 a value without default; steps of 3 and 2 samples.
void LoadPlan(SamplingModel &m, int firstStep = 3, int secondStep = 2, int steps = 2)
{
    m.Reset();
    // Answer cells show these captions, while the file holds True and False; the tests therefore
    // expect "No" in a cell where a line says False.
    m.SetAnswerCaptions(QStringLiteral("Yes"), QStringLiteral("No"));
    TextList info(InfoLastSlot);
    info[InfoTestType] = QStringLiteral("1");
    m.SetInfo(info);
    TextArray st(StepLastColumn, steps);
    // The third size counts only for a caller that asks for three steps. The array has no fourth
    // entry, so steps must not exceed 3.
    const int sizes[] = {firstStep, secondStep, 4};
    int cumulative = 0;
    for (int i = 1; i <= steps; ++i) {
        // Running totals of 3 and 5 for the default plan. The running numbers in the file go on
        // across steps in the same way: the second step's samples are 4 and 5.
        cumulative += sizes[i - 1];
        st(StepNumberColumn, i) = QString::number(i);
        st(StepSampleSize, i) = QString::number(sizes[i - 1]);
        st(StepCumulativeSize, i) = QString::number(cumulative);
        st(StepAcceptance, i) = QStringLiteral("0");
        st(StepRejection, i) = QStringLiteral("2");
    }
    m.SetSteps(st);
    TextArray cr(CritLastColumn, 3);
    // Type "1" marks a value criterion; the file code treats another type as yes/no. The empty
    // third default leaves cells without text, which the writer must turn into 0.
    const char *types[] = {"1", "2", "1"};
    const char *defaults[] = {"5", "True", ""};
    for (int c = 1; c <= 3; ++c) {
        cr(CritObjectID, c) = QString::number(40 + c);
        cr(CritName, c) = QStringLiteral("Criterion %1").arg(c);
        cr(CritType, c) = QString::fromLatin1(types[c - 1]);
        cr(CritValueFrom, c) = QStringLiteral("0");
        cr(CritValueTo, c) = QStringLiteral("10");
        cr(CritDefault, c) = QString::fromLatin1(defaults[c - 1]);
        cr(CritBlockType, c) = QStringLiteral("2");
    }
    m.SetCriteria(cr);
    // Comes after the steps and criteria are set, because the grids take their rows and columns
    // from them. After the move that follows, the first step is current, which the file writes as
    // 0.
    m.BuildGrids();
    m.MoveStep(true);
}

QStringList Lines(const TextList &t) { return t.items(); }
TextList FromLines(const QStringList &l) { return TextList::fromItems(l); }

// The test framework makes a new fixture for each test, so edits to source or lines never reach
// another test.
class DataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the plan is loaded and written: with the C locale the cells show a
        // decimal point, as the expected texts below do.
        QLocale::setDefault(QLocale::c());
        LoadPlan(source);
        source.SetCell(0, 1, 1, QStringLiteral("7.25"));
        source.SetCell(0, 2, 1, QStringLiteral("3,5")); // typed with a decimal comma
        source.SetCell(0, 2, 2, QStringLiteral("No"));
        source.SetCell(0, 3, 3, QStringLiteral("-1"));
        source.SetCell(1, 2, 2, QStringLiteral("No")); // a step not opened yet
        source.SetCell(1, 1, 1, QStringLiteral("9"));
        DataFileContent content = DataFileContentOf(source);
        content.testId = QStringLiteral("77");
        lines = Lines(DataFileLines(content));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Reads the lines into a fresh control of the same plan.
    bool Import(const QStringList &fileLines, SamplingModel &target, QStringList &keys)
    {
        TextArray values;
        // The layout comes from the target, not the source, so a file is judged against the plan
        // it is to be loaded into.
        const bool ok = ReadDataFile(FromLines(fileLines), DataFileLayoutOf(target), values, keys);
        // Values are applied only after the whole file has been accepted, so one bad line leaves
        // the target's cells untouched.
        if (ok)
            ApplyDataValues(target, values);
        else
            EXPECT_EQ(values.UBound(2), 0) << "a refused file leaves no values";
        return ok;
    }

    SamplingModel source;
    QStringList lines;
};

} // namespace

TEST_F(DataFile, WrittenLines)
{
    // Twelve header lines and one line for each of the 3 + 2 samples. A fatal assertion, because
    // the indexes below need that many lines.
    ASSERT_EQ(lines.size(), 12 + 5);
    EXPECT_EQ(lines[0], "12");
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[6], "77");
    EXPECT_EQ(lines[9], "3##41##1##42##2##43##1");
    // Two grids, current step 0, then each grid's row count with its header row: 3 + 1 and 2 + 1.
    EXPECT_EQ(lines[10], "2##0##4##3");
    EXPECT_EQ(lines[11], "NumberForm##.");
    EXPECT_EQ(lines[12], "0##1##7.25##True##0"); // empty value cell written as 0
    EXPECT_EQ(lines[13], "0##2##3.5##False##0"); // comma made a point
    EXPECT_EQ(lines[14], "0##3##5##True##-1");
    EXPECT_EQ(lines[15], "1##4##9##True##0");
    // The grid index restarts the rows but not the running number: this is row 1 of grid 1, yet
    // sample 4.
    EXPECT_EQ(lines[16], "1##5##5##False##0");
}

TEST_F(DataFile, RoundTripRestoresEveryStep)
{
    SamplingModel target;
    LoadPlan(target);
    target.SetCell(1, 2, 3, QStringLiteral("8")); // overwritten by the file
    QStringList keys;
    ASSERT_TRUE(Import(lines, target, keys));
    EXPECT_TRUE(keys.isEmpty());
    for (int k = 0; k < 2; ++k)
        for (int r = 1; r <= source.SampleRows(k); ++r)
            for (int c = 1; c <= 3; ++c) {
                QString expected = source.Cell(k, r, c);
                // The two allowed differences between source and target: an empty cell comes back
                // as 0, and the typed "3,5" comes back in the C locale's form, "3.5".
                if (expected.isEmpty()) expected = QStringLiteral("0");
                if (expected == QStringLiteral("3,5")) expected = QStringLiteral("3.5");
                EXPECT_EQ(target.Cell(k, r, c), expected) << k << " " << r << " " << c;
            }

    // The same file written again from the target is the same file.
    DataFileContent again = DataFileContentOf(target);
    // Reading does not carry header fields into the model, so the test ID has to be set again
    // before the two files can match.
    again.testId = QStringLiteral("77");
    EXPECT_EQ(Lines(DataFileLines(again)), lines);
}

TEST_F(DataFile, RefusedFiles)
{
    const QString bad = QStringLiteral("BadExportFile");
    auto with = [&](int index, const QString &text) {
        QStringList l = lines;
        l[index] = text;
        return l;
    };
    struct Case {
        const char *name;
        QStringList file;
        QStringList keys;
    };
    QStringList extraRow = lines;
    // A fourth row for grid 0, placed right after its three. Its layout count of 4 includes the
    // header row, so the reader accepts row numbers below 4 and refuses this one.
    extraRow.insert(15, QStringLiteral("0##4##1##True##1"));
    QStringList pointsBeyond = with(0, QStringLiteral("40"));
    pointsBeyond[10] = QStringLiteral("3##0##4##3##5");
    // A key appears once even if several checks add it, as with the five-line file, which is too
    // short and also ends before its data. Claiming three header lines does not help: a file under
    // 11 lines is refused anyway. The last case expects no key, since a row count that is no
    // number clears the list and fails silently.
    const std::vector<Case> cases = {
        {"no line", {}, {bad}},
        {"five lines", lines.mid(0, 5), {bad}},
        {"five lines that claim three header lines", with(0, QStringLiteral("3")).mid(0, 5), {bad}},
        {"header only", lines.mid(0, 12), {bad}},
        {"one step more", with(10, QStringLiteral("3##0##4##3##5")), {QStringLiteral("BadStepsNumber")}},
        {"second step one row short",
         with(10, QStringLiteral("2##0##4##2")),
         {QStringLiteral("BadStepMeasurementsCount")}},
        {"beyond its end and steps not fitting", pointsBeyond, {bad, QStringLiteral("BadStepsNumber")}},
        {"more lines than samples", extraRow, {bad}},
        {"value not a number", with(12, QStringLiteral("0##1##abc##True##0")), {bad}},
        {"a decimal comma in a file of canonical numbers", with(12, QStringLiteral("0##1##7,25##True##0")), {bad}},
        {"answer not a truth value", with(12, QStringLiteral("0##1##1##maybe##0")), {bad}},
        {"line too wide", with(12, QStringLiteral("0##1##1##True##0##0")), {bad}},
        {"line too short", with(12, QStringLiteral("0##1")), {bad}},
        {"step that does not exist", with(12, QStringLiteral("2##1##1##True##0")), {bad}},
        {"row count no number", with(10, QStringLiteral("2##0##x##3")), {}},
    };
    for (const Case &c : cases) {
        SamplingModel target;
        LoadPlan(target);
        QStringList keys;
        EXPECT_FALSE(Import(c.file, target, keys)) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
        // The source file has 7.25 in this cell, so the plan's default 5 proves that nothing was
        // applied.
        EXPECT_EQ(target.Cell(0, 1, 1), "5") << c.name << ": nothing loaded";
    }

    // A plan with another step structure refuses a good file.
    SamplingModel other;
    // A third step makes the reader expect five fields in the steps line; the file has four, so
    // the row counts are not even compared.
    LoadPlan(other, 3, 2, 3);
    QStringList keys;
    EXPECT_FALSE(Import(lines, other, keys));
    EXPECT_EQ(keys, QStringList{QStringLiteral("BadStepsNumber")});
}

// A number no measurement can be refuses the file, naming its line and
// field; numbers within the range load.
TEST_F(DataFile, NumbersOutOfRangeNameTheirLineAndField)
{
    struct Case {
        const char *name;
        int line; // 0-based in `lines`
        const char *text;
        QStringList parameters; // empty: the file loads
    };
    const std::vector<Case> cases = {
        {"1e308", 12, "0##1##1e308##True##0", {"13", "3"}},
        {"-1e308 in the last field", 14, "0##3##5##True##-1E308", {"15", "5"}},
        {"too large to be finite", 13, "0##2##1e999##False##0", {"14", "3"}},
        {"1e308 as an answer", 15, "1##4##9##1e308##0", {"16", "4"}},
        {"a large measurement that fits", 12, "0##1##900000000000000##True##-0.0001", {}},
        {"a tiny one", 12, "0##1##1e-300##True##0", {}},
    };
    for (const Case &c : cases) {
        QStringList file = lines;
        file[c.line] = QString::fromLatin1(c.text);
        SamplingModel target;
        LoadPlan(target);
        TextArray values;
        QStringList keys, parameters;
        // Calls the reader directly because Import does not pass on the line and field of a
        // refusal.
        const bool ok = ReadDataFile(FromLines(file), DataFileLayoutOf(target), values, keys, &parameters);
        EXPECT_EQ(ok, c.parameters.isEmpty()) << c.name;
        EXPECT_EQ(parameters, c.parameters) << c.name;
        // Exactly one key: the reader returns at the first value out of range, without adding the
        // general bad-file key.
        EXPECT_EQ(keys, c.parameters.isEmpty() ? QStringList{} : QStringList{"DataFileValueOutOfRange"}) << c.name;
        if (!ok) { EXPECT_EQ(values.UBound(2), 0) << c.name; }
    }
}

TEST_F(DataFile, PartialAndUnusualFiles)
{
    // Fewer lines than samples: the rest keep their values.
    {
        SamplingModel target;
        LoadPlan(target);
        target.SetCell(0, 3, 1, QStringLiteral("6"));
        QStringList keys;
        // Keeps the header and the first two sample lines. The steps line still states the full
        // row counts, so the plan matches although data lines are missing.
        ASSERT_TRUE(Import(lines.mid(0, 14), target, keys));
        EXPECT_EQ(target.Cell(0, 1, 1), "7.25");
        EXPECT_EQ(target.Cell(0, 3, 1), "6");
        EXPECT_EQ(target.Cell(1, 1, 1), "5");
    }
    // Step 1 in two runs: the second run starts again at its first row.
    {
        // The reader counts rows itself and starts again whenever the grid index changes; the
        // running number is not used. The line with number 9 is therefore row 1 of grid 0 again,
        // and its 4 replaces the 1 written earlier.
        QStringList l = lines.mid(0, 12);
        l << "0##1##1##True##1"
          << "0##2##2##True##2"
          << "1##4##3##True##3"
          << "0##9##4##False##4";
        SamplingModel target;
        LoadPlan(target);
        QStringList keys;
        ASSERT_TRUE(Import(l, target, keys));
        EXPECT_EQ(target.Cell(0, 1, 1), "4");
        EXPECT_EQ(target.Cell(0, 1, 2), "No");
        EXPECT_EQ(target.Cell(0, 2, 1), "2");
        EXPECT_EQ(target.Cell(1, 1, 1), "3");
    }
    // Line 1 holding "15": lines 12 to 15 are header lines too.
    {
        QStringList l = lines.mid(0, 11);
        l[0] = QStringLiteral("15");
        l << "junk"
          << "junk"
          << "junk"
          << "junk"
          << "1##4##2.5##1##0"
          << "1##5##1##0##0";
        SamplingModel target;
        LoadPlan(target);
        QStringList keys;
        ASSERT_TRUE(Import(l, target, keys));
        EXPECT_EQ(target.Cell(1, 1, 1), "2.5");
        // Numeric truth values become the answers' captions.
        EXPECT_EQ(target.Cell(1, 1, 2), "Yes");
        EXPECT_EQ(target.Cell(1, 2, 2), "No");
    }
    // A file written from a stored sampling (kind 3, no material) loads.
    {
        QStringList l = lines;
        l[1] = QStringLiteral("3");
        for (int i = 2; i <= 5; ++i) l[i] = QStringLiteral("0");
        l[10] = QStringLiteral("2##0##4##3");
        SamplingModel target;
        LoadPlan(target);
        QStringList keys;
        EXPECT_TRUE(Import(l, target, keys));
        EXPECT_EQ(target.Cell(0, 2, 2), "No");
    }
}

// A file written on one desktop is read on every other: the writer puts its
// numbers in the one canonical form whatever its locale, and each reader
// shows them in its own. A file an earlier version wrote on a desktop with
// a decimal comma (no number-form line, "7,25") still reads, on every desktop.
TEST_F(DataFile, WrittenOnOneDesktopReadOnEveryOther)
{
    const char *const locales[] = {"C", "de_DE", "fr_FR"};
    // Typed on the writer's desktop in its form ("7,25" on de_DE and fr_FR).
    auto written = [](const char *locale) {
        // The default locale stays changed after this helper returns, so the reading loop below
        // has to set its own each time.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        SamplingModel m;
        LoadPlan(m);
        // Raw amounts count ten-thousandths: 72500 is 7.25, and -1 is -0.0001, the smallest step
        // below zero.
        EXPECT_TRUE(m.EnterValue(0, 1, 1, Currency::fromRaw(72500))) << locale;
        EXPECT_TRUE(m.EnterValue(0, 2, 3, Currency::fromRaw(-1))) << locale;
        EXPECT_TRUE(m.EnterValue(1, 1, 1, Currency::fromInt(1000))) << locale;
        return Lines(DataFileLines(DataFileContentOf(m)));
    };
    // The lines an earlier version wrote on a desktop with a decimal comma.
    QStringList oldGerman = written("C").mid(0, 11);
    oldGerman[0] = QStringLiteral("11");
    oldGerman << "0##1##7,25##True##0"
              << "0##2##5##True##-0,0001"
              << "0##3##5##True##0"
              << "1##4##1000##True##0"
              << "1##5##5##True##0";
    struct File {
        const char *name;
        QStringList lines;
    };
    std::vector<File> files;
    for (const char *locale : locales) files.push_back({locale, written(locale)});
    // The first file, written under the C locale, is the reference for the others.
    for (const File &f : files) EXPECT_EQ(f.lines, files.front().lines) << f.name << ": one form on every desktop";
    EXPECT_EQ(files.front().lines.value(12), "0##1##7.25##True##0");
    // Added after the comparison because its lines differ on purpose; it takes part in the reading
    // check only.
    files.push_back({"old de_DE", oldGerman});
    // Four files on three desktops, twelve readings in all, each into a fresh target.
    for (const File &f : files)
        for (const char *reader : locales) {
            QLocale::setDefault(QLocale(QString::fromLatin1(reader)));
            SamplingModel target;
            LoadPlan(target);
            QStringList keys;
            ASSERT_TRUE(Import(f.lines, target, keys))
                << f.name << " read on " << reader << ": " << keys.join(u' ').toStdString();
            // The expected text is formed under the reader's locale, which must already be set:
            // "7,25" on de_DE, "7.25" on C.
            EXPECT_EQ(target.Cell(0, 1, 1), Testing::Local("7.25")) << f.name << " read on " << reader;
            EXPECT_EQ(target.Cell(0, 2, 3), Testing::Local("-0.0001")) << f.name << " read on " << reader;
            // A plain literal, since a thousand is shown without a grouping mark on each of these
            // desktops.
            EXPECT_EQ(target.Cell(1, 1, 1), "1000") << f.name << " read on " << reader;
        }
}
