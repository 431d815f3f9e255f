#pragma once
// The supplier and manufacturer rating report: for one material type, a
// range of days and optionally one material and one supplier or
// manufacturer, one grid per evaluation slot holding data (every distinct
// value chosen there, how often), the finished deliveries, the score per
// delivery, the rating row it reaches and the blocked share in parts per
// million. A double click on a grid row lists the inspections behind it.
// It computes only on "Result" and writes nothing.

#include "income_reports/SupplierRating.h"
#include "income_reports/ReportForm.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoIncomeReports {

class frmMaterialSupplierIncome : public ReportForm {
    Q_OBJECT

public:
    explicit frmMaterialSupplierIncome(QWidget *parent = nullptr);

    Q_INVOKABLE bool SetFormLanguage();
    // Result: the checks, then the computation, then page 1.
    Q_INVOKABLE bool PrepareFlexResult();
    Q_INVOKABLE bool ShowSupplierEvaluationFlex(bool nextFlex);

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

    int m_page = 0;
    RatingFilter m_computed; // the filter of the last computation
    RatingResult m_result;
    QComboBox *m_cboOrganizationType, *m_cboType;
    QLineEdit *m_txtSupplier, *m_txtName, *m_txtDeliveries, *m_txtPPM, *m_txtResult, *m_txtSupplierType;
    QPushButton *m_cmdResult, *m_cmdClear;
    QStackedWidget *m_gridPages;
    std::vector<Platform::FlexGrid *> m_grids;
};

} // namespace MivoIncomeReports
