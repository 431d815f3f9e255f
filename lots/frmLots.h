#pragma once
// The list of product lots: searched by lot number pattern, kind (product or
// sub-module), product, customer order and a range of start dates; a working
// list from the menu ("Lots") that opens the lot card, or a chooser whose OK
// hands the selected lot back (1 key, 2 number, 3 order, 4 order row,
// 5 material, 6 kind, 7 start date, 8 and 9 the product's number and name,
// 10 and 11 the order's number and date in the desktop's format, 12 and 13
// the start and order dates as stored).

#include "shell/WorkingList.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace MivoLots {

// The lots of the kind started in the range, with the typed number pattern
// and the chosen product and order (empty: any); every value bound. Lots
// without an order row show 0 as their order and an empty order number.
// With a key, only that lot of the kind, whatever the search.
MivoForms::ListQuery LotListQuery(int materialType, const QString &number, const QString &productId,
                                  const QString &orderId, const QDate &from, const QDate &to,
                                  const QString &key = QString());

class frmLots : public MivoForms::WorkingList {
    Q_OBJECT

public:
    // The shown dates and the stored ones they sort by.
    enum { ColLotDate = 6, ColOrderDate = 10, ColLotDateKey = 11, ColOrderDateKey = 12 };

    explicit frmLots(QWidget *parent = nullptr);

    // Today to today, no number, product or order, the product kind; the
    // list is not loaded again.
    void ClearSearch();
    bool LoadList() { return Load() >= 0; }

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
    void Loaded() override;

private:
    QLineEdit *m_txtNumber, *m_txtProduct, *m_txtOrder;
    QComboBox *m_cboType;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
};

} // namespace MivoLots
