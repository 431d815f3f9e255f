#include "lots/service/LotRules.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "platform/MessagePresenter.h"

#include <QHash>
#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <vector>

namespace MivoLots {

namespace {
QString Quoted(const QString &text)
{
    QString quoted(text.size() + 2, Qt::Uninitialized);
    QChar *to = quoted.data();
    to[0] = u'"';
    std::copy(text.cbegin(), text.cend(), to + 1);
    to[text.size() + 1] = u'"';
    return quoted;
}

// Texts as one array value of the server ({"a","b"}): each element quoted,
// its quotes and backslashes escaped.
QString TextArrayValue(const QStringList &texts)
{
    qsizetype size = 2;
    for (const QString &text : texts) size += text.size() + 3;
    QString value;
    value.reserve(size);
    value += u'{';
    for (const QString &text : texts) {
        if (value.size() > 1) value += u',';
        value += u'"';
        // Runs without a character to escape are copied whole.
        const QStringView view(text);
        qsizetype run = 0;
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t c = view[i].unicode();
            if (c != u'"' && c != u'\\') continue;
            value += view.mid(run, i - run);
            value += u'\\';
            run = i; // the character itself starts the next run
        }
        value += view.mid(run);
        value += u'"';
    }
    value += u'}';
    return value;
}

// Texts as one JSON array of strings (["a","b"]) for the embedded engine's
// json_each: quotes, backslashes and control characters escaped, everything
// else as it stands.
QString JsonTextArray(const QStringList &texts)
{
    qsizetype size = 2;
    for (const QString &text : texts) size += text.size() + 3;
    QString value;
    value.reserve(size);
    value += u'[';
    for (const QString &text : texts) {
        if (value.size() > 1) value += u',';
        value += u'"';
        // Runs without a character to escape are copied whole.
        const QStringView view(text);
        qsizetype run = 0;
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t c = view[i].unicode();
            if (c != u'"' && c != u'\\' && c >= 0x20) continue;
            value += view.mid(run, i - run);
            run = i + 1;
            if (c >= 0x20) {
                value += u'\\';
                value += QChar(c);
                continue;
            }
            static const char16_t hex[] = u"0123456789abcdef";
            value += QStringLiteral("\\u00");
            value += QChar(hex[c >> 4]);
            value += QChar(hex[c & 0xf]);
        }
        value += view.mid(run);
        value += u'"';
    }
    value += u']';
    return value;
}

} // namespace

MivoCommon::ValueCondition LotQuantityCondition()
{
    return MivoCommon::ValueCondition::WholeAbove(0, QStringLiteral("LotQuantityRefused"));
}

MivoCommon::ValueRefusal LotQuantityRefusal(const QString &quantity)
{
    return LotQuantityCondition().Refusal(quantity);
}

QStringList LotChecks(const QString &number, const QString &productId, const QString &quantity)
{
    QStringList keys;
    if (number.isEmpty()) keys << QStringLiteral("EnterNumber");
    if (productId.trimmed().isEmpty() || productId.trimmed() == QStringLiteral("0"))
        keys << QStringLiteral("ChooseProduct");
    // A whole number above 0: a fraction or 0 is no count of pieces.
    if (const MivoCommon::ValueRefusal refusal = LotQuantityRefusal(quantity); !refusal.key.isEmpty())
        keys << refusal.key;
    return keys;
}

