// The settings form on both engines: every setting shown by its kind and
// written back in one action; a missing row is made by the save; the
// default currency kept by its key; the right checked by the form itself.

#include "reference/CardFixture_test.h"
#include "reference/frmProperty.h"
#include "reference/ReferenceKinds.h"

#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/SaveNotice.h"
#include "shell/ShellRegistrations.h"
#include "testing/ScopedDesktopLocale.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using MivoReference::frmProperty;

const char *const kFrom = "2000-01-01 00:00:00";
const char *const kOpen = "9999-12-31 23:59:59";

class PropertyForm : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        MivoForms::SetCommandRightCheck([this](const QString &) { return allowed; });
        // Currencies are set-up data of another subsystem: registered here for the list.
        const MivoDataBase::TableDecl currency{QStringLiteral("CurrencyType"),
                                               {{QStringLiteral("Abbreviation"), MivoDataBase::ColumnKind::Text, 10}},
                                               true,
                                               {}};
        MivoDataBase::RegisterTables({currency});
        createTables({currency});
        // Keys deliberately not in the order of abbreviations.
        insertRow("CurrencyType", 7, kFrom, kOpen, "Abbreviation", {"USD"});
        insertRow("CurrencyType", 3, kFrom, kOpen, "Abbreviation", {"CHF"});
        insertRow("CurrencyType", 5, kFrom, kOpen, "Abbreviation", {"EUR"});
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        ASSERT_TRUE(direct->execute("DELETE FROM MivoProperty WHERE Name <> 'LastDateChange'"));
    }
    // One row for every setting the form writes, with the values given (else a sound one).
    void seed(const std::map<QString, QString> &values, const QString &leaveOut = {})
    {
        int key = 100;
        frmProperty probe;
        for (const auto &s : probe.Settings()) {
            if (s.kind == frmProperty::Stamp || s.name == leaveOut) continue;
            auto it = values.find(s.name);
            QString value = it != values.end() ? it->second : QString();
            if (it == values.end()) {
                switch (s.kind) {
                case frmProperty::Code: value = "1"; break;
                case frmProperty::Whole: value = "4"; break;
                case frmProperty::Ratio: value = "0.05"; break;
                case frmProperty::Tax: value = "19"; break;
                case frmProperty::Listed: value = firstListed(s.name); break;
                default: break;
                }
            }
            insertRow("MivoProperty", ++key, kFrom, kOpen, "Number, Name, Value", {"", s.name, value});
        }
    }
    // The first level or factor the standard tables hold for the setting's list.
    QString firstListed(const QString &name)
    {
        const int type = name.startsWith("Attribute") ? 3 : 4;
        const QString sql = name.contains("InspectionLevel")
                                ? QString("SELECT MIN(Level) FROM InspectionLevel WHERE SamplingType = %1").arg(type)
                                : QString("SELECT MIN(Factor) FROM AcceptanceSampling WHERE TestType = %1").arg(type);
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs));
        return rs.value(0).toString();
    }
    frmProperty *open()
    {
        auto *form = qobject_cast<frmProperty *>(MivoForms::SharedForm("frmProperty"));
        EXPECT_NE(form, nullptr);
        form->setProperty("Action", 2);
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        QApplication::processEvents();
        return form;
    }
    QString stored(const QString &name)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(
            "SELECT Value FROM MivoProperty WHERE Name = ? AND ObjectEndDate = '9999-12-31 23:59:59'", rs, {name}));
        return rs.eof() ? QStringLiteral("<none>") : rs.value(0).toString();
    }
    int versions(const QString &name)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT COUNT(*) FROM MivoProperty WHERE Name = ?", rs, {name}));
        return rs.value(0).toInt();
    }
    bool allowed = true;
};

