/*
 * Checks, saves, loads and cancels purchase and outgoing invoices, links invoices to deliveries,
 * and does the money arithmetic behind them. Every write runs as the body of one
 * MivoForms::RunSave call: the body returns message keys for refused input, while database
 * failures travel in the state of the shared database action. Bodies can run more than once, so
 * they reset their captured results first, and messages about stock or status appear only after
 * the run. A save goes from header to rows to stock and allocations, because each step needs the
 * keys the step before it produced.
 */
#include "invoices/InvoiceData.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/TextArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlConditions.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/MessagePresenter.h"
#include "shell/records/RecordSave.h"
#include "shell/records/SaveRun.h"

#include <QSet>
#include <exception>
#include <map>

namespace MivoInvoices {

using MivoCommon::TextArray;

namespace {

// Despite its name this is a real date text, not an empty string. It goes into StoreDate of new
// invoice headers, depot rows and store rows.
const QString Empty = QStringLiteral("0100-01-01 00:00:00");

// The callers here use out only after a true result, and a false one makes them skip the entry or
// treat the amount as missing.
bool Number(const QString &text, Currency &out) { return MivoCommon::ProgramCurrency(text, out); }

// A stored amount column's value (none when it holds no number).
std::optional<Currency> StoredAmount(const QString &stored)
{
    Currency value;
    if (!Number(stored, value)) return std::nullopt;
    return value;
}

// An amount's canonical text for the writer ("0" for none).
QString Written(std::optional<Currency> value) { return value ? value->toString() : QStringLiteral("0"); }
// An amount of money's canonical text for the writer, two decimals ("0" for none).
QString WrittenMoney(std::optional<Currency> value) { return value ? FormatAmount(*value) : QStringLiteral("0"); }

// Builds the array for writing one record: names in row 1, values in row 2, one column per field
// counted from 1. Row 3 is left unfilled here.
TextArray Fields(const std::vector<std::pair<QString, QString>> &pairs)
{
    TextArray fields(3, static_cast<int>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        fields(1, static_cast<int>(i) + 1) = pairs[i].first;
        fields(2, static_cast<int>(i) + 1) = pairs[i].second;
    }
    return fields;
}

// An invalid date gives an empty text, as QDate::toString does.
QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// Reads through the shared database layer. True needs both a successful call and an open
// recordset, so callers can move through rs without testing it again. They name in tables each
// table that the SQL reads.
bool Query(const QStringList &tables, const QString &sql, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                      MivoDataBase::ViewAtDate, rs)
           && rs.isOpen();
}

// Passes an empty string as the fallback value, which lets the callers treat the result as plain
// text.
QString Text(const Db::Recordset &rs, const char *field)
{
    return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(field)), QString());
}

// A refusal of the row named by its number and name.
QString RowParameter(const InvoiceRowData &row) { return u'"' + row.materialNumber + u' ' + row.materialName + u'"'; }

// Each parameter gets its own copy of the same message key at the same index, since keys and
// parameters are matched by position. Both are filled from 1, whereas the string list counts from
// 0.
void ShowRefusals(const QStringList &parameters)
{
    if (parameters.isEmpty()) return;
    TextArray keys(1, static_cast<int>(parameters.size()));
    MivoCommon::TextList params(static_cast<int>(parameters.size()));
    for (int i = 0; i < parameters.size(); ++i) {
        keys(1, i + 1) = QStringLiteral("NotEnoughQuantityFor");
        params[i + 1] = parameters[i];
    }
    MivoCommon::ShowMessagesWithParameters(keys, params, Platform::vbCritical);
}

// A refusal ends the action silently, unless another user's lock already
// decided that it runs again.
void Refuse()
{
    if (!MivoDataBase::IsDBActionDoomed()) MivoDataBase::CancelDBActionSilently();
}

// Ties a row of the input to the key its database row received. The pointer leads into data.rows,
// so the invoice must outlive this object and its row vector must not change. AllocateOrders
// raises allocated as it hands out parts of quantity.
struct WrittenRow {
    const InvoiceRowData *row;
    QString id;
    Currency quantity, allocated;
};

// Meant for an SQL IN list. Callers must leave the condition out when there are no ids, because an
// empty pair of brackets is not valid there.
QString IdList(const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids) out << MivoDataBase::IDToSQL(id);
    return out.join(QStringLiteral(", "));
}

// The lots chosen for a new outgoing row leave the finished-product stock.
bool TakeReadyProduction(const InvoiceData &data, const WrittenRow &written)
{
    for (const ChosenLot &lot : data.lots) {
        Currency amount;
        // Lots of other rows and lots without a readable amount are passed over; neither counts as
        // a failure.
        if (lot.rowKey != written.row->key || !Number(lot.amount, amount)) continue;
        // The stock record is marked with the invoice row's new key, and LoadInvoice later finds
        // the lots of an invoice through this column.
        TextArray fields = Fields({{QStringLiteral("OutgoingInvoiceRowID"), written.id}});
        if (MivoDataBase::ChangeDBStockQuantityArray(MivoDataBase::MainIndex, fields, QStringLiteral("ReadyProduction"),
                                                     lot.lotId, MivoCommon::EmptyDate(), amount,
                                                     QStringLiteral("StoreDate"), false, false, false)
            != 0)
            return false;
    }
    return true;
}

