// The condition card with its list values and the value dialog: the default
// rule of the list, the checks, the writes in one action (and their roll
// back), and the header row that is never a value, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/frmCondition.h"
#include "reference/frmConditionRow.h"
#include "reference/ReferenceKinds.h"

#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/LocalNumbers.h"
#include "testing/RegionalTexts.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Platform::FlexGrid;

class ConditionCard : public ReferenceTesting::CardTest {
protected:
    QWidget *open(int action, const QString &id) { return openCard(4, action, id); }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        form->findChild<QLineEdit *>(box)->setText(text);
    }
    static FlexGrid *grid(QWidget *card) { return card->findChild<FlexGrid *>("flexConditions"); }
    // Adds a value through the dialog.
    void addValue(QWidget *card, const QString &number, const QString &name, const QString &percent)
    {
        Testing::Click(card, "cmdAddNewItem");
        QWidget *dialog = Testing::TopForm();
        ASSERT_NE(dialog, card);
        type(dialog, "txtNumber", number);
        type(dialog, "txtName", name);
        type(dialog, "txtPercent", percent);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), card);
    }
    // Name and default flag of each value in the grid.
    static QStringList values(QWidget *card)
    {
        QStringList rows;
        FlexGrid *g = grid(card);
        for (int r = 1; r < g->Rows(); ++r) rows << g->TextMatrix(r, 3) + ":" + g->TextMatrix(r, 2);
        return rows;
    }
    // The current values of a condition as stored: name:default:order.
    QStringList stored(const QString &condition)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT Name, DefaultValue, OrderRow FROM ConditionRow WHERE ConditionID = "
                                      + condition + " AND ObjectEndDate = '9999-12-31 23:59:59' ORDER BY OrderRow",
                                  rs));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            const QString flag = rs.value(1).toString().toLower();
            const bool on = flag == "true" || (flag != "false" && flag.toInt() != 0);
            rows << rs.value(0).toString() + ":" + (on ? "True" : "False") + ":" + rs.value(2).toString();
        }
        return rows;
    }
    int count(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs));
        return rs.value(0).toInt();
    }
};

TEST_P(ConditionCard, KeepsListValuesWithOneDefault)
{
    QWidget *card = open(1, QString());
    EXPECT_EQ(grid(card)->Rows(), 1);
    EXPECT_TRUE(card->findChild<QRadioButton *>("optType0")->isChecked());
    EXPECT_FALSE(card->findChild<QGroupBox *>("fraValue")->isEnabled());
    type(card, "txtNumber", "C-1");
    type(card, "txtName", "Surface");

    // The first value is the default, later ones are not; Close adds nothing.
    addValue(card, "1", "Smooth", "50");
    addValue(card, "2", "Rough", "30");
    Testing::Click(card, "cmdAddNewItem");
    closeForm(Testing::TopForm());
    addValue(card, "2", "Scratched", "20");
    EXPECT_EQ(values(card), (QStringList{"Smooth:True", "Rough:False", "Scratched:False"}));
    EXPECT_EQ(grid(card)->TextMatrix(1, 5), "Yes");
    EXPECT_EQ(grid(card)->TextMatrix(2, 5), "No");

    // The default moves to the current row.
    grid(card)->SetRow(2);
    Testing::Click(card, "cmdDefault");
    EXPECT_EQ(values(card), (QStringList{"Smooth:False", "Rough:True", "Scratched:False"}));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    const QString id = QString::number(count("SELECT MAX(ObjectID) FROM Condition"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Condition WHERE ConditionType = 1 AND Number = 'C-1'"), 1);
    EXPECT_EQ(stored(id), (QStringList{"Smooth:False:1", "Rough:True:2", "Scratched:False:3"}));

    // Deleting the default row 2 moves the mark to row 1; a save renumbers.
    QTest::qWait(1100);
    card = open(2, id);
    EXPECT_EQ(values(card), (QStringList{"Smooth:False", "Rough:True", "Scratched:False"}));
    grid(card)->SetRow(2);
    Testing::Click(card, "cmdDeleteItem");
    EXPECT_EQ(values(card), (QStringList{"Smooth:True", "Scratched:False"}));
    // Deleting the default row 1 gives it to the new row 1.
    grid(card)->SetRow(1);
    Testing::Click(card, "cmdDeleteItem");
    EXPECT_EQ(values(card), QStringList{"Scratched:True"});
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(stored(id), QStringList{"Scratched:True:1"});

    // The only value deleted leaves no default; switched to the value type
    // the list is kept and saved again.
    QTest::qWait(1100);
    card = open(2, id);
    Testing::Click(card, "optType1");
    EXPECT_TRUE(card->findChild<QGroupBox *>("fraValue")->isEnabled());
    EXPECT_FALSE(grid(card)->isEnabled());
    type(card, "txtValueFrom", Testing::Local("1.5"));
    type(card, "txtValueTo", Testing::Local("1.5"));
    type(card, "txtValueDefault", "7");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Condition WHERE ConditionType = 2 AND ObjectEndDate = '9999-12-31 23:59:59'"),
              1);
    EXPECT_EQ(stored(id), QStringList{"Scratched:True:1"});

    // Viewing: locked, the list enabled for reading, its buttons not.
    card = open(4, id);
    EXPECT_EQ(MivoCommon::NumericValue(card->findChild<QLineEdit *>("txtValueFrom")->text()), 1.5);
    EXPECT_TRUE(card->findChild<QRadioButton *>("optType1")->isChecked());
    EXPECT_FALSE(card->findChild<QRadioButton *>("optType0")->isEnabled());
    EXPECT_TRUE(grid(card)->isEnabled());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdAddNewItem")->isEnabled());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdDefault")->isEnabled());
    closeForm(card);

    // Deleting closes the condition and its values in one action.
    QTest::qWait(1100);
    card = open(3, id);
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Condition WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 0);
    EXPECT_TRUE(stored(id).isEmpty());
}

