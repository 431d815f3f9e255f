/*
 * Builds one query for the default values of an owner's extra-information conditions and loads its
 * result into an array. The query is a union of three members, one per condition type, whose
 * columns line up by position. The loader runs it on the main database, rewrites the range values
 * for display and hands the rows over as its last step. A change to the select lists must
 * therefore be matched in the loader's column numbers.
 */
#include "material_data/ExtraInfoDefaults.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "database/SqlLiterals.h"

#include <exception>

namespace MivoDataBase {

QString GetExtraInfoDefaultsSQL(QStringList &tables, const QString &ownerId, qint32 ownerType, qint32 lotKey)
{
    try {
        const QString o = MivoCommon::MaterialTypeOf(ownerType).extraInfoOwnerTable;
        // Filled before the owner table is checked: for a type without one the list still holds
        // five names, the first empty, so a caller has to test the returned text too.
        tables = QStringList{o, QStringLiteral("ExtraInfo"), QStringLiteral("ExtraInfoRow"),
                             QStringLiteral("Condition"), QStringLiteral("ConditionRow")};
        if (o.isEmpty()) return QString();
        const QString owner = IDToSQL(ownerId);
        const QString key = QStringLiteral("'") + QString::number(lotKey) + QStringLiteral("'");
        // The list member puts one more bracket around this text to join ConditionRow; the other
        // two use it as it stands.
        const QString joins =
            QStringLiteral("((") + o + QStringLiteral(" INNER JOIN ExtraInfo ON ") + o
            + QStringLiteral(".ExtraInfoID = ExtraInfo.ObjectID)"
                             " INNER JOIN ExtraInfoRow ON ExtraInfo.ObjectID = ExtraInfoRow.ExtraInfoID)"
                             " INNER JOIN Condition ON ExtraInfoRow.ConditionID = Condition.ObjectID");
        // Opens a bracket that each member closes with its own alias, and ends in a comma: six
        // columns stand here, and each member must add the remaining five in the same order.
        const QString head =
            QStringLiteral("SELECT * FROM (SELECT Condition.Name AS ConditionName, ExtraInfo.ObjectID AS "
                           "ExtraInfoID, ")
            + key
            + QStringLiteral(" AS LotKey, ExtraInfoRow.ObjectID AS ExtraInfoRowID, Condition.ObjectID AS "
                             "ConditionID, Condition.ConditionType AS ConditionType, ");
        // Stops at the equals sign so that each member appends its type, 1, 2 or 3. A condition
        // has one type, so the members cannot overlap and UNION ALL has no duplicates to keep out.
        const QString where = QStringLiteral(" WHERE ") + o + QStringLiteral(".ObjectID = ") + owner
                              + QStringLiteral(" AND Condition.ConditionType = ");
        // Every member is a derived table of its own (a UNION form both
        // engines take); the zeros are numbers so that each column keeps one type.
        const QString list =
            head
            + QStringLiteral("ConditionRow.ObjectID AS ConditionRowID, ConditionRow.ConditionPercent AS "
                             "ConditionRowPercent, ConditionRow.Name AS ConditionRowName, ExtraInfoRow.OrderRow AS "
                             "ExtraInfoRowOrder, ConditionRow.OrderRow AS ConditionRowOrder FROM (")
            + joins + QStringLiteral(") INNER JOIN ConditionRow ON ConditionRow.ConditionID = Condition.ObjectID")
            + where + QStringLiteral("1 AND ConditionRow.DefaultValue = ")
            + BoolToSQL(QStringLiteral("True"), MainIndex) + QStringLiteral(") AS ListDefault");
        // The bounds travel in the columns that hold row key and percent for a list. The numeric
        // default is cast to match Condition.Name, because it shares its column with names and
        // texts.
        const QString range =
            head + QStringLiteral("Condition.ValueFrom AS ConditionRowID, Condition.ValueTo AS ConditionRowPercent, (")
            + CastFieldToOther(MainIndex, QStringLiteral("Condition.DefaultValue"), QStringLiteral("Condition"),
                               QStringLiteral("Name"))
            + QStringLiteral(
                ") AS ConditionRowName, ExtraInfoRow.OrderRow AS ExtraInfoRowOrder, 0 AS ConditionRowOrder FROM ")
            + joins + where + QStringLiteral("2) AS RangeDefault");
        const QString text = head
                             + QStringLiteral("0 AS ConditionRowID, 0 AS ConditionRowPercent, Condition.DefaultText AS "
                                              "ConditionRowName, ExtraInfoRow.OrderRow AS ExtraInfoRowOrder, 0 AS "
                                              "ConditionRowOrder FROM ")
                             + joins + where + QStringLiteral("3) AS TextDefault");
        // The order applies to the whole union; the second key separates several default rows of
        // one list, which share the first.
        return list + QStringLiteral(" UNION ALL ") + range + QStringLiteral(" UNION ALL ") + text
               + QStringLiteral(" ORDER BY ExtraInfoRowOrder, ConditionRowOrder");
    } catch (...) {
        return MivoCommon::ReportCaught("GetExtraInfoDefaultsSQL", QString());
    }
}

QString RegionalRangeValue(const QString &text)
{
    // An extra information's default: earlier versions kept it as the typing
    // desktop showed it (canonical first, then this desktop's form, then the
    // other separator); 0 for a text that is no number.
    Currency value;
    MivoCommon::StoredCurrency(text, value);
    // A stored 2.5 comes out as 2,5 on a desktop with a decimal comma.
    return MivoCommon::ShownAmount(value);
}

// True also covers an owner without defaults, so a caller cannot tell from the answer whether the
// array was filled.
bool LoadExtraInfoArray(MivoCommon::TextArray &array, const QString &ownerId, qint32 ownerType, qint32 lotKey)
{
    try {
        QStringList tables;
        const QString sql = GetExtraInfoDefaultsSQL(tables, ownerId, ownerType, lotKey);
        if (tables.isEmpty() || sql.isEmpty()) return true;
        MivoCommon::TextArray rows;
        if (!LoadDBArray(MainIndex, tables, sql, MivoCommon::EmptyDate(), rows, true, false, ViewAtDate)) return true;
        // Columns count from 1: column 6 is the condition type and column 9 the value, so only
        // ranges are rewritten and names or texts that look like numbers stay as stored.
        for (int r = 1; r <= rows.UBound(2); ++r)
            if (rows(6, r) == QLatin1String("2")) rows(9, r) = RegionalRangeValue(rows(9, r));
        array = rows;
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadExtraInfoArray", false);
    }
}

} // namespace MivoDataBase