// Inserts the records (each the same fields in the same order) in one
// write; their keys come back in (0, i). False when a write failed.
bool InsertRecords(const std::vector<std::vector<std::pair<QString, QString>>> &records, const QString &table,
                   QStringList *keys = nullptr)
{
    // Having nothing to write counts as success, so WritePurchaseParts can pass its lists
    // unchecked. It also protects the front() call below, which needs at least one record.
    if (records.empty()) return true;
    const int fields = static_cast<int>(records.front().size());
    // The first index is the field and the second the record. Index 0 of the second holds the
    // field names, so record i of the vector lands at i + 1.
    TextArray table2(fields, static_cast<int>(records.size()));
    for (int f = 0; f < fields; ++f) table2(f + 1, 0) = records.front()[f].first;
    for (size_t i = 0; i < records.size(); ++i)
        for (int f = 0; f < fields; ++f) table2(f + 1, static_cast<int>(i) + 1) = records[i][f].second;
    if (MivoDataBase::InsertMultipleDBObject(table2, table, MivoCommon::EmptyDate()) != 0) return false;
    if (keys)
        for (size_t i = 0; i < records.size(); ++i) *keys << table2(0, static_cast<int>(i) + 1);
    // A zero answer from the insert is not enough by itself: the shared action may carry a
    // failure, and then the caller must not go on.
    return !MivoDataBase::IsDBActionFailed();
}

// The bill-of-materials rows of the new purchase rows and each row's depot
// row (other material: its store row).
bool WritePurchaseParts(const InvoiceData &data, const std::vector<WrittenRow> &written)
{
    std::vector<std::vector<std::pair<QString, QString>>> bills, depots, stores;
    // Entries find their row by the key it had in the input, and are stored with the key the
    // database gave it.
    for (const WrittenRow &w : written)
        for (const BillOfMaterialEntry &entry : data.billOfMaterials)
            if (entry.rowKey == w.row->key)
                bills.push_back({{QStringLiteral("BillOfMaterialID"), entry.billOfMaterialId},
                                 {QStringLiteral("Quantity"), entry.quantity},
                                 {QStringLiteral("InvoiceRowID"), w.id}});
    for (const WrittenRow &w : written) {
        const InvoiceRowData &row = *w.row;
        // Type 12 goes to OtherMaterialStore and every other type to Depot. A purchase of 5 is
        // stored with Quantity, TotalQuantity and RestQuantity all 5, and in Depot with
        // TestQuantity 5 too. CloseUnmovedRows relies on these starting values being equal to tell
        // whether anything has moved since.
        if (row.materialType.trimmed() == QStringLiteral("12"))
            stores.push_back({{QStringLiteral("InvoiceRowID"), w.id},
                              {QStringLiteral("MaterialID"), row.materialId},
                              {QStringLiteral("StoreNumber"), QStringLiteral("1")},
                              {QStringLiteral("Quantity"), Written(row.quantity)},
                              {QStringLiteral("PricePerUnit"), Written(row.pricePerUnit)},
                              {QStringLiteral("UnitType"), row.unitType},
                              {QStringLiteral("TotalQuantity"), Written(row.quantity)},
                              {QStringLiteral("RestQuantity"), Written(row.quantity)},
                              {QStringLiteral("StoreDate"), Empty},
                              {QStringLiteral("EndStoreID"), QStringLiteral("0")}});
        else
            depots.push_back({{QStringLiteral("InvoiceRowID"), w.id},
                              {QStringLiteral("MaterialID"), row.materialId},
                              {QStringLiteral("MaterialType"), row.materialType},
                              {QStringLiteral("Quantity"), Written(row.quantity)},
                              {QStringLiteral("PricePerUnit"), Written(row.pricePerUnit)},
                              {QStringLiteral("UnitType"), row.unitType},
                              {QStringLiteral("TotalQuantity"), Written(row.quantity)},
                              {QStringLiteral("RestQuantity"), Written(row.quantity)},
                              {QStringLiteral("StoreDate"), Empty},
                              {QStringLiteral("TestQuantity"), Written(row.quantity)}});
    }
    // The chain stops at the first failed insert, and the caller then leaves the action body.
    return InsertRecords(bills, QStringLiteral("InvoiceBillOfMaterial"))
           && InsertRecords(depots, QStringLiteral("Depot"))
           && InsertRecords(stores, QStringLiteral("OtherMaterialStore"));
}

