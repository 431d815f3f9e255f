/*
 * Books finished product lots, or single barcodes of them, into the outgoing store, and prepares
 * the finished stock that outgoing invoice rows can take. A booking runs as one action:
 * BookFinishedLines first compares the lines with each other, then takes the table lock, checks
 * the lots as stored and writes the records. The writers work by position, so a line, its cells
 * and its new keys share one index from the first insert to the last. Refusals travel as message
 * keys with parameters, while database failures travel as the action's failure code; an empty
 * refusal list therefore does not by itself mean success. The chooser functions at the end open no
 * action and work on the rows handed to them.
 */
#include "orders/FinishedStock.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Currency.h"
#include "core/Numbers.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "orders/OrderData.h"
#include "platform/MessagePresenter.h"
#include "shell/records/SaveRun.h"
#include "stock/service/LotClosing.h"

#include <QHash>
#include <QSet>

namespace MivoOrders {

using MivoCommon::TextArray;

namespace {

// Kept as text because ReadStored delivers the status as trimmed text; the same value serves for
// lots and for barcodes.
const QString Closed = QStringLiteral("4");

// Blank text, spaces and "0" all count as no key. IsWholeLot rests on this, so a barcode key of "
// 0 " still means the whole lot.
bool IsZeroKey(const QString &key) { return key.trimmed().isEmpty() || key.trimmed() == QStringLiteral("0"); }

// A key as it goes into a stored column: a whole number, "0" for anything else.
QString KeyText(const QString &text) { return MivoDataBase::IDToSQL(text.trimmed()); }

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

QString ProductText(const QString &number, const QString &name) { return Quoted(number + u' ' + name); }

// The quantity as the writers take it: the canonical number.
QString StoredQuantity(const QString &quantity) { return CanonicalQuantity(quantity); }

// A write that answered without a failure code still fails the action.
void Failed()
{
    // A code already set is kept, so the first and more exact cause of the failure is not
    // overwritten by the general one.
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
}

QString FieldText(const Db::Recordset &rs, const char *name)
{
    return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(name)), QString());
}

// A lot or barcode as stored now.
struct StoredLot {
    QString owner; // a lot's product, a barcode's lot
    QString text;  // lot number or barcode
    QString status;
    Currency rest;
};

// The current records of the keys, read inside the running action.
bool ReadStored(const QString &table, const QString &ownerColumn, const QString &textColumn,
                const QString &statusColumn, const QStringList &ids, QHash<QString, StoredLot> &out)
{
    // With whole lots alone there are no barcode keys, and "IN ()" would not be valid SQL. Nothing
    // to read counts as success.
    if (ids.isEmpty()) return true;
    Db::Recordset rs;
    // The keys are joined without quotes, so callers pass them through KeyText first. The order of
    // the columns matters too: the loop below reads owner, text, status and rest as fields 1 to 4.
    const QString sql = QStringLiteral("SELECT ObjectID, ") + ownerColumn + QStringLiteral(", ") + textColumn
                        + QStringLiteral(", ") + statusColumn + QStringLiteral(", RestQuantity FROM ") + table
                        + QStringLiteral(" WHERE ObjectID IN (") + ids.join(QStringLiteral(", ")) + u')';
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        StoredLot lot;
        // Brought to the same form as the line's keys, because CheckStoredLots compares owners as
        // plain text.
        lot.owner = KeyText(MivoDataBase::GetFieldValue(rs.field(1), QString()));
        lot.text = MivoDataBase::GetFieldValue(rs.field(2), QString());
        lot.status = MivoDataBase::GetFieldValue(rs.field(3), QString()).trimmed();
        lot.rest = MivoCommon::ProgramAmount(MivoDataBase::GetFieldValue(rs.field(4), QString()));
        // A key without a current record gets no entry here and is no error; CheckStoredLots finds
        // it absent and refuses its line.
        out.insert(KeyText(FieldText(rs, "ObjectID")), lot);
    }
    return true;
}

