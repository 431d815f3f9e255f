// The drivers' shared reading of texts: the comparison that decides whether
// a text read may share one already held, and the sharing itself.

#include "platform/DriverUtil.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Db;

namespace {

// The texts read into a one-column result, as the drivers read them.
Recordset ReadTexts(const std::vector<QByteArray> &texts)
{
    Recordset rs;
    rs.setColumns({{"Name", adVarWChar, 50}});
    for (const QByteArray &text : texts) {
        rs.beginRow();
        addText(rs, 0, text.constData(), text.size());
    }
    rs.finish();
    return rs;
}

} // namespace

TEST(DriverTexts, SameAsciiTextComparesEveryCharacterAndRefusesOtherBytes)
{
    // Lengths around the eight characters compared at once.
    for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 40}) {
        std::string bytes;
        for (int i = 0; i < length; ++i) bytes += static_cast<char>('a' + i % 26);
        const QString held = QString::fromLatin1(bytes.data(), length);
        EXPECT_TRUE(sameAsciiText(held, bytes.data(), length)) << length;
        EXPECT_FALSE(sameAsciiText(held, bytes.data(), length + 1 > 40 ? length - 1 : length + 1)) << length;
        for (int at = 0; at < length; ++at) {
            std::string other = bytes;
            other[at] = 'Z';
            EXPECT_FALSE(sameAsciiText(held, other.data(), length)) << length << " at " << at;
            // A byte of a multi-byte character never matches, even one that
            // widens to the character held ("Ã" held, its byte 0xC3 read).
            std::string wide = bytes;
            wide[at] = static_cast<char>(0xC3);
            QString heldWide = held;
            heldWide[at] = QChar(0xC3);
            EXPECT_FALSE(sameAsciiText(heldWide, wide.data(), length)) << length << " at " << at;
        }
    }
}

TEST(DriverTexts, SharedTextsReadBackAsReadWhateverTheyMeetInTheKeptPlaces)
{
    // Three texts whose kept places are the same pair, read in turns with
    // other texts between them: each value is its own text.
    const size_t place = TextsReadLately::slotOf(0, "Name 0", 6);
    std::vector<QByteArray> meeting{"Name 0"};
    for (int i = 1; meeting.size() < 3 && i < 1000000; ++i) {
        const QByteArray text = "Name " + QByteArray::number(i);
        if (TextsReadLately::slotOf(0, text.constData(), text.size()) == place) meeting.push_back(text);
    }
    ASSERT_EQ(meeting.size(), 3u);
    std::vector<QByteArray> texts;
    for (int turn = 0; turn < 12; ++turn) {
        texts.push_back(meeting[turn % 3]);
        texts.push_back(meeting[(turn / 2) % 3]);
        texts.push_back("Other " + QByteArray::number(turn % 4));
        texts.push_back("");
        texts.push_back("\xC3\xA9t\xC3\xA9"); // "été": not ASCII, never shared
    }
    const Recordset rs = ReadTexts(texts);
    ASSERT_EQ(rs.rawRowCount(), static_cast<int>(texts.size()));
    for (size_t r = 0; r < texts.size(); ++r) {
        const QVariant &value = rs.rawValue(static_cast<int>(r), 0);
        EXPECT_EQ(value.metaType(), QMetaType::fromType<QString>()) << r;
        EXPECT_EQ(value.toString(), QString::fromUtf8(texts[r])) << r;
    }
}