// The allocations of the new rows to the customer's open order rows: each
// lowers its order row's rest under the row's lock, so that allocations of
// this invoice and of other users are checked against what is really left.
void AllocateOrders(const InvoiceData &data, std::vector<WrittenRow> &written, QStringList &refusals)
{
    if (data.allocations.empty()) return;
    // Distinct materials and types of the invoice narrow the query. The two IN lists are tested
    // separately, so the result may include an order row whose pair of material and type occurs on
    // no single invoice row.
    QStringList materials, types;
    for (const InvoiceRowData &row : data.rows) {
        if (!materials.contains(row.materialId)) materials << row.materialId;
        if (!types.contains(row.materialType)) types << row.materialType;
    }
    QString sql = QStringLiteral("SELECT OrderInvoice.ObjectID, OrderInvoice.RestQuantity FROM OrderInvoice"
                                 " INNER JOIN (CustomerOrder INNER JOIN CustomerOrderRow"
                                 " ON CustomerOrder.ObjectID = CustomerOrderRow.CustomerOrderID)"
                                 " ON CustomerOrderRow.ObjectID = OrderInvoice.CustomerOrderRowID"
                                 " WHERE CustomerOrder.CustomerID = ")
                  + MivoDataBase::IDToSQL(data.partyId);
    if (!materials.isEmpty()) sql += QStringLiteral(" AND CustomerOrderRow.MaterialID IN (") + IdList(materials) + u')';
    if (!types.isEmpty()) sql += QStringLiteral(" AND CustomerOrderRow.MaterialType IN (") + IdList(types) + u')';
    sql += QStringLiteral(" AND OrderInvoice.RestQuantity > 0");
    Db::Recordset rs;
    if (!Query({QStringLiteral("OrderInvoice"), QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")},
               sql, rs)) {
        // There is no return value to carry the failure, so it is recorded in the action itself,
        // where RunSave's end reflects it.
        MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
        return;
    }
    // Holds the keys of the customer's order rows that had something left when read. It only
    // filters; the decisive check of the rest is made by the stock change below.
    QSet<QString> open;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) open.insert(Text(rs, "ObjectID"));
    for (const OrderAllocation &allocation : data.allocations) {
        Currency wanted;
        // Unreadable, zero and negative amounts ask for nothing and are skipped without a refusal.
        if (!Number(allocation.quantity, wanted) || wanted <= Currency()) continue;
        // An order row that has no rest left or belongs to another customer is skipped silently
        // too, and does not fail the save.
        if (!open.contains(MivoDataBase::IDToSQL(allocation.orderInvoiceId))) continue;
        WrittenRow *row = nullptr;
        // The allocation knows its invoice row only by the key from the input, so the written row
        // is looked up by that key.
        for (WrittenRow &w : written)
            if (w.row->key == allocation.rowKey) {
                row = &w;
                break;
            }
        if (!row) continue;
        // An invoice row cannot give more than its own quantity over all its allocations. With
        // quantity 10 and 7 already allocated, 3 are left: a wish for 3 passes, a wish for 4 is
        // refused before the order row is touched.
        bool refused = row->quantity - row->allocated < wanted;
        if (!refused) {
            TextArray fields = Fields({{QStringLiteral("OutgoingInvoiceRowID"), row->id}});
            // The amount goes in negated to lower the order row's rest, together with the invoice
            // row's key. LoadInvoice recognises allocations by exactly this pair of key and
            // negative quantity.
            const qint32 answer = MivoDataBase::ChangeDBStockQuantityArray(
                MivoDataBase::MainIndex, fields, QStringLiteral("OrderInvoice"), allocation.orderInvoiceId,
                MivoCommon::EmptyDate(), -wanted, QStringLiteral("StoreDate"), false, false, false);
            // A doomed action is going to run again, so its answer says nothing about the quantity
            // and must not be turned into a refusal.
            if (MivoDataBase::IsDBActionDoomed()) return;
            refused = answer != 0;
        }
        if (refused) {
            // The loop goes on after a refusal so that further refused rows are named as well. A
            // row with two refused allocations is listed twice.
            refusals << RowParameter(*row->row);
            Refuse();
        } else {
            row->allocated += wanted;
        }
    }
}

} // namespace

// ---- money ---------------------------------------------------------------

Currency RoundToCents(Currency value)
{
    // Raw values count ten-thousandths, so 100 of them make a cent. Halves round away from zero:
    // 1.2350 is raw 12350, plus 50 gives 12400, and the division gives 124 cents. Integer division
    // cuts towards zero, so negative values need 50 subtracted instead: -1.2350 becomes -124
    // cents.
    const std::int64_t raw = value.raw();
    const std::int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    return Currency::fromRaw(cents * 100);
}

