// The save of a record card without its widgets: checks that answer message
// keys, the write in one database action, and the right asked where the
// record is written.

#include "shell/records/RecordSave.h"

#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "testing/RefusingRule.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace MivoForms;
using MivoDataBase::ColumnKind;

constexpr int GadgetKind = 900;

class RecordSaveTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(createTables(
            {{"Gadget",
              {{"Number", ColumnKind::Text, 100}, {"Name", ColumnKind::Text, 100}, {"OwnerID", ColumnKind::Integer}},
              true,
              {}}}));
        RecordKind gadget = ListKind(GadgetKind, "Gadget", "frmGadget", "ChooseGadget", "Gadgets");
        gadget.commands = {"Gadgets", "Widgets"};
        RegisterRecordKind(gadget);
        SetCommandRightCheck([this](const QString &command) {
            asked << command;
            return allowed.contains(command);
        });
    }
    void TearDown() override
    {
        SetCommandRightCheck({});
        ClearRecordKinds();
        Testing::TableTest::TearDown();
    }
    // A gadget "G-<id>" named "One", open since 2000.
    void openGadget(int id)
    {
        insertRow("Gadget", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, OwnerID",
                  {QString("G-%1").arg(id), "One", 1});
    }
    static RecordValues values(const QString &number, const QString &name, const QString &owner = "1")
    {
        RecordValues v;
        v.Set("Number", number);
        v.Set("Name", name);
        v.Set("OwnerID", owner);
        return v;
    }
    QStringList current()
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT Number, Name FROM Gadget WHERE ObjectEndDate = '9999-12-31 23:59:59' "
                                  "ORDER BY Number",
                                  rs));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString() + "/" + rs.value(1).toString();
        return out;
    }
    QStringList asked, allowed{"Widgets"};
};

