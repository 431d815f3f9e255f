#pragma once
// What the pages of the plan wizard compute, without widgets: the query of
// the open order rows, the material, machine-and-tool and operation-time
// needs of the planned quantities, the warehouse and production stock of the
// needed materials with what is still missing, and the employees an
// operation takes in the plan period.
//
// The needs of a product are expanded (sub-modules to any depth) once per
// wizard through the needs routines of material_data/PlanNeeds.h and kept:
// the first page that asks for one kind reads the three kinds together, so
// the plans are read once for the three pages; every order row then scales
// its product's needs by its own quantity. The products not read yet are
// read together, a query per table and level, so the queries grow with the
// levels of the plans, never with the order rows or the products.

#include "core/Currency.h"
#include "core/TextArray.h"
#include "material_data/PlanNeeds.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace MivoProduction {

// The order rows still to plan, with the 16 fields of the wizard's first
// grid in column order (the plan quantity "0"), and the tables it reads.
QString OrderRowsSql();
QStringList OrderRowsTables();

// An order row's product and the quantity planned of it.
struct PlannedProduct {
    QString productId;
    Currency quantity;
};

enum class NeedKind { Materials, MachinesTools, Times };

// One need as the needs routines give it: cells 1..16 (cell 0 unused).
using NeedRow = QStringList;

class PlanNeedsCache {
public:
    // The needs of the products for their quantities, merged in the order
    // of first appearance: materials and machines by material, type and
    // unit, times by operation (quantity, hours and price added, the first
    // row's other cells kept). False when a product's plan could not be
    // read; its needs are left out and the others kept.
    bool Load(NeedKind kind, const std::vector<PlannedProduct> &products, std::vector<NeedRow> &needs);
    // The same rows with the amounts of their cells 13, 8 and 14 as the
    // cells read. Without amountTexts the cells of the amounts added up are
    // written only where the amount would not read back from its text (for
    // a caller that shows the amounts alone).
    bool Load(NeedKind kind, const std::vector<PlannedProduct> &products, std::vector<MivoDataBase::PlanNeed> &needs,
              bool amountTexts = true);
    // Forgets every product read (a new wizard).
    void Clear();

private:
    // The cells a need is merged by: material, type and unit, or for times
    // the operation alone (shared with the need's cells).
    struct Key {
        MivoDataBase::NeedCell cells[3];
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.cells[0] == b.cells[0] && a.cells[1] == b.cells[1] && a.cells[2] == b.cells[2];
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.cells[0], key.cells[1], key.cells[2]);
        }
    };
    // A need as read for the reference quantity, with its amounts
    // (quantity, hours, price) read once; kept as the needs routines give it.
    using Read = MivoDataBase::PlanNeed;
    static Key KeyOf(NeedKind kind, const std::array<MivoDataBase::NeedCell, 17> &cells);
    // The rows of the array.
    static std::vector<Read> ReadsOf(MivoCommon::TextArray &array);
    // Reads the needs of the products not read yet, all together.
    void ExpandAll(NeedKind kind, const std::vector<PlannedProduct> &products);
    // A product's needs for the reference quantity (read alone when not read
    // yet); nullptr when unreadable. id: the product's key as IDToSQL gives it.
    const std::vector<Read> *Expanded(NeedKind kind, const QString &id);

    QHash<QString, std::vector<Read>> m_expanded[3];
};

// The quantity of each material of the type with stock above 0, summed over
// its rows whatever their unit: from the warehouse stock, or with
// `production` from the stock in production. One grouped query; false when
// it could not be read.
bool StockByMaterial(int materialType, bool production, QHash<QString, Currency> &sums);

// The rows of the material grid (13 cells) for the merged material needs:
// each with its stock and production quantity (types 1, 3 and 4 read once
// each), outgoing 0 and the quantity still missing. The amounts are shown
// as the user reads them (the regional decimal separator), as in the other
// grids.
std::vector<QStringList> MaterialRows(const std::vector<NeedRow> &needs);
std::vector<QStringList> MaterialRows(const std::vector<MivoDataBase::PlanNeed> &needs);
// The rows of the machine grid (9 cells) and of the time grid (9 cells;
// overtime 0 with three decimals, employees left empty).
std::vector<QStringList> MachineRows(const std::vector<NeedRow> &needs);
std::vector<QStringList> MachineRows(const std::vector<MivoDataBase::PlanNeed> &needs);
std::vector<QStringList> TimeRows(const std::vector<NeedRow> &needs);
std::vector<QStringList> TimeRows(const std::vector<MivoDataBase::PlanNeed> &needs);

// What stock, production and outgoing leave of the need (never below 0).
Currency MissingQuantity(Currency need, Currency stock, Currency production, Currency outgoing);
// The employees an operation of `hours` takes when one works `workTime`
// plus `overTime` hours, shown with three decimals ("0,125" on a desktop
// with a decimal comma); "0" when the texts are not numbers or the hours of
// one employee are not above 0. The texts are in the program's form: what a
// box or cell shows is handed as the typed reader reads it.
QString EmployeesNeeded(const QString &hours, const QString &overTime, const QString &workTime);

// EmployeesNeeded for the rows of one overtime and work time, those two
// read once.
class EmployeesOfHours {
public:
    EmployeesOfHours(const QString &overTime, const QString &workTime);
    QString operator()(const QString &hours) const;
    // The overtime text it was made for.
    const QString &OverTime() const { return m_overTime; }

private:
    QString m_overTime;
    // False when the overtime is no number or one employee's hours are not above 0.
    bool m_counts = false;
    double m_perEmployee = 0;
};

// Why a time row's employees show as 0: its operation has no employee time
// (its hours are 0, or the cell holds no number the person's desktop
// writes), or one employee has no hours in the plan's period (the work
// calendar's hours and the overtime come to nothing, the employees then not
// counted at all: "0"). hours and employees are the row's cells as shown.
enum class NoEmployees { Counted, NoOperationTime, NoWorkTime };
NoEmployees WhyNoEmployees(const QString &hours, const QString &employees);

} // namespace MivoProduction
