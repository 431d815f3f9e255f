// Record writes against plain statements, on SQLite and (when
// PELVARINE_TEST_PG names a server) on PostgreSQL, measured in one run:
//  - one database action inserting 1,000 records of a 20-column versioned
//    table, and 1,000 single inserts in one action, against the same rows
//    written by the raw client (one INSERT prepared once, values bound, one
//    transaction);
//  - an update of a record with 1,000 versions against one with a single
//    version.
// Baseline and measured work run in turns; each comparison prints its
// medians, minimums and ratio on one line.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/SessionCounts.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Records = 1000;
// The version count of record 2, which Update measures against the single version of record 1.
constexpr int Versions = 1000;

// Twenty columns of the usual kinds.
std::vector<ColumnDecl> WideColumns()
{
    std::vector<ColumnDecl> cols;
    // Eight texts, four whole numbers, four amounts, two ratios and two dates make the twenty.
    // This order is the column order of both tables, of the raw INSERT and of its rows, so all of
    // them must go on taking it from here.
    for (int i = 1; i <= 8; ++i) cols.push_back({QStringLiteral("Text%1").arg(i), ColumnKind::Text, 50});
    for (int i = 1; i <= 4; ++i) cols.push_back({QStringLiteral("Whole%1").arg(i), ColumnKind::Integer});
    for (int i = 1; i <= 4; ++i) cols.push_back({QStringLiteral("Money%1").arg(i), ColumnKind::Currency});
    for (int i = 1; i <= 2; ++i) cols.push_back({QStringLiteral("Ratio%1").arg(i), ColumnKind::Double});
    for (int i = 1; i <= 2; ++i) cols.push_back({QStringLiteral("Day%1").arg(i), ColumnKind::DateTime});
    return cols;
}

// The value depends only on column and record, so both sides of a comparison write the same data.
// Record 7 gets "Text1 of record 7", 21 in the whole numbers, 7.25 in the amounts and 7.5 in the
// ratios; the dates are the same in every record.
QString Value(const ColumnDecl &c, int record)
{
    switch (c.kind) {
    case ColumnKind::Text: return QStringLiteral("%1 of record %2").arg(c.name).arg(record);
    case ColumnKind::Integer: return QString::number(record * 3);
    case ColumnKind::Currency: return QStringLiteral("%1.25").arg(record);
    case ColumnKind::Double: return QStringLiteral("%1.5").arg(record);
    default: return QStringLiteral("2024-02-03 04:05:06");
    }
}

// The FieldValueTable of the 1,000 records.
MivoCommon::TextArray RecordTable()
{
    const auto cols = WideColumns();
    // The first index is the field and the second the record, both counted from 1; record 0 holds
    // the column names. So t(1, 0) is "Text1" and t(1, 7) is "Text1 of record 7".
    MivoCommon::TextArray t(static_cast<int>(cols.size()), Records);
    for (int f = 0; f < static_cast<int>(cols.size()); ++f) {
        t(f + 1, 0) = cols[f].name;
        for (int r = 1; r <= Records; ++r) t(f + 1, r) = Value(cols[f], r);
    }
    return t;
}

