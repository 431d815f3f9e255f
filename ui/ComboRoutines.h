#pragma once
// Reading and setting the chosen code of a combo box, the currency combo box,
// the code list a combo box offers, and the display of a block type on a label.
//
// Each item keeps its code (the old ItemData) under Qt::UserRole, the role
// QComboBox::addItem(text, data) writes; -1, or the text "-1", means that
// nothing is chosen. An editable combo box (the old style 0) may hold typed
// text; a non-editable one is a drop-down list (style 2).

#include "core/TextArray.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace MivoCommon {

inline constexpr int ItemDataRole = Qt::UserRole;

// The code of the item at index (negative: the selected item) as a 16-bit
// whole number; -1 when nothing is selected, the index does not exist or the
// code does not fit.
qint16 GetComboID(QComboBox *combo, qint16 index);
// The selected item's code as text, else the typed text of an editable combo
// box, else "-1".
QString GetComboValue(QComboBox *combo);
// Selects the first item with the value; when none has it and writeText is
// set, an editable combo box shows the text. True unless it fails.
bool SelectComboByID(QComboBox *combo, qint32 value, bool writeText, const QString &text);
// On a drop-down list, selects the item with the text (False when none has
// it); other combo boxes and the empty text change nothing.
bool SetComboText(QComboBox *combo, const QString &text);
// The currencies by abbreviation, each item carrying its currency's key; the
// currency whose key the property "DefaultCurrency" holds selected (no
// property, or a key of no listed currency: the desktop's currency, as the
// settings form shows it).
bool LoadCurrencyCombo(QComboBox *combo);
// Selects the currency of the desktop's locale when the list has its ISO
// 4217 code (the abbreviations are those codes), else the first currency;
// an empty list stays as it is.
void SelectDesktopCurrency(QComboBox *combo);
// The locale the desktop currency is taken from: QLocale::system(), or the
// one a test puts in its place (nullopt gives the system's back).
QLocale DesktopLocale();
void SetDesktopLocale(const std::optional<QLocale> &locale);
// Whether an item has the combo box's current text (exact), or begins with it;
// case is ignored.
bool FindComboText(QComboBox *combo, bool exact);
inline bool AutoCompleteCombo(QComboBox *combo, bool exact) { return FindComboText(combo, exact); }
// Colours the label by the block type's level and, when asked, writes the
// caption of the block type's constant.
bool SetBlockTypeLabel(qint32 blockType, QLabel *label, bool writeCaption);
// 1 normal (0), 2 warning (1, 2, 7, 13, 16), 3 stop (every other value).
qint16 GetBlockTypeLevel(qint32 blockType);

// The database readers these routines use; the database layer installs them.
struct ComboDataServices {
    // Fills a combo box from a query (connection index, combo box, table
    // list, query, side array, as-of date, display field).
    std::function<bool(int, QComboBox *, const QStringList &, const QString &, TextArray &, const QDateTime &,
                       const QString &)>
        loadCombo;
    std::function<QString(const QString &name)> propertyValue;
    std::function<QString(const QString &group, qint32 number)> constantCaption;
};
void SetComboDataServices(ComboDataServices services);

// Writes the definition of the code list (common/Enumerations.h) into the
// combo box's Tag, replacing what was there; the items are not touched. A
// number without a definition leaves the Tag as it is. False only when the
// Tag cannot be written.
bool SetComboTypeTag(QComboBox *combo, qint32 number);

} // namespace MivoCommon
