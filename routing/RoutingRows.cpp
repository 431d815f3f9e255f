#include "routing/RoutingRows.h"

#include "common/Globals.h"
#include "core/TextArray.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "shell/records/RecordSave.h"

#include <QHash>
#include <QSet>

namespace MivoRouting {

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
    for (const QString &column : table.keptColumns) out << row.values.value(table.valueColumns.indexOf(column));
    return out;
}

MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    return MivoForms::RecordValues{names, values}.FieldArray();
}

} // namespace

std::vector<RowStep> RowSteps(const DetailTable &table, const DetailRows &loaded, const DetailRows &current)
{
    // Where each kept column sits among the value columns, found once.
    std::vector<qsizetype> keptAt;
    keptAt.reserve(static_cast<size_t>(table.keptColumns.size()));
    for (const QString &column : table.keptColumns) keptAt.push_back(table.valueColumns.indexOf(column));
    auto sameKept = [&keptAt](const DetailRow &a, const DetailRow &b) {
        for (qsizetype at : keptAt)
            if (a.values.value(at) != b.values.value(at)) return false;
        return true;
    };
    QHash<QString, int> loadedAt;
    loadedAt.reserve(static_cast<qsizetype>(loaded.size()));
    for (int i = 0; i < static_cast<int>(loaded.size()); ++i)
        if (!loaded[i].storedId.isEmpty()) loadedAt.insert(loaded[i].storedId, i);
    std::vector<RowStep> steps;
    // The loaded rows matched by a current one (each at most once).
    std::vector<char> kept(loaded.size(), 0);
    for (int r = 0; r < static_cast<int>(current.size()); ++r) {
        const QString &id = current[r].storedId;
        const auto found = id.isEmpty() ? loadedAt.cend() : loadedAt.constFind(id);
        if (found == loadedAt.cend() || kept[static_cast<size_t>(found.value())]) {
            steps.push_back({RowWrite::Insert, r});
            continue;
        }
        kept[static_cast<size_t>(found.value())] = 1;
        if (!sameKept(loaded[static_cast<size_t>(found.value())], current[r])) steps.push_back({RowWrite::Update, r});
    }
    for (int i = 0; i < static_cast<int>(loaded.size()); ++i)
        if (!loaded[i].storedId.isEmpty() && !kept[static_cast<size_t>(loadedAt.value(loaded[i].storedId))])
            steps.push_back({RowWrite::Close, i});
    return steps;
}

QString WriteDetailRows(const DetailTable &table, const QString &ownerId, const DetailRows &loaded,
                        const DetailRows &current, int action, int *written)
{
    using namespace MivoDataBase;
    // Deleting the owner closes every row it had.
    const std::vector<RowStep> steps = RowSteps(table, loaded, action == 3 ? DetailRows() : current);
    // The kept rows that changed, written together once the others are.
    std::vector<MivoCommon::TextArray> changes;
    QStringList changed;
    for (const RowStep &step : steps) {
        if (IsDBActionFailed()) return QString();
        qint32 result = 0;
        if (step.write == RowWrite::Insert) {
            MivoCommon::TextArray fields = Fields(QStringList{table.ownerColumn} + table.valueColumns,
                                                  QStringList{ownerId} + current[static_cast<size_t>(step.row)].values);
            QString newKey;
            result = InsertDBObject(fields, table.table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                    QStringLiteral("0"));
        } else if (step.write == RowWrite::Update) {
            const DetailRow &row = current[static_cast<size_t>(step.row)];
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
    const qint32 result = UpdateDBObjectsEach(changes, table.table, changed);
    if (IsDBActionFailed()) return QString();
    if (result != FailureNone) return QStringLiteral("CannotSaveData");
    if (written) *written += static_cast<int>(changed.size());
    return QString();
}

} // namespace MivoRouting
