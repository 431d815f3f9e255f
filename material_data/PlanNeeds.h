#pragma once
// What the operation plan of a product needs for a planned quantity:
// materials, machines and tools, or operation times, with the needs of the
// sub-modules the plan consumes added in (their plans, to any depth); and the
// work hours of the calendar between two dates. Read-only.
//
// The needs array (column, row) has columns 0..16; row 0 and column 0 stay
// empty. Columns: 1 ProductID, 2 OperationPlanID, 3 OperationPlanRowID,
// 4 OperationPlanMaterialID, 5 MaterialID, 6 MaterialType, 7 UnitType,
// 8 TimeValue (hours), 9 TimeUnitType, 10 OperationID, 11 MaterialNumber,
// 12 MaterialName, 13 Quantity, 14 Price, 15 OperationNumber,
// 16 OperationName. Amounts are scaled by the planned quantity and held in
// the program's form (Currency::toString) on every desktop. A caller
// hands the same array to every call; rows with the same key (MaterialID,
// MaterialType, UnitType; with matchMode 2 also OperationID) are added up.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace MivoDataBase {

// Time units: 1 second, 2 minute, 3 hour.
enum TimeUnitType : int { TimeUnitSecond = 1, TimeUnitMinute = 2, TimeUnitHour = 3 };

// The amount of time in the unit, in hours (four decimals).
Currency TimeInHours(Currency amount, int unit);

// machinesAndTools false lists articles, consumables and packing materials,
// true machines and tools. False when a plan could not be read (the array
// then holds what was merged before); a product without a plan adds nothing.
bool LoadPlanMaterialNeeds(const QString &productId, const QDateTime &date, MivoCommon::TextArray &needs,
                           Currency quantity, bool noExpansion, bool machinesAndTools, int matchMode);
// The operations with employee time, count and price.
bool LoadPlanTimeNeeds(const QString &productId, const QDateTime &date, MivoCommon::TextArray &needs, Currency quantity,
                       bool noExpansion, int matchMode);

// The needs of several products, each for `quantity`, into needs[i] for
// productIds[i] (needs is resized to the products; arrays already there are
// merged into as above). Read together: one query per table read and level
// of sub-modules for all the products. False when a plan could not be read;
// then no array is changed.
bool LoadPlanMaterialNeedsOf(const QStringList &productIds, const QDateTime &date,
                             std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion,
                             bool machinesAndTools, int matchMode);
bool LoadPlanTimeNeedsOf(const QStringList &productIds, const QDateTime &date,
                         std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion, int matchMode);
// The three kinds of needs of several products at once, as
// LoadPlanMaterialNeedsOf gives materials and machines and tools and
// LoadPlanTimeNeedsOf times (matchMode 1, 1 and 2, expanded): the plans of
// each level of sub-modules are read once for the three kinds, and their rows
// of all three kinds in one query. False when a plan could not be read; then
// no array is changed.
bool LoadPlanNeedsOfAllKinds(const QStringList &productIds, const QDateTime &date,
                             std::vector<MivoCommon::TextArray> &materials,
                             std::vector<MivoCommon::TextArray> &machinesAndTools,
                             std::vector<MivoCommon::TextArray> &times, Currency quantity);

// A cell of a need as read: a whole number (the keys, types and units, most
// amounts) kept as the number, any other value as its text. A text that is
// a whole number written as the number writes itself is kept as the number,
// so two cells are equal exactly when their texts are.
struct NeedCell {
    qint64 whole = 0;
    QString text;
    bool isWhole = false;

    static NeedCell Of(const QString &text);
    static NeedCell Whole(qint64 value)
    {
        NeedCell cell;
        cell.whole = value;
        cell.isWhole = true;
        return cell;
    }
    // The text the cell stands for (a number's digits).
    QString Text() const;
    friend bool operator==(const NeedCell &a, const NeedCell &b)
    {
        return a.isWhole == b.isWhole && (a.isWhole ? a.whole == b.whole : a.text == b.text);
    }
    friend size_t qHash(const NeedCell &cell, size_t seed = 0)
    {
        return cell.isWhole ? qHash(cell.whole, seed) : qHash(cell.text, seed);
    }
};

// A merged need of a product: its cells 0..16 as the needs array has them
// (cell 0 empty), each read once into its type, and the amounts of cells 13,
// 8 and 14 (quantity, hours, price) as MivoCommon::ProgramCurrency reads the
// trimmed cell (numeric false when it is no number).
struct PlanNeed {
    std::array<NeedCell, 17> cells;
    Currency amounts[3];
    bool numeric[3] = {false, false, false};
    // The text of cell c.
    QString cell(int c) const { return cells[static_cast<size_t>(c)].Text(); }
    // The texts of cells 0..16.
    QStringList Cells() const;
};

// LoadPlanNeedsOfAllKinds into rows instead of arrays: needs[k][i], k 0
// materials, 1 machines and tools, 2 times, holds the rows the array of that
// kind of productIds[i] would hold (merged into an empty array), in its
// order. False when a plan could not be read; then no row is changed.
// Without amountTexts the cell of an amount that is numeric is not written
// (it holds the plan's row's text; for a caller that writes the amounts
// itself); the amounts and the other cells are the same.
bool LoadPlanNeedRowsOfAllKinds(const QStringList &productIds, const QDateTime &date,
                                std::vector<std::vector<PlanNeed>> (&needs)[3], Currency quantity,
                                bool amountTexts = true);

// How many queries the needs routines have run (one per table read and
// level of sub-modules, whatever the number of rows); for measurements.
qint64 PlanNeedsQueryCount();

// The sum of the calendar's work hours of the whole days from first to last;
// 0 when there is none or on failure.
Currency GetWorkHours(const QDateTime &first, const QDateTime &last);

} // namespace MivoDataBase
