#pragma once
// The materials-in-production list of one material kind
// (frmProductionIncomeOut): the rows stock issued to workplaces that still
// hold a rest (with "Out" the used-up ones), narrowed by material, parent,
// workplace, lot number and barcode, with the total, sorting by a header
// click and the export to a spreadsheet.
//
// From the menu (Action 2) the current row opens in the row editor to be
// returned ("Return"), recalibrated ("Calibrate", tools) or viewed (double
// click), and "Report" opens the kind's report. Opened with Action 4 it is
// the chooser of one row in production: OK hands the current row back in
// row 1 of the return array, column 1 its key, column 2 the material number
// and column c + 1 the list's column c (c = 2 … 33); a machine or tool must
// have a rest of exactly 1. The list writes nothing.

#include "production_materials/ProductionListForm.h"

class QLineEdit;
class QPushButton;

namespace MivoProductionMaterials {

class frmProductionIncomeOut : public ProductionListForm {
    Q_OBJECT

public:
    explicit frmProductionIncomeOut(QWidget *parent = nullptr);

    ProductionFilter Filter() const override;
    // Opens the row editor on the current row: 1 return, 2 calibrate, 4 view.
    bool OpenProductionRow(int mode);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override { return BuildProductionQuery(Filter(), QString()); }
    void Loaded() override;
    bool OpenRow(int action) override { return OpenProductionRow(action); }
    bool Returned() override;
    void Choose() override;
    void ClearFilters() override;

private:
    void RefreshRow();

    QLineEdit *m_txtLotNumber, *m_txtBarCode;
    QPushButton *m_cmdReturn, *m_cmdCalibrate, *m_cmdReport;
    bool m_rowOpen = false;
};

void RegisterProductionList();

} // namespace MivoProductionMaterials