std::vector<LotRefusal> BarcodeRefusals(const QString &lotId, const QStringList &barcodes)
{
    std::vector<LotRefusal> refusals;
    const QString existing = QStringLiteral("ExistingBarcode");
    // Each barcode is refused once for every later row that repeats it
    // (counted, not compared pairwise: a lot may hold many barcodes).
    QHash<QString, qsizetype> later;
    later.reserve(barcodes.size());
    bool repeated = false;
    for (const QString &barcode : barcodes)
        if (!barcode.isEmpty()) repeated = ++later[barcode] > 1 || repeated;
    for (const QString &barcode : barcodes) {
        if (barcode.isEmpty()) {
            refusals.push_back({existing, QStringLiteral("\"\""), LotCause::BarcodeTaken});
            continue;
        }
        if (!repeated) continue;
        for (qsizetype repeats = --later[barcode]; repeats > 0; --repeats)
            refusals.push_back({existing, Quoted(barcode), LotCause::BarcodeTaken});
    }
    if (!refusals.empty() || barcodes.isEmpty()) return refusals;

    // Every barcode in one query, as one bound value, so that the text stays
    // the same whatever the barcodes (prepared once, bound once): on the
    // server an array, answering the stored barcodes it holds; on the
    // embedded engine a JSON array, each element looking up the barcode
    // index in turn (no sorted copy of the list is built first), answering
    // the position of each typed barcode a stored one equals.
    const bool server = MivoDataBase::EngineOf(MivoDataBase::MainIndex) == Db::Engine::Postgres;
    QString sql;
    QVariantList params;
    if (server) {
        sql = QStringLiteral("SELECT Barcode FROM ProductLotBarcode WHERE Barcode = ANY(CAST(? AS VARCHAR[]))");
        params << TextArrayValue(barcodes);
    } else {
        // The stored column comes first in the comparison: its collation
        // (without case) decides, as it does for a plain comparison.
        sql = QStringLiteral("SELECT Typed.key AS Position FROM json_each(?) AS Typed CROSS JOIN ProductLotBarcode "
                             "WHERE ProductLotBarcode.Barcode = Typed.value");
        params << JsonTextArray(barcodes);
    }
    // The lot's own key is bound too: the text is one for every lot.
    const QString lot = lotId.trimmed();
    if (!lot.isEmpty()) {
        sql += QStringLiteral(" AND ProductLotBarcode.ProductLotID <> CAST(? AS BIGINT)");
        params << MivoDataBase::IDToSQL(lot).toLongLong();
    }
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("ProductLotBarcode")}, sql,
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, params)
        || !rs.isOpen())
        return {{QStringLiteral("CannotSaveData"), QString()}};
    if (rs.eof()) return refusals;
    // The database compares without case. A barcode it answered as typed is
    // held; one it did not is compared folded with those it answered. (The
    // embedded engine folds only ASCII letters: a typed barcode it matched
    // folds as the stored one does, so the typed ones stand for them.)
    const qsizetype count = barcodes.size();
    std::vector<char> held(static_cast<size_t>(count), 0);
    QStringList answered;
    answered.reserve(rs.recordCount());
    if (server) {
        QSet<QString> taken;
        taken.reserve(rs.recordCount());
        const int column = rs.fieldIndex(QStringLiteral("Barcode"));
        const int type = rs.column(column).type;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            taken.insert(MivoDataBase::FieldValueText(type, rs.value(column), QString()));
        for (qsizetype i = 0; i < count; ++i) held[i] = taken.contains(barcodes[i]);
        answered = taken.values();
    } else {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const qsizetype i = rs.value(0).toLongLong();
            if (i < 0 || i >= count || held[i]) continue;
            held[i] = 1;
            answered << barcodes[i];
        }
    }
    refusals.reserve(static_cast<size_t>(count));
    QSet<QString> folded;
    for (qsizetype i = 0; i < count; ++i) {
        if (!held[i]) {
            if (folded.isEmpty())
                for (const QString &a : std::as_const(answered)) folded.insert(a.toCaseFolded());
            held[i] = folded.contains(barcodes[i].toCaseFolded());
        }
        if (held[i]) refusals.push_back({existing, Quoted(barcodes[i]), LotCause::BarcodeTaken});
    }
    return refusals;
}

void ShowLotRefusals(const std::vector<LotRefusal> &refusals)
{
    if (refusals.empty()) return;
    MivoCommon::TextArray keys(1, static_cast<int>(refusals.size()));
    MivoCommon::TextList params(static_cast<int>(refusals.size()));
    for (int i = 0; i < static_cast<int>(refusals.size()); ++i) {
        keys(1, i + 1) = refusals[i].key;
        params[i + 1] = refusals[i].parameter;
    }
    MivoCommon::ShowMessagesWithParameters(keys, params, Platform::vbCritical);
}

} // namespace MivoLots

