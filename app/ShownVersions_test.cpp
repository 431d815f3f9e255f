// Two workstations on one record: a card saves over the version it showed
// and nothing else. When another workstation changed or removed the record
// after the card was opened, OK refuses with a message of its own, stores
// nothing and leaves the other change as it is; the card opened again shows
// that change and saves. A message that points the person to today's error
// log finds an entry there.

#include "app/EndToEndFixture_test.h"
#include "app/SaveServices_test.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "dictionary/DictionaryFiles.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/RecordSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// When a record removed on another workstation ended.
const char *const OtherClosed = "2019-12-31 23:59:59";

class ShownVersions : public AppTesting::EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SaveTesting::SeedRows(*direct)) << direct->lastError().toStdString();
        // Message keys are shown as they are.
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    void TearDown() override
    {
        FormStack::Clear();
        MivoCommon::SetMessageLookup({});
        EndToEndTest::TearDown();
    }
    static QWidget *Top() { return FormStack::At(FormStack::Count()); }
    // The caption bar's OK as a user clicks it: its plain or its OK-to-database button.
    static bool ClickOK(QWidget *form)
    {
        QWidget *bar = form->findChild<QWidget *>("tcCaption");
        if (!bar) return false;
        for (const char *name : {"cmdOK", "cmdOKdb"})
            if (auto *button = bar->findChild<QPushButton *>(name); button && button->isVisibleTo(bar)) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                return true;
            }
        return false;
    }
    // Every form closed with its caption bar's Close, a question answered Yes.
    void CloseAll()
    {
        while (FormStack::Count() > 0) {
            QWidget *top = Top();
            presenter->answers.push_back(Platform::vbYes);
            top->close();
            QApplication::processEvents();
            if (Top() == top) break;
        }
        presenter->answers.clear();
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        for (const auto &r : presenter->reports) out << r.text;
        presenter->boxes.clear();
        presenter->reports.clear();
        return out;
    }
    // The versions of the record: "MainID/still open/value of the column" each, oldest first.
    QStringList versions(const QString &table, int id, const QString &column)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(QStringLiteral("SELECT MainID, ObjectEndDate, %1 FROM %2 WHERE ObjectID = ? "
                                                 "ORDER BY MainID")
                                      .arg(column.isEmpty() ? QStringLiteral("ObjectUser") : column, table),
                                  rs, {id}))
            << direct->lastError().toStdString();
        QStringList out;
        for (rs.moveFirst(); rs.isOpen() && !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + u'/'
                       + (rs.value(1).toDateTime() == Db::dbTextToDateTime(AppTesting::Open) ? "open" : "closed") + u'/'
                       + rs.value(2).toString();
        return out;
    }
    // Another workstation saves the record: its version is closed and a new
    // one starts, with the column (when given) holding the value.
    bool changeElsewhere(const QString &table, int id, const QString &column, const QString &value)
    {
        // Its version starts now, never before the record's latest.
        Db::Recordset rs;
        if (!direct->query(QStringLiteral("SELECT MAX(ObjectDate) FROM %1 WHERE ObjectID = ?").arg(table), rs, {id}))
            return false;
        QDateTime start = QDateTime::currentDateTime();
        start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
        if (!rs.eof()) start = std::max(start, rs.value(0).toDateTime());
        if (!direct->execute(
                QStringLiteral("UPDATE %1 SET ObjectEndDate = ? WHERE ObjectID = ? AND ObjectEndDate = ?").arg(table),
                {Db::dateTimeToDbText(start.addSecs(-1)), id, AppTesting::Open}))
            return false;
        const QString at = Db::dateTimeToDbText(start);
        return column.isEmpty()
                   ? direct->execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser) "
                                                    "VALUES (?, ?, ?, 2)")
                                         .arg(table),
                                     {id, at, AppTesting::Open})
                   : direct->execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                                    "%2) VALUES (?, ?, ?, 2, ?)")
                                         .arg(table, column),
                                     {id, at, AppTesting::Open, value});
    }
    // The card opened for a change, the record saved meanwhile on another
    // workstation, the number changed in the card and OK clicked: refused,
    // the other change kept; opened again, the card saves.
    void changedMeanwhile(int code, const QString &table, int id, const QString &column, const QString &other,
                          const std::function<void(QWidget *)> &typeNumber)
    {
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 2), 0);
        QWidget *card = Top();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(changeElsewhere(table, id, column, other)) << direct->lastError().toStdString();
        const QStringList before = versions(table, id, column);
        typeNumber(card);
        presenter->answers.assign(4, Platform::vbYes);
        shown();
        ASSERT_TRUE(ClickOK(card));
        EXPECT_EQ(Top(), card) << "the card closed as if it saved";
        EXPECT_EQ(shown(), QStringList{"RecordChangedMeanwhile"});
        EXPECT_EQ(versions(table, id, column), before) << "the other workstation's change was not kept";
        CloseAll();

        // Opened again, the card shows the other change and saves over it.
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 2), 0);
        card = Top();
        typeNumber(card);
        presenter->answers.assign(4, Platform::vbYes);
        ASSERT_TRUE(ClickOK(card));
        EXPECT_NE(Top(), card) << shown().join(u'|').toStdString();
        const QStringList after = versions(table, id, column);
        // The card's version follows the other's, which it kept where the
        // card left the column alone.
        if (!column.isEmpty() && after.size() == before.size() + 1 && column != QStringLiteral("Number")) {
            EXPECT_TRUE(after.last().endsWith(QStringLiteral("/open/") + other)) << after.join(u' ').toStdString();
        }
        EXPECT_GE(after.size(), before.size());
        CloseAll();
        shown();
    }
    // The card opened for a removal, the record saved meanwhile on another
    // workstation, OK clicked: refused, the record kept as the other
    // workstation left it; opened again, the card removes it.
    void removalAfterChange(int code, const QString &table, int id, const QString &column, const QString &other)
    {
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 3), 0);
        QWidget *card = Top();
        ASSERT_TRUE(changeElsewhere(table, id, column, other + QStringLiteral(" again")))
            << direct->lastError().toStdString();
        const QStringList before = versions(table, id, column);
        presenter->answers.assign(4, Platform::vbYes);
        shown();
        ASSERT_TRUE(ClickOK(card));
        EXPECT_EQ(Top(), card) << "the card closed as if it removed the record";
        EXPECT_EQ(shown(), QStringList{"RecordChangedMeanwhile"});
        EXPECT_EQ(versions(table, id, column), before) << "the other workstation's change was not kept";
        CloseAll();
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 3), 0);
        card = Top();
        presenter->answers.assign(4, Platform::vbYes);
        ASSERT_TRUE(ClickOK(card));
        EXPECT_NE(Top(), card) << shown().join(u'|').toStdString();
        const QStringList after = versions(table, id, column);
        EXPECT_FALSE(after.join(u' ').contains(QStringLiteral("/open/"))) << after.join(u' ').toStdString();
        CloseAll();
        shown();
    }
};

