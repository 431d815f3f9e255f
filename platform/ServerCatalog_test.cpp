// The one name check of the installation's database on the server: the set-up,
// the settings reader and the program all take what it takes, so the whole
// text counts, a line break at either end or inside as much as any other.

#include "platform/ServerCatalog.h"
#include "platform/SqlText.h"

#include <gtest/gtest.h>

TEST(ServerCatalog, OnlyAWholePlainNameNoLongerThanTheServerKeepsIsTaken)
{
    struct Case {
        const char *what;
        QString name;
        bool plain;
        const char *told; // part of the refusal; nullptr when taken
    };
    const char *notPlain = "only letters, digits and '_'";
    const QString longest = QStringLiteral("P") + QString(62, u'x');
    const Case cases[] = {
        {"letters, digits and '_'", QStringLiteral("Plant_3"), true, nullptr},
        {"first '_'", QStringLiteral("_plant"), true, nullptr},
        {"one letter", QStringLiteral("P"), true, nullptr},
        {"63 characters", longest, true, nullptr},
        {"64 characters", longest + u'y', true, "more than the 63"},
        {"empty", QString(), false, notPlain},
        {"first a digit", QStringLiteral("3Plant"), false, notPlain},
        {"trailing line break", QStringLiteral("Plant3\n"), false, notPlain},
        {"leading line break", QStringLiteral("\nPlant3"), false, notPlain},
        {"inner line break", QStringLiteral("Plant\n3"), false, notPlain},
        {"trailing carriage return", QStringLiteral("Plant3\r"), false, notPlain},
        {"line break alone", QStringLiteral("\n"), false, notPlain},
        {"two trailing line breaks", QStringLiteral("Plant3\n\n"), false, notPlain},
        {"trailing blank", QStringLiteral("Plant3 "), false, notPlain},
        {"';'", QStringLiteral("a;Data Source=x"), false, notPlain},
        {"a quote", QStringLiteral("it's"), false, notPlain},
        {"a letter outside ASCII", QStringLiteral("Pl\u00e4nt"), false, notPlain},
        {"a digit outside ASCII", QStringLiteral("Plant\u0663"), false, notPlain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Db::IsPlainName(c.name), c.plain);
        const QString problem = Db::CatalogNameProblem(c.name);
        if (c.told)
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.told))) << problem.toStdString();
        else
            EXPECT_EQ(problem, QString());
    }
}
