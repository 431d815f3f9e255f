/*
 * Keeps the registered record kinds in a map by form-type code, with a second map of where each
 * registration came from. Both ways of registering pass through Register, which asks for
 * admission, stores the kind and hands its row conditions to the database layer. Lookups return
 * pointers into the map or nullptr.
 */
#include "shell/records/RecordKinds.h"

#include "core/Registration.h"
#include "database/HeldColumns.h"
#include "database/Schema.h"

#include <map>

namespace MivoForms {

std::vector<ColumnCondition> BarcodeLengthConditions()
{
    using MivoCommon::ValueCondition;
    // The last value, the row table, is empty in both conditions, so Register does not pass them
    // to HoldColumns.
    return {{QStringLiteral("BarcodeLength"), ValueCondition::WholeAtLeast(0, QStringLiteral("BarcodeLengthRefused")),
             QStringLiteral("txtBarcodeLength"), QString()},
            {QStringLiteral("LotBarcodeLength"),
             ValueCondition::WholeAtLeast(0, QStringLiteral("LotBarcodeLengthRefused")),
             QStringLiteral("txtLotBarcodeLength"), QString()}};
}

ColumnCondition PercentCondition(const QString &rowTable, const QString &column)
{
    return {
        column,
        MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), QStringLiteral("PercentRefused")),
        QStringLiteral("txtPercent"), rowTable};
}

namespace {
std::map<int, RecordKind> &Kinds()
{
    // Created on first use, so a kind can be registered during static initialization, whatever the
    // order in which source files are initialized.
    static std::map<int, RecordKind> kinds;
    return kinds;
}
std::map<int, Registration::Origin> &Origins()
{
    static std::map<int, Registration::Origin> origins;
    return origins;
}

// The kind as the holder of its rows' columns.
QString Holder(int formType) { return QStringLiteral("record kind %1").arg(formType); }

void Register(const RecordKind &kind, const Registration::Origin &origin)
{
    const auto it = Origins().find(kind.formType);
    // A code seen for the first time has no earlier origin, hence the nullptr. When admission is
    // refused, the maps and the held columns stay as they were.
    if (!Registration::Admit(QStringLiteral("record kind"),
                             QStringLiteral("%1 (table %2)").arg(kind.formType).arg(kind.table),
                             it == Origins().end() ? nullptr : &it->second, origin))
        return;
    Kinds()[kind.formType] = kind;
    Origins()[kind.formType] = origin;
    // The conditions of its rows' columns, held by every write of the rows.
    std::vector<MivoDataBase::HeldColumn> held;
    for (const ColumnCondition &c : kind.columnConditions)
        if (!c.rowTable.isEmpty()) held.push_back({c.rowTable, c.column, c.condition});
    // Called even with an empty list, under the same holder name as before, so that registering a
    // kind again without row conditions does not keep the old ones.
    MivoDataBase::HoldColumns(Holder(kind.formType), held);
}
} // namespace

RecordKind ListKind(int formType, const QString &table, const QString &cardForm, const QString &chooseKey,
                    const QString &titleKey, const QString &thirdColumn)
{
    RecordKind kind;
    kind.formType = formType;
    kind.table = table;
    kind.cardForm = cardForm;
    kind.chooseKey = chooseKey;
    kind.titleKey = titleKey;
    kind.thirdColumn = thirdColumn;
    return kind;
}

void RegisterRecordKind(const RecordKind &kind, std::source_location where)
{
    Register(kind, Registration::Here(where));
}

void ReplaceRecordKind(const RecordKind &kind, std::source_location where)
{
    Register(kind, Registration::StandIn(where));
}

// The pointer stays valid until ClearRecordKinds, since adding to a std::map does not move its
// entries. Registering the same code again changes the kind it points to.
const RecordKind *FindRecordKind(int formType)
{
    const auto it = Kinds().find(formType);
    return it == Kinds().end() ? nullptr : &it->second;
}

const ColumnCondition *FindColumnCondition(int formType, const QString &column, const QString &rowTable)
{
    const RecordKind *kind = FindRecordKind(formType);
    if (!kind) return nullptr;
    // Both names must match exactly. With an empty rowTable, a condition that belongs to a row
    // table is not found.
    for (const ColumnCondition &c : kind->columnConditions)
        if (c.column == column && c.rowTable == rowTable) return &c;
    return nullptr;
}

QList<int> RecordKindCodes()
{
    QList<int> codes;
    for (const auto &entry : Kinds()) codes.append(entry.first);
    return codes;
}

// The map is ordered by code, so if two kinds name the same material type, the one with the lower
// code is returned.
const RecordKind *FindMaterialKind(int materialType)
{
    for (const auto &entry : Kinds())
        if (entry.second.materialTypes.contains(materialType)) return &entry.second;
    return nullptr;
}

void ClearRecordKinds()
{
    // Released before the maps are cleared, because the holder names are made from the codes still
    // in them.
    for (const auto &entry : Kinds()) MivoDataBase::HoldColumns(Holder(entry.first), {});
    Kinds().clear();
    Origins().clear();
}

} // namespace MivoForms
