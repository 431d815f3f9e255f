/*
 * Each test gets its own setting: SetUp creates the planning tables, installs a message lookup, a
 * right check and a user, then inserts the starting rows. Plan() and Material() only build input
 * in memory, while orderPlanning() and stock() write rows. Afterwards current(), count() and
 * boxes() read back what was stored and told. The installed lookups and the user live outside the
 * fixture, so TearDown resets them.
 */
#pragma once
// The rows the plan tests start from, on both engines: the plan tables,
// three open order rows to plan, an article and a consumable with
// warehouse stock, every right granted unless a test takes it away.

#include "common/Messages.h"
#include "core/Currency.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/CurrentUser.h"
#include "production/PlanSave.h"
#include "production/ProductionTables.h"
#include "shell/records/Rights.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace ProductionTesting {

inline const char *const From = "2020-01-01 00:00:00";
inline const char *const Open = "9999-12-31 23:59:59";

class PlanTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        // A fatal gtest failure leaves only the function it happens in, so SetUp checks after each
        // step; otherwise the inserts would run without their tables.
        TableTest::SetUp();
        if (HasFatalFailure()) return;
        createTables(MivoProduction::PlanningTables());
        if (HasFatalFailure()) return;
        // Each message looks up as its own key, so tests compare keys instead of translated
        // wording.
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
        // The check reads rights through this at each call, so a test can switch it midway;
        // TearDown must drop it before the fixture goes.
        MivoForms::SetCommandRightCheck([this](const QString &command) {
            return command.isEmpty() || (rights && command == "CreateProductionPlan");
        });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("planner"));
        insertRow("Article", 1, From, Open, "Number, Name", {"A-1", "Bolt"});
        insertRow("Consumable", 2, From, Open, "Number, Name", {"C-1", "Oil"});
        orderPlanning(31, "10", "10");
        orderPlanning(32, "8", "6");
        orderPlanning(33, "4", "4");
    }
    void TearDown() override
    {
        MivoProduction::SetPlanSaveStepHook({});
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        TableTest::TearDown();
    }

    void orderPlanning(int id, const char *total, const char *rest)
    {
        // The order row key follows from the id: 31 gives CustomerOrderRowID 1. Quantity starts at
        // 0.
        insertRow("OrderPlanning", id, From, Open,
                  "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate",
                  {id - 30, total, rest, "0", From});
    }
    // A warehouse stock row of the type's table with its rest, unit and date.
    void stock(const char *table, int id, int material, const char *rest, int unit, const char *date)
    {
        // The one rest fills three columns: "30" gives a quantity, total and rest of 30 with
        // nothing blocked.
        insertRow(table, id, From, Open,
                  "MaterialID, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, StoreDate, ChangeDate, "
                  "WarehouseID, UnitType",
                  {material, rest, rest, rest, "0", date, date, 1, unit});
    }

    // A plan of the first two order rows, without materials.
    static MivoProduction::PlanData Plan(const char *number = "PL-1")
    {
        // An order lists id, total, rest and planned quantity: row 31 plans 4 of its rest of 10,
        // row 32 its whole rest of 6.
        MivoProduction::PlanData plan;
        plan.number = QString::fromLatin1(number);
        plan.from = QDate(2026, 3, 2);
        plan.to = QDate(2026, 3, 9);
        plan.workTime = QStringLiteral("40");
        plan.overTime = QStringLiteral("2");
        plan.orders = {{"31", "10", "10", "4"}, {"32", "8", "6", "6"}};
        return plan;
    }
    static MivoProduction::PlanMaterialRow Material(const char *id, const char *type, const char *unit,
                                                    const char *block)
    {
        MivoProduction::PlanMaterialRow row;
        row.operationMaterialId = QStringLiteral("70");
        row.materialId = QString::fromLatin1(id);
        row.number = QStringLiteral("N-") + row.materialId;
        row.name = QStringLiteral("Part ") + row.materialId;
        row.materialType = QString::fromLatin1(type);
        row.unitType = QString::fromLatin1(unit);
        row.quantity = QStringLiteral("50");
        row.stockQuantity = QStringLiteral("30");
        row.productionQuantity = QStringLiteral("0");
        row.outgoingQuantity = QStringLiteral("0");
        row.blockQuantity = QString::fromLatin1(block);
        return row;
    }

    // The current rows of a table, "columns" joined by '|', by key.
    QStringList current(const QString &table, const QString &columns, const QString &where = QString())
    {
        // The condition is appended without brackets, so a caller's OR needs its own, or closed
        // rows would slip past the end date test.
        QStringList out = rows("SELECT " + columns + " FROM " + table + " WHERE ObjectEndDate = '" + Open + "'"
                               + (where.isEmpty() ? QString() : " AND " + where) + " ORDER BY ObjectID");
        // Quantities as numbers, whatever the engine's decimals, in the
        // locale's form (as the rows are read).
        const QChar separator = MivoCommon::DecimalSeparator();
        for (QString &line : out) {
            QStringList cells = line.split(u'|');
            for (QString &cell : cells) {
                Currency value;
                // Only a cell with the decimal separator that also reads as a number is rewritten;
                // whole numbers, keys and names stay as read.
                if (cell.contains(separator) && MivoCommon::NumericCurrency(cell, value))
                    cell = MivoCommon::ShownAmount(value);
            }
            line = cells.join(u'|');
        }
        return out;
    }
    // Closed rows count too, unlike in current().
    int count(const QString &table) { return rows("SELECT COUNT(*) FROM " + table).value(0).toInt(); }
    QStringList boxes()
    {
        // Boxes come before reports whatever order they appeared in, and a report's text is cut at
        // its first '#'. Both lists are emptied, so the next call returns only newer messages.
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        for (const auto &r : presenter->reports) out << r.text.section(u'#', 0, 0);
        presenter->boxes.clear();
        presenter->reports.clear();
        return out;
    }
    bool rights = true;
};

} // namespace ProductionTesting
