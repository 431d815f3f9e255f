#pragma once
// Texts counted in characters as a text column counts them.

#include <QString>

namespace MivoCommon {

// The characters of the text as a declared length counts them, and as the
// server's varchar does: code points, whatever they are (a character beyond
// the first 65,536, an emoji, is one; a combining mark is one of its own).
qsizetype CharacterCount(const QString &text);
// Whether the text holds half of a character: a surrogate without its pair,
// which no character set has a form for.
bool HasLoneSurrogate(const QString &text);

// What one look at every character of a text finds: whether one of them is
// a zero, and whether all are ASCII (which every character set holds).
struct CharacterLook {
    bool zero = false;
    bool ascii = true;
};
CharacterLook LookAtCharacters(QStringView text);
// Copies the leading characters of the text that are ASCII and not zero,
// each as its byte, into `to` (room for text.size() bytes); how many.
qsizetype CopyLeadingAscii(QStringView text, char *to);

} // namespace MivoCommon
