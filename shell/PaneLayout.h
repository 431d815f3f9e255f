#pragma once
// The layout every record and list form shares: the caption bar across the
// top, a strip "picLeft" at the left, the content panel "picPane" centred in
// the rest, scroll bars "vsbPane" and "hsbPane" when the panel does not fit,
// and the square "picBottom" where both bars meet. CalculatePaneLayout gives
// the same places as numbers, in twips.

#include "core/TextArray.h"

class QWidget;

namespace MivoForms {

// Layout record slots (0..43); see CalculatePaneLayout.
enum PaneSlot : int {
    SlotMargin = 1,
    SlotWidth = 4,
    SlotHeight = 5,
    SlotMarginOut1 = 7,
    SlotMarginOut2 = 8,
    SlotCaptionHeight = 10,
    SlotCaptionLeft = 12,
    SlotCaptionTop = 13,
    SlotCaptionWidth = 14,
    SlotContentTop = 15,
    SlotLeftLeft = 17,
    SlotLeftTop = 18,
    SlotLeftWidth = 19,
    SlotLeftHeight = 20,
    SlotPaneLeft = 22,
    SlotPaneTop = 23,
    SlotPaneWidth = 24,
    SlotPaneHeight = 25,
    SlotCornerLeft = 27,
    SlotCornerTop = 28,
    SlotCornerWidth = 29,
    SlotCornerHeight = 30,
    SlotCornerVisible = 31,
    SlotVBarLeft = 32,
    SlotVBarTop = 33,
    SlotVBarWidth = 34,
    SlotVBarHeight = 35,
    SlotVBarVisible = 36,
    SlotVBarMax = 37,
    SlotHBarLeft = 38,
    SlotHBarTop = 39,
    SlotHBarWidth = 40,
    SlotHBarHeight = 41,
    SlotHBarVisible = 42,
    SlotHBarMax = 43,
};

// A layout record: 44 texts, slots 0..43.
inline MivoCommon::TextList NewLayoutRecord() { return MivoCommon::TextList(43); }

// Reads the inputs (margin, W, H, caption height, panel size, bar sizes) and
// writes every output slot. False on an overflow (outputs so far stay).
bool CalculatePaneLayout(MivoCommon::TextList &layout);
// Lays out a form that has tcCaption, picLeft, picPane, vsbPane, hsbPane and
// picBottom with Qt layouts (once; a form that has a layout keeps it): the
// panel centred in a scroll area whose bars are vsbPane and hsbPane, which
// keeps the corner square between them free (picBottom stays hidden).
bool ResizeChildForm(QWidget *form);
// a - b; 0 when the difference does not fit 32 bits.
qint32 GetHorizontalScrollOffset(qint64 a, qint64 b);
qint32 GetVerticalScrollOffset(qint64 a, qint64 b);
// Centres a panel of pw x ph in W x H below a band of height T.
bool CenterPanel(qint64 W, qint64 H, qint64 T, qint64 pw, qint64 ph, qint64 &left, qint64 &top);
// One Tab key press to the focused control, not waited for.
bool SendTabKey();

} // namespace MivoForms
