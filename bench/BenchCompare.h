#pragma once
// Comparisons that run a baseline and a measured piece of work in turns (so
// that other work on the machine and the order of runs touch both alike) and
// print their medians, minimums and ratio on one line; the raw client that
// the database benchmarks measure against.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <fstream>
#include <libpq-fe.h>
#include <memory>
#include <sched.h>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace BenchSupport {

// Seconds per call of each turn.
struct Sample {
    std::vector<double> seconds;
    double median() const
    {
        if (seconds.empty()) return 0;
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        const size_t m = s.size() / 2;
        return s.size() % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
    }
    double minimum() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
};

struct Comparison {
    Sample base, measured;
    bool ok = true;
    double ratio() const { return base.median() > 0 ? measured.median() / base.median() : 0; }
};

// One piece of work; false when it failed.
using Work = std::function<bool()>;

inline double SecondsOf(const Work &work, int calls, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls && ok; ++i) ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The processors of a virtual machine can differ in speed, and a process
// mostly stays on the processor where it started: the server process of
// the side whose session happened to start on a slower one would be slower
// for the whole run, whatever its work, and this process moving between
// them would make one side's turns slower than the other's. So before each
// comparison this process is put on one processor, and on a PostgreSQL
// server of this computer the server processes of this run's databases
// (named after this process: the program's sessions and the raw client's
// alike) on another. The server's processes are not moved when the server
// is elsewhere or they cannot be moved (said once). A benchmark whose work
// runs in processes of its own, which start on the processors of the
// process that starts them, leaves this process where it is
// (KeepThisProcessWhereItIs).
inline bool &KeepThisProcessWhereItIs()
{
    static bool keep = false;
    return keep;
}

inline void OnFixedProcessors()
{
    // The processors this process was given at its start: the first of them
    // for this process, the last for the server.
    static cpu_set_t own;
    static const bool known = [] {
        CPU_ZERO(&own);
        return sched_getaffinity(0, sizeof own, &own) == 0;
    }();
    if (!known || CPU_COUNT(&own) < 2) return;
    int client = -1, server = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &own)) {
            if (client < 0) client = c;
            server = c;
        }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(client, &one);
    if (!KeepThisProcessWhereItIs()) sched_setaffinity(0, sizeof one, &one);

    static bool told = false;
    auto tell = [](const std::string &why) {
        if (told) return;
        told = true;
        std::printf("(the server's processes stay where the system puts them: %s)\n", why.c_str());
    };
    const char *conninfo = std::getenv("PELVARINE_TEST_PG");
    if (!conninfo || !*conninfo) return;
    PQconninfoOption *options = PQconninfoParse(conninfo, nullptr);
    std::string host;
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (std::string_view(o->keyword) == "host" && o->val) host = o->val;
    PQconninfoFree(options);
    if (!(host.empty() || host.front() == '/' || host == "127.0.0.1" || host == "localhost" || host == "::1"))
        return tell("the server runs on another computer");
    PGconn *conn = PQconnectdb(conninfo);
    const std::string prefix = "pelvarine_t" + std::to_string(getpid()) + "\\_%";
    const char *values[] = {prefix.c_str()};
    PGresult *r = PQstatus(conn) == CONNECTION_OK
                      ? PQexecParams(conn,
                                     "SELECT pid FROM pg_stat_activity WHERE datname LIKE $1 AND pid <> "
                                     "pg_backend_pid()",
                                     1, nullptr, values, nullptr, nullptr, 0)
                      : nullptr;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        tell("the server's processes could not be listed");
    } else {
        CPU_ZERO(&one);
        CPU_SET(server, &one);
        for (int i = 0; i < PQntuples(r); ++i) {
            const int pid = std::atoi(PQgetvalue(r, i, 0));
            // Only a server process of this computer.
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (pid <= 0 || !std::getline(comm, name) || name != "postgres") {
                tell("they are not on this computer");
                break;
            }
            if (sched_setaffinity(pid, sizeof one, &one) != 0) {
                tell("no right to move them");
                break;
            }
        }
    }
    PQclear(r);
    PQfinish(conn);
}

// Calls enough to fill about `turnSeconds`, found from one call of each.
inline int CallsPerTurn(const Work &base, const Work &measured, double turnSeconds, bool &ok)
{
    const double once = std::max(SecondsOf(base, 1, ok), SecondsOf(measured, 1, ok));
    if (!ok || once <= 0) return 1;
    return static_cast<int>(std::clamp(turnSeconds / once, 1.0, 100000.0));
}

