// The change list of a material's link grids (what a save inserts, leaves,
// rewrites and closes) and its writes into the link tables, on both engines.

#include "materials/MaterialLinks.h"
#include "materials/MaterialTables.h"

#include "database/Connections.h"
#include "database/Transactions.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoMaterials;

LinkRow Row(const char *key, const char *link, QStringList values = {}) { return {key, link, values}; }

// Writes the steps as short text such as "kept:0 new:1 removed:1", so that a case can state its
// whole expected list in one string. The number after "removed" counts in the loaded rows, the
// others in the current rows.
QString Codes(const std::vector<LinkStep> &steps)
{
    QStringList out;
    for (const LinkStep &s : steps) {
        const char *code = s.change == LinkChange::New       ? "new"
                           : s.change == LinkChange::Kept    ? "kept"
                           : s.change == LinkChange::Changed ? "changed"
                                                             : "removed";
        out << QStringLiteral("%1:%2").arg(QString::fromLatin1(code)).arg(s.row);
    }
    return out.join(' ');
}

// Each case is compared with the same three loaded links, 101 to 103 at places 1 to 3. The
// expected texts also fix the order of the steps: current rows first, removals last. In the copy
// case the first 101 is kept and the second becomes new, although both carry a stored link
// ObjectID.
TEST(MaterialLinkChanges, NewKeptMovedAndRemovedRows)
{
    const std::vector<LinkRow> loaded = {Row("7", "101", {"1"}), Row("8", "102", {"2"}), Row("9", "103", {"3"})};
    const struct {
        const char *what;
        std::vector<LinkRow> current;
        const char *expected;
    } cases[] = {
        {"unchanged", {Row("7", "101", {"1"}), Row("8", "102", {"2"}), Row("9", "103", {"3"})}, "kept:0 kept:1 kept:2"},
        {"second moved up: only the two rows whose place changed",
         {Row("8", "102", {"1"}), Row("7", "101", {"2"}), Row("9", "103", {"3"})},
         "changed:0 changed:1 kept:2"},
        {"one added at the end",
         {Row("7", "101", {"1"}), Row("8", "102", {"2"}), Row("9", "103", {"3"}), Row("5", "", {"4"})},
         "kept:0 kept:1 kept:2 new:3"},
        {"middle removed: the last one moves up",
         {Row("7", "101", {"1"}), Row("9", "103", {"2"})},
         "kept:0 changed:1 removed:1"},
        {"removed and chosen again: closed and inserted anew",
         {Row("7", "101", {"1"}), Row("8", "", {"2"}), Row("9", "103", {"3"})},
         "kept:0 new:1 kept:2 removed:1"},
        {"a stored row's copy is a new row",
         {Row("7", "101", {"1"}), Row("7", "101", {"2"})},
         "kept:0 new:1 removed:1 removed:2"},
        {"all gone", {}, "removed:0 removed:1 removed:2"},
    };
    for (const auto &c : cases) EXPECT_EQ(Codes(LinkChanges(loaded, c.current)), c.expected) << c.what;
    EXPECT_EQ(Codes(LinkChanges({}, {Row("7", ""), Row("8", "")})), "new:0 new:1");
}

