/*
 * Exercises the combo box and label routines on real widgets, mostly through tables of cases whose
 * expected values spell out the rules. The tests of block types and currencies install their own
 * readers with SetComboDataServices. Those readers are shared by the whole program and hold
 * references to local variables, so each of these tests puts an empty set back at its end. Several
 * loops reuse one widget on purpose, and there the order of the cases matters, since a call that
 * should change nothing is checked against what the step before it left.
 */
#include "ui/ComboRoutines.h"
#include "testing/ScopedDesktopLocale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// Adding the first item to an empty combo box also selects it, so a test that wants no selection
// has to clear the index afterwards.
void Fill(QComboBox &combo, const std::vector<std::pair<QString, QVariant>> &items)
{
    for (const auto &[text, code] : items) combo.addItem(text, code);
}

TEST(ComboRoutines, CodeOfAnItemFitsSixteenBitsOrIsMinusOne)
{
    QComboBox combo;
    Fill(combo, {{"one", 1}, {"big", 40000}, {"minus", -5}, {"text", QString("12")}, {"none", QVariant()}});
    EXPECT_EQ(GetComboID(&combo, -1), 1); // a list selects its first item
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetComboID(&combo, -1), -1);
    EXPECT_EQ(GetComboValue(&combo), "-1");
    struct Case {
        qint16 index;
        qint16 code;
    };
    // The selection is still cleared here, which is why index -1 answers -1. Of the others, 40000
    // does not fit 16 bits, the text "12" is converted, the item without data counts as 0, and
    // index 5 is one past the last item.
    for (const Case &c : {Case{0, 1}, Case{1, -1}, Case{2, -5}, Case{3, 12}, Case{4, 0}, Case{5, -1}, Case{-1, -1}})
        EXPECT_EQ(GetComboID(&combo, c.index), c.code) << c.index;
    combo.setCurrentIndex(2);
    EXPECT_EQ(GetComboID(&combo, -1), -5);
    EXPECT_EQ(GetComboValue(&combo), "-5");
    EXPECT_EQ(GetComboID(nullptr, 0), -1);
}

TEST(ComboRoutines, EditableComboAnswersTypedText)
{
    QComboBox combo;
    combo.setEditable(true);
    Fill(combo, {{"Alpha", 3}, {"Beta", 4}});
    combo.setCurrentIndex(1);
    EXPECT_EQ(GetComboValue(&combo), "4");
    // Qt still remembers index 1 after this; only the difference between "typed" and "Beta" tells
    // that no item is selected.
    combo.setEditText("typed");
    EXPECT_EQ(GetComboValue(&combo), "typed");
    EXPECT_EQ(GetComboID(&combo, -1), -1);
}

TEST(ComboRoutines, SelectByCodeKeepsOrWritesWhenNothingMatches)
{
    QComboBox list;
    // Two items share the code 2, so the search must stop at index 1 and not go on to index 2.
    Fill(list, {{"a", 1}, {"b", 2}, {"b again", 2}});
    EXPECT_TRUE(SelectComboByID(&list, 2, false, ""));
    EXPECT_EQ(list.currentIndex(), 1);
    // No item has the code 9, and a drop-down list cannot show a free text: the call still answers
    // true and "b" stays selected.
    EXPECT_TRUE(SelectComboByID(&list, 9, true, "nine"));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(list.currentText(), "b");

    QComboBox editable;
    editable.setEditable(true);
    Fill(editable, {{"a", 1}});
    // With writeText off, the text "nine" is ignored and the first item remains the choice; the
    // next call differs only in that flag.
    EXPECT_TRUE(SelectComboByID(&editable, 9, false, "nine"));
    EXPECT_EQ(GetComboValue(&editable), "1");
    EXPECT_TRUE(SelectComboByID(&editable, 9, true, "nine"));
    EXPECT_EQ(editable.currentText(), "nine");
    EXPECT_EQ(GetComboValue(&editable), "nine");
    EXPECT_FALSE(SelectComboByID(nullptr, 1, false, ""));
}

