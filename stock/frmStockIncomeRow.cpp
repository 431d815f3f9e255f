/*
 * Shows one booking line in a dialog and hands it back as a StockLineEntry. ShowRow spreads the
 * cells over the boxes and over members that have no box here, and GetRow rebuilds the line from
 * both, so a column read in one must be written in the other to survive an edit. The material kind
 * decides which period fields are filled and whether a product type is kept. SetMaterialType
 * therefore runs inside ShowRow as well, once the line's keys are known. CheckKeys collects
 * message keys for the values as they stand in the boxes.
 */
#include "stock/frmStockIncomeRow.h"

#include "ui/ComboRoutines.h"
#include "common/MaterialType.h"
#include "core/Values.h"
#include "shell/Caption.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace MivoStock {

frmStockIncomeRow::frmStockIncomeRow(QWidget *parent) : StockLineDialog("frmStockIncomeRow", false, parent) {}

// Clears the form, then shows OK for actions 1 to 3 and hides it for 4. Any other action leaves
// the button as it was.
void frmStockIncomeRow::InitAction()
{
    ClearForm(true);
    if (m_action >= 1 && m_action <= 3) CaptionBar()->setOKvisible(true);
    if (m_action == 4) CaptionBar()->setOKvisible(false);
}

// Text that is no whole number, an empty cell included, counts as unit 0. The number is held even
// if the kind uses neither combo, because GetRow passes it on to SelectedPeriodUnit.
void frmStockIncomeRow::SetPeriodType(const QString &text)
{
    bool ok = false;
    m_heldPeriodType = text.trimmed().toInt(&ok);
    if (!ok) m_heldPeriodType = 0;
    if (MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated())
        MivoCommon::SelectComboByID(m_cboPeriodUnit, m_heldPeriodType, false, QString());
    if (MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime())
        MivoCommon::SelectComboByID(m_cboTimeUnit, m_heldPeriodType, false, QString());
}

qint32 frmStockIncomeRow::MaterialType() const { return MivoCommon::GetComboID(m_cboType, -1); }

void frmStockIncomeRow::SetMaterialType(qint32 type)
{
    EnsureLoaded();
    m_materialType = type;
    MivoCommon::SelectComboByID(m_cboType, type, false, QString());
    m_cboType->setEnabled(false);
    // The flags can be read only once m_id is filled. A call made before the line is shown skips
    // this, and the call from ShowRow makes up for it.
    if (m_action >= 2 && m_action <= 4 && !m_id.isEmpty()) ReadMaterialFlags(false);
    ApplyDefaultStartDate();
    // Only actions 1 and 2 leave the form unlocked, so action 3 has an OK button over locked
    // fields.
    LockForm(!(m_action == 1 || m_action == 2));
    m_lineProductType =
        MivoCommon::MaterialTypeOf(type).productTyped ? MivoCommon::MaterialTypeOf(type).parentType.toInt() : 0;
    ShowTypeFields();
}

void frmStockIncomeRow::ShowRow(const StockLineEntry &entry)
{
    const BookingLine &line = entry.line;
    // With number and name both empty only the two separating spaces would remain. They become an
    // empty text, since CheckKeys passes the parent box's text to the line check.
    auto shown = [](const QString &number, const QString &name) {
        const QString text = number + QStringLiteral("  ") + name;
        return text.trimmed().isEmpty() ? QString() : text;
    };
    // The keys first: the material kind reads the material's flags by them.
    m_id = line[ColSourceID];
    m_materialId = line[ColMaterialID];
    SetMaterialType(m_materialType);
    m_parentId = line[ColParentID];
    m_warehouseId = line[ColWarehouseID];
    m_materialNumber = line[ColMaterialNumber];
    m_materialName = line[ColMaterialName];
    m_txtMaterial->setText(m_materialNumber + QStringLiteral("  ") + m_materialName);
    // Must follow SetMaterialType, which resets m_lineProductType to the kind's parent type. That
    // default stays when the combo has no entry for the line's type.
    if (MivoCommon::SelectComboByID(m_cboProductType, CellNumberOr(line[ColProductType], 8), false, QString()))
        m_lineProductType = CellNumberOr(line[ColProductType], 8);
    m_parentNumber = line[ColParentNumber];
    m_parentName = line[ColParentName];
    m_txtParent->setText(shown(m_parentNumber, m_parentName));
    m_warehouseNumber = line[ColWarehouseNumber];
    m_warehouseName = line[ColWarehouseName];
    m_txtWarehouse->setText(shown(m_warehouseNumber, m_warehouseName));
    m_txtLotNumber->setText(line[ColLotNumber]);
    m_txtBarCode->setText(line[ColBarCode]);
    m_txtTotalQuantity->setText(line[ColTotalQuantity]);
    m_txtRestQuantity->setText(line[ColRestQuantity]);
    m_txtQuantity->setText(line[ColQuantity]);
    m_txtPeriod->setText(line[ColPeriod]);
    SetPeriodType(line[ColPeriodUnitType]);
    // Also after SetMaterialType, whose default start date would otherwise replace the line's own.
    SetStartDateFromText(line[ColExpiryDate]);
    m_partInfo = line[ColMaterialIncomeID];
    m_movementType = CellNumberOr(line[ColMovementType], 1);
    m_unitType = CellNumberOr(line[ColUnitType], 0);
    m_pricePerUnit = line[ColPricePerUnit];
    m_productLotId = line[ColProductLotID];
    m_productLotBarcodeId = line[ColProductLotBarcodeID];
    m_storeDate = line[ColStoreDate];
    m_storeDateText = line[ColStoreDateText];
    m_barcodeLength = CellNumberOr(line[ColBarcodeLength], 0);
    m_lotLength = CellNumberOr(line[ColLotBarcodeLength], 0);
}

