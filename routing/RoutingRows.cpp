/*
 * Turns the difference between the rows a card loaded and the rows it shows at OK into database
 * writes. The table descriptions at the top say which columns a new row stores and which of them a
 * kept row can change, and both the comparison and the writing go by these lists. RowSteps works
 * in memory alone and answers steps that point into the current or the loaded rows.
 * WriteDetailRows carries them out, inserts and closes one at a time and the changed rows in one
 * call at the end, asking for the action's failure state as it goes.
 */
#include "routing/RoutingRows.h"

#include "common/Globals.h"
#include "core/TextArray.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "shell/records/RecordSave.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace MivoRouting {

// The kept columns are the value columns themselves, so a difference in any of the four makes a
// stored row an update. A row's values must stand in this order.
DetailTable OperationMaterials()
{
    const QStringList values = {QStringLiteral("MaterialID"), QStringLiteral("MaterialType"),
                                QStringLiteral("Quantity"), QStringLiteral("UnitType")};
    return {QStringLiteral("OperationMaterial"), QStringLiteral("OperationID"), values, values};
}

DetailTable OperationMachines()
{
    const QStringList values = {QStringLiteral("MaterialID"), QStringLiteral("MaterialType"),
                                QStringLiteral("Quantity"),   QStringLiteral("UnitType"),
                                QStringLiteral("TimeValue"),  QStringLiteral("TimeUnitType")};
    return {QStringLiteral("OperationMachineTool"), QStringLiteral("OperationID"), values, values};
}

// OperationID is not among the kept columns, so a difference in it alone gives no step for a
// stored row.
DetailTable PlanRows()
{
    return {QStringLiteral("OperationPlanRow"),
            QStringLiteral("OperationPlanID"),
            {QStringLiteral("OperationID"), QStringLiteral("Obligatory"), QStringLiteral("OrderRow")},
            {QStringLiteral("Obligatory"), QStringLiteral("OrderRow")}};
}

QString FlagText(const QString &text)
{
    // What both engines' reads show, answered as it is.
    if (text == QLatin1String("True") || text == QLatin1String("False")) return text;
    // A number counts as on when it is not zero: "-1" gives True and "0" gives False, while
    // "maybe" is neither the word nor a number and gives False.
    const QString t = text.trimmed();
    bool number = false;
    const double value = t.toDouble(&number);
    const bool on = t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || (number && value != 0);
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

namespace {

// The kept columns' values of a row, in the order of keptColumns.
QStringList KeptValues(const DetailTable &table, const DetailRow &row)
{
    QStringList out;
    // Looked up by name because the two lists can differ: a plan row {"11", "True", "3"} gives
    // {"True", "3"}.
    for (const QString &column : table.keptColumns) out << row.values.value(table.valueColumns.indexOf(column));
    return out;
}

// Names and values belong together by position, so both lists must come in the same order.
MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    return MivoForms::RecordValues{names, values, {}}.FieldArray();
}

} // namespace

std::vector<RowStep> RowSteps(const DetailTable &table, const DetailRows &loaded, const DetailRows &current)
{
    // Where each kept column sits among the value columns, found once.
    std::vector<qsizetype> keptAt;
    keptAt.reserve(static_cast<size_t>(table.keptColumns.size()));
    for (const QString &column : table.keptColumns) keptAt.push_back(table.valueColumns.indexOf(column));
    auto sameKept = [&keptAt](const DetailRow &a, const DetailRow &b) {
        // A row handed back as it was loaded shares its values.
        if (a.values.constData() == b.values.constData() && a.values.size() == b.values.size()) return true;
        for (qsizetype at : keptAt)
            if (a.values.value(at) != b.values.value(at)) return false;
        return true;
    };
    const int loadedCount = static_cast<int>(loaded.size());
    // The loaded rows matched by a current one (each at most once).
    std::vector<char> kept(loaded.size(), 0);
    // The loaded row of a stored key: looked for where the current row is,
    // and next to it (rows after one moved or removed), before the loaded
    // rows are indexed by key, once, for the rest.
    QHash<QString, int> loadedAt;
    bool indexed = false;
    auto loadedRowOf = [&](const QString &id, int r) {
        // With rows 1, 2, 3 loaded and 1, 3 current, key 3 at r = 1 is found at r + 1 = 2 without
        // the index.
        for (const int at : {r, r - 1, r + 1})
            if (at >= 0 && at < loadedCount && !kept[static_cast<size_t>(at)]
                && loaded[static_cast<size_t>(at)].storedId == id)
                return at;
        if (!indexed) {
            loadedAt.reserve(loadedCount);
            for (int i = 0; i < loadedCount; ++i)
                if (!loaded[static_cast<size_t>(i)].storedId.isEmpty())
                    loadedAt.insert(loaded[static_cast<size_t>(i)].storedId, i);
            indexed = true;
        }
        // The index takes no account of `kept`, so a second copy of a key is answered with the row
        // already matched. The caller tests for that and makes the copy an insert.
        return loadedAt.value(id, -1);
    };
    std::vector<RowStep> steps;
    for (int r = 0; r < static_cast<int>(current.size()); ++r) {
        const QString &id = current[static_cast<size_t>(r)].storedId;
        const int found = id.isEmpty() ? -1 : loadedRowOf(id, r);
        if (found < 0 || kept[static_cast<size_t>(found)]) {
            steps.push_back({RowWrite::Insert, r});
            continue;
        }
        kept[static_cast<size_t>(found)] = 1;
        if (!sameKept(loaded[static_cast<size_t>(found)], current[static_cast<size_t>(r)]))
            steps.push_back({RowWrite::Update, r});
    }
    // A loaded row without a key names no stored row, so there is nothing to close for it.
    for (int i = 0; i < loadedCount; ++i)
        if (!loaded[static_cast<size_t>(i)].storedId.isEmpty() && !kept[static_cast<size_t>(i)])
            steps.push_back({RowWrite::Close, i});
    return steps;
}

