#pragma once
// The reports of nonconforming material, on the working-list frame: the
// isolator report (frmIsolatorReport) by material type, a range of days of
// the isolator rows, a material and a parent, and the returned material
// report (frmRejectedMaterialReport) by a range of days of the bookings and a
// product. Both read only. They open filled with today's rows; Result lists
// again, Clear resets the filters and leaves the list; a double click shows
// the row read-only in its row dialog.

#include "nonconforming/NonconformingList.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace MivoNonconforming {

class DayRangeReport : public NonconformingList {
    Q_OBJECT

public:
    // The filters emptied and both days the server's today; the list stays.
    virtual void ClearFilters();

protected:
    // A report of the grid's columns, of which 1 to lastHidden are hidden;
    // its day boxes in the search rows given.
    DayRangeReport(const char *form, const char *grid, int columns, int lastHidden, QWidget *parent);
    void AddDays(int fromRow);
    // Result and Clear, in this order.
    void AddResultAndClear();

    void LoadForm() override;
    // A chooser's return fills its field; nothing else lists again.
    bool Returned() override { return true; }

    QDateEdit *m_dtpFromDate = nullptr, *m_dtpToDate = nullptr;
};

class frmIsolatorReport : public DayRangeReport {
    Q_OBJECT

public:
    explicit frmIsolatorReport(QWidget *parent = nullptr);
    void ClearFilters() override;

protected:
    MivoForms::ListQuery Query() const override;
    void PrepareTexts() override;
    bool OpenRow(int action) override;

private:
    qint32 Type() const;
    // A parent chosen for one type is dropped when the type's parent table differs.
    void TypeChanged();

    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtBillOfMaterial;
    QString m_parentTable;
};

class frmRejectedMaterialReport : public DayRangeReport {
    Q_OBJECT

public:
    explicit frmRejectedMaterialReport(QWidget *parent = nullptr);
    void ClearFilters() override;

protected:
    MivoForms::ListQuery Query() const override;
    void PrepareTexts() override;
    void Loaded() override;
    bool OpenRow(int action) override;

private:
    QLineEdit *m_txtProduct;
};

} // namespace MivoNonconforming