TEST_P(PropertyForm, ShowsEachKindAndWritesEverySettingBack)
{
    seed({{"MailServer", "PropertyNumberText"},
          {"DefaultCurrency", "7"},
          {"VariableAutomaticCalculation", "0"},
          {"DesignedSamplingDistribution", "3"},
          {"DesignedSamplingLTPD", "0,25"},
          {"DesignedSamplingAQL", "abc"},
          {"AttributeInspectionUp", "9"},
          {"VariableMethod", "2"}});
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2025-11-28 14:22:05' WHERE Name = 'LastDateChange'"));
    frmProperty *form = open();
    EXPECT_EQ(LogCount("LoadRecordset"), 0);
    // A stored value that happens to be a dictionary key is shown as it stands.
    EXPECT_EQ(form->findChild<QLineEdit *>("txtMailServer")->text(), "PropertyNumberText");
    EXPECT_EQ(form->findChild<QLineEdit *>("txtTax")->text(), "19");
    EXPECT_EQ(form->findChild<QComboBox *>("cboCurrency")->currentText(), "USD");
    EXPECT_FALSE(form->findChild<QCheckBox *>("chkVariableAutomaticCalculation")->isChecked());
    EXPECT_TRUE(form->findChild<QRadioButton *>("optDesignedSamplingDistribution1")->isChecked());
    EXPECT_EQ(form->findChild<QLineEdit *>("txtDesignedSamplingLTPD")->text(), Testing::Local("0.25"));
    EXPECT_EQ(form->findChild<QLineEdit *>("txtDesignedSamplingAQL")->text(), "0");
    EXPECT_EQ(form->findChild<QComboBox *>("cboAttributeInspectionUp")->currentIndex(), 0); // 9: no such item
    EXPECT_FALSE(form->findChild<QComboBox *>("cboVariableSamplingPlan")->isEnabled());
    // The last change in the program's date format, the whole of it in view.
    auto *stamp = form->findChild<QLineEdit *>("txtLastDateChange");
    EXPECT_EQ(stamp->text(), MivoCommon::FormatDateTimeText(QDateTime(QDate(2025, 11, 28), QTime(14, 22, 5))));
    form->show();
    QApplication::processEvents();
    EXPECT_LE(stamp->fontMetrics().horizontalAdvance(stamp->text()), stamp->contentsRect().width() - 4)
        << stamp->text().toStdString();
    EXPECT_EQ(form->findChild<QTabWidget *>("sstabProperty")->count(), 4);

    // Every caption in English, none missing.
    QWidget *pane = form->findChild<QTabWidget *>("sstabProperty");
    for (QLabel *label : pane->findChildren<QLabel *>())
        if (label->objectName().startsWith("lbl")) {
            EXPECT_FALSE(label->text().isEmpty() || label->text().contains("Missing"))
                << label->objectName().toStdString();
        }
    for (QAbstractButton *button : pane->findChildren<QAbstractButton *>())
        if (button->objectName().startsWith("cmd") || button->objectName().startsWith("opt")
            || button->objectName().startsWith("chk")) {
            EXPECT_FALSE(button->text().isEmpty() || button->text().contains("Missing"))
                << button->objectName().toStdString();
        }
    auto *tabs = form->findChild<QTabWidget *>("sstabProperty");
    for (int i = 0; i < tabs->count(); ++i) EXPECT_FALSE(tabs->tabText(i).isEmpty()) << i;
    for (QComboBox *combo : form->findChildren<QComboBox *>())
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_FALSE(combo->itemText(i).contains("Missing")) << combo->objectName().toStdString();
    EXPECT_EQ(form->windowTitle().isEmpty() ? QString("Settings") : form->windowTitle(), "Settings");

    // The settings form and its first tab as a picture in the build folder.
    form->resize(660, 520);
    form->grab().save(QDir::currentPath() + "/settings_form.png");
    tabs->setCurrentIndex(2);
    form->grab().save(QDir::currentPath() + "/settings_form_variable.png");
    tabs->setCurrentIndex(0);

    form->findChild<QComboBox *>("cboCurrency")->setCurrentIndex(0); // CHF, key 3
    form->findChild<QLineEdit *>("txtMailAddress")->setText("qa@example.org");
    form->findChild<QRadioButton *>("optDesignedSamplingDistribution2")->setChecked(true);
    form->findChild<QLineEdit *>("txtAttributeLockCount")->clear();
    ok(form);
    EXPECT_EQ(FormStack::PositionOf(form), 0) << "closed after saving";
    const std::pair<const char *, const char *> expected[] = {{"DefaultCurrency", "3"},
                                                              {"MailAddress", "qa@example.org"},
                                                              {"MailServer", "PropertyNumberText"},
                                                              {"DesignedSamplingDistribution", "4"},
                                                              {"VariableAutomaticCalculation", "False"},
                                                              {"VariableMethod", "2"},
                                                              {"AttributeLockCount", ""},
                                                              {"DesignedSamplingAQL", "0"},
                                                              {"Tax", "19"},
                                                              {"VariableSamplingPlan", "1"}};
    for (const auto &[name, value] : expected) EXPECT_EQ(stored(name), value) << name;
    // The stamp is the action's own; the form never writes it.
    EXPECT_NE(stored("LastDateChange"), "2000-01-01");
    EXPECT_EQ(versions("LastDateChange"), 1);
}

