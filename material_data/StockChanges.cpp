#include "material_data/StockChanges.h"

#include "common/MaterialType.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/StockQuantity.h"
#include "database/VersionedWrites.h"

#include <QHash>
#include <vector>

namespace MivoDataBase {

namespace {

// A FieldValueArray of the pairs whose name and value are given.
MivoCommon::TextArray FieldPairs(const std::vector<std::pair<QString, QString>> &pairs)
{
    std::vector<std::pair<QString, QString>> given;
    for (const auto &p : pairs)
        if (!p.first.isEmpty() && !p.second.isEmpty()) given.push_back(p);
    MivoCommon::TextArray fields(2, static_cast<int>(given.size()));
    for (int i = 0; i < static_cast<int>(given.size()); ++i) {
        fields(1, i + 1) = given[i].first;
        fields(2, i + 1) = given[i].second;
    }
    return fields;
}

// A quantity the program hands on canonical; 0 when it is none.
Currency Amount(const QString &text) { return MivoCommon::ProgramAmount(text); }

struct Candidate {
    QString id, materialId, unitType, barCode, lotNumber, incomeId, warehouseId, lotId, lotBarcodeId;
    Currency rest;
    bool exact = false;
};

const char *const TakenNames[] = {"MaterialProductionID",
                                  "MaterialID",
                                  "MaterialType",
                                  "TotalQuantity",
                                  "RestQuantity",
                                  "Quantity",
                                  "UnitType",
                                  "OperationID",
                                  "MaterialIncomeID",
                                  "WarehouseID",
                                  "BarCode",
                                  "LotNumber",
                                  "ProductLotOperationID",
                                  "ProductLotID",
                                  "ProductLotBarcodeID"};

// The columns of a production table the take reads (every production table
// holds them; those of a lot's rows only the tables of kinds stored by
// product lot): the other columns of the 50 rows a scan lists are no work of
// the server's, the wire's or ours.
QString TakenColumns(const QString &table, bool byLot)
{
    QString columns;
    for (const char *name : {"ObjectID", "MaterialID", "RestQuantity", "UnitType", "BarCode", "LotNumber",
                             "MaterialIncomeID", "WarehouseID", "ProductLotID", "ProductLotBarcodeID"}) {
        if (!byLot && qstrncmp(name, "ProductLot", 10) == 0) continue;
        if (!columns.isEmpty()) columns += QStringLiteral(", ");
        columns += table + u'.' + QLatin1String(name);
    }
    return columns;
}

} // namespace

bool ChangeDBStockQuantity(int index, const QString &table, const QString &objectId, const QString &field,
                           const QString &value, Currency quantity, const QString &dateColumn, const QString &field2,
                           const QString &value2)
{
    MivoCommon::TextArray fields = FieldPairs({{field, value}, {field2, value2}});
    if (quantity == Currency() || objectId.isEmpty()) return false;
    return ChangeDBStockQuantityArray(index, fields, table, objectId, MivoCommon::EmptyDate(), quantity, dateColumn,
                                      false, false, false)
           == 0;
}

bool AddDBStockQuantity(int index, const QString &table, const QString &objectId, const QString &field,
                        const QString &value, Currency quantity, const QString &dateColumn)
{
    MivoCommon::TextArray fields = FieldPairs({{field, value}});
    if (quantity == Currency() || objectId.isEmpty()) return false;
    return AddDBStockQuantityArray(index, fields, table, objectId, MivoCommon::EmptyDate(), quantity,
                                   dateColumn.isEmpty() ? QString() : QStringLiteral("StoreDate"))
           == 0;
}

namespace {

// The keys of the listed rows by their kind's text, each kind's in the
// order of the list.
QHash<QString, QStringList> ListedByKind(const MivoCommon::TextArray &stockRows)
{
    QHash<QString, QStringList> ids;
    for (int r = 1; r <= stockRows.UBound(2); ++r)
        if (!stockRows.value(1, r).isEmpty()) ids[stockRows.value(2, r)] << IDToSQL(stockRows.value(1, r));
    return ids;
}

QDateTime OpenEndOfVersions()
{
    static const QDateTime end = Db::dbTextToDateTime(OpenEndDateText());
    return end;
}

} // namespace

LotOperationStockRows::LotOperationStockRows(const MivoCommon::TextArray &stockRows, const QDateTime &date)
    : m_rows(MivoCommon::RegisteredMaterialTypes().size()), m_listed(m_rows.size())
{
    const std::vector<qint32> types = MivoCommon::RegisteredMaterialTypes();
    const QHash<QString, QStringList> listed = ListedByKind(stockRows);
    for (size_t k = 0; k < types.size() && k < m_rows.size(); ++k) {
        const MivoCommon::MaterialTypeInfo &names = MivoCommon::MaterialTypeOf(types[k]);
        const QString p = names.productionTable;
        const QString m = names.materialTable;
        const QStringList &ids = m_listed[k] = listed.value(QString::number(types[k]));
        if (ids.isEmpty() || p.isEmpty() || m.isEmpty()) continue;
        const QString exactColumn =
            names.exactQuantity ? m + QStringLiteral(".ExactQuantity") : QStringLiteral("'False'");
        const QString sql = QStringLiteral("SELECT ") + TakenColumns(p, names.storedByProductLot) + QStringLiteral(", ")
                            + exactColumn + QStringLiteral(" AS ExactQuantity FROM ") + p
                            + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + p
                            + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID WHERE ") + p
                            + QStringLiteral(".ObjectID IN (") + ids.join(QStringLiteral(", "))
                            + QStringLiteral(") AND ") + p + QStringLiteral(".ObjectEndDate <= ?");
        // No version ends after the open end, so the last condition keeps
        // every row. It bounds the end date from above as the date's own
        // condition bounds it from below: a server that plans the read once
        // for any date then counts on few rows in that range and reads the
        // current versions by their index, where with the lower bound alone
        // it counts on a third of the table and, past a few pages, reads the
        // whole table, which gains a closed version at every booking.
        m_reads.push_back({{p, m}, sql, date, ViewAtDate, {OpenEndOfVersions()}, &m_rows[k]});
    }
}

void LotOperationStockRows::read(int index)
{
    for (const DBObjectsRead &read : m_reads)
        GetDBObjects(index, read.tables, read.sql, read.date, read.viewMode, *read.out, read.params);
}

bool TakeLotOperationStock(int index, const MivoCommon::TextArray &stockRows, MivoCommon::TextArray &needs,
                           const QDateTime &date, MivoCommon::TextArray &taken, Currency units)
{
    LotOperationStockRows rows(stockRows, date);
    rows.read(index);
    return TakeLotOperationStock(rows, needs, date, taken, units);
}

bool TakeLotOperationStock(LotOperationStockRows &rows, MivoCommon::TextArray &needs, const QDateTime &date,
                           MivoCommon::TextArray &taken, Currency units)
{
    taken.ReDim(16, 0);
    for (int c = 0; c < 15; ++c) taken(c + 1, 0) = QString::fromLatin1(TakenNames[c]);
    const Currency zero;
    for (int n = 1; n <= needs.UBound(2); ++n) {
        Currency perUnit;
        const bool numeric = MivoCommon::ProgramCurrency(needs(3, n), perUnit);
        needs(4, n) = numeric && perUnit > zero ? (perUnit * units).toString() : QStringLiteral("0");
    }

    bool result = true;
    const std::vector<qint32> types = MivoCommon::RegisteredMaterialTypes();
    for (size_t k = 0; k < types.size() && k < rows.m_rows.size(); ++k) {
        const qint32 type = types[k];
        const MivoCommon::MaterialTypeInfo &names = MivoCommon::MaterialTypeOf(type);
        const QString p = names.productionTable;
        const QString typeText = QString::number(type);
        const QStringList &ids = rows.m_listed[k];
        if (ids.isEmpty() || p.isEmpty() || names.materialTable.isEmpty()) continue;
        Db::Recordset &rs = rows.m_rows[k];
        if (!rs.isOpen()) continue;
        if (rs.recordCount() == 0) return false;

        // Each column looked up once for all the rows; a missing one gives
        // its fallback.
        auto column = [&rs](const char *name) { return rs.fieldIndex(QString::fromLatin1(name)); };
        const int idColumn = column("ObjectID"), materialColumn = column("MaterialID"),
                  restColumn = column("RestQuantity"), unitColumn = column("UnitType"),
                  barCodeColumn = column("BarCode"), lotNumberColumn = column("LotNumber"),
                  incomeColumn = column("MaterialIncomeID"), warehouseColumn = column("WarehouseID"),
                  lotColumn = column("ProductLotID"), lotBarcodeColumn = column("ProductLotBarcodeID"),
                  exactColumnAt = column("ExactQuantity");
        auto text = [&rs](int at, const QString &fallback) {
            return at >= 0 ? GetFieldValue(rs.field(at), fallback) : fallback;
        };
        // The rows by key (the first row of a key counts); only the keys are
        // read now: a row is read whole when the take comes to it, and most
        // takes end at the first rows of the list.
        QHash<QString, int> rowOf;
        rowOf.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString id = text(idColumn, QString());
            if (!rowOf.contains(id)) rowOf.insert(id, rs.absolutePosition());
        }
        const auto read = [&](int position) {
            rs.setAbsolutePosition(position);
            Candidate c;
            c.id = text(idColumn, QString());
            c.materialId = text(materialColumn, QString());
            c.rest = Amount(text(restColumn, QStringLiteral("0")));
            c.unitType = text(unitColumn, QString());
            c.barCode = text(barCodeColumn, QString());
            c.lotNumber = text(lotNumberColumn, QString());
            c.incomeId = text(incomeColumn, QStringLiteral("0"));
            c.warehouseId = text(warehouseColumn, QStringLiteral("0"));
            c.lotId = names.storedByProductLot ? text(lotColumn, QStringLiteral("0")) : QStringLiteral("0");
            c.lotBarcodeId =
                names.storedByProductLot ? text(lotBarcodeColumn, QStringLiteral("0")) : QStringLiteral("0");
            const QString flag = text(exactColumnAt, QStringLiteral("False"));
            c.exact = flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                      || (flag != QStringLiteral("0") && Amount(flag) != zero);
            return c;
        };
        // The candidates in the order of the list (a key listed twice is a
        // candidate twice), each read at its first use; one not found or
        // without rest is none.
        struct Slot {
            int position = 0; // of its row; 0 when it is no candidate
            bool read = false;
            Candidate c;
        };
        std::vector<Slot> candidates(static_cast<size_t>(ids.size()));
        for (qsizetype i = 0; i < ids.size(); ++i) candidates[static_cast<size_t>(i)].position = rowOf.value(ids[i]);
        const auto candidate = [&](Slot &slot) -> Candidate * {
            if (slot.position == 0) return nullptr;
            if (!slot.read) {
                slot.c = read(slot.position);
                slot.read = true;
                if (!(slot.c.rest > zero)) {
                    slot.position = 0;
                    return nullptr;
                }
            }
            return &slot.c;
        };

        for (int n = 1; n <= needs.UBound(2); ++n) {
            if (needs(2, n) != typeText) continue;
            for (Slot &slot : candidates) {
                const Currency f = Amount(needs(4, n));
                if (f <= zero) break;
                Candidate *found = candidate(slot);
                if (!found) continue;
                Candidate &c = *found;
                const Currency j = c.rest;
                if (j <= zero || c.materialId != needs(1, n) || c.unitType != needs(5, n)) continue;
                // An exact-quantity material comes whole from one row whose
                // rest covers the need (a rest equal to the need covers it).
                if (c.exact && j < f) continue;
                const Currency l = j <= f ? j : f;
                MivoCommon::TextArray fields = FieldPairs({{QStringLiteral("Quantity"), l.toString()},
                                                           {QStringLiteral("RestQuantity"), (j - l).toString()},
                                                           {QStringLiteral("OperationID"), needs(6, n)}});
                if (UpdateDBSubObject(fields, p, c.id, date, MivoCommon::TextArray(), false) != 0) {
                    // The row is not tried again by this take.
                    result = false;
                    c.rest = zero;
                    continue;
                }
                const int t = taken.UBound(2) + 1;
                taken.ReDimPreserve(16, t);
                const QString values[] = {c.id,           c.materialId,
                                          typeText,       l.toString(),
                                          l.toString(),   l.toString(),
                                          c.unitType,     needs(6, n),
                                          c.incomeId,     c.warehouseId,
                                          c.barCode,      c.lotNumber,
                                          needs(7, n),    c.lotId,
                                          c.lotBarcodeId, c.exact ? QStringLiteral("True") : QStringLiteral("False")};
                for (int col = 0; col < 16; ++col) taken(col + 1, t) = values[col];
                needs(4, n) = (f - l).toString();
                c.rest = j - l;
            }
        }
    }
    return result;
}