TEST_P(RecordSaveTest, ChecksAnswerMessageKeysForAddAndUpdateOnly)
{
    insertRow("Gadget", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, OwnerID", {"G-1", "One", 1});
    RecordSave save(GadgetKind);
    save.AddCheck(RecordSave::NumberAndName("Gadget", "OwnerID = 1"));
    save.AddCheck([](qint32, const RecordValues &v) {
        return v.Value("Name").size() > 5 ? QStringList{"NameTooLong"} : QStringList{};
    });
    const struct {
        int action;
        const char *number, *name;
        QStringList keys;
    } cases[] = {
        {1, "", "", {"EnterName", "EnterNumber"}},
        {1, "G-1", "Again", {"ExistingNumber"}},
        {1, "G-1", "Far too long", {"ExistingNumber", "NameTooLong"}},
        {1, "G-2", "Two", {}},
        {1, "g-1", "Case", {"ExistingNumber"}}, // numbers compare without regard to case
        {1, "G-1' OR '1'='1", "Quote", {}},
        {2, "G-1", "Kept", {}}, // an update may keep its number
        {2, "", "", {"EnterName", "EnterNumber"}},
        {3, "", "", {}},
        {4, "", "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(save.Checks(c.action, values(c.number, c.name)), c.keys) << c.action << " " << c.number;
    // Under another owner the number is free.
    RecordSave other(GadgetKind);
    other.AddCheck(RecordSave::NumberAndName("Gadget", "OwnerID = 2"));
    EXPECT_TRUE(other.Checks(1, values("G-1", "One")).isEmpty());
}

TEST_P(RecordSaveTest, AddChangeDeleteEachInOneActionBehindTheKindsRight)
{
    RecordSave save(GadgetKind);
    EXPECT_EQ(save.Table(), "Gadget");
    QString id;
    ASSERT_TRUE(save.Save(1, values("G-1", "One"), id));
    EXPECT_EQ(id, "1");
    QTest::qWait(1100); // two saves never share a second
    ASSERT_TRUE(save.Save(1, values("G-2", "Two"), id));
    EXPECT_EQ(id, "2");
    EXPECT_EQ(asked, QStringList({"Gadgets", "Widgets", "Gadgets", "Widgets"})) << "any of the kind's commands";
    QTest::qWait(1100);
    id = "1";
    ASSERT_TRUE(save.Save(2, values("G-1", "First"), id));
    EXPECT_EQ(current(), QStringList({"G-1/First", "G-2/Two"}));
    QTest::qWait(1100);
    id = "2";
    ASSERT_TRUE(save.Save(3, values("", ""), id));
    EXPECT_EQ(current(), QStringList({"G-1/First"}));
    // Viewing writes nothing and asks nothing.
    asked.clear();
    EXPECT_TRUE(save.Save(4, values("G-9", "View"), id));
    EXPECT_TRUE(asked.isEmpty());

    // Without the right nothing is written, and the user is told.
    allowed.clear();
    for (int action : {1, 2, 3}) {
        presenter->boxes.clear();
        id = "1";
        EXPECT_FALSE(save.Save(action, values("G-3", "Three"), id)) << action;
        EXPECT_EQ(presenter->boxes.size(), 1u) << action;
    }
    EXPECT_EQ(current(), QStringList({"G-1/First"}));
    // A kind nobody registered saves nothing.
    EXPECT_FALSE(RecordSave(901).Save(1, values("X", "Y"), id));
}

TEST_P(RecordSaveTest, AnUpdateOfTheStoredValuesWritesOnlyTheFurtherWriters)
{
    const struct {
        bool stored;        // the card handed the values it read
        const char *name;   // the name saved
        int recordVersions; // versions of the record written
    } cases[] = {
        {true, "One", 0},   // unchanged: the rows only
        {true, "Other", 1}, // a value changed: a new version
        {false, "One", 1},  // without the values read: as always
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        openGadget(id);
        RecordSave save(GadgetKind);
        if (c.stored) save.SetStoredValues(values(QString("G-%1").arg(id), "One"));
        QStringList wrote;
        save.AddWriter([&wrote](qint32 action, const QString &key) {
            wrote << QString("%1:%2").arg(action).arg(key);
            return QString();
        });
        const int before = rows("SELECT COUNT(*) FROM Gadget").value(0).toInt();
        QString key = QString::number(id);
        ASSERT_TRUE(save.Save(2, values(QString("G-%1").arg(id), c.name), key)) << c.name;
        EXPECT_EQ(key, QString::number(id));
        EXPECT_EQ(wrote, QStringList{QString("2:%1").arg(id)}) << "the writers run either way";
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Gadget").value(0).toInt() - before, c.recordVersions)
            << c.stored << " " << c.name;
    }
    // A writer's refusal still rolls the action back when the record is unchanged.
    RecordSave refused(GadgetKind);
    refused.SetStoredValues(values("G-1", "One"));
    refused.AddWriter([](qint32, const QString &) { return QStringLiteral("CannotSaveData"); });
    QString key = "1";
    EXPECT_FALSE(refused.Save(2, values("G-1", "One"), key));
    // A record another user closed meanwhile takes no rows under it, even unchanged.
    insertRow("Gadget", 9, "2000-01-01 00:00:00", "2001-01-01 00:00:00", "Number, Name, OwnerID", {"G-9", "One", 1});
    RecordSave closed(GadgetKind);
    closed.SetStoredValues(values("G-9", "One"));
    bool written = false;
    closed.AddWriter([&written](qint32, const QString &) {
        written = true;
        return QString();
    });
    key = "9";
    EXPECT_FALSE(closed.Save(2, values("G-9", "One"), key));
    EXPECT_FALSE(written);
}

TEST_P(RecordSaveTest, TheCheckingWriterRunsFirstAndIsToldWhenTheRecordIsLeftUnchanged)
{
    const struct {
        qint32 action;
        bool stored;
        const char *name;
        bool unchanged; // what the checking writer is told
    } cases[] = {
        {2, true, "One", true},   {2, true, "Other", false}, {2, false, "One", false},
        {1, false, "One", false}, {3, true, "One", false},
    };
    int id = 20;
    for (const auto &c : cases) {
        ++id;
        openGadget(id);
        RecordSave save(GadgetKind);
        if (c.stored) save.SetStoredValues(values(QString("G-%1").arg(id), "One"));
        QStringList order;
        save.AddWriter([&order](qint32, const QString &) {
            order << "writer";
            return QString();
        });
        save.SetCheckingWriter([&order](qint32 action, const QString &, bool unchanged) {
            order << QString("checking %1 %2").arg(action).arg(unchanged);
            return QString();
        });
        QString key = c.action == 1 ? QString() : QString::number(id);
        ASSERT_TRUE(save.Save(c.action, values(QString("G-%1").arg(id), c.name), key)) << c.name;
        EXPECT_EQ(order, QStringList({QString("checking %1 %2").arg(c.action).arg(c.unchanged), "writer"}))
            << c.action << " " << c.stored << " " << c.name;
    }
    // Told to, the checking writer locates the record: one another user
    // closed meanwhile takes no rows; a refusal rolls the action back.
    insertRow("Gadget", 9, "2000-01-01 00:00:00", "2001-01-01 00:00:00", "Number, Name, OwnerID", {"G-9", "One", 1});
    RecordSave closed(GadgetKind);
    closed.SetStoredValues(values("G-9", "One"));
    bool written = false;
    closed.SetCheckingWriter([&written](qint32, const QString &key, bool unchanged) {
        MivoDataBase::RecordVersion version;
        if (unchanged)
            MivoDataBase::LocateRecordVersion("Gadget", key, MivoCommon::EmptyDate(), false, version, "UpdateDBObject");
        if (MivoDataBase::IsDBActionFailed()) return QString();
        written = true;
        return QString();
    });
    QString key = "9";
    EXPECT_FALSE(closed.Save(2, values("G-9", "One"), key));
    EXPECT_FALSE(written);
    RecordSave refused(GadgetKind);
    refused.SetStoredValues(values("G-21", "One"));
    refused.SetCheckingWriter([](qint32, const QString &, bool) { return QStringLiteral("CannotSaveData"); });
    key = "21";
    EXPECT_FALSE(refused.Save(2, values("G-21", "One"), key));
}

// The rows a save's writers insert go, on the server, with the action's next
// statement or its commit; so does a record's new version written as the
// action's last write. When the database refuses one there, the save fails
// as that write fails on the embedded engine, where it is answered at once,
// whatever statement took the row along (the commit, a check's read that
// then refuses, a key reservation, another insert): nothing of it is
// stored, the user is told the data could not be saved (no refusal of the
// check), and the error log names the write's routine and table, and
// nothing that only followed from it. The same save of rows the database
// takes stores them all.
TEST_P(RecordSaveTest, ARefusedRowFailsTheSaveAsItsOwnInsertWhateverTookItAlong)
{
    ASSERT_NO_FATAL_FAILURE(
        createTables({{"GadgetPart", {{"GadgetID", ColumnKind::Integer}, {"Qty", ColumnKind::Integer}}, true, {}},
                      {"GadgetNote", {{"GadgetID", ColumnKind::Integer}}, true, {}}}));
    ASSERT_TRUE(Testing::RefuseRows(*direct, "GadgetPart", "NEW.Qty = 7")) << direct->lastError().toStdString();
    // A part saved before: the last write of a save changes it.
    insertRow("GadgetPart", 50, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "GadgetID, Qty", {1, 1});
    // How the rows are written: inserted one by one, inserted together, or
    // as a new version of the part, the action's last write.
    enum class Write { OneByOne, Together, LastChange };
    enum class Next { Commit, Read, KeyReservation };
    const struct {
        const char *name;
        Write write;
        Next next;
    } cases[] = {
        {"one by one, then the commit", Write::OneByOne, Next::Commit},
        {"one by one, then a check's read", Write::OneByOne, Next::Read},
        {"one by one, then another record", Write::OneByOne, Next::KeyReservation},
        {"together, then the commit", Write::Together, Next::Commit},
        {"together, then a check's read", Write::Together, Next::Read},
        {"together, then another record", Write::Together, Next::KeyReservation},
        {"a change sent with the commit", Write::LastChange, Next::Commit},
    };
    const auto count = [this](const char *table) {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(QString("SELECT COUNT(*) FROM %1").arg(table), rs));
        return rs.eof() ? -1 : rs.value(0).toInt();
    };
    int number = 0;
    for (const auto &c : cases) {
        for (const int refused : {7, 0}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? " (refused)" : " (taken)"));
            const std::vector<int> quantities = {1, refused, 3};
            RecordSave save(GadgetKind);
            save.AddWriter([&](qint32, const QString &id) {
                using namespace MivoDataBase;
                if (c.write == Write::Together) {
                    SendInsertedRowsWithNext();
                    MivoCommon::TextArray records(2, static_cast<int>(quantities.size()));
                    records(1, 0) = "GadgetID";
                    records(2, 0) = "Qty";
                    for (int r = 1; r <= static_cast<int>(quantities.size()); ++r) {
                        records(1, r) = id;
                        records(2, r) = QString::number(quantities[static_cast<size_t>(r - 1)]);
                    }
                    if (InsertMultipleDBSubObject(records, "GadgetPart", MivoCommon::EmptyDate()) != 0)
                        return QString();
                } else if (c.write == Write::OneByOne) {
                    for (const int qty : quantities) {
                        MivoCommon::TextArray fields(3, 2);
                        fields(1, 1) = "GadgetID";
                        fields(2, 1) = id;
                        fields(1, 2) = "Qty";
                        fields(2, 2) = QString::number(qty);
                        QString key;
                        if (InsertDBSubObject(fields, "GadgetPart", MivoCommon::EmptyDate(), key, QString(), QString())
                            != 0)
                            return QString();
                    }
                } else {
                    SendLastWritesWithCommit();
                    MivoCommon::TextArray fields(3, 1);
                    fields(1, 1) = "Qty";
                    fields(2, 1) = QString::number(refused);
                    if (UpdateDBObjectsEach({fields}, "GadgetPart", {"50"}) != 0) return QString();
                }
                if (c.next == Next::Read) {
                    // A check that cannot read what it checks refuses.
                    Db::Recordset rs;
                    if (!MivoCommon::GetOpenConnection()->query("SELECT COUNT(*) FROM GadgetPart", rs) || rs.eof())
                        return QStringLiteral("ExistingNumber");
                } else if (c.next == Next::KeyReservation) {
                    MivoCommon::TextArray fields(3, 1);
                    fields(1, 1) = "GadgetID";
                    fields(2, 1) = id;
                    QString key;
                    InsertDBSubObject(fields, "GadgetNote", MivoCommon::EmptyDate(), key, QString(), QString());
                }
                return QString();
            });
            const int gadgets = count("Gadget"), parts = count("GadgetPart"), notes = count("GadgetNote");
            const qsizetype logged = Testing::LogReports().size();
            presenter->boxes.clear();
            presenter->reports.clear();
            QString id;
            const bool saved = save.Save(1, values(QString("G-%1").arg(++number), "Parts"), id);
            const QList<QStringList> reports = Testing::LogReports(logged);
            if (!refused) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(count("Gadget"), gadgets + 1);
                EXPECT_EQ(count("GadgetPart"), parts + (c.write == Write::LastChange ? 1 : 3))
                    << "every row held reached the database";
                EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join(" | ").toStdString();
                QTest::qWait(1100); // the next save in another second
                continue;
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(count("Gadget"), gadgets);
            EXPECT_EQ(count("GadgetPart"), parts);
            EXPECT_EQ(count("GadgetNote"), notes);
            Testing::ExpectSaveFailureReported(*presenter);
            if (HasFatalFailure()) return;
            ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
            EXPECT_EQ(reports[0].value(0), c.write == Write::Together   ? "InsertMultipleDBSubObject"
                                           : c.write == Write::OneByOne ? "InsertDBSubObject"
                                                                        : "UpdateDBSubObject");
            EXPECT_TRUE(reports[0].value(2).contains(Testing::RefusedRowText)) << reports[0].value(2).toStdString();
            EXPECT_EQ(reports[0].value(3), "GadgetPart");
        }
    }
}

PELVARINE_BOTH_ENGINES(RecordSaveTest);

} // namespace
