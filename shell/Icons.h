#pragma once
// The program's own pictures, drawn at run time and keyed by the image keys
// the forms use ("MenuClose", "MenuOpen", "MenuCommon", the menu commands, the
// caption bar's "CaptionOK", "CaptionOKdb" and "CaptionClose").

#include "ui/TreeRoutines.h"

#include <QIcon>
#include <QString>
#include <QStringList>

namespace MivoForms {

// The 45 menu commands that have a picture of their own, in image-list order.
const QStringList &MenuImageKeys();
// The picture of a key (an empty icon for an unknown key), drawn once while
// the application runs: every later call answers the same icon.
QIcon ShellIcon(const QString &key, int size = 16);
// Fills an image list with "MenuClose", "MenuOpen", "MenuCommon" and the 45
// command pictures.
void FillMenuImageList(MivoCommon::ImageList &images);

} // namespace MivoForms
