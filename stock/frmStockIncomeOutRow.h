#pragma once
// The record form of one warehouse stock row (frmStockIncomeOutRow), opened
// by the stock list to issue from the row (Outgoing), to change it
// (ChangeType), to block and release parts of it in block lines, or to view
// it (Action 4). The opener sets the mode and shows the row (a typed value);
// OK checks and saves in one database action (StockIssue.h) and closes.

#include "core/Currency.h"
#include "shell/RowEditor.h"
#include "stock/service/StockIssue.h"
#include "shell/StackedForm.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoStock {

// A warehouse stock row as the stock list shows it: what the saves take and
// the texts shown with it.
struct StockRowView {
    StockRow row;
    QString materialNumber, materialName, parentNumber, parentName, warehouseNumber, warehouseName;
    QString totalQuantity, restQuantity, blockQuantity, storeDate;
    QString productionId;
};

class frmStockIncomeOutRow : public MivoForms::RowEditorOf<StockRowView> {
    Q_OBJECT
    Q_PROPERTY(bool Outgoing READ Outgoing WRITE SetOutgoing)
    Q_PROPERTY(bool ChangeType READ ChangeType WRITE SetChangeType)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmStockIncomeOutRow(QWidget *parent = nullptr);

    // The mode, set before the row: issue from it, change it, or block and
    // release parts of it; and the material kind.
    bool Outgoing() const { return m_outgoing; }
    void SetOutgoing(bool outgoing);
    bool ChangeType() const { return m_changeType; }
    void SetChangeType(bool change);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type);

    Q_INVOKABLE bool CalculateAll();
    bool SecondryFormReturn() override;
    StockRowView GetRow() const override;
    // The block lines of the grid.
    std::vector<BlockLine> Lines() const;

protected:
    bool CanConfirm() const override { return m_action == 2 || m_action == 4; }
    void SetUpRow() override;
    void ShowRow(const StockRowView &view) override;
    MivoForms::RowMessages CheckRow(const StockRowView &view) const override;
    // Saves the issue, the change or the block lines in one database action.
    bool Accept() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Build();
    void InitAction();
    void LockForm(bool locked);
    void ApplyLayout();
    void DirectionChanged();
    void LoadBlockLines();
    void RefreshBlockButtons();
    void OpenBlockLine(qint32 action);
    // The number typed looked up in the table, its name shown beside; false
    // when none or more than one was found (told).
    bool LookUp(QLineEdit *box, QLabel *info, const QString &table, const QString &notFound, const QString &many);
    void Choose(qint32 code);
    IssueEntry Entry() const;

    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtBarCode, *m_txtLotNumber, *m_txtTotalQuantity,
        *m_txtRestQuantity, *m_txtBlockQuantity, *m_txtDate, *m_txtStartDate, *m_txtPeriod, *m_txtUnit,
        *m_txtAdditionQuantity, *m_txtQuantity, *m_txtEmployee, *m_txtWorkplace, *m_txtOrderRow, *m_txtReason;
    QLabel *m_lblAddition, *m_lblPeriod, *m_lblOrderRow, *m_lblEmployeeInfo, *m_lblWorkplaceInfo, *m_lblProductType;
    QComboBox *m_cboProductType, *m_cboDirection;
    QGroupBox *m_fraOutgoing, *m_fraReason, *m_fraBlock;
    Platform::FlexGrid *m_flexBlock;
    QPushButton *m_cmdAdd, *m_cmdChange, *m_cmdDelete, *m_cmdMaterialIncome, *m_cmdCalibration, *m_cmdChooseMaterial,
        *m_cmdChooseParent, *m_cmdChooseWarehouse, *m_cmdChooseEmployee, *m_cmdChooseWorkplace, *m_cmdChooseOrder;

    qint32 m_materialType = 0, m_pendingReturn = 0;
    bool m_changeType = false, m_outgoing = false, m_initialised = false;
    StockRowView m_view; // what the fields do not show
    Currency m_openingBlock, m_openingRest;
};

void RegisterStockRowEditor();

} // namespace MivoStock