// The lines against their lots as stored now: each lot of its product and
// each barcode of its lot, neither closed, with rest enough for the line.
// The lots and barcodes stay locked to the end of the action.
std::vector<FinishedRefusal> CheckStoredLots(const std::vector<FinishedLine> &lines)
{
    // Returned empty both when every line passes and when a read fails, so the caller looks at the
    // action's failure code before it trusts the list.
    std::vector<FinishedRefusal> refusals;
    QStringList lotIds, barcodeIds;
    QSet<QString> lotSeen, barcodeSeen;
    for (const FinishedLine &line : lines) {
        // A barcode line adds its lot as well, since the lot's product has to be checked for it.
        // Two barcodes of one lot give one lot key and two barcode keys.
        const QString lot = KeyText(line.lotId);
        if (!lotSeen.contains(lot)) {
            lotSeen.insert(lot);
            lotIds << lot;
        }
        if (IsWholeLot(line)) continue;
        const QString barcode = KeyText(line.barcodeId);
        if (!barcodeSeen.contains(barcode)) {
            barcodeSeen.insert(barcode);
            barcodeIds << barcode;
        }
    }
    QHash<QString, StoredLot> lots, barcodes;
    // Read under the lots' and barcodes' locks: a lot another workstation is
    // closing is read once it committed, and refused.
    if (!MivoQuality::LockProductLots(lotIds, barcodeIds)) return refusals;
    if (!ReadStored(QStringLiteral("ProductLot"), QStringLiteral("MaterialID"), QStringLiteral("Number"),
                    QStringLiteral("LotStatus"), lotIds, lots)
        || !ReadStored(QStringLiteral("ProductLotBarcode"), QStringLiteral("ProductLotID"), QStringLiteral("Barcode"),
                       QStringLiteral("LotBarcodeStatus"), barcodeIds, barcodes)) {
        Failed();
        return refusals;
    }
    for (const FinishedLine &line : lines) {
        const auto lot = lots.constFind(KeyText(line.lotId));
        const bool whole = IsWholeLot(line);
        // For a whole lot the end iterator is a mere placeholder: the tests below look at it only
        // when the line names a barcode.
        const auto barcode = whole ? barcodes.constEnd() : barcodes.constFind(KeyText(line.barcodeId));
        // The end tests stand before the owner tests, because an end iterator must not be
        // dereferenced. A lot that is not found, a lot of another product and a barcode of another
        // lot all get the same refusal.
        if (lot == lots.constEnd() || lot->owner != KeyText(line.productId)
            || (!whole && (barcode == barcodes.constEnd() || barcode->owner != KeyText(line.lotId)))) {
            refusals.push_back({QStringLiteral("WrongProductLot"), Quoted(LineLotText(line))});
            continue;
        }
        // From here on a barcode line is measured by the status and rest of its barcode, a whole
        // line by those of its lot.
        const StoredLot &booked = whole ? *lot : *barcode;
        if (booked.status == Closed) {
            refusals.push_back({QStringLiteral("ProductLotClosed"), Quoted(booked.text)});
            continue;
        }
        Currency quantity;
        // The result is not tested because TakenLots::refusal has already turned away quantities
        // that are no number, earlier in the same action.
        MivoCommon::ProgramCurrency(line.quantity, quantity);
        // Taking the full rest is allowed: with a rest of 5, a quantity of 5 passes and 6 is
        // refused.
        if (quantity > booked.rest)
            refusals.push_back(
                {QStringLiteral("NotEnoughQuantityFor"), ProductText(line.productNumber, line.productName)});
    }
    return refusals;
}

// Inserts records of the same fields in one write; the new keys in order.
bool InsertRecords(const QStringList &fields, const std::vector<QStringList> &records, const QString &table,
                   QStringList &keys)
{
    keys.clear();
    if (records.empty()) return true;
    // Row 0 holds the field names and index 0 of each record row is left for its new key. With 11
    // fields, the second record fills all(1, 2) to all(11, 2) and its key comes back in all(0, 2).
    // Each record needs as many cells as there are fields.
    TextArray all(static_cast<int>(fields.size()), static_cast<int>(records.size()));
    for (int f = 0; f < fields.size(); ++f) all(f + 1, 0) = fields[f];
    for (size_t i = 0; i < records.size(); ++i)
        for (int f = 0; f < fields.size(); ++f) all(f + 1, static_cast<int>(i) + 1) = records[i][f];
    // The insert answers 0 for success; the failure code is asked as well before the keys count as
    // good.
    if (MivoDataBase::InsertMultipleDBObject(all, table, MivoCommon::EmptyDate()) != 0) return false;
    for (size_t i = 0; i < records.size(); ++i) keys << all(0, static_cast<int>(i) + 1);
    return !MivoDataBase::IsDBActionFailed();
}

