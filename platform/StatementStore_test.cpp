#include "platform/DbConnection.h"

#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Db;

namespace {

class StatementStore : public Testing::ConnectionTest {};

// A statement is found again by its text even where the caller's string is
// the very one run before: texts of one length made one after another (the
// memory of one freed for the next) each read their own value, the first
// run and again, past the number of statements kept.
TEST_P(StatementStore, TextsOfOneLengthMadeOneAfterAnotherReadTheirOwn)
{
    std::vector<QString> kept;
    for (int i = 0; i < 300; ++i) {
        const QString text = QStringLiteral("SELECT %1 AS V").arg(i, 3, 10, QChar(u'0'));
        Recordset rs;
        ASSERT_TRUE(conn->query(text, rs)) << conn->lastError().toStdString();
        ASSERT_EQ(rs.value(0).toInt(), i) << text.toStdString();
        ASSERT_TRUE(conn->query(text, rs)) << conn->lastError().toStdString();
        ASSERT_EQ(rs.value(0).toInt(), i) << text.toStdString();
        if (i % 3 == 0) kept.push_back(text);
    }
    for (int k = 0; k < static_cast<int>(kept.size()); ++k) {
        Recordset rs;
        ASSERT_TRUE(conn->query(kept[k], rs)) << conn->lastError().toStdString();
        EXPECT_EQ(rs.value(0).toInt(), 3 * k) << kept[k].toStdString();
    }
}

// A statement is found by its text wherever the caller holds it: an equal
// text built anew (in memory of its own) or written as a literal runs the
// statement kept for the first one, in turns with another text of the same
// length, which keeps its own.
TEST_P(StatementStore, EqualTextsHeldApartFindOneStatement)
{
    const auto built = [](int value) {
        QString text = QStringLiteral("SELECT ");
        text += QString::number(value);
        text += QStringLiteral(" AS V");
        return text;
    };
    Recordset rs;
    ASSERT_TRUE(conn->query(built(7), rs)) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->query(built(8), rs)) << conn->lastError().toStdString();
    const quint64 compiled = conn->statementsCompiled();
    for (int turn = 0; turn < 3; ++turn) {
        for (const QString &text : {built(7), QStringLiteral("SELECT 7 AS V"), built(8)}) {
            ASSERT_TRUE(conn->query(text, rs)) << conn->lastError().toStdString();
            EXPECT_EQ(rs.value(0).toInt(), text == QLatin1String("SELECT 8 AS V") ? 8 : 7) << text.toStdString();
        }
    }
    EXPECT_EQ(conn->statementsCompiled(), compiled);
}

PELVARINE_BOTH_ENGINES(StatementStore);

} // namespace
