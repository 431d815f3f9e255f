#include "stock/service/StockBooking.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/Currency.h"
#include "core/TextArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "material_data/StockChanges.h"
#include "platform/MessagePresenter.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"
#include "stock/service/LotClosing.h"

#include <QHash>
#include <QSet>
#include <exception>
#include <functional>
#include <cmath>
#include <limits>
#include <map>

namespace MivoStock {

using MivoCommon::TextArray;

namespace {

const QString &Cell(const BookingLine &line, int column)
{
    static const QString none;
    return column < line.size() ? line[column] : none;
}

// A type, period or unit the line holds, as a whole number; the fallback for
// a cell that holds none.
int WholeCell(const BookingLine &line, int column, int fallback)
{
    return MivoCommon::ProgramWholeNumber(Cell(line, column), fallback);
}

bool IsZeroKey(const QString &key) { return key.trimmed().isEmpty() || key.trimmed() == QStringLiteral("0"); }

Currency LineQuantity(const BookingLine &line)
{
    Currency q;
    return MivoCommon::ProgramCurrency(Cell(line, ColQuantity), q) ? q : Currency();
}

// A key as it goes into a stored column: a whole number, "0" for anything else.
QString KeyText(const QString &text) { return MivoDataBase::IDToSQL(text.trimmed()); }

// A barcode without case. Most are ASCII, lowered here without the tables
// of Unicode (a booking lowers one a line).
QString Uncased(const QString &text)
{
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (in[i] >= 0x80) return text.toLower();
    QString out = text;
    char16_t *to = nullptr; // the copy's own characters, once one changes
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] < u'A' || in[i] > u'Z') continue;
        if (!to) to = reinterpret_cast<char16_t *>(out.data());
        to[i] = static_cast<char16_t>(in[i] + (u'a' - u'A'));
    }
    return out;
}

QString DateText(const QString &text) { return text.trimmed().isEmpty() ? NoDateText() : text.trimmed(); }

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

QString LineName(const BookingLine &line)
{
    return Quoted(Cell(line, ColMaterialNumber) + QStringLiteral("  ") + Cell(line, ColMaterialName));
}

// The current rows of the query, one QVariant list a row.
bool Read(const QStringList &tables, const QString &sql, const QVariantList &params, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                      MivoDataBase::ViewAtDate, rs, params);
}

QString FieldText(const Db::Recordset &rs, const char *name)
{
    return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(name)), QString());
}

void ShowRefusals(const std::vector<BookingRefusal> &refusals)
{
    if (refusals.empty()) return;
    TextArray keys(1, static_cast<int>(refusals.size()));
    MivoCommon::TextList params(static_cast<int>(refusals.size()));
    for (size_t i = 0; i < refusals.size(); ++i) {
        keys(1, static_cast<int>(i) + 1) = refusals[i].key;
        params[static_cast<int>(i) + 1] = refusals[i].parameter;
    }
    MivoCommon::ShowMessagesWithParameters(keys, params, Platform::vbCritical);
}

// A write that answered false without a failure code still fails the action.
void Failed()
{
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
}

QString IdList(const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids) out << MivoDataBase::IDToSQL(id);
    return out.join(QStringLiteral(", "));
}

