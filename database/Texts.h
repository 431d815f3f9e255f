#pragma once
// Texts of the dictionary in the current language, by key. One query answers
// all keys of a call; a key without a text gives the empty text, and nothing
// is logged here (a failing query is logged by the as-of engine).

#include "core/TextArray.h"

#include <QString>

namespace MivoDataBase {

// Message-key table keys(c, r): each column c from 1 is one message, made of
// the texts of its rows' keys r from 1 joined without separator. texts gets
// the positions 0..c with the text of each column ("#%#" made a line break);
// when no key is found it keeps only its empty entry 0. Answers the texts of
// all columns joined by the separator.
QString GetMessagesByArray(const MivoCommon::TextArray &keys, MivoCommon::TextList &texts, const QString &separator);
// The text of one message key, without blanks at either end.
QString GetMessageText(const QString &key);
// Each "#%#" becomes CR LF.
QString ExpandLineBreaks(const QString &text);

// Control-key table controls(item, r), rows r from 1: item 1 the control key
// (filled by the caller), 2 the caption and 3 the tool tip (filled here; a
// key that is not found keeps what its row held). Answers the captions found,
// joined without separator.
QString GetControlsByArray(MivoCommon::TextArray &controls);
// The caption of one control key (untrimmed); toolTip gets its tool tip.
QString GetControlCaption(const QString &key, QString &toolTip);

// Installs the dictionary and database readers behind the common routines
// (message boxes, combo boxes).
void InstallMessageLookup();

} // namespace MivoDataBase
