#pragma once
// Booking lines made by hand: a material with its parent and warehouse, the
// quantity of each line and how many equal lines to add, barcode and lot
// number, a period for tools and spare parts; a sub-module line may take lot
// number, barcode and quantity from one of the material's product lots. OK
// hands back one line and the count of equal lines to add.

#include "stock/StockLineDialog.h"

namespace MivoStock {

class frmOutStockIncome : public StockLineDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString MaterialName READ MaterialName WRITE SetMaterialName)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString Barcode READ Barcode WRITE SetBarcode)
    Q_PROPERTY(QString LotNumber READ LotNumber WRITE SetLotNumber)

public:
    explicit frmOutStockIncome(QWidget *parent = nullptr);

    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type);
    QString MaterialName() const;
    void SetMaterialName(const QString &name);
    QString Quantity() const;
    void SetQuantity(const QString &quantity);
    QString Barcode() const;
    void SetBarcode(const QString &barcode);
    QString LotNumber() const;
    void SetLotNumber(const QString &lotNumber);

    QStringList CheckKeys() const override;
    StockLineEntry GetRow() const override;

protected:
    // A line shown for a new one: material, parent, warehouse, quantity,
    // barcode, lot number, period and the count.
    void ShowRow(const StockLineEntry &entry) override;
    void InitAction() override;
};

} // namespace MivoStock
