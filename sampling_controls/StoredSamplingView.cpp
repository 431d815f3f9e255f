/*
 * Reads a stored sampling back from the database into plain structures and reshapes them for the
 * chart and for a data file. The criteria are loaded first, because their number and order decide
 * which numbered column groups of the measurement rows are read. The measurements are then spread
 * over one page per plan step, and the two conversions at the end work on those pages alone. The
 * loaders turn exceptions into an error log entry and a false result.
 */
#include "sampling_controls/StoredSamplingView.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "sampling_controls/MeasuredNumbers.h"
#include "sampling_controls/SamplingModel.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace MivoSamplingControls {

namespace {

using MivoDataBase::GetFieldValue;

// A call that succeeds but leaves the recordset closed counts as a failure too, so callers can
// read rs straight after true.
bool Query(const QStringList &tables, const QString &sql, int viewMode, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), viewMode, rs)
           && rs.isOpen();
}

// "a, b, c" of the distinct whole-number keys, 0 included so that the list
// is never empty.
QString KeyList(const QStringList &keys)
{
    // Because 0 is in the list from the start, the default key 0 of a criterion without a tool
    // adds nothing. Texts that are no key are dropped instead of reaching the SQL.
    QStringList out{QStringLiteral("0")};
    for (const QString &k : keys)
        if (IsKeyText(k) && !out.contains(k)) out << MivoDataBase::IDToSQL(k);
    return out.join(QStringLiteral(", "));
}

// Accepts a stored flag as a word in any letter case or as a number, where anything but zero is
// true: "true" and "-1" give true, "0" and an empty text give false.
bool Truth(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t.isEmpty()) return false;
    return MivoCommon::NumericValue(t) != 0.0;
}

// A stored measured value as the grid shows it: the reader's regional form,
// whether it was kept canonical or, by an earlier version, in its writer's
// regional form; a text that is no number as it is.
QString ShownValue(const QString &stored)
{
    const QString canonical = CanonicalMeasuredText(stored);
    return canonical.isEmpty() ? stored : ShownMeasuredText(canonical);
}

// Returns false so that a caller can log and leave in one statement.
bool Fail(const char *procedure, const QString &text)
{
    MivoCommon::ReportError(QString::fromLatin1(procedure), QStringLiteral("1"), text, QString(), false);
    return false;
}

} // namespace

