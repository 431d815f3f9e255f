#pragma once
// A connection whose database keeps its texts in a character set that may
// lack characters (a server database made with another set than UTF-8).

#include "platform/DbConnection.h"

#include <QString>

namespace Db {

class TextHolding {
public:
    virtual ~TextHolding() = default;
    // Whether the database's character set holds every character of the
    // text, so that it is stored as it is.
    virtual bool holdsText(const QString &text) = 0;
};

// The connection's text holding, nullptr when it holds every text.
inline TextHolding *TextHoldingOf(Connection &conn) { return dynamic_cast<TextHolding *>(&conn); }

} // namespace Db
