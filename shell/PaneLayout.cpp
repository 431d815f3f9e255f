/*
 * Works out where a form's caption, left strip, panel and scroll bars go, either as numbers in a
 * text record or as Qt layouts on the widgets. The numeric path reads its inputs, computes in 64
 * bits and writes texts back, checking them against 32 bits. The widget path finds the named
 * children and leaves further placing to Qt, so it lays out a form once. Both turn the exceptions
 * thrown by the helpers into a logged false.
 */
#include "shell/PaneLayout.h"

#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "shell/Caption.h"

#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace MivoForms {

namespace {

// Gives the slot's number, or the default when the text holds none: a margin of "abc" reads as
// 100.
qint64 Read(const MivoCommon::TextList &layout, int slot, qint64 defaultValue)
{
    return MivoCommon::ProgramWholeNumber(layout.value(slot), static_cast<int>(defaultValue));
}

// Half of a whole number, an exact half rounded to the even neighbour.
qint64 Half(qint64 value) { return MivoCommon::RoundHalfEven(static_cast<double>(value) / 2.0); }

// Sums are built in 64 bits and tested here against the 32-bit range; the throw ends the
// calculation, which then answers false.
void Check32(qint64 value)
{
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw std::overflow_error("Overflow");
}

QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Matches by both type and object name, at any depth below the form. A miss throws the name, so
// the log tells which control is absent.
template <class T>
T *Child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w) throw std::runtime_error(name);
    return w;
}

} // namespace

bool CalculatePaneLayout(MivoCommon::TextList &layout)
{
    try {
        if (layout.UBound() < 43) layout.ReDim(43, true);
        const qint64 m = Read(layout, SlotMargin, 100);
        const qint64 W = Read(layout, SlotWidth, 0), H = Read(layout, SlotHeight, 0);
        const qint64 c = Read(layout, SlotCaptionHeight, 0);
        const qint64 pw = Read(layout, SlotPaneWidth, 0), ph = Read(layout, SlotPaneHeight, 0);
        const qint64 vw = Read(layout, SlotVBarWidth, 0), hh = Read(layout, SlotHBarHeight, 0);
        const qint64 t = c + 2 * m;
        // The inputs and the sums used below are checked before the first output is written, so an
        // overflow here leaves the output slots as they were.
        for (qint64 v : {m, W, H, c, pw, ph, vw, hh, t, m + pw, t + ph}) Check32(v);

        // The panel is centred between the margin and the right edge: W 8000, m 100 and pw 6855
        // give half of 1245, 622.5, rounded to 622.
        const qint64 paneLeft = W > m + pw ? Half(W - pw + m) : m;
        const qint64 paneTop = H > t + ph ? Half(H - ph + t) : t;
        bool hVisible = false, vVisible = false;
        qint64 hWidth = 0, hMax = 1, vHeight = 0, vMax = 1;
        // Both bars are decided from the full form size, before bar thickness counts. W 5000 gives
        // a range of 100 + 6855 - 5000 = 1955.
        if (m + pw > W) {
            hVisible = true;
            hWidth = W > m ? W - m : 0;
            hMax = m + pw - W;
        }
        if (t + ph > H) {
            vVisible = true;
            vHeight = H > t ? H - t : 0;
            vMax = t + ph - H;
        }
        // A shown bar covers part of the panel, so the other direction loses that length and gains
        // it as range. A hidden bar's maximum changes too, from 1 to 256 for a thickness of 255.
        if (hVisible) {
            vHeight = vHeight > hh ? vHeight - hh : 0;
            vMax += hh;
        }
        if (vVisible) {
            hWidth = hWidth > vw ? hWidth - vw : 0;
            hMax += vw;
        }
        const bool corner = hVisible && vVisible;

        auto put = [&layout](int slot, qint64 v) {
            Check32(v);
            layout[slot] = QString::number(v);
        };
        put(SlotMargin, m);
        put(SlotMarginOut1, m);
        put(SlotMarginOut2, m);
        put(SlotCaptionLeft, 0);
        put(SlotCaptionTop, 0);
        put(SlotCaptionWidth, W);
        put(SlotContentTop, t);
        put(SlotLeftLeft, 0);
        put(SlotLeftTop, 0);
        put(SlotLeftWidth, m);
        put(SlotLeftHeight, H);
        put(SlotPaneLeft, paneLeft);
        put(SlotPaneTop, paneTop);
        put(SlotCornerLeft, corner ? W - vw : W);
        put(SlotCornerTop, corner ? H - hh : H);
        put(SlotCornerWidth, corner ? vw : 0);
        put(SlotCornerHeight, corner ? hh : 0);
        layout[SlotCornerVisible] = Bool(corner);
        put(SlotVBarLeft, W - vw);
        put(SlotVBarTop, t);
        put(SlotVBarHeight, vHeight);
        layout[SlotVBarVisible] = Bool(vVisible);
        put(SlotVBarMax, vMax);
        put(SlotHBarLeft, m);
        put(SlotHBarTop, H - hh);
        put(SlotHBarWidth, hWidth);
        layout[SlotHBarVisible] = Bool(hVisible);
        put(SlotHBarMax, hMax);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("CalculatePaneLayout", false);
    }
}