TEST_P(ConditionCard, ChecksTheCardAndTheValueDialog)
{
    insertRow("Condition", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, ConditionType",
              {"C-1", "Old", 1});
    QWidget *card = open(1, QString());
    type(card, "txtNumber", "C-1");
    type(card, "txtValueFrom", "5");
    type(card, "txtValueTo", "4");
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    for (const char *part : {"name", "already in use", "greater"})
        EXPECT_TRUE(presenter->boxes[0].text.contains(part)) << presenter->boxes[0].text.toStdString();
    type(card, "txtValueTo", "x");
    presenter->boxes.clear();
    ok(card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("\"To\"")) << presenter->boxes[0].text.toStdString();
    EXPECT_FALSE(presenter->boxes[0].text.contains("greater"));

    // The dialog: percents from 0 to 100, a name before OK.
    Testing::Click(card, "cmdAddNewItem");
    auto *dialog = qobject_cast<MivoReference::frmConditionRow *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRow().percent, "0");
    EXPECT_TRUE(dialog->GetRow().name.isEmpty());
    const struct {
        const char *percent;
        bool accepted;
        const char *message;
    } percents[] = {{"0", true, ""},
                    {"100", true, ""},
                    {"12.5", true, ""},
                    {"-0.5", false, "from 0 to 100"},
                    {"100.5", false, "from 0 to 100"},
                    {"abc", false, "from 0 to 100"},
                    {"", false, "from 0 to 100"}};
    // Each percent typed and the box left with Tab.
    auto *percent = dialog->findChild<QLineEdit *>("txtPercent");
    for (const auto &p : percents) {
        presenter->boxes.clear();
        typeOver(percent, Testing::Local(p.percent));
        QTest::keyClick(percent, Qt::Key_Tab);
        QApplication::processEvents();
        if (p.accepted) {
            EXPECT_TRUE(presenter->boxes.empty()) << p.percent;
            continue;
        }
        ASSERT_EQ(presenter->boxes.size(), 1u) << p.percent;
        EXPECT_TRUE(presenter->boxes[0].text.contains(p.message)) << presenter->boxes[0].text.toStdString();
    }
    type(dialog, "txtPercent", "10");
    presenter->boxes.clear();
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "Please enter the name.");
    type(dialog, "txtName", "Bent");
    ok(dialog);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(values(card), QStringList{"Bent:True"});
}