// Runs base and measured in turns, `repetitions` times each (every other
// repetition starts with the measured work), after one untimed warm-up of
// each.
inline Comparison Interleave(const Work &base, const Work &measured, int repetitions = 7, double turnSeconds = 0.1)
{
    Comparison c;
    OnFixedProcessors();
    const int calls = CallsPerTurn(base, measured, turnSeconds, c.ok);
    for (int r = 0; r < repetitions && c.ok; ++r) {
        if (r % 2 == 0) {
            c.base.seconds.push_back(SecondsOf(base, calls, c.ok));
            c.measured.seconds.push_back(SecondsOf(measured, calls, c.ok));
        } else {
            c.measured.seconds.push_back(SecondsOf(measured, calls, c.ok));
            c.base.seconds.push_back(SecondsOf(base, calls, c.ok));
        }
    }
    return c;
}

// Work that times itself: answers the seconds of its timed part (set-up and
// clean-up left out), or a negative number when it failed.
using TimedWork = std::function<double()>;

// As Interleave, for work that times itself; `calls` calls per turn.
inline Comparison InterleaveTimed(const TimedWork &base, const TimedWork &measured, int calls, int repetitions = 7)
{
    Comparison c;
    auto turn = [&](const TimedWork &work, Sample &sample) {
        double total = 0;
        for (int i = 0; i < calls && c.ok; ++i) {
            const double t = work();
            c.ok = t >= 0;
            total += t;
        }
        sample.seconds.push_back(total / calls);
    };
    OnFixedProcessors();
    c.ok = base() >= 0 && measured() >= 0; // warm-up
    for (int r = 0; r < repetitions && c.ok; ++r) {
        if (r % 2 == 0) {
            turn(base, c.base);
            turn(measured, c.measured);
        } else {
            turn(measured, c.measured);
            turn(base, c.base);
        }
    }
    return c;
}

inline std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

// "<prefix>: <what>: median A against B, minimum A against B, ratio R (must
// stay below L)"; the ratio is that of the medians. Returns whether the
// comparison ran and stayed below the limit (a limit of 0: no limit).
inline bool PrintComparison(const std::string &prefix, const std::string &what, const Comparison &c, double limit)
{
    if (!c.ok) {
        std::printf("%s: %s: FAILED (the work did not run)\n", prefix.c_str(), what.c_str());
        return false;
    }
    const double ratio = c.ratio();
    char limitText[64] = "";
    if (limit > 0)
        std::snprintf(limitText, sizeof limitText, " (must stay below %g)%s", limit, ratio < limit ? "" : " EXCEEDED");
    std::printf("%s: %s: median %s against %s, minimum %s against %s, ratio %.3f%s\n", prefix.c_str(), what.c_str(),
                Duration(c.measured.median()).c_str(), Duration(c.base.median()).c_str(),
                Duration(c.measured.minimum()).c_str(), Duration(c.base.minimum()).c_str(), ratio, limitText);
    std::fflush(stdout);
    return limit <= 0 || ratio < limit;
}

// The raw client: the engine's own library (sqlite3, libpq) used directly,
// as the baseline of the database benchmarks. Each statement is prepared
// once, its values are bound (converted to what the library takes before
// the timed part), and a transaction is begun and ended by plain commands;
// on PostgreSQL the statements of a transaction are pipelined (see
// RawPostgres).

// One bound value, ready for either library: SQLite binds the number or the
// text, PostgreSQL always the text.
struct RawValue {
    enum Kind { Null, Integer, Real, Text };
    Kind kind = Null;
    long long integer = 0;
    double real = 0;
    std::string text;

    static RawValue Int(long long v)
    {
        RawValue r;
        r.kind = Integer;
        r.integer = v;
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        r.text.assign(buffer, end);
        return r;
    }
    static RawValue Double(double v, std::string text)
    {
        RawValue r;
        r.kind = Real;
        r.real = v;
        r.text = std::move(text);
        return r;
    }
    static RawValue Str(std::string v)
    {
        RawValue r;
        r.kind = Text;
        r.text = std::move(v);
        return r;
    }
};
using RawRow = std::vector<RawValue>;

