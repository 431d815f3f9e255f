#pragma once
// Changes of a stock row's rest quantity, inside the running database
// action: the row's current quantities are read and locked, the change is
// tested, the new quantities are added to the caller's FieldValueArray and
// the row gets a new version stamped with the server clock.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QDateTime>
#include <QString>

namespace MivoDataBase {

// amount > 0 adds to the rest, < 0 takes from it. cancel takes the whole
// rest; totalTest refuses a cancel when total and rest differ;
// resetToTotal fills the rest up to the total. dateColumn (may be empty)
// gets the date (the empty date: the version's own date).
qint32 ChangeDBStockQuantityArray(int index, MivoCommon::TextArray &fields, const QString &table,
                                  const QString &objectId, const QDateTime &date, Currency amount,
                                  const QString &dateColumn, bool cancel, bool totalTest, bool resetToTotal);
// Cancels the rest of the row.
qint32 ChangeDBQuantity(int index, const QString &table, const QString &objectId, const QDateTime &date,
                        const QString &dateColumn, bool totalTest);
// Adds the amount without any test (the rest may go below zero).
qint32 AddDBStockQuantityArray(int index, MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                               const QDateTime &date, Currency amount, const QString &dateColumn);

} // namespace MivoDataBase