namespace MivoQuality {

namespace {

// A Boolean field: true / false as stored, the fallback when it is missing,
// false for a text that is no Boolean.
bool FlagField(const Db::Recordset &rs, int column, bool missing)
{
    // A stored Boolean as it is, without its text.
    if (const QVariant value = rs.value(column); value.metaType().id() == QMetaType::Bool && !value.isNull())
        return value.toBool();
    const QString text = MivoDataBase::GetFieldValue(rs.field(column), QString()).trimmed();
    if (text.isEmpty()) return missing;
    if (!MivoCommon::IsBoolText(text)) return false;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    return MivoCommon::ProgramAmount(text) != Currency();
}

// The lot query of a kind: one member over products (8), one over sub-modules (10).
QString LotQuery(int kind)
{
    QString members;
    for (const auto &[table, type] : {std::pair{QStringLiteral("Product"), QStringLiteral("8")},
                                      std::pair{QStringLiteral("SubModule"), QStringLiteral("10")}}) {
        const bool byBarcode = kind == MivoLots::BarcodeOfLot;
        const QString holder = byBarcode ? QStringLiteral("ProductLotBarcode") : QStringLiteral("ProductLot");
        QString member =
            QStringLiteral("SELECT ") + table + QStringLiteral(".OperationPlanID, ") + holder
            + QStringLiteral(".RestQuantity, ProductLot.LotStatus, ProductLot.Number AS LotNumber, ")
            + (byBarcode ? QStringLiteral("ProductLotBarcode.Barcode") : QStringLiteral("'' AS Barcode"))
            + QStringLiteral(", ProductLot.ObjectID AS ProductLotID, ")
            + (byBarcode ? QStringLiteral("ProductLotBarcode.ObjectID AS ProductLotBarcodeID")
                         : QStringLiteral("0 AS ProductLotBarcodeID"))
            + QStringLiteral(", ProductLot.MaterialID, ProductLot.MaterialType, ProductLot.CustomerOrderRowID, ")
            + holder + QStringLiteral(".TotalQuantity FROM ") + table
            + QStringLiteral(" INNER JOIN ProductLot ON ProductLot.MaterialID = ") + table
            + QStringLiteral(".ObjectID");
        if (byBarcode)
            member +=
                QStringLiteral(" INNER JOIN ProductLotBarcode ON ProductLotBarcode.ProductLotID = ProductLot.ObjectID");
        member += QStringLiteral(" WHERE ProductLot.MaterialType = ") + type + QStringLiteral(" AND ") + holder
                  + (byBarcode ? QStringLiteral(".Barcode = ?") : QStringLiteral(".Number = ?"));
        members += members.isEmpty() ? member : QStringLiteral(" UNION ALL ") + member;
    }
    return members;
}

} // namespace

namespace {

// The read of a plan's rows, in plan order.
MivoDataBase::DBObjectsRead PlanRowsRead(const QString &plan, const QDateTime &date, Db::Recordset &rs)
{
    return {
        {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow")},
        QStringLiteral("SELECT OperationPlanRow.OperationID, OperationPlanRow.ObjectID AS OperationPlanRowID, "
                       "OperationPlanRow.Obligatory AS OperationObligatory, Operation.OperationType, "
                       "Operation.AddMaterials FROM Operation INNER JOIN OperationPlanRow ON "
                       "OperationPlanRow.OperationID = Operation.ObjectID WHERE OperationPlanRow.OperationPlanID = ? "
                       "ORDER BY OperationPlanRow.OrderRow, OperationPlanRow.ObjectID"),
        date,
        MivoDataBase::ViewAtDate,
        {MivoDataBase::IDToSQL(plan.trimmed()).toLongLong()},
        &rs};
}

// An operation's key as text: a whole number's digits, any other value as
// its field gives it.
QString OperationText(const Db::Recordset &rs, int column)
{
    const QVariant value = rs.value(column);
    const int id = value.metaType().id();
    if (!value.isNull() && (id == QMetaType::Int || id == QMetaType::LongLong))
        return QString::number(value.toLongLong());
    return MivoDataBase::GetFieldValue(rs.field(column), QString());
}

// The next operations after the last one, from the plan's rows read.
QStringList NextOperationsOf(Db::Recordset &rs, const QString &lastOperation, int filter, bool addMaterials)
{
    QStringList next;
    if (!rs.isOpen()) return next;
    try {
        // The columns found once, not on every row of the plan.
        const int operation = rs.fieldIndex(QStringLiteral("OperationID"));
        const int obligatoryColumn = rs.fieldIndex(QStringLiteral("OperationObligatory"));
        const int typeColumn = rs.fieldIndex(QStringLiteral("OperationType"));
        const int addsColumn = rs.fieldIndex(QStringLiteral("AddMaterials"));
        rs.moveFirst();
        const QString last = lastOperation.trimmed();
        if (!last.isEmpty()) {
            // The first row of the last operation; the walk starts after it.
            // Keys stored as whole numbers are compared as numbers (the text
            // of one is its digits).
            bool whole = false;
            const qlonglong lastKey = last.toLongLong(&whole);
            whole = whole && QString::number(lastKey) == last;
            const auto isLast = [&] {
                const QVariant value = rs.value(operation);
                const int type = value.metaType().id();
                if (whole && !value.isNull() && (type == QMetaType::Int || type == QMetaType::LongLong))
                    return value.toLongLong() == lastKey;
                return MivoDataBase::GetFieldValue(rs.field(operation), QString()) == last;
            };
            while (!rs.eof() && !isLast()) rs.moveNext();
            if (rs.eof()) return next;
            rs.moveNext();
        }
        // The kind of operation: a whole number as it is, any other value
        // by its text.
        const auto kindIs = [&](int kind) {
            const QVariant value = typeColumn >= 0 ? rs.value(typeColumn) : QVariant();
            const int id = value.metaType().id();
            if (!value.isNull() && (id == QMetaType::Int || id == QMetaType::LongLong))
                return value.toLongLong() == kind;
            return MivoDataBase::GetFieldValue(rs.field(typeColumn), QStringLiteral("0")) == QString::number(kind);
        };
        for (; !rs.eof(); rs.moveNext()) {
            const bool obligatory = FlagField(rs, obligatoryColumn, false);
            bool kept = true;
            if (filter == ProductionFilter)
                kept = kindIs(MivoLots::ProductionOperation) && FlagField(rs, addsColumn, true) == addMaterials;
            else if (filter == ControlFilter)
                kept = kindIs(MivoLots::ControlOperation);
            if (kept) next << OperationText(rs, operation);
            if (obligatory) break;
        }
        return next;
    } catch (...) {
        MivoCommon::ReportCaught("GetNextOperations");
        return {};
    }
}

// The number and name of the first obligatory operation of the plan that
// stands, from the row of the operation given on, before an operation the
// filter keeps; empty when none the filter keeps follows at all.
QString ObligatoryBefore(const QString &plan, const QString &from, int filter, bool addMaterials)
{
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(
            MivoDataBase::MainIndex, {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow")},
            QStringLiteral("SELECT OperationPlanRow.OperationID, OperationPlanRow.Obligatory, Operation.OperationType, "
                           "Operation.AddMaterials, Operation.Number, Operation.Name FROM OperationPlanRow INNER JOIN "
                           "Operation ON Operation.ObjectID = OperationPlanRow.OperationID WHERE "
                           "OperationPlanRow.OperationPlanID = ? ORDER BY OperationPlanRow.OrderRow, "
                           "OperationPlanRow.ObjectID"),
            MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, {MivoDataBase::IDToSQL(plan).toLongLong()})
        || !rs.isOpen())
        return QString();
    auto text = [&rs](int column) { return MivoDataBase::GetFieldValue(rs.field(column), QString()).trimmed(); };
    bool reached = false;
    QString blocking;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        reached = reached || MivoDataBase::IDToSQL(text(0)) == MivoDataBase::IDToSQL(from);
        if (!reached) continue;
        bool kept = true;
        if (filter == ProductionFilter)
            kept = text(2) == QString::number(MivoLots::ProductionOperation) && FlagField(rs, 3, true) == addMaterials;
        else if (filter == ControlFilter)
            kept = text(2) == QString::number(MivoLots::ControlOperation);
        if (kept) return blocking;
        if (FlagField(rs, 1, false) && blocking.isEmpty()) blocking = text(4) + QStringLiteral("   ") + text(5);
    }
    return QString();
}

} // namespace

QStringList GetNextOperations(const QString &plan, const QString &lastOperation, const QDateTime &date, int filter,
                              bool addMaterials)
{
    if (plan.trimmed().isEmpty()) return {};
    Db::Recordset rs;
    const MivoDataBase::DBObjectsRead read = PlanRowsRead(plan, date, rs);
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, read.tables, read.sql, read.date, read.viewMode, rs,
                                    read.params))
        return {};
    return NextOperationsOf(rs, lastOperation, filter, addMaterials);
}

