/*
 * Builds the SQL text and bound values of the inspection list, the rating report and the charts;
 * nothing is run here and no state is kept between calls. Each function picks the tables of a
 * material type or organisation side, writes a SELECT head, collects its filters in a
 * ListConditions and lets MakeListQuery join head, conditions and tail with the list of tables
 * read. Where a needed table name or the organisation is empty, or a slot is out of range, the
 * result is an empty ListQuery instead of broken SQL. The rating statements share one set of
 * conditions, so their figures and the inspections behind them cover the same filter. Callers read
 * columns by position, so a SELECT list must keep the order of its enum in the header.
 */
#include "income_reports/IncomeReportQueries.h"

#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/SqlLiterals.h"

#include <algorithm>

namespace MivoIncomeReports {

using MivoForms::ListConditions;
using MivoForms::ListQuery;
using MivoForms::MakeListQuery;

namespace {

// Writes the type's tables into a text that names them I (income) and M
// (material) as ###I### and ###M###.
QString Named(QString text, const MivoCommon::MaterialTypeInfo &kind)
{
    // A table name cannot be bound as a value, so it is written into the text. The text came by
    // value, so replacing in place leaves the caller's string alone, and every occurrence of a
    // marker is replaced.
    return text.replace(QStringLiteral("###I###"), kind.incomeTable)
        .replace(QStringLiteral("###M###"), kind.materialTable);
}

// The spelling of true is asked for the main connection and goes into the SQL text itself, so a
// statement using it belongs on that connection.
QString TrueLiteral() { return MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex); }

// The conditions of the rating filter on the income table I.
ListConditions RatingConditions(const RatingFilter &filter, const QString &income)
{
    // The organisation column is put together from the side: the supplier side gives
    // ".SupplierID", the manufacturer side ".ManufacturerID". A condition added here reaches the
    // slots, the deliveries, the quantities and the inspections behind a row alike.
    ListConditions where;
    where.fromDay(income + QStringLiteral(".IncomeDate"), filter.from)
        .toDay(income + QStringLiteral(".IncomeDate"), filter.to)
        .compare(income + QStringLiteral(".IncomeStatus"), QStringLiteral("="), filter.status)
        .key(income + QStringLiteral(".MaterialID"), filter.materialId)
        .key(income + u'.' + filter.OrganisationTable() + QStringLiteral("ID"), filter.organisationId);
    return where;
}

// Fills both names and tells whether the type has both tables. On false one of them may still be
// set, so callers must return before using either.
bool RatingTables(const RatingFilter &filter, QString &income, QString &evaluation)
{
    income = MivoCommon::MaterialTypeOf(filter.materialType).incomeTable;
    evaluation = filter.EvaluationTable();
    return !income.isEmpty() && !evaluation.isEmpty();
}

} // namespace

