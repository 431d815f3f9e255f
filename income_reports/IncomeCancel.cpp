#include "income_reports/IncomeCancel.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "database/FieldText.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "shell/records/SaveRun.h"

#include <QVariantList>

namespace MivoIncomeReports {

namespace {

using namespace MivoDataBase;

// The rows of a statement read inside the action: each row's fields as texts.
bool ReadRows(const QStringList &tables, const QString &sql, const QVariantList &params, QList<QStringList> &out)
{
    out.clear();
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, tables, sql, MivoCommon::EmptyDate(), ViewAtDate, rs, params)) return false;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c) row << GetFieldValue(rs.field(c), QString());
        out << row;
    }
    return true;
}

qint64 Key(const QString &text)
{
    bool whole = false;
    const qint64 key = text.trimmed().toLongLong(&whole);
    return whole ? key : -1;
}

// A write's answer: 0 passes; anything else fails the action with its code.
bool Passed(qint32 answer)
{
    if (answer == 0) return true;
    if (!IsDBActionFailed()) SetDBActionFailureCode(answer);
    return false;
}

bool ReadFailed()
{
    if (!IsDBActionFailed()) SetDBActionFailureCode(FailureRunTime);
    return false;
}

// The accepted stock rows of the inspection, emptied while still whole.
bool CancelStoreRows(const QString &store, const QString &income)
{
    if (store.isEmpty()) return true;
    QList<QStringList> rows;
    if (!ReadRows({store},
                  QStringLiteral("SELECT ObjectID FROM ") + store
                      + QStringLiteral(" WHERE MaterialIncomeID = ? ORDER BY ObjectID"),
                  {Key(income)}, rows))
        return ReadFailed();
    for (const QStringList &row : rows)
        if (!Passed(ChangeDBQuantity(MainIndex, store, row.value(0), MivoCommon::EmptyDate(),
                                     QStringLiteral("StoreDate"), true)))
            return false;
    return true;
}

// The blocked rows of the inspection and the isolator rows fed from them.
// The blocked rows are locked first and their rests read under the locks: a
// move into the isolator takes from a blocked row and adds its isolator row
// while it holds that row's lock, so neither can change before this action
// ends. An isolator row is emptied while still whole (no decision taken on
// it); a blocked row is emptied of what it still holds. A blocked row with
// nothing left is refused unless its quantity went into isolator rows this
// action has just emptied: then it is taken back with them.
bool CancelBlockedRows(qint32 materialType, const QString &income)
{
    // The rows an inspection blocked are written with it, never later.
    QList<QStringList> blocked;
    if (!ReadRows({QStringLiteral("BlockDepot")},
                  QStringLiteral("SELECT ObjectID FROM BlockDepot WHERE MaterialIncomeID = ? AND MaterialType = ? "
                                 "ORDER BY ObjectID"),
                  {Key(income), materialType}, blocked))
        return ReadFailed();
    if (blocked.isEmpty()) return true;
    QStringList keys;
    for (const QStringList &block : blocked) keys << block.value(0);
    std::vector<RecordVersion> versions;
    std::vector<qint32> answers;
    if (LocateRecordVersions(QStringLiteral("BlockDepot"), keys, versions, answers,
                             QStringLiteral("ChangeDBStockQuantityArray"), false)
        != 0)
        return ReadFailed();
    for (size_t i = 0; i < versions.size(); ++i) {
        if (!Passed(answers[i])) return false;
        const QString &block = keys[static_cast<qsizetype>(i)];
        QList<QStringList> isolated;
        if (!ReadRows({QStringLiteral("Isolator")},
                      QStringLiteral("SELECT ObjectID FROM Isolator WHERE BlockDepotID = ? ORDER BY ObjectID"),
                      {Key(block)}, isolated))
            return ReadFailed();
        for (const QStringList &row : isolated)
            if (!Passed(ChangeDBQuantity(MainIndex, QStringLiteral("Isolator"), row.value(0), MivoCommon::EmptyDate(),
                                         QStringLiteral("StoreDate"), true)))
                return false;
        Currency rest;
        const QString restText = GetFieldValue(versions[i].row.field(QStringLiteral("RestQuantity")), QString());
        const bool empty = MivoCommon::ProgramCurrency(restText, rest) && rest == Currency();
        if (empty && !isolated.isEmpty()) continue;
        if (!Passed(ChangeDBQuantity(MainIndex, QStringLiteral("BlockDepot"), block, MivoCommon::EmptyDate(),
                                     QStringLiteral("StoreDate"), false)))
            return false;
    }
    return true;
}