// The product lots and lot barcodes picked for sub-module lines: none may be
// closed, and the lines of one lot (or barcode) together may not book more
// than its rest.
std::vector<BookingRefusal> CheckPickedLots(const std::vector<const BookingLine *> &lines)
{
    std::vector<BookingRefusal> refusals;
    QStringList lotIds, barcodeIds;
    for (const BookingLine *line : lines) {
        if (!IsZeroKey(Cell(*line, ColProductLotBarcodeID)))
            barcodeIds << KeyText(Cell(*line, ColProductLotBarcodeID));
        else if (!IsZeroKey(Cell(*line, ColProductLotID)))
            lotIds << KeyText(Cell(*line, ColProductLotID));
    }
    if (lotIds.isEmpty() && barcodeIds.isEmpty()) return refusals;
    // Read under the locks, the lots of the barcodes too (a barcode's
    // closing may close its lot): a lot or barcode another workstation is
    // closing is read once it committed, and refused.
    QStringList lotsToLock = lotIds;
    for (const BookingLine *line : lines)
        if (!IsZeroKey(Cell(*line, ColProductLotID))) lotsToLock << KeyText(Cell(*line, ColProductLotID));
    if (!MivoQuality::LockProductLots(lotsToLock, barcodeIds)) return refusals;

    struct Picked {
        QString name;
        bool closed = true; // a lot no longer there counts as closed
        Currency rest, booked;
    };
    std::map<QString, Picked> lots, barcodes;
    Db::Recordset rs;
    if (!lotIds.isEmpty()) {
        if (!Read({QStringLiteral("ProductLot")},
                  QStringLiteral("SELECT ObjectID, Number, LotStatus, RestQuantity FROM ProductLot WHERE ObjectID IN (")
                      + IdList(lotIds) + u')',
                  {}, rs)) {
            Failed();
            return refusals;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lots[FieldText(rs, "ObjectID")] = {FieldText(rs, "Number"),
                                               FieldText(rs, "LotStatus") == QStringLiteral("4"),
                                               MivoCommon::ProgramAmount(FieldText(rs, "RestQuantity")), Currency()};
    }
    if (!barcodeIds.isEmpty()) {
        if (!Read({QStringLiteral("ProductLotBarcode")},
                  QStringLiteral("SELECT ObjectID, Barcode, LotBarcodeStatus, RestQuantity FROM ProductLotBarcode "
                                 "WHERE ObjectID IN (")
                      + IdList(barcodeIds) + u')',
                  {}, rs)) {
            Failed();
            return refusals;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            barcodes[FieldText(rs, "ObjectID")] = {
                FieldText(rs, "Barcode"), FieldText(rs, "LotBarcodeStatus") == QStringLiteral("4"),
                MivoCommon::ProgramAmount(FieldText(rs, "RestQuantity")), Currency()};
    }
    QSet<QString> named;
    for (const BookingLine *line : lines) {
        const bool byBarcode = !IsZeroKey(Cell(*line, ColProductLotBarcodeID));
        if (!byBarcode && IsZeroKey(Cell(*line, ColProductLotID))) continue;
        const QString key = KeyText(Cell(*line, byBarcode ? ColProductLotBarcodeID : ColProductLotID));
        auto &table = byBarcode ? barcodes : lots;
        Picked &picked = table[key];
        const QString tag = (byBarcode ? QStringLiteral("B") : QStringLiteral("L")) + key;
        if (picked.closed) {
            if (!named.contains(tag)) {
                const QString shown =
                    picked.name.isEmpty() ? Cell(*line, byBarcode ? ColBarCode : ColLotNumber) : picked.name;
                refusals.push_back({QStringLiteral("ProductLotClosed"), Quoted(shown)});
                named.insert(tag);
            }
            continue;
        }
        picked.booked += LineQuantity(*line);
        if (picked.booked > picked.rest && !named.contains(tag)) {
            refusals.push_back({QStringLiteral("NotEnoughQuantityFor"), LineName(*line)});
            named.insert(tag);
        }
    }
    return refusals;
}

// A record's fields: names and values, the keys and quantities typed (see
// MivoDataBase::TypedField), the rest as the lines hold them.
using Fields = std::vector<std::pair<QString, QVariant>>;

// A key as it goes into a stored column (a whole number, 0 for anything
// else), as a number.
QVariant Key(const QString &text)
{
    const QString key = KeyText(text);
    bool ok = false;
    const qlonglong n = key.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(key);
}

// A number as it goes into a stored amount: 0 for anything else.
QVariant Amount(const QString &text)
{
    Currency c;
    return QVariant::fromValue(MivoCommon::ProgramCurrency(text, c) ? c : Currency());
}

// The tool's calibration period: start, period, unit, end.
Fields CalibrationFields(const BookingLine &line)
{
    const QString start = DateText(Cell(line, ColExpiryDate));
    const QString period = QString::number(WholeCell(line, ColPeriod, 0));
    const QString unit = QString::number(WholeCell(line, ColPeriodUnitType, 1));
    const QDateTime end = MivoCommon::AddPeriodToDate(start, period, unit, true);
    return {{QStringLiteral("StartDate"), start},
            {QStringLiteral("Period"), period},
            {QStringLiteral("PeriodType"), unit},
            {QStringLiteral("EndDate"), end.toString(QStringLiteral("yyyy-MM-dd"))}};
}

// The warehouse row of a line, into f (which keeps its room from line to line).
void EndStoreFields(int materialType, const BookingLine &line, const QString &parent, const QString &link,
                    const QString &today, const QString &calibration, Fields &f)
{
    // Set field by field: a list assigned at once would copy every value.
    f.clear();
    const auto put = [&f](const QString &name, QVariant &&value) { f.emplace_back(name, std::move(value)); };
    const QVariant quantity = QVariant::fromValue(LineQuantity(line));
    put(QStringLiteral("MaterialID"), Key(Cell(line, ColMaterialID)));
    put(parent, Key(Cell(line, ColParentID)));
    put(QStringLiteral("LotNumber"), Cell(line, ColLotNumber));
    put(QStringLiteral("BarCode"), Cell(line, ColBarCode));
    put(QStringLiteral("Quantity"), QVariant(quantity));
    put(QStringLiteral("TotalQuantity"), QVariant(quantity));
    put(QStringLiteral("RestQuantity"), QVariant(quantity));
    put(QStringLiteral("BlockedQuantity"), QVariant::fromValue(Currency()));
    put(QStringLiteral("StoreDate"), today);
    put(QStringLiteral("ChangeDate"), today);
    put(QStringLiteral("MaterialIncomeID"), Key(Cell(line, ColMaterialIncomeID)));
    put(QStringLiteral("WarehouseID"), Key(Cell(line, ColWarehouseID)));
    put(QStringLiteral("MovementType"), WholeCell(line, ColMovementType, 1));
    put(QStringLiteral("UnitType"), WholeCell(line, ColUnitType, 0));
    put(QStringLiteral("PricePerUnit"), Amount(Cell(line, ColPricePerUnit)));
    put(QStringLiteral("BarcodeType"), qlonglong(1));
    put(QStringLiteral("LotNumberType"), qlonglong(1));
    // The kinds the stock forms keep: the date, then what the kind keeps beside it.
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    if (!type.bookingCommand.isEmpty()) {
        f.push_back({type.IsCalibrated() ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate"),
                     DateText(Cell(line, ColExpiryDate))});
        if (type.productTyped) f.push_back({QStringLiteral("ProductType"), WholeCell(line, ColProductType, 8)});
        if (type.HasPeriod()) {
            f.push_back({QStringLiteral("Period"), WholeCell(line, ColPeriod, 0)});
            f.push_back({QStringLiteral("PeriodType"), WholeCell(line, ColPeriodUnitType, 1)});
        }
        if (type.storedByProductLot) {
            f.push_back({QStringLiteral("ProductLotID"), Key(Cell(line, ColProductLotID))});
            f.push_back({QStringLiteral("ProductLotBarcodeID"), Key(Cell(line, ColProductLotBarcodeID))});
        }
        if (type.IsCalibrated()) f.push_back({QStringLiteral("ToolCalibrationID"), calibration});
        if (type.productionColumn) f.push_back({QStringLiteral("ProductionID"), qlonglong(0)});
    }
    if (!link.isEmpty()) f.push_back({link, Key(Cell(line, ColSourceID))});
}

// Inserts `count` records of the same fields (record i's made by fieldsOf)
// in one write, each made as it goes in, in one room; the new keys in order.
bool InsertRecords(size_t count, const std::function<void(size_t, Fields &)> &fieldsOf, const QString &table,
                   QStringList &keys)
{
    keys.clear();
    if (count == 0) return true;
    Fields record;
    record.reserve(26); // the most any kind writes
    std::vector<QVariant> values;
    values.reserve(record.capacity());
    // The names of the first record's fields, which every record has.
    fieldsOf(0, record);
    QStringList names;
    for (const auto &field : record) names << field.first;
    const auto valuesOf = [&](size_t i) -> const std::vector<QVariant> & {
        if (i > 0) fieldsOf(i, record);
        values.clear();
        for (auto &field : record) values.push_back(std::move(field.second));
        return values;
    };
    std::vector<qlonglong> newKeys;
    if (MivoDataBase::InsertTypedRecords(names, count, valuesOf, table, MivoCommon::EmptyDate(), newKeys) != 0)
        return false;
    keys.reserve(static_cast<qsizetype>(newKeys.size()));
    for (const qlonglong key : newKeys) keys << QString::number(key);
    return !MivoDataBase::IsDBActionFailed();
}

} // namespace

bool IsBarcodeLengthValid(const QString &text, int requiredLength)
{
    return text.isEmpty() || requiredLength <= 0 || text.size() == requiredLength;
}

int CopyCount(const std::optional<Currency> &count)
{
    if (!count) return -1;
    // The default rounding: halves to the even neighbour; a count beyond
    // what a whole number of copies holds is none.
    const qint64 copies = MivoCommon::RoundHalfEven(count->toDouble());
    return copies > std::numeric_limits<int>::max() || copies < -1 ? -1 : static_cast<int>(copies);
}

QStringList CheckManualLine(const QString &materialId, const QString &parentId, const QString &warehouseId,
                            const std::optional<Currency> &quantity, const std::optional<Currency> &count,
                            const QString &barcode, int barcodeLength, const QString &lotNumber, int lotLength)
{
    QStringList keys;
    for (const QString &key : {materialId, parentId, warehouseId})
        if (key.trimmed().isEmpty()) keys << QStringLiteral("EnterName");
    if (!quantity) keys << QStringLiteral("EnterDigitQuantity");
    const int copies = CopyCount(count);
    if (!count || (copies < 0 && *count > Currency()))
        keys << QStringLiteral("EnterDigitCount");
    else if (copies < 1)
        keys << QStringLiteral("CountGreaterThanZero");
    if (!IsBarcodeLengthValid(barcode, barcodeLength)) keys << QStringLiteral("WrongBarcodeLength");
    if (!IsBarcodeLengthValid(lotNumber, lotLength)) keys << QStringLiteral("WrongLotBarcodeLength");
    return keys;
}

QStringList CheckChangedLine(const QString &parentText, const std::optional<Currency> &quantity,
                             const QString &restQuantity, const QString &barcode, int barcodeLength,
                             const QString &lotNumber, int lotLength)
{
    QStringList keys;
    if (parentText.isEmpty()) keys << QStringLiteral("ChooseProduct");
    Currency rest;
    if (!quantity) {
        keys << QStringLiteral("EnterDigitQuantity");
    } else {
        const Currency q = *quantity;
        if (q < Currency()) keys << QStringLiteral("QuantityGreaterThanZero");
        if (!MivoCommon::ProgramCurrency(restQuantity, rest))
            keys << QStringLiteral("EnterDigitQuantity");
        else if (q > rest)
            keys << QStringLiteral("QuantityRestQuantity");
    }
    if (!IsBarcodeLengthValid(barcode, barcodeLength)) keys << QStringLiteral("WrongBarcodeLength");
    if (!IsBarcodeLengthValid(lotNumber, lotLength)) keys << QStringLiteral("WrongLotBarcodeLength");
    return keys;
}

QString NoDateText() { return QStringLiteral("9999-12-31 23:59:59"); }

BookingLine MakeBookingLine(const QStringList &cells)
{
    BookingLine line = cells.mid(0, BookingColumnCount);
    while (line.size() < BookingColumnCount) line << QString();
    return line;
}

QString BookingLineGap(int materialType, const BookingLine &line)
{
    if (Cell(line, ColLotNumber).isEmpty()) return QStringLiteral("BookingLineNoLotNumber");
    if (!MivoCommon::MaterialTypeOf(materialType).storedByProductLot && Cell(line, ColBarCode).isEmpty())
        return QStringLiteral("BookingLineNoBarcode");
    if (Cell(line, ColSourceID).isEmpty()) return QStringLiteral("BookingLineNoSource");
    if (IsZeroKey(Cell(line, ColWarehouseID))) return QStringLiteral("BookingLineNoWarehouse");
    Currency quantity;
    if (!MivoCommon::ProgramCurrency(Cell(line, ColQuantity), quantity) || !(quantity > Currency()))
        return QStringLiteral("BookingLineNoQuantity");
    return QString();
}

bool IsLineBookable(int materialType, const BookingLine &line) { return BookingLineGap(materialType, line).isEmpty(); }

QString BookingCommand(int materialType) { return MivoCommon::MaterialTypeOf(materialType).bookingCommand; }

std::vector<BookingRefusal> CheckBarcodes(int materialType, const std::vector<BookingLine> &lines)
{
    std::vector<BookingRefusal> refusals;
    const QString table = MivoCommon::MaterialTypeOf(materialType).endStoreTable;
    if (table.isEmpty()) return refusals;
    // Each line's barcode without case, made once.
    QStringList barcodes, lowered;
    lowered.reserve(static_cast<qsizetype>(lines.size()));
    QHash<QString, int> seen;
    for (const BookingLine &line : lines) {
        const QString barcode = Cell(line, ColBarCode);
        lowered << Uncased(barcode);
        if (barcode.isEmpty()) continue;
        if (++seen[lowered.back()] == 1) barcodes << barcode;
    }
    // Barcodes already stored, read in slices of bound values.
    QSet<QString> stored;
    constexpr int Slice = 500;
    for (int at = 0; at < barcodes.size(); at += Slice) {
        const QStringList part = barcodes.mid(at, Slice);
        QVariantList params;
        for (const QString &b : part) params << b;
        Db::Recordset rs;
        const QString sql = QStringLiteral("SELECT BarCode FROM ") + table + QStringLiteral(" WHERE BarCode IN (")
                            + QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        if (!Read({table}, sql, params, rs)) {
            // An unreadable check refuses rather than lets a barcode pass;
            // inside an action the read's failure (a lost connection …) is
            // the action's.
            if (MivoDataBase::IsDBActionActive())
                MivoDataBase::RecordStatementFailure(MivoCommon::GetOpenConnection(), MivoDataBase::FailureRunTime);
            refusals.push_back({QStringLiteral("CannotSaveData"), QString()});
            return refusals;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) stored.insert(Uncased(FieldText(rs, "BarCode")));
    }
    QSet<QString> named;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString barcode = Cell(lines[i], ColBarCode);
        if (barcode.isEmpty()) continue;
        const QString &lower = lowered[static_cast<qsizetype>(i)];
        if (stored.contains(lower))
            refusals.push_back({QStringLiteral("ExistingBarcode"), Quoted(barcode)});
        else if (seen.value(lower) > 1 && !named.contains(lower)) {
            refusals.push_back({QStringLiteral("DuplicateBarcode"), Quoted(barcode)});
            named.insert(lower);
        }
    }
    return refusals;
}