TEST(ComboRoutines, SetTextSelectsOnlyExistingItemsOfAList)
{
    QComboBox list;
    Fill(list, {{"Euro", 1}, {"Dollar", 2}});
    EXPECT_TRUE(SetComboText(&list, "dollar"));
    EXPECT_EQ(list.currentIndex(), 1);
    // A text that is not in the list answers false but must not disturb the selection made by
    // "dollar".
    EXPECT_FALSE(SetComboText(&list, "Pound"));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(SetComboText(&list, ""));
    EXPECT_EQ(list.currentIndex(), 1);

    QComboBox editable;
    editable.setEditable(true);
    Fill(editable, {{"Euro", 1}});
    // An editable box answers true without looking for the text or writing it, so "Euro" stays.
    EXPECT_TRUE(SetComboText(&editable, "Pound"));
    EXPECT_EQ(editable.currentText(), "Euro");
}

TEST(ComboRoutines, FindTextIgnoresCaseExactlyOrByBeginning)
{
    QComboBox combo;
    combo.setEditable(true);
    Fill(combo, {{"Screw M4", 1}, {"Nut", 2}});
    struct Case {
        QString typed;
        bool exact, found;
    };
    // "screw" separates the two modes: it is not the whole of "Screw M4" but does begin it. "m4"
    // occurs only at the end of that item, so the search by beginning must miss it.
    const Case cases[] = {
        {"screw m4", true, true}, {"screw", true, false}, {"screw", false, true},
        {"NUT", false, true},     {"bolt", false, false}, {"m4", false, false},
    };
    for (const Case &c : cases) {
        combo.setEditText(c.typed);
        EXPECT_EQ(FindComboText(&combo, c.exact), c.found) << c.typed.toStdString() << c.exact;
        // Searching must leave the typed text alone, even when an item differs from it only in
        // case.
        EXPECT_EQ(combo.currentText(), c.typed);
    }
}

TEST(ComboRoutines, BlockTypeLevelsAndLabelColours)
{
    struct Case {
        qint32 blockType;
        qint16 level;
        QColor colour;
    };
    const QColor black(0, 0, 0), yellow(255, 255, 0), red(255, 0, 0);
    const Case cases[] = {
        {0, 1, black},   {1, 2, yellow}, {2, 2, yellow}, {7, 2, yellow}, {13, 2, yellow},
        {16, 2, yellow}, {3, 3, red},    {17, 3, red},   {-1, 3, red},
    };
    // Records each request for a caption, so the test can show that colouring alone makes none.
    std::vector<std::pair<QString, qint32>> asked;
    SetComboDataServices({{}, {}, [&asked](const QString &group, qint32 number) {
                              asked.emplace_back(group, number);
                              return QStringLiteral("caption %1").arg(number);
                          }});
    QLabel label("designed");
    // One label serves all cases, so each pass must overwrite the colour of the pass before;
    // yellow after black and red after yellow show that it does.
    for (const Case &c : cases) {
        EXPECT_EQ(GetBlockTypeLevel(c.blockType), c.level) << c.blockType;
        EXPECT_TRUE(SetBlockTypeLabel(c.blockType, &label, false));
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.colour) << c.blockType;
    }
    // None of the calls in the loop asked for a caption, so the designed text is intact and the
    // reader was not called.
    EXPECT_EQ(label.text(), "designed");
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(SetBlockTypeLabel(7, &label, true));
    EXPECT_EQ(label.text(), "caption 7");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "BlockType");
    SetComboDataServices({});
}

