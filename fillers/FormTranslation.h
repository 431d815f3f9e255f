#pragma once
// Form translation: every control names its texts in its "Tag" property, and
// a form gets all of them in the current language with one dictionary query
// while it loads.
//
// Tag grammar: a Tag without a blank is one control key. A Tag with blanks is
// cut at every single blank into tokens (two blanks in a row give an empty
// token); token 1 is the control's own key, whose tool tip goes to the control.
// The further tokens by kind of control:
//   QComboBox                  pairs of an item code and a key: one item each
//   QTreeWidget / QTreeView    one key per column header
//   FlexGrid                   pairs of a cell address "row###col" and a key
//   QChartView                 pairs of "r<n>" (row label) or "c<n>" (column label) and a key
//   QTabWidget                 one key per tab
//   QToolBar                   one key per action; an empty token for a separator
// Any other control with a single key gets the caption as its text (a text
// box) or caption (text / title), and the tool tip.
//
// A grid skips the cells outside its rows and columns. A chart view takes its
// row labels on its bar-category axis and its column labels on its series
// (or bar sets).
//
// The controls of a form are its descendant widgets, except those inside a
// user control (a widget whose property "UserControl" is true, or that offers
// an invokable SetLanguage or SetFormLanguage): a user control translates its
// own controls.

#include "core/TextArray.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QObject;
class QWidget;

namespace MivoDataBase {

// Translates a form: its controls and its own Tag (the caption becomes the
// window title). True.
bool SetFormLanguage(QWidget *form);
// Translates a collection of controls (a user control passes its own).
bool SetFormLanguage(const QList<QWidget *> &controls);
// A braced list of controls is a collection too, never a form.
inline bool SetFormLanguage(std::initializer_list<QWidget *> controls)
{
    return SetFormLanguage(QList<QWidget *>(controls));
}

// The caption and tool tip of a key in a key table (column 1 the key, 2 the
// caption, 3 the tool tip; rows from 1): the first row with exactly the key;
// both empty when none.
bool FindControlTexts(const QString &key, const MivoCommon::TextArray &table, QString &caption, QString &toolTip);
// Sets a control's (a widget's or an action's) tool tip when the text is not
// empty; False when nothing was set.
bool SetToolTip(QObject *control, const QString &toolTip);

// The controls of a form as translation sees them.
QList<QWidget *> FormControls(QWidget *form);

// The reader that fills a key table's captions and tool tips; the dictionary
// unless replaced (tests). Answers the previous one.
using ControlTextReader = std::function<QString(MivoCommon::TextArray &table)>;
ControlTextReader SetControlTextReader(ControlTextReader reader);

} // namespace MivoDataBase
