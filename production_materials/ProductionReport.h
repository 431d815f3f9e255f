#pragma once
// The materials-in-production report of one material kind
// (frmProductionIncomeOutReport): per material and parent the rest at the
// workplaces (with "Out" the issued quantity of the used-up rows), over the
// rows the filters let through, rows without a workplace included as in the
// list; its total and the export to a spreadsheet. It writes nothing.

#include "production_materials/ProductionListForm.h"

namespace MivoProductionMaterials {

class frmProductionIncomeOutReport : public ProductionListForm {
    Q_OBJECT

public:
    explicit frmProductionIncomeOutReport(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    void ClearFilters() override;
    MivoForms::ListQuery Query() const override { return BuildProductionReportQuery(Filter()); }
    bool Returned() override { return true; }
};

void RegisterProductionReport();

} // namespace MivoProductionMaterials