// The raw client's rows: every value made beforehand, as the library binds
// it; only the key is set in the timed part.
std::vector<BenchSupport::RawRow> RawRows()
{
    using BenchSupport::RawValue;
    std::vector<BenchSupport::RawRow> rows;
    for (int r = 1; r <= Records; ++r) {
        // The four Object columns in the order of RawInsertSql. The key stays empty here, and
        // PlainInsert fills it in for each run.
        BenchSupport::RawRow row{RawValue(), RawValue::Str("2024-01-01 00:00:00"),
                                 RawValue::Str(OpenEndDateText().toStdString()), RawValue::Int(1)};
        for (const ColumnDecl &c : WideColumns()) {
            const QString v = Value(c, r);
            // Numbers are bound as numbers, amounts and ratios with their text beside them; texts
            // and dates go as strings.
            switch (c.kind) {
            case ColumnKind::Integer: row.push_back(RawValue::Int(v.toLongLong())); break;
            case ColumnKind::Currency:
            case ColumnKind::Double: row.push_back(RawValue::Double(v.toDouble(), v.toStdString())); break;
            default: row.push_back(RawValue::Str(v.toStdString()));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Twenty-four marks in all: the four Object columns and the twenty of WideColumns, in the order in
// which RawRows lays out its values.
std::string RawInsertSql()
{
    std::string sql = "INSERT INTO WidePlain (ObjectID, ObjectDate, ObjectEndDate, ObjectUser";
    std::string marks = "?, ?, ?, ?";
    for (const ColumnDecl &c : WideColumns()) {
        sql += ", " + c.name.toStdString();
        marks += ", ?";
    }
    return sql + ") VALUES (" + marks + ")";
}

// What one engine's turn needs. The raw client and the direct connection are declared after the
// installation, so they are destroyed before it.
struct EngineRun {
    Db::Engine engine;
    std::unique_ptr<Testing::Installation> install;
    std::unique_ptr<Db::Connection> direct;
    std::unique_ptr<BenchSupport::RawClient> plain;
    std::vector<BenchSupport::RawRow> plainRows;
    MivoCommon::TextArray records;
    // The last key the baseline has used in WidePlain; the next run starts one above it.
    int plainKey = 0;
    QDateTime updateDate;
};

EngineRun *g_run = nullptr;

// WRITES_ONLY=multiple|single|update runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("WRITES_ONLY");
    // Unset or empty runs all three comparisons; a word that matches none of the three names runs
    // none.
    return !only || !*only || std::strcmp(only, measure) == 0;
}

// Actions may follow each other within a second: the stamp of the last
// commit is set back (untimed) before each begins.
bool BeginAction()
{
    // The stamp is changed over the separate direct connection and committed before the action
    // begins; if that fails, no action is begun. Callers start their clock after this function.
    return g_run->direct->execute(
               QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"))
           && BeginDBAction(MainIndex, 1);
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives seconds, or -1 on failure, as the other timed functions do. The time covers begin, all
// rows and the commit.
double PlainInsert()
{
    BenchSupport::RawClient &raw = *g_run->plain;
    const auto start = std::chrono::steady_clock::now();
    if (!raw.begin()) return -1;
    for (int r = 0; r < Records; ++r) {
        BenchSupport::RawRow &row = g_run->plainRows[static_cast<size_t>(r)];
        // The first run writes keys 1 to 1000, the second 1001 to 2000. The rows themselves are
        // used again, so only this value changes between runs.
        row[0] = BenchSupport::RawValue::Int(g_run->plainKey + r + 1);
        // Statement 0 is the INSERT; Prepare insists on that number.
        if (!raw.run(0, row)) {
            std::fprintf(stderr, "raw insert failed: %s\n", raw.error().c_str());
            raw.rollback();
            return -1;
        }
    }
    if (!raw.commit()) return -1;
    const double t = Since(start);
    // Moved on only after the commit, so a run that failed does not use up its keys.
    g_run->plainKey += Records;
    return t;
}

double ActionMultipleInsert()
{
    if (!BeginAction()) return -1;
    const auto start = std::chrono::steady_clock::now();
    // The insert answers 0 on success, and only then is the action committed. The commit belongs
    // to the measured time, as it does in the baseline.
    const bool ok = InsertMultipleDBObject(g_run->records, QStringLiteral("Wide"), MivoCommon::EmptyDate()) == 0
                    && CommitDBAction(MainIndex, false);
    return ok ? Since(start) : -1;
}

std::vector<MivoCommon::TextArray> SingleRecords()
{
    const auto cols = WideColumns();
    std::vector<MivoCommon::TextArray> arrays;
    for (int r = 1; r <= Records; ++r) {
        // The other way round from RecordTable: here the second index is the field, with its name
        // in row 1 and its value in row 2. Each record gets an array of its own.
        MivoCommon::TextArray a(3, static_cast<int>(cols.size()));
        for (int f = 0; f < static_cast<int>(cols.size()); ++f) {
            a(1, f + 1) = cols[f].name;
            a(2, f + 1) = Value(cols[f], r);
        }
        arrays.push_back(a);
    }
    return arrays;
}

double ActionSingleInserts(std::vector<MivoCommon::TextArray> &arrays)
{
    if (!BeginAction()) return -1;
    // On the server the round trips of the first run are printed: the
    // machine's load moves the times, not them.
    static bool counted = false;
    // Null once the count has been printed, or when the session keeps no counts; in both cases the
    // run is timed without counting.
    Db::SessionCounts *counts = counted ? nullptr : Db::SessionCountsOf(*MivoCommon::GetOpenConnection());
    const quint64 trips = counts ? counts->roundTrips() : 0;
    const auto start = std::chrono::steady_clock::now();
    QString key;
    for (auto &a : arrays)
        if (InsertDBObject(a, QStringLiteral("Wide"), MivoCommon::EmptyDate(), key, QStringLiteral("ObjectID"),
                           QStringLiteral("0"))
            != 0) {
            // One failed insert gives up the whole action, so the records before it do not stay
            // behind.
            RollbackDBAction(MainIndex, false);
            return -1;
        }
    if (!CommitDBAction(MainIndex, false)) return -1;
    // Read before the count is printed, so that the output is not part of the time.
    const double seconds = Since(start);
    if (counts) {
        counted = true;
        std::printf("PostgreSQL: round trips of %d single inserts in one action: %llu\n", Records,
                    static_cast<unsigned long long>(counts->roundTrips() - trips));
    }
    return seconds;
}

// One update inside an action that is rolled back, so that the record keeps
// its number of versions; only the update is timed.
double Update(const QString &key)
{
    // Two columns change, laid out as in SingleRecords: the name in row 1, the new value in row 2.
    MivoCommon::TextArray fields(3, 2);
    fields(1, 1) = QStringLiteral("Text1");
    fields(2, 1) = QStringLiteral("changed");
    fields(1, 2) = QStringLiteral("Whole1");
    fields(2, 2) = QStringLiteral("5");
    if (!BeginAction()) return -1;
    const auto start = std::chrono::steady_clock::now();
    const qint32 answer = UpdateDBObject(fields, QStringLiteral("Wide"), key, MivoCommon::EmptyDate(), false);
    // Taken before the rollback, which is therefore left out of the time.
    const double t = Since(start);
    // Rolled back whatever the answer was, so that a failed update does not leave its action open
    // for the next turn.
    RollbackDBAction(MainIndex, false);
    return answer == 0 ? t : -1;
}

bool Prepare(EngineRun &run)
{
    run.install = std::make_unique<Testing::Installation>(run.engine);
    if (!BenchSupport::InstallationReady(*run.install)) return false;
    run.direct = run.install->connectMain();
    QString error;
    // Wide is written through the program and WidePlain by the raw client. Both are declared with
    // the same columns, so the two sides fill tables of the same shape.
    const std::vector<TableDecl> tables = {{QStringLiteral("Wide"), WideColumns(), true, {}},
                                           {QStringLiteral("WidePlain"), WideColumns(), true, {}}};
    if (!CreateTables(*run.direct, tables, true, &error)) {
        std::fprintf(stderr, "tables: %s\n", qPrintable(error));
        return false;
    }
    // Record 1 has one version, record 2 a thousand (hourly, the last current).
    if (!run.direct->beginTransaction()) return false;
    const QDateTime first(QDate(2001, 1, 1), QTime(0, 0));
    if (!run.direct->execute(
            QStringLiteral("INSERT INTO Wide (ObjectID, ObjectDate, ObjectEndDate, Text1) VALUES (1, ?, ?, 'one')"),
            {first, OpenEndDateText()}))
        return false;
    // Version v starts v hours after the first and ends 3,599 seconds later, one second before the
    // next begins: version 0 runs from 00:00:00 to 00:59:59 on January 1, 2001. The last, v = 999,
    // starts on February 11 at 15:00 and has the open end date, which makes it the current one.
    for (int v = 0; v < Versions; ++v) {
        const QDateTime start = first.addSecs(3600LL * v);
        // One branch is a date and the other a text, so both are wrapped to give the expression a
        // single type.
        const QVariant end = v + 1 < Versions ? QVariant(start.addSecs(3599)) : QVariant(OpenEndDateText());
        if (!run.direct->execute(
                QStringLiteral(
                    "INSERT INTO Wide (ObjectID, ObjectDate, ObjectEndDate, Text1) VALUES (2, ?, ?, 'many')"),
                {start, end}))
            return false;
    }
    if (!run.direct->commit()) return false;
    // Comes after the commit, when the thousand versions are in the table to be counted.
    RefreshStatistics(*run.direct);

    run.plain = BenchSupport::RawClientOf(*run.install);
    // The first statement prepared has the number 0, which PlainInsert relies on; any other answer
    // is taken as failure.
    if (run.plain->prepare(RawInsertSql()) != 0) {
        std::fprintf(stderr, "raw client: %s\n", run.plain->error().c_str());
        return false;
    }
    // Both forms of the records are made here, outside the timed functions.
    run.plainRows = RawRows();
    run.records = RecordTable();
    run.plainKey = 0;

    BenchSupport::UseInstallation(*run.install);
    ResetActionState();
    SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    return InitializeMivoDB();
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    using namespace BenchSupport;
    bool ok = true;
    for (Db::Engine engine : Engines()) {
        const std::string name = EngineName(engine);
        EngineRun run;
        run.engine = engine;
        // An engine that cannot be prepared ends the whole run with exit code 1, and the engines
        // after it are not measured.
        if (!Prepare(run)) return 1;
        g_run = &run;
        char what[160];
        std::snprintf(what, sizeof what, "one action inserting %d records / the raw client", Records);
        // The comparison stands left of ok, so a limit missed earlier does not keep this one from
        // running; the two below are written the same way.
        if (Wanted("multiple"))
            ok = PrintComparison(name, what, InterleaveTimed(PlainInsert, ActionMultipleInsert, 2, 5), 1.5) && ok;
        // Made once per engine and passed to each run, so building the arrays is not timed.
        auto arrays = SingleRecords();
        std::snprintf(what, sizeof what, "%d single inserts in one action / the raw client", Records);
        if (Wanted("single"))
            ok = PrintComparison(name, what,
                                 InterleaveTimed(
                                     PlainInsert, [&] { return ActionSingleInserts(arrays); }, 1, 5),
                                 2)
                 && ok;
        std::snprintf(what, sizeof what, "update of a record with %d versions / with one version", Versions);
        // Record 1 with its single version is the baseline, record 2 with its thousand the
        // measured work. When all three comparisons run, Wide also holds the records inserted
        // above by now, which is the same for both turns.
        if (Wanted("update"))
            ok = PrintComparison(name, what,
                                 InterleaveTimed([] { return Update(QStringLiteral("1")); },
                                                 [] { return Update(QStringLiteral("2")); }, 50, 7),
                                 1.5)
                 && ok;
        // Cleared before the installation is closed, since run goes out of scope at the end of
        // this pass and the pointer would outlive it.
        g_run = nullptr;
        CloseInstallation();
    }
    return ok ? 0 : 1;
}
