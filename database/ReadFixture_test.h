#pragma once
// A small versioned data set for the reader tests: Product keeps versions,
// ProductLot (whose name begins with "Product") keeps none.

#include "common/ErrorLog.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ReadTesting {

inline QDateTime At(const char *text) { return Db::dbTextToDateTime(QString::fromLatin1(text)); }

class ReadTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        direct = install->connectMain();
        using MivoDataBase::ColumnKind;
        const std::vector<MivoDataBase::TableDecl> tables = {
            {"Product",
             {{"Number", ColumnKind::Text, 20}, {"Name", ColumnKind::Text, 50}, {"Made", ColumnKind::DateTime}, {"Weight", ColumnKind::Double}},
             true,
             {}},
            {"ProductLot", {{"ProductID", ColumnKind::Integer}, {"LotNumber", ColumnKind::Text, 20}}, false, {}},
        };
        QString error;
        ASSERT_TRUE(MivoDataBase::CreateTables(*direct, tables, true, &error)) << error.toStdString();
        // Product 1: changed on 2021-01-01. Product 2: a version of no length,
        // then, a day later, its lasting one. Product 3: removed on 2022-01-01 at 10:00.
        product(1, "2020-01-01 00:00:00", "2021-01-01 00:00:00", "P-1", "Alpha old", "2019-05-06 00:00:00", 1.5);
        product(1, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "P-1", "Alpha", "2019-05-06 00:00:00", 2.25);
        product(2, "2020-06-01 00:00:00", "2020-06-01 00:00:00", "P-2", "Beta draft", "2020-06-01 08:30:00", 0);
        product(2, "2020-06-02 00:00:00", "9999-12-31 23:59:59", "P-2", "Beta", "2020-06-01 08:30:00", 3);
        product(3, "2020-01-01 00:00:00", "2022-01-01 10:00:00", "P-3", "Gamma", "2018-01-01 00:00:00", 4);
        lot(1, 1, "L-1", "9999-12-31 23:59:59");
        lot(2, 3, "L-2", "1753-01-01 00:00:00"); // removed
        lot(3, 2, "L-3", "9999-12-31 23:59:59");
    }

    void product(int id, const char *from, const char *to, const char *number, const char *name, const char *made, double weight)
    {
        ASSERT_TRUE(direct->execute("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Made, Weight) "
                                    "VALUES (?, ?, ?, 1, ?, ?, ?, ?)",
                                    {id, QString(from), QString(to), QString(number), QString(name), QString(made), weight}))
            << direct->lastError().toStdString();
    }
    void lot(int id, int productId, const char *number, const char *end)
    {
        ASSERT_TRUE(direct->execute("INSERT INTO ProductLot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ProductID, LotNumber) "
                                    "VALUES (?, '2020-01-01 00:00:00', ?, 1, ?, ?)",
                                    {id, QString(end), productId, QString(number)}))
            << direct->lastError().toStdString();
    }

    // Rows of the dictionary (always the embedded engine).
    Db::Connection &dictionary()
    {
        if (!dict) {
            Db::ConnectionSpec spec;
            spec.path = install->folder() + "/dictionary.sqlite";
            dict = Db::Connection::create(spec);
            EXPECT_TRUE(dict->open());
        }
        return *dict;
    }
    void addMessage(const QString &name, const QVariant &text, int language = 2)
    {
        ASSERT_TRUE(dictionary().execute("INSERT INTO MivoMessage (ObjectID, ObjectDate, ObjectEndDate, Name, MessageText, LanguageID) "
                                         "VALUES ((SELECT MAX(ObjectID) + 1 FROM MivoMessage), '2000-01-01 00:00:00', "
                                         "'9999-12-31 23:59:59', ?, ?, ?)",
                                         {name, text, language}));
    }
    void addControl(const QString &name, const QString &caption, const QString &tip, int language = 2)
    {
        ASSERT_TRUE(dictionary().execute("INSERT INTO MivoControl (ObjectID, ObjectDate, ObjectEndDate, ControlName, Caption, "
                                         "ToolTipText, LanguageID) VALUES ((SELECT MAX(ObjectID) + 1 FROM MivoControl), "
                                         "'2000-01-01 00:00:00', '9999-12-31 23:59:59', ?, ?, ?, ?)",
                                         {name, caption, tip, language}));
    }
    void addConstant(const QString &group, int number, const QString &name)
    {
        ASSERT_TRUE(dictionary().execute("INSERT INTO MivoConstant (ObjectID, ObjectDate, ObjectEndDate, ConstantMain, ConstantNumber, "
                                         "ConstantName) VALUES ((SELECT COALESCE(MAX(ObjectID), 0) + 1 FROM MivoConstant), "
                                         "'2000-01-01 00:00:00', '9999-12-31 23:59:59', ?, ?, ?)",
                                         {group, number, name}));
    }

    // How many reports of the procedure today's log holds.
    static int LogCount(const QString &procedure)
    {
        QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
        if (!log.open(QIODevice::ReadOnly)) return 0;
        int n = 0;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (QString::fromUtf8(line).trimmed() == procedure) ++n;
        return n;
    }

    // The column's values, one text per row, in result order.
    static QStringList Column(Db::Recordset &rs, const QString &name)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(name).toString();
        return out;
    }

    std::unique_ptr<Db::Connection> direct;
    std::unique_ptr<Db::Connection> dict;
};

} // namespace ReadTesting
