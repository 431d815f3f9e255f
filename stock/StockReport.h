#pragma once
// The stock report of one material kind (frmStockIncomeOutReport): the free
// quantity per material and parent over the warehouses the filters let
// through (with "Out" the booked quantity of the rows without free
// quantity), its total and the export to a spreadsheet. It writes nothing.

#include "stock/StockListForm.h"

namespace MivoStock {

class frmStockIncomeOutReport : public StockListForm {
    Q_OBJECT

public:
    explicit frmStockIncomeOutReport(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override { return BuildStockReportQuery(Filter()); }
    bool Returned() override { return true; }
};

void RegisterStockReport();

} // namespace MivoStock