ListQuery IncomeListQuery(const IncomeListFilter &filter)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(filter.materialType);
    if (kind.incomeTable.isEmpty() || kind.materialTable.isEmpty()) return {};
    // The columns stand in the order of ListCol; one added or moved here must be moved there too.
    // The '' columns only hold the places of IncomeDateText and BlockText, which the statement
    // leaves blank. Material is joined INNER, so an inspection whose material has no row drops
    // out, while the LEFT joins keep one without invoice, test, supplier or manufacturer.
    const QString head = Named(
        QStringLiteral(
            "SELECT ###M###.Number AS MaterialNumber, ###I###.ObjectID AS IncomeID, ###M###.ObjectID AS MaterialID, "
            "###I###.InvoiceID, ###I###.SupplierID, ###I###.ManufacturerID, ###I###.TestID, ###I###.MaterialType, "
            "###I###.BlockType, ###I###.IncomeDate, ###M###.Name AS MaterialName, '' AS IncomeDateText, Test.Number "
            "AS TestNumber, Test.Name AS TestName, Invoice.Number AS InvoiceNumber, ###I###.Quantity, '' AS "
            "BlockText, Supplier.Number AS SupplierNumber, Supplier.Name AS SupplierName, Manufacturer.Number AS "
            "ManufacturerNumber, Manufacturer.Name AS ManufacturerName FROM ((((###I### LEFT OUTER JOIN Invoice ON "
            "###I###.InvoiceID = Invoice.ObjectID) LEFT OUTER JOIN Test ON ###I###.TestID = Test.ObjectID) INNER "
            "JOIN ###M### ON ###I###.MaterialID = ###M###.ObjectID) LEFT OUTER JOIN Supplier ON ###I###.SupplierID = "
            "Supplier.ObjectID) LEFT OUTER JOIN Manufacturer ON ###I###.ManufacturerID = Manufacturer.ObjectID"),
        kind);
    const QString i = kind.incomeTable;
    // An empty key adds no condition. From and to both on 2024-03-05 take in 00:00:00 and 23:59:59
    // of that day but not 2024-03-06 00:00:00; a from after the to finds no rows.
    ListConditions where;
    where.compare(i + QStringLiteral(".MaterialType"), QStringLiteral("="), filter.materialType)
        .compare(i + QStringLiteral(".IncomeStatus"), QStringLiteral("="), filter.status)
        .fromDay(i + QStringLiteral(".IncomeDate"), filter.from)
        .toDay(i + QStringLiteral(".IncomeDate"), filter.to)
        .key(i + QStringLiteral(".MaterialID"), filter.materialId)
        .key(i + QStringLiteral(".InvoiceID"), filter.invoiceId)
        .key(i + QStringLiteral(".SupplierID"), filter.supplierId)
        .key(i + QStringLiteral(".ManufacturerID"), filter.manufacturerId);
    // All six joined tables are named here, since this list tells which ones are read as of the
    // working date. A table joined in the head later has to be added here as well.
    return MakeListQuery(head, where, QStringLiteral(" ORDER BY ") + i + QStringLiteral(".ObjectID"),
                         {QStringLiteral("Test"), QStringLiteral("Invoice"), i, kind.materialTable,
                          QStringLiteral("Supplier"), QStringLiteral("Manufacturer")});
}

ListQuery DepotIncomesQuery(qint32 materialType, const QString &incomeId)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(materialType);
    if (kind.incomeTable.isEmpty() || kind.materialTable.isEmpty()) return {};
    // The order is that of DepotCol, which has no supplier or manufacturer columns, so positions
    // differ from ListCol: IncomeDate is 7 here and 9 there.
    const QString head = Named(
        QStringLiteral(
            "SELECT ###M###.Number AS MaterialNumber, ###I###.ObjectID AS IncomeID, ###M###.ObjectID AS MaterialID, "
            "###I###.InvoiceID, ###I###.TestID, ###I###.MaterialType, ###I###.BlockType, ###I###.IncomeDate, "
            "###M###.Name AS MaterialName, '' AS IncomeDateText, Test.Number AS TestNumber, Test.Name AS TestName, "
            "Invoice.Number AS InvoiceNumber, ###I###.Quantity, '' AS BlockText FROM ((###I### LEFT OUTER JOIN Test "
            "ON ###I###.TestID = Test.ObjectID) INNER JOIN ###M### ON ###I###.MaterialID = ###M###.ObjectID) LEFT "
            "OUTER JOIN Invoice ON ###I###.InvoiceID = Invoice.ObjectID"),
        kind);
    const QString i = kind.incomeTable;
    // The subquery looks up the depot row of the given inspection, and the outer statement takes
    // every inspection with the same one. If the given key has no row, the subquery yields NULL,
    // the comparison is never true and the list is empty. No status condition is set, which is why
    // cancelled inspections appear.
    ListConditions where;
    where.add(i + QStringLiteral(".DepotID = (SELECT Given.DepotID FROM ") + i
              + QStringLiteral(" AS Given WHERE Given.ObjectID = ?)"));
    // The key is bound; one that is no whole number finds nothing.
    bool whole = false;
    const qint64 key = incomeId.trimmed().toLongLong(&whole);
    ListQuery query = MakeListQuery(head, where, QStringLiteral(" ORDER BY ") + i + QStringLiteral(".ObjectID"),
                                    {QStringLiteral("Test"), QStringLiteral("Invoice"), i, kind.materialTable});
    // The condition was added as plain text with a ?, so its value is still to be supplied. The
    // head has no ? of its own, so the key goes in front of any values already in the list. " 3 "
    // binds 3; "x" or an empty text binds -1.
    query.params.prepend(whole ? key : qint64(-1));
    return query;
}

QString RatingFilter::EvaluationTable() const
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(materialType);
    return manufacturer ? kind.manufacturerEvaluationTable : kind.supplierEvaluationTable;
}

