#pragma once
// The stock list of one material kind (frmStockIncomeOut): its warehouse rows
// with free or blocked quantity (or, with "Out", the used-up ones), narrowed
// by material, parent, warehouse, lot number and barcode, with the total,
// sorting by a header click and the export to a spreadsheet. From the current
// row the row editor opens to issue, change, block or view; "Report" opens
// the stock report of the kind. The list writes nothing.

#include "shell/StackedForm.h"
#include "stock/StockListQuery.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace Platform {
class FlexGrid;
}
namespace MivoForms {
class MivoCaption;
}

namespace MivoStock {

class frmStockIncomeOut : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmStockIncomeOut(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    bool SecondryFormReturn() override;

    // "Result": the list afresh; the rows loaded, -1 on failure.
    int LoadRecordset();
    // The filters as the query takes them.
    StockFilter Filter() const;
    // Opens the row editor for the current row: 1 issue, 2 change, 3 block, 4 view.
    bool OpenStockRow(int mode);
    // The spreadsheet export of the grid ("Extract").
    bool Extract();

protected:
    void LoadForm() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClearFilters();
    void SetButtons();
    void ShowTotal();
    void RefreshRow();
    void OpenReport();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtLotNumber, *m_txtBarCode, *m_txtTotal;
    QComboBox *m_cboProductType;
    QCheckBox *m_chkOut;
    QPushButton *m_cmdResult, *m_cmdClear, *m_cmdReport, *m_cmdOutgoing, *m_cmdChange, *m_cmdBlock,
        *m_cmdChooseMaterial, *m_cmdChooseParent, *m_cmdChooseWarehouse;
    QLabel *m_lblTotal;
    Platform::FlexGrid *m_grid;
    QMenu *m_popup;
    qint32 m_action = 0, m_materialType = 0, m_pendingReturn = 0;
    QString m_id;
    bool m_reload = false;
};

void RegisterStockList();

} // namespace MivoStock
