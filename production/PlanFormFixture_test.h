#pragma once
// The fixture of the planning form tests, on both engines: the shell, the
// materials, stock, orders, routing and planning registered, message keys
// shown as they are, and a small factory written straight into the tables:
//   Product 40 P-40 Pump (plan 60: Cut, Weld), Product 41 P-41 Valve (plan
//   61: Weld), Product 42 P-42 Gear (plan 63: Turn, Drill); SubModule 50
//   S-50 Head (plan 62: Fit), used twice by Cut.
//   Cut 6 min a piece: 2 A-1 Bolt (unit 1), 0.5 C-1 Oil (unit 3), 2 Head,
//   the Press 120 s. Weld 1 h: 1 A-1 Bolt in unit 2, the Press 1 h.
//   Fit 30 s: 3 A-1 Bolt (unit 1), the Wrench 30 min. Turn 6 min, the Press
//   120 s; Drill without time, the Press 1 h.
//   Order O-70 of Acme: 10 pumps (tracker 81), 5 valves (tracker 82).
//   Stock of A-1: 10 (2025) and 6 (2026) in unit 1, 4 in unit 2; 3 in
//   production. The calendar: 8 hours a day from 2 to 6 March 2026.

#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/CurrentUser.h"
#include "invoices/InvoiceForms.h"
#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"
#include "orders/OrderForms.h"
#include "production/PlanForms.h"
#include "production/ProductionTables.h"
#include "routing/RoutingTables.h"
#include "stock/StockForms.h"
#include "stock/service/StockTestData_test.h"
#include "testing/SubsystemFormFixture_test.h"
#include "ui/FlexGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace PlanTesting {

using StockTesting::From;
using StockTesting::Open;

