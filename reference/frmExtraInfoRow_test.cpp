// The extra-information value dialog opened by a host as the lot forms open
// it: the condition's part shown, the recorded value selected, and the whole
// value handed back in one row for every type, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/frmExtraInfoRow.h"

#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/StackedForm.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Platform::FlexGrid;

// A form that records extra information: it opens the dialog for one of its
// rows and keeps what comes back.
class ValueHost : public MivoForms::StackedForm {
public:
    ValueHost()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
    bool SecondryFormReturn() override
    {
        ++returns;
        answer = MivoCommon::ReturnArray();
        return true;
    }
    int returns = 0;
    MivoCommon::TextArray answer;
};

// What the host recorded in its row.
struct Recorded {
    QString condition;
    int action = 2;
    int type = 0; // the type the host recorded
    QString percent = "0", row = "0", from = "0", to = "0", value = "0", text;
};

// A value condition between 10 and 20 whose default is 15, as its host
// recorded it.
Recorded ValueFrom10To20()
{
    Recorded r;
    r.condition = "2";
    r.type = 2;
    r.from = "10";
    r.to = "20";
    r.value = "15";
    return r;
}

class ExtraInfoValue : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        const char *columns = "Number, Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        condition(1, columns, {"C-1", "Surface", 1, 0, 0, 0, ""});
        condition(2, columns, {"C-2", "Thickness", 2, 10, 20, 15, ""});
        condition(3, columns, {"C-3", "Remark", 3, 0, 0, 0, "none"});
        condition(4, columns, {"C-4", "Colour", 1, 0, 0, 0, ""}); // a list without values
        const char *rowColumns = "ConditionID, Number, Name, ConditionPercent, DefaultValue, OrderRow";
        value(11, rowColumns, {1, "1", "Smooth", 100, 1, 1});
        value(12, rowColumns, {1, "2", "Rough", 30, 0, 2});
        value(13, rowColumns, {1, "3", "Scratched", 0, 0, 3});
        ASSERT_TRUE(host.EnsureLoaded());
        ASSERT_TRUE(MivoForms::ShowMivoForm(&host, nullptr, true));
    }
    void condition(int id, const char *columns, const QVariantList &values)
    {
        insertRow("Condition", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
    }
    void value(int id, const char *columns, const QVariantList &values)
    {
        insertRow("ConditionRow", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
    }
    // Opens the dialog with the host's calling protocol.
    QWidget *openFor(const Recorded &r, const QString &name = "As recorded")
    {
        MivoForms::ClearReturnArray();
        QWidget *dialog = MivoForms::NewForm("frmExtraInfoRow");
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->setProperty("ConditionID", r.condition);
        dialog->setProperty("Action", r.action);
        dialog->setProperty("GreatNumber", 7);
        dialog->setProperty("ExtraInfoID", "5");
        dialog->setProperty("ExtraInfoRowID", "9");
        dialog->setProperty("ConditionName", name);
        dialog->setProperty("ConditionType", r.type);
        dialog->setProperty("ConditionPercent", r.percent);
        dialog->setProperty("ConditionRowID", r.row);
        dialog->setProperty("ValueFrom", r.from);
        dialog->setProperty("ValueTo", r.to);
        dialog->setProperty("ValueDefault", r.value);
        dialog->setProperty("TextValue", r.text);
        EXPECT_TRUE(MivoForms::ShowMivoForm(dialog, &host, false));
        return dialog;
    }
    static FlexGrid *grid(QWidget *dialog) { return dialog->findChild<FlexGrid *>("flexValue"); }
    static QString shownPanel(QWidget *dialog)
    {
        QString shown;
        for (const char *panel : {"picConditionType", "picValue", "picText"})
            if (dialog->findChild<QWidget *>(panel)->isVisibleTo(dialog)) shown += panel;
        return shown;
    }
    // Columns 1 to 9 of the answer.
    QStringList answer() const
    {
        QStringList out;
        if (host.answer.UBound(2) < 1) return out;
        for (int c = 1; c <= 9; ++c) out << host.answer.value(c, 1);
        return out;
    }
    // A number as the dialog shows it, read as the user reads it.
    static double number(const QString &text) { return MivoCommon::NumericValue(text); }

    ValueHost host;
};

TEST_P(ExtraInfoValue, ListValueSelectedWithItsRecordedPercentAndChangedByTheUser)
{
    Recorded r;
    r.condition = "1";
    r.type = 1;
    r.percent = "12";
    r.row = "12";
    QWidget *dialog = openFor(r);
    EXPECT_EQ(shownPanel(dialog), "picConditionType");
    FlexGrid *g = grid(dialog);
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(0, 0), "Number");
    EXPECT_EQ(g->TextMatrix(0, 2), "Name");
    EXPECT_EQ(g->TextMatrix(0, 3), "Percent");
    // The recorded value is selected and shows the percent recorded with it.
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(number(g->TextMatrix(2, 3)), 12);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtName")->text(), "As recorded");
    EXPECT_TRUE(dialog->findChild<QLineEdit *>("txtName")->isReadOnly());

    g->SetRow(3);
    ok(dialog);
    ASSERT_EQ(Testing::TopForm(), &host);
    const QStringList a = answer();
    ASSERT_EQ(a.size(), 9);
    EXPECT_EQ(a.mid(0, 7), (QStringList{"5", "As recorded", "7", "9", "1", "1", "13"}));
    EXPECT_EQ(number(a[7]), 0);
    EXPECT_EQ(a[8], "Scratched");

    // A recorded value that no longer exists leaves the selection where
    // loading put it, and OK answers that row.
    r.row = "99";
    dialog = openFor(r);
    const int row = grid(dialog)->Row();
    ASSERT_GE(row, 1);
    ok(dialog);
    EXPECT_EQ(answer()[6], QString::number(10 + row)); // keys 11 to 13 in list order
}

