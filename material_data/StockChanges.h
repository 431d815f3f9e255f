#pragma once
// Changes of stock rows inside the caller's database action, and the stock
// take of a lot operation. A quantity passed in is the signed movement
// (negative when stock leaves the row); it is written as Quantity and the
// rest becomes the old rest plus the movement. None of these routines
// begins, commits or rolls back: a failure is their answer (and the failure
// code of the action), and the caller rolls back.

#include "core/Currency.h"
#include "core/TextArray.h"
#include "database/ReadsTogether.h"
#include "platform/Recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace MivoDataBase {

// A change of one stock row with a check of its rest (a withdrawal larger
// than the rest is refused). field/value and field2/value2 are written with
// it when given; dateColumn, when named, gets the date of the write. False
// for a zero quantity or an empty key, without writing.
bool ChangeDBStockQuantity(int index, const QString &table, const QString &objectId, const QString &field,
                           const QString &value, Currency quantity, const QString &dateColumn, const QString &field2,
                           const QString &value2);

// An addition to one stock row, without checks; a non-empty dateColumn
// stamps StoreDate with the date of the write.
bool AddDBStockQuantity(int index, const QString &table, const QString &objectId, const QString &field,
                        const QString &value, Currency quantity, const QString &dateColumn);

// The stock take of a lot operation.
// stockRows (column, row), rows 1..k in the order they are used: 1 ObjectID
// of a production stock row, 2 its MaterialType.
// needs, rows 1..m: 1 MaterialID, 2 MaterialType, 3 quantity per unit,
// 4 (answer) the quantity still missing, "0" when covered, 5 UnitType,
// 6 OperationID, 7 ProductLotOperationID, 8/9 number and name.
// taken is made anew: row 0 names columns 1..15 (the ProductLotMaterial
// columns), rows 1..t one line per take; column 16 the material's
// ExactQuantity ("True"/"False"), unnamed.
// A material with ExactQuantity is taken whole from one row whose rest
// covers the remaining need; any other is taken from the rows in their
// order. False when a write failed or none of the listed rows of a kind
// exists any more; open needs alone are no failure.
bool TakeLotOperationStock(int index, const MivoCommon::TextArray &stockRows, MivoCommon::TextArray &needs,
                           const QDateTime &date, MivoCommon::TextArray &taken, Currency units);

// The rows a stock take lists (stockRows as above), read before the take:
// by read(), or by the reads handed out, run along with others (together,
// in one round trip on the server). Read as of the date, without a lock:
// the take locks each row it changes. The reads point into this object.
class LotOperationStockRows {
public:
    LotOperationStockRows(const MivoCommon::TextArray &stockRows, const QDateTime &date);
    LotOperationStockRows(const LotOperationStockRows &) = delete;
    LotOperationStockRows &operator=(const LotOperationStockRows &) = delete;
    // One read for each kind of the rows listed.
    const std::vector<DBObjectsRead> &reads() const { return m_reads; }
    void read(int index);

private:
    friend bool TakeLotOperationStock(LotOperationStockRows &, MivoCommon::TextArray &, const QDateTime &,
                                      MivoCommon::TextArray &, Currency);
    std::vector<Db::Recordset> m_rows; // by registered kind
    std::vector<QStringList> m_listed; // the keys listed, by registered kind
    std::vector<DBObjectsRead> m_reads;
};

// The take, as above, from the rows read (listed by the stockRows they were
// made of).
bool TakeLotOperationStock(LotOperationStockRows &rows, MivoCommon::TextArray &needs, const QDateTime &date,
                           MivoCommon::TextArray &taken, Currency units);

// Inserts a copy of a stock row (all but the system columns) into tables[0]
// with the fields given. sql, when not empty, selects the row to copy (its
// ObjectID, TotalQuantity, RestQuantity); else copyId names it.
// TotalQuantity, RestQuantity and Quantity not given as numbers become the
// read total, the read rest plus the quantity, and the quantity.
// 0 when written (newId gets the key), 5 without a row to copy, else the
// failure of the insert.
int InsertStockRow(int index, const QString &sql, QStringList &tables, MivoCommon::TextArray &fields,
                   const QDateTime &date, QString &copyId, Currency quantity, QString &newId);

} // namespace MivoDataBase