// A value a box refuses is never stored or handed back, however the person
// goes on from the box: OK clicked with the mouse (the click leaves the focus
// in the box) or Enter. The box's own message shows once, the focus stays.
TEST_P(ConditionCard, ABoxRefusesItsValueAtOkAndAtEnter)
{
    enum Way { MouseOnOk, Enter };
    const struct {
        bool dialog;
        const char *box, *typed, *message;
    } cases[] = {
        {false, "txtValueFrom", "x", "Please enter a number in \"From\"."},
        {false, "txtValueFrom", "1e20", "Please enter a number in \"From\"."},
        {false, "txtValueTo", "12x", "Please enter a number in \"To\"."},
        {false, "txtValueDefault", "", "Please enter a number as the default value."},
        {true, "txtPercent", "150", "The percent must be a number from 0 to 100."},
        {true, "txtPercent", "-1", "The percent must be a number from 0 to 100."},
        {true, "txtPercent", "abc", "The percent must be a number from 0 to 100."},
        {true, "txtPercent", "", "The percent must be a number from 0 to 100."},
    };
    for (const auto &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.box) + " " + c.typed + (way == MouseOnOk ? " OK" : " Enter"));
            QWidget *card = open(1, QString());
            type(card, "txtNumber", "C-9");
            type(card, "txtName", "Gloss");
            QWidget *form = card;
            if (!c.dialog) Testing::Click(card, "optType1"); // the value boxes take input
            if (c.dialog) {
                Testing::Click(card, "cmdAddNewItem");
                form = Testing::TopForm();
                ASSERT_NE(form, card);
                type(form, "txtName", "Bent");
            }
            presenter->boxes.clear();
            auto *box = form->findChild<QLineEdit *>(c.box);
            typeOver(box, QString::fromLatin1(c.typed));
            Testing::OkOrEnter(form, box, way == MouseOnOk);
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, c.message);
            EXPECT_EQ(Testing::TopForm(), form);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Condition"), 0);
            EXPECT_EQ(grid(card)->Rows(), 1) << "no value handed back";
            if (c.dialog) closeForm(form);
            closeForm(card);
        }
}

// An amount beyond what an amount column stores is refused by the kind's
// save itself, whoever asks for it, with the message that names the field
// (the writer never sees it); the largest amount is stored.
TEST_P(ConditionCard, TheSaveRefusesAnAmountBeyondTheLimitNamingTheField)
{
    const struct {
        const char *column, *value, *message;
    } cases[] = {
        {"ValueFrom", "1e20", "Please enter a number in \"From\"."},
        {"ValueTo", "-100000000000", "Please enter a number in \"To\"."},
        {"DefaultValue", "500000000000000", "Please enter a number as the default value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        MivoForms::RecordValues values;
        values.Set("Name", "Gloss");
        values.Set("Number", QStringLiteral("L-%1").arg(c.column));
        values.Set("ConditionType", "2");
        for (const char *column : {"ValueFrom", "ValueTo", "DefaultValue"})
            values.Set(column, QString::fromLatin1(column) == c.column ? QString::fromLatin1(c.value) : "1");
        values.Set("DefaultText", "");
        presenter->boxes.clear();
        QString id;
        EXPECT_FALSE(MivoForms::RecordSave(MivoReference::ConditionFormType).Save(1, values, id));
        ASSERT_EQ(presenter->boxes.size(), 1u);
        EXPECT_EQ(presenter->boxes[0].text, c.message);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Condition"), 0);
    }
    MivoForms::RecordValues largest;
    for (const char *column : {"Name", "Number"}) largest.Set(column, "Largest");
    largest.Set("ConditionType", "2");
    for (const char *column : {"ValueFrom", "ValueTo", "DefaultValue"}) largest.Set(column, "99999999999.9999");
    largest.Set("DefaultText", "");
    QString id;
    EXPECT_TRUE(MivoForms::RecordSave(MivoReference::ConditionFormType).Save(1, largest, id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Condition"), 1);
}

// A number typed into a value box is read once, where it is typed, by the
// reader of the person's desktop, and leaves the card as its value: a text
// that desktop reads as no number (thousands grouped, another desktop's
// separator) is refused at OK clicked with the mouse with the box's message,
// the focus back in the box, and nothing is stored; the desktop's own
// decimal is stored as its value, never as another number, and the card
// opened again shows it as the person typed it.
TEST_P(ConditionCard, ANumberTypedIsStoredAsItsValueOnEveryDesktop)
{
    int n = 0;
    for (const Testing::TypedInLocale &t : Testing::NumberBoxTexts) {
        const QString typed = QString::fromUtf8(t.typed);
        SCOPED_TRACE(std::string(t.locale) + " " + t.typed);
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(t.locale))};
        const QString number = QStringLiteral("T-%1").arg(++n);
        const QString stored = QStringLiteral("SELECT COUNT(*) FROM Condition WHERE Number = '") + number + u'\'';
        QWidget *card = open(1, QString());
        type(card, "txtNumber", number);
        type(card, "txtName", "Gloss");
        Testing::Click(card, "optType1"); // the value boxes take input
        type(card, "txtValueTo", "20");
        type(card, "txtValueDefault", "20");
        auto *from = card->findChild<QLineEdit *>("txtValueFrom");
        Testing::Retype(from, typed);
        presenter->boxes.clear();
        Testing::ClickOK(card);
        if (!t.decimal) {
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, "Please enter a number in \"From\".");
            EXPECT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(QApplication::focusWidget(), from);
            EXPECT_EQ(count(stored), 0);
            closeForm(card);
            continue;
        }
        EXPECT_TRUE(presenter->boxes.empty())
            << (presenter->boxes.empty() ? std::string() : presenter->boxes[0].text.toStdString());
        ASSERT_NE(Testing::TopForm(), card);
        EXPECT_EQ(count(stored + QStringLiteral(" AND ValueFrom = 12.5 AND ValueTo = 20")), 1);
        const QString id = QString::number(
            count(QStringLiteral("SELECT MAX(ObjectID) FROM Condition WHERE Number = '") + number + u'\''));
        card = open(4, id);
        EXPECT_EQ(card->findChild<QLineEdit *>("txtValueFrom")->text(), typed);
        closeForm(card);
    }
}