// The three records of every line and the closing of its lot.
bool WriteLines(const std::vector<FinishedLine> &lines)
{
    const QString noDate = QStringLiteral("0100-01-01 00:00:00"); // the action's date once written
    std::vector<QStringList> stock, ready, serials;
    for (const FinishedLine &line : lines) {
        const QString quantity = StoredQuantity(line.quantity);
        const QString barcodeId = IsWholeLot(line) ? QStringLiteral("0") : KeyText(line.barcodeId);
        // The cell order must match the field list below, and later steps reuse it by number:
        // cells 0 to 8 go into ReadyProduction, 7 and 8 into the serial numbers. The quantity
        // stands three times because a new record has its whole quantity as total and as rest.
        stock.push_back({KeyText(line.productId), KeyText(line.materialType), line.lotNumber,
                         IsWholeLot(line) ? QString() : line.barcode, quantity, quantity, quantity, KeyText(line.lotId),
                         barcodeId, KeyText(line.customerOrderRowId), noDate});
    }
    QStringList stockKeys;
    if (!InsertRecords({QStringLiteral("MaterialID"), QStringLiteral("MaterialType"), QStringLiteral("LotNumber"),
                        QStringLiteral("BarCode"), QStringLiteral("Quantity"), QStringLiteral("TotalQuantity"),
                        QStringLiteral("RestQuantity"), QStringLiteral("ProductLotID"),
                        QStringLiteral("ProductLotBarcodeID"), QStringLiteral("CustomerOrderRowID"),
                        QStringLiteral("StoreDate")},
                       stock, QStringLiteral("OutgoingStock"), stockKeys))
        return false;
    // The whole lots together, then the barcodes (which may close their lots).
    QStringList wholeLots, barcodes;
    for (const FinishedLine &line : lines) {
        if (IsWholeLot(line))
            wholeLots << line.lotId;
        else
            barcodes << line.barcodeId;
    }
    if (!MivoQuality::CloseProductLots(wholeLots, 2) || !MivoQuality::CloseProductLots(barcodes, 1)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QStringList &s = stock[i];
        // Built after the first insert because each row carries the key of its OutgoingStock
        // record. The "0" leaves the outgoing invoice row unset.
        ready.push_back({s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], QStringLiteral("0"), noDate,
                         stockKeys.value(static_cast<int>(i))});
    }
    QStringList readyKeys;
    if (!InsertRecords({QStringLiteral("MaterialID"), QStringLiteral("MaterialType"), QStringLiteral("LotNumber"),
                        QStringLiteral("BarCode"), QStringLiteral("Quantity"), QStringLiteral("TotalQuantity"),
                        QStringLiteral("RestQuantity"), QStringLiteral("ProductLotID"),
                        QStringLiteral("ProductLotBarcodeID"), QStringLiteral("OutgoingInvoiceRowID"),
                        QStringLiteral("StoreDate"), QStringLiteral("OutgoingStockID")},
                       ready, QStringLiteral("ReadyProduction"), readyKeys))
        return false;
    // Comes last because a serial number record points to both records written before it. The key
    // lists are in line order, so index i means the same line in each of them.
    for (size_t i = 0; i < lines.size(); ++i)
        serials.push_back({stockKeys.value(static_cast<int>(i)), stock[i][7], stock[i][8], lines[i].serialNumber,
                           readyKeys.value(static_cast<int>(i))});
    QStringList serialKeys;
    return InsertRecords({QStringLiteral("OutgoingStockID"), QStringLiteral("ProductLotID"),
                          QStringLiteral("ProductLotBarcodeID"), QStringLiteral("SerialNumber"),
                          QStringLiteral("ReadyProductionID")},
                         serials, QStringLiteral("ProductSerialNumber"), serialKeys);
}

// A row too short for the column yields empty text instead of an invalid access; numeric tells the
// caller whether the cell could be read as an amount.
Currency CellCurrency(const QStringList &row, int column, bool &numeric)
{
    Currency value;
    numeric = MivoCommon::ProgramCurrency(row.value(column), value);
    return value;
}

