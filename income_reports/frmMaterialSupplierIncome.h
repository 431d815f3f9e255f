#pragma once
// The supplier and manufacturer rating report: for one material type, a
// range of days and optionally one material and one supplier or
// manufacturer, one grid per evaluation slot holding data (every distinct
// value chosen there, how often), the finished deliveries, the score per
// delivery, the rating row it reaches and the blocked share in parts per
// million. A double click on a grid row lists the inspections behind it.
// It computes only on "Result" and writes nothing.

#include "income_reports/SupplierRating.h"
#include "shell/StackedForm.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace Platform {
class FlexGrid;
}
namespace MivoForms {
class MivoCaption;
}

namespace MivoIncomeReports {

class frmMaterialSupplierIncome : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmMaterialSupplierIncome(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    // Result: the checks, then the computation, then page 1.
    Q_INVOKABLE bool PrepareFlexResult();
    Q_INVOKABLE bool ShowSupplierEvaluationFlex(bool nextFlex);
    Q_INVOKABLE bool SecondryFormReturn() override;

    RatingFilter Filter() const;
    // The grids of the last computation (page k is grid k - 1).
    int GridCount() const { return static_cast<int>(m_grids.size()); }
    Platform::FlexGrid *Grid(int index) const;
    int CurrentPage() const { return m_page; }
    const RatingResult &Result() const { return m_result; }
    // The inspections behind the grid's current row.
    bool ShowEvaluationIncomes(int index);

protected:
    void LoadForm() override;

private:
    void ClearForm(bool resultsOnly);
    bool CheckForm() const;
    void ClearGrids();
    Platform::FlexGrid *AddEvaluationGrid();
    void ShowSupplierEvaluation();
    void SetBusy(bool busy);
    static void ClearChosen(QLineEdit *box);

    qint32 m_action = 0;
    QString m_id;
    int m_page = 0;
    qint32 m_pendingChooser = 0;
    RatingFilter m_computed; // the filter of the last computation
    RatingResult m_result;
    MivoForms::MivoCaption *m_caption;
    QComboBox *m_cboOrganizationType, *m_cboType;
    QLineEdit *m_txtSupplier, *m_txtName, *m_txtDeliveries, *m_txtPPM, *m_txtResult, *m_txtSupplierType;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QPushButton *m_cmdResult, *m_cmdClear, *m_cmdBack, *m_cmdNext;
    QStackedWidget *m_gridPages;
    std::vector<Platform::FlexGrid *> m_grids;
};

} // namespace MivoIncomeReports
