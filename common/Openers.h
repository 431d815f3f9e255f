#pragma once
// Reaching outside the program's windows: web and mail addresses in the
// desktop's browser or mail program, files in the desktop's viewer, and file
// names. Nothing here starts a program of its own choosing: only http, https
// and mailto addresses are opened, and a file that is a program or script is
// refused rather than run.

#include <QString>
#include <vector>

class QWidget;

namespace MivoCommon {

// True when the desktop accepted the address (http, https or mailto only).
bool OpenUrl(const QString &address);
// Opens the file with the desktop's viewer. A missing file shows "MissingFile",
// a program or script "CannotOpenProgramFile"; both answer False.
bool OpenFile(const QString &path);
// The text after the last dot; empty when there is none or it ends the text.
QString GetFileExtension(const QString &fileName);
// Whether the file is a program, script or launcher that opening would run.
bool IsRunnableFile(const QString &path);
// Called by the main window when it is asked to close; does nothing.
bool PrepareMainWindowClose(QWidget *mainWindow);
// Kind 1: 0..4; kind 2: 0..5; any other kind: empty.
std::vector<qint16> GetNumberSequence(int kind);

} // namespace MivoCommon
