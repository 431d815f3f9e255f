#include "stock/frmStockIncomeRow.h"

#include "ui/ComboRoutines.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "shell/Caption.h"
#include "stock/service/StockBooking.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace MivoStock {

frmStockIncomeRow::frmStockIncomeRow(QWidget *parent) : StockLineDialog("frmStockIncomeRow", false, parent) {}

void frmStockIncomeRow::InitAction()
{
    ClearForm(true);
    if (m_action >= 1 && m_action <= 3) m_caption->setOKvisible(true);
    if (m_action == 4) m_caption->setOKvisible(false);
}

QString frmStockIncomeRow::StartDate() const { return m_dtpStartDate->date().toString(QStringLiteral("yyyy-MM-dd")); }
void frmStockIncomeRow::SetStartDate(const QString &text)
{
    EnsureLoaded();
    SetStartDateFromText(text);
}
QString frmStockIncomeRow::LotNumber() const { return m_txtLotNumber->text(); }
void frmStockIncomeRow::SetLotNumber(const QString &text)
{
    EnsureLoaded();
    m_txtLotNumber->setText(text);
}
QString frmStockIncomeRow::Period() const { return m_txtPeriod->text(); }
void frmStockIncomeRow::SetPeriod(const QString &text)
{
    EnsureLoaded();
    m_txtPeriod->setText(text);
}
QString frmStockIncomeRow::PeriodType() const { return SelectedPeriodUnit(QString::number(m_heldPeriodType)); }
void frmStockIncomeRow::SetPeriodType(const QString &text)
{
    EnsureLoaded();
    bool ok = false;
    m_heldPeriodType = text.trimmed().toInt(&ok);
    if (!ok) m_heldPeriodType = 0;
    if (MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated())
        MivoCommon::SelectComboByID(m_cboPeriodUnit, m_heldPeriodType, false, QString());
    if (MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime())
        MivoCommon::SelectComboByID(m_cboTimeUnit, m_heldPeriodType, false, QString());
}
QString frmStockIncomeRow::Barcode() const { return m_txtBarCode->text(); }
void frmStockIncomeRow::SetBarcode(const QString &text)
{
    EnsureLoaded();
    m_txtBarCode->setText(text);
}
QString frmStockIncomeRow::Material() const { return m_txtMaterial->text(); }
void frmStockIncomeRow::SetMaterial(const QString &text)
{
    EnsureLoaded();
    m_txtMaterial->setText(text);
}
QString frmStockIncomeRow::Warehouse() const { return m_txtWarehouse->text(); }
void frmStockIncomeRow::SetWarehouse(const QString &text)
{
    EnsureLoaded();
    m_txtWarehouse->setText(text.trimmed().isEmpty() ? QString() : text);
}
QString frmStockIncomeRow::Parent() const { return m_txtParent->text(); }
void frmStockIncomeRow::SetParent(const QString &text)
{
    EnsureLoaded();
    m_txtParent->setText(text.trimmed().isEmpty() ? QString() : text);
}
QString frmStockIncomeRow::TotalQuantity() const { return m_txtTotalQuantity->text(); }
void frmStockIncomeRow::SetTotalQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtTotalQuantity->setText(text);
}
QString frmStockIncomeRow::RestQuantity() const { return m_txtRestQuantity->text(); }
void frmStockIncomeRow::SetRestQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtRestQuantity->setText(text);
}
QString frmStockIncomeRow::Quantity() const { return m_txtQuantity->text(); }
void frmStockIncomeRow::SetQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtQuantity->setText(text);
}
qint32 frmStockIncomeRow::ProductType() const { return MivoCommon::GetComboID(m_cboProductType, -1); }
void frmStockIncomeRow::SetProductType(qint32 type)
{
    EnsureLoaded();
    if (MivoCommon::SelectComboByID(m_cboProductType, type, false, QString())) m_lineProductType = type;
}
qint32 frmStockIncomeRow::MaterialType() const { return MivoCommon::GetComboID(m_cboType, -1); }

void frmStockIncomeRow::SetMaterialType(qint32 type)
{
    EnsureLoaded();
    m_materialType = type;
    MivoCommon::SelectComboByID(m_cboType, type, false, QString());
    m_cboType->setEnabled(false);
    if (m_action >= 2 && m_action <= 4 && !m_id.isEmpty()) ReadMaterialFlags(false);
    ApplyDefaultStartDate();
    LockForm(!(m_action == 1 || m_action == 2));
    m_lineProductType =
        MivoCommon::MaterialTypeOf(type).productTyped ? MivoCommon::MaterialTypeOf(type).parentType.toInt() : 0;
    ShowTypeFields();
}

QStringList frmStockIncomeRow::Checks() const
{
    return CheckChangedLine(m_txtParent->text(), m_txtQuantity->text(), m_txtRestQuantity->text(), m_txtBarCode->text(),
                            m_barcodeLength, m_txtLotNumber->text(), m_lotLength);
}

void frmStockIncomeRow::FillReturn()
{
    bool numeric = false;
    m_partInfo.toLongLong(&numeric);
    const QStringList cells = {
        m_id,
        m_materialNumber,
        m_materialId,
        m_parentId,
        m_warehouseId,
        numeric ? m_partInfo : QStringLiteral("0"),
        QString::number(MivoCommon::MaterialTypeOf(m_materialType).productTyped ? m_lineProductType : 0),
        StartDateText(),
        m_txtPeriod->text(),
        SelectedPeriodUnit(QString::number(m_heldPeriodType)),
        m_productLotId.isEmpty() ? QStringLiteral("0") : m_productLotId,
        m_productLotBarcodeId.isEmpty() ? QStringLiteral("0") : m_productLotBarcodeId,
        QString::number(m_movementType),
        QString::number(m_unitType),
        m_pricePerUnit,
        m_storeDate,
        QString::number(m_barcodeLength),
        QString::number(m_lotLength),
        m_materialName,
        m_parentNumber,
        m_parentName,
        m_warehouseNumber,
        m_warehouseName,
        m_storeDateText,
        m_txtTotalQuantity->text(),
        m_txtRestQuantity->text(),
        m_txtQuantity->text(),
        m_txtBarCode->text(),
        m_txtLotNumber->text()};
    MivoCommon::TextArray &a = MivoCommon::ReturnArray();
    for (int c = 0; c < cells.size(); ++c) a(c + 1, 1) = cells[c];
}

} // namespace MivoStock