QStringList GetLotNextOperation(const QString &text, int kind, LotInfo &info, int filter, bool addMaterials,
                                const LotReads &alongside)
{
    info = LotInfo();
    if (kind != MivoLots::BarcodeOfLot && kind != MivoLots::WholeLot) return {};
    try {
        MivoCommon::TextList values;
        if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, LotQuery(kind),
                                         {QStringLiteral("Product"), QStringLiteral("SubModule"),
                                          QStringLiteral("ProductLot"), QStringLiteral("ProductLotBarcode")},
                                         MivoCommon::EmptyDate(), values, QString(), QString(), false, {text, text})
            != MivoDataBase::OneRow)
            return {};
        auto value = [&values](int i) { return values.value(i); };
        info.operationPlanId = value(1);
        info.rest = MivoCommon::ProgramAmount(value(2)).toString();
        info.status = value(3);
        info.lotNumber = value(4);
        info.barcode = value(5);
        info.lotId = value(6);
        info.barcodeId = value(7);
        info.materialId = value(8);
        info.materialType = value(9);
        info.customerOrderRowId = value(10);
        info.total = value(11);

        // The newest passed operation: of the barcode alone, or of the lot
        // and any of its barcodes; read together with the plan's rows and
        // the caller's reads.
        const bool byBarcode = kind == MivoLots::BarcodeOfLot;
        const bool planned = !info.operationPlanId.trimmed().isEmpty();
        Db::Recordset newest, rows;
        std::vector<MivoDataBase::DBObjectsRead> reads{
            {{QStringLiteral("ProductLotOperation")},
             QStringLiteral("SELECT OperationID FROM ProductLotOperation WHERE ")
                 + (byBarcode ? QStringLiteral("ProductLotBarcodeID = ?") : QStringLiteral("ProductLotID = ?"))
                 + QStringLiteral(" ORDER BY OrderRow DESC, ObjectID DESC LIMIT 1"),
             MivoCommon::EmptyDate(),
             MivoDataBase::ViewAtDate,
             {MivoDataBase::IDToSQL(byBarcode ? info.barcodeId : info.lotId).toLongLong()},
             &newest}};
        if (planned) reads.push_back(PlanRowsRead(info.operationPlanId, MivoCommon::EmptyDate(), rows));
        if (alongside)
            for (MivoDataBase::DBObjectsRead &read : alongside(info)) reads.push_back(std::move(read));
        MivoDataBase::GetDBObjectsTogether(MivoDataBase::MainIndex, reads);
        const QString last = newest.isOpen() && newest.recordCount() == 1
                                 ? MivoDataBase::GetFieldValue(newest.field(0), QString())
                                 : QString();
        if (!planned) return {};
        return NextOperationsOf(rows, last, filter, addMaterials);
    } catch (...) {
        MivoCommon::ReportCaught("GetLotNextOperation");
        info = LotInfo();
        for (QString *item :
             {&info.lotId, &info.barcodeId, &info.rest, &info.status, &info.materialId, &info.materialType})
            item->clear();
        return {};
    }
}

