// The drivers' shared reading of texts: the comparison that decides whether
// a text read may share one already held, and the texts kept as their bytes
// until they are read.

#include "platform/DriverUtil.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Db;

namespace {

// The texts read into a one-column result as a driver reads them: each
// from the same buffer, written over by the next row's text (and spoiled
// once the last one is read), as the embedded engine reuses its row.
Recordset ReadTextsLater(const std::vector<QByteArray> &texts)
{
    Recordset rs;
    rs.setColumns({{"Name", adVarWChar, 50}});
    std::string buffer;
    for (const QByteArray &text : texts) {
        buffer.assign(text.constData(), static_cast<size_t>(text.size()));
        buffer.resize(buffer.size() + 16, '#'); // bytes past the text, never read
        rs.beginRow();
        addTextLater(rs, 0, buffer.data(), text.size());
    }
    std::fill(buffer.begin(), buffer.end(), '!');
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

// Texts kept as their bytes read back as read, whatever the driver did with
// its buffer after: texts repeated row after row (sharing their bytes),
// empty ones, ones equal but for their last byte or their length, non-ASCII
// ones, and more and longer texts than a piece of kept bytes holds. No
// string is made while the rows are read; read in any order, or from a
// copy of the rows, each cell is its own text.
TEST(DriverTexts, TextsKeptAsBytesReadBackAsRead)
{
    std::vector<QByteArray> texts;
    for (int turn = 0; turn < 40; ++turn) {
        texts.push_back("Piece " + QByteArray::number(turn / 3)); // three rows alike
        texts.push_back("");
        texts.push_back("");
        texts.push_back("Name 1");
        texts.push_back("Name 2");
        texts.push_back("Name 22");
        texts.push_back("\xC3\xA9t\xC3\xA9"); // "été"
        texts.push_back("\xC3\xA9t\xC3\xA9");
        texts.push_back("\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9"); // "Ã©tÃ©": its bytes are not those of "été"
        texts.push_back(QByteArray(turn * 37, 'x'));
    }
    texts.push_back(QByteArray(70000, 'y')); // longer than any piece
    texts.push_back(QByteArray(70000, 'y'));
    texts.push_back("after");
    const Recordset rs = ReadTextsLater(texts);
    ASSERT_EQ(rs.rawRowCount(), static_cast<int>(texts.size()));
    for (int r = 0; r < rs.rawRowCount(); ++r)
        EXPECT_EQ(rs.heldValue(r, 0).metaType(), QMetaType::fromType<PendingText>()) << r;

    const auto expectRow = [&texts](const Recordset &read, int r) {
        const QVariant &value = read.rawValue(r, 0);
        ASSERT_EQ(value.metaType(), QMetaType::fromType<QString>()) << r;
        EXPECT_FALSE(value.toString().isNull()) << r;
        EXPECT_EQ(value.toString(), QString::fromUtf8(texts[static_cast<size_t>(r)])) << r;
    };
    Recordset copy = rs; // the rows shared
    for (int r = rs.rawRowCount() - 1; r >= 0; --r) expectRow(rs, r);
    for (int r = 0; r < copy.rawRowCount(); ++r) expectRow(copy, r);
    const Recordset fresh = ReadTextsLater(texts);
    for (int r = 0; r < fresh.rawRowCount(); ++r) expectRow(fresh, r);
}
