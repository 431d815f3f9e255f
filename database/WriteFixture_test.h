/*
 * Sets up four tables and a current user for a test, and lets it write inside an action and then
 * read back what was stored. A test calls begin(), makes its writes and calls commit(); an action
 * still open at the end is rolled back in TearDown. versions() and count() read through the
 * inherited direct connection with plain SQL.
 */
#pragma once
// Tables and helpers for the tests of the record writes: Item keeps
// versions, Plain keeps none; Stock and PlainStock carry quantities.

#include "core/Currency.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/TextArray.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "testing/TableFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace WriteTesting {

using Testing::At;
using Testing::LogCount;
inline const QDateTime OpenEnd = At("9999-12-31 23:59:59");

// A FieldValueArray: (1, i) name, (2, i) value, (3, i) operator.
inline MivoCommon::TextArray Fields(const std::vector<std::vector<QString>> &items)
{
    MivoCommon::TextArray a(3, static_cast<int>(items.size()));
    // The lists count from 0 and the array from 1, so {{"Name", "Bolt"}} puts "Name" at (1, 1) and
    // "Bolt" at (2, 1) and leaves (3, 1) unset. A fourth string in an item is ignored.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        for (int c = 0; c < static_cast<int>(items[i].size()) && c < 3; ++c) a(c + 1, i + 1) = items[i][c];
    return a;
}

// One stored row, as the tests look at it.
struct Version {
    qlonglong id = 0;
    QDateTime start, end;
    QString user;
    Db::Recordset row; // the whole row, for the table's own columns
};

class WriteTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before tables are created.
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        // The bool after the columns is true for Item and Stock, false for Plain and PlainStock.
        // PlainStock has no StoreDate, so SQL used on both stock tables must not name it.
        const std::vector<MivoDataBase::TableDecl> tables = {
            {"Item",
             {{"Number", ColumnKind::Text, 20},
              {"Name", ColumnKind::Text, 50},
              {"Amount", ColumnKind::Double},
              {"Price", ColumnKind::Currency},
              {"Count", ColumnKind::Integer},
              {"Small", ColumnKind::SmallInt},
              {"Made", ColumnKind::DateTime},
              {"Active", ColumnKind::Boolean},
              {"Picture", ColumnKind::Binary},
              {"Note", ColumnKind::LongText}},
             true,
             {}},
            {"Plain",
             {{"Number", ColumnKind::Text, 20}, {"Name", ColumnKind::Text, 50}, {"Count", ColumnKind::Integer}},
             false,
             {}},
            {"Stock",
             {{"Name", ColumnKind::Text, 50},
              {"TotalQuantity", ColumnKind::Currency},
              {"RestQuantity", ColumnKind::Currency},
              {"Quantity", ColumnKind::Currency},
              {"StoreDate", ColumnKind::DateTime},
              {"ChangeDate", ColumnKind::DateTime}},
             true,
             {}},
            {"PlainStock",
             {{"Name", ColumnKind::Text, 50},
              {"TotalQuantity", ColumnKind::Currency},
              {"RestQuantity", ColumnKind::Currency},
              {"Quantity", ColumnKind::Currency},
              {"ChangeDate", ColumnKind::DateTime}},
             false,
             {}},
        };
        ASSERT_NO_FATAL_FAILURE(createTables(tables));
        MivoDataBase::SetCurrentUser(QStringLiteral("7"), QStringLiteral("tester"));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, which may have left the test between begin()
        // and commit().
        if (MivoDataBase::IsDBActionActive()) MivoDataBase::RollbackDBAction(1, false);
        // The user and the view date are set through free functions, not held by the fixture, so
        // they are blanked here to keep them from reaching the next test.
        MivoDataBase::SetCurrentUser(QString(), QString());
        MivoDataBase::SetViewDate(MivoCommon::EmptyDate());
        Testing::TableTest::TearDown();
    }

    // Begins an action; the stamp of the last commit is set back first, so
    // that actions may follow each other within one second.
    void begin()
    {
        // ASSERT_TRUE leaves only begin(): if this update fails no action is opened, yet the
        // calling test runs on unless it checks for the failure.
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        ASSERT_TRUE(MivoDataBase::BeginDBAction(1, 1));
    }
    // Returns the result without asserting, so the caller must check it.
    bool commit() { return MivoDataBase::CommitDBAction(1, true); }

    void row(const char *table, qlonglong id, const char *from, const char *to, const QString &columns = {},
             const QVariantList &values = {})
    {
        insertRow(table, id, from, to, columns, values);
    }

    // Every stored row of the record, oldest start first.
    std::vector<Version> versions(const char *table, qlonglong id)
    {
        Db::Recordset rs;
        // A placeholder cannot stand for a table name, so the name is put into the text and only
        // the id is bound. MainID settles the order of rows with the same start.
        EXPECT_TRUE(direct->query(QString("SELECT * FROM %1 WHERE ObjectID = ? ORDER BY ObjectDate, MainID").arg(table),
                                  rs, {id}))
            << direct->lastError().toStdString();
        std::vector<Version> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            Version v;
            v.id = rs.value("ObjectID").toLongLong();
            v.start = rs.value("ObjectDate").toDateTime();
            v.end = rs.value("ObjectEndDate").toDateTime();
            v.user = rs.value("ObjectUser").toString();
            // Versions of a record share its ObjectID, so the row is read again by MainID, giving
            // each Version a recordset of its own.
            Db::Recordset one;
            direct->query(QString("SELECT * FROM %1 WHERE MainID = ?").arg(table), one, {rs.value("MainID")});
            v.row = one;
            out.push_back(std::move(v));
        }
        return out;
    }
    // Takes the first column of the result, so the SQL should yield a single number; a null reads
    // as 0.
    int count(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        return rs.value(0).toInt();
    }
};

// A quantity column's text as both engines give it back.
inline QString Text(const Db::Recordset &rs, const char *column)
{
    const QVariant v = rs.value(column);
    // QVariant turns a custom type into text only through a registered converter, so a Currency is
    // unwrapped and formats itself.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    return v.toString();
}

} // namespace WriteTesting
