/*
 * Builds ten SELECT texts, one for each numbered column group of a wide extra-information table,
 * so that its values can be read back as a list. Each text strings together separate SELECTs for
 * list, range and text values (ConditionType 1, 2 and 3). For an income the three are built twice,
 * through the kind's store table and through BlockDepot; lots are found directly by
 * ProductLotOperationID. UNION ALL matches columns by position, so the parts of one text must keep
 * the same columns in the same order. Nothing is read here: the caller gets the texts and the
 * table names.
 */
#include "material_data/StoredConditions.h"

#include "common/MaterialType.h"
#include "database/Connections.h"

namespace MivoDataBase {

namespace {
// Each part is a derived table of its own, a form of UNION member that both
// engines accept.
const QString Close = QStringLiteral(") AS StoredValue");
} // namespace

bool GetStoreConditionSQL(const QString &ownerId, qint32 ownerType, QStringList &tables,
                          MivoCommon::TextList &statements)
{
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(ownerType);
    // Returned products and sub-modules: lots under control, kept in no store.
    const bool lots = kind.productLotControl && kind.storeTable.isEmpty();
    const QString e = kind.extraInfoTable;
    const QString s = kind.storeTable;
    tables = QStringList{QStringLiteral("Condition"), QStringLiteral("ConditionRow"), e};
    if (!lots) tables << s << QStringLiteral("BlockDepot");
    statements.ReDim(10);
    // By now tables is already filled, so a caller must go by the returned value and not by
    // whether tables is empty.
    if (e.isEmpty() || (!lots && s.isEmpty())) return false;
    const QString owner = IDToSQL(ownerId);

    // The range value is a number beside the names of the other parts: the
    // engines that need it get it cast to the type of Condition.Name.
    const QString cast = CastFieldToOther(MainIndex, e + QStringLiteral(".CurrentValue###"),
                                          QStringLiteral("Condition"), QStringLiteral("Name"));
    // The cast is made once around the marker ### and cut there; each group puts its number in the
    // gap, so group 3 reads CurrentValue3. The cast must hand the marker back unchanged.
    const int split = cast.indexOf(QStringLiteral("###"));
    const QString head = QStringLiteral(" (") + cast.left(split);
    const QString tail = cast.mid(split + 3) + QStringLiteral(") AS ConditionRowName");

    for (int i = 1; i <= 10; ++i) {
        const QString g = QString::number(i);
        auto col = [&](const char *name) { return e + u'.' + QLatin1String(name) + g; };
        const QString keys = QStringLiteral("Condition.Name AS ConditionName, ") + col("ExtraInfoID")
                             + QStringLiteral(" AS ExtraInfoID, ");
        const QString middle = col("ExtraInfoRowID") + QStringLiteral(" AS ExtraInfoRowID, ") + col("ConditionID")
                               + QStringLiteral(" AS ConditionID, ") + col("ConditionType")
                               + QStringLiteral(" AS ConditionType, ");
        // Indexed by ConditionType - 1. The three kinds share their column names: a range carries
        // its bounds as ConditionRowID and ConditionRowPercent, a text carries 0 in both.
        // ConditionType tells a reader which meaning applies.
        const QString values[3] = {
            col("ConditionRowID") + QStringLiteral(" AS ConditionRowID, ") + col("ConditionRowPercent")
                + QStringLiteral(" AS ConditionRowPercent, ConditionRow.Name AS ConditionRowName"),
            col("ValueFrom") + QStringLiteral(" AS ConditionRowID, ") + col("ValueTo")
                + QStringLiteral(" AS ConditionRowPercent,") + head + g + tail,
            QStringLiteral("0 AS ConditionRowID, 0 AS ConditionRowPercent, ") + col("CurrentText")
                + QStringLiteral(" AS ConditionRowName")};
        const QString onCondition =
            QStringLiteral(" INNER JOIN Condition ON ") + col("ConditionID") + QStringLiteral(" = Condition.ObjectID");
        const QString onRow = QStringLiteral(" INNER JOIN ConditionRow ON ") + col("ConditionRowID")
                              + QStringLiteral(" = ConditionRow.ObjectID");
        QStringList parts;
        if (lots) {
            // This kind is the ConditionType and hides the material kind above. Only list values
            // join ConditionRow; with that inner join, ranges and texts without a matching row
            // would be lost.
            for (int kind = 1; kind <= 3; ++kind) {
                const QString from = kind == 1 ? QStringLiteral("(") + e + onCondition + u')' + onRow : e + onCondition;
                parts << QStringLiteral("SELECT * FROM (SELECT ") + keys + middle + values[kind - 1]
                             + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + col("ConditionType")
                             + QStringLiteral(" = ") + QString::number(kind) + QStringLiteral(" AND ") + e
                             + QStringLiteral(".ProductLotOperationID = ") + owner + Close;
            }
        } else {
            // StoreID alone is ambiguous, since both stores may hold the same key; StoreType 2 or
            // 3 says which one is meant.
            for (const auto &[store, storeType] :
                 {std::pair{s, QStringLiteral("2")}, std::pair{QStringLiteral("BlockDepot"), QStringLiteral("3")}}) {
                const QString withStore = QStringLiteral("(") + e + QStringLiteral(" INNER JOIN ") + store
                                          + QStringLiteral(" ON ") + e + QStringLiteral(".StoreID = ") + store
                                          + QStringLiteral(".ObjectID)") + onCondition;
                for (int kind = 1; kind <= 3; ++kind) {
                    const QString from = kind == 1 ? QStringLiteral("(") + withStore + u')' + onRow : withStore;
                    // StoreID comes third here, so an income gives nine columns where a lot gives
                    // eight.
                    parts << QStringLiteral("SELECT * FROM (SELECT ") + keys + e
                                 + QStringLiteral(".StoreID AS StoreID, ") + middle + values[kind - 1]
                                 + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + e
                                 + QStringLiteral(".StoreType = ") + storeType + QStringLiteral(" AND ")
                                 + col("ConditionType") + QStringLiteral(" = ") + QString::number(kind)
                                 + QStringLiteral(" AND ") + store + QStringLiteral(".MaterialIncomeID = ") + owner
                                 + Close;
                }
            }
        }
        // UNION ALL keeps equal rows; a plain UNION would merge the same value stored twice for
        // one lot operation.
        statements[i] = parts.join(QStringLiteral(" UNION ALL "));
    }
    return true;
}

} // namespace MivoDataBase