class MaterialLinkWrites : public Testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // registration would go on without a working fixture.
        if (HasFatalFailure()) return;
        RegisterMaterialLinkTables();
    }
    // The current rows of a link table: key and stored values, by key.
    QStringList current(const QString &table, const QString &columns)
    {
        Db::Recordset rs;
        // Closing a row ends its validity instead of erasing it, so the filter on a far end date
        // picks the rows still open. Cells are joined by a slash, and an empty one leaves two
        // slashes together, as in "4//1/0".
        EXPECT_TRUE(direct->query(QStringLiteral("SELECT %1 FROM %2 WHERE ObjectEndDate > '9000-01-01' ORDER BY "
                                                 "ObjectID")
                                      .arg(columns, table),
                                  rs))
            << direct->lastError().toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int c = 0; c < rs.fieldCount(); ++c) row << rs.value(c).toString();
            out << row.join('/');
        }
        return out;
    }
    // Runs one save for material 42 of type 1 in its own action and answers the number of rows
    // written. It also expects the action to succeed and the message key to be empty.
    int write(const LinkTable &links, const std::vector<LinkRow> &loaded, const std::vector<LinkRow> &rows, int action)
    {
        int written = 0;
        QString answer;
        EXPECT_TRUE(MivoDataBase::RunDBAction(MivoDataBase::MainIndex, [&] {
            // Reset inside the action body, so the count stays that of a single pass should the
            // body run again.
            written = 0;
            answer = WriteLinkRows(links, "42", 1, loaded, rows, action, &written);
        }));
        EXPECT_EQ(answer, QString());
        return written;
    }
};

TEST_P(MaterialLinkWrites, TestOrderAndOrganisationsWrittenOnlyWhereChanged)
{
    // Two tests added: both inserted with their places.
    EXPECT_EQ(write(TestLinks(), {}, {Row("5", "", {"1"}), Row("6", "", {"2"})}, 1), 2);
    EXPECT_EQ(current("MaterialTest", "ObjectID, TestID, OrderRow, MaterialID, MaterialType"),
              (QStringList{"1/5/1/42/1", "2/6/2/42/1"}));
    // The same two links as a reload would give them, now with the ObjectIDs 1 and 2 that the
    // inserts received.
    const std::vector<LinkRow> loaded = {Row("5", "1", {"1"}), Row("6", "2", {"2"})};
    // Unchanged: nothing written; moved: both rows, with their new places.
    EXPECT_EQ(write(TestLinks(), loaded, loaded, 2), 0);
    EXPECT_EQ(write(TestLinks(), loaded, {Row("6", "2", {"1"}), Row("5", "1", {"2"})}, 2), 2);
    // The links keep their ObjectIDs and swap places: 1 now has order 2 and 2 has order 1. The
    // size check after it makes sure that the earlier states no longer count as current.
    EXPECT_EQ(current("MaterialTest", "ObjectID, OrderRow"), (QStringList{"1/2", "2/1"}));
    EXPECT_EQ(current("MaterialTest", "ObjectID").size(), 2);

    // A supplier: Obligatory written on insert; a changed lock rewrites only its row.
    const LinkTable suppliers = OrganisationLinks("Supplier");
    EXPECT_EQ(write(suppliers, {}, {Row("3", "", {"A-1", "2", "True", "5"}), Row("4", "", {"", "1", "False", "0"})}, 1),
              2);
    EXPECT_EQ(current("MaterialSupplier", "SupplierID, SupplierNumber, SupplierLocked, TestID"),
              (QStringList{"3/A-1/2/5", "4//1/0"}));
    // ObjectIDs are counted per table, so the suppliers start at 1 again. Their values follow the
    // order number, lock, fixed flag, test.
    const std::vector<LinkRow> stored = {Row("3", "1", {"A-1", "2", "True", "5"}),
                                         Row("4", "2", {"", "1", "False", "0"})};
    EXPECT_EQ(write(suppliers, stored, {stored[0], Row("4", "2", {"", "2", "False", "0"})}, 2), 1);
    EXPECT_EQ(current("MaterialSupplier", "SupplierID, SupplierLocked"), (QStringList{"3/2", "4/2"}));

    // Deleting the material closes every loaded link row.
    EXPECT_EQ(write(suppliers, stored, stored, 3), 2);
    EXPECT_TRUE(current("MaterialSupplier", "SupplierID").isEmpty());
    // These rows still carry the places from before the move. That does not matter on delete,
    // where a row is closed by its link ObjectID and its values are not compared.
    EXPECT_EQ(write(TestLinks(), loaded, loaded, 3), 2);
    EXPECT_TRUE(current("MaterialTest", "TestID").isEmpty());
}

PELVARINE_BOTH_ENGINES(MaterialLinkWrites);

} // namespace
