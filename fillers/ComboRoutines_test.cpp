// The common combo routines on the database readers the database layer lends
// them: the currency list and the block-type captions.
#include "ui/ComboRoutines.h"

#include "database/Schema.h"
#include "fillers/Loaders.h"
#include "testing/EngineTest.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

class ComboReaders : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        MivoDataBase::InstallComboServices(); // as the program does at start
        main = install->connectMain();
        ASSERT_TRUE(main->isOpen());
        const MivoDataBase::TableDecl currencies{QStringLiteral("CurrencyType"),
                                                 {{QStringLiteral("Abbreviation"), MivoDataBase::ColumnKind::Text, 10}},
                                                 true,
                                                 {}};
        QString error;
        // In place of the installed table of that name.
        ASSERT_TRUE(main->execute(QStringLiteral("DROP TABLE IF EXISTS CurrencyType")));
        ASSERT_TRUE(main->execute(QStringLiteral("DELETE FROM MivoTableName WHERE TableName = 'CurrencyType'")));
        ASSERT_TRUE(MivoDataBase::CreateTables(*main, {currencies}, true, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        main.reset();
        EngineTest::TearDown();
    }
    void AddCurrency(int id, const QString &abbreviation, const QString &endDate)
    {
        ASSERT_TRUE(main->execute(
            QStringLiteral("INSERT INTO CurrencyType (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Abbreviation) "
                           "VALUES (?, '2000-01-01 00:00:00', ?, 0, ?)"),
            {id, endDate, abbreviation}))
            << main->lastError().toStdString();
    }
    void SetDefaultCurrency(const QString &value)
    {
        ASSERT_TRUE(main->execute(
            QStringLiteral(
                "INSERT INTO MivoProperty (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Value) "
                "VALUES (900, '2000-01-01 00:00:00', ?, 0, '', 'DefaultCurrency', ?)"),
            {MivoDataBase::OpenEndDateText(), value}))
            << main->lastError().toStdString();
    }
    std::unique_ptr<Db::Connection> main;
};

TEST_P(ComboReaders, CurrenciesInAbbreviationOrderWithTheFirstPreselected)
{
    AddCurrency(1, "USD", MivoDataBase::OpenEndDateText());
    AddCurrency(2, "CHF", MivoDataBase::OpenEndDateText());
    AddCurrency(3, "EUR", MivoDataBase::OpenEndDateText());
    AddCurrency(4, "DEM", "2001-12-31 23:59:59"); // no longer valid
    QComboBox combo;
    EXPECT_TRUE(LoadCurrencyCombo(&combo));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "CHF");
    EXPECT_EQ(combo.itemText(2), "USD");
    // No default currency stored: the first, as the settings form shows it.
    EXPECT_EQ(combo.currentText(), "CHF");
    EXPECT_EQ(GetComboValue(&combo), "2"); // the currency's key
}

// The stored default names the currency by its key, whatever its place in
// the sorted list: key 3 is EUR, though USD stands third.
TEST_P(ComboReaders, DefaultCurrencyPropertyPicksItsKey)
{
    AddCurrency(1, "USD", MivoDataBase::OpenEndDateText());
    AddCurrency(2, "CHF", MivoDataBase::OpenEndDateText());
    AddCurrency(3, "EUR", MivoDataBase::OpenEndDateText());
    SetDefaultCurrency("3");
    QComboBox combo;
    EXPECT_TRUE(LoadCurrencyCombo(&combo));
    EXPECT_EQ(combo.currentText(), "EUR");
    EXPECT_EQ(GetComboValue(&combo), "3");
    // A currency added later with a smaller abbreviation moves the list, not the default.
    AddCurrency(5, "AUD", MivoDataBase::OpenEndDateText());
    EXPECT_TRUE(LoadCurrencyCombo(&combo));
    EXPECT_EQ(combo.currentText(), "EUR");
}

TEST_P(ComboReaders, BlockTypeLabelShowsTheConstantsCaption)
{
    QLabel label("designed");
    EXPECT_TRUE(SetBlockTypeLabel(7, &label, true));
    EXPECT_EQ(label.text(), "Blocked by supplier evaluation");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(SetBlockTypeLabel(0, &label, true));
    EXPECT_EQ(label.text(), "Not blocked");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_TRUE(SetBlockTypeLabel(99, &label, true)); // no such constant
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

PELVARINE_BOTH_ENGINES(ComboReaders);

} // namespace