// The currency list: items carry their currency's key (read through the side
// array), the default currency property names one by its key, else the
// desktop locale's currency when the list has it, else the first.
TEST(ComboRoutines, CurrencyComboSelectsTheDefaultCurrencyByKey)
{
    QStringList currencies; // "abbreviation=key"
    QString property;
    QString query;
    // Stands in for the database loader. It captures the locals by reference, so each case only
    // has to change currencies and property before the next load.
    SetComboDataServices({[&](int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                              TextArray &side, const QDateTime &, const QString &field) {
                              EXPECT_EQ(index, 1);
                              EXPECT_EQ(tables, QStringList{"CurrencyType"});
                              EXPECT_EQ(side.value(1, 0), "ObjectID");
                              EXPECT_EQ(field, "Abbreviation");
                              query = sql;
                              combo->clear();
                              for (const QString &c : currencies) {
                                  // Row 0 holds the column name, so the first currency goes to row
                                  // 1. The item is given that row, not its key; turning one into
                                  // the other is left to LoadCurrencyCombo.
                                  const int row = side.UBound(2) + 1;
                                  side.ReDimPreserve(1, row);
                                  side(1, row) = c.section('=', 1);
                                  combo->addItem(c.section('=', 0, 0), row);
                              }
                              if (combo->count()) combo->setCurrentIndex(0);
                              return combo->count() > 0;
                          },
                          [&](const QString &name) { return name == "DefaultCurrency" ? property : QString(); },
                          {}});
    struct Case {
        const char *name;
        QStringList currencies;
        QString property;
        QLocale desktop;
        QString selected;
        QString value;
        bool ok;
    };
    const QStringList three{"CHF=7", "EUR=3", "USD=1"};
    const QLocale us(QLocale::English, QLocale::UnitedStates), japan(QLocale::Japanese, QLocale::Japan);
    const QLocale plain = QLocale::c();
    // In the list of three, EUR has the key 3 but sits in row 2, while USD sits in row 3 with the
    // key 1. A setting of "3" that selected USD would mean rows had been taken for keys. The last
    // case does not fit 32 bits: the load answers false, yet CHF, chosen beforehand as the first
    // item, stays selected.
    const Case cases[] = {
        {"default currency by key", three, "1", plain, "USD", "1", true},
        {"a key equal to another's position", three, "3", plain, "EUR", "3", true},
        {"the stored key before the desktop's currency", three, "3", us, "EUR", "3", true},
        {"no property: the desktop's currency", three, "", us, "USD", "1", true},
        {"no property, the desktop's currency not listed: the first", three, "", japan, "CHF", "7", true},
        {"no property, no currency of the desktop: the first", three, "", plain, "CHF", "7", true},
        {"not numeric: the desktop's currency", three, "EUR", us, "USD", "1", true},
        {"no such key: the desktop's currency stays", three, "9", us, "USD", "1", true},
        {"a single currency stays selected", {"EUR=3"}, "", us, "EUR", "3", true},
        {"no currency", {}, "", us, "", "-1", true},
        {"a key beyond 32 bits", {"CHF=7", "EUR=3"}, "5000000000", plain, "CHF", "7", false},
    };
    for (const Case &c : cases) {
        currencies = c.currencies;
        property = c.property;
        // Has to exist before the load, which asks for the desktop's locale while it picks the
        // fallback currency.
        const Testing::ScopedDesktopLocale desktop(c.desktop);
        QComboBox combo;
        EXPECT_EQ(LoadCurrencyCombo(&combo), c.ok) << c.name;
        EXPECT_EQ(combo.currentText(), c.selected) << c.name;
        EXPECT_EQ(GetComboValue(&combo), c.value) << c.name;
    }
    EXPECT_EQ(query, "SELECT * FROM CurrencyType ORDER BY Abbreviation");
    // The readers refer to locals of this test and must not outlive it.
    SetComboDataServices({});
}

TEST(ComboRoutines, TagIsReplacedOrKept)
{
    QComboBox combo;
    combo.addItem("kept item");
    struct Step {
        qint32 number;
        QString tag;
    };
    // The steps build on one another: 5 writes a Tag, 20 and 39 must leave it standing, and 38
    // replaces it. The last step expects an empty Tag, which shows that an empty definition is
    // written and not treated like a missing one.
    const Step steps[] = {
        {5, "BlockTypeText 3 BlockTypeNotFixedSupplier 4 BlockTypeBadCriteriaResult 2 BlockTypeBlockByUser"},
        {20, "BlockTypeText 3 BlockTypeNotFixedSupplier 4 BlockTypeBadCriteriaResult 2 BlockTypeBlockByUser"},
        {39, "BlockTypeText 3 BlockTypeNotFixedSupplier 4 BlockTypeBadCriteriaResult 2 BlockTypeBlockByUser"},
        {38, "PositionTypeText 1 PositionTypeBefore 2 PositionTypeAfter"},
        {3, ""},
    };
    for (const Step &s : steps) {
        EXPECT_TRUE(SetComboTypeTag(&combo, s.number)) << s.number;
        EXPECT_EQ(combo.property("Tag").toString(), s.tag) << s.number;
    }
    // Writing the code list into the Tag adds no items to the box and removes none.
    EXPECT_EQ(combo.count(), 1);
    EXPECT_FALSE(SetComboTypeTag(nullptr, 1));
}

} // namespace