// The sign is written separately because whole units of -0.50 are 0 and would lose it. It is taken
// from the rounded value, so -0.0040 gives "0.00" and not "-0.00". Cents are padded to two digits:
// 5 cents over 3 units read "3.05".
QString FormatAmount(Currency value)
{
    const Currency rounded = RoundToCents(value);
    const std::int64_t raw = rounded.raw() < 0 ? -rounded.raw() : rounded.raw();
    const std::int64_t cents = raw / 100;
    return (rounded.raw() < 0 ? QStringLiteral("-") : QString()) + QString::number(cents / 100) + u'.'
           + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// A row with either value missing has no price, which differs from a price of zero. Rounding
// happens per row: 3 times 1.3350 is 4.0050 and becomes 4.01, and PriceSum adds these rounded
// figures.
std::optional<Currency> RowPrice(std::optional<Currency> quantity, std::optional<Currency> pricePerUnit)
{
    if (!quantity || !pricePerUnit) return std::nullopt;
    return RoundToCents(*quantity * *pricePerUnit);
}

// Tax is a percentage. For a price of 19.99 and a tax of 19 the product is 19.99 x 119 = 2378.81,
// divided by 100 it is 23.7881, and the result is 23.79. Without a price or a tax there is no
// total.
std::optional<Currency> TotalWithTax(std::optional<Currency> price, std::optional<Currency> tax)
{
    if (!price || !tax) return std::nullopt;
    // price x (100 + tax) / 100, exact to the ten-thousandth before the rounding
    return RoundToCents(*price * (Currency::fromInt(100) + *tax) / Currency::fromInt(100));
}

// Missing prices are left out of the sum. A sum of zero counts as no price at all, whether there
// are no rows or the amounts cancel out; TotalWithTax then gives none as well, and WrittenMoney
// stores "0" for both.
std::optional<Currency> PriceSum(const std::vector<std::optional<Currency>> &rowPrices)
{
    Currency sum;
    for (const std::optional<Currency> &price : rowPrices)
        if (price) sum += *price;
    if (sum == Currency()) return std::nullopt;
    return RoundToCents(sum);
}

// Zero is a valid tax, while a missing or negative one is not. The presence test must come first
// because the others read the value.
bool IsValidTax(std::optional<Currency> tax) { return tax && *tax >= Currency() && tax->withinLimit(); }

// ---- the record ----------------------------------------------------------

QString HeaderTable(bool outgoing) { return outgoing ? QStringLiteral("OutgoingInvoice") : QStringLiteral("Invoice"); }
// Gives OutgoingInvoiceRow or InvoiceRow. Both tables point to their header through a column
// called InvoiceID.
QString RowTable(bool outgoing) { return HeaderTable(outgoing) + QStringLiteral("Row"); }
QString PartyColumn(bool outgoing) { return outgoing ? QStringLiteral("CustomerID") : QStringLiteral("SupplierID"); }

// Sets price and totalPrice from the rows and the tax. SaveInvoice stores these two as it finds
// them, so call this after each change to a quantity, unit price or tax. The optional list
// receives one entry per row in row order, with none for an incomplete row.
void CalculateAll(InvoiceData &data, std::vector<std::optional<Currency>> *rowPrices)
{
    std::vector<std::optional<Currency>> prices;
    for (const InvoiceRowData &row : data.rows) prices.push_back(RowPrice(row.quantity, row.pricePerUnit));
    data.price = PriceSum(prices);
    data.totalPrice = TotalWithTax(data.price, data.tax);
    if (rowPrices) *rowPrices = prices;
}

// Collects the message keys of all header problems instead of stopping at the first; an empty list
// means the header passes. The number check reads the database, so the answer can change between
// the form's check and the save, which is why SaveInvoice calls this again.
QStringList CheckInvoice(const InvoiceData &data)
{
    QStringList keys;
    if (data.number.isEmpty()) {
        keys << QStringLiteral("EnterInvoiceNumber");
    } else {
        // Invoices with status 3, the one CancelInvoice sets, are not counted, so the number of a
        // cancelled invoice can be used again. Purchase and outgoing invoices are counted in
        // separate tables and may share a number.
        const qint32 count = MivoForms::CountExistingNumber(HeaderTable(data.outgoing), data.number,
                                                            QStringLiteral("InvoiceStatus <> 3"));
        // A negative count means that the check itself failed. It refuses the invoice, since a
        // number that could not be checked must not pass as free.
        if (count < 0)
            keys << QStringLiteral("NumberCheckFailed");
        else if (count > 0)
            keys << QStringLiteral("ExistingInvoice");
    }
    bool party = false;
    // Only tests that the id reads as a whole number; whether such a customer or supplier exists
    // is not looked up.
    data.partyId.toLongLong(&party);
    if (!party)
        keys << (data.outgoing ? QStringLiteral("EnterInvoiceCustomer") : QStringLiteral("EnterInvoiceSupplier"));
    if (!IsValidTax(data.tax)) keys << QStringLiteral("EnterDigitTax");
    return keys;
}

// Reports up to three keys, for material, quantity and unit price in that order. An empty answer
// from the two helpers stands for an accepted value.
QStringList CheckInvoiceRowData(const InvoiceRowData &row)
{
    QStringList keys;
    if (row.materialId.isEmpty()) keys << QStringLiteral("EnterName");
    if (const QString quantity = QuantityRefusalOf(row.quantity); !quantity.isEmpty()) keys << quantity;
    if (const QString price = PricePerUnitRefusalOf(row.pricePerUnit); !price.isEmpty()) keys << price;
    return keys;
}

// The missing value must be tested first, as the later tests read it. The limit comes before the
// sign, so a value failing both is reported as too large. Zero is out of bounds: a row must have a
// positive quantity.
QString QuantityRefusalOf(std::optional<Currency> quantity)
{
    using MivoCommon::ValueOutcome;
    const ValueOutcome outcome = !quantity                  ? ValueOutcome::NotNumber
                                 : !quantity->withinLimit() ? ValueOutcome::TooLarge
                                 : *quantity <= Currency()  ? ValueOutcome::OutOfBounds
                                                            : ValueOutcome::Passed;
    return MivoCommon::QuantityOutcomeKey(outcome, QStringLiteral("EnterDigitQuantity"));
}

// Unlike the quantity, a unit price has no lower bound here, so a price of zero is accepted.
QString PricePerUnitRefusalOf(std::optional<Currency> pricePerUnit)
{
    if (!pricePerUnit) return QStringLiteral("EnterDigitPricePerUnit");
    if (!pricePerUnit->withinLimit()) return QStringLiteral("PricePerUnitTooLarge");
    return QString();
}

// SaveInvoice and CancelInvoice both hand this list to RunSave. The purchase list includes the
// command that SaveDelivery runs under.
QStringList InvoiceCommands(bool outgoing)
{
    if (outgoing) return {QStringLiteral("Export")};
    return {DeliveryCommand(), QStringLiteral("CancelInvoice")};
}

QString DeliveryCommand() { return QStringLiteral("Delivery"); }

// Writes a new invoice with its rows and stock effects as one action. The caller's id changes only
// when the save succeeded. The price and total of data are stored as given, so CalculateAll must
// have run before.
bool SaveInvoice(const InvoiceData &data, QString &id)
{
    using namespace MivoDataBase;
    QStringList refusals;
    QString newId;
    bool party = false;
    data.partyId.toLongLong(&party);
    const MivoForms::SaveEnd end = MivoForms::RunSave({InvoiceCommands(data.outgoing)}, [&]() -> QStringList {
        // A run that met another user's lock is repeated, and refusals or a key left from the
        // earlier run would otherwise end up in the final answer.
        refusals.clear();
        newId.clear();
        try {
            // The form's checks, made again inside the action.
            QStringList refused = CheckInvoice(data);
            // The same problem in several rows is reported once.
            for (const InvoiceRowData &row : data.rows)
                for (const QString &key : CheckInvoiceRowData(row))
                    if (!refused.contains(key)) refused << key;
            if (!refused.isEmpty()) return refused;
            // Status 1 marks the invoice as in force. CancelInvoice accepts only this status, so
            // the two values must stay in step.
            TextArray header = Fields({{QStringLiteral("InvoiceDate"), DayText(data.invoiceDate)},
                                       {QStringLiteral("Number"), data.number},
                                       {QStringLiteral("CurrencyType"), data.currencyType},
                                       {PartyColumn(data.outgoing), party ? data.partyId : QStringLiteral("0")},
                                       {QStringLiteral("Tax"), Written(data.tax)},
                                       {QStringLiteral("Price"), WrittenMoney(data.price)},
                                       {QStringLiteral("TotalPrice"), WrittenMoney(data.totalPrice)},
                                       {QStringLiteral("DocumentType"), data.documentType},
                                       {QStringLiteral("InvoiceStatus"), QStringLiteral("1")},
                                       {QStringLiteral("StoreDate"), Empty}});
            // The header goes first because its new key is the InvoiceID of each row. An empty
            // list returned after a failed write does not mean success: the action already carries
            // the failure.
            if (InsertDBObject(header, HeaderTable(data.outgoing), MivoCommon::EmptyDate(), newId,
                               QStringLiteral("ObjectID"), QStringLiteral("0"))
                != 0)
                return {};
            std::vector<std::vector<std::pair<QString, QString>>> rows;
            int position = 0;
            // MaterialOrder counts from 1 in the order of the input, and LoadInvoice sorts by it
            // to bring the rows back in the same order. The header's tax is repeated on each row.
            for (const InvoiceRowData &row : data.rows)
                rows.push_back({{QStringLiteral("InvoiceID"), newId},
                                {QStringLiteral("MaterialID"), row.materialId},
                                {QStringLiteral("MaterialType"), row.materialType},
                                {QStringLiteral("Quantity"), Written(row.quantity)},
                                {QStringLiteral("PricePerUnit"), Written(row.pricePerUnit)},
                                {QStringLiteral("UnitType"), row.unitType},
                                {QStringLiteral("Tax"), Written(data.tax)},
                                {QStringLiteral("MaterialOrder"), QString::number(++position)}});
            QStringList keys;
            if (!InsertRecords(rows, RowTable(data.outgoing), &keys)) return {};
            std::vector<WrittenRow> written;
            written.reserve(data.rows.size());
            // Keys come back in the order of the records, so index i joins an input row to its
            // database key. The allocated amount starts at zero.
            for (size_t i = 0; i < data.rows.size(); ++i) {
                written.push_back({&data.rows[i], keys.value(static_cast<int>(i)),
                                   data.rows[i].quantity.value_or(Currency()), Currency()});
            }
            if (!data.outgoing) {
                if (!WritePurchaseParts(data, written)) return {};
            } else {
                // Every row's takes are tried, so that each refused row is named.
                for (const WrittenRow &w : written) {
                    if (TakeReadyProduction(data, w)) continue;
                    // Once another lock has doomed the action, trying the remaining rows is
                    // pointless, as the whole body runs again.
                    if (IsDBActionDoomed()) return {};
                    refusals << RowParameter(*w.row);
                    Refuse();
                }
            }
            // Orders are served only when all lots could be taken. It must follow the stock step,
            // since a refusal there has already cancelled the action.
            if (!IsDBActionFailed() && data.outgoing) AllocateOrders(data, written, refusals);
        } catch (...) {
            // The empty list returned below would read as no objection, so an exception has to be
            // recorded in the action as a failure.
            MivoCommon::ReportCaught("SaveInvoice");
            SetDBActionFailureCode(FailureRunTime);
        }
        return {};
    });
    const bool saved = end == MivoForms::SaveEnd::Saved;
    // The body only collects the refused rows; the message waits until the action has ended. When
    // the failure had another cause the list is empty and nothing is shown.
    if (end == MivoForms::SaveEnd::Failed) ShowRefusals(refusals);
    if (saved) id = newId;
    return saved;
}

// Replaces data completely, also when it returns false. A missing header, or a failed read of the
// header, rows or allocations, gives false; bills of materials and lots stay empty when their
// query fails.
bool LoadInvoice(bool outgoing, const QString &id, InvoiceData &data)
{
    try {
        const QString header = HeaderTable(outgoing), rows = RowTable(outgoing);
        data = InvoiceData();
        data.outgoing = outgoing;
        Db::Recordset rs;
        if (!Query({header},
                   QStringLiteral("SELECT * FROM ") + header + QStringLiteral(" WHERE ObjectID = ")
                       + MivoDataBase::IDToSQL(id),
                   rs)
            || rs.eof())
            return false;
        // Stored dates carry a time of day, so only the first ten characters are parsed:
        // "2026-03-05 00:00:00" is read as "2026-03-05".
        data.invoiceDate = QDate::fromString(Text(rs, "InvoiceDate").left(10), QStringLiteral("yyyy-MM-dd"));
        data.number = Text(rs, "Number");
        data.currencyType = Text(rs, "CurrencyType");
        data.partyId = Text(rs, outgoing ? "CustomerID" : "SupplierID");
        // A stored value that is no number becomes a missing one, and the total then stays empty
        // too.
        data.tax = StoredAmount(Text(rs, "Tax"));
        data.documentType = Text(rs, "DocumentType");
        data.status = Text(rs, "InvoiceStatus").toInt();
        Db::Recordset lines;
        if (!Query({rows},
                   QStringLiteral("SELECT * FROM ") + rows + QStringLiteral(" WHERE InvoiceID = ")
                       + MivoDataBase::IDToSQL(id) + QStringLiteral(" ORDER BY MaterialOrder"),
                   lines))
            return false;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            InvoiceRowData row;
            // The row's key is now its database key, the same value that the bills of materials,
            // lots and allocations read below carry as their reference. Material number and name
            // are not filled in here.
            row.key = Text(lines, "ObjectID");
            row.materialId = Text(lines, "MaterialID");
            row.materialType = Text(lines, "MaterialType");
            row.unitType = Text(lines, "UnitType");
            row.quantity = StoredAmount(Text(lines, "Quantity"));
            row.pricePerUnit = StoredAmount(Text(lines, "PricePerUnit"));
            data.rows.push_back(row);
        }
        if (!outgoing) {
            // Follows the rows' order on the invoice, so entries of the same row come together.
            Db::Recordset bom;
            if (Query({QStringLiteral("InvoiceBillOfMaterial"), QStringLiteral("InvoiceRow"), QStringLiteral("Invoice"),
                       QStringLiteral("BillOfMaterial")},
                      QStringLiteral("SELECT BillOfMaterial.Number, InvoiceBillOfMaterial.BillOfMaterialID,"
                                     " InvoiceBillOfMaterial.ObjectID, InvoiceBillOfMaterial.InvoiceRowID,"
                                     " BillOfMaterial.Name, InvoiceBillOfMaterial.Quantity"
                                     " FROM ((InvoiceBillOfMaterial INNER JOIN InvoiceRow"
                                     " ON InvoiceBillOfMaterial.InvoiceRowID = InvoiceRow.ObjectID)"
                                     " INNER JOIN Invoice ON InvoiceRow.InvoiceID = Invoice.ObjectID)"
                                     " INNER JOIN BillOfMaterial"
                                     " ON InvoiceBillOfMaterial.BillOfMaterialID = BillOfMaterial.ObjectID"
                                     " WHERE Invoice.ObjectID = ")
                          + MivoDataBase::IDToSQL(id) + QStringLiteral(" ORDER BY InvoiceRow.MaterialOrder"),
                      bom))
                for (bom.moveFirst(); !bom.eof(); bom.moveNext())
                    data.billOfMaterials.push_back({Text(bom, "Number"), Text(bom, "BillOfMaterialID"),
                                                    Text(bom, "ObjectID"), Text(bom, "InvoiceRowID"), Text(bom, "Name"),
                                                    Text(bom, "Quantity")});
        } else {
            // Finds the lots through the invoice row key that TakeReadyProduction put on the stock
            // records. Two members of each lot have no counterpart in the query and stay empty.
            Db::Recordset lots;
            if (Query({QStringLiteral("ReadyProduction"), QStringLiteral("OutgoingInvoiceRow")},
                      QStringLiteral("SELECT ReadyProduction.OutgoingInvoiceRowID, ReadyProduction.MaterialID,"
                                     " ReadyProduction.ObjectID AS ReadyProductionID, ReadyProduction.LotNumber,"
                                     " ReadyProduction.BarCode, ReadyProduction.TotalQuantity,"
                                     " ReadyProduction.RestQuantity, ReadyProduction.Quantity"
                                     " FROM ReadyProduction INNER JOIN OutgoingInvoiceRow"
                                     " ON ReadyProduction.OutgoingInvoiceRowID = OutgoingInvoiceRow.ObjectID"
                                     " WHERE OutgoingInvoiceRow.InvoiceID = ")
                          + MivoDataBase::IDToSQL(id) + QStringLiteral(" ORDER BY ReadyProduction.LotNumber"),
                      lots))
                for (lots.moveFirst(); !lots.eof(); lots.moveNext())
                    data.lots.push_back({Text(lots, "OutgoingInvoiceRowID"), QString(), Text(lots, "MaterialID"),
                                         Text(lots, "ReadyProductionID"), QString(), Text(lots, "LotNumber"),
                                         Text(lots, "BarCode"), Text(lots, "TotalQuantity"), Text(lots, "RestQuantity"),
                                         Text(lots, "Quantity")});
            // What each row gave to an order row: the order row's version the
            // allocation wrote names the invoice row and holds the amount
            // taken from its rest as a negative quantity.
            Db::Recordset given;
            if (!Query({QStringLiteral("OrderInvoice"), QStringLiteral("OutgoingInvoiceRow")},
                       QStringLiteral("SELECT OrderInvoice.ObjectID, OrderInvoice.OutgoingInvoiceRowID,"
                                      " OrderInvoice.Quantity FROM OrderInvoice INNER JOIN OutgoingInvoiceRow"
                                      " ON OrderInvoice.OutgoingInvoiceRowID = OutgoingInvoiceRow.ObjectID"
                                      " WHERE OutgoingInvoiceRow.InvoiceID = ")
                           + MivoDataBase::IDToSQL(id) + QStringLiteral(" ORDER BY OrderInvoice.ObjectID"),
                       given))
                return false;
            for (given.moveFirst(); !given.eof(); given.moveNext()) {
                Currency taken;
                // Only negative quantities are allocations. A stored -4 is turned round and handed
                // on as "4"; zero, positive and unreadable values are skipped.
                if (!Number(Text(given, "Quantity"), taken) || taken >= Currency()) continue;
                data.allocations.push_back(
                    {Text(given, "ObjectID"), Text(given, "OutgoingInvoiceRowID"), (-taken).toString()});
            }
        }
        // Price and total are worked out again from the rows and the tax; the figures stored in
        // the header are not read.
        CalculateAll(data);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadInvoice", false);
    }
}

