#pragma once
// A connection whose database keeps its texts in a character set that may
// lack characters (a server database made with another set than UTF-8).

#include "platform/DbConnection.h"

#include <QString>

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

} // namespace Db
