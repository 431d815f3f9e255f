#pragma once
// One booking line changed (or only looked at) before the booking list is
// saved: quantity, parent, warehouse, barcode and lot number, and the period
// with its start date when the material allows one. The opener sets the
// material kind and shows the line; OK hands the line back.

#include "stock/StockLineDialog.h"

namespace MivoStock {

class frmStockIncomeRow : public StockLineDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmStockIncomeRow(QWidget *parent = nullptr);

    // The material kind, set before the line.
    qint32 MaterialType() const;
    void SetMaterialType(qint32 type);

    QStringList CheckKeys() const override;
    StockLineEntry GetRow() const override;

protected:
    void ShowRow(const StockLineEntry &entry) override;
    void InitAction() override;

private:
    void SetPeriodType(const QString &text);

    QString m_partInfo, m_pricePerUnit, m_storeDate, m_storeDateText;
    qint32 m_movementType = 1, m_unitType = 0;
};

} // namespace MivoStock
