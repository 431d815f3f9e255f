/*
 * Fills a test database with a small, fixed version history before each test. SetUp runs the base
 * fixture first, then has the missing tables created, and inserts rows only after that. Each row
 * is one version of a record, bounded by a from and a to moment, and a record's versions join end
 * to end. Rows pass through linked() or document() to insert(), which hands them to the base
 * fixture's insertRow().
 */
#pragma once
// A document with three stored versions and the records it links to, each
// of which changed at its own moment, on either engine.
//
//   category 7   "Drafts" until 2021-06-01, then "Drawings"
//   employee 3   "Ann Lee" until 2021-09-01, then "Ann Smith"
//   class 4      "Class A"
//   status 5     "Open" until 2021-08-01, then "Closed"
//   type 6       "Manual"
//   document 11  saved 2021-03-01 10:00, 2021-07-01 09:00, 2021-10-01 08:00
//   document 12  one version (another record: never listed with 11)

#include "database/Schema.h"
#include "testing/TableFixture.h"

#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

namespace HistoryTesting {

class HistoryTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // test the code below would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        // The owning subsystems may not have declared these yet.
        std::vector<MivoDataBase::TableDecl> missing;
        // A Document declared elsewhere keeps its own columns, but it must then have the nine that
        // document() names.
        if (!MivoDataBase::FindTableDecl("Document"))
            missing.push_back({"Document",
                               {{"Number", ColumnKind::Text, 100},
                                {"Name", ColumnKind::Text, 100},
                                {"Description", ColumnKind::Text, 100},
                                {"CommonClassID", ColumnKind::Integer},
                                {"CommonStatusID", ColumnKind::Integer},
                                {"CommonTypeID", ColumnKind::Integer},
                                {"EmployeeID", ColumnKind::Integer},
                                {"DocumentDate", ColumnKind::DateTime},
                                {"ParentID", ColumnKind::Integer},
                                {"ParentType", ColumnKind::Integer}},
                               true,
                               {}});
        // The query runs only when Employee is undeclared; if it succeeds, the table exists
        // already and must not be added again.
        if (Db::Recordset probe;
            !MivoDataBase::FindTableDecl("Employee") && !direct->query("SELECT COUNT(*) FROM Employee", probe))
            missing.push_back({"Employee",
                               {{"Name", ColumnKind::Text, 100},
                                {"Number", ColumnKind::Text, 20},
                                {"PersonID", ColumnKind::Integer},
                                {"MivoUserID", ColumnKind::Integer}},
                               true,
                               {}});
        ASSERT_NO_FATAL_FAILURE(createTables(missing));

        // Both versions share id and number, so the name alone shows which one a lookup picked.
        linked("DocumentCategory", 7, "2021-01-01 00:00:00", "2021-06-01 00:00:00", "C-7", "Drafts");
        linked("DocumentCategory", 7, "2021-06-01 00:00:00", Open, "C-7", "Drawings");
        linked("Employee", 3, "2020-01-01 00:00:00", "2021-09-01 00:00:00", "E-3", "Ann Lee");
        linked("Employee", 3, "2021-09-01 00:00:00", Open, "E-3", "Ann Smith");
        linked("CommonClass", 4, "2020-01-01 00:00:00", Open, "CL-4", "Class A");
        linked("CommonStatus", 5, "2020-01-01 00:00:00", "2021-08-01 00:00:00", "S-5", "Open");
        linked("CommonStatus", 5, "2021-08-01 00:00:00", Open, "S-5", "Closed");
        linked("CommonType", 6, "2020-01-01 00:00:00", Open, "T-6", "Manual");

        // Looked up at their own dates, the three versions give Drafts, Ann Lee and Open in March,
        // Drawings, Ann Lee and Open in July, and Drawings, Ann Smith and Closed in October.
        document(11, "2021-03-01 10:00:00", "2021-07-01 09:00:00", "D-11", "Data sheet");
        document(11, "2021-07-01 09:00:00", "2021-10-01 08:00:00", "D-11", "Data sheet rev B");
        document(11, "2021-10-01 08:00:00", Open, "D-11", "Data sheet rev C");
        document(12, "2021-04-01 00:00:00", Open, "D-12", "Other document");
    }
    // End moment of a version that has no successor yet.
    static constexpr const char *Open = "9999-12-31 23:59:59";

    // Columns and values are paired by position, so both lists need the same length and order.
    void insert(const QString &table, int id, const char *from, const char *to, const QStringList &columns,
                const QVariantList &values)
    {
        insertRow(table, id, QString::fromLatin1(from), QString::fromLatin1(to), columns.join(", "), values);
    }
    void linked(const char *table, int id, const char *from, const char *to, const char *number, const char *name)
    {
        insert(table, id, from, to, {"Number", "Name"}, {QString(number), QString(name)});
    }
    // A version of a document saved at `from`: its DocumentDate is that moment.
    void document(int id, const char *from, const char *to, const char *number, const char *name)
    {
        // The links are plain integers: reordering one list without the other would point them at
        // wrong records without a type error.
        insert("Document", id, from, to,
               {"Number", "Name", "DocumentDate", "ParentID", "ParentType", "CommonClassID", "CommonStatusID",
                "CommonTypeID", "EmployeeID"},
               {QString(number), QString(name), QString(from), 7, 2, 4, 5, 6, 3});
    }
};

} // namespace HistoryTesting
