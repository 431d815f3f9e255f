#pragma once
// The data-file dialogs and the line-by-line text files through which the
// sampling controls export and import their measurement data files.

#include "core/TextArray.h"

#include <QString>
#include <functional>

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
// What a text file read line by line may hold: its size, checked before any
// of it is read, and the bytes of one line (its end not counted). The
// defaults are those of a measurement data file, which is far smaller.
struct TextFileLimits {
    qint64 maxFileBytes = qint64(16) << 20;
    qint64 maxLineBytes = qint64(64) << 10;
};
// Why a file was not read: larger than the limit, a line longer than the
// limit, a NUL byte (no text file holds one), stopped by the progress.
enum class TextFileRefusal { None, TooBig, LineTooLong, NulByte, Cancelled };
struct TextFileLines {
    TextList lines; // entries 1..n; (0 to 0) when refused
    TextFileRefusal refusal = TextFileRefusal::None;
    int line = 0; // the line at fault (1 the first) of a long line or a NUL byte
};
// Told the bytes read so far and the file's size as the reading goes on;
// answers false to stop it.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// The file's lines as entries 1..n (entry 0 empty); (0 to 0) for an empty path,
// a missing file, a folder, an empty file or a failure. A line ends at CR LF,
// CR or LF; a last line without an end is kept. Lines that are not valid UTF-8
// are read as Windows-1252 text. The file is read in pieces, never whole, and
// refused as soon as it breaks a limit.
TextFileLines ReadTextLines(const QString &path, const TextFileLimits &limits, const ReadProgress &progress = {});
// The same with the default limits: (0 to 0) when the file breaks one.
TextList ReadTextLines(const QString &path);

QString GetTextOrDefault(const QString &text, const QString &defaultText);

} // namespace MivoCommon
