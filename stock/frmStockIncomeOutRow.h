#pragma once
// The record form of one warehouse stock row (frmStockIncomeOutRow), opened
// by the stock list to issue from the row (Outgoing), to change it
// (ChangeType), to block and release parts of it in block lines, or to view
// it (Action 4). The opener passes every shown value by name; OK checks and
// saves in one database action (StockIssue.h) and closes.

#include "core/Currency.h"
#include "shell/StackedForm.h"
#include "stock/service/StockIssue.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}
namespace MivoForms {
class MivoCaption;
}

namespace MivoStock {

class frmStockIncomeOutRow : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(QString ParentID READ ParentID WRITE SetParentID)
    Q_PROPERTY(QString LotNumber READ LotNumber WRITE SetLotNumber)
    Q_PROPERTY(QString Barcode READ Barcode WRITE SetBarcode)
    Q_PROPERTY(QString MaterialFullName READ MaterialFullName WRITE SetMaterialFullName)
    Q_PROPERTY(QString MaterialName MEMBER m_materialName)
    Q_PROPERTY(QString MaterialNumber MEMBER m_materialNumber)
    Q_PROPERTY(QString Parent READ Parent WRITE SetParent)
    Q_PROPERTY(QString ParentName MEMBER m_parentName)
    Q_PROPERTY(QString ParentNumber MEMBER m_parentNumber)
    Q_PROPERTY(QString TotalQuantity READ TotalQuantity WRITE SetTotalQuantity)
    Q_PROPERTY(QString StoreDate READ StoreDate WRITE SetStoreDate)
    Q_PROPERTY(QString RestQuantity READ RestQuantity WRITE SetRestQuantity)
    Q_PROPERTY(QString Quantity MEMBER m_quantity)
    Q_PROPERTY(qint32 BarcodeBlockType MEMBER m_barcodeType)
    Q_PROPERTY(qint32 LotBarcodeBlockType MEMBER m_lotNumberType)
    Q_PROPERTY(bool Outgoing READ Outgoing WRITE SetOutgoing)
    Q_PROPERTY(QString PartInfo MEMBER m_partInfo)
    Q_PROPERTY(QString Period READ Period WRITE SetPeriod)
    Q_PROPERTY(QString PeriodType READ PeriodType WRITE SetPeriodType)
    Q_PROPERTY(bool ChangeType READ ChangeType WRITE SetChangeType)
    Q_PROPERTY(QString BlockQuantity READ BlockQuantity WRITE SetBlockQuantity)
    Q_PROPERTY(QString WarehouseID READ WarehouseID WRITE SetWarehouseID)
    Q_PROPERTY(QString Warehouse READ Warehouse WRITE SetWarehouse)
    Q_PROPERTY(QString WarehouseNumber MEMBER m_warehouseNumber)
    Q_PROPERTY(QString WarehouseName MEMBER m_warehouseName)
    Q_PROPERTY(QString StartDate READ StartDate WRITE SetStartDate)
    Q_PROPERTY(QString MaterialIncomeID MEMBER m_materialIncomeId)
    Q_PROPERTY(QString ToolCalibrationID MEMBER m_toolCalibrationId)
    Q_PROPERTY(QString ProductionID MEMBER m_productionId)
    Q_PROPERTY(qint32 UnitType MEMBER m_unitType)
    Q_PROPERTY(QString PricePerUnit READ PricePerUnit WRITE SetPricePerUnit)
    Q_PROPERTY(QString ProductLotID MEMBER m_productLotId)
    Q_PROPERTY(QString ProductLotBarcodeID MEMBER m_productLotBarcodeId)
    Q_PROPERTY(qint32 ProductType READ ProductType WRITE SetProductType)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)

