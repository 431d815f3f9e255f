// The lists of stored inspections on both engines: the inspection list under
// its filters (an inspection without a test is listed), the inspections of
// one depot row, and a row opened in the view under the type it was listed
// with, from the menu and from the opener the stock forms use.

#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "income_reports/IncomeLists.h"
#include "income_reports/IncomeReportsFixture_test.h"
#include "shell/FormOpeners.h"
#include "ui/ComboRoutines.h"
#include "testing/ScopedLocale.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace IncomeReportsTesting;
using namespace MivoIncomeReports;

class IncomeLists : public IncomeReportsTest {
protected:
    void SetUp() override
    {
        IncomeReportsTest::SetUp();
        if (HasFatalFailure()) return;
        income({.id = 1, .date = "2024-03-05 00:00:00"});
        income({.id = 2, .date = "2024-03-05 23:59:59", .test = 99}); // its test is not there
        income({.id = 3, .status = 3});
        income({.id = 4, .date = "2024-03-06 00:00:00"});
        income({.id = 5, .depot = 0});
    }
    // The given columns of the rows the statement reads, joined by '|'.
    static QStringList Read(const MivoForms::ListQuery &query, std::initializer_list<int> columns)
    {
        QStringList out;
        Db::Recordset rs;
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, query.tables, query.sql,
                                               MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, query.params));
        for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int c : columns) cells << MivoDataBase::GetFieldValue(rs.field(c), QString());
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList Column(Platform::FlexGrid *grid, int c)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
    }
};

TEST_P(IncomeLists, ListFollowsItsFilters)
{
    const QDate day(2024, 3, 5);
    IncomeListFilter f{.materialType = 1, .status = 1, .from = day, .to = day};
    const std::initializer_list<int> cols = {ListCol::IncomeID, ListCol::TestNumber, ListCol::InvoiceNumber,
                                             ListCol::SupplierName, ListCol::ManufacturerName};
    EXPECT_EQ(Read(IncomeListQuery(f), cols),
              (QStringList{"1|T-7|INV-1|Acme|Forge", "2||INV-1|Acme|Forge", "5|T-7|INV-1|Acme|Forge"}))
        << "the whole day, an inspection without its test among them";
    f.status = 3;
    EXPECT_EQ(Read(IncomeListQuery(f), {ListCol::IncomeID}), QStringList{"3"});
    f.status = 1;
    f.to = day.addDays(1);
    f.materialId = "1";
    f.supplierId = "1";
    EXPECT_EQ(Read(IncomeListQuery(f), {ListCol::IncomeID}), (QStringList{"1", "2", "4", "5"}));
    f.manufacturerId = "2";
    EXPECT_TRUE(Read(IncomeListQuery(f), {ListCol::IncomeID}).isEmpty());
    f.manufacturerId = "1 OR 1=1";
    EXPECT_TRUE(Read(IncomeListQuery(f), {ListCol::IncomeID}).isEmpty()) << "a key is a number or nothing";
    f = {.materialType = 1, .status = 1, .from = day.addDays(1), .to = day};
    EXPECT_TRUE(Read(IncomeListQuery(f), {ListCol::IncomeID}).isEmpty()) << "From after To";
}

TEST_P(IncomeLists, DepotRowListsAllItsInspections)
{
    EXPECT_EQ(Read(DepotIncomesQuery(1, "3"), {DepotCol::IncomeID, DepotCol::TestNumber}),
              (QStringList{"1|T-7", "2|", "3|T-7", "4|T-7"}))
        << "cancelled ones and one without its test too";
    EXPECT_TRUE(Read(DepotIncomesQuery(1, "x"), {DepotCol::IncomeID}).isEmpty());
}

