/*
 * Takes quantity out of a stock row into production or elsewhere, edits or tops up the row, and
 * blocks part of its quantity. The check functions answer lists of message keys, and an empty list
 * means the save may go on. Each save function returns false at once when the kind has no table
 * for it or the row has no id; otherwise it passes checks and writes as callbacks to one shared
 * runner, so they succeed or fail together. Where a save touches a second table, the stock row is
 * changed or locked first, and the dependent rows follow inside the same action.
 */
#include "stock/service/StockIssue.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Login.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "material_data/StockChanges.h"
#include "platform/DbConnection.h"
#include "platform/MessagePresenter.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"

#include <exception>

namespace MivoStock {

using MivoForms::RecordValues;

namespace {

bool Amount(const QString &text, Currency &out) { return MivoCommon::ProgramCurrency(text.trimmed(), out); }

// A blank key is written as "0"; any other key is passed on as it came, not trimmed.
QString KeyOrZero(const QString &key) { return key.trimmed().isEmpty() ? QStringLiteral("0") : key; }

// The day as the writers take it.
QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// The stored date when the text is one, else today's server date.
QString DateOrToday(const QString &text)
{
    QDateTime date = Db::dbTextToDateTime(text.trimmed());
    // Second try, on the first ten characters as an ISO day at midnight, so "2024-03-05 xyz" still
    // gives 5 March 2024. Text that fails both tries falls through to the server's day.
    if (!date.isValid()) date = QDateTime(QDate::fromString(text.trimmed().left(10), Qt::ISODate), QTime(0, 0));
    if (date.isValid()) return Db::dateTimeToDbText(date);
    return DayText(MivoDataBase::GetServerDate(true).date());
}

// Runs the checks and writes as one action behind the right to work on the
// kind's stock (blocking also needs permission type 1), asked inside it. The
// checks answer message keys; a write that answered false without a failure
// code of its own still rolls everything back.
bool RunStockAction(qint32 materialType, bool block, const std::function<QStringList()> &checks,
                    const std::function<bool()> &writes)
{
    const MivoForms::SaveRight right{{StockCommand(materialType)}, block ? 1 : 0};
    return MivoForms::RunSave(right,
                              [&]() -> QStringList {
                                  // The checks run inside the save action, so what they read is
                                  // current for the writes that follow. An empty function counts
                                  // as no refusal.
                                  const QStringList refused = checks ? checks() : QStringList();
                                  if (!refused.isEmpty()) return refused;
                                  const bool written = writes();
                                  // The callback returns an empty list after a failed write too,
                                  // so the failure code is what marks the failure. A code already
                                  // set by the write is kept, because it is more exact than the
                                  // general one.
                                  if (!written && !MivoDataBase::IsDBActionFailed())
                                      MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
                                  return {};
                              })
           == MivoForms::SaveEnd::Saved;
}

// The stock row's rest as stored now ("" when it cannot be read).
QString StoredRest(const QString &table, const QString &id)
{
    return MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex,
                                          QStringLiteral("SELECT RestQuantity FROM ") + table
                                              + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(id),
                                          {table}, MivoCommon::EmptyDate(), QString(), QString(), QString(), false);
}

QString CurrencyText(Currency c) { return c.toString(); }

} // namespace

QString StockCommand(qint32 materialType)
{
    // The command name is built from the kind's material table, and a kind without such a table
    // gives an empty name.
    const QString word = MivoCommon::MaterialTypeOf(materialType).materialTable;
    return word.isEmpty() ? QString() : QStringLiteral("Store") + word;
}

// Tells whether the material may only be taken as a whole, from the AllQuantity field of its own
// record. Since a kind's table may lack that column, the schema is asked before the query is
// built. An unknown table, a blank id or a missing column all answer false.
bool IsTakenAtOnce(qint32 materialType, const QString &materialId)
{
    const QString table = MivoCommon::MaterialTypeOf(materialType).materialTable;
    const MivoDataBase::TableDecl *decl = MivoDataBase::FindTableDecl(table);
    if (table.isEmpty() || !decl || materialId.trimmed().isEmpty()) return false;
    bool has = false;
    for (const auto &c : decl->columns)
        has = has || c.name.compare(QStringLiteral("AllQuantity"), Qt::CaseInsensitive) == 0;
    if (!has) return false;
    const QString sql = QStringLiteral("SELECT AllQuantity FROM ") + table + QStringLiteral(" WHERE ObjectID = ")
                        + MivoDataBase::IDToSQL(materialId);
    const QString value = MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(),
                                                         QString(), QString(), QStringLiteral("False"), false);
    // The flag may come back as a word or as a number: "True" in any case and a non-zero number
    // such as "1" count as set, "False" and "0" do not.
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
           || (MivoCommon::IsProgramNumber(value) && MivoCommon::ProgramNumberValue(value) != 0);
}

