#pragma once
// A connection whose database keeps its texts in a character set that may
// lack characters (a server database made with another set than UTF-8).

#include "platform/DbConnection.h"

#include <QString>
#include <chrono>
#include <functional>

namespace Db {

// Whether a character set holds every character of a text, so that it is
// stored as it is; Unasked when that could not be found out (the server's
// own refusal, if any, then decides).
enum class TextHeld { Yes, No, Unasked };

class TextHolding {
public:
    virtual ~TextHolding() = default;
    // Whether the database's character set holds every character of the
    // text.
    virtual TextHeld textHeld(const QString &text) = 0;
};

// The connection's text holding, nullptr when it holds every text.
inline TextHolding *TextHoldingOf(Connection &conn) { return dynamic_cast<TextHolding *>(&conn); }

// A stored text the server cannot send back (a database of another set
// whose conversion takes a character in but refuses it on the way out) is
// read as a text saying so, and the other rows of the read as they are. The
// text is the name given here (in the user's language; asked at each such
// read), begun by U+FFFD, which no set but Unicode holds: a save of it as it
// stands is refused as a text its field's set lacks.
using UnreadableTextName = std::function<QString()>;
void setUnreadableTextName(UnreadableTextName name);
QString unreadableText();

// A connection asks which characters its database holds on a session of
// its own; while that session cannot be opened it asks on itself. One that
// could not be opened is tried again only after this wait (30 seconds;
// every save would wait for its failure, and a refused login fills the
// server's log), or when its connection opens anew.
void setTextQuestionRetry(std::chrono::milliseconds wait);
std::chrono::milliseconds textQuestionRetry();

} // namespace Db
