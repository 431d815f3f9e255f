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

PELVARINE_BOTH_ENGINES(StatementStore);

} // namespace