// Every record kind with a card, from the registry: a fresh load saves; a
// change and a removal after another workstation's change are refused and
// go through once the card was opened again. A card whose own checks refuse
// the record as stored here (it asks for more than a number and a name) is
// tried with the removal only, which its checks leave alone.
TEST_P(ShownVersions, NoRecordCardSavesOverAnotherWorkstationsChange)
{
    int kinds = 0;
    QList<int> ownChecks;
    for (const auto &[code, values] : SaveTesting::KindSaves()) {
        const MivoForms::RecordKind *kind = MivoForms::FindRecordKind(code);
        if (!kind || kind->cardForm.isEmpty() || !MivoForms::IsFormRegistered(kind->cardForm)) continue;
        SCOPED_TRACE(QStringLiteral("kind %1, card %2").arg(code).arg(kind->cardForm).toStdString());
        const int id = 7000 + code;
        ASSERT_TRUE(values.columns.isEmpty()
                        ? direct->execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, "
                                                         "ObjectUser) VALUES (?, ?, ?, 1)")
                                              .arg(kind->table),
                                          QVariantList{id, AppTesting::From, AppTesting::Open})
                        : SaveTesting::Insert(*direct, kind->table, id, values.columns.join(QStringLiteral(", ")),
                                              QVariantList(values.values.begin(), values.values.end())))
            << direct->lastError().toStdString();
        // The other workstation changes the name where the kind has one.
        const QString column = values.columns.contains(QStringLiteral("Name"))     ? QStringLiteral("Name")
                               : values.columns.contains(QStringLiteral("Number")) ? QStringLiteral("Number")
                                                                                   : QString();
        const QString other = QStringLiteral("Other workstation %1").arg(code);
        // The person changes the number, when the card has a box for it
        // that the other workstation leaves alone.
        const auto typeNumber = [&](QWidget *form) {
            auto *number = form->findChild<QLineEdit *>(QStringLiteral("txtNumber"));
            if (!number || column == QStringLiteral("Number") || !number->isEnabled() || number->isReadOnly()) return;
            number->setFocus();
            number->end(false);
            QTest::keyClicks(number, QStringLiteral("-2"));
        };
        // A view that opens no record for a change saves nothing.
        if (MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 2) == 0) continue;
        // A fresh load saves.
        typeNumber(Top());
        presenter->answers.assign(4, Platform::vbYes);
        shown();
        ASSERT_TRUE(ClickOK(Top()));
        if (FormStack::Count() > 0) {
            // The card's own checks refuse the record as stored here (a
            // column it asks for is empty): its change never reaches the
            // save, and only its removal is tried below.
            const QStringList told = shown();
            EXPECT_FALSE(told.contains(QStringLiteral("RecordChangedMeanwhile"))) << told.join(u'|').toStdString();
            ownChecks << code;
            CloseAll();
        } else {
            ++kinds;
            changedMeanwhile(code, kind->table, id, column, other, typeNumber);
        }
        removalAfterChange(code, kind->table, id, column, other);
    }
    EXPECT_GT(kinds, 20);
    EXPECT_LE(ownChecks.size(), 12);
}

