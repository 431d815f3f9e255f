#pragma once
// The dialog of one lot (part) of a delivered material: quantity, how many
// identical lots to make, barcode, the parent it is meant for, warehouse,
// isolator, expiry or start date, period and its extra-information values.
// It writes nothing: OK hands the lot back in one row of the return array
// (columns 1 to 15, then nine values per extra-information value and lot).
//
// Openers set Action, GreatNumber, MaterialID, BlockType and SetPeriod, then
// MaterialType, which loads the dialog (the material's default values are
// read then); then the shown values.

#include "incoming/save/IncomeLots.h"
#include "shell/RecordFormParts.h"

#include <QDateTime>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoIncoming {

class frmPartIncome : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString MaterialName READ MaterialName WRITE SetMaterialName)
    Q_PROPERTY(QString MaterialNumber READ MaterialNumber WRITE SetMaterialNumber)
    Q_PROPERTY(QString WarehouseID READ WarehouseID WRITE SetWarehouseID)
    Q_PROPERTY(QString WarehouseNumber READ WarehouseNumber WRITE SetWarehouseNumber)
    Q_PROPERTY(QString WarehouseName READ WarehouseName WRITE SetWarehouseName)
    Q_PROPERTY(QString WarehouseFullName READ WarehouseFullName WRITE SetWarehouseFullName)
    Q_PROPERTY(qint32 GreatNumber READ GreatNumber WRITE SetGreatNumber)
    Q_PROPERTY(QString Period READ Period WRITE SetPeriod)
    Q_PROPERTY(qint32 UnitType READ UnitType WRITE SetUnitType)
    Q_PROPERTY(qint32 ProductType READ ProductType WRITE SetProductType)
    Q_PROPERTY(QDateTime StartDate READ StartDate WRITE SetStartDate)
    Q_PROPERTY(bool SetPeriod READ HasPeriod WRITE SetHasPeriod)
    Q_PROPERTY(qint32 IsolatorType READ IsolatorType WRITE SetIsolatorType)
    Q_PROPERTY(qint32 BlockType READ BlockType WRITE SetBlockType)
    Q_PROPERTY(qint32 BarcodeLength READ BarcodeLength WRITE SetBarcodeLength)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString ParentID READ ParentID WRITE SetParentID)
    Q_PROPERTY(QString ParentNumber READ ParentNumber WRITE SetParentNumber)
    Q_PROPERTY(QString ParentName READ ParentName WRITE SetParentName)
    Q_PROPERTY(QString ParentFullName READ ParentFullName WRITE SetParentFullName)
    Q_PROPERTY(QString BOMQuantity READ BOMQuantity WRITE SetBOMQuantity)
    Q_PROPERTY(QString Barcode READ Barcode WRITE SetBarcode)

public:
    explicit frmPartIncome(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    QString MaterialID() const { return m_materialId; }
    void SetMaterialID(const QString &id) { m_materialId = id; }
    qint32 MaterialType() const { return m_materialType; }
    // Loads the dialog (once) and shows the fields of the type.
    void SetMaterialType(qint32 type);
    QString MaterialName() const { return m_materialName; }
    void SetMaterialName(const QString &name) { m_materialName = name; }
    QString MaterialNumber() const { return m_materialNumber; }
    void SetMaterialNumber(const QString &number) { m_materialNumber = number; }
    QString WarehouseID() const { return m_warehouseId; }
    void SetWarehouseID(const QString &id) { m_warehouseId = id; }
    QString WarehouseNumber() const { return m_warehouseNumber; }
    void SetWarehouseNumber(const QString &number) { m_warehouseNumber = number; }
    QString WarehouseName() const { return m_warehouseName; }
    void SetWarehouseName(const QString &name) { m_warehouseName = name; }
    QString WarehouseFullName() const;
    void SetWarehouseFullName(const QString &text);
    qint32 GreatNumber() const { return m_greatNumber; }
    void SetGreatNumber(qint32 number) { m_greatNumber = number; }
    QString Period() const;
    void SetPeriod(const QString &text);
    qint32 UnitType() const;
    void SetUnitType(qint32 code);
    qint32 ProductType() const;
    void SetProductType(qint32 code);
    QDateTime StartDate() const;
    // A date at the open end of a validity shows the server's date and time.
    void SetStartDate(const QDateTime &date);
    bool HasPeriod() const { return m_setPeriod; }
    void SetHasPeriod(bool set) { m_setPeriod = set; }
    qint32 IsolatorType() const;
    void SetIsolatorType(qint32 isolator);
    qint32 BlockType() const { return m_blockType; }
    void SetBlockType(qint32 type) { m_blockType = type; }
    qint32 BarcodeLength() const { return m_barcodeLength; }
    void SetBarcodeLength(qint32 length) { m_barcodeLength = length; }
    QString Quantity() const;
    void SetQuantity(const QString &text);
    QString ParentID() const { return m_parentId; }
    void SetParentID(const QString &id) { m_parentId = id; }
    QString ParentNumber() const { return m_parentNumber; }
    void SetParentNumber(const QString &number) { m_parentNumber = number; }
    QString ParentName() const { return m_parentName; }
    void SetParentName(const QString &name) { m_parentName = name; }
    QString ParentFullName() const;
    void SetParentFullName(const QString &text);
    QString BOMQuantity() const;
    void SetBOMQuantity(const QString &text);
    QString Barcode() const;
    void SetBarcode(const QString &text);

    Q_INVOKABLE bool SetFormLanguage();
    // Shows the given extra-information rows (nine values each) in place of the grid's.
    bool ShowIncomePartInfo(const QList<ExtraInfoValue> &values);
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The message keys that keep OK from handing the lot back (after the
    // conditions of the count and quantity boxes).
    QStringList CheckForm() const;
    // Opens the extra-information editor for the current row (2 change, 4 view).
    bool OpenExtraInfoEditor(int action);

protected:
    void LoadForm() override;

private:
    void InitForm();
    void InitAction();
    void ClearForm();
    void LockForm(bool locked);
    void ShowFieldsByType();
    void ProductTypeChanged();
    void OnOK();
    // The conditions of the count and quantity boxes; an empty box passes
    // when it is left and is refused at OK.
    MivoForms::RowMessages CountRefusal(bool emptyPasses) const;
    MivoForms::RowMessages QuantityRefusal(bool emptyPasses) const;
    void FillReturn();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtQuantity, *m_txtCount, *m_txtBarCode, *m_txtParent, *m_txtWarehouse, *m_txtPeriod;
    QLabel *m_lblParent, *m_lblStartDate, *m_lblPeriod, *m_lblProductType, *m_lblBOMQuantity;
    QPushButton *m_cmdChooseParent, *m_cmdChooseWarehouse, *m_cmdChange;
    QCheckBox *m_chkIsolator;
    QComboBox *m_cboProductType, *m_cboPeriodUnit, *m_cboTimeUnit;
    QDateEdit *m_dtpStartDate;
    Platform::FlexGrid *m_flexExtraInfo;
    QString m_materialId, m_materialName, m_materialNumber;
    QString m_warehouseId, m_warehouseNumber, m_warehouseName;
    QString m_parentId, m_parentNumber, m_parentName;
    qint32 m_materialType = 0, m_greatNumber = 0, m_blockType = 0, m_barcodeLength = 0;
    bool m_setPeriod = false;
    bool m_leaving = false; // Cancel is closing the card
    int m_pending = 0;
};

void RegisterPartIncomeForm();

} // namespace MivoIncoming
