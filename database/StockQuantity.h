#pragma once
// Changes of a stock row's rest quantity, inside the running database
// action: the row's current quantities are read and locked, the change is
// tested, the new quantities are added to the caller's FieldValueArray and
// the row gets a new version stamped with the server clock.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace MivoDataBase {

// amount > 0 adds to the rest, < 0 takes from it. cancel takes the whole
// rest; totalTest refuses a cancel when total and rest differ;
// resetToTotal fills the rest up to the total. dateColumn (may be empty)
// gets the date (the empty date: the version's own date).
qint32 ChangeDBStockQuantityArray(int index, MivoCommon::TextArray &fields, const QString &table,
                                  const QString &objectId, const QDateTime &date, Currency amount,
                                  const QString &dateColumn, bool cancel, bool totalTest, bool resetToTotal);
// One change of ChangeDBStockQuantities: the row's key, the amount and the
// fields written with it (a FieldValueArray).
struct StockQuantityChange {
    QString objectId;
    Currency amount;
    MivoCommon::TextArray fields{2, 0};
};
// The changes of many rows of one table, each as ChangeDBStockQuantityArray
// makes it without cancel, total test or reset (and without a date), in a
// few statements: the rows located together, tested in their order (the
// first refusal answers and nothing is written), their new versions written
// together. A row named again is changed in the version its earlier change
// wrote. 0, or the failure, recorded.
qint32 ChangeDBStockQuantities(const QString &table, const std::vector<StockQuantityChange> &changes,
                               const QString &dateColumn);
// Cancels the rest of the row.
qint32 ChangeDBQuantity(int index, const QString &table, const QString &objectId, const QDateTime &date,
                        const QString &dateColumn, bool totalTest);
// Adds the amount without any test (the rest may go below zero).
qint32 AddDBStockQuantityArray(int index, MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                               const QDateTime &date, Currency amount, const QString &dateColumn);

} // namespace MivoDataBase