// Removed meanwhile on another workstation: the card refuses and the
// record stays removed; a delete of a changed record is refused as well.
TEST_P(ShownVersions, ACardNeitherRevivesNorRemovesWhatChangedSinceItOpened)
{
    ASSERT_TRUE(SaveTesting::Insert(*direct, "Warehouse", 9601, "Number, Name", {"W-1", "Yard"}));
    ASSERT_TRUE(SaveTesting::Insert(*direct, "Warehouse", 9602, "Number, Name", {"W-2", "Shed"}));
    for (const int action : {2, 3}) {
        SCOPED_TRACE(action);
        const int id = action == 2 ? 9601 : 9602;
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, 14, QString::number(id), action), 0);
        QWidget *card = Top();
        if (action == 2) {
            // Removed elsewhere.
            ASSERT_TRUE(
                direct->execute("UPDATE Warehouse SET ObjectEndDate = ? WHERE ObjectID = ?", {OtherClosed, id}));
        } else {
            ASSERT_TRUE(changeElsewhere("Warehouse", id, "Name", "Barn"));
        }
        const QStringList before = versions("Warehouse", id, "Name");
        presenter->answers.assign(2, Platform::vbYes);
        shown();
        ASSERT_TRUE(ClickOK(card));
        EXPECT_EQ(Top(), card);
        EXPECT_EQ(shown(), QStringList{"RecordChangedMeanwhile"});
        EXPECT_EQ(versions("Warehouse", id, "Name"), before);
        CloseAll();
    }
}

// On the server the card's save waits for the record while another
// workstation's save of it is under way, and compares what it showed with
// what that save left: the version is read under the record's lock, never
// before it.
TEST_P(ShownVersions, ACardSaveThatWaitedForAnotherWorkstationsSaveRefusesIt)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    ASSERT_TRUE(SaveTesting::Insert(*direct, "Warehouse", 9651, "Number, Name", {"W-5", "Yard"}));
    ASSERT_NE(MivoForms::OpenRecordCard(nullptr, 14, "9651", 2), 0);
    QWidget *card = Top();
    // The other workstation's save: the record's lock taken, its version
    // closed and the next written, not yet committed.
    std::unique_ptr<Db::Connection> other = install->connectMain();
    ASSERT_TRUE(other->beginTransaction());
    ASSERT_TRUE(other->execute("SELECT pg_advisory_xact_lock(hashtext(?::text), ?::integer)", {"warehouse", 9651}));
    const QString table = "Warehouse";
    std::swap(direct, other);
    ASSERT_TRUE(changeElsewhere(table, 9651, "Name", "Barn")) << direct->lastError().toStdString();
    std::swap(direct, other);
    // It commits once the card's save waits for the record.
    std::unique_ptr<Db::Connection> watcher = install->connectMain();
    std::thread commit([&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            Db::Recordset rs;
            if (watcher->query("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                               "database = (SELECT oid FROM pg_database WHERE datname = current_database())",
                               rs)
                && !rs.eof() && rs.rawValue(0, 0).toInt() > 0)
                break;
            QThread::msleep(20);
        }
        other->commit();
    });
    presenter->answers.assign(2, Platform::vbYes);
    shown();
    const bool clicked = ClickOK(card);
    commit.join();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Top(), card);
    EXPECT_EQ(shown(), QStringList{"RecordChangedMeanwhile"});
    const QStringList kept = versions("Warehouse", 9651, "Name");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept.back().endsWith("/open/Barn")) << kept.join(u' ').toStdString();
    CloseAll();
}

