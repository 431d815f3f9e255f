#pragma once
// The dialog of one barcode of a lot: the barcode text with its quantities
// and status as the lot card shows them. It writes nothing; OK hands the
// barcode back to the lot card (or, opened without a taker, as one row of
// the return array: 1 key, 2 barcode, 3 status code, 4 status text,
// 5 total, 6 rest, 7 quantity). From a stored barcode it opens the list of
// the operations the barcode has passed, once that list is built.

#include "shell/RowEditor.h"

class QLineEdit;
class QPushButton;

namespace MivoLots {

struct LotBarcodeRow {
    QString key; // the stored barcode's key (a new barcode: the lot's key, or none)
    QString barcode;
    QString total = QStringLiteral("1"), rest = QStringLiteral("1"), quantity = QStringLiteral("1");
    QString status, statusText; // an empty status stands for 1 ("new")
};

// The checks of OK: a barcode (blanks count as one).
MivoForms::RowMessages CheckLotBarcode(const LotBarcodeRow &row);

class frmProductLotBarcode : public MivoForms::RowEditorOf<LotBarcodeRow> {
    Q_OBJECT

public:
    explicit frmProductLotBarcode(QWidget *parent = nullptr);

    LotBarcodeRow GetRow() const override;
    // Opens the barcode's passed operations (view).
    bool ShowPassedOperations();

protected:
    void ShowRow(const LotBarcodeRow &row) override;
    MivoForms::RowMessages CheckRow(const LotBarcodeRow &row) const override { return CheckLotBarcode(row); }
    QList<QStringList> ReturnCells(const LotBarcodeRow &row) const override;
    void ClearRow() override;
    void SetUpRow() override;

private:
    QLineEdit *m_txtBarcode, *m_txtTotalQuantity, *m_txtRestQuantity, *m_txtQuantity, *m_txtStatus;
    QPushButton *m_cmdPassedOperations;
    LotBarcodeRow m_row;
};

} // namespace MivoLots
