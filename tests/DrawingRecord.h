#pragma once
// The save of a drawing without its widgets: name, number and description,
// and the picture, which is taken from the chosen picture file when the
// record is written (with the extension of what the file holds) or else
// stays as stored.

#include "shell/records/RecordSave.h"

#include <QString>

namespace MivoTests {

// The record kind of drawings.
inline constexpr int DrawingFormType = 24;

// The picture of the drawing being edited: the stored drawing whose picture
// is shown (its key), and the picture file chosen since, if any.
struct DrawingPicture {
    QString storedId;
    QString chosenPath;
};

// The checks of a drawing (adding and changing only): "EnterDrawingName",
// "EnterDrawingNumber", and "EnterDrawing" when there is no picture: none
// shown and none chosen, or a chosen file that is gone or holds no picture.
QStringList DrawingChecks(qint32 action, const MivoForms::RecordValues &values, const DrawingPicture &picture);

// The writer of the picture, run after the drawing's row: the chosen
// file's stored form written into the version the action wrote (nothing
// when no file was chosen or the drawing is deleted; "EnterDrawing" rolls
// the action back when the file cannot be read as a picture any more).
MivoForms::RecordSave::Writer DrawingPictureWriter(const QString &chosenPath);

// The save of a drawing: the checks above and the picture's writer.
MivoForms::RecordSave DrawingSave(const DrawingPicture &picture);

} // namespace MivoTests