MivoCommon::TextArray Fields(const QString &name, const QString &value)
{
    MivoCommon::TextArray fields(2, 1);
    fields(1, 1) = name;
    fields(2, 1) = value;
    return fields;
}

bool HasDepot(const QString &depotId) { return !depotId.trimmed().isEmpty() && depotId.trimmed() != u'0'; }

// The record locked and its latest version read; false (the action failed)
// when it cannot or the record is gone.
bool LockFirst(const QString &table, const QString &key)
{
    RecordVersion version;
    return Passed(
        LocateRecordVersion(table, key, MivoCommon::EmptyDate(), false, version, QStringLiteral("UpdateDBObject")));
}

QStringList CancelWrites(const CancelTarget &target)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(target.materialType);
    const QString income = kind.incomeTable;
    // The depot row's lock first (without one, the viewed inspection's): it
    // keeps two cancellations, and an inspection saved on the row meanwhile,
    // apart, so that the inspections in force and the row's total are read
    // as they stand.
    if (HasDepot(target.depotId)) {
        if (!LockFirst(QStringLiteral("Depot"), target.depotId)) return {};
    } else if (!income.isEmpty()) {
        if (!LockFirst(income, target.incomeId)) return {};
    }
    if (!income.isEmpty()) {
        // The inspections still in force on the depot row (or the viewed one
        // alone); inspections cancelled before are not taken back twice.
        QList<QStringList> incomes;
        const bool read =
            HasDepot(target.depotId)
                ? ReadRows({income},
                           QStringLiteral("SELECT ObjectID FROM ") + income
                               + QStringLiteral(" WHERE DepotID = ? AND IncomeStatus = 1 ORDER BY ObjectID"),
                           {Key(target.depotId)}, incomes)
                : ReadRows({income},
                           QStringLiteral("SELECT ObjectID FROM ") + income
                               + QStringLiteral(" WHERE ObjectID = ? AND IncomeStatus = 1"),
                           {Key(target.incomeId)}, incomes);
        if (!read) return ReadFailed(), QStringList();
        bool viewed = false;
        for (const QStringList &row : incomes) viewed = viewed || row.value(0) == target.incomeId.trimmed();
        // The viewed inspection was cancelled meanwhile.
        if (!viewed) return Passed(FailureNotFound), QStringList();
        for (const QStringList &row : incomes) {
            const QString key = row.value(0);
            if (!CancelStoreRows(kind.storeTable, key) || !CancelBlockedRows(target.materialType, key)) return {};
            if (!Passed(UpdateDBObject(Fields(QStringLiteral("IncomeStatus"), QStringLiteral("3")), income, key,
                                       MivoCommon::EmptyDate(), false)))
                return {};
        }
    }
    if (HasDepot(target.depotId)) {
        const QString total =
            GetOneFieldDBObject(MainIndex, QStringLiteral("Depot"), QStringLiteral("TotalQuantity"), target.depotId,
                                MivoCommon::EmptyDate(), QString(), QString(), QString());
        MivoCommon::TextArray fields = Fields(QStringLiteral("TestQuantity"), total);
        const Currency quantity = MivoCommon::ProgramAmount(target.quantity);
        Passed(ChangeDBStockQuantityArray(MainIndex, fields, QStringLiteral("Depot"), target.depotId,
                                          MivoCommon::EmptyDate(), quantity, QStringLiteral("StoreDate"), false, false,
                                          true));
    }
    return {};
}

} // namespace

bool CancelMaterialIncome(const CancelTarget &target)
{
    return MivoForms::RunSave({{QStringLiteral("CancelMaterialIncome")}}, [&] { return CancelWrites(target); })
           == MivoForms::SaveEnd::Saved;
}

} // namespace MivoIncomeReports