// Works in three passes: the rows stored with the inspection, then the criteria master data, then
// the tools. Each lookup is one query over all keys, matched in memory through a map. If a lookup
// fails, the rows already read stay in the vector, so callers must go by the result and not by
// whether the vector is empty.
bool LoadStoredCriteria(qint32 materialType, const QString &incomeId, int controlStep,
                        std::vector<StoredCriterion> &criteria)
{
    criteria.clear();
    const QString table = MivoCommon::MaterialTypeOf(materialType).criteriaTable;
    const QString link = MivoCommon::MaterialTypeOf(materialType).criteriaLinkColumn;
    if (table.isEmpty() || link.isEmpty()) return Fail("LoadAllCriteries", QStringLiteral("No criteria table"));
    if (!IsKeyText(incomeId)) return false;
    try {
        Db::Recordset rs;
        // The order by ObjectID carries meaning: the criterion at position k, counted from 1,
        // belongs to the columns with suffix k in the measurement rows. Another order would put
        // values under the wrong criterion.
        if (!Query({table},
                   QStringLiteral("SELECT ObjectID, CriteriaID, CriteriaType, ValueFrom, ValueTo, ToolProductionID "
                                  "FROM %1 WHERE %2 = %3 AND ControlStepNumber = %4 ORDER BY ObjectID")
                       .arg(table, link, MivoDataBase::IDToSQL(incomeId))
                       .arg(controlStep),
                   MivoDataBase::ViewAtDate, rs))
            return false;
        for (; !rs.eof(); rs.moveNext()) {
            StoredCriterion c;
            c.criteriaId = GetFieldValue(rs.field(QStringLiteral("CriteriaID")), QStringLiteral("0"));
            // The fallback is an empty text and not 0, so that a type that was not stored can be
            // told apart below and taken from the criterion itself.
            c.criteriaType = GetFieldValue(rs.field(QStringLiteral("CriteriaType")), QString());
            c.valueFrom = GetFieldValue(rs.field(QStringLiteral("ValueFrom")), QString());
            c.valueTo = GetFieldValue(rs.field(QStringLiteral("ValueTo")), QString());
            c.toolProductionId = GetFieldValue(rs.field(QStringLiteral("ToolProductionID")), QStringLiteral("0"));
            criteria.push_back(c);
        }
        // Nothing stored is an ordinary case and gives false without a log entry.
        if (criteria.empty()) return false;

        QStringList ids, tools;
        for (const StoredCriterion &c : criteria) ids << c.criteriaId, tools << c.toolProductionId;
        // The last version of each criterion, closed ones included.
        Db::Recordset cr;
        if (!Query({QStringLiteral("Criteria")},
                   QStringLiteral("SELECT ObjectID, Number, Name, CriteriaType, DrawingID FROM Criteria WHERE ObjectID "
                                  "IN (%1)")
                       .arg(KeyList(ids)),
                   MivoDataBase::ViewLastVersion, cr))
            return Fail("LoadAllCriteries", QStringLiteral("Criteria not read"));
        QMap<QString, QStringList> found;
        for (; !cr.eof(); cr.moveNext())
            found.insert(GetFieldValue(cr.field(QStringLiteral("ObjectID")), QString()),
                         {GetFieldValue(cr.field(QStringLiteral("Number")), QString()),
                          GetFieldValue(cr.field(QStringLiteral("Name")), QString()),
                          GetFieldValue(cr.field(QStringLiteral("CriteriaType")), QStringLiteral("0")),
                          GetFieldValue(cr.field(QStringLiteral("DrawingID")), QStringLiteral("0"))});
        for (StoredCriterion &c : criteria) {
            // A criterion without a row here gets an empty list, and value() then yields the
            // defaults. It keeps its place with a blank number and name, since removing it would
            // shift the columns of those after it.
            const QStringList row = found.value(c.criteriaId);
            c.number = row.value(0);
            c.name = row.value(1);
            // The stored type wins. If "1" was stored and the criterion has since become "2", it
            // stays "1", which is how its values were recorded.
            if (c.criteriaType.isEmpty()) c.criteriaType = row.value(2, QStringLiteral("0"));
            c.drawingId = row.value(3, QStringLiteral("0"));
        }

        // All tools with one query.
        Db::Recordset tr;
        // The inner join leaves out a produced tool whose Tool row is not found; its criterion
        // then shows an empty bar code and name.
        if (!Query({QStringLiteral("Tool"), QStringLiteral("ToolProduction")},
                   QStringLiteral("SELECT ToolProduction.ObjectID, ToolProduction.BarCode, Tool.Number, Tool.Name FROM "
                                  "ToolProduction INNER JOIN Tool ON ToolProduction.MaterialID = Tool.ObjectID WHERE "
                                  "ToolProduction.ObjectID IN (%1)")
                       .arg(KeyList(tools)),
                   MivoDataBase::ViewAtDate, tr))
            return Fail("LoadAllCriteries", QStringLiteral("Tools not read"));
        QMap<QString, QStringList> toolRows;
        for (; !tr.eof(); tr.moveNext())
            toolRows.insert(GetFieldValue(tr.field(QStringLiteral("ObjectID")), QString()),
                            {GetFieldValue(tr.field(QStringLiteral("BarCode")), QString()),
                             GetFieldValue(tr.field(QStringLiteral("Name")), QString())});
        for (StoredCriterion &c : criteria) {
            const QStringList row = toolRows.value(c.toolProductionId);
            c.toolBarCode = row.value(0);
            c.toolName = row.value(1);
        }
        return true;
    } catch (const std::exception &e) {
        return Fail("LoadAllCriteries", QString::fromUtf8(e.what()));
    }
}

// Spreads the rows evenly over the percentage range and rounds halves to the even number. For rows
// 0 to 9 of 10 between 49 and 57, row 5 gives 49 + 4 = 53 and row 9 gives 49 + 7 = 56, so the end
// value is not reached with few rows. Without rows the start value is returned, which also avoids
// a division by zero.
int StoredProgress(int i, int m, int startPercent, int endPercent)
{
    if (m <= 0) return startPercent;
    return startPercent
           + static_cast<int>(MivoCommon::RoundHalfEven(static_cast<double>(i) / m * (endPercent - startPercent)));
}

