#include "database/Schema.h"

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