// A limit typed finer than the four decimals its column keeps is refused
// with the message that says so, at OK clicked with the mouse and when the
// save is called directly, on every desktop: 0,00001 is never stored as 0,
// nor 0,00005 as 0,0001. Four decimals are stored as typed.
TEST_P(ConditionCard, ALimitFinerThanItsColumnKeepsIsRefusedNeverRounded)
{
    const QString tooFine = QStringLiteral("The number has more decimals than this box keeps");
    const struct {
        const char *from, *to, *kept; // kept: the stored limits, nullptr: refused
    } cases[] = {
        {"0.00001", "0.00005", nullptr},
        {"-0.00001", "1", nullptr},
        {"0", "0.00005", nullptr},
        {"12.34567", "20", nullptr},
        {"0.0001", "12.3456", "0.0001:12.3456"},
    };
    int n = 0;
    for (const char *locale : {"C", "de_DE", "fr_FR", "tr_TR"}) {
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(locale))};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.from + " " + c.to);
            const QString number = QStringLiteral("F-%1").arg(++n);
            const QString stored = QStringLiteral("SELECT COUNT(*) FROM Condition WHERE Number = '") + number + u'\'';
            QWidget *card = open(1, QString());
            type(card, "txtNumber", number);
            type(card, "txtName", "Gloss");
            Testing::Click(card, "optType1"); // the value boxes take input
            type(card, "txtValueDefault", Testing::Local(c.kept ? "1" : "0"));
            // The finer limit is typed last, key by key, and OK clicked
            // with the focus still in its box.
            const bool toLast = QByteArray(c.to).contains("0.0000");
            type(card, toLast ? "txtValueFrom" : "txtValueTo", Testing::Local(toLast ? c.from : c.to));
            Testing::Retype(card->findChild<QLineEdit *>(toLast ? "txtValueTo" : "txtValueFrom"),
                            Testing::Local(toLast ? c.to : c.from));
            presenter->boxes.clear();
            Testing::ClickOK(card);
            if (!c.kept) {
                ASSERT_FALSE(presenter->boxes.empty());
                EXPECT_TRUE(presenter->boxes[0].text.startsWith(tooFine)) << presenter->boxes[0].text.toStdString();
                EXPECT_TRUE(presenter->boxes[0].text.contains(QStringLiteral("four decimals")));
                EXPECT_EQ(Testing::TopForm(), card);
                EXPECT_EQ(count(stored), 0);
                closeForm(card);
            } else {
                EXPECT_TRUE(presenter->boxes.empty())
                    << (presenter->boxes.empty() ? std::string() : presenter->boxes[0].text.toStdString());
                EXPECT_EQ(count(stored + QStringLiteral(" AND ValueFrom = 0.0001 AND ValueTo = 12.3456")), 1);
            }
            // The same limits handed to the save directly, in the canonical form.
            MivoForms::RecordValues values;
            values.Set("Name", "Gloss");
            values.Set("Number", number + QStringLiteral("-S"));
            values.Set("ConditionType", "2");
            values.Set("ValueFrom", QString::fromLatin1(c.from));
            values.Set("ValueTo", QString::fromLatin1(c.to));
            values.Set("DefaultValue", c.kept ? "1" : "0");
            values.Set("DefaultText", "");
            presenter->boxes.clear();
            QString id;
            EXPECT_EQ(MivoForms::RecordSave(MivoReference::ConditionFormType).Save(1, values, id), c.kept != nullptr);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Condition WHERE Number = '") + number
                            + QStringLiteral("-S'")),
                      c.kept ? 1 : 0);
            if (!c.kept) {
                ASSERT_FALSE(presenter->boxes.empty());
                EXPECT_TRUE(presenter->boxes[0].text.contains(tooFine)) << presenter->boxes[0].text.toStdString();
            }
        }
    }
}

