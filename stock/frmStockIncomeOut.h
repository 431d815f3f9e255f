#pragma once
// The stock list of one material kind (frmStockIncomeOut): its warehouse rows
// with free or blocked quantity (or, with "Out", the used-up ones), narrowed
// by material, parent, warehouse, lot number and barcode, with the total,
// sorting by a header click and the export to a spreadsheet. From the current
// row the row editor opens to issue, change, block or view; "Report" opens
// the stock report of the kind. The list writes nothing.

#include "stock/StockListForm.h"

class QLineEdit;
class QPushButton;

namespace MivoStock {

class frmStockIncomeOut : public StockListForm {
    Q_OBJECT

public:
    explicit frmStockIncomeOut(QWidget *parent = nullptr);

    StockFilter Filter() const override;
    // Opens the row editor for the current row: 1 issue, 2 change, 3 block, 4 view.
    bool OpenStockRow(int mode);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override { return BuildStockQuery(Filter(), QString()); }
    void Loaded() override;
    bool OpenRow(int action) override { return OpenStockRow(action); }
    bool Returned() override;
    void ClearFilters() override;

private:
    void RefreshRow();

    QLineEdit *m_txtLotNumber, *m_txtBarCode;
    QPushButton *m_cmdChange, *m_cmdBlock;
    bool m_rowOpen = false;
};

void RegisterStockList();

} // namespace MivoStock