BookingResult BookLines(int materialType, const std::vector<BookingLine> &lines, bool quiet)
{
    using namespace MivoDataBase;
    BookingResult result;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    const QString store = type.storeTable;
    const QString endStore = type.endStoreTable;
    const QString link = type.storeIdColumn;
    const QString parent = type.parentIdColumn;
    if (endStore.isEmpty() || BookingCommand(materialType).isEmpty()) return result;

    // The complete lines, from the last one up.
    std::vector<int> bookable;
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (IsLineBookable(materialType, lines[static_cast<size_t>(i)])) bookable.push_back(i);
    std::vector<const BookingLine *> booking;
    std::vector<BookingLine> bookingCopy;
    for (int i : bookable) booking.push_back(&lines[static_cast<size_t>(i)]);
    for (int i : bookable) bookingCopy.push_back(lines[static_cast<size_t>(i)]);

    // Booking, by hand or from accepted lots, is the right of the kind's
    // command, asked inside the action with the checks.
    std::vector<BookingRefusal> inside;
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {{BookingCommand(materialType)}},
        [&]() -> QStringList {
            inside.clear();
            try {
                // The lines' own checks: a quantity given on a line is one a
                // quantity holds, at least 0 (the manual line's checks).
                for (const BookingLine &line : lines) {
                    const QString text = Cell(line, ColQuantity).trimmed();
                    Currency quantity;
                    const QString key = text.isEmpty() ? QString()
                                                       : MivoCommon::ProgramQuantityRefusal(
                                                           text, QStringLiteral("EnterDigitQuantity"), quantity, true);
                    if (!key.isEmpty()) inside.push_back({key, QString()});
                }
                if (!inside.empty()) return {inside.front().key};
                // One booking of the kind at a time: the barcodes it checks
                // cannot be booked by another workstation before it commits.
                Db::Connection *conn = MivoCommon::GetOpenConnection();
                if (LockSet *locks = ActionLocks(); conn && locks && !locks->take(conn, endStore, LockSet::TableLock)) {
                    RecordStatementFailure(conn, FailureRunTime);
                    return {};
                }
                inside = CheckBarcodes(materialType, bookingCopy);
                if (inside.empty() && type.storedByProductLot) inside = CheckPickedLots(booking);
                if (IsDBActionFailed()) return {};
                if (!inside.empty()) return {inside.front().key};
                if (booking.empty()) return {};
                const QString today = GetServerDate(true).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));

                QStringList calibrations;
                if (type.IsCalibrated()) {
                    if (!InsertRecords(
                            booking.size(), [&](size_t i, Fields &f) { f = CalibrationFields(*booking[i]); },
                            QStringLiteral("ToolCalibration"), calibrations))
                        return Failed(), QStringList();
                }
                QStringList keys;
                if (!InsertRecords(
                        booking.size(),
                        [&](size_t i, Fields &f) {
                            EndStoreFields(materialType, *booking[i], parent, link, today,
                                           calibrations.value(static_cast<int>(i), QStringLiteral("0")), f);
                        },
                        endStore, keys))
                    return Failed(), QStringList();

                // The lowered rests of the accepted lots the lines come from:
                // the rows located and written together (a few round trips on
                // a server, not three a line), tested in the lines' order.
                std::vector<StockQuantityChange> lowered;
                for (size_t i = 0; i < booking.size(); ++i) {
                    const BookingLine &line = *booking[i];
                    bool ok = true;
                    if (type.storedByProductLot) {
                        ok = !IsZeroKey(Cell(line, ColProductLotBarcodeID))
                                 ? MivoQuality::CloseProductLot(Cell(line, ColProductLotBarcodeID), 1)
                                 : MivoQuality::CloseProductLot(Cell(line, ColProductLotID), 2);
                    } else if (!IsZeroKey(Cell(line, ColSourceID)) && !store.isEmpty()) {
                        const QString endStoreId = keys.value(static_cast<int>(i));
                        const Currency amount = -LineQuantity(line);
                        ok = amount != Currency();
                        StockQuantityChange change{KeyText(Cell(line, ColSourceID)), amount,
                                                   MivoCommon::TextArray(2, endStoreId.isEmpty() ? 0 : 1)};
                        if (!endStoreId.isEmpty()) {
                            change.fields(1, 1) = QStringLiteral("EndStoreID");
                            change.fields(2, 1) = endStoreId;
                        }
                        lowered.push_back(std::move(change));
                    }
                    if (!ok) return Failed(), QStringList();
                }
                if (!lowered.empty()
                    && ChangeDBStockQuantities(store, lowered, QStringLiteral("StoreDate")) != FailureNone)
                    return Failed(), QStringList();
            } catch (...) {
                MivoCommon::ReportCaught("BookLines");
                SetDBActionFailureCode(FailureRunTime);
            }
            return {};
        },
        !quiet, &refused);
    if (end == MivoForms::SaveEnd::NoRight) result.refusals.push_back({QStringLiteral("NoRight"), QString()});
    if (end == MivoForms::SaveEnd::Refused) {
        result.refusals = inside;
        if (!quiet) ShowRefusals(inside);
    }
    result.saved = end == MivoForms::SaveEnd::Saved;
    if (result.saved) result.booked.assign(bookable.rbegin(), bookable.rend());
    return result;
}

} // namespace MivoStock