class PlanFormTest : public Testing::SubsystemFormTest {
protected:
    void registerForms() override
    {
        MivoMaterials::RegisterMaterialLinkTables();
        MivoMaterials::RegisterMaterialForms();
        MivoStock::RegisterStockForms();
        MivoInvoices::RegisterInvoiceForms();
        MivoOrders::RegisterOrderForms();
        MivoRouting::RegisterRoutingTables();
        MivoProduction::RegisterPlanningTables();
        MivoProduction::RegisterPlanForms();
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    void Restore() override
    {
        SubsystemFormTest::Restore();
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
    void SetUp() override
    {
        SubsystemFormTest::SetUp();
        if (HasFatalFailure()) return;
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("planner"));
        insertRow("Customer", 1, From, Open, "Number, Name", {"C-1", "Acme"});
        insertRow("Warehouse", 1, From, Open, "Number, Name", {"W-1", "Main"});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Frame"});
        insertRow("Product", 40, From, Open, "Number, Name, Unit, OperationPlanID", {"P-40", "Pump", 1, 60});
        insertRow("Product", 41, From, Open, "Number, Name, Unit, OperationPlanID", {"P-41", "Valve", 1, 61});
        insertRow("Product", 42, From, Open, "Number, Name, Unit, OperationPlanID", {"P-42", "Gear", 1, 63});
        insertRow("SubModule", 50, From, Open, "Number, Name, OperationPlanID", {"S-50", "Head", 62});
        insertRow("Article", 1, From, Open, "Number, Name, Unit", {"A-1", "Bolt", 1});
        insertRow("Consumable", 2, From, Open, "Number, Name, Unit", {"C-1", "Oil", 3});
        insertRow("Machine", 4, From, Open, "Number, Name, Unit", {"M-1", "Press", 1});
        insertRow("Tool", 5, From, Open, "Number, Name, Unit", {"T-1", "Wrench", 1});

        operation(11, "O-1", "Cut", "6", 2);
        operation(12, "O-2", "Weld", "1", 3);
        operation(13, "O-3", "Fit", "30", 1);
        operation(14, "O-4", "Turn", "6", 2);
        operation(15, "O-5", "Drill", "0", 3);
        int row = 100;
        for (auto [plan, op] : {std::pair{60, 11}, {60, 12}, {61, 12}, {62, 13}, {63, 14}, {63, 15}})
            insertRow("OperationPlanRow", row++, From, Open, "OperationPlanID, OperationID, OrderRow",
                      {plan, op, row - 100});
        material(201, 11, 1, 1, "2", 1);
        material(202, 11, 2, 3, "0.5", 3);
        material(203, 11, 50, 10, "2", 1);
        material(204, 12, 1, 1, "1", 2);
        material(205, 13, 1, 1, "3", 1);
        machine(301, 11, 4, 5, "120", 1);
        machine(302, 12, 4, 5, "1", 3);
        machine(303, 13, 5, 11, "30", 2);
        machine(304, 14, 4, 5, "120", 1);
        machine(305, 15, 4, 5, "1", 3);

        insertRow("CustomerOrder", 70, From, Open, "Number, SpecialNumber, CustomerID, OrderDate, Status, DocumentType",
                  {"O-70", "", 1, "2026-02-20 00:00:00", 1, 4});
        orderRow(71, 40, "10", "2026-03-05 00:00:00");
        orderRow(72, 41, "5", "2026-03-06 00:00:00");
        tracker(81, 71, "10", "10");
        tracker(82, 72, "5", "5");

        stock(1, "10", 1, "2025-01-01 00:00:00");
        stock(2, "6", 1, "2026-01-01 00:00:00");
        stock(3, "4", 2, "2026-01-01 00:00:00");
        insertRow("ArticleProduction", 1, From, Open, "MaterialID, RestQuantity, EndStoreID", {1, "3", 1});
        for (int day = 2; day <= 6; ++day)
            insertRow("MivoCalendar", day, From, Open, "WorkDate, WorkHours",
                      {QStringLiteral("2026-03-0%1 00:00:00").arg(day), 8});
    }

    void operation(int id, const char *number, const char *name, const char *time, int unit)
    {
        insertRow("Operation", id, From, Open, "Number, Name, EmployeeTime, EmployeeTimeUnitType, EmployeeCount, Price",
                  {number, name, time, unit, 1, "2"});
    }
    void material(int id, int operation, int materialId, int type, const char *quantity, int unit)
    {
        insertRow("OperationMaterial", id, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                  {operation, materialId, type, quantity, unit});
    }
    void machine(int id, int operation, int materialId, int type, const char *time, int timeUnit)
    {
        insertRow("OperationMachineTool", id, From, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
                  {operation, materialId, type, "1", 1, time, timeUnit});
    }
    void orderRow(int id, int product, const char *quantity, const char *delivery)
    {
        insertRow("CustomerOrderRow", id, From, Open,
                  "CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, DeliveryDate, MaterialOrder",
                  {70, product, 8, 1, quantity, delivery, id - 70});
    }
    void tracker(int id, int orderRowId, const char *total, const char *rest)
    {
        insertRow("OrderPlanning", id, From, Open,
                  "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate",
                  {orderRowId, total, rest, "0", From});
    }
    // A warehouse row of A-1 with its rest, unit and date.
    void stock(int id, const char *rest, int unit, const char *date)
    {
        QVariantList values = StockTesting::ArticleStockValues(1, 1, "L", "B", rest, rest, "0");
        values[8] = date;
        values[13] = unit;
        insertRow("ArticleEndStore", id, From, Open, StockTesting::ArticleStockColumns, values);
    }

    // The current rows of a table's columns.
    QStringList currentRows(const QString &columns, const QString &table, const QString &where = QString())
    {
        return fixedRows("SELECT " + columns + " FROM " + table + " WHERE ObjectEndDate = '" + Open + "'"
                         + (where.isEmpty() ? QString() : " AND " + where) + " ORDER BY ObjectID");
    }
    // The cells of a grid row, joined by '|', quantities without trailing
    // zeros in the locale's form (as the grid shows them).
    static QString gridRow(const Platform::FlexGrid *grid, int row, std::initializer_list<int> columns)
    {
        QStringList cells;
        const QChar separator = MivoCommon::DecimalSeparator();
        for (int c : columns) {
            QString text = grid->TextMatrix(row, c);
            Currency value;
            if (text.contains(separator) && MivoCommon::NumericCurrency(text, value))
                text = MivoCommon::ShownAmount(value);
            cells << text;
        }
        return cells.join(u'|');
    }
    // Every data row of a grid, sorted, so that the engines' order of
    // equal-ranked rows does not matter.
    static QStringList gridRows(const Platform::FlexGrid *grid, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << gridRow(grid, r, columns);
        out.sort();
        return out;
    }
    // The data row whose cells of the columns are the values.
    static int findRow(const Platform::FlexGrid *grid, std::initializer_list<std::pair<int, const char *>> cells)
    {
        for (int r = 1; r < grid->Rows(); ++r) {
            bool all = true;
            for (const auto &[c, text] : cells) all = all && grid->TextMatrix(r, c) == QLatin1String(text);
            if (all) return r;
        }
        return -1;
    }
    static Platform::FlexGrid *grid(QWidget *form, const char *name)
    {
        return form->findChild<Platform::FlexGrid *>(name);
    }
    static QLineEdit *box(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(name); }
    static QDateEdit *dateBox(QWidget *form, const char *name) { return form->findChild<QDateEdit *>(name); }
    // Types into a box and commits it with Enter.
    static void enter(QWidget *form, const char *name, const QString &text)
    {
        QLineEdit *b = box(form, name);
        b->setText(text);
        QTest::keyClick(b, Qt::Key_Return);
        QApplication::processEvents();
    }
    QStringList shown()
    {
        QStringList out = boxTexts();
        presenter->boxes.clear();
        return out;
    }
};

} // namespace PlanTesting