namespace {
// Locks each store row of the invoice and closes it when nothing of it has
// moved; false (nothing closed) when a row has.
bool CloseUnmovedRows(const QString &table, const QString &invoiceId, bool withTest, bool &moved)
{
    using namespace MivoDataBase;
    Db::Recordset rs;
    if (!Query({table, QStringLiteral("InvoiceRow")},
               QStringLiteral("SELECT ") + table + QStringLiteral(".ObjectID FROM ") + table
                   + QStringLiteral(" INNER JOIN InvoiceRow ON InvoiceRow.ObjectID = ") + table
                   + QStringLiteral(".InvoiceRowID WHERE InvoiceRow.InvoiceID = ") + IDToSQL(invoiceId),
               rs)) {
        SetDBActionFailureCode(FailureRunTime);
        return false;
    }
    // The keys are copied out first, so that locking and deleting work from a fixed list and not
    // from the open recordset.
    QStringList keys;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) keys << Text(rs, "ObjectID");
    for (const QString &key : keys) {
        RecordVersion version;
        if (LocateRecordVersion(table, key, MivoCommon::EmptyDate(), false, version, QStringLiteral("CancelInvoice"))
            != 0)
            return false;
        // A row counts as untouched while its rest equals its total, as WritePurchaseParts wrote
        // it. A total of 10 with a rest of 8 means that 2 have gone. The test quantity is compared
        // only for Depot, because store rows are written without one.
        const Currency total = MivoCommon::ProgramAmount(Text(version.row, "TotalQuantity"));
        const bool restMoved = MivoCommon::ProgramAmount(Text(version.row, "RestQuantity")) != total;
        const bool testMoved = withTest && MivoCommon::ProgramAmount(Text(version.row, "TestQuantity")) != total;
        if (restMoved || testMoved) {
            moved = true;
            return false;
        }
    }
    // Deleting starts only after every row has passed the check. Joining the two loops would close
    // some rows before a later one turned out to have moved.
    for (const QString &key : keys)
        if (DeleteDBObject(table, key, MivoCommon::EmptyDate()) != 0) return false;
    return true;
}
} // namespace

