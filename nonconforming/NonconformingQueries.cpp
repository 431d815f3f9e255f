/*
 * Builds the SQL text, the parameter values and the table names for two stock lists and two
 * reports; nothing here runs a query. The two lists pass text templates to KindsQuery, which
 * repeats them for each registered material kind and joins the results. The two reports each build
 * a single SELECT through MakeListQuery and add caption expressions to its fields. In all of them
 * the parameter values must stand in the order of their placeholders in the text, and the grids
 * rely on the column positions.
 */
#include "nonconforming/NonconformingQueries.h"

#include "common/MaterialType.h"
#include "fillers/GridLoaders.h"

namespace MivoNonconforming {

namespace {

// The inspected kinds in the order the lists show them.
constexpr qint32 ListedKinds[] = {1, 3, 5, 6, 4, 11};

// One SELECT per listed kind whose tables are registered, each a derived
// table of its own (a UNION member both engines accept). fields and joins
// name the kind's tables as M (material), P (parent) and MI (inspection).
MivoForms::ListQuery KindsQuery(const QString &fields, const QString &from, const QString &condition,
                                const QString &order, const QStringList &ownTables)
{
    // The marks are replaced in fields and from only, so condition and order must name fixed
    // tables. The caller's own tables go in first, and the tables of each kind are added in the
    // loop.
    MivoForms::ListQuery query;
    query.tables = ownTables;
    QStringList parts;
    for (qint32 type : ListedKinds) {
        const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(type);
        // A kind lacking one of its three tables gives neither a SELECT nor a parameter, so text
        // and values stay in step. If no kind qualifies, the SQL stays empty.
        if (kind.materialTable.isEmpty() || kind.parentTable.isEmpty() || kind.incomeTable.isEmpty()) continue;
        // The text is taken by value because replace changes it in place; the template must stay
        // intact for the next kind. ###M### does not occur inside ###MI###, so the order of the
        // replacements is free.
        auto named = [&](QString text) {
            return text.replace(QStringLiteral("###M###"), kind.materialTable)
                .replace(QStringLiteral("###P###"), kind.parentTable)
                .replace(QStringLiteral("###MI###"), kind.incomeTable);
        };
        // The inner SELECT keeps its ORDER BY inside the derived table, where it does not clash
        // with the UNION. For type 3 the member ends in "WHERE BlockDepot.MaterialType = ? AND ...
        // ORDER BY ...) AS Kind3". The condition follows AND without brackets, so one with an OR
        // at its top level would have to bring its own.
        parts << QStringLiteral("SELECT * FROM (SELECT ") + named(fields) + QStringLiteral(" FROM ") + named(from)
                     + QStringLiteral(" WHERE BlockDepot.MaterialType = ? AND ") + condition
                     + QStringLiteral(" ORDER BY ") + order + QStringLiteral(") AS Kind") + QString::number(type);
        // Each member has one placeholder, so the types are added in loop order: with all kinds
        // registered the values are 1, 3, 5, 6, 4, 11.
        query.params << type;
        // Kinds may share a table, which is then entered only once.
        for (const QString &table : {kind.materialTable, kind.parentTable, kind.incomeTable})
            if (!query.tables.contains(table)) query.tables << table;
    }
    // UNION ALL matches columns by position. All members come from the same field template, so
    // their number and order agree.
    query.sql = parts.join(QStringLiteral(" UNION ALL "));
    return query;
}

} // namespace

// The rest is selected twice: as the stored RestQuantity and as the proposed NewQuantity. A row
// with a total of 10 and a rest of 4 therefore starts with 4 to move. The block reason is taken
// from the inspection table here, not from BlockDepot.
MivoForms::ListQuery BlockedMaterialsQuery()
{
    return KindsQuery(
        QStringLiteral("###M###.Number AS MaterialNumber, BlockDepot.ObjectID AS BlockDepotID, BlockDepot.MaterialID, "
                       "BlockDepot.MaterialType, BlockDepot.ParentID, BlockDepot.UnitType, BlockDepot.BlockType, "
                       "###MI###.BlockText, '' AS Remark, ###M###.Name AS MaterialName, ###P###.Number AS "
                       "ParentNumber, ###P###.Name AS ParentName, BlockDepot.PricePerUnit, '' AS UnitName, "
                       "BlockDepot.LotNumber, BlockDepot.BarCode, BlockDepot.TotalQuantity, BlockDepot.RestQuantity, "
                       "BlockDepot.RestQuantity AS NewQuantity"),
        QStringLiteral("((BlockDepot INNER JOIN ###M### ON ###M###.ObjectID = BlockDepot.MaterialID) INNER JOIN "
                       "###P### ON BlockDepot.ParentID = ###P###.ObjectID) INNER JOIN ###MI### ON ###MI###.ObjectID = "
                       "BlockDepot.MaterialIncomeID"),
        QStringLiteral("BlockDepot.RestQuantity > 0"), QStringLiteral("BlockDepot.ObjectID"),
        {QStringLiteral("BlockDepot")});
}

// Rows are counted per Isolator record: a BlockDepot record with two of them appears twice, each
// with its own total and rest. The rest tested is the Isolator's, not that of BlockDepot. No field
// is read from the inspection table; its join only drops rows whose inspection is missing.
MivoForms::ListQuery IsolatorQuery()
{
    return KindsQuery(
        QStringLiteral("###M###.Number AS MaterialNumber, Isolator.ObjectID AS IsolatorID, BlockDepot.ObjectID AS "
                       "BlockDepotID, BlockDepot.MaterialID, BlockDepot.MaterialType, BlockDepot.ParentID, "
                       "BlockDepot.UnitType, BlockDepot.BlockType, Isolator.BlockText, Isolator.Remark, '' AS Comment, "
                       "'0' AS FurtherUse, ###M###.Name AS MaterialName, ###P###.Number AS ParentNumber, ###P###.Name "
                       "AS ParentName, BlockDepot.PricePerUnit, '' AS UnitName, BlockDepot.LotNumber, "
                       "BlockDepot.BarCode, Isolator.TotalQuantity, Isolator.RestQuantity, '0' AS NewQuantity"),
        QStringLiteral("(((BlockDepot INNER JOIN ###M### ON ###M###.ObjectID = BlockDepot.MaterialID) INNER JOIN "
                       "Isolator ON Isolator.BlockDepotID = BlockDepot.ObjectID) INNER JOIN ###P### ON "
                       "BlockDepot.ParentID = ###P###.ObjectID) INNER JOIN ###MI### ON ###MI###.ObjectID = "
                       "BlockDepot.MaterialIncomeID"),
        QStringLiteral("Isolator.RestQuantity > 0"), QStringLiteral("Isolator.ObjectID"),
        {QStringLiteral("BlockDepot"), QStringLiteral("Isolator")});
}

MivoForms::ListQuery IsolatorReportQuery(qint32 materialType, const QDate &from, const QDate &to,
                                         const QString &materialId, const QString &parentId)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(materialType);
    // The inspection table is not tested because this report does not join it.
    if (kind.materialTable.isEmpty() || kind.parentTable.isEmpty()) return {};
    const QString &mat = kind.materialTable, &par = kind.parentTable;
    // The captions of the unit and of the decision come with the rows (their
    // values first: they are selected before the conditions).
    QVariantList captions;
    // One column is passed in, so the first expression is the one wanted. Both caption calls fill
    // the same list and must run in the order in which their expressions stand in the SELECT:
    // unit, then decision.
    const QString unitText = MivoDataBase::ConstantCaptionsSql(QStringLiteral("Unit"),
                                                               {QStringLiteral("BlockDepot.UnitType")}, true, captions)
                                 .constFirst();
    const QString decisionText =
        MivoDataBase::ConstantCaptionsSql(QStringLiteral("IsolatorType"), {QStringLiteral("Isolator.DecisionID")}, true,
                                          captions)
            .constFirst();
    // The table names are filled into each literal before the caption expressions are joined on,
    // so a percent sign inside a caption expression is never taken for a place mark. Equal from
    // and to days cover that one whole day.
    MivoForms::ListQuery query = MivoForms::MakeListQuery(
        QStringLiteral("SELECT %1.Number AS MaterialNumber, Isolator.ObjectID AS IsolatorID, BlockDepot.ObjectID AS "
                       "BlockDepotID, BlockDepot.MaterialID, BlockDepot.MaterialType, BlockDepot.ParentID, "
                       "BlockDepot.UnitType, BlockDepot.BlockType, Isolator.BlockText, Isolator.Remark, "
                       "Isolator.Comment, Isolator.DecisionID, %1.Name AS MaterialName, %2.Number AS ParentNumber, "
                       "%2.Name AS ParentName, BlockDepot.PricePerUnit, ")
                .arg(mat, par)
            + unitText
            + QStringLiteral(" AS UnitName, BlockDepot.LotNumber, BlockDepot.BarCode, Isolator.TotalQuantity, "
                             "Isolator.RestQuantity, Isolator.Quantity, ")
            + decisionText
            + QStringLiteral(" AS DecisionName FROM ((BlockDepot INNER JOIN Isolator ON Isolator.BlockDepotID = "
                             "BlockDepot.ObjectID) INNER JOIN %2 ON BlockDepot.ParentID = %2.ObjectID) INNER JOIN %1 "
                             "ON %1.ObjectID = BlockDepot.MaterialID")
                  .arg(mat, par),
        MivoForms::ListConditions()
            .compare(QStringLiteral("BlockDepot.MaterialType"), QStringLiteral("="), materialType)
            .fromDay(QStringLiteral("Isolator.StoreDate"), from)
            .toDay(QStringLiteral("Isolator.StoreDate"), to)
            .key(QStringLiteral("BlockDepot.MaterialID"), materialId)
            .key(QStringLiteral("BlockDepot.ParentID"), parentId),
        QStringLiteral(" ORDER BY Isolator.ObjectID"),
        {QStringLiteral("BlockDepot"), QStringLiteral("Isolator"), par, mat});
    // MakeListQuery supplies the values of the conditions alone. With caption values a and b and
    // type 3, the list must begin a, b, 3, because the caption placeholders come earlier in the
    // text.
    query.params = captions + query.params;
    return query;
}

