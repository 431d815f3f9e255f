#pragma once
// The reads a piece of the program makes, recorded on their way to the
// database layer, and the raw client's copy of them: the very statements,
// each prepared once, with their values bound as the program binds them.
// The linker sends the program's calls of GetDBObjects, GetDBObjectsTogether
// and RunQuery (the keyed reads of GetDBObject) here first, and they go on
// to the real ones: a benchmark that includes this header links with
// pelvarine_record_reads (see CMakeLists.txt). Include it in one source of
// the benchmark only.

#include "bench/BenchSupport.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/ReadsTogether.h"
#include "database/SqlDialect.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace BenchSupport {

struct RecordedRead {
    int index = 0;      // the database (MivoDataBase::MainIndex, SystemIndex)
    QStringList tables; // empty with `direct`
    QString sql;
    QDateTime date;
    int viewMode = 1;
    QVariantList params;
    int group = 0;       // reads sent together share their group
    int rows = -1;       // what the program's read returned (-1: it failed)
    bool direct = false; // sent as it stands (a keyed read): `sql` is the engine's text
};

inline std::vector<RecordedRead> *&RecordingTo()
{
    static std::vector<RecordedRead> *to = nullptr;
    return to;
}
inline int NextReadGroup()
{
    static int group = 0;
    return group++;
}

// The reads `work` makes, on either database, appended in order; whether
// it answered true.
inline bool RecordReads(const std::function<bool()> &work, std::vector<RecordedRead> &reads)
{
    RecordingTo() = &reads;
    const bool ok = work();
    RecordingTo() = nullptr;
    return ok;
}

// The raw client's copy of recorded reads: each statement prepared once on
// the raw client of its database (the same text prepared once for all),
// its values bound as the program binds them; a run sends them in order,
// those the program sent together together, and takes every value of every
// row out.
class RawReads {
public:
    // `system`: the client of the dictionary, for reads made there (none: they are left out).
    RawReads(RawClient &main, RawClient *system = nullptr) : m_main(main), m_system(system) {}

    // Prepares the reads; false (the reason on stderr) when one failed.
    bool prepare(const std::vector<RecordedRead> &recorded, bool plannedEachRun = false)
    {
        for (const RecordedRead &r : recorded) {
            RawClient *client = r.index == MivoDataBase::MainIndex ? &m_main : m_system;
            if (!client) continue;
            QString text = r.sql;
            QVariantList bound = r.params;
            if (r.rows < 0
                || (!r.direct
                    && !MivoDataBase::DatedReadText(r.index, r.tables, r.sql, r.date, r.viewMode, r.params, text,
                                                    bound))) {
                std::fprintf(stderr, "the program's read could not be made again: %s\n", qPrintable(r.sql));
                return false;
            }
            Read read{client, client->prepare(text.toStdString(), plannedEachRun), {}, r.group, r.rows};
            if (read.statement < 0) {
                std::fprintf(stderr, "raw read: %s\n%s\n", client->error().c_str(), qPrintable(text));
                return false;
            }
            for (const QVariant &v : bound) read.values.push_back(RawValueOf(v));
            m_reads.push_back(std::move(read));
        }
        return true;
    }
    size_t count() const { return m_reads.size(); }
    // Sends the reads; whether each returned the rows the program's did.
    bool run()
    {
        for (size_t i = 0, end = 0; i < m_reads.size(); i = end) {
            std::vector<std::pair<int, RawRow>> together;
            for (end = i; end < m_reads.size() && m_reads[end].group == m_reads[i].group; ++end)
                together.emplace_back(m_reads[end].statement, m_reads[end].values);
            const std::vector<long long> rows = m_reads[i].client->readTogether(together);
            for (size_t k = i; k < end; ++k)
                if (rows[k - i] != m_reads[k].rows) return false;
        }
        return true;
    }

private:
    struct Read {
        RawClient *client;
        int statement;
        RawRow values;
        int group, rows;
    };
    RawClient &m_main;
    RawClient *m_system;
    std::vector<Read> m_reads;
};

} // namespace BenchSupport