// The lots the lines taken so far book: whether one of them is booked
// whole, and the barcodes booked of it. A line is checked against them by
// its lot, however many lines there are.
class TakenLots {
public:
    // Add a line after asking refusal for it, not before, or it would clash with itself.
    void add(const FinishedLine &line)
    {
        Booked &booked = m_lots[KeyText(line.lotId)];
        if (IsWholeLot(line))
            booked.whole = true;
        else
            booked.barcodes.insert(KeyText(line.barcodeId));
    }
    // LineRefusal's answer for the line beside the lines added.
    FinishedRefusal refusal(const FinishedLine &line) const
    {
        // The quantity is judged before the lot, so a line with both faults is refused for its
        // quantity, and that refusal has no parameter.
        Currency quantity;
        const QString key =
            MivoCommon::ProgramQuantityRefusal(line.quantity, QStringLiteral("EnterDigitQuantity"), quantity);
        if (!key.isEmpty()) return {key, QString()};
        const auto booked = m_lots.constFind(KeyText(line.lotId));
        if (booked == m_lots.constEnd()) return {};
        // Two lines of one lot clash unless each names its own barcode.
        if (IsWholeLot(line) || booked->whole || booked->barcodes.contains(KeyText(line.barcodeId)))
            return {QStringLiteral("DuplicateProductLot"), Quoted(LineLotText(line))};
        return {};
    }

private:
    // An entry exists once some line of the lot was added. After barcode 51 of a lot, barcode 52
    // passes, while 51 again or the whole lot is refused; after the whole lot, every further line
    // of it is refused.
    struct Booked {
        bool whole = false;
        QSet<QString> barcodes;
    };
    QHash<QString, Booked> m_lots;
};

} // namespace

bool IsWholeLot(const FinishedLine &line) { return IsZeroKey(line.barcodeId); }

void ShowFinishedRefusals(const std::vector<FinishedRefusal> &refusals, int style)
{
    if (refusals.empty()) return;
    TextArray keys(static_cast<int>(refusals.size()), 1);
    MivoCommon::TextList params(static_cast<int>(refusals.size()));
    // Both message arrays count from 1 and the vector from 0; key and parameter of one refusal
    // must land at the same index.
    for (size_t i = 0; i < refusals.size(); ++i) {
        keys(static_cast<int>(i) + 1, 1) = refusals[i].key;
        params[static_cast<int>(i) + 1] = refusals[i].parameter;
    }
    MivoCommon::ShowMessagesWithParameters(keys, params, style);
}

QString LineLotText(const FinishedLine &line) { return IsWholeLot(line) ? line.lotNumber : line.barcode; }

FinishedRefusal LineRefusal(const std::vector<FinishedLine> &lines, const FinishedLine &line)
{
    // Rebuilt from the lines at each call, which suits testing one new line. The earlier lines are
    // not judged against each other. BookFinishedLines keeps one TakenLots for its whole loop
    // instead, to avoid a rebuild per line.
    TakenLots taken;
    for (const FinishedLine &other : lines) taken.add(other);
    return taken.refusal(line);
}

FinishedBooking BookFinishedLines(const std::vector<FinishedLine> &lines, bool quiet)
{
    using namespace MivoDataBase;
    FinishedBooking result;
    std::vector<FinishedRefusal> inside;
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {{FinishedBookingCommand}},
        [&]() -> QStringList {
            // Declared outside the body so the refusals outlive it, and emptied here so that a
            // repeated run would not carry old ones along.
            inside.clear();
            try {
                // The lines as the grid takes them, one after the other.
                TakenLots taken;
                // All lines are judged before the action gives up, so the user sees every refusal
                // together. A refused line is added too: the same barcode three times gives two
                // refusals.
                for (const FinishedLine &line : lines) {
                    const FinishedRefusal refusal = taken.refusal(line);
                    if (!refusal.key.isEmpty()) inside.push_back(refusal);
                    taken.add(line);
                }
                // Just the first key goes back to RunSave; the full list with its parameters stays
                // in inside for the code after the save.
                if (!inside.empty()) return {inside.front().key};
                if (lines.empty()) return {};
                // One booking at a time: the lots it checks cannot be booked
                // by another workstation before it commits.
                Db::Connection *conn = MivoCommon::GetOpenConnection();
                if (LockSet *locks = ActionLocks();
                    conn && locks && !locks->take(conn, QStringLiteral("OutgoingStock"), LockSet::TableLock)) {
                    RecordStatementFailure(conn, FailureRunTime);
                    return {};
                }
                inside = CheckStoredLots(lines);
                // Must come before the test of inside, since a failed read also leaves that list
                // empty and the lines would otherwise be written unchecked.
                if (IsDBActionFailed()) return {};
                if (!inside.empty()) return {inside.front().key};
                if (!WriteLines(lines)) Failed();
            } catch (...) {
                // The exception stops here and becomes a failure code, so it does not pass through
                // RunSave.
                MivoCommon::ReportCaught("BookFinishedLines");
                SetDBActionFailureCode(FailureRunTime);
            }
            return {};
        },
        !quiet, &refused);
    if (end == MivoForms::SaveEnd::NoRight) result.refusals.push_back({QStringLiteral("NoRight"), QString()});
    if (end == MivoForms::SaveEnd::Refused) {
        result.refusals = inside;
        if (!quiet) ShowFinishedRefusals(inside, Platform::vbExclamation);
    }
    // A failed write ends with saved false and no refusals, so callers should test saved rather
    // than an empty list.
    result.saved = end == MivoForms::SaveEnd::Saved;
    return result;
}