// The last change shows its day as the date boxes do, with the year in full
// under every desktop locale (the German short format has two digits), and
// its time; a stamp of a day alone shows the day.
TEST_P(PropertyForm, TheLastChangeShowsTheYearInFull)
{
    seed({});
    const struct {
        const char *locale, *stored, *shown;
    } cases[] = {
        {"C", "2025-11-28 14:22:05", "28 Nov 2025 14:22:05"},
        {"de_DE", "2025-11-28 14:22:05", "28.11.2025 14:22:05"},
        {"de_DE", "2027-01-05", "05.01.2027"},
        {"en_US", "2025-11-28 14:22:05", "11/28/2025 14:22:05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.stored);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        ASSERT_TRUE(direct->execute(QString("UPDATE MivoProperty SET Value = '%1' WHERE Name = 'LastDateChange'")
                                        .arg(QString::fromLatin1(c.stored))));
        frmProperty *form = open();
        form->resize(1024, 768);
        form->show();
        QApplication::processEvents();
        auto *stamp = form->findChild<QLineEdit *>("txtLastDateChange");
        EXPECT_EQ(stamp->text(), QString::fromLatin1(c.shown));
        EXPECT_LE(stamp->fontMetrics().horizontalAdvance(stamp->text()), stamp->contentsRect().width() - 4);
        if (QByteArray(c.locale) == "de_DE" && QByteArray(c.stored).size() > 10)
            form->grab().save(QCoreApplication::applicationDirPath() + "/settings_last_change_de.png");
        form->close();
        QApplication::processEvents();
    }
}

TEST_P(PropertyForm, RefusesTaxAndUsersWithoutTheRightAndMakesMissingRows)
{
    // Without the right the form only shows the settings.
    seed({}, "MailServer");
    allowed = false;
    frmProperty *form = open();
    EXPECT_TRUE(form->findChild<QLineEdit *>("txtTax")->isReadOnly());
    form->close();
    QApplication::processEvents();

    allowed = true;
    form = open();
    presenter->boxes.clear();
    form->findChild<QLineEdit *>("txtTax")->setText("1x");
    ok(form);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_NE(FormStack::PositionOf(form), 0);

    // One row missing (a new installation): the save makes it, with the
    // rest, in the same action.
    form->findChild<QLineEdit *>("txtTax")->setText("20");
    form->findChild<QLineEdit *>("txtMailServer")->setText("mail.example");
    presenter->boxes.clear();
    ok(form);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(FormStack::PositionOf(form), 0);
    EXPECT_EQ(stored("Tax"), "20");
    EXPECT_EQ(versions("Tax"), 2);
    EXPECT_EQ(stored("MailServer"), "mail.example");
    EXPECT_EQ(versions("MailServer"), 1);
}

TEST_P(PropertyForm, AValueThatCannotBeShownStopsTheLoading)
{
    seed({{"VariableAutomaticCalculation", "maybe"}});
    open();
    EXPECT_EQ(LogCount("LoadRecordset"), 1);
}

