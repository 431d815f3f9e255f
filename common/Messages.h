#pragma once
// Message boxes by message key. The texts come from the dictionary through a
// lookup that the database layer installs at start.
//
// A message-key table is a TextArray (column, row) from 1: each column is one
// line of the message, made of the texts of its rows' keys joined without
// separator; the lines are joined with CR LF. A parameter list is a TextList
// whose positions 1.. fill the "###" places of the text in order.

#include "core/TextArray.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace MivoCommon {

// The text of one key in the current language; empty when none.
using MessageLookup = std::function<QString(const QString &key)>;
// The texts of a whole key table with one dictionary query: entry c holds the
// text of column c (its rows' texts joined, "#%#" already a line break); an
// answer without entries means that no key was found.
using MessagesLookup = std::function<TextList(const TextArray &keys)>;
// Installing a single-key lookup replaces a key-table lookup, and the other
// way round; an empty function leaves no dictionary (every text empty).
void SetMessageLookup(MessageLookup lookup);
void SetMessagesLookup(MessagesLookup lookup);
QString LookupMessage(const QString &key);

// The title of every box: the text of "pelvarine".
QString MessageTitle();

// The messages whose text tells the person that the details are in
// today's error log. Whichever way one is shown, the log holds an entry for
// it: when nothing was written to the log since the mark (MarkReports), an
// entry naming the message is written before it is shown.
bool PointsToErrorLog(const QString &key);

int ShowMessage(const QString &key, int style);
int ShowMessages(const TextArray &keys, int style);
int ShowMessageWithParameter(const QString &key, const QString &parameter, int style);
int ShowMessagesWithParameters(const TextArray &keys, const TextList &parameters, int style);
// The same as ShowMessageWithParameter for several parameters of one key.
int ShowMessage(const QString &key, int style, const QStringList &parameters);

// The report message: the texts of the keys, with the offer to save the
// day's error log.
void ShowReportMessage(const QString &key);
void ShowReportMessages(const TextArray &keys);
void ShowGenerateReportMessage();
// The same with a literal caption and text (start-up failures).
void ShowReportMessageText(const QString &caption, const QString &text);

// Each "###" of the text takes the parameter of its number; a place without a
// parameter becomes empty, and one parameter beyond the places is appended.
QString FillParameters(const QString &text, const TextList &parameters);
// The pieces of the text between the separators at positions 1..; a wanted
// count of 0 or more resizes the answer to positions 0..wanted.
TextList SplitText(const QString &text, const QString &separator, int wanted = -1);

} // namespace MivoCommon