// Collects the refusals together, so the user sees them at once, except for the too-large
// quantity, which returns alone. The rest is passed in as text; SaveIssue passes the one stored at
// that moment, so a rest that has shrunk since the form was filled is noticed.
QStringList IssueChecks(const StockRow &row, const IssueEntry &entry, const QString &restText)
{
    const Currency quantity = entry.quantity;
    Currency rest;
    // Nothing to issue is no issue: 0 is refused like a negative quantity.
    // An amount no quantity holds is refused alone: nothing else can be told.
    if (!quantity.withinLimit()) return {QStringLiteral("QuantityTooLarge")};
    QStringList keys;
    if (quantity <= Currency()) keys << QStringLiteral("QuantityGreaterThanZero");
    if (entry.employeeId.trimmed().isEmpty()) keys << QStringLiteral("EnterEmployee");
    if (!Amount(restText, rest)) {
        keys << QStringLiteral("EnterDigitQuantity");
    } else {
        if (quantity > rest) keys << QStringLiteral("QuantityRestQuantity");
        // A material taken at once must be issued to exactly the rest. With a rest of 10, a
        // quantity of 4 gives this key alone, while 12 gives both this one and the one above.
        if (quantity != rest && IsTakenAtOnce(row.materialType, row.materialId))
            keys << QStringLiteral("QuantityAtOnce");
    }
    // The order row is looked up only when the schema has that table. If the query does not find
    // exactly one row, no refusal is added.
    if (!entry.orderRowId.trimmed().isEmpty() && MivoDataBase::FindTableDecl(QStringLiteral("CustomerOrderRow"))) {
        const QString sql = QStringLiteral("SELECT MaterialID, MaterialType FROM CustomerOrderRow WHERE ObjectID = ")
                            + MivoDataBase::IDToSQL(entry.orderRowId);
        MivoCommon::TextList values;
        if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {QStringLiteral("CustomerOrderRow")},
                                         MivoCommon::EmptyDate(), values, QString(), QString(), false)
            == MivoDataBase::OneRow) {
            // The values are counted from 1 in the order of the SELECT: 1 is MaterialID, 2 is
            // MaterialType.
            const QString type = values.value(2);
            // A type that is missing or not a number is treated as 8, and only rows of type 8 are
            // compared with the stock row's parent. An order row of another type passes without
            // comparison.
            const qint32 orderType = MivoCommon::IsProgramNumber(type) ? type.toInt() : 8;
            if (orderType == 8 && values.value(1) != row.parentId) keys << QStringLiteral("DifferentOrderProduct");
        }
    }
    return keys;
}

// A row must keep a parent: blank and "0" are both refused, as "0" is how an empty key is stored.
QStringList ChangeChecks(const StockRow &row)
{
    if (row.parentId.trimmed().isEmpty() || row.parentId == QStringLiteral("0"))
        return {QStringLiteral("ChooseProduct")};
    return {};
}

// Here the rest is judged after blocking: it may not fall below 0, and for a material taken at
// once it must be exactly 0. The blocked text is tested only for being an amount; its value is not
// compared.
QStringList BlockChecks(const StockRow &row, const QString &blockText, const QString &restText)
{
    Currency blocked, rest;
    if (!Amount(blockText, blocked) || !Amount(restText, rest)) return {QStringLiteral("EnterDigitQuantity")};
    QStringList keys;
    if (rest < Currency()) keys << QStringLiteral("QuantityGreaterThanZero");
    if (rest != Currency() && IsTakenAtOnce(row.materialType, row.materialId)) keys << QStringLiteral("QuantityAtOnce");
    return keys;
}

// Each line contributes at most its first refusal, and a key already in the list is not repeated,
// so ten lines with the same mistake give one message.
QStringList BlockLineChecks(const std::vector<BlockLine> &lines)
{
    QStringList keys;
    for (const BlockLine &line : lines) {
        // A saved line releases its quantity (0: nothing) out of its rest; a
        // new one blocks its total. Cells left empty are no change.
        Currency quantity, total, rest;
        QString key;
        // An empty cell is not parsed, and the quantity then stays at its starting value of 0,
        // which passes the comparison with the rest below.
        if (!line.quantity.trimmed().isEmpty())
            key = MivoCommon::ProgramQuantityRefusal(line.quantity.trimmed(), QStringLiteral("EnterDigitQuantity"),
                                                     quantity, true);
        if (key.isEmpty() && !line.IsSaved() && !line.total.trimmed().isEmpty())
            key = MivoCommon::ProgramQuantityRefusal(line.total.trimmed(), QStringLiteral("EnterDigitQuantity"), total,
                                                     true);
        // Releasing 5 from a saved line with a rest of 3 is refused here. A rest that is not an
        // amount skips the comparison.
        if (key.isEmpty() && line.IsSaved() && MivoCommon::ProgramCurrency(line.rest.trimmed(), rest)
            && quantity > rest)
            key = QStringLiteral("QuantityRestQuantity");
        if (!key.isEmpty() && !keys.contains(key)) keys << key;
    }
    return keys;
}

