#include "core/Characters.h"

#include <gtest/gtest.h>
#include <string>

using namespace MivoCommon;

namespace {

// Texts of every length up to past two blocks of characters, with one odd
// character (a zero, one beyond ASCII, the last ASCII one) at every place:
// the look and the copy find it wherever it stands, also in the last
// characters after the whole blocks.
TEST(Characters, AZeroOrACharacterBeyondAsciiIsFoundWhereverItStands)
{
    struct Odd {
        char16_t c;
        bool zero, ascii;
    };
    const Odd odds[] = {{u'\0', true, true},       {u'\u00E9', false, false}, {u'\u4E04', false, false},
                        {u'\u0080', false, false}, {u'\u007F', false, true},  {u'\uFFFF', false, false}};
    for (int n = 0; n <= 40; ++n) {
        QString plain(n, u'x');
        for (int k = 0; k < n; ++k) plain[k] = QChar(u'a' + k % 26);
        const CharacterLook all = LookAtCharacters(plain);
        EXPECT_FALSE(all.zero) << n;
        EXPECT_TRUE(all.ascii) << n;
        std::string copy(static_cast<size_t>(n), '?');
        ASSERT_EQ(CopyLeadingAscii(plain, copy.data()), n);
        EXPECT_EQ(QString::fromStdString(copy), plain);
        for (int at = 0; at < n; ++at)
            for (const Odd &odd : odds) {
                QString text = plain;
                text[at] = QChar(odd.c);
                const CharacterLook look = LookAtCharacters(text);
                EXPECT_EQ(look.zero, odd.zero) << n << " " << at;
                EXPECT_EQ(look.ascii, odd.ascii) << n << " " << at;
                std::string to(static_cast<size_t>(n), '?');
                const qsizetype copied = CopyLeadingAscii(text, to.data());
                // The last ASCII character is copied as any other; a zero or
                // a character beyond ASCII ends the copy.
                ASSERT_EQ(copied, odd.c == u'\u007F' ? n : at) << n << " " << at;
                EXPECT_EQ(QString::fromLatin1(to.data(), copied), text.left(copied));
            }
    }
}

} // namespace
