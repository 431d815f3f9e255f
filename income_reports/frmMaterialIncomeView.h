#pragma once
// The view of one stored incoming inspection, read-only and stepped through
// like the wizard that stored it: the header, the supplier and manufacturer
// evaluations, the sampling set-up, the preliminary and the main sampling,
// the chart of the measured values and the stock rows the inspection
// created, each opening the part dialog with its extra information. Only
// the steps the inspection has are shown. Opened for cancelling (Action 3)
// it offers Cancel, which takes the inspection and its depot row's other
// inspections back in one action and closes the view.

#include "income_reports/IncomeReportQueries.h"
#include "sampling_controls/StoredSamplingControls.h"
#include "shell/FormRoles.h"
#include "shell/WizardForm.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}
namespace MivoSamplingControls {
class MivoAcceptanceSamplingView;
class MivoAcceptanceSamplingInfo;
class MivoAcceptanceSamplingGraph;
} // namespace MivoSamplingControls

namespace MivoIncomeReports {

class frmMaterialIncomeView : public MivoForms::WizardForm, public MivoForms::RecordView {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)

public:
    explicit frmMaterialIncomeView(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString MaterialID() const { return m_incomeId; }
    void SetMaterialID(const QString &id) { m_incomeId = id; }

    // Reads the whole inspection with its progress on the caption bar (or
    // none) and shows its first step.
    bool LoadAll(MivoForms::MivoCaption *caption) override;

    // The steps this inspection has (1 header … 7 stock rows), in order.
    QList<int> Steps() const { return m_steps; }
    // The step shown (0 before loading).
    int CurrentStep() const;
    // The extra-information rows of the stock row of the grid's row (nine
    // values each), those of its own kind of stock row only.
    QList<QStringList> ExtraInfoOf(int barcodeRow) const;
    bool ShowBarcodeRow(int row);
    bool ShowEvaluationRow(Platform::FlexGrid *grid);
    // Cancel: the cancellation; the view closes when it committed.
    bool CancelIncome();

protected:
    bool Save() override { return false; }
    void LoadForm() override;

private:
    QWidget *HeaderPage();
    QWidget *EvaluationPage();
    QWidget *GridPage(const char *name, Platform::FlexGrid *grid);
    void LoadMaterialIncome();
    void LoadEvaluation(bool manufacturer, MivoForms::MivoCaption *caption, int start);
    void LoadBarcodes();
    void LoadExtraInfo();
    // Back to the first step after the steps are known; no OK in a view.
    void Restart();
    void HideOK();

    qint32 m_action = 0, m_materialType = 0, m_testType = 1, m_blockType = 0;
    QString m_incomeId, m_testId, m_depotId, m_quantityText, m_materialId;
    qint32 m_status = 3;
    QList<int> m_steps{1};
    QList<QStringList> m_extraInfo; // nine values, then the stock kind ("False" accepted, "True" blocked)

    QLineEdit *m_txtName, *m_txtInvoice, *m_txtSupplier, *m_txtManufacturer, *m_txtQuantity, *m_txtBlocked;
    QLabel *m_lblBlockedInfo;
    Platform::FlexGrid *m_flexSupplierEvaluation, *m_flexManufacturerEvaluation, *m_flexBarcode;
    MivoSamplingControls::StoredSamplingControls m_samplingControls;
    MivoSamplingControls::MivoAcceptanceSamplingInfo *m_tasiAcceptanceSamplingInfo;
    MivoSamplingControls::MivoAcceptanceSamplingView *m_tasvPreliminaryStepView, *m_tasvDataStepView;
    MivoSamplingControls::MivoAcceptanceSamplingGraph *m_tasgAcceptanceSamplingGraph;
    QPushButton *m_cmdCancel;
};

} // namespace MivoIncomeReports
