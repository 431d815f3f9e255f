#pragma once
// The one-line confirmation of a save: what was stored, told on the main
// window's status bar, where it does not interrupt the work as a box would.
// The text comes from the dictionary by message key, its "###" places
// filled with the parameters in order.

#include <QString>
#include <QStringList>

namespace MivoForms {

// Tells on the status bar what the save stored (shown for a while, until
// the next notice or message of the status bar replaces it).
void TellSaved(const QString &key, const QStringList &parameters = {});

// The one line a key and its values make: the dictionary's text with its
// places filled and its line breaks turned into blanks (without a text, the
// key and the values).
QString SaveNoticeText(const QString &key, const QStringList &parameters = {});

// The text of the last confirmation told (empty after ClearSaveNotice).
QString LastSaveNotice();
void ClearSaveNotice();

} // namespace MivoForms