QString WriteDetailRows(const DetailTable &table, const QString &ownerId, const DetailRows &loaded,
                        const DetailRows &current, int action, int *written, const QString &ownerTable)
{
    using namespace MivoDataBase;
    // Deleting the owner closes every row it had.
    const std::vector<RowStep> steps = RowSteps(table, loaded, action == 3 ? DetailRows() : current);
    // The owner checked with the kept rows' versions when they are all there
    // is to write; else on its own, first.
    const bool updatesOnly = !steps.empty() && std::all_of(steps.begin(), steps.end(), [](const RowStep &step) {
        return step.write == RowWrite::Update;
    });
    const QString ownerProcedure = QStringLiteral("UpdateDBObject");
    if (!ownerTable.isEmpty() && !updatesOnly) {
        RecordVersion owner;
        LocateRecordVersion(ownerTable, ownerId, MivoCommon::EmptyDate(), false, owner, ownerProcedure);
        if (IsDBActionFailed()) return QString();
    }
    // The kept rows that changed, written together once the others are.
    std::vector<MivoCommon::TextArray> changes;
    QStringList changed;
    for (const RowStep &step : steps) {
        if (IsDBActionFailed()) return QString();
        qint32 result = 0;
        if (step.write == RowWrite::Insert) {
            // The owner's column and key are both put in front, which keeps names and values in
            // step.
            MivoCommon::TextArray fields = Fields(QStringList{table.ownerColumn} + table.valueColumns,
                                                  QStringList{ownerId} + current[static_cast<size_t>(step.row)].values);
            QString newKey;
            result = InsertDBObject(fields, table.table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                    QStringLiteral("0"));
        } else if (step.write == RowWrite::Update) {
            const DetailRow &row = current[static_cast<size_t>(step.row)];
            // `changes` and `changed` grow side by side: an entry of one belongs to the entry at
            // the same place in the other.
            changes.push_back(Fields(table.keptColumns, KeptValues(table, row)));
            changed << row.storedId;
            continue;
        } else {
            result =
                DeleteDBObject(table.table, loaded[static_cast<size_t>(step.row)].storedId, MivoCommon::EmptyDate());
        }
        if (IsDBActionFailed()) return QString();
        if (result != FailureNone) return QStringLiteral("CannotSaveData");
        if (written) ++*written;
    }
    if (changed.isEmpty()) return QString();
    // With updatesOnly the owner was not checked above, so it goes along with this call. Otherwise
    // it has been checked already, or no owner table was given.
    const qint32 result =
        ownerTable.isEmpty() || !updatesOnly
            ? UpdateDBObjectsEach(changes, table.table, changed)
            : UpdateDBObjectsEachUnder({ownerTable, ownerId, ownerProcedure}, changes, table.table, changed);
    if (IsDBActionFailed()) return QString();
    if (result != FailureNone) return QStringLiteral("CannotSaveData");
    // Counted only once the joint write has succeeded, unlike the inserts and closes, which count
    // one by one.
    if (written) *written += static_cast<int>(changed.size());
    return QString();
}

} // namespace MivoRouting