class RawClient {
public:
    virtual ~RawClient() = default;
    // The statement, with '?' marks, prepared once; its number, or -1.
    // plannedEachRun: a read the program has the server plan for its values
    // each time it runs (a list over a period or a search), sent so here too:
    // on PostgreSQL as an unnamed statement each run, its text and values
    // together; SQLite plans every statement so.
    virtual int prepare(const std::string &sql, bool plannedEachRun = false) = 0;
    // The statements in order, numbered from 0 on a fresh client; false when
    // one could not be prepared.
    bool prepareAll(std::initializer_list<std::string> statements)
    {
        for (const std::string &sql : statements)
            if (prepare(sql) < 0) return false;
        return true;
    }
    // Runs a prepared statement with the values bound; the rows it returns
    // are stepped through and dropped.
    virtual bool run(int statement, const RawRow &values) = 0;
    // Runs a prepared query and takes every value of every row out of the
    // library (numbers as numbers, texts as bytes); the rows it returned.
    virtual long long read(int statement, const RawRow &values) = 0;
    // Reads that do not wait for each other's answers, run in order; the
    // rows each returned (-1: it failed). The server takes them in one round
    // trip, as the program sends such reads.
    virtual std::vector<long long> readTogether(const std::vector<std::pair<int, RawRow>> &reads)
    {
        std::vector<long long> rows;
        for (const auto &[statement, values] : reads) rows.push_back(read(statement, values));
        return rows;
    }
    // As read, the first column's whole numbers (keys) appended to `keys`.
    long long readKeys(int statement, const RawRow &values, std::vector<long long> &keys)
    {
        m_keys = &keys;
        const long long rows = read(statement, values);
        m_keys = nullptr;
        return rows;
    }
    // A statement made for this run alone (its text holds what changes from
    // run to run), with its values bound: prepared, run and dropped (on the
    // server sent with its values, planned for them); inside a transaction
    // on the server pipelined as run() is.
    virtual bool runOnce(const std::string &sql, const RawRow &values) = 0;
    // A statement without values, run as it stands.
    virtual bool exec(const char *sql) = 0;
    virtual std::string error() const = 0;
    bool begin() { return exec(beginText()); }
    bool commit() { return exec("COMMIT"); }
    bool rollback() { return exec("ROLLBACK"); }
    // Ends the transaction: committed when every statement ran (`ok`), else
    // rolled back with the reason on stderr. Whether it was committed.
    bool end(bool ok, const char *what)
    {
        if (ok && commit()) return true;
        std::fprintf(stderr, "%s failed: %s\n", what, error().c_str());
        rollback();
        return false;
    }

    static std::unique_ptr<RawClient> Sqlite(const std::string &path);
    static std::unique_ptr<RawClient> Postgres(const std::string &conninfo);

protected:
    virtual const char *beginText() const = 0;
    std::vector<long long> *m_keys = nullptr; // see readKeys
};

class RawSqlite final : public RawClient {
public:
    explicit RawSqlite(const std::string &path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_busy_timeout(m_db, 10000);
    }
    ~RawSqlite() override
    {
        for (sqlite3_stmt *st : m_statements) sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    int prepare(const std::string &sql, bool = false) override
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK || !st)
            return -1;
        m_statements.push_back(st);
        return static_cast<int>(m_statements.size()) - 1;
    }
    bool run(int statement, const RawRow &values) override { return step(statement, values, false) >= 0; }
    long long read(int statement, const RawRow &values) override { return step(statement, values, true); }
    bool runOnce(const std::string &sql, const RawRow &values) override
    {
        const int statement = prepare(sql);
        if (statement < 0) return false;
        const bool ok = step(statement, values, false) >= 0;
        sqlite3_finalize(m_statements.back());
        m_statements.pop_back();
        return ok;
    }
    bool exec(const char *sql) override { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string error() const override { return m_db ? sqlite3_errmsg(m_db) : "cannot open"; }

protected:
    // As the program begins its writes: the database's write lock first.
    const char *beginText() const override { return "BEGIN IMMEDIATE"; }

private:
    // The rows stepped through (their values read when asked), -1 on failure.
    long long step(int statement, const RawRow &values, bool readValues)
    {
        sqlite3_stmt *st = m_statements[static_cast<size_t>(statement)];
        for (size_t i = 0; i < values.size(); ++i) {
            const RawValue &v = values[i];
            const int at = static_cast<int>(i + 1);
            switch (v.kind) {
            case RawValue::Null: sqlite3_bind_null(st, at); break;
            case RawValue::Integer: sqlite3_bind_int64(st, at, v.integer); break;
            case RawValue::Real: sqlite3_bind_double(st, at, v.real); break;
            case RawValue::Text:
                sqlite3_bind_text(st, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                break;
            }
        }
        int rc;
        long long rows = 0;
        const int columns = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            if (readValues && m_keys) m_keys->push_back(sqlite3_column_int64(st, 0));
            for (int c = 0; readValues && c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: m_sink += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: m_sink += static_cast<long long>(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: break;
                default: {
                    // An empty text or blob has no bytes to read: its pointer is null.
                    const void *bytes = sqlite3_column_blob(st, c);
                    m_sink += sqlite3_column_bytes(st, c);
                    if (bytes) m_sink += *static_cast<const char *>(bytes);
                }
                }
            }
        }
        sqlite3_reset(st);
        return rc == SQLITE_DONE ? rows : -1;
    }
    sqlite3 *m_db = nullptr;
    long long m_sink = 0;
    std::vector<sqlite3_stmt *> m_statements;
};

