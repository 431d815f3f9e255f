#pragma once
// The data-file dialogs and the line-by-line text files through which the
// sampling controls export and import their measurement data files.

#include "core/TextArray.h"

#include <QString>

namespace Platform {
class CommonDialog;
}

namespace MivoCommon {

// The data-file dialog: ShowFileDialog with the filter list ("Data File", "*.td").
// mode 1 open, 2 save; the chosen path or the empty text.
QString ChooseDataFile(Platform::CommonDialog &dialog, int mode);
// filterList: entry 0 the description, 1..n the patterns. The chosen path, or
// the empty text when cancelled or on a failure (shown in a message box).
QString ShowFileDialog(Platform::CommonDialog &dialog, int mode, const TextList &filterList);
// The dialog filter built from a filter list: "Data File (*.td)|*.td".
QString FileDialogFilter(const TextList &filterList);

// Writes entries 1..UBound, each ended by CR LF, in UTF-8; creates or replaces
// the file. False on any failure (the lines written before it stay).
bool WriteTextLines(const TextList &lines, const QString &path);
// The file's lines as entries 1..n (entry 0 empty); (0 to 0) for an empty path,
// a missing file, a folder, an empty file or a failure. A line ends at CR LF,
// CR or LF; a last line without an end is kept. Lines that are not valid UTF-8
// are read as Windows-1252 text.
TextList ReadTextLines(const QString &path);

QString GetTextOrDefault(const QString &text, const QString &defaultText);

} // namespace MivoCommon