TEST_P(IncomeLists, RowOpensUnderTheTypeItWasListedWith)
{
    QWidget *list = openFromMenu("CancelMaterialIncome");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->objectName(), "frmMaterialIncomeReport");
    auto *grid = list->findChild<Platform::FlexGrid *>("flexMaterialIncome");
    EXPECT_EQ(grid->Rows(), 1) << "today has no inspection";
    list->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2024, 3, 5));
    list->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2024, 3, 5));
    Testing::Click(list, "cmdResult");
    EXPECT_EQ(Column(grid, ListCol::IncomeID), (QStringList{"1", "2", "5"}));
    const QString day = MivoCommon::FormatDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(Column(grid, ListCol::IncomeDateText), (QStringList{day, day, day})) << "the day without its time";
    screenshot(list, "income-list");
    // The type box changed without a new search: the row keeps its type.
    auto *type = list->findChild<QComboBox *>("cboType");
    MivoCommon::SelectComboByID(type, 5, false, QString());
    grid->SetRow(2);
    emit grid->DblClick();
    QApplication::processEvents();
    QWidget *view = Testing::TopForm();
    ASSERT_EQ(view->objectName(), "frmMaterialIncomeView");
    EXPECT_EQ(view->property("MaterialType").toInt(), 1);
    EXPECT_EQ(view->property("MaterialID").toString(), "2");
    EXPECT_EQ(view->findChild<QLineEdit *>("txtName")->text(), "A-1   Bolt");
    EXPECT_TRUE(view->findChild<QPushButton *>("cmdCancel")->isVisible()) << "opened for cancelling";
    closeForm(view);
    EXPECT_EQ(Testing::TopForm(), list);
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on the day's header of the inspection list and of the depot
// row's chooser orders the rows by the stored moment.
TEST_P(IncomeLists, DayHeadersSortByTheMoment)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    income({.id = 6, .date = "2027-01-05 08:00:00"});
    income({.id = 7, .date = "2026-12-15 09:30:00"});
    income({.id = 8, .date = "2027-01-20 00:00:00"});
    const auto sortBy = [](Platform::FlexGrid *grid, int c) {
        QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionPressed", Q_ARG(int, c));
        QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionClicked", Q_ARG(int, c));
        QApplication::processEvents();
    };

    QWidget *list = openFromMenu("CancelMaterialIncome");
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<Platform::FlexGrid *>("flexMaterialIncome");
    list->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2026, 12, 1));
    list->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2027, 1, 31));
    Testing::Click(list, "cmdResult");
    ASSERT_EQ(Column(grid, ListCol::IncomeID), (QStringList{"6", "7", "8"}));
    EXPECT_EQ(Column(grid, ListCol::IncomeDateText), (QStringList{"05.01.2027", "15.12.2026", "20.01.2027"}));
    sortBy(grid, ListCol::IncomeDateText);
    EXPECT_EQ(Column(grid, ListCol::IncomeID), (QStringList{"7", "6", "8"}));
    EXPECT_EQ(Column(grid, ListCol::IncomeDateText), (QStringList{"15.12.2026", "05.01.2027", "20.01.2027"}));
    closeForm(list);

    // The depot row's inspections, three of them on one day at three moments.
    ASSERT_TRUE(MivoCommon::ShowMaterialIncome(4, 1, "1", nullptr, nullptr));
    QApplication::processEvents();
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmChooseMaterialIncome");
    grid = chooser->findChild<Platform::FlexGrid *>("flexMaterialIncome");
    ASSERT_EQ(Column(grid, DepotCol::IncomeID), (QStringList{"1", "2", "3", "4", "6", "7", "8"}));
    sortBy(grid, DepotCol::IncomeDateText);
    EXPECT_EQ(Column(grid, DepotCol::IncomeID), (QStringList{"1", "3", "2", "4", "7", "6", "8"}));
}

TEST_P(IncomeLists, StockFormsReachTheChooserOfTheDepotRow)
{
    // Four inspections on the depot row: the chooser lists them, and a row opens in the view.
    ASSERT_TRUE(MivoCommon::ShowMaterialIncome(4, 1, "1", nullptr, nullptr));
    QApplication::processEvents();
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmChooseMaterialIncome");
    auto *grid = chooser->findChild<Platform::FlexGrid *>("flexMaterialIncome");
    EXPECT_EQ(Column(grid, DepotCol::IncomeID), (QStringList{"1", "2", "3", "4"}));
    grid->SetRow(3);
    emit grid->DblClick();
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmMaterialIncomeView");
    EXPECT_EQ(Testing::TopForm()->property("MaterialID").toString(), "3");
    EXPECT_FALSE(Testing::TopForm()->findChild<QPushButton *>("cmdCancel")->isVisible());
    closeForm(Testing::TopForm());
    closeForm(chooser);
    // An inspection alone on no depot row opens in the view at once.
    ASSERT_TRUE(MivoCommon::ShowMaterialIncome(4, 1, "5", nullptr, nullptr));
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm()->objectName(), "frmMaterialIncomeView");
}

PELVARINE_BOTH_ENGINES(IncomeLists);

} // namespace