MivoForms::ListQuery RejectedMaterialReportQuery(const QDate &from, const QDate &to, const QString &productId)
{
    // The reason's caption comes with the rows (its values first: it is
    // selected before the conditions).
    QVariantList captions;
    const QString reasonText =
        MivoDataBase::ConstantCaptionsSql(QStringLiteral("RejectedType"),
                                          {QStringLiteral("RejectedStore.RejectedType")}, true, captions)
            .constFirst();
    // The conditions touch RejectedStore only; one on Person would undo the LEFT JOIN and drop the
    // rows without a person. Counted from 0, DeliveryDate is column 9 and the empty
    // DeliveryDateText column 11, positions the report's grid uses by number.
    MivoForms::ListQuery query = MivoForms::MakeListQuery(
        QStringLiteral("SELECT Product.Number AS ProductNumber, RejectedStore.ObjectID AS RejectedStoreID, "
                       "Product.ObjectID AS ProductID, Person.ObjectID AS PersonID, RejectedStore.DepotID, "
                       "RejectedStore.RejectedType, RejectedStore.Remark, Person.FirstName, Person.LastName, "
                       "RejectedStore.DeliveryDate, Product.Name AS ProductName, '' AS DeliveryDateText, ")
            + reasonText
            + QStringLiteral(" AS RejectedTypeText, RejectedStore.TotalQuantity, RejectedStore.RestQuantity, "
                             "RejectedStore.Quantity FROM (RejectedStore LEFT JOIN Person ON Person.ObjectID = "
                             "RejectedStore.PersonID) INNER JOIN Product ON Product.ObjectID = "
                             "RejectedStore.ProductID"),
        MivoForms::ListConditions()
            .fromDay(QStringLiteral("RejectedStore.StoreDate"), from)
            .toDay(QStringLiteral("RejectedStore.StoreDate"), to)
            .key(QStringLiteral("RejectedStore.ProductID"), productId),
        QStringLiteral(" ORDER BY RejectedStore.ObjectID"),
        {QStringLiteral("RejectedStore"), QStringLiteral("Product"), QStringLiteral("Person")});
    // The reason's placeholders precede those of the WHERE clause, so its values go in front here
    // as well.
    query.params = captions + query.params;
    return query;
}

} // namespace MivoNonconforming