// Adds up what the lines will still block after their releases: a rest of 8 with a quantity of 3
// counts as 5. A line where either text is not an amount adds nothing.
Currency BlockedOfLines(const std::vector<BlockLine> &lines)
{
    Currency sum;
    for (const BlockLine &line : lines) {
        Currency rest, quantity;
        if (Amount(line.rest, rest) && Amount(line.quantity, quantity)) sum = sum + (rest - quantity);
    }
    return sum;
}

// Moves a quantity from the stock row into a new row of the production or the elsewhere table. The
// values are prepared before the action starts; inside it the checks run again, the stock is
// reduced, and then the new row is inserted. If the insert fails, the reduction is rolled back
// with it.
bool SaveIssue(const StockRow &row, const IssueEntry &entry)
{
    using namespace MivoDataBase;
    const Currency quantity = entry.quantity;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(row.materialType);
    const QString stock = type.endStoreTable;
    const QString production = type.productionTable;
    const QString elsewhere = type.notProductionTable;
    const QString parent = type.parentIdColumn;
    if (stock.isEmpty() || row.id.trimmed().isEmpty()) return false;

    RecordValues v;
    v.Set(QStringLiteral("EndStoreID"), row.id);
    v.Set(QStringLiteral("MaterialID"), row.materialId);
    v.Set(QStringLiteral("EmployeeID"), KeyOrZero(entry.employeeId));
    if (!parent.isEmpty()) v.Set(parent, KeyOrZero(row.parentId));
    v.Set(QStringLiteral("LotNumber"), row.lotNumber);
    v.Set(QStringLiteral("BarCode"), row.barCode);
    // The new row starts untouched, so its three quantities are equal: an issue of 4 writes 4 in
    // each.
    v.Set(QStringLiteral("Quantity"), CurrencyText(quantity));
    v.Set(QStringLiteral("TotalQuantity"), CurrencyText(quantity));
    v.Set(QStringLiteral("RestQuantity"), CurrencyText(quantity));
    v.Set(QStringLiteral("StoreDate"), QString()); // the day of the issue, below
    v.Set(QStringLiteral("WarehouseID"), KeyOrZero(row.warehouseId));
    v.Set(QStringLiteral("MaterialIncomeID"), KeyOrZero(row.materialIncomeId));
    v.Set(QStringLiteral("UnitType"), QString::number(row.unitType));
    v.Set(QStringLiteral("PricePerUnit"), CurrencyText(row.pricePerUnit));
    // A workplace belongs to an issue to production; for the other direction "0" is written even
    // if the entry carries one.
    v.Set(QStringLiteral("WorkplaceID"),
          entry.direction == ToProduction ? KeyOrZero(entry.workplaceId) : QStringLiteral("0"));
    v.Set(QStringLiteral("BarcodeType"), QString::number(row.barcodeType));
    v.Set(QStringLiteral("LotNumberType"), QString::number(row.lotNumberType));
    const QString date = DateOrToday(row.startDate);
    // The kinds the stock forms keep: the date, then what the kind keeps beside it.
    if (!type.bookingCommand.isEmpty()) {
        // The same day goes to a different column by kind: StartDate for calibrated kinds,
        // ExpiryDate for the others.
        v.Set(type.IsCalibrated() ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate"), date);
        if (type.productTyped) v.Set(QStringLiteral("ProductType"), QString::number(row.productType));
        if (type.HasPeriod()) {
            v.Set(QStringLiteral("Period"), KeyOrZero(row.period));
            v.Set(QStringLiteral("PeriodType"), QString::number(row.periodType));
        }
        if (type.storedByProductLot) {
            v.Set(QStringLiteral("ProductLotID"), KeyOrZero(row.productLotId));
            v.Set(QStringLiteral("ProductLotBarcodeID"), KeyOrZero(row.productLotBarcodeId));
        }
        if (type.orderRows) v.Set(QStringLiteral("CustomerOrderRowID"), KeyOrZero(entry.orderRowId));
        if (type.IsCalibrated()) {
            v.Set(QStringLiteral("ToolCalibrationID"), KeyOrZero(row.toolCalibrationId));
            v.Set(QStringLiteral("ToolSubstituteID"), QStringLiteral("0"));
        }
    }
    const bool toProduction = entry.direction == ToProduction;
    // Reason and DirectionType are set only for the elsewhere table, so the field list differs
    // between the two targets.
    if (!toProduction) {
        v.Set(QStringLiteral("Reason"), entry.reason);
        v.Set(QStringLiteral("DirectionType"), QStringLiteral("1"));
    }
    const QString target = toProduction ? production : elsewhere;
    if (target.isEmpty()) return false;
    // The form's checks again, with the rest as stored now.
    const auto checks = [&] { return IssueChecks(row, entry, StoredRest(stock, row.id)); };
    return RunStockAction(row.materialType, false, checks, [&] {
        // The rest is read and tested here, under the row's lock.
        if (!ChangeDBStockQuantity(MainIndex, stock, row.id, QString(), QString(), -quantity,
                                   QStringLiteral("ChangeDate"), QString(), QString()))
            return false;
        // A copy is filled in, so the prepared values stay as they were built. The store date is
        // taken from the server at the moment of writing.
        RecordValues issued = v;
        issued.Set(QStringLiteral("StoreDate"), DayText(GetServerDate(true).date()));
        MivoCommon::TextArray fields = issued.FieldArray();
        QString newKey;
        // The insert counts as done only when it answers 0 and also hands back a key for the new
        // row.
        return InsertDBObject(fields, target, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                              QStringLiteral("0"))
                   == 0
               && !newKey.isEmpty();
    });
}

// Tests the limit alone. An addition of 0 or less is no refusal here, since SaveChange treats it
// as no addition.
QString AdditionRefusal(Currency addition)
{
    return addition.withinLimit() ? QString() : QStringLiteral("QuantityTooLarge");
}

// Writes the edited fields of a stock row and, when asked, adds quantity to it in the same call. A
// refused addition stops the field changes as well, because both stand behind the same checks.
bool SaveChange(const StockRow &row, Currency addition)
{
    using namespace MivoDataBase;
    const QString stock = MivoCommon::MaterialTypeOf(row.materialType).endStoreTable;
    const QString parent = MivoCommon::MaterialTypeOf(row.materialType).parentIdColumn;
    if (stock.isEmpty() || row.id.trimmed().isEmpty()) return false;
    RecordValues v;
    v.Set(QStringLiteral("MaterialID"), row.materialId);
    // The parent is written without a fallback to "0", because ChangeChecks refuses a blank or "0"
    // parent before the write is reached.
    if (!parent.isEmpty()) v.Set(parent, row.parentId);
    v.Set(QStringLiteral("WarehouseID"), row.warehouseId);
    if (MivoCommon::MaterialTypeOf(row.materialType).productTyped)
        v.Set(QStringLiteral("ProductType"), QString::number(row.productType));
    if (MivoCommon::MaterialTypeOf(row.materialType).IsCalibrated())
        v.Set(QStringLiteral("ToolCalibrationID"), KeyOrZero(row.toolCalibrationId));
    // An addition not above 0 adds nothing; one beyond what a quantity
    // holds is refused, and the change with it.
    const QString additionRefusal = AdditionRefusal(addition);
    const auto checks = [&] {
        QStringList keys = ChangeChecks(row);
        if (!additionRefusal.isEmpty()) keys << additionRefusal;
        return keys;
    };
    const MivoCommon::TextArray fields = v.FieldArray();
    return RunStockAction(row.materialType, false, checks, [&] {
        MivoCommon::TextArray written = fields;
        // An addition of 5 goes through the quantity writer, which takes the fields along; 0 or -2
        // leads to the plain update below and leaves the quantity out of it.
        if (addition > Currency())
            return ChangeDBStockQuantityArray(MainIndex, written, stock, row.id, MivoCommon::EmptyDate(), addition,
                                              QStringLiteral("StoreDate"), false, false, false)
                   == 0;
        return UpdateDBObject(written, stock, row.id, MivoCommon::EmptyDate(), false) == 0;
    });
}

// Applies the block lines and then brings the stock row into line with them. The order matters:
// lock the row and read its old blocked quantity, write the lines, sum what the table holds, and
// book the difference on the row. Reading the old value later, or summing before the lines are
// written, would give a wrong difference.
bool SaveBlock(const StockRow &row, const std::vector<BlockLine> &lines)
{
    using namespace MivoDataBase;
    const QString stock = MivoCommon::MaterialTypeOf(row.materialType).endStoreTable;
    const QString blocks = MivoCommon::MaterialTypeOf(row.materialType).blockStoreTable;
    if (stock.isEmpty() || blocks.isEmpty() || row.id.trimmed().isEmpty()) return false;
    return RunStockAction(
        row.materialType, true, [&] { return BlockLineChecks(lines); },
        [&] {
            // The row first: its lock keeps other block saves of the row out
            // until this one ends, and its stored blocked quantity is the start.
            RecordVersion version;
            if (LocateRecordVersion(stock, row.id, MivoCommon::EmptyDate(), true, version, QStringLiteral("SaveBlock"))
                != FailureNone)
                return false;
            Currency oldBlocked;
            Amount(GetFieldValue(version.row.field(QStringLiteral("BlockedQuantity")), QStringLiteral("0")),
                   oldBlocked);

            // Every line that changed is written, whatever the total does.
            for (const BlockLine &line : lines) {
                Currency total, quantity;
                if (line.IsSaved()) {
                    // For a saved line the quantity is what it releases, so 0 or a text that is no
                    // amount means the line did not change.
                    if (!Amount(line.quantity, quantity) || quantity == Currency()) continue;
                    // The sign is turned round in the write below, so a negative release would
                    // raise the line's rest instead of lowering it. It fails the whole save.
                    if (quantity < Currency()) {
                        SetDBActionFailureCode(FailureWrongQuantity);
                        return false;
                    }
                    if (!ChangeDBStockQuantity(MainIndex, blocks, line.id, QString(), QString(), -quantity, QString(),
                                               QString(), QString()))
                        return false;
                } else {
                    if (!Amount(line.total, total) || !Amount(line.quantity, quantity)) continue;
                    // A new line blocks its total less what is released straight away: a total of
                    // 10 with a quantity of 4 leaves 6. When nothing is left, as with 5 and 5, no
                    // row is inserted.
                    const Currency left = total - quantity;
                    if (left <= Currency()) continue;
                    RecordValues v;
                    v.Set(QStringLiteral("EndStoreID"), row.id);
                    v.Set(QStringLiteral("Quantity"), CurrencyText(quantity));
                    v.Set(QStringLiteral("TotalQuantity"), CurrencyText(total));
                    v.Set(QStringLiteral("RestQuantity"), CurrencyText(left));
                    v.Set(QStringLiteral("StoreDate"),
                          line.storeDate.isEmpty() ? DayText(GetServerDate(true).date()) : line.storeDate);
                    // A line without a type of its own is stored as type "1", just as a line
                    // without a date gets the server's day.
                    v.Set(QStringLiteral("BlockQuantityType"),
                          line.blockType.isEmpty() ? QStringLiteral("1") : line.blockType);
                    v.Set(QStringLiteral("BlockQuantityReason"), line.reason);
                    v.Set(QStringLiteral("PlanningID"), QStringLiteral("0"));
                    MivoCommon::TextArray fields = v.FieldArray();
                    QString newKey;
                    if (InsertDBObject(fields, blocks, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                       QStringLiteral("0"))
                        != 0)
                        return false;
                }
            }

            // What the row's lines hold now, read in this action.
            const QString sum = GetAggregateValue(
                MainIndex, blocks, QStringLiteral("RestQuantity"), MivoCommon::EmptyDate(), AggregateSum,
                QStringLiteral(" WHERE EndStoreID = ") + IDToSQL(row.id) + QStringLiteral(" AND RestQuantity > 0"),
                QStringLiteral("0"));
            Currency newBlocked;
            // Without a readable sum the difference cannot be worked out, so the save fails and
            // the line writes are rolled back.
            if (!Amount(sum, newBlocked)) {
                SetDBActionFailureCode(FailureRunTime);
                return false;
            }
            // Positive when less is blocked than before. From 10 to 6 gives 4, which goes back to
            // the row; from 6 to 10 gives -4, which is taken from it. Both calls also pass the new
            // blocked total, so the two figures change together.
            const Currency d = oldBlocked - newBlocked;
            // With an equal total the stock row needs no write, though lines may have changed, for
            // example when one releases 3 and a new one blocks 3.
            if (d == Currency()) return true;
            if (d < Currency())
                return ChangeDBStockQuantity(MainIndex, stock, row.id, QStringLiteral("BlockedQuantity"),
                                             CurrencyText(newBlocked), d, QStringLiteral("ChangeDate"), QString(),
                                             QString());
            return AddDBStockQuantity(MainIndex, stock, row.id, QStringLiteral("BlockedQuantity"),
                                      CurrencyText(newBlocked), d, QStringLiteral("ChangeDate"));
        });
}

} // namespace MivoStock
