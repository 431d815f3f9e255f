#pragma once
// What the parts of the plan of a lot share: number texts, plan steps and
// the history tables of a material type.

#include "sampling/lot/PlanOfLot.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace MivoSamplingLot {

// A number the program wrote as a whole number (halves to even), else the
// default (no number, or beyond 32 bits).
qint32 WholeNumber(const QString &text, qint32 defaultValue);
// 16-bit whole number when the text is numeric, else the default.
qint32 TypeNumber(const QString &text, qint32 defaultValue);
// A lot size as a whole number, halves to the even neighbour.
qint32 WholeLot(Currency lot);
bool IsGiven(const QString &id); // not empty and not "0"

// The working as-of date of the reads (the empty date).
QDateTime AsOfNow();

// One step appended: fields 1 ordinal, 2 n, 3 cumulative, 4 subgroups,
// 5 subgroup size, 6 c, 7 r; 11, 12, 14, 15 "0"; 8, 9, 10, 13 empty. A
// rejection number not above the acceptance number becomes c + 1, so a step
// never accepts and rejects the same count.
void AppendStep(MivoDataBase::PlanStepArray &plan, qint64 n, qint64 cumulative, qint64 subgroups, qint64 subgroupSize,
                qint64 c, qint64 r);
// The plan becomes the single step (n, c, r).
void SetSingleStep(MivoDataBase::PlanStepArray &plan, qint64 n, qint64 c, qint64 r);
inline int StepCount(const MivoDataBase::PlanStepArray &plan) { return plan.UBound(2); }

// The control table of a material type and whether it is the product-lot history.
struct HistoryTable {
    QString table; // <Type>Income or ProductLotControl
    bool productLot = false;
    QString dateColumn() const { return productLot ? QStringLiteral("ControlDate") : QStringLiteral("IncomeDate"); }
};
HistoryTable HistoryOf(qint32 materialType);

// The values a plan's reads bind in place of their marks: a key as a whole
// number (anything else 0, as IDToSQL writes it), a text never null, a
// number in point form (null when it is none, as NumberToSQL writes it).
QVariant KeyValue(const QString &id);
QVariant TextValue(const QString &text);
QVariant NumberValue(const QString &text);
// The mark of a bound number that may have decimals.
QString BoundNumber();

// " AND T.SupplierID = ?" / " AND T.ManufacturerID = ?" by HistorySource,
// their keys appended to `params`.
QString PartyConditions(const QString &table, int historySource, const QString &supplierId,
                        const QString &manufacturerId, QVariantList &params);

} // namespace MivoSamplingLot
