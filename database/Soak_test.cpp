// Several workstations save at once, each in its own process: every action
// inserts a record, changes the two shared records in a random order and
// takes from the shared stock row. Afterwards no key is given twice, no
// record has two current versions, no rest is negative, the sums are exact,
// every save that succeeded is current or in the history, and nobody was
// told of a failure that a lock conflict caused.

#include "common/ErrorLog.h"
#include "core/Currency.h"
#include "database/AsOf.h"
#include "database/Records.h"
#include "database/WriteFixture_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <iostream>
#include <memory>

using namespace MivoDataBase;
using namespace WriteTesting;

namespace {

constexpr int Actions = 200;

struct Outcome {
    bool ok = false;
    int amount = 0;
    QString key, shown;
    int attempts = 0;
};

class Soak : public WriteTest {
protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        ASSERT_NO_FATAL_FAILURE(createTables({
            {"SoakItem", {{"Name", ColumnKind::Text, 50}, {"Count", ColumnKind::Integer}}, true, {}},
            {"SoakShared", {{"Name", ColumnKind::Text, 50}, {"Count", ColumnKind::Integer}}, true, {}},
            {"SoakStock",
             {{"TotalQuantity", ColumnKind::Currency},
              {"RestQuantity", ColumnKind::Currency},
              {"Quantity", ColumnKind::Currency},
              {"ChangeDate", ColumnKind::DateTime}},
             true,
             {}},
        }));
    }
    int writers() const { return GetParam() == Db::Engine::Postgres ? 8 : 2; }
    // The stock runs out near the end, so that some saves are refused for it.
    int initialStock() const { return writers() * Actions * 2 * 15 / 16; }
};

QStringList Column(Db::Connection &conn, const QString &sql, const QVariantList &params = {})
{
    Db::Recordset rs;
    QStringList out;
    EXPECT_TRUE(conn.query(sql, rs, params)) << conn.lastError().toStdString();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
    return out;
}

} // namespace

