/*
 * Reads and sets the choice of a combo box by the code each item carries in its data, and builds
 * the currency list on top of that. Reads of a code go through SelectedIndex and ItemCode, which
 * settle what counts as selected and how stored data becomes a number. Loading currencies and
 * writing a block type's caption also need the readers in g_services, so SetComboDataServices has
 * to run first; without them those calls answer false. The desktop locale is shared state as well
 * and decides the currency used as a fallback.
 */
#include "ui/ComboRoutines.h"

#include "common/Enumerations.h"
#include "common/Globals.h"
#include "core/Numbers.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <limits>

namespace MivoCommon {

namespace {

ComboDataServices g_services;
std::optional<QLocale> g_desktopLocale;

// An editable combo box whose text was typed over has no selected item,
// whatever index Qt still remembers.
int SelectedIndex(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0) return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(index)) return -1;
    return index;
}

// An item's code as a 64-bit number; an item added without one has 0.
bool ItemCode(const QComboBox *combo, int index, qint64 &code)
{
    const QVariant v = combo->itemData(index, ItemDataRole);
    if (!v.isValid() || v.isNull()) {
        code = 0;
        return true;
    }
    bool ok = false;
    code = v.toLongLong(&ok);
    // Data that does not convert directly gets a second reading as text; the range is tested on
    // the double, before it is rounded to a whole number.
    if (!ok) {
        double d = NumericValue(v.toString(), &ok);
        if (!ok || d < std::numeric_limits<qint64>::min() || d > std::numeric_limits<qint64>::max()) return false;
        code = RoundHalfEven(d);
    }
    return true;
}

} // namespace

// Replaces the whole set of readers at once, so a member left empty in the new set is gone even if
// the old set had it.
void SetComboDataServices(ComboDataServices services) { g_services = std::move(services); }

qint16 GetComboID(QComboBox *combo, qint16 index)
{
    if (!combo) return -1;
    const int i = index < 0 ? SelectedIndex(combo) : index;
    if (i < 0 || i >= combo->count()) return -1;
    qint64 code = 0;
    if (!ItemCode(combo, i, code)) return -1;
    // A code such as 40000 lies above 32767 and is answered as -1 rather than cut down to another
    // number. An item whose code really is -1 therefore looks the same as no choice.
    if (code < std::numeric_limits<qint16>::min() || code > std::numeric_limits<qint16>::max()) return -1;
    return static_cast<qint16>(code);
}

QString GetComboValue(QComboBox *combo)
{
    if (!combo) return QStringLiteral("-1");
    // With an item selected, a code that GetComboID cannot give comes back as "-1", not as the
    // item's text.
    if (SelectedIndex(combo) >= 0) return QString::number(GetComboID(combo, -1));
    if (combo->isEditable()) return combo->currentText();
    return QStringLiteral("-1");
}

bool SelectComboByID(QComboBox *combo, qint32 value, bool writeText, const QString &text)
{
    if (!combo) return false;
    for (int i = 0; i < combo->count(); ++i) {
        qint64 code = 0;
        // Compared in 64 bits, so a larger code cannot match by losing its upper half. An item
        // without a code counts as 0 and is found by the value 0.
        if (ItemCode(combo, i, code) && code == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    if (writeText && combo->isEditable()) {
        // The index goes first: clearing it also empties the edit field, which would wipe a text
        // written before it.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    return true;
}

bool SetComboText(QComboBox *combo, const QString &text)
{
    if (!combo) return false;
    if (text.isEmpty() || combo->isEditable()) return true;
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    return true;
}

bool LoadCurrencyCombo(QComboBox *combo)
{
    if (!combo || !g_services.loadCombo) return false;
    // Cell (1, 0) names the column the loader is to collect; the values are read back from the
    // rows after it.
    TextArray side(1, 0);
    side(1, 0) = QStringLiteral("ObjectID");
    g_services.loadCombo(1, combo, {QStringLiteral("CurrencyType")},
                         QStringLiteral("SELECT * FROM CurrencyType ORDER BY Abbreviation"), side, EmptyDate(),
                         QStringLiteral("Abbreviation"));
    // Each item carries its currency's key, so the stored default names a
    // currency, not a place in the list.
    for (int i = 0; i < combo->count(); ++i) {
        // After loading, the item's data is a row of the side array, and the key found there
        // replaces it. An item with row 2, whose cell holds "3", ends with the code 3. A second
        // pass would take keys for rows.
        const int row = combo->itemData(i, ItemDataRole).toInt();
        const double key = NumericValue(side.value(1, row));
        combo->setItemData(i, static_cast<qint64>(key), ItemDataRole);
    }
    const QString setting =
        g_services.propertyValue ? g_services.propertyValue(QStringLiteral("DefaultCurrency")) : QString();
    // No default currency yet: the desktop's, as the settings show it.
    SelectDesktopCurrency(combo);
    // The desktop's choice is made before the setting is examined, so it stands when the setting
    // is not numeric, is out of range or names no listed key.
    if (!IsNumeric(setting)) return true;
    const double d = NumericValue(setting);
    if (d < std::numeric_limits<qint32>::min() - 0.5 || d > std::numeric_limits<qint32>::max() + 0.5) return false;
    return SelectComboByID(combo, static_cast<qint32>(RoundHalfEven(d)), false, QString());
}

void SelectDesktopCurrency(QComboBox *combo)
{
    if (!combo || combo->count() == 0) return;
    const QString code = DesktopLocale().currencySymbol(QLocale::CurrencyIsoCode);
    // A locale without a currency code must not be searched for; -1 leads to the first item
    // instead.
    const int at = code.isEmpty() ? -1 : combo->findText(code, Qt::MatchFixedString);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

QLocale DesktopLocale() { return g_desktopLocale ? *g_desktopLocale : QLocale::system(); }

void SetDesktopLocale(const std::optional<QLocale> &locale) { g_desktopLocale = locale; }

bool FindComboText(QComboBox *combo, bool exact)
{
    if (!combo) return false;
    const Qt::MatchFlags flags = exact ? Qt::MatchFixedString : Qt::MatchStartsWith;
    return combo->findText(combo->currentText(), flags) != -1;
}

bool SetBlockTypeLabel(qint32 blockType, QLabel *label, bool writeCaption)
{
    if (!label) return false;
    QColor colour(0, 0, 0);
    switch (GetBlockTypeLevel(blockType)) {
    case 2: colour = QColor(255, 255, 0); break;
    case 3: colour = QColor(255, 0, 0); break;
    default: break;
    }
    // Changing a copy of the label's own palette keeps its other colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (writeCaption) {
        // The colour is already set by now, so a missing caption reader answers false with the
        // label recoloured and its text unchanged.
        if (!g_services.constantCaption) return false;
        label->setText(g_services.constantCaption(QStringLiteral("BlockType"), blockType));
    }
    return true;
}

qint16 GetBlockTypeLevel(qint32 blockType)
{
    switch (blockType) {
    case 0: return 1;
    case 1:
    case 2:
    case 7:
    case 13:
    case 16: return 2;
    default: return 3;
    }
}

bool SetComboTypeTag(QComboBox *combo, qint32 number)
{
    if (!combo) return false;
    const std::optional<QString> definition = EnumerationDefinition(number);
    if (!definition) return true;
    // For a property the class does not declare, setProperty stores the value but returns false,
    // so reading the Tag back decides whether it was written.
    return combo->setProperty("Tag", *definition) || combo->property("Tag").toString() == *definition;
}

} // namespace MivoCommon
