#pragma once
// Message boxes by message key. The texts come from the dictionary through a
// lookup that the database layer installs at start.

#include <QString>
#include <QStringList>
#include <functional>

namespace MivoCommon {

// Answers the text of a message key in the current language; empty when none.
using MessageLookup = std::function<QString(const QString &key)>;
void SetMessageLookup(MessageLookup lookup);
QString LookupMessage(const QString &key);

// The title of every box: the text of "pelvarine".
QString MessageTitle();

// Shows the text of a key: "###" takes the next parameter, "#%#" is a line
// break; "Missing" stands in when the key has no text.
int ShowMessage(const QString &key, int style, const QStringList &parameters = {});
// The report message: the text of a key, with the offer to save the day's log.
void ShowReportMessage(const QString &key);
// The same with a literal caption and text (start-up failures).
void ShowReportMessageText(const QString &caption, const QString &text);

} // namespace MivoCommon