// Sets the status to cancelled and, for a purchase invoice, closes its depot and store rows in the
// same action. The two flags carry the reason for a refusal out of the body, so that the message
// can be shown after the action has ended.
CancelAnswer CancelInvoice(bool outgoing, const QString &id)
{
    using namespace MivoDataBase;
    bool moved = false, notInForce = false;
    const MivoForms::SaveEnd end = MivoForms::RunSave({InvoiceCommands(outgoing)}, [&]() -> QStringList {
        // Each run decides anew, so a reason found in an earlier run must not survive.
        moved = notInForce = false;
        try {
            // The header first: its lock keeps two cancellations apart.
            const qint32 answer = UpdateDBObjectChecked(
                Fields({{QStringLiteral("InvoiceStatus"), QStringLiteral("3")}}), HeaderTable(outgoing), id,
                MivoCommon::EmptyDate(), QStringLiteral("1"), QStringLiteral("InvoiceStatus"), false);
            if (answer != 0) {
                // A doomed action runs again, so its answer must not be taken for an invoice that
                // is not in force.
                if (IsDBActionDoomed()) return {};
                // These two answers mean that the status was not 1, for instance because the
                // invoice is already cancelled. Other failures keep their own code and end as a
                // plain failure.
                notInForce = answer == FailureCondition || answer == FailureWrongQuantity;
                if (notInForce) Refuse();
                return {};
            }
            // For an outgoing invoice the new status is all that is written; its lots and
            // allocations are not touched here.
            if (outgoing) return {};
            if (!CloseUnmovedRows(QStringLiteral("Depot"), id, true, moved)
                || !CloseUnmovedRows(QStringLiteral("OtherMaterialStore"), id, false, moved)) {
                // Only moved goods need an explicit refusal, as other failures are already
                // recorded. When the store table is the one refused, this also cancels the depot
                // rows closed just before and the new status.
                if (moved) Refuse();
            }
        } catch (...) {
            MivoCommon::ReportCaught("CancelInvoice");
            SetDBActionFailureCode(FailureRunTime);
        }
        return {};
    });
    if (end == MivoForms::SaveEnd::Saved) return CancelAnswer::Cancelled;
    // Ends other than Saved and Failed give no message here. The flags are looked at only for a
    // failed action, where they explain the failure.
    if (end != MivoForms::SaveEnd::Failed) return CancelAnswer::Failed;
    if (moved) {
        MivoCommon::ShowMessage(QStringLiteral("MissingQuantity"), Platform::vbExclamation);
        return CancelAnswer::MissingQuantity;
    }
    if (!notInForce) return CancelAnswer::Failed;
    MivoCommon::ShowMessage(QStringLiteral("InvoiceNotInForce"), Platform::vbExclamation);
    return CancelAnswer::NotInForce;
}