// Whoever calls the kind's save hands its numbers in the canonical form,
// judged alike on every desktop: "12.5" is stored as 12.5 on a desktop with
// a decimal comma too, and a person's "12,5" handed past the card is no
// number there either, refused with the message that names the field.
TEST_P(ConditionCard, ASaveCalledDirectlyTakesTheCanonicalFormOnEveryDesktop)
{
    int n = 0;
    for (const char *locale : {"C", "de_DE"}) {
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(locale))};
        for (const char *from : {"12.5", "12,5"}) {
            SCOPED_TRACE(std::string(locale) + " " + from);
            // "12,5" is handed past the card on purpose: the watcher is told.
            const Testing::RegionalProgramTextsAllowed onPurpose;
            const bool canonical = QByteArray(from) == "12.5";
            const QString number = QStringLiteral("D-%1").arg(++n);
            MivoForms::RecordValues values;
            values.Set("Name", "Gloss");
            values.Set("Number", number);
            values.Set("ConditionType", "2");
            values.Set("ValueFrom", QString::fromLatin1(from));
            values.Set("ValueTo", "20");
            values.Set("DefaultValue", "20");
            values.Set("DefaultText", "");
            presenter->boxes.clear();
            QString id;
            EXPECT_EQ(MivoForms::RecordSave(MivoReference::ConditionFormType).Save(1, values, id), canonical);
            const QString stored = QStringLiteral("SELECT COUNT(*) FROM Condition WHERE Number = '") + number + u'\'';
            if (canonical) {
                EXPECT_TRUE(presenter->boxes.empty());
                EXPECT_EQ(count(stored + QStringLiteral(" AND ValueFrom = 12.5")), 1);
            } else {
                ASSERT_EQ(presenter->boxes.size(), 1u);
                EXPECT_EQ(presenter->boxes[0].text, "Please enter a number in \"From\".");
                EXPECT_EQ(count(stored), 0);
            }
        }
    }
}

// A list value whose percent its box refuses, put in the list without the
// box (as an opener that takes the dialog's returned row does), is refused
// by the card's save with the box's message, and nothing is stored; a
// percent from 0 to 100 is stored as typed.
TEST_P(ConditionCard, TheSaveRefusesAPercentTheBoxRefuses)
{
    int n = 0;
    for (const char *percent : {"abc", "150", "-1", "", "12.5"}) {
        SCOPED_TRACE(percent);
        const bool refused = QString::fromLatin1(percent) != "12.5";
        QWidget *card = open(1, QString());
        type(card, "txtNumber", QStringLiteral("P-%1").arg(++n));
        type(card, "txtName", "Gloss");
        Testing::PutOnlyRow(grid(card), {"1", "", "True", "Matt", Testing::Local(percent)});
        presenter->boxes.clear();
        ok(card);
        if (refused) {
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, "The percent must be a number from 0 to 100.");
            EXPECT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Condition"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ConditionRow"), 0);
            closeForm(card);
        } else {
            EXPECT_TRUE(presenter->boxes.empty());
            EXPECT_NE(Testing::TopForm(), card);
            Db::Recordset rs;
            ASSERT_TRUE(direct->query("SELECT ConditionPercent FROM ConditionRow", rs));
            const QVariant stored = rs.value(0);
            EXPECT_EQ(stored.metaType() == QMetaType::fromType<Currency>() ? stored.value<Currency>().toDouble()
                                                                           : stored.toDouble(),
                      12.5);
        }
    }
}

