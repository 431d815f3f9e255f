#include "database/Schema.h"

#include <functional>
#include <gtest/gtest.h>

using namespace MivoDataBase;

// A table is registered once, under the name it was first given: a later
// registration of the same name in any case keeps the first declaration,
// and lookups find it in any case.
TEST(SchemaRegistry, ATableIsRegisteredOnceAndFoundInAnyCase)
{
    const std::size_t before = RegisteredTables().size();
    RegisterTables({{QStringLiteral("RegistryProbeOne"), {Column("Width")}, true, {}},
                    {QStringLiteral("RegistryProbeTwo"), {Column("Depth", ColumnKind::Text, 10)}, false, {}}});
    RegisterTables({{QStringLiteral("REGISTRYPROBEONE"), {Column("Other")}, false, {}},
                    {QStringLiteral("RegistryProbeTwo"), {}, true, {}}});
    ASSERT_EQ(RegisteredTables().size(), before + 2);
    EXPECT_EQ(RegisteredTables()[before].name, "RegistryProbeOne");
    EXPECT_EQ(RegisteredTables()[before + 1].name, "RegistryProbeTwo");

    struct Case {
        const char *asked;
        const char *found; // nullptr: none
    };
    const Case cases[] = {
        {"RegistryProbeOne", "RegistryProbeOne"}, {"registryprobeone", "RegistryProbeOne"},
        {"REGISTRYPROBETWO", "RegistryProbeTwo"}, {"RegistryProbe", nullptr},
        {"RegistryProbeOneX", nullptr},           {"", nullptr},
    };
    for (const Case &c : cases) {
        const TableDecl *decl = FindTableDecl(QString::fromLatin1(c.asked));
        if (!c.found) {
            EXPECT_EQ(decl, nullptr) << c.asked;
            continue;
        }
        ASSERT_NE(decl, nullptr) << c.asked;
        EXPECT_EQ(decl->name, c.found) << c.asked;
    }
    // The first declaration stands: its columns and its versions flag.
    const TableDecl *one = FindTableDecl(QStringLiteral("registryprobeone"));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->columns.size(), 1u);
    EXPECT_EQ(one->columns[0].name, "Width");
    EXPECT_TRUE(one->versioned);
    EXPECT_FALSE(FindTableDecl(QStringLiteral("RegistryProbeTwo"))->versioned);
}

// The stamp of the declarations changes with anything that the creation of
// the tables makes of them, and with nothing else.
TEST(SchemaStamp, ChangesWithEveryPartOfADeclaration)
{
    const std::vector<TableDecl> base = {
        {QStringLiteral("StampOne"), {Column("Width"), Column("Label", ColumnKind::Text, 20)}, true, {}},
        {QStringLiteral("StampTwo"), {Column("Depth", ColumnKind::Double)}, false, {{QStringLiteral("Depth")}}},
    };
    const int stamp = SchemaStampOf(base);
    EXPECT_NE(stamp, 0);
    EXPECT_EQ(SchemaStampOf(base), stamp);
    EXPECT_NE(SchemaStampOf({}), 0);

    struct Change {
        const char *what;
        std::function<void(std::vector<TableDecl> &)> apply;
    };
    const std::vector<Change> changes = {
        {"a new table",
         [](auto &t) {
             t.push_back({QStringLiteral("StampThree"), {}, true, {}});
         }},
        {"a table less", [](auto &t) { t.pop_back(); }},
        {"a new column", [](auto &t) { t[0].columns.push_back(Column("Height")); }},
        {"a column's kind", [](auto &t) { t[0].columns[0].kind = ColumnKind::SmallInt; }},
        {"a text's length", [](auto &t) { t[0].columns[1].size = 40; }},
        {"a column's name", [](auto &t) { t[0].columns[0].name = QStringLiteral("Breadth"); }},
        {"a table's name", [](auto &t) { t[1].name = QStringLiteral("StampDeux"); }},
        {"the versions", [](auto &t) { t[1].versioned = true; }},
        {"a new index", [](auto &t) { t[0].indexes.push_back({QStringLiteral("Width")}); }},
        {"an index's columns", [](auto &t) { t[1].indexes[0] << QStringLiteral("ObjectDate"); }},
        {"a column moved to the next table",
         [](auto &t) {
             t[1].columns.insert(t[1].columns.begin(), t[0].columns.back());
             t[0].columns.pop_back();
         }},
        {"the order of the tables", [](auto &t) { std::swap(t[0], t[1]); }},
    };
    for (const Change &c : changes) {
        std::vector<TableDecl> changed = base;
        c.apply(changed);
        EXPECT_NE(SchemaStampOf(changed), stamp) << c.what;
    }
}

// The stamp is kept in every database made so far: the same declarations
// give the same stamp in every version of the program, whatever their
// letters, sizes or indexes. The values are those the stamps were first
// written with.
TEST(SchemaStamp, StaysTheSameForTheSameDeclarations)
{
    struct Case {
        const char *what;
        std::vector<TableDecl> tables;
        int stamp;
    };
    const std::vector<Case> cases = {
        {"no tables", {}, 1513726959},
        {"plain tables",
         {{QStringLiteral("StampOne"), {Column("Width"), Column("Label", ColumnKind::Text, 20)}, true, {}},
          {QStringLiteral("StampTwo"),
           {Column("Depth", ColumnKind::Double), Column("Note", ColumnKind::LongText, -1)},
           false,
           {{QStringLiteral("Depth")}, {QStringLiteral("Depth"), QStringLiteral("Note")}}}},
         1173813829},
        {"letters beyond ASCII and large sizes",
         {{QString::fromUtf8("Größe"),
           {{QString::fromUtf8("Maß\u00e9\u4e2d"), ColumnKind::Text, 2147483647},
            {QStringLiteral("Bin"), ColumnKind::Binary, -2147483647 - 1}},
           true,
           {{QString::fromUtf8("Maß\u00e9\u4e2d")}, {}}}},
         266055065},
    };
    for (const Case &c : cases) EXPECT_EQ(SchemaStampOf(c.tables), c.stamp) << c.what;
}

// The stamp of the registered tables follows every table registered since
// it was last asked for.
TEST(SchemaStamp, DeclaredStampFollowsNewRegistrations)
{
    const int before = DeclaredSchemaStamp();
    EXPECT_EQ(before, SchemaStampOf(RegisteredTables()));
    EXPECT_EQ(DeclaredSchemaStamp(), before);
    RegisterTables({{QStringLiteral("StampProbeLate"), {Column("Width")}, true, {}}});
    EXPECT_NE(DeclaredSchemaStamp(), before);
    EXPECT_EQ(DeclaredSchemaStamp(), SchemaStampOf(RegisteredTables()));
    // Registered again: nothing changes.
    const int after = DeclaredSchemaStamp();
    RegisterTables({{QStringLiteral("stampprobelate"), {Column("Other")}, false, {}}});
    EXPECT_EQ(DeclaredSchemaStamp(), after);
}

// The server keeps the stamp in a comment that anyone may have changed:
// only the program's own form of it counts.
TEST(SchemaStamp, ServerCommentGivesTheStampOnlyInItsOwnForm)
{
    struct Case {
        const char *comment;
        int stamp;
    };
    const Case cases[] = {
        {"pelvarine schema 1513726959", 1513726959},
        {"pelvarine schema 7", 7},
        {"", 0},
        {"pelvarine schema ", 0},
        {"pelvarine schema x12", 0},
        {"Pelvarine schema 12", 0},
        {"a table of tables", 0},
        {"pelvarine schema 99999999999", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ServerStampOf(QString::fromLatin1(c.comment)), c.stamp) << c.comment;
}
