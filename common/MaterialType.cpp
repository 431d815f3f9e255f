#include "common/MaterialType.h"

namespace MivoCommon {

namespace {

bool IsIncomeKind(qint32 t) { return t == 1 || t == 3 || t == 4 || t == 5 || t == 6 || t == 11; }
bool IsProductLotKind(qint32 t) { return t == 8 || t == 9 || t == 10; }

// The name of the kind's material table.
QString TypeWord(qint32 t)
{
    switch (t) {
    case 1: return QStringLiteral("Article");
    case 3: return QStringLiteral("Consumable");
    case 4: return QStringLiteral("PackingMaterial");
    case 5: return QStringLiteral("Machine");
    case 6: return QStringLiteral("MachineSparePart");
    case 8:
    case 9: return QStringLiteral("Product");
    case 10: return QStringLiteral("SubModule");
    case 11: return QStringLiteral("Tool");
    case 12: return QStringLiteral("OtherMaterial");
    default: return QString();
    }
}

// The table of the record a material belongs to.
QString ParentWord(qint32 t)
{
    switch (t) {
    case 1:
    case 3:
    case 4:
    case 10: return QStringLiteral("Product");
    case 5:
    case 11: return QStringLiteral("Department");
    case 6: return QStringLiteral("Machine");
    default: return QString();
    }
}

QStringList Build(qint32 t)
{
    QStringList s(MaterialTypeSlotCount);
    const QString w = TypeWord(t);
    if (w.isEmpty()) return s;
    const QString p = ParentWord(t);
    const bool income = IsIncomeKind(t);
    const bool lot = IsProductLotKind(t);
    const auto pick = [&](const QString &forIncome, const QString &forLot) {
        return income ? forIncome : (lot ? forLot : QString());
    };

    s[1] = QStringLiteral("frm") + w;
    s[2] = QStringLiteral("frm") + w + QStringLiteral("s");
    s[3] = w;
    s[4] = income ? w + QStringLiteral("Income") : (t == 9 ? QStringLiteral("ProductLotControl") : QString());
    s[5] = income ? w + QStringLiteral("IncomeCriteria")
                  : (t == 9 ? QStringLiteral("ProductLotControlCriteria")
                            : (lot ? QStringLiteral("ProductLotCriteria") : QString()));
    s[6] = pick(QStringLiteral("MaterialIncomeID"), QStringLiteral("ProductLotControlID"));
    s[7] = income ? w + QStringLiteral("IncomeData")
                  : (t == 9 ? QStringLiteral("ProductLotControlData")
                            : (lot ? QStringLiteral("ProductLotData") : QString()));
    s[8] = s[6];
    if (t == 3 || t == 5 || t == 6) s[9] = w + QStringLiteral("IncomeDepartment");
    if (t == 5 || t == 6) s[10] = w + QStringLiteral("IncomeProduct");
    if (t == 6) s[11] = w + QStringLiteral("IncomeMachine");
    if (income || t == 12)
        s[12] = w + QStringLiteral("Store");
    else if (t == 9)
        s[12] = QStringLiteral("ReadyProduction");
    if (income || t == 10 || t == 12)
        s[13] = w + QStringLiteral("EndStore");
    else if (t == 9)
        s[13] = QStringLiteral("ProductLotControlProducts");
    if (income || t == 10) s[14] = w + QStringLiteral("BlockStore");
    if (t != 10) {
        s[16] = QStringLiteral("NotFound") + w;
        s[17] = QStringLiteral("MoreThanOne") + w;
        s[18] = QStringLiteral("Choose") + w;
        s[19] = QStringLiteral("No") + w + QStringLiteral("Criteries");
        s[20] = QStringLiteral("Wrong") + w;
        s[21] = QStringLiteral("Different") + w;
        s[22] = w;
        s[23] = QStringLiteral("MaterialIncomeNumber") + w;
        s[24] = QStringLiteral("MaterialIncomeName") + w;
        s[25] = QStringLiteral("MaterialIncomeChooseButton") + w;
    }
    if (income || t == 12) s[26] = w + QStringLiteral("StoreID");
    s[27] = pick(w + QStringLiteral("Income"), QStringLiteral("ProductLotControl"));
    if (income || t == 10 || t == 12) {
        s[28] = w + QStringLiteral("Production");
        s[29] = w + QStringLiteral("NotProduction");
    }
    if (income) {
        s[30] = w + QStringLiteral("IncomeSupplierEvaluation");
        s[31] = w + QStringLiteral("IncomeManufacturerEvaluation");
    }
    // A machine spare part's parent is a machine, not a product or a
    // sub-module: like the other kinds with such a parent it gives "0".
    if (t == 1 || t == 3 || t == 4 || t == 10)
        s[32] = QStringLiteral("8");
    else if (t == 5 || t == 6 || t == 11 || t == 12)
        s[32] = QStringLiteral("0");
    if (!p.isEmpty()) {
        s[33] = s[34] = s[35] = s[36] = p;
        s[38] = p + QStringLiteral("ID");
        s[39] = p;
    }
    s[37] = pick(w + QStringLiteral("IncomeExtraInfo"), QStringLiteral("ProductLotExtraInfo"));
    s[40] = pick(w, QStringLiteral("Operation"));
    s[41] = pick(QStringLiteral("MaterialSampling"), QStringLiteral("ProductLotSampling"));
    s[42] = pick(QStringLiteral("MaterialIncomeID"), QStringLiteral("ProductLotControlID"));
    s[43] = pick(QStringLiteral("MaterialSamplingStep"), QStringLiteral("ProductLotSamplingStep"));
    s[44] = pick(QStringLiteral("MaterialSamplingID"), QStringLiteral("ProductLotSamplingID"));
    s[45] = lot ? QStringLiteral("True") : QStringLiteral("False");
    return s;
}

// The wizard pages of a kind; false for a kind without a wizard list.
bool StepList(qint32 t, std::vector<qint32> &steps)
{
    if (IsIncomeKind(t))
        steps = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    else if (t == 8)
        steps = {0, 1, 4, 11};
    else if (t == 9)
        steps = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    else if (t == 10 || t == 12)
        steps = {0};
    else
        return false;
    return true;
}

} // namespace

QStringList BuildMaterialTypeNames(qint32 materialType, std::vector<qint32> &stepList)
{
    std::vector<qint32> steps;
    if (StepList(materialType, steps)) stepList = std::move(steps);
    return Build(materialType);
}

QStringList GetMaterialTypeNames(qint32 materialType) { return Build(materialType); }

QString GetMaterialTypeName(qint32 materialType, qint32 slot)
{
    if (slot < 0 || slot >= MaterialTypeSlotCount) return QString();
    return Build(materialType).at(slot);
}

std::vector<qint32> GetMaterialTypeNumbers(qint32 materialType)
{
    std::vector<qint32> steps;
    StepList(materialType, steps);
    return steps;
}

QString GetMaterialSqlColumns(qint32 materialType, const QString &tableName)
{
    const QString t = tableName + u'.';
    QStringList values; // ProductType, ExpiryDate, Period, PeriodUnitType, ProductLotID, ProductLotBarcodeID
    switch (materialType) {
    case 1: values = {t + "ProductType", t + "ExpiryDate", "0", "1", "'0'", "'0'"}; break;
    case 3:
    case 4: values = {t + "ProductType", t + "ExpiryDate", "'0'", "'1'", "'0'", "'0'"}; break;
    case 5: values = {"0", t + "ExpiryDate", "'0'", "'1'", "'0'", "'0'"}; break;
    case 6: values = {"0", t + "ExpiryDate", t + "Period", t + "PeriodType", "'0'", "'0'"}; break;
    case 10: values = {"0", t + "ExpiryDate", "'0'", "'1'", t + "ProductLotID", t + "ProductLotBarcodeID"}; break;
    case 11: values = {"0", t + "StartDate", t + "Period", t + "PeriodType", "'0'", "'0'"}; break;
    default: return QString();
    }
    static const char *const names[] = {"ProductType",    "ExpiryDate",   "Period",
                                        "PeriodUnitType", "ProductLotID", "ProductLotBarcodeID"};
    QString out;
    for (int i = 0; i < 6; ++i)
        out += values[i] + QStringLiteral(" AS ") + QString::fromLatin1(names[i]) + QStringLiteral(", ");
    return out;
}

bool IsStoreMaterialType(qint32 materialType)
{
    return materialType == 1 || materialType == 3 || materialType == 4 || materialType == 10;
}

bool IsIncomeMaterialType(qint32 materialType) { return materialType == 1 || materialType == 3 || materialType == 4; }

qint32 GetCriteriaBlockTypeColor(qint32 criteriaBlockType)
{
    const auto rgb = [](int r, int g, int b) { return static_cast<qint32>(b * 65536 + g * 256 + r); };
    switch (criteriaBlockType) {
    case 2: return rgb(255, 255, 0);
    case 3: return rgb(255, 0, 0);
    default: return rgb(255, 255, 255);
    }
}

} // namespace MivoCommon