// pages.criteria must be filled before the call, as its size sets how many column groups are read;
// only pages.pages is replaced. Without criteria each sample would hold just its OrderRow.
bool LoadStoredMeasurements(qint32 materialType, const QString &incomeId, int controlStep, const QString &yesText,
                            const QString &noText, StoredPages &pages, int startPercent, int endPercent,
                            const std::function<void(int)> &progress)
{
    pages.pages.clear();
    const QString table = MivoCommon::MaterialTypeOf(materialType).dataTable;
    const QString link = MivoCommon::MaterialTypeOf(materialType).dataLinkColumn;
    if (table.isEmpty() || link.isEmpty()) return Fail("LoadMaterialData", QStringLiteral("No data table"));
    if (!IsKeyText(incomeId)) return false;
    // Both queries share this condition, so the largest step number is taken from the same set of
    // rows as the measurements.
    const QString filter = QStringLiteral(" FROM %1 WHERE %2 = %3 AND ControlStepNumber = %4")
                               .arg(table, link, MivoDataBase::IDToSQL(incomeId))
                               .arg(controlStep);
    try {
        Db::Recordset top;
        if (!Query({table}, QStringLiteral("SELECT MAX(StepNumber) AS LastStep") + filter, MivoDataBase::ViewAtDate,
                   top))
            return Fail("LoadMaterialData", QStringLiteral("Steps not read"));
        const int n = top.eof() ? 0
                                : MivoCommon::ProgramWholeNumber(
                                    GetFieldValue(top.field(QStringLiteral("LastStep")), QStringLiteral("0")), 0);
        // There is at least one page even when no rows exist. A largest step of 3 gives three
        // pages, and a step without rows keeps its empty page so that later steps do not move up.
        pages.pages.assign(static_cast<size_t>(std::max(n, 1)), {});
        Db::Recordset rs;
        if (!Query({table}, QStringLiteral("SELECT *") + filter + QStringLiteral(" ORDER BY OrderRow"),
                   MivoDataBase::ViewAtDate, rs))
            return Fail("LoadMaterialData", QStringLiteral("Data not read"));
        int m = 0;
        std::vector<std::pair<int, StoredSample>> read;
        const int columns = static_cast<int>(pages.criteria.size());
        for (; !rs.eof(); rs.moveNext()) {
            const int s = MivoCommon::ProgramWholeNumber(
                GetFieldValue(rs.field(QStringLiteral("StepNumber")), QStringLiteral("0")), 0);
            StoredSample sample;
            sample.cells << GetFieldValue(rs.field(QStringLiteral("OrderRow")), QStringLiteral("0"));
            for (int k = 1; k <= columns; ++k) {
                const QString suffix = QString::number(k);
                // A table with fewer column groups than there are criteria ends the whole load:
                // the exception is caught below, logged and answered with false.
                if (rs.fieldIndex(QStringLiteral("CriteriaType") + suffix) < 0)
                    throw std::runtime_error("No column group " + suffix.toStdString());
                // The stored type of the criterion's column decides how it reads.
                const QString type =
                    GetFieldValue(rs.field(QStringLiteral("CriteriaType") + suffix), QStringLiteral("0"));
                // Type 1 reads the measured value, every other type the yes/no flag. The flag is
                // turned into the caller's wording here, so later steps compare with that text and
                // not with a truth value.
                if (type.trimmed() == QStringLiteral("1"))
                    sample.cells << ShownValue(
                        GetFieldValue(rs.field(QStringLiteral("CurrentValue") + suffix), QStringLiteral("False")));
                else
                    sample.cells << (Truth(GetFieldValue(rs.field(QStringLiteral("YesNoValue") + suffix),
                                                         QStringLiteral("False")))
                                         ? yesText
                                         : noText);
                const int consequence = MivoCommon::ProgramWholeNumber(
                    GetFieldValue(rs.field(QStringLiteral("CriteriaBlockType") + suffix), QStringLiteral("1")), 1);
                // Keeps the highest consequence over the sample's criteria: 1, 3 and 2 give 3. A
                // missing one counts as 1, the starting value, and so changes nothing.
                sample.worst = std::max(sample.worst, consequence);
            }
            // The rows are first collected with their step numbers, because the progress needs the
            // total count before the first row is placed.
            read.emplace_back(s, std::move(sample));
            ++m;
        }
        int last = 0;
        for (int i = 0; i < m; ++i) {
            const int s = read[static_cast<size_t>(i)].first;
            // Step s goes to page s - 1. Rows with a step number below 1 belong to no page and are
            // left out, though they still count for the progress.
            if (s >= 1 && s <= n)
                pages.pages[static_cast<size_t>(s - 1)].push_back(std::move(read[static_cast<size_t>(i)].second));
            const int p = StoredProgress(i, m, startPercent, endPercent);
            // Reports only when the percentage changes, so many rows falling on the same value
            // cause one call. An empty progress function is allowed.
            if (p != last && progress) progress(p);
            last = p;
        }
        return true;
    } catch (const std::exception &e) {
        return Fail("LoadMaterialData", QString::fromUtf8(e.what()));
    }
}