bool ResizeChildForm(QWidget *form)
{
    try {
        if (!form) return false;
        // A form laid out by its layout (BuildRecordPane, or an earlier call) is placed by it.
        if (form->layout()) return true;
        // All six parts are looked up before any layout is made, so a missing one leaves the form
        // without a layout and a later call can start afresh.
        QWidget *caption = Child<QWidget>(form, "tcCaption");
        QWidget *left = Child<QWidget>(form, "picLeft");
        QWidget *pane = Child<QWidget>(form, "picPane");
        QScrollBar *vsb = Child<QScrollBar>(form, "vsbPane");
        QScrollBar *hsb = Child<QScrollBar>(form, "hsbPane");
        QWidget *bottom = Child<QWidget>(form, "picBottom");

        // The caption bar across the top; under it the strip of the margin's
        // width at the left, and right of it, below a gap of twice the
        // margin, the panel centred in what is left. When the panel does not
        // fit, the form's own scroll bars show at the right and the foot.
        const int margin = TwipsToPixels(100);
        auto *rows = new QVBoxLayout(form);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addWidget(caption);
        auto *below = new QHBoxLayout;
        below->setSpacing(0);
        left->setFixedWidth(margin);
        below->addWidget(left);
        auto *area = new QScrollArea(form);
        area->setObjectName(QStringLiteral("scrPane"));
        area->setFrameShape(QFrame::NoFrame);
        area->setAlignment(Qt::AlignCenter);
        area->setVerticalScrollBar(vsb);
        area->setHorizontalScrollBar(hsb);
        // The area keeps the square where both bars meet free itself.
        bottom->hide();
        // The area is not set to resize its widget, so the panel keeps its own size and is centred
        // or scrolled.
        area->setWidget(pane);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        column->addSpacing(2 * margin);
        column->addWidget(area, 1);
        below->addLayout(column, 1);
        rows->addLayout(below, 1);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("ResizeChildForm", false);
    }
}

qint32 GetHorizontalScrollOffset(qint64 a, qint64 b)
{
    const qint64 d = a - b;
    if (d > std::numeric_limits<qint32>::max() || d < std::numeric_limits<qint32>::min()) return 0;
    return static_cast<qint32>(d);
}

qint32 GetVerticalScrollOffset(qint64 a, qint64 b) { return GetHorizontalScrollOffset(a, b); }

// Uses no margin and no range check. A 400 x 400 panel in 1000 x 1000 below a band of 50 gets left
// 300 and top 325, half of 650.
bool CenterPanel(qint64 W, qint64 H, qint64 T, qint64 pw, qint64 ph, qint64 &left, qint64 &top)
{
    left = W > pw ? Half(W - pw) : 0;
    top = H > T + ph ? Half(H - ph + T) : T;
    return true;
}

bool SendTabKey()
{
    QWidget *target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return false;
    // The event queue takes ownership of both events and deletes them after delivery, so they must
    // be created with new.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
    return true;
}

} // namespace MivoForms