#define PELVARINE_DATED_READ                                                                                           \
    _ZN12MivoDataBase12GetDBObjectsEiRK5QListI7QStringERKS1_RK9QDateTimeiRN2Db9RecordsetERKS0_I8QVariantE
#define PELVARINE_READS_TOGETHER _ZN12MivoDataBase20GetDBObjectsTogetherEiRKSt6vectorINS_13DBObjectsReadESaIS1_EE
#define PELVARINE_RUN_QUERY _ZN12MivoDataBase8RunQueryEPN2Db10ConnectionERK7QStringRNS0_9RecordsetERK5QListI8QVariantE
#define PELVARINE_WRAPPED(prefix, name) PELVARINE_WRAPPED_(prefix, name)
#define PELVARINE_WRAPPED_(prefix, name) prefix##name

extern "C" bool PELVARINE_WRAPPED(__real_, PELVARINE_DATED_READ)(int index, const QStringList &tables,
                                                                 const QString &sql, const QDateTime &date,
                                                                 int viewMode, Db::Recordset &rs,
                                                                 const QVariantList &params);
extern "C" bool PELVARINE_WRAPPED(__wrap_, PELVARINE_DATED_READ)(int index, const QStringList &tables,
                                                                 const QString &sql, const QDateTime &date,
                                                                 int viewMode, Db::Recordset &rs,
                                                                 const QVariantList &params)
{
    const bool ok = PELVARINE_WRAPPED(__real_, PELVARINE_DATED_READ)(index, tables, sql, date, viewMode, rs, params);
    if (auto *to = BenchSupport::RecordingTo())
        to->push_back({index, tables, sql, date, viewMode, params, BenchSupport::NextReadGroup(),
                       ok ? rs.rawRowCount() : -1, false});
    return ok;
}
extern "C" bool PELVARINE_WRAPPED(__real_,
                                  PELVARINE_READS_TOGETHER)(int index,
                                                            const std::vector<MivoDataBase::DBObjectsRead> &reads);
extern "C" bool
PELVARINE_WRAPPED(__wrap_, PELVARINE_READS_TOGETHER)(int index, const std::vector<MivoDataBase::DBObjectsRead> &reads)
{
    const bool ok = PELVARINE_WRAPPED(__real_, PELVARINE_READS_TOGETHER)(index, reads);
    if (auto *to = BenchSupport::RecordingTo()) {
        const int group = BenchSupport::NextReadGroup();
        for (const MivoDataBase::DBObjectsRead &r : reads)
            to->push_back({index, r.tables, r.sql, r.date, r.viewMode, r.params, group,
                           r.out->isOpen() ? r.out->rawRowCount() : -1, false});
    }
    return ok;
}
// A keyed read: recorded with the database of its connection.
extern "C" bool PELVARINE_WRAPPED(__real_, PELVARINE_RUN_QUERY)(Db::Connection *conn, const QString &sql,
                                                                Db::Recordset &out, const QVariantList &params);
extern "C" bool PELVARINE_WRAPPED(__wrap_, PELVARINE_RUN_QUERY)(Db::Connection *conn, const QString &sql,
                                                                Db::Recordset &out, const QVariantList &params)
{
    const bool ok = PELVARINE_WRAPPED(__real_, PELVARINE_RUN_QUERY)(conn, sql, out, params);
    if (auto *to = BenchSupport::RecordingTo(); to && conn) {
        const int index = conn == MivoDataBase::GetConnection(MivoDataBase::MainIndex) ? MivoDataBase::MainIndex
                                                                                       : MivoDataBase::SystemIndex;
        to->push_back({index,
                       {},
                       MivoDataBase::TranslateSql(sql, conn->engine()),
                       {},
                       1,
                       params,
                       BenchSupport::NextReadGroup(),
                       ok ? out.rawRowCount() : -1,
                       true});
    }
    return ok;
}