// Action 1 inserts a delivery, action 2 updates the one named by id, action 4 succeeds without
// writing, and others are turned down. The grid holds the wanted invoice links and the snapshot
// those to compare with; the difference decides what is added and removed. After a failed save id
// has its old value again.
bool SaveDelivery(int action, QString &id, const QDate &date, const QString &number,
                  const std::vector<DeliveryLink> &grid, const std::vector<DeliveryLink> &snapshot)
{
    using namespace MivoDataBase;
    if (action == 4) return true;
    if (action != 1 && action != 2) return false;
    const QString keptId = id;
    const MivoForms::SaveEnd end = MivoForms::RunSave({{DeliveryCommand()}}, [&]() -> QStringList {
        // An insert in an earlier run may have put a key into id, so each run starts from the
        // caller's value.
        id = keptId;
        try {
            if (number.trimmed().isEmpty()) return {QStringLiteral("EnterDeliveryNumber")};
            TextArray fields =
                Fields({{QStringLiteral("DeliveryDate"), DayText(date)}, {QStringLiteral("Number"), number}});
            if (action == 1) {
                if (InsertDBObject(fields, QStringLiteral("Delivery"), MivoCommon::EmptyDate(), id,
                                   QStringLiteral("ObjectID"), QStringLiteral("0"))
                    != 0)
                    return {};
            } else if (UpdateDBObject(fields, QStringLiteral("Delivery"), id, MivoCommon::EmptyDate(), false) != 0) {
                return {};
            }
            // A link survives only when the grid still has its invoice together with a link key.
            // An invoice taken out and added again without a key does not count as kept.
            const auto kept = [&](const QString &invoiceId) {
                for (const DeliveryLink &row : grid)
                    if (row.invoiceId == invoiceId && !row.linkId.isEmpty()) return true;
                return false;
            };
            const auto inSnapshot = [&](const QString &invoiceId) {
                for (const DeliveryLink &row : snapshot)
                    if (row.invoiceId == invoiceId) return true;
                return false;
            };
            for (const DeliveryLink &row : grid) {
                // With A and B in the snapshot, and A with its link key plus a new C in the grid,
                // A is skipped, C is inserted and B is deleted below. The delivery itself must be
                // written first, because a new link needs its key.
                if (inSnapshot(row.invoiceId) && !row.linkId.isEmpty()) continue;
                TextArray link =
                    Fields({{QStringLiteral("DeliveryID"), id}, {QStringLiteral("InvoiceID"), row.invoiceId}});
                QString key;
                if (InsertDBObject(link, QStringLiteral("DeliveryInvoice"), MivoCommon::EmptyDate(), key,
                                   QStringLiteral("ObjectID"), QStringLiteral("0"))
                    != 0)
                    return {};
            }
            // Should B be back in the grid without a link key, the loop above has made a new link
            // for it, and this one removes the old link by its own key, leaving one.
            for (const DeliveryLink &row : snapshot)
                if (!kept(row.invoiceId) && !row.linkId.isEmpty())
                    if (DeleteDBObject(QStringLiteral("DeliveryInvoice"), row.linkId, MivoCommon::EmptyDate()) != 0)
                        return {};
        } catch (...) {
            MivoCommon::ReportCaught("SaveDelivery");
            SetDBActionFailureCode(FailureRunTime);
        }
        return {};
    });
    const bool saved = end == MivoForms::SaveEnd::Saved;
    // Undoes the key that a failed insert or a cancelled action may have left in the caller's
    // variable.
    if (!saved) id = keptId;
    return saved;
}