// A save that another client's change refused with a message pointing to
// today's log leaves its entry there: a save that does not know the version
// it writes over, of a record another workstation removed meanwhile.
TEST_P(ShownVersions, ASaveRefusedByAnotherClientsChangeLogsWhatItsMessagePointsTo)
{
    ASSERT_TRUE(SaveTesting::Insert(*direct, "Warehouse", 9701, "Number, Name", {"W-7", "Yard"}));
    ASSERT_TRUE(direct->execute("UPDATE Warehouse SET ObjectEndDate = ? WHERE ObjectID = 9701", {OtherClosed}));
    const qsizetype logged = Testing::LogReports().size();
    MivoForms::RecordValues values;
    values.Set("Number", "W-7");
    values.Set("Name", "Moved");
    QString id = "9701";
    EXPECT_FALSE(MivoForms::RecordSave(14).Save(2, values, id));
    EXPECT_EQ(shown(), QStringList{"CannotSaveData"});
    const QList<QStringList> entries = Testing::LogReports();
    ASSERT_EQ(entries.size(), logged + 1);
    EXPECT_EQ(entries.back().value(1), "3");
    EXPECT_TRUE(entries.back().value(2).contains("another user changed or removed it meanwhile"))
        << entries.back().join(u'|').toStdString();
    const QStringList kept = versions("Warehouse", 9701, "Name");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.front().endsWith("/closed/Yard")) << kept.front().toStdString();
}

// Every message whose text points to today's log is known as one, and
// shown with nothing logged for it, it writes an entry naming itself; one
// whose failure logged already adds none.
TEST_P(ShownVersions, EveryMessageThatPointsToTheLogHasAnEntryThere)
{
    QStringList pointing;
    for (const QStringList &row : Dictionary::Rows(QStringLiteral("messages"))) {
        const QString text = row.value(1);
        const bool points = text.contains(QStringLiteral("error log"), Qt::CaseInsensitive)
                            && !text.contains(QStringLiteral("no error log"), Qt::CaseInsensitive);
        EXPECT_EQ(MivoCommon::PointsToErrorLog(row.value(0)), points) << row.value(0).toStdString();
        if (points) pointing << row.value(0);
    }
    EXPECT_GE(pointing.size(), 6);
    for (const QString &key : pointing) {
        SCOPED_TRACE(key.toStdString());
        for (const bool report : {false, true}) {
            MivoCommon::MarkReports();
            if (report) MivoCommon::ReportError("Somewhere", "7", "What failed.", QString(), false);
            const qsizetype logged = Testing::LogReports().size();
            if (key == QStringLiteral("GenerateReport") || key == QStringLiteral("CannotSaveData"))
                MivoCommon::ShowReportMessage(key);
            else
                MivoCommon::ShowMessage(key, Platform::vbCritical);
            const QList<QStringList> entries = Testing::LogReports();
            if (report) {
                EXPECT_EQ(entries.size(), logged);
            } else {
                ASSERT_EQ(entries.size(), logged + 1);
                EXPECT_TRUE(entries.back().value(2).contains(key)) << entries.back().join(u'|').toStdString();
            }
            shown();
        }
    }
}

PELVARINE_BOTH_ENGINES(ShownVersions);

} // namespace