// On PostgreSQL a transaction is pipelined, as the program sends its
// writes: from BEGIN on, a statement whose rows are not read is sent without
// waiting for its answer (libpq's pipeline mode); a read, and the end of the
// transaction, send what waits and take every answer in one round trip
// (a statement that failed is reported there).
class RawPostgres final : public RawClient {
public:
    explicit RawPostgres(const std::string &conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {}
    ~RawPostgres() override { PQfinish(m_conn); }
    int prepare(const std::string &sql, bool plannedEachRun = false) override
    {
        std::string text = Numbered(sql);
        if (!awaitAll()) return -1;
        if (plannedEachRun) {
            // Checked once as a prepared statement would be, then sent as text.
            PGresult *r = PQprepare(m_conn, "", text.c_str(), 0, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            if (!ok) m_error = PQresultErrorMessage(r);
            PQclear(r);
            if (!ok) return -1;
            m_names.emplace_back();
            m_texts.push_back(std::move(text));
            return static_cast<int>(m_names.size()) - 1;
        }
        const std::string name = "raw" + std::to_string(m_names.size());
        PGresult *r = PQprepare(m_conn, name.c_str(), text.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) m_error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) return -1;
        m_names.push_back(name);
        m_texts.emplace_back();
        return static_cast<int>(m_names.size()) - 1;
    }
    bool run(int statement, const RawRow &values) override
    {
        bind(values);
        if (m_pipelined) {
            if (!send(statement, values)) return failed();
            // An answer of a few bytes each; a long run of them is taken now
            // and then, so that neither side waits on a full buffer.
            return ++m_waiting < MaxWaiting || awaitAll();
        }
        return finished(execute(statement, values));
    }
    long long read(int statement, const RawRow &values) override
    {
        bind(values);
        PGresult *r = nullptr;
        if (m_pipelined) {
            if (!send(statement, values)) {
                failed();
                return -1;
            }
            ++m_waiting;
            std::vector<PGresult *> answer;
            const bool ok = awaitAll(&answer, 1);
            r = answer.empty() ? nullptr : answer.front();
            if (!ok) {
                PQclear(r);
                return -1;
            }
        } else
            r = execute(statement, values);
        return take(r);
    }
    bool runOnce(const std::string &sql, const RawRow &values) override
    {
        const std::string text = Numbered(sql);
        bind(values);
        const int n = static_cast<int>(values.size());
        if (m_pipelined) {
            if (PQsendQueryParams(m_conn, text.c_str(), n, nullptr, m_pointers.data(), nullptr, nullptr, 0) != 1)
                return failed();
            return ++m_waiting < MaxWaiting || awaitAll();
        }
        return finished(PQexecParams(m_conn, text.c_str(), n, nullptr, m_pointers.data(), nullptr, nullptr, 0));
    }
    std::vector<long long> readTogether(const std::vector<std::pair<int, RawRow>> &reads) override
    {
        if (reads.size() < 2) return RawClient::readTogether(reads);
        std::vector<long long> rows(reads.size(), -1);
        // Inside a transaction they join its pipeline; else they go in one
        // of their own.
        const bool own = !m_pipelined;
        if (own) {
            if (!awaitAll() || PQenterPipelineMode(m_conn) != 1) {
                failed();
                return rows;
            }
            m_pipelined = true;
        }
        bool sent = true;
        for (const auto &[statement, values] : reads) {
            bind(values);
            if (!(sent = send(statement, values))) break;
            ++m_waiting;
        }
        if (!sent) failed();
        std::vector<PGresult *> answers;
        awaitAll(&answers, sent ? reads.size() : 0);
        for (size_t i = 0; i < answers.size(); ++i) rows[i] = take(answers[i]);
        if (own) {
            m_pipelined = false;
            PQexitPipelineMode(m_conn);
        }
        return rows;
    }
    bool exec(const char *sql) override
    {
        const std::string_view text(sql);
        const bool starts = text.rfind("BEGIN", 0) == 0;
        const bool ends = text == "COMMIT" || text == "ROLLBACK";
        if (starts && !m_pipelined) {
            if (!awaitAll() || PQenterPipelineMode(m_conn) != 1) return failed();
            m_pipelined = true;
        }
        if (!m_pipelined) return finished(PQexec(m_conn, sql));
        if (PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) return failed();
        ++m_waiting;
        if (!ends) return true;
        const bool ok = awaitAll();
        m_pipelined = false;
        PQexitPipelineMode(m_conn);
        // A failure earlier in the pipeline leaves the transaction open and
        // failed: ended here.
        if (!ok && text == "COMMIT") PQclear(PQexec(m_conn, "ROLLBACK"));
        return ok;
    }
    std::string error() const override { return m_error.empty() ? PQerrorMessage(m_conn) : m_error; }

protected:
    const char *beginText() const override { return "BEGIN"; }

private:
    static constexpr int MaxWaiting = 256;

    // '?' marks become $1, $2 … (the benchmarks' statements hold no '?' in literals).
    static std::string Numbered(const std::string &sql)
    {
        std::string text;
        int n = 0;
        for (char c : sql) {
            if (c == '?')
                text += '$' + std::to_string(++n);
            else
                text += c;
        }
        return text;
    }

    // Takes every value of every row of a read's result out of the library
    // and clears it; its rows, or -1 when the read failed.
    long long take(PGresult *r)
    {
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            finished(r);
            return -1;
        }
        // Numbers are taken as numbers, as a client would use them.
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int row = 0; m_keys && columns > 0 && row < rows; ++row)
            m_keys->push_back(std::strtoll(PQgetvalue(r, row, 0), nullptr, 10));
        std::vector<bool> numeric(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const Oid type = PQftype(r, c);
            numeric[static_cast<size_t>(c)] = type == 20 || type == 21 || type == 23 || type == 700 || type == 701;
        }
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(r, row, c)) continue;
                const char *v = PQgetvalue(r, row, c);
                if (numeric[static_cast<size_t>(c)])
                    m_sink += std::strtoll(v, nullptr, 10);
                else
                    m_sink += PQgetlength(r, row, c) + *v;
            }
        PQclear(r);
        return rows;
    }

    // The statement with the bound values, sent into the pipeline; whether it went.
    bool send(int statement, const RawRow &values)
    {
        const size_t at = static_cast<size_t>(statement);
        const int n = static_cast<int>(values.size());
        if (!m_texts[at].empty())
            return PQsendQueryParams(m_conn, m_texts[at].c_str(), n, nullptr, m_pointers.data(), nullptr, nullptr, 0)
                   == 1;
        return PQsendQueryPrepared(m_conn, m_names[at].c_str(), n, m_pointers.data(), nullptr, nullptr, 0) == 1;
    }
    // The statement with the bound values, run and waited for.
    PGresult *execute(int statement, const RawRow &values)
    {
        const size_t at = static_cast<size_t>(statement);
        const int n = static_cast<int>(values.size());
        if (!m_texts[at].empty())
            return PQexecParams(m_conn, m_texts[at].c_str(), n, nullptr, m_pointers.data(), nullptr, nullptr, 0);
        return PQexecPrepared(m_conn, m_names[at].c_str(), n, m_pointers.data(), nullptr, nullptr, 0);
    }
    void bind(const RawRow &values)
    {
        m_pointers.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            m_pointers[i] = values[i].kind == RawValue::Null ? nullptr : values[i].text.c_str();
    }
    bool failed()
    {
        m_error = PQerrorMessage(m_conn);
        return false;
    }
    // Sends what waits in the pipeline and takes every answer; the results
    // of the last `kept` statements are handed to `last` when asked (the
    // caller clears them). False when a statement failed.
    bool awaitAll(std::vector<PGresult *> *last = nullptr, size_t kept = 0)
    {
        if (!m_pipelined || m_waiting == 0) return true;
        if (PQpipelineSync(m_conn) != 1) return failed();
        bool ok = true;
        int answered = 0;
        for (int nulls = 0; nulls <= m_waiting + 1;) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) {
                ++nulls;
                continue;
            }
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            ++answered;
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                if (ok) m_error = status == PGRES_PIPELINE_ABORTED ? "aborted" : PQresultErrorMessage(r);
                ok = false;
            }
            if (last && static_cast<size_t>(answered) + kept > static_cast<size_t>(m_waiting))
                last->push_back(r);
            else
                PQclear(r);
        }
        m_waiting = 0;
        return ok;
    }
    bool finished(PGresult *r)
    {
        const ExecStatusType status = PQresultStatus(r);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) m_error = PQresultErrorMessage(r);
        PQclear(r);
        return ok;
    }
    PGconn *m_conn;
    bool m_pipelined = false;
    int m_waiting = 0;
    std::vector<std::string> m_names;
    std::vector<std::string> m_texts; // of the statements planned each run, by number
    std::vector<const char *> m_pointers;
    std::string m_error;
    long long m_sink = 0;
};

