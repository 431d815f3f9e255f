#pragma once
// What the form tests look at besides the forms themselves: the texts of
// the message boxes shown, and a picture of a form saved in the build
// folder (next to the test program) to be looked at.

#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Testing {

// The texts of the boxes shown so far, their line ends as "\n".
inline QStringList BoxTexts(const RecordingPresenter &presenter)
{
    QStringList out;
    for (const auto &box : presenter.boxes) out << QString(box.text).replace("\r\n", "\n");
    return out;
}

// The form at 1000 × 700 saved as <name>.png next to the test program.
inline void SaveScreenshot(QWidget *form, const QString &name)
{
    form->resize(1000, 700);
    QApplication::processEvents();
    form->grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
}

} // namespace Testing
