/*
 * Walks the enumeration numbers 1 to 38 and checks the grammar each definition must keep, so that
 * a mistyped code list shows up here and not in a combo box. Two definitions are also compared
 * word for word.
 */
#include "common/Enumerations.h"

#include "core/Numbers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

TEST(Enumerations, DefinitionsAreWellFormed)
{
    int defined = 0;
    for (qint32 number = 1; number <= 38; ++number) {
        const auto definition = EnumerationDefinition(number);
        if (number == 20) {
            EXPECT_FALSE(definition.has_value());
            continue;
        }
        ASSERT_TRUE(definition.has_value()) << number;
        if (number == 3) {
            EXPECT_EQ(*definition, QString());
            continue;
        }
        ++defined;
        EXPECT_EQ(definition->trimmed(), *definition) << number;
        EXPECT_FALSE(definition->contains("  ")) << number;
        const QStringList tokens = definition->split(' ');
        // An odd count is one title plus whole pairs, as in "UnitText 1 UnitPiece 2 UnitMeter"
        // with 5 tokens. Stopping here keeps tokens[i + 1] below inside the list.
        ASSERT_EQ(tokens.size() % 2, 1) << number; // the title, then pairs
        EXPECT_FALSE(IsNumeric(tokens[0])) << number;
        QSet<int> values;
        for (int i = 1; i < tokens.size(); i += 2) {
            bool ok = false;
            const int value = tokens[i].toInt(&ok);
            // Turning the number back into text refuses spellings such as "01" or "+1", which
            // toInt accepts.
            EXPECT_TRUE(ok && QString::number(value) == tokens[i]) << number << " " << tokens[i].toStdString();
            EXPECT_FALSE(values.contains(value)) << number;
            values.insert(value);
            EXPECT_FALSE(IsNumeric(tokens[i + 1])) << number;
        }
    }
    // 38 numbers less 20 and 3.
    EXPECT_EQ(defined, 36);
    for (qint32 number : {0, 39, -1}) EXPECT_FALSE(EnumerationDefinition(number).has_value()) << number;
    EXPECT_EQ(*EnumerationDefinition(2), "UnitText 1 UnitPiece 2 UnitMeter 3 UnitLiter");
    EXPECT_EQ(*EnumerationDefinition(27), "EnableText -1 EnableEnable 0 EnableDisable");
}

} // namespace