TEST_P(Soak, ConcurrentWritersKeepEverySaveAndEverySum)
{
    row("SoakShared", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"seed", 0});
    row("SoakShared", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"seed", 0});
    const QString stock = QString::number(initialStock());
    row("SoakStock", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "TotalQuantity, RestQuantity, Quantity",
        {stock, stock, stock});
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));

    // The writers, started together.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/soak_worker");
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer timer;
    timer.start();
    for (int w = 1; w <= writers(); ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QString::number(w), QString::number(Actions),
                           QString::number(7919 * w), install->folder() + QStringLiteral("/writer%1.txt").arg(w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    const qint64 elapsed = timer.elapsed();

    // What each writer saw.
    QMap<QString, Outcome> outcomes;
    for (int w = 1; w <= writers(); ++w) {
        QFile f(install->folder() + QStringLiteral("/writer%1.txt").arg(w));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int lines = 0;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            if (raw.isEmpty()) continue;
            ++lines;
            const QStringList parts = QString::fromUtf8(raw).split(u' ');
            ASSERT_GE(parts.size(), 3);
            Outcome o;
            o.ok = parts[0] == QStringLiteral("ok");
            o.amount = parts[2].toInt();
            if (o.ok) {
                o.key = parts.value(3);
                o.attempts = parts.value(4).toInt();
            } else {
                o.shown = parts.mid(3).join(u' ');
            }
            outcomes.insert(parts[1], o);
        }
        EXPECT_EQ(lines, Actions) << "writer " << w;
    }
    QSet<QString> saved;
    int refusedForStock = 0, otherFailures = 0, retried = 0, attempts = 0;
    qlonglong taken = 0;
    QStringList keys;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
        if (it->ok) {
            saved.insert(it.key());
            taken += it->amount;
            keys << it->key;
            attempts += it->attempts;
            if (it->attempts > 1) ++retried;
        } else if (it->shown == QStringLiteral("There is not enough quantity left for this withdrawal.")) {
            ++refusedForStock;
        } else {
            ++otherFailures;
            ADD_FAILURE() << it.key().toStdString() << ": " << it->shown.toStdString();
        }
    }
    std::cout << "[ soak     ] " << writers() << " writers x " << Actions << " actions in " << elapsed
              << " ms: " << saved.size() << " saved (" << retried << " after a lock conflict, " << attempts
              << " attempts), " << refusedForStock << " refused for stock, " << otherFailures << " other failures"
              << std::endl;
    EXPECT_EQ(otherFailures, 0);
    EXPECT_GT(refusedForStock, 0);

    // A lock conflict that running the action again resolved is logged once,
    // as information; nothing of the run is an error.
    int information = 0;
    QStringList errors;
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    if (log.open(QIODevice::ReadOnly))
        for (const QString &block : QString::fromUtf8(log.readAll()).split(QString(83, u'='))) {
            const QStringList lines = block.trimmed().split(QStringLiteral("\r\n"));
            if (lines.size() < 3) continue;
            if (lines[2] == MivoCommon::InformationNumber())
                ++information;
            else
                errors << lines.mid(1).join(u' ');
        }
    std::cout << "[ soak     ] logged: " << information << " as information, " << errors.size() << " as errors"
              << std::endl;
    EXPECT_GE(information, attempts - saved.size());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(saved.size(), writers() * Actions / 2);

    // No key twice, one record per save.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoakItem"), saved.size());
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ObjectID) FROM SoakItem"), saved.size());
    // Never two current versions, never a version that starts in the future.
    for (const char *table : {"SoakItem", "SoakShared", "SoakStock"}) {
        EXPECT_EQ(
            count(QString("SELECT COUNT(*) FROM (SELECT ObjectID FROM %1 WHERE ObjectEndDate >= '9999-12-31 23:59:59'"
                          " GROUP BY ObjectID HAVING COUNT(*) > 1) AS Doubles")
                      .arg(table)),
            0)
            << table;
        const QDateTime latest =
            Db::dbTextToDateTime(Column(*direct, QString("SELECT MAX(ObjectDate) FROM %1").arg(table)).value(0));
        EXPECT_LE(latest, QDateTime::currentDateTime()) << table;
    }

    // Every saved record is there "now", with its values.
    Db::Recordset now;
    ASSERT_TRUE(GetDBObjects(MainIndex, {"SoakItem"}, "SELECT ObjectID, Name FROM SoakItem", MivoCommon::EmptyDate(),
                             ViewAtDate, now));
    QSet<QString> visible;
    for (now.moveFirst(); !now.eof(); now.moveNext()) visible.insert(now.value(1).toString());
    EXPECT_EQ(visible, saved);

    // The shared records: one version per save, each save once in the
    // history, no gap, no overlap, and "now" shows the last of them.
    for (const char *id : {"1", "2"}) {
        const QStringList names =
            Column(*direct, "SELECT Name FROM SoakShared WHERE ObjectID = ? ORDER BY ObjectDate, MainID",
                   {QString(id).toLongLong()});
        ASSERT_EQ(names.size(), saved.size() + 1) << id;
        EXPECT_EQ(QSet<QString>(names.cbegin() + 1, names.cend()), saved) << id;
        const auto v = versions("SoakShared", QString(id).toLongLong());
        for (size_t i = 1; i < v.size(); ++i) {
            EXPECT_GE(v[i].start, v[i - 1].start) << id << ' ' << i;
            EXPECT_EQ(v[i - 1].end, v[i].start.addSecs(-1)) << id << ' ' << i;
        }
        EXPECT_EQ(v.back().end, OpenEnd);
        Db::Recordset current;
        ASSERT_TRUE(GetDBObject("SoakShared", id, MivoCommon::EmptyDate(), ViewAtDate, MainIndex, current));
        ASSERT_EQ(current.recordCount(), 1) << id;
        EXPECT_EQ(current.value("Name").toString(), names.back()) << id;
    }

    // The stock: what was taken and not a unit more; no rest below zero.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoakStock WHERE RestQuantity < 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoakStock"), saved.size() + 1);
    Db::Recordset rest;
    ASSERT_TRUE(GetDBObject("SoakStock", "1", MivoCommon::EmptyDate(), ViewAtDate, MainIndex, rest));
    ASSERT_EQ(rest.recordCount(), 1);
    EXPECT_EQ(Text(rest, "RestQuantity"), QString::number(initialStock() - taken));
}

PELVARINE_BOTH_ENGINES(Soak);