QStringList frmStockIncomeRow::CheckKeys() const
{
    // The quantity goes in as parsed, the rest as shown: 21 typed against a rest of 20 is refused.
    QStringList keys = CheckChangedLine(m_txtParent->text(), Typed(m_txtQuantity), m_txtRestQuantity->text(),
                                        m_txtBarCode->text(), m_barcodeLength, m_txtLotNumber->text(), m_lotLength);
    if (const QString period = PeriodRefusal(); !period.isEmpty()) keys << period;
    return keys;
}

StockLineEntry frmStockIncomeRow::GetRow() const
{
    // Only the flag matters here: a part info that is empty or not a whole number is handed back
    // as "0".
    bool numeric = false;
    m_partInfo.toLongLong(&numeric);
    StockLineEntry entry;
    BookingLine &line = entry.line;
    line[ColSourceID] = m_id;
    line[ColMaterialNumber] = m_materialNumber;
    line[ColMaterialID] = m_materialId;
    line[ColParentID] = m_parentId;
    line[ColWarehouseID] = m_warehouseId;
    line[ColMaterialIncomeID] = numeric ? m_partInfo : QStringLiteral("0");
    line[ColProductType] =
        QString::number(MivoCommon::MaterialTypeOf(m_materialType).productTyped ? m_lineProductType : 0);
    // Comes from the form, not from the cell shown, so it can change without an edit: a line with
    // an open end returns with NoDateText() when its material keeps no period.
    line[ColExpiryDate] = StartDateText();
    line[ColPeriod] = HandedPeriod();
    line[ColPeriodUnitType] = SelectedPeriodUnit(QString::number(m_heldPeriodType));
    line[ColProductLotID] = m_productLotId.isEmpty() ? QStringLiteral("0") : m_productLotId;
    line[ColProductLotBarcodeID] = m_productLotBarcodeId.isEmpty() ? QStringLiteral("0") : m_productLotBarcodeId;
    line[ColMovementType] = QString::number(m_movementType);
    line[ColUnitType] = QString::number(m_unitType);
    line[ColPricePerUnit] = m_pricePerUnit;
    line[ColStoreDate] = m_storeDate;
    line[ColBarcodeLength] = QString::number(m_barcodeLength);
    line[ColLotBarcodeLength] = QString::number(m_lotLength);
    line[ColMaterialName] = m_materialName;
    line[ColParentNumber] = m_parentNumber;
    line[ColParentName] = m_parentName;
    line[ColWarehouseNumber] = m_warehouseNumber;
    line[ColWarehouseName] = m_warehouseName;
    line[ColStoreDateText] = m_storeDateText;
    line[ColTotalQuantity] = m_txtTotalQuantity->text();
    line[ColRestQuantity] = m_txtRestQuantity->text();
    // The quantity as the booking list shows it, made of what the box read.
    const std::optional<Currency> quantity = Typed(m_txtQuantity);
    // Without a readable quantity the cell stays empty instead of turning into 0.
    line[ColQuantity] = quantity ? MivoCommon::ShownAmount(*quantity) : QString();
    line[ColBarCode] = m_txtBarCode->text();
    line[ColLotNumber] = m_txtLotNumber->text();
    return entry;
}

} // namespace MivoStock