int InsertStockRow(int index, const QString &sql, QStringList &tables, MivoCommon::TextArray &fields,
                   const QDateTime &date, QString &copyId, Currency quantity, QString &newId)
{
    QString total = QStringLiteral("0"), rest = QStringLiteral("0");
    if (!sql.isEmpty()) {
        MivoCommon::TextList values;
        if (GetOneRowValue(index, sql, tables, date, values, QString(), QString(), false) == OneRow
            && values.UBound() >= 1) {
            copyId = values.value(1);
            total = values.value(2);
            rest = values.value(3);
        }
    }
    if (fields.UBound(1) < 2) {
        MivoCommon::TextArray wider(2, fields.UBound(2));
        for (int c = 0; c <= fields.UBound(1); ++c)
            for (int r = 0; r <= fields.UBound(2); ++r) wider(c, r) = fields(c, r);
        fields = wider;
    }
    const QString fallback[] = {(Amount(total)).toString(), (Amount(rest) + quantity).toString(), quantity.toString()};
    const char *names[] = {"TotalQuantity", "RestQuantity", "Quantity"};
    for (int k = 0; k < 3; ++k) {
        const QString name = QString::fromLatin1(names[k]);
        int row = 0;
        for (int r = 1; r <= fields.UBound(2); ++r)
            if (fields(1, r) == name) row = r;
        if (row == 0) {
            row = fields.UBound(2) + 1;
            fields.ReDimPreserve(fields.UBound(1), row);
            fields(1, row) = name;
        }
        if (!MivoCommon::IsProgramNumber(fields(2, row))) fields(2, row) = fallback[k];
    }
    if (copyId.isEmpty() || tables.isEmpty()) return 5;
    return InsertDBObject(fields, tables.first(), date, newId, QStringLiteral("ObjectID"), copyId);
}

} // namespace MivoDataBase