QString RatingFilter::OrganisationTable() const
{
    return manufacturer ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
}

ListQuery RatingSlotQuery(const RatingFilter &filter, int slot)
{
    QString i, e;
    // The slot number becomes part of column names and cannot be bound, so the range check must
    // come before any name is built. Slots 0 and 11 give an empty query.
    if (!RatingTables(filter, i, e) || slot < 1 || slot > 10) return {};
    const QString n = QString::number(slot);
    // Slot 3 turns "CriteriaPercent" into the evaluation table's column CriteriaPercent3.
    auto col = [&](const char *name) { return e + u'.' + QLatin1String(name) + n; };
    // The order is that of RatingCol up to Count, with FinishedCount behind it at position 10, the
    // value Finished shares with Columns. CriterionName and ValueName are left blank here. The
    // CASE counts finished inspections without narrowing the group, so EvaluationCount still
    // covers unfinished ones.
    const QString head =
        QStringLiteral("SELECT '' AS CriterionName, ") + col("SupplierCriteriaRowID")
        + QStringLiteral(" AS SupplierCriteriaRowID, ") + col("BlockType") + QStringLiteral(" AS BlockType, MAX(") + i
        + QStringLiteral(".IncomeDate) AS MaxDate, '") + n + QStringLiteral("' AS Slot, '")
        + QString::number(filter.OrganisationType()) + QStringLiteral("' AS OrganizationType, ")
        + col("CriteriaEvaliationPercent") + QStringLiteral(" AS CriteriaEvaliationPercent, '' AS ValueName, ")
        + col("CriteriaPercent") + QStringLiteral(" AS CriteriaPercent, COUNT(*) AS EvaluationCount, SUM(CASE WHEN ")
        + i + QStringLiteral(".Finished = ") + TrueLiteral() + QStringLiteral(" THEN 1 ELSE 0 END) AS FinishedCount")
        + QStringLiteral(" FROM ") + e + QStringLiteral(" INNER JOIN ") + i + QStringLiteral(" ON ") + i
        + QStringLiteral(".ObjectID = ") + e + QStringLiteral(".MaterialIncomeID");
    ListConditions where = RatingConditions(filter, i);
    where.add(col("SupplierCriteriaRowID") + QStringLiteral(" <> 0"));
    // Every selected column that is neither an aggregate nor a constant must be grouped. The
    // stored percent, weight and block type are part of the group, so a value stored with 80
    // percent in some inspections and 90 in others gives two rows.
    const QString group = col("SupplierCriteriaRowID") + QStringLiteral(", ") + col("CriteriaPercent")
                          + QStringLiteral(", ") + col("CriteriaEvaliationPercent") + QStringLiteral(", ")
                          + col("BlockType");
    const QString tail = QStringLiteral(" GROUP BY ") + group + QStringLiteral(" ORDER BY ") + col("CriteriaPercent")
                         + QStringLiteral(" DESC, ") + col("CriteriaEvaliationPercent") + QStringLiteral(", ")
                         + col("BlockType") + QStringLiteral(", ") + col("SupplierCriteriaRowID");
    return MakeListQuery(head, where, tail, {i, e});
}

ListQuery DeliveriesQuery(const RatingFilter &filter)
{
    QString i, e;
    if (!RatingTables(filter, i, e)) return {};
    ListConditions where = RatingConditions(filter, i);
    where.add(i + QStringLiteral(".Finished = ") + TrueLiteral());
    // Only the income table is counted, so a finished inspection without an evaluation row is a
    // delivery too.
    return MakeListQuery(QStringLiteral("SELECT COUNT(*) AS Deliveries FROM ") + i, where, QString(), {i});
}

ListQuery BlockedQuantityQuery(const RatingFilter &filter)
{
    QString i, e;
    if (!RatingTables(filter, i, e)) return {};
    // Unfinished inspections are included, unlike in DeliveriesQuery. With no matching inspection
    // both sums are NULL, not 0.
    return MakeListQuery(QStringLiteral("SELECT SUM(CASE WHEN ") + i + QStringLiteral(".BlockType <> 0 THEN ") + i
                             + QStringLiteral(".Quantity ELSE 0 END) AS Blocked, SUM(") + i
                             + QStringLiteral(".Quantity) AS Inspected FROM ") + i,
                         RatingConditions(filter, i), QString(), {i});
}