TEST_P(ExtraInfoValue, EachTypeAnswersItsColumns)
{
    struct Case {
        const char *name;
        QString condition;
        int hostType;
        QString value, text;
        const char *panel;
        QStringList last; // columns 6 to 9
    };
    const Case cases[] = {
        // The bounds come back unchanged; a number outside them is taken.
        {"value", "2", 2, "150", "", "picValue", {"2", "10", "20", "150"}},
        {"text", "3", 3, "0", "line one\nline two", "picText", {"3", "", "", "line one\nline two"}},
        // No recorded type: only the first six columns.
        {"no type", "2", 0, "150", "", "picValue", {"0", "", "", ""}},
        // The stored type picks the panel, the host's type the columns.
        {"types differ", "3", 2, "4", "ignored", "picText", {"2", "0", "0", "4"}},
        // A list without values never answers the header's captions.
        {"empty list", "4", 1, "0", "", "picConditionType", {"1", "", "", ""}},
    };
    for (const Case &c : cases) {
        Recorded r;
        r.condition = c.condition;
        r.type = c.hostType;
        if (c.hostType == 2) {
            r.from = c.name == QString("types differ") ? "0" : "10";
            r.to = c.name == QString("types differ") ? "0" : "20";
            r.value = c.value;
        }
        if (c.hostType == 3) r.text = c.text;
        QWidget *dialog = openFor(r);
        EXPECT_EQ(shownPanel(dialog), c.panel) << c.name;
        if (c.hostType == 0) dialog->findChild<QLineEdit *>("txtValueDefault")->setText(c.value);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), &host) << c.name;
        const QStringList a = answer();
        ASSERT_EQ(a.size(), 9) << c.name;
        EXPECT_EQ(a.mid(0, 5), (QStringList{"5", "As recorded", "7", "9", c.condition})) << c.name;
        QStringList last = a.mid(5);
        for (QString &v : last)
            if (v.contains('.')) v = QString::number(v.toDouble()); // currency columns read back as numbers
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST_P(ExtraInfoValue, ValueAndTextChecksAndTheViewOnly)
{
    Recorded r = ValueFrom10To20();
    QWidget *dialog = openFor(r);
    auto *from = dialog->findChild<QLineEdit *>("txtValueFrom");
    auto *value = dialog->findChild<QLineEdit *>("txtValueDefault");
    EXPECT_TRUE(from->isReadOnly());
    EXPECT_FALSE(value->isReadOnly());
    // Not a number: refused, also when OK is pressed without leaving the box.
    value->setText("abc");
    presenter->boxes.clear();
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(host.returns, 0);
    closeForm(dialog);
    EXPECT_EQ(host.answer.UBound(2), 0); // Close answers nothing

    // A text is kept within 250 characters.
    r = Recorded();
    r.condition = "3";
    r.type = 3;
    dialog = openFor(r);
    auto *text = dialog->findChild<QPlainTextEdit *>("txtText");
    EXPECT_EQ(text->toPlainText(), ""); // the host's empty text replaced the default
    text->setPlainText(QString(300, 'x'));
    ok(dialog);
    EXPECT_EQ(answer()[8].size(), 250);

    // Viewed: locked, no OK; Close answers nothing.
    r = Recorded();
    r.condition = "1";
    r.action = 4;
    r.type = 1;
    r.row = "11";
    r.percent = "100";
    dialog = openFor(r);
    EXPECT_FALSE(grid(dialog)->isEnabled());
    EXPECT_EQ(grid(dialog)->Row(), 1);
    EXPECT_FALSE(dialog->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit *>("txtText")->isReadOnly());
    EXPECT_EQ(dialog->findChild<QObject *>("tcCaption")->property("CaptionText").toString(), "Extra information");
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        QString shown = w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w)) shown += l->text();
        EXPECT_FALSE(shown.contains("Missing")) << w->objectName().toStdString();
    }
    host.returns = 0;
    closeForm(dialog);
    EXPECT_EQ(host.returns, 1);
    EXPECT_EQ(host.answer.UBound(2), 0);
}

