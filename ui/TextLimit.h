#pragma once
// Text boxes that take a number of characters as a text column counts them:
// code points, whatever they are (an emoji is one, a combining mark one of
// its own), where Qt's own length limit counts UTF-16 units and so takes
// only half as many emoji. A key typed at the limit is refused, as by the
// length limit; a longer text pasted or set is cut to what fits, never inside
// a character: the last characters typed or pasted before the cursor go
// first, then those at the end.

class QLineEdit;
class QPlainTextEdit;
class QString;

namespace Platform {

// Limits a one-line box; a second call changes the limit. A validator the
// box has already (numbers) keeps its say over what is left; set such a
// validator before the limit.
void LimitCharacters(QLineEdit *box, int characters);
// Limits a multi-line box.
void LimitCharacters(QPlainTextEdit *box, int characters);

// The text cut to the number of characters: first those just before the
// cursor, then those at the end; the cursor moves with what is cut.
QString CutToCharacters(const QString &text, int &cursor, int characters);

} // namespace Platform
