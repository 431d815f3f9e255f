#pragma once
// Files shown with the desktop's programs, and what the program does where
// the desktop has none: help pages in a viewer of the program's own, and a
// written workbook or file told by its place with the offer to open its
// folder.

#include "ui/SpreadsheetExport.h"

#include <QString>
#include <functional>

class QWidget;

namespace Platform {

// Whether the desktop names a program for files of the MIME type ("text/html",
// "inode/directory" …). The default asks xdg-mime where the desktop has it
// and answers true elsewhere; tests install their own. An empty function
// restores the default; answers the previous check.
using DesktopHandlerCheck = std::function<bool(const QString &mimeType)>;
DesktopHandlerCheck SetDesktopHandlerCheck(DesktopHandlerCheck check);

// Opens the file or folder with the desktop's program for its kind: false
// when the desktop names none or could not start it.
bool OpenWithDesktop(const QString &path, const QString &mimeType);

// What opens a folder (the desktop's file manager unless replaced; tests
// install one that records). An empty function restores the default.
using FolderOpener = std::function<bool(const QString &folder)>;
FolderOpener SetFolderOpener(FolderOpener opener);

// A window of the program's own showing an HTML page: its links to other
// pages are followed inside it, links to the web go to the desktop.
QWidget *ShowPageViewer(const QString &path, const QString &title, QWidget *parent);

} // namespace Platform

namespace MivoCommon {

// After a list went to a workbook: where the file went (path), whether the
// spreadsheet program took it (shown), and the offer to open its folder; a
// list that could not be written (empty path) is said as well.
void TellExportedFile(const QString &path, bool shown);

// The grid to a workbook, opened, and told (see above); true when shown.
template <class Grid>
bool ExportFlexAndTell(Grid &grid)
{
    GridSourceOf<Grid> source(grid);
    QString path;
    const bool shown = ExportGridToSpreadsheet(source, {}, &path);
    TellExportedFile(path, shown);
    return shown;
}

} // namespace MivoCommon