MivoLots::LotRefusal NoNextOperationReason(const QString &text, int kind, const LotInfo &info, int filter,
                                           bool addMaterials)
{
    const bool control = filter == ControlFilter;
    const QString closed = QString::number(MivoLots::LotStatusClosed);
    bool isClosed = info.status.trimmed() == closed;
    if (!isClosed && kind == MivoLots::BarcodeOfLot && info.barcodeId.trimmed() != QStringLiteral("0"))
        isClosed =
            MivoDataBase::GetOneValueBySQL(
                MivoDataBase::MainIndex,
                QStringLiteral("SELECT LotBarcodeStatus FROM ProductLotBarcode WHERE ObjectID = ")
                    + MivoDataBase::IDToSQL(info.barcodeId),
                {QStringLiteral("ProductLotBarcode")}, MivoCommon::EmptyDate(), QString(), QString(), QString(), false)
                .trimmed()
            == closed;
    if (isClosed) return {QStringLiteral("LotClosedPassesNoOperation"), QString(), MivoLots::LotCause::LotClosed};
    const QString plan = info.operationPlanId.trimmed();
    if (plan.isEmpty() || plan == QStringLiteral("0"))
        return {control ? QStringLiteral("LotProductWithoutPlan") : QStringLiteral("LotProductWithoutPlanToBook"),
                QString()};
    // From the first operation the lot may pass at all: an obligatory one
    // before the next the filter keeps, or none the filter keeps after.
    LotInfo found;
    const QStringList any = GetLotNextOperation(text, kind, found, AnyOperation, true);
    const QString blocking = any.isEmpty() ? QString() : ObligatoryBefore(plan, any.first(), filter, addMaterials);
    if (control) {
        if (!blocking.isEmpty()) return {QStringLiteral("ObligatoryOperationFirst"), blocking};
        return {QStringLiteral("NoControlOperationLeft"), QString()};
    }
    if (!blocking.isEmpty())
        return {addMaterials ? QStringLiteral("ObligatoryOperationBeforeBooking")
                             : QStringLiteral("ObligatoryOperationBeforeGiveBack"),
                blocking};
    return {addMaterials ? QStringLiteral("NoBookingOperationLeft") : QStringLiteral("NoGiveBackOperationLeft"),
            QString()};
}

} // namespace MivoQuality
