#pragma once
// The stock report of one material kind (frmStockIncomeOutReport): the free
// quantity per material and parent over the warehouses the filters let
// through (with "Out" the booked quantity of the rows without free
// quantity), its total and the export to a spreadsheet. It writes nothing.

#include "shell/StackedForm.h"
#include "stock/StockListQuery.h"

#include <QString>

class QCheckBox;
class QComboBox;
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

class frmStockIncomeOutReport : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmStockIncomeOutReport(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    bool SecondryFormReturn() override;
    // "Result": the rows loaded, -1 on failure.
    int LoadRecordset();
    StockFilter Filter() const;
    bool Extract();

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClearForm();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtTotal;
    QComboBox *m_cboProductType;
    QCheckBox *m_chkOut;
    QPushButton *m_cmdResult, *m_cmdClear;
    Platform::FlexGrid *m_grid;
    QMenu *m_popup;
    qint32 m_action = 0, m_materialType = 0, m_pendingReturn = 0;
    QString m_id;
};

void RegisterStockReport();

} // namespace MivoStock