// Flattens the pages into one column per single value, giving its page number, criterion number
// and value as text. yesText must be the wording given to LoadStoredMeasurements, because yes/no
// cells are recognised by comparing with it.
int StoredGraphArrays(const StoredPages &pages, const QString &yesText, MivoCommon::TextArray &criteriaData,
                      MivoCommon::TextArray &data)
{
    const int n = static_cast<int>(pages.criteria.size());
    criteriaData = MivoCommon::TextArray(2, n);
    for (int k = 1; k <= n; ++k) {
        const StoredCriterion &c = pages.criteria[static_cast<size_t>(k - 1)];
        criteriaData(1, k) = c.number + QStringLiteral("   ") + c.name;
        criteriaData(2, k) = c.criteriaType;
    }
    int rows = 0;
    // Sized in advance: pages of 3 and 1 samples with 2 criteria give (3 + 1) * 2 = 8 columns.
    for (const auto &page : pages.pages) rows += static_cast<int>(page.size()) * n;
    data = MivoCommon::TextArray(3, rows);
    int row = 0;
    for (size_t i = 0; i < pages.pages.size(); ++i)
        for (const StoredSample &sample : pages.pages[i])
            for (int f = 1; f <= n; ++f) {
                ++row;
                // Cell 0 is the OrderRow, so criterion f is found at cell f without an offset. A
                // missing cell reads as empty.
                const QString cell = sample.cells.value(f);
                Currency value;
                data(1, row) = QString::number(i + 1);
                data(2, row) = QString::number(f);
                // Yes/no criteria are charted as 1 and 0. A measured value that cannot be read as
                // a number becomes 0, so each sample still supplies one entry per criterion.
                if (pages.criteria[static_cast<size_t>(f - 1)].criteriaType.trimmed() != QStringLiteral("1"))
                    data(3, row) = cell == yesText ? QStringLiteral("1") : QStringLiteral("0");
                else
                    data(3, row) = MivoCommon::NumericCurrency(cell, value) ? value.toString() : QStringLiteral("0");
            }
    return static_cast<int>(pages.pages.size());
}

// Makes one grid per page with the cells unchanged, the OrderRow in front. The worst consequence
// of a sample is not carried over. A test id that is no key is written as 0.
DataFileContent StoredDataFileContent(const StoredPages &pages, const QString &noText, const QString &testId,
                                      qint32 testType, const QString &quantity)
{
    DataFileContent content;
    content.kind = DataFileKindView;
    content.testId = IsKeyText(testId) ? testId : QStringLiteral("0");
    content.testType = QString::number(testType);
    content.quantity = quantity;
    content.noCaption = noText;
    // Ids and types are appended together, so entry k - 1 of both lists describes cell k of each
    // row.
    for (const StoredCriterion &c : pages.criteria)
        content.criteriaIds << c.criteriaId, content.criteriaTypes << c.criteriaType;
    for (const auto &page : pages.pages) {
        std::vector<QStringList> rows;
        for (const StoredSample &s : page) rows.push_back(s.cells);
        content.grids.push_back(std::move(rows));
    }
    return content;
}

} // namespace MivoSamplingControls