TEST_P(PropertyForm, ChecksWholeNumbersAndRatios)
{
    const struct {
        const char *text;
        frmProperty::ValueKind kind;
        const char *key;
    } cases[] = {{"5", frmProperty::Whole, ""},
                 {"-3", frmProperty::Whole, ""},
                 {"250", frmProperty::Whole, ""},
                 {"05", frmProperty::Whole, "EnterIntegerDigit"},
                 {"5.0", frmProperty::Whole, "EnterIntegerDigit"},
                 {"", frmProperty::Whole, "EnterDigit"},
                 {"+5", frmProperty::Whole, "EnterIntegerDigit"},
                 {" 5", frmProperty::Whole, "EnterIntegerDigit"},
                 {"3000000000", frmProperty::Whole, "EnterIntegerDigit"},
                 {"0", frmProperty::Ratio, ""},
                 {"1", frmProperty::Ratio, ""},
                 {"0.5", frmProperty::Ratio, ""},
                 {"1.0001", frmProperty::Ratio, "CheckValueBetween"},
                 {"-0.1", frmProperty::Ratio, "CheckValueBetween"},
                 {"1e300", frmProperty::Ratio, "CheckValueBetween"},
                 {"x", frmProperty::Ratio, "EnterDigit"},
                 {"19", frmProperty::Tax, ""},
                 {"19.5", frmProperty::Tax, ""},
                 {"1x", frmProperty::Tax, "EnterDigitTax"}};
    // Typed as a person of the running locale types them.
    for (const auto &c : cases)
        EXPECT_EQ(frmProperty::SettingRefusal(c.kind, Testing::Local(c.text)).key, c.key) << c.text;
}

// A count or ratio its box refuses is never stored, however the person
// goes on from the box (its tab clicked first): OK clicked with the mouse
// (the focus stays in the box) or Enter. The box's message shows once and
// the focus stays; mended, OK stores the value typed and not left.
TEST_P(PropertyForm, ACountOrRatioBoxRefusesItsValueAtOkAndAtEnter)
{
    seed({});
    const struct {
        frmProperty::ValueKind kind;
        const char *typed, *message, *mended;
    } cases[] = {
        {frmProperty::Whole, "2.5", "Please enter a whole number.", "3"},
        {frmProperty::Whole, "x", "Please enter a number.", "3"},
        {frmProperty::Ratio, "1.5", "The value must be between 0 and 1.", "0.25"},
        {frmProperty::Ratio, "-0.1", "The value must be between 0 and 1.", "0.25"},
    };
    for (const auto &c : cases)
        for (const bool mouseOnOk : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (mouseOnOk ? " OK" : " Enter"));
            frmProperty *form = open();
            QLineEdit *box = nullptr;
            QString name;
            for (const auto &s : form->Settings())
                if (s.kind == c.kind && !box) {
                    box = qobject_cast<QLineEdit *>(s.control);
                    name = s.name;
                }
            ASSERT_NE(box, nullptr);
            auto *tabs = form->findChild<QTabWidget *>("sstabProperty");
            int page = 0;
            while (page < tabs->count() && !tabs->widget(page)->isAncestorOf(box)) ++page;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
            const QString before = stored(name);
            const int versionsBefore = versions(name);
            presenter->boxes.clear();
            typeOver(box, Testing::Local(c.typed));
            if (mouseOnOk)
                Testing::ClickOK(form);
            else
                QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, c.message);
            EXPECT_NE(FormStack::PositionOf(form), 0);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(stored(name), before);
            EXPECT_EQ(versions(name), versionsBefore);
            typeOver(box, Testing::Local(c.mended));
            Testing::ClickOK(form);
            EXPECT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(FormStack::PositionOf(form), 0);
            EXPECT_EQ(MivoCommon::ProgramNumberValue(stored(name)), QString::fromLatin1(c.mended).toDouble());
        }
}