TEST_P(ConditionCard, TheHeaderRowIsNoValue)
{
    // A list without values: a double click on the header opens nothing.
    QWidget *card = open(1, QString());
    grid(card)->SetRow(0);
    emit grid(card)->DblClick();
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm(), card);
    addValue(card, "7", "Dull", "5");
    closeForm(card);

    // A stored value opens read-only, as stored, whatever the card's Action.
    insertRow("Condition", 3, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, ConditionType",
              {"C-3", "Gloss", 1});
    insertRow("ConditionRow", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59",
              "ConditionID, Number, Name, ConditionPercent, DefaultValue, OrderRow", {3, "V1", "Matt", 40, true, 1});
    for (int action : {2, 4}) {
        card = open(action, "3");
        grid(card)->SetRow(1);
        emit grid(card)->DblClick();
        QApplication::processEvents();
        auto *dialog = qobject_cast<MivoReference::frmConditionRow *>(Testing::TopForm());
        ASSERT_NE(dialog, nullptr) << action;
        EXPECT_EQ(dialog->GetRow().name, "Matt");
        EXPECT_EQ(dialog->GetRow().number, "V1");
        EXPECT_EQ(MivoCommon::NumericValue(dialog->GetRow().percent), 40);
        EXPECT_TRUE(dialog->GetRow().isDefault);
        EXPECT_TRUE(dialog->findChild<QLineEdit *>("txtName")->isReadOnly());
        EXPECT_FALSE(dialog->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
        closeForm(dialog);
        EXPECT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(values(card), QStringList{"Matt:True"});
        closeForm(card);
    }
}

TEST_P(ConditionCard, AFailedValueWriteRollsTheConditionBack)
{
    QWidget *card = open(1, QString());
    type(card, "txtNumber", "C-9");
    type(card, "txtName", "Colour");
    addValue(card, "1", "Red", "10");
    // The values cannot be written: the condition must not be kept alone.
    ASSERT_TRUE(direct->execute("DROP TABLE ConditionRow"));
    presenter->reports.clear();
    ok(card);
    // The failure is told, the card keeps its input, nothing is kept.
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->reports.size(), 1u);
    EXPECT_TRUE(presenter->reports[0].text.contains("could not be saved"));
    EXPECT_EQ(values(card), QStringList{"Red:True"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Condition"), 0);
}

TEST_P(ConditionCard, ShowsItsTextsAndPicture)
{
    QWidget *card = open(1, QString());
    addValue(card, "1", "Smooth", "50");
    Testing::Click(card, "cmdAddNewItem");
    QWidget *dialog = Testing::TopForm();
    for (QWidget *form : {card, dialog}) {
        for (QWidget *w : form->findChildren<QWidget *>()) {
            QString text = w->toolTip();
            if (auto *b = qobject_cast<QAbstractButton *>(w)) text += b->text();
            if (auto *l = qobject_cast<QLabel *>(w)) text += l->text();
            if (auto *g = qobject_cast<QGroupBox *>(w)) text += g->title();
            if (auto *e = qobject_cast<QLineEdit *>(w)) text += e->text();
            EXPECT_FALSE(text.contains("Missing")) << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(grid(card)->TextMatrix(0, 4), "Percent");
    EXPECT_EQ(grid(card)->TextMatrix(0, 5), "Default");
    EXPECT_EQ(card->findChild<QRadioButton *>("optType2")->text(), "Text");
    dialog->grab().save(QDir::currentPath() + "/condition_value.png");
    closeForm(dialog);
    card->grab().save(QDir::currentPath() + "/condition_card.png");
}

PELVARINE_BOTH_ENGINES(ConditionCard);

} // namespace
