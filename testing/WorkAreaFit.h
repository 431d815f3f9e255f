#pragma once
// A form shown at the size the main window's work area has on a screen of
// 1024 × 768: whether everything on it fits.

#include "testing/ClipCheck.h"

#include <QApplication>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>

namespace Testing {

// The room the main window at 1024 × 768 leaves a form beside its menu
// panel (305 px), under its menu bar and above its status bar, a little less.
inline QSize SmallWorkArea() { return QSize(710, 690); }

// Resizes the form to the area and lets it settle; then names every text
// that does not fit its space, and the form's least size when its layout
// cannot shrink to the area. Empty when everything fits.
inline std::string UnfitAt(QWidget *form, QSize area = SmallWorkArea())
{
    form->resize(area);
    SettleLayouts(form);
    QString out;
    if (form->layout()) {
        const QSize least = form->minimumSizeHint();
        if (least.width() > area.width() || least.height() > area.height())
            out += QStringLiteral("%1 needs at least %2 x %3 px\n")
                       .arg(form->objectName())
                       .arg(least.width())
                       .arg(least.height());
    }
    return (out + DescribeClipped(ClippedTexts(form))).toStdString();
}

} // namespace Testing