// A tax and a ratio kept as typed on a desktop of the other decimal
// separator show as this user reads them, and OK without a change saves the
// settings with no message and the same values.
TEST_P(PropertyForm, ATaxAndARatioTypedWithTheOtherSeparatorShowAsThisUserReadsThem)
{
    const struct {
        const char *locale, *tax, *ratio, *shownTax, *shownRatio;
    } cases[] = {
        {"de_DE", "19.5", "0.25", "19,5", "0,25"},
        {"de_DE", "19,5", "0,25", "19,5", "0,25"},
        {"C", "19,5", "0,25", "19.5", "0.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.tax);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        ASSERT_TRUE(direct->execute("DELETE FROM MivoProperty WHERE Name <> 'LastDateChange'"));
        seed({{"Tax", c.tax}, {"DesignedSamplingLTPD", c.ratio}});
        frmProperty *form = open();
        auto *tax = form->findChild<QLineEdit *>("txtTax");
        auto *ratio = form->findChild<QLineEdit *>("txtDesignedSamplingLTPD");
        EXPECT_EQ(tax->text(), c.shownTax);
        EXPECT_EQ(ratio->text(), c.shownRatio);
        presenter->boxes.clear();
        Testing::ClickOK(form);
        QApplication::processEvents();
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().text.toStdString();
        EXPECT_EQ(FormStack::PositionOf(form), 0) << "closed after saving";
        EXPECT_EQ(stored("Tax"), "19.5") << "stored canonical";
        EXPECT_EQ(stored("DesignedSamplingLTPD"), "0.25");
        if (FormStack::PositionOf(form) != 0) form->close();
        QApplication::processEvents();
    }
}

TEST_P(PropertyForm, TheSaveChecksEveryValueAgain)
{
    seed({});
    frmProperty *form = open();
    // A value set without leaving its box: the save refuses it and writes nothing.
    QLineEdit *whole = nullptr;
    for (const auto &s : form->Settings())
        if (s.kind == frmProperty::Whole && !whole) whole = qobject_cast<QLineEdit *>(s.control);
    ASSERT_NE(whole, nullptr);
    whole->setText(Testing::Local("4.5"));
    form->findChild<QLineEdit *>("txtTax")->setText("20");
    presenter->boxes.clear();
    ok(form);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_NE(FormStack::PositionOf(form), 0);
    EXPECT_EQ(stored("Tax"), "19");
    EXPECT_EQ(versions("Tax"), 1);
}

// With no default currency stored the settings show the desktop locale's
// currency when the list has it, else the first. A tax typed over and OK
// clicked: the currency shown is the one stored, and the save is told on
// the status bar.
TEST_P(PropertyForm, WithoutAStoredCurrencyTheDesktopsIsShownAndTheSaveIsTold)
{
    seed({}, "DefaultCurrency");
    const struct {
        const char *what;
        QLocale desktop;
        const char *shown, *key;
    } cases[] = {
        {"a desktop in Germany", QLocale(QLocale::German, QLocale::Germany), "EUR", "5"},
        {"a desktop in the United States", QLocale(QLocale::English, QLocale::UnitedStates), "USD", "7"},
        {"a desktop whose currency is not listed: the first", QLocale(QLocale::Japanese, QLocale::Japan), "CHF", "3"},
    };
    bool pictured = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(direct->execute("DELETE FROM MivoProperty WHERE Name = 'DefaultCurrency'"));
        const Testing::ScopedDesktopLocale desktop(c.desktop);
        frmProperty *form = open();
        form->resize(1024, 768);
        form->show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        EXPECT_EQ(form->findChild<QComboBox *>("cboCurrency")->currentText(), c.shown);
        if (!pictured) form->grab().save(QCoreApplication::applicationDirPath() + "/settings_desktop_currency.png");
        pictured = true;

        // A click into the tax, its text taken back key by key, the new one typed.
        QLineEdit *tax = form->findChild<QLineEdit *>("txtTax");
        QTest::mouseClick(tax, Qt::LeftButton);
        QTest::keyClick(tax, Qt::Key_End);
        for (int guard = 0; guard < 10 && !tax->text().isEmpty(); ++guard) QTest::keyClick(tax, Qt::Key_Backspace);
        QTest::keyClicks(tax, "21");
        MivoForms::ClearSaveNotice();
        // The caption bar's OK as it shows: its OK-to-database picture.
        auto *okButton = form->findChild<QWidget *>("tcCaption")->findChild<QPushButton *>("cmdOKdb");
        ASSERT_NE(okButton, nullptr);
        ASSERT_TRUE(okButton->isVisible());
        QTest::mouseClick(okButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.back().text.toStdString();
        EXPECT_EQ(FormStack::PositionOf(form), 0) << "closed after saving";
        EXPECT_EQ(MivoForms::LastSaveNotice(), "The settings were saved.");
        EXPECT_EQ(stored("DefaultCurrency"), c.key);
        EXPECT_EQ(stored("Tax"), "21");
    }
}

PELVARINE_BOTH_ENGINES(PropertyForm);

} // namespace
