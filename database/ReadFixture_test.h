/*
 * Builds two small tables with known rows before each test and gives the reader tests helpers to
 * add more. SetUp creates the tables first, then fills them through product and lot, which hand
 * their values to insertRow. The dictionary is a separate SQLite file, reached through one
 * connection that dictionary() opens at its first use; the add functions write their entries
 * there. Column turns a result into a list of texts that a test can compare in one step.
 */
#pragma once
// A small versioned data set for the reader tests: Product keeps versions,
// ProductLot (whose name begins with "Product") keeps none.

#include "common/ErrorLog.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TableFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ReadTesting {

using Testing::At;

class ReadTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here before the tables are made.
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        const std::vector<MivoDataBase::TableDecl> tables = {
            {"Product",
             {{"Number", ColumnKind::Text, 20},
              {"Name", ColumnKind::Text, 50},
              {"Made", ColumnKind::DateTime},
              {"Weight", ColumnKind::Double}},
             true,
             {}},
            {"ProductLot", {{"ProductID", ColumnKind::Integer}, {"LotNumber", ColumnKind::Text, 20}}, false, {}},
        };
        // The macro leaves SetUp when createTables fails, so no row is inserted into a table that
        // does not exist.
        ASSERT_NO_FATAL_FAILURE(createTables(tables));
        // Product 1: changed on 2021-01-01. Product 2: a version of no length,
        // then, a day later, its lasting one. Product 3: removed on 2022-01-01 at 10:00.
        product(1, "2020-01-01 00:00:00", "2021-01-01 00:00:00", "P-1", "Alpha old", "2019-05-06 00:00:00", 1.5);
        // Begins at the very second the old version ends, so the two share that bound.
        product(1, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "P-1", "Alpha", "2019-05-06 00:00:00", 2.25);
        product(2, "2020-06-01 00:00:00", "2020-06-01 00:00:00", "P-2", "Beta draft", "2020-06-01 08:30:00", 0);
        product(2, "2020-06-02 00:00:00", "9999-12-31 23:59:59", "P-2", "Beta", "2020-06-01 08:30:00", 3);
        product(3, "2020-01-01 00:00:00", "2022-01-01 10:00:00", "P-3", "Gamma", "2018-01-01 00:00:00", 4);
        lot(1, 1, "L-1", "9999-12-31 23:59:59");
        // The end lies before the start that lot() gives each row, 2020-01-01, so no date falls
        // within it.
        lot(2, 3, "L-2", "1753-01-01 00:00:00"); // removed
        lot(3, 2, "L-3", "9999-12-31 23:59:59");
    }

    // The values must stand in the order of the column list: a new column needs its place in both.
    void product(int id, const char *from, const char *to, const char *number, const char *name, const char *made,
                 double weight)
    {
        insertRow("Product", id, from, to, "Number, Name, Made, Weight",
                  {QString(number), QString(name), QString(made), weight});
    }
    void lot(int id, int productId, const char *number, const char *end)
    {
        insertRow("ProductLot", id, "2020-01-01 00:00:00", end, "ProductID, LotNumber", {productId, QString(number)});
    }

    // Rows of the dictionary (always the embedded engine).
    Db::Connection &dictionary()
    {
        // Opened once and then shared by the add functions; a test that needs no dictionary opens
        // none.
        if (!dict) {
            Db::ConnectionSpec spec;
            spec.path = install->folder() + "/dictionary.sqlite";
            dict = Db::Connection::create(spec);
            // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is
            // recorded and the test goes on.
            EXPECT_TRUE(dict->open());
        }
        return *dict;
    }
    // The subquery picks the next key: with 41 as the highest ObjectID, the new message gets 42.
    void addMessage(const QString &name, const QVariant &text, int language = 2)
    {
        ASSERT_TRUE(dictionary().execute(
            "INSERT INTO MivoMessage (ObjectID, ObjectDate, ObjectEndDate, Name, MessageText, LanguageID) "
            "VALUES ((SELECT MAX(ObjectID) + 1 FROM MivoMessage), '2000-01-01 00:00:00', "
            "'9999-12-31 23:59:59', ?, ?, ?)",
            {name, text, language}));
    }
    void addControl(const QString &name, const QString &caption, const QString &tip, int language = 2)
    {
        ASSERT_TRUE(
            dictionary().execute("INSERT INTO MivoControl (ObjectID, ObjectDate, ObjectEndDate, ControlName, Caption, "
                                 "ToolTipText, LanguageID) VALUES ((SELECT MAX(ObjectID) + 1 FROM MivoControl), "
                                 "'2000-01-01 00:00:00', '9999-12-31 23:59:59', ?, ?, ?, ?)",
                                 {name, caption, tip, language}));
    }
    void addConstant(const QString &group, int number, const QString &name)
    {
        // COALESCE lets an empty table start at ObjectID 1, where MAX alone would give null.
        ASSERT_TRUE(dictionary().execute(
            "INSERT INTO MivoConstant (ObjectID, ObjectDate, ObjectEndDate, ConstantMain, ConstantNumber, "
            "ConstantName) VALUES ((SELECT COALESCE(MAX(ObjectID), 0) + 1 FROM MivoConstant), "
            "'2000-01-01 00:00:00', '9999-12-31 23:59:59', ?, ?, ?)",
            {group, number, name}));
    }

    // The column's values, one text per row, in result order.
    static QStringList Column(Db::Recordset &rs, const QString &name)
    {
        QStringList out;
        // Starts at the first row wherever the cursor stood and leaves the result at its end. A
        // null value gives an empty text.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(name).toString();
        return out;
    }

    std::unique_ptr<Db::Connection> dict;
};

} // namespace ReadTesting