public:
    explicit frmStockIncomeOutRow(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    QString ParentID() const;
    void SetParentID(const QString &id);
    QString LotNumber() const;
    void SetLotNumber(const QString &text);
    QString Barcode() const;
    void SetBarcode(const QString &text);
    QString MaterialFullName() const;
    void SetMaterialFullName(const QString &text);
    QString Parent() const;
    void SetParent(const QString &text);
    QString TotalQuantity() const;
    void SetTotalQuantity(const QString &text);
    QString StoreDate() const;
    void SetStoreDate(const QString &text);
    QString RestQuantity() const;
    void SetRestQuantity(const QString &text);
    bool Outgoing() const { return m_outgoing; }
    void SetOutgoing(bool outgoing);
    QString Period() const;
    void SetPeriod(const QString &text);
    QString PeriodType() const { return QString::number(m_periodType); }
    void SetPeriodType(const QString &text);
    bool ChangeType() const { return m_changeType; }
    void SetChangeType(bool change);
    QString BlockQuantity() const;
    void SetBlockQuantity(const QString &text);
    QString WarehouseID() const;
    void SetWarehouseID(const QString &id);
    QString Warehouse() const;
    void SetWarehouse(const QString &text);
    QString StartDate() const;
    void SetStartDate(const QString &text);
    QString PricePerUnit() const { return m_price.toString(); }
    void SetPricePerUnit(const QString &text);
    qint32 ProductType() const;
    void SetProductType(qint32 type);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type);
    QString MaterialID() const;
    void SetMaterialID(const QString &id);

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool CalculateAll();
    bool SecondryFormReturn() override;
    // The row as the saves take it, from the form's fields.
    StockRow Row() const;
    // OK: the checks of the mode, then the save; true when saved (the form closes).
    bool Confirm();
    // The block lines of the grid.
    std::vector<BlockLine> Lines() const;

protected:
    void LoadForm() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Build();
    void InitAction();
    void LockForm(bool locked);
    void ApplyLayout();
    void DirectionChanged();
    void LoadBlockLines();
    void RefreshBlockButtons();
    void OpenBlockLine(qint32 action);
    void LookUp(QLineEdit *box, QLabel *info, const QString &table, const QString &notFound, const QString &many);
    void Choose(qint32 code);
    QStringList CheckForm() const;

    MivoForms::MivoCaption *m_caption = nullptr;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtBarCode, *m_txtLotNumber, *m_txtTotalQuantity,
        *m_txtRestQuantity, *m_txtBlockQuantity, *m_txtDate, *m_txtStartDate, *m_txtPeriod, *m_txtUnit,
        *m_txtAdditionQuantity, *m_txtQuantity, *m_txtEmployee, *m_txtWorkplace, *m_txtOrderRow, *m_txtReason;
    QLabel *m_lblAddition, *m_lblPeriod, *m_lblOrderRow, *m_lblEmployeeInfo, *m_lblWorkplaceInfo, *m_lblProductType;
    QComboBox *m_cboProductType, *m_cboDirection;
    QGroupBox *m_fraOutgoing, *m_fraReason, *m_fraBlock;
    Platform::FlexGrid *m_flexBlock;
    QPushButton *m_cmdAdd, *m_cmdChange, *m_cmdDelete, *m_cmdMaterialIncome, *m_cmdCalibration, *m_cmdChooseMaterial,
        *m_cmdChooseParent, *m_cmdChooseWarehouse, *m_cmdChooseEmployee, *m_cmdChooseWorkplace, *m_cmdChooseOrder;

    qint32 m_action = 0, m_materialType = 0, m_periodType = 0, m_unitType = 0, m_pendingReturn = 0;
    qint32 m_barcodeType = 1, m_lotNumberType = 1;
    bool m_changeType = false, m_outgoing = false, m_initialised = false;
    QString m_id, m_materialName, m_materialNumber, m_parentName, m_parentNumber, m_quantity, m_partInfo,
        m_warehouseNumber, m_warehouseName, m_materialIncomeId, m_toolCalibrationId, m_productionId, m_productLotId,
        m_productLotBarcodeId;
    Currency m_price, m_openingBlock, m_openingRest;
};

void RegisterStockRowEditor();

} // namespace MivoStock