// A value the box refuses is never handed back, however the person goes on
// from the box: OK clicked with the mouse (the focus stays in the box) or
// Enter. The box's message shows once and the focus stays in the box.
TEST_P(ExtraInfoValue, TheValueBoxRefusesAtOkAndAtEnter)
{
    for (const char *typed : {"abc", "", "1,5x"})
        for (const bool mouseOnOk : {true, false}) {
            SCOPED_TRACE(std::string(typed) + (mouseOnOk ? " OK" : " Enter"));
            Recorded r = ValueFrom10To20();
            QWidget *dialog = openFor(r);
            host.returns = 0;
            auto *value = dialog->findChild<QLineEdit *>("txtValueDefault");
            presenter->boxes.clear();
            typeOver(value, QString::fromLatin1(typed));
            if (mouseOnOk)
                Testing::ClickOK(dialog);
            else
                QTest::keyClick(value, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, "Please enter a number.");
            EXPECT_EQ(Testing::TopForm(), dialog);
            EXPECT_EQ(QApplication::focusWidget(), value);
            EXPECT_EQ(host.returns, 0);
            typeOver(value, Testing::Local("12.5"));
            Testing::ClickOK(dialog);
            EXPECT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(host.returns, 1);
            ASSERT_EQ(answer().size(), 9);
            EXPECT_EQ(answer()[8], Testing::Local("12.5"));
        }
}

// The value as a person of each desktop types it: a text that is no number
// of the desktop (thousands grouped, another desktop's decimal separator) is
// refused at OK with the box's message and nothing goes back to the host;
// the desktop's own decimal number goes back as typed, for the host's grid.
TEST_P(ExtraInfoValue, TheValueBoxReadsOnlyTheDesktopsOwnNumbers)
{
    for (const Testing::TypedInLocale &c : Testing::NumberBoxTexts) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        Recorded r = ValueFrom10To20();
        QWidget *dialog = openFor(r);
        host.returns = 0;
        auto *value = dialog->findChild<QLineEdit *>("txtValueDefault");
        typeOver(value, QString());
        Testing::TypeCharacters(value, QString::fromUtf8(c.typed));
        presenter->boxes.clear();
        Testing::ClickOK(dialog);
        QApplication::processEvents();
        if (c.decimal) {
            EXPECT_TRUE(presenter->boxes.empty());
            EXPECT_EQ(host.returns, 1);
            ASSERT_EQ(answer().size(), 9);
            EXPECT_EQ(answer()[8], QString::fromUtf8(c.typed));
            continue;
        }
        ASSERT_EQ(presenter->boxes.size(), 1u);
        EXPECT_EQ(presenter->boxes[0].text, "Please enter a number.");
        EXPECT_EQ(Testing::TopForm(), dialog);
        EXPECT_EQ(host.returns, 0);
        closeForm(dialog);
    }
}

// On a desktop with a decimal comma the numbers a host hands the dialog,
// in the program's own form ("12.5") or as its grid shows them ("12,5"),
// show with the comma: the bounds, the default the user may keep, and the
// percent recorded with a list value. OK with nothing typed hands the value
// back without a message.
TEST_P(ExtraInfoValue, HandedNumbersShowAsAGermanUserReadsThemAndPassTheirBox)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    const struct {
        const char *from, *to, *value;
    } values[] = {{"10.5", "20.25", "12.5"}, {"10,5", "20,25", "12,5"}};
    for (const auto &v : values) {
        SCOPED_TRACE(v.value);
        Recorded r;
        r.condition = "2";
        r.type = 2;
        r.from = v.from;
        r.to = v.to;
        r.value = v.value;
        QWidget *dialog = openFor(r);
        EXPECT_EQ(dialog->findChild<QLineEdit *>("txtValueFrom")->text(), "10,5");
        EXPECT_EQ(dialog->findChild<QLineEdit *>("txtValueTo")->text(), "20,25");
        EXPECT_EQ(dialog->findChild<QLineEdit *>("txtValueDefault")->text(), "12,5");
        host.returns = 0;
        presenter->boxes.clear();
        Testing::ClickOK(dialog);
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().text.toStdString();
        EXPECT_EQ(host.returns, 1);
        ASSERT_EQ(answer().size(), 9);
        EXPECT_EQ(answer().mid(6), (QStringList{"10,5", "20,25", "12,5"}));
    }
    for (const char *percent : {"12.5", "12,5"}) {
        SCOPED_TRACE(percent);
        Recorded r;
        r.condition = "1";
        r.type = 1;
        r.percent = percent;
        r.row = "12";
        QWidget *dialog = openFor(r);
        EXPECT_EQ(grid(dialog)->Row(), 2);
        EXPECT_EQ(grid(dialog)->TextMatrix(2, 3), "12,5");
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), &host);
        ASSERT_EQ(answer().size(), 9);
        EXPECT_EQ(answer().mid(6), (QStringList{"12", "12,5", "Rough"}));
    }
}

PELVARINE_BOTH_ENGINES(ExtraInfoValue);

} // namespace