// Only builds the query text; the caller runs it. It lists the customer's order rows for one
// material, limited to material type 8.
QString OrderRowsSQL(const QString &customerId, const QString &materialId, bool view, const QString &rowId)
{
    using MivoDataBase::IDToSQL;
    // DocumentTypeText, UnitText and Quantity are constants, so the result has these columns
    // although no table supplies them; they start out as empty texts and '0'.
    QString sql = QStringLiteral(
        "SELECT CustomerOrder.Number, OrderInvoice.ObjectID, CustomerOrder.ObjectID AS CustomerOrderID,"
        " OrderInvoice.CustomerOrderRowID, CustomerOrderRow.UnitType, CustomerOrder.DocumentType,"
        " CustomerOrder.SpecialNumber, '' AS DocumentTypeText, '' AS UnitText, CustomerOrderRow.DeliveryDate,"
        " CustomerOrder.OrderDate, OrderInvoice.TotalQuantity, OrderInvoice.RestQuantity, '0' AS Quantity"
        " FROM OrderInvoice INNER JOIN (CustomerOrder INNER JOIN CustomerOrderRow"
        " ON CustomerOrder.ObjectID = CustomerOrderRow.CustomerOrderID)"
        " ON CustomerOrderRow.ObjectID = OrderInvoice.CustomerOrderRowID WHERE CustomerOrder.CustomerID = ");
    sql += IDToSQL(customerId) + QStringLiteral(" AND CustomerOrderRow.MaterialID = ") + IDToSQL(materialId)
           + QStringLiteral(" AND CustomerOrderRow.MaterialType = 8");
    // In view mode the list shows the order rows that the given invoice row has drawn on, even
    // when nothing is left of them. Without a row id, or outside view mode, it shows the rows that
    // can still be allocated.
    if (view && !rowId.isEmpty())
        sql += QStringLiteral(" AND OrderInvoice.OutgoingInvoiceRowID = ") + IDToSQL(rowId);
    else
        sql += QStringLiteral(" AND OrderInvoice.RestQuantity > 0");
    // The earliest delivery date comes first, and the order date decides between equal ones.
    return sql + QStringLiteral(" ORDER BY CustomerOrderRow.DeliveryDate, CustomerOrder.OrderDate");
}

} // namespace MivoInvoices