ListQuery RatingSchemeQuery(const RatingFilter &filter)
{
    // An empty key would add no condition and the statement would list the scheme rows of every
    // organisation, so it stops here.
    if (filter.organisationId.trimmed().isEmpty()) return {};
    const QString o = filter.OrganisationTable();
    ListConditions where;
    where.key(o + QStringLiteral(".ObjectID"), filter.organisationId);
    return MakeListQuery(
        QStringLiteral("SELECT SupplierEvaluationRateRow.SupplierEvaluationRatePercent, SupplierEvaluationRateRow.Name "
                       "FROM ((SupplierEvaluationRate INNER JOIN SupplierEvaluationRateRow ON "
                       "SupplierEvaluationRate.ObjectID = SupplierEvaluationRateRow.SupplierEvaluationRateID) INNER "
                       "JOIN SupplierEvaluation ON SupplierEvaluationRate.ObjectID = "
                       "SupplierEvaluation.SupplierEvaluationRateID) INNER JOIN ")
            + o + QStringLiteral(" ON SupplierEvaluation.ObjectID = ") + o + QStringLiteral(".SupplierEvaluationID"),
        where,
        QStringLiteral(" ORDER BY SupplierEvaluationRateRow.SupplierEvaluationRatePercent DESC, "
                       "SupplierEvaluationRateRow.Name ASC"),
        {QStringLiteral("SupplierEvaluationRate"), QStringLiteral("SupplierEvaluationRateRow"),
         QStringLiteral("SupplierEvaluation"), o});
}

ListQuery RatingIncomesQuery(const RatingFilter &filter, int slot, const QString &criteriaRowId)
{
    QString i, e;
    if (!RatingTables(filter, i, e) || slot < 1 || slot > 10) return {};
    const QString n = QString::number(slot);
    auto col = [&](const char *name) { return e + u'.' + QLatin1String(name) + n; };
    // The names in force when each inspection was stored, from the versions
    // of the value and of its criterion valid at its date (read as they are
    // kept, not as of the working date).
    const QString at = QStringLiteral(".ObjectDate <= ") + i + QStringLiteral(".IncomeDate AND ");
    // Both bounds belong in the ON clauses: in the WHERE they would drop inspections whose value
    // or criterion had no version at that date. An inspection of 2024-03-05 matches a version
    // running from 2024-01-01 to 2024-12-31.
    const QString until = QStringLiteral(".ObjectEndDate >= ") + i + QStringLiteral(".IncomeDate");
    const QString head =
        QStringLiteral("SELECT NamedCriterion.Name AS CriterionName, ") + i
        + QStringLiteral(".ObjectID AS MaterialIncomeID, ") + col("SupplierCriteriaRowID")
        + QStringLiteral(" AS SupplierCriteriaRowID, ") + col("BlockType") + QStringLiteral(" AS BlockType, ") + i
        + QStringLiteral(".IncomeDate, ") + col("CriteriaEvaliationPercent")
        + QStringLiteral(" AS CriteriaEvaliationPercent, NamedValue.CriteriaName AS ValueName, ")
        + col("CriteriaPercent") + QStringLiteral(" AS CriteriaPercent FROM ((") + e + QStringLiteral(" INNER JOIN ")
        + i + QStringLiteral(" ON ") + i + QStringLiteral(".ObjectID = ") + e
        + QStringLiteral(
            ".MaterialIncomeID) LEFT OUTER JOIN SupplierCriteriaRow AS NamedValue ON NamedValue.ObjectID = ")
        + col("SupplierCriteriaRowID") + QStringLiteral(" AND NamedValue") + at + QStringLiteral("NamedValue") + until
        + QStringLiteral(") LEFT OUTER JOIN SupplierCriteria AS NamedCriterion ON NamedCriterion.ObjectID = "
                         "NamedValue.SupplierCriteriaID AND NamedCriterion")
        + at + QStringLiteral("NamedCriterion") + until;
    ListConditions where = RatingConditions(filter, i);
    // "0" asks for the inspections that left the slot empty.
    bool whole = false;
    // Unlike RatingSlotQuery, no condition excludes 0 here. A text that is no whole number becomes
    // -1 instead of lifting the condition.
    const qint64 value = criteriaRowId.trimmed().toLongLong(&whole);
    where.compare(col("SupplierCriteriaRowID"), QStringLiteral("="), whole ? value : qint64(-1));
    const QString tail = QStringLiteral(" ORDER BY ") + col("CriteriaPercent") + QStringLiteral(" DESC, ")
                         + col("CriteriaEvaliationPercent") + QStringLiteral(", ") + col("BlockType")
                         + QStringLiteral(", ") + i + QStringLiteral(".ObjectID");
    // SupplierCriteriaRow and SupplierCriteria are left out of the table list on purpose: reading
    // them as of the working date would hide the older versions the joins look for.
    return MakeListQuery(head, where, tail, {i, e});
}