MivoForms::ListQuery FinishedStockQuery(const QString &productId, int materialType)
{
    MivoForms::ListConditions where;
    where.add(QStringLiteral("ReadyProduction.RestQuantity > 0"));
    // Without a product the material type is ignored too, because the two conditions are added
    // together.
    if (!productId.isEmpty())
        where.key(QStringLiteral("ReadyProduction.MaterialID"), productId)
            .compare(QStringLiteral("ReadyProduction.MaterialType"), QStringLiteral("="), materialType);
    // The ten selected columns follow ChooserColumn from 0 to 9, so a change in their order must
    // be made in both places. The inner joins leave out stock lots that have no product or no
    // serial number record.
    return MivoForms::MakeListQuery(
        QStringLiteral("SELECT Product.Number, Product.ObjectID, ReadyProduction.ObjectID AS ReadyProductionID,"
                       " ProductSerialNumber.ObjectID AS ProductSerialNumberID, Product.Name,"
                       " ReadyProduction.LotNumber, ReadyProduction.BarCode, ProductSerialNumber.SerialNumber,"
                       " ReadyProduction.TotalQuantity, ReadyProduction.RestQuantity"
                       " FROM (ReadyProduction INNER JOIN Product ON ReadyProduction.MaterialID = Product.ObjectID)"
                       " INNER JOIN ProductSerialNumber"
                       " ON ReadyProduction.ObjectID = ProductSerialNumber.ReadyProductionID"),
        where, QStringLiteral(" ORDER BY Product.Number, Product.Name"),
        {QStringLiteral("Product"), QStringLiteral("ReadyProduction"), QStringLiteral("ProductSerialNumber")});
}

std::vector<FinishedRefusal> TakeRefusals(const QList<QStringList> &chosen)
{
    std::vector<FinishedRefusal> refusals;
    for (const QStringList &row : chosen) {
        bool restNumeric = false, takenNumeric = false;
        const Currency rest = CellCurrency(row, OutRestQuantity, restNumeric);
        const Currency taken = CellCurrency(row, OutTaken, takenNumeric);
        // A cell that is no number brings no refusal here; TakenRows drops the row if its taken
        // cell is the unreadable one. With a rest of 10, taking 10 passes and taking 12 is
        // refused.
        if (restNumeric && takenNumeric && taken > rest)
            refusals.push_back({QStringLiteral("NotEnoughQuantityFor"),
                                ProductText(row.value(OutProductNumber), row.value(OutProductName))});
    }
    return refusals;
}

QList<QStringList> TakenRows(const QString &invoiceRowKey, const QList<QStringList> &chosen)
{
    QList<QStringList> rows;
    for (const QStringList &row : chosen) {
        bool numeric = false;
        const Currency taken = CellCurrency(row, OutTaken, numeric);
        // A row that takes nothing would refuse the whole invoice at its save.
        if (!numeric || !(taken > Currency())) continue;
        // The invoice row's key comes first and moves each chooser column up by one, which is why
        // the taken quantity is set at OutTaken + 1. A row taking 3 ends up with 12 cells, and
        // cell 11 holds -3.
        QStringList cells{invoiceRowKey};
        for (int c = 0; c < OutColumns; ++c) cells << row.value(c);
        // The stock keeps what goes out as a negative change.
        cells[OutTaken + 1] = (-taken).toString();
        rows << cells;
    }
    return rows;
}

} // namespace MivoOrders
