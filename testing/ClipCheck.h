#pragma once
// Finds text a person cannot read in full on a shown form: every visible
// label, button (check boxes and radio buttons included), group box title,
// tab, widest item of a list box, header section of a table or tree view
// (its caption cut by the view's edge too) and cell of a table's first rows
// whose text, measured with the widget's font and the style's margins, is
// wider (or taller) than the space the widget has on screen, and every framed box, push button or entry
// box cut off by the edge of what holds it. The space is the widget's own rectangle clipped by its
// parents up to the window; a scroll area's viewport ends the clipping, as a
// person can scroll to what lies beyond it.

#include <QString>
#include <vector>

class QWidget;

namespace Testing {

struct ClippedText {
    QString path;      // object names from the checked widget down, "/"-separated
    QString text;      // the text that does not fit ("" for a cut-off box)
    int needed = 0;    // pixels the text needs
    int available = 0; // pixels it has
    QString what;      // "label", "button", "combo box", "group box", "tab", "header", "cell", "cut off",
                       // "columns" (a table scrolls sideways to columns that would fit)
};

// Lets the window holding root lay out: runs posted events (layout requests
// and the resizes, shows and hides they set off) until no widget under it
// moves or changes size any more, so that what is measured is what settles.
void SettleLayouts(QWidget *root);

// Every offender under root (root included), in the order of the widget tree.
std::vector<ClippedText> ClippedTexts(const QWidget *root);

// One offender a line: "path: "text" needs N px, has M px (what)".
QString DescribeClipped(const std::vector<ClippedText> &clipped);

} // namespace Testing