inline std::unique_ptr<RawClient> RawClient::Sqlite(const std::string &path)
{
    return std::make_unique<RawSqlite>(path);
}
inline std::unique_ptr<RawClient> RawClient::Postgres(const std::string &conninfo)
{
    return std::make_unique<RawPostgres>(conninfo);
}

// Rows of one table written by one prepared INSERT, the key column moved
// by an offset for each save so that every save writes new records.
struct RawTableRows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<RawRow> rows;
    int keyColumn = -1; // -1: no key to move
    int statement = -1;

    bool prepare(RawClient &client)
    {
        std::string sql = "INSERT INTO " + table + " (";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + columns[i];
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        statement = client.prepare(sql);
        return statement >= 0;
    }
    // Inside the caller's transaction.
    bool insert(RawClient &client, long long keyOffset)
    {
        for (RawRow &row : rows) {
            if (keyColumn >= 0) {
                RawValue &key = row[static_cast<size_t>(keyColumn)];
                key = RawValue::Int(key.integer + keyOffset);
                const bool ok = client.run(statement, row);
                key = RawValue::Int(key.integer - keyOffset);
                if (!ok) return false;
            } else if (!client.run(statement, row))
                return false;
        }
        return true;
    }
};

// Statements every save of the program sends, for the raw client's copies
// of a save: the last-change stamp read first (values: the moment twice)
// and moved on last (values: the new stamp, the moment twice, the new stamp
// again), and the read of a record's latest version under its lock before
// it is closed (values: the key twice).
inline std::string StampReadText()
{
    return "SELECT Value FROM MivoProperty WHERE Name = 'LastDateChange' AND ObjectDate <= ? AND ObjectEndDate >= ? "
           "ORDER BY ObjectDate DESC LIMIT 1";
}
inline std::string StampWriteText()
{
    return "UPDATE MivoProperty SET Value = ? WHERE Name = 'LastDateChange' AND ObjectDate = (SELECT ObjectDate FROM "
           "MivoProperty WHERE Name = 'LastDateChange' AND ObjectDate <= ? AND ObjectEndDate >= ? ORDER BY ObjectDate "
           "DESC LIMIT 1) AND Value < ?";
}
inline std::string LatestVersionText(const std::string &table, bool server)
{
    return "SELECT * FROM " + table
           + " WHERE ObjectID = ? AND ObjectEndDate >= ObjectDate AND (ObjectEndDate, "
             "ObjectDate) = (SELECT ObjectEndDate, ObjectDate FROM "
           + table
           + " WHERE ObjectID = ? AND ObjectEndDate >= ObjectDate ORDER BY ObjectEndDate DESC, ObjectDate DESC LIMIT "
             "1) "
             "ORDER BY MainID DESC LIMIT 1"
           + (server ? " FOR UPDATE" : "");
}

// The zone is read once at start, as the program does, not at every local
// time conversion of a date read from the database.
inline void SetZoneAsTheProgram()
{
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 1);
}

} // namespace BenchSupport