ListQuery ChartCriteriaQuery(qint32 materialType, const QString &materialId)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(materialType);
    const QString i = kind.incomeTable, c = kind.criteriaTable;
    if (i.isEmpty() || c.isEmpty()) return {};
    ListConditions where;
    bool whole = false;
    // An empty material fails the conversion and becomes -1, so it finds nothing, whereas an empty
    // key in the list filters means any material.
    const qint64 key = materialId.trimmed().toLongLong(&whole);
    where.compare(i + QStringLiteral(".MaterialID"), QStringLiteral("="), whole ? key : qint64(-1));
    // DISTINCT is needed because the joins give one row for each use of a criterion: one used in
    // five inspections would otherwise come five times. Inspections of any status count.
    return MakeListQuery(QStringLiteral("SELECT DISTINCT Criteria.ObjectID AS ID, Criteria.Number, Criteria.Name, "
                                        "Criteria.CriteriaType, Criteria.ValueFrom, Criteria.ValueTo FROM (")
                             + i + QStringLiteral(" INNER JOIN ") + c + QStringLiteral(" ON ") + i
                             + QStringLiteral(".ObjectID = ") + c
                             + QStringLiteral(".MaterialIncomeID) INNER JOIN "
                                              "Criteria ON Criteria.ObjectID = ")
                             + c + QStringLiteral(".CriteriaID"),
                         where, QStringLiteral(" ORDER BY Criteria.ObjectID"), {i, c, QStringLiteral("Criteria")});
}

ListQuery ChartDataQuery(qint32 materialType, const QString &materialId, const QDate &from, const QDate &to)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(materialType);
    const QString i = kind.incomeTable, d = kind.dataTable;
    if (i.isEmpty() || d.isEmpty()) return {};
    ListConditions where;
    bool whole = false;
    const qint64 key = materialId.trimmed().toLongLong(&whole);
    where.compare(i + QStringLiteral(".MaterialID"), QStringLiteral("="), whole ? key : qint64(-1))
        .fromDay(i + QStringLiteral(".IncomeDate"), from)
        .toDay(i + QStringLiteral(".IncomeDate"), to);
    // The inspection key comes second in the order so that samples of two inspections stored at
    // the same moment stay together, and the sample key then fixes their order within each.
    return MakeListQuery(QStringLiteral("SELECT ") + d + QStringLiteral(".* FROM ") + i + QStringLiteral(" INNER JOIN ")
                             + d + QStringLiteral(" ON ") + i + QStringLiteral(".ObjectID = ") + d
                             + QStringLiteral(".MaterialIncomeID"),
                         where,
                         QStringLiteral(" ORDER BY ") + i + QStringLiteral(".IncomeDate, ") + i
                             + QStringLiteral(".ObjectID, ") + d + QStringLiteral(".ObjectID"),
                         {i, d});
}

// Translates wizard step numbers into view step numbers, which are separate numberings: wizard
// step 1 leads to view steps 3 to 6, and wizard step 12 to view step 7. The result ascends
// whatever the order of wizardSteps. Wizard steps 1, 2 and 12 with only main sampling stored give
// 1, 2, 3, 5, 6, 7; with neither sampling stored they give 1, 2, 7.
QList<int> IncomeViewSteps(const std::vector<qint32> &wizardSteps, bool preliminary, bool main)
{
    auto has = [&](qint32 step) {
        return std::find(wizardSteps.begin(), wizardSteps.end(), step) != wizardSteps.end();
    };
    QList<int> steps{1};
    if (has(2)) steps << 2;
    if (has(1)) {
        if (preliminary || main) steps << 3;
        if (preliminary) steps << 4;
        if (main) steps << 5 << 6;
    }
    if (has(12)) steps << 7;
    return steps;
}

} // namespace MivoIncomeReports
