#pragma once
// One booking line changed (or only looked at) before the booking list is
// saved: quantity, parent, warehouse, barcode and lot number, and the period
// with its start date when the material allows one. OK hands the line back
// (29 cells, the first two swapped).

#include "stock/StockLineDialog.h"

namespace MivoStock {

class frmStockIncomeRow : public StockLineDialog {
    Q_OBJECT
    Q_PROPERTY(QString ParentID MEMBER m_parentId)
    Q_PROPERTY(QString WarehouseID MEMBER m_warehouseId)
    Q_PROPERTY(QString WarehouseNumber MEMBER m_warehouseNumber)
    Q_PROPERTY(QString WarehouseName MEMBER m_warehouseName)
    Q_PROPERTY(QString StartDate READ StartDate WRITE SetStartDate)
    Q_PROPERTY(QString LotNumber READ LotNumber WRITE SetLotNumber)
    Q_PROPERTY(QString PartInfo MEMBER m_partInfo)
    Q_PROPERTY(QString Period READ Period WRITE SetPeriod)
    Q_PROPERTY(QString PeriodType READ PeriodType WRITE SetPeriodType)
    Q_PROPERTY(QString Barcode READ Barcode WRITE SetBarcode)
    Q_PROPERTY(QString Material READ Material WRITE SetMaterial)
    Q_PROPERTY(QString MaterialName MEMBER m_materialName)
    Q_PROPERTY(QString MaterialNumber MEMBER m_materialNumber)
    Q_PROPERTY(QString Warehouse READ Warehouse WRITE SetWarehouse)
    Q_PROPERTY(QString Parent READ Parent WRITE SetParent)
    Q_PROPERTY(QString ParentName MEMBER m_parentName)
    Q_PROPERTY(QString ParentNumber MEMBER m_parentNumber)
    Q_PROPERTY(QString TotalQuantity READ TotalQuantity WRITE SetTotalQuantity)
    Q_PROPERTY(QString RestQuantity READ RestQuantity WRITE SetRestQuantity)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(qint32 MovementType MEMBER m_movementType)
    Q_PROPERTY(qint32 UnitType MEMBER m_unitType)
    Q_PROPERTY(QString PricePerUnit MEMBER m_pricePerUnit)
    Q_PROPERTY(qint32 ProductType READ ProductType WRITE SetProductType)
    Q_PROPERTY(QString ProductLotID MEMBER m_productLotId)
    Q_PROPERTY(QString ProductLotBarcodeID MEMBER m_productLotBarcodeId)
    Q_PROPERTY(QString StoreDate MEMBER m_storeDate)
    Q_PROPERTY(QString StoreDateText MEMBER m_storeDateText)
    Q_PROPERTY(qint32 BarcodeLength MEMBER m_barcodeLength)
    Q_PROPERTY(qint32 LotBarcodeLength MEMBER m_lotLength)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmStockIncomeRow(QWidget *parent = nullptr);

    QString StartDate() const;
    void SetStartDate(const QString &text);
    QString LotNumber() const;
    void SetLotNumber(const QString &text);
    QString Period() const;
    void SetPeriod(const QString &text);
    QString PeriodType() const;
    void SetPeriodType(const QString &text);
    QString Barcode() const;
    void SetBarcode(const QString &text);
    QString Material() const;
    void SetMaterial(const QString &text);
    QString Warehouse() const;
    void SetWarehouse(const QString &text);
    QString Parent() const;
    void SetParent(const QString &text);
    QString TotalQuantity() const;
    void SetTotalQuantity(const QString &text);
    QString RestQuantity() const;
    void SetRestQuantity(const QString &text);
    QString Quantity() const;
    void SetQuantity(const QString &text);
    qint32 ProductType() const;
    void SetProductType(qint32 type);
    qint32 MaterialType() const;
    void SetMaterialType(qint32 type);

    QStringList Checks() const override;

protected:
    void FillReturn() override;
    void InitAction() override;

private:
    QString m_partInfo, m_pricePerUnit, m_storeDate, m_storeDateText;
    qint32 m_movementType = 1, m_unitType = 0;
};

} // namespace MivoStock
