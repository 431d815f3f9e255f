/*
 * Keeps descriptions of material types by number and derives SQL columns and caption keys from
 * them. Types have to be registered before they are looked up; a number without a description is
 * answered with a default one, so the derived texts fall back instead of failing. A second map
 * remembers where each type was registered and has to change together with the first. The block
 * colours at the end do not use the registry.
 */
#include "common/MaterialType.h"

#include "common/ErrorLog.h"
#include "core/Registration.h"

#include <map>

namespace MivoCommon {

namespace {

// Filled at start, before any form or query reads it.
std::map<qint32, MaterialTypeInfo> &Registry()
{
    // Local to the function, the map is built at the first call, so even a registration made
    // during static initialisation finds it ready.
    static std::map<qint32, MaterialTypeInfo> registry;
    return registry;
}

QString Described(const MaterialTypeInfo &info)
{
    return QStringLiteral("%1 (%2)").arg(info.materialTable, info.owner.isEmpty() ? QStringLiteral("?") : info.owner);
}

// Where each type was registered, to name both places of a second one.
std::map<qint32, Registration::Origin> &Origins()
{
    static std::map<qint32, Registration::Origin> origins;
    return origins;
}

} // namespace

// Answers true for an admitted type and for an equal description given again, false when Admit
// refuses. A refusal is logged without a box and leaves both maps as they were.
bool RegisterMaterialType(const MaterialTypeInfo &info, std::source_location where)
{
    auto &registry = Registry();
    const auto it = registry.find(info.type);
    // The same description again (the program and the test runner both
    // register the types) changes nothing.
    if (it != registry.end() && it->second == info) return true;
    const Registration::Origin origin = Registration::Here(where);
    const auto held = Origins().find(info.type);
    // A null pointer tells Admit that no earlier place is known for this number.
    if (!Registration::Admit(QStringLiteral("material type"), QString::number(info.type),
                             it == registry.end() || held == Origins().end() ? nullptr : &held->second, origin)) {
        ReportError(QStringLiteral("RegisterMaterialType"), QStringLiteral("1"),
                    QStringLiteral("Material type %1 is registered twice: first %2, then %3; the first is kept.")
                        .arg(QString::number(info.type), Described(registry.at(info.type)), Described(info)),
                    QString(), false);
        return false;
    }
    registry[info.type] = info;
    Origins()[info.type] = origin;
    return true;
}

// Null means not registered. The pointer leads into the map: it stays valid while further types
// are added and ends with ClearMaterialTypes.
const MaterialTypeInfo *FindMaterialType(qint32 materialType)
{
    const auto &registry = Registry();
    const auto it = registry.find(materialType);
    return it == registry.end() ? nullptr : &it->second;
}

const MaterialTypeInfo &MaterialTypeOf(qint32 materialType)
{
    // One default description stands for all unknown numbers, so callers get a valid reference
    // without checking.
    static const MaterialTypeInfo none;
    const MaterialTypeInfo *info = FindMaterialType(materialType);
    return info ? *info : none;
}

std::vector<qint32> RegisteredMaterialTypes()
{
    std::vector<qint32> types;
    // std::map keeps its keys sorted, so the numbers come in ascending order.
    for (const auto &entry : Registry()) types.push_back(entry.first);
    return types;
}

void ClearMaterialTypes()
{
    Registry().clear();
    Origins().clear();
}

// Sets only the fields named here; the rest of t stays as it was. Call it before
// RegisterMaterialType, which stores a copy.
void SetProductLotControl(MaterialTypeInfo &t)
{
    t.inspectionTable = QStringLiteral("ProductLotControl");
    t.criteriaLinkColumn = t.dataLinkColumn = t.samplingLinkColumn = QStringLiteral("ProductLotControlID");
    t.extraInfoTable = QStringLiteral("ProductLotExtraInfo");
    t.extraInfoOwnerTable = QStringLiteral("Operation");
    t.samplingTable = QStringLiteral("ProductLotSampling");
    t.samplingStepTable = QStringLiteral("ProductLotSamplingStep");
    t.samplingStepLinkColumn = QStringLiteral("ProductLotSamplingID");
    t.productLotControl = true;
}

QString GetMaterialSqlColumns(qint32 materialType, const QString &tableName)
{
    static const char *const names[] = {"ProductType",    "ExpiryDate",   "Period",
                                        "PeriodUnitType", "ProductLotID", "ProductLotBarcodeID"};
    const QStringList &columns = MaterialTypeOf(materialType).storeColumns;
    // The columns pair with the names above by position, so any count but six yields an empty
    // text.
    if (columns.size() != 6) return QString();
    QString out;
    for (int i = 0; i < 6; ++i) {
        const QString &c = columns.at(i);
        // A name is a column of the table; a number or a quoted text stays as it is.
        const bool column = !c.isEmpty() && c.at(0).isLetter();
        // For a table T, "StartDate" in second place gives "T.StartDate AS ExpiryDate, " and "0"
        // in third place gives "0 AS Period, ". The last piece ends in a comma too, so the caller
        // must go on with another column.
        out += (column ? tableName + u'.' + c : c) + QStringLiteral(" AS ") + QString::fromLatin1(names[i])
               + QStringLiteral(", ");
    }
    return out;
}

// Products for the product-typed kinds (whose parent may be a sub-module of
// a product) and for kinds without a parent.
QString ParentCaptionKey(qint32 materialType)
{
    const MaterialTypeInfo &t = MaterialTypeOf(materialType);
    if (t.productTyped || t.parentKey.isEmpty()) return QStringLiteral("Product");
    return t.parentKey;
}

QString ParentNumberCaptionKey(qint32 materialType)
{
    // A type without a parent gives "FullProductNumber".
    return QStringLiteral("Full") + ParentCaptionKey(materialType) + QStringLiteral("Number");
}

QString ParentNameCaptionKey(qint32 materialType)
{
    return QStringLiteral("Full") + ParentCaptionKey(materialType) + QStringLiteral("Name");
}

QString StoreDateCaptionKey(qint32 materialType)
{
    // Position 1 is the column that GetMaterialSqlColumns names ExpiryDate. For a shorter list
    // value(1) answers an empty text, which leads to the default key.
    return MaterialTypeOf(materialType).storeColumns.value(1) == QLatin1String("StartDate")
               ? QStringLiteral("StartDate")
               : QStringLiteral("ExpiryDate");
}

qint32 GetCriteriaBlockTypeColor(qint32 criteriaBlockType)
{
    // Red sits in the lowest byte: yellow is 255 * 256 + 255 = 65535, red is 255 and white
    // 16777215.
    const auto rgb = [](int r, int g, int b) { return static_cast<qint32>(b * 65536 + g * 256 + r); };
    switch (criteriaBlockType) {
    case 2: return rgb(255, 255, 0);
    case 3: return rgb(255, 0, 0);
    default: return rgb(255, 255, 255);
    }
}

} // namespace MivoCommon
