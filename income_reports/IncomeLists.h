#pragma once
// The lists of stored incoming inspections: the list under type, status,
// day and chosen filters (frmMaterialIncomeReport, for viewing and for
// cancelling), the inspections of one depot row (frmChooseMaterialIncome)
// and the inspections behind one rating row (frmMaterialSupplierIncomeView).
// A double click opens the inspection of the row in the stored-inspection
// view under the material type of that row. None of them writes.

#include "income_reports/IncomeReportQueries.h"
#include "shell/WorkingList.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace MivoForms {
class MivoCaption;
}

namespace MivoIncomeReports {

// Opens the view of a stored inspection above the opener, loaded with its
// progress on the opener's caption bar; asOfNow reads it as it stands now
// whatever the working as-of date (which is put back afterwards).
bool OpenIncomeView(QWidget *opener, MivoForms::MivoCaption *caption, qint32 action, qint32 materialType,
                    const QString &incomeId, bool asOfNow);

// A list of the menu with the Action and ID every form takes.
class IncomeList : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

protected:
    IncomeList(const MivoForms::ListDescription &description, QWidget *parent) : WorkingList(description, parent) {}
    // Nothing is read again when a form above closes.
    bool Returned() override { return true; }
    // The key of the current row in the column, empty without a data row.
    QString CurrentCell(int column) const;

    qint32 m_action = 0;
    QString m_id;
};

class frmMaterialIncomeReport : public IncomeList {
    Q_OBJECT

public:
    explicit frmMaterialIncomeReport(QWidget *parent = nullptr);
    // Chooser filters emptied, both days today, the first type and status; the grid stays.
    void ClearFilters();
    IncomeListFilter Filter() const;

protected:
    void LoadForm() override;
    void PrepareTexts() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;

private:
    bool ChooseInvoice();

    QComboBox *m_cboType, *m_cboStatus;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QLineEdit *m_txtName, *m_txtInvoice, *m_txtSupplier, *m_txtManufacturer;
};

class frmChooseMaterialIncome : public IncomeList {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmChooseMaterialIncome(QWidget *parent = nullptr);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

protected:
    void LoadForm() override;
    void PrepareTexts() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;

private:
    qint32 m_materialType = 0;
};

class frmMaterialSupplierIncomeView : public IncomeList {
    Q_OBJECT
    Q_PROPERTY(QString SupplierCriteriaRowID READ CriteriaRowID WRITE SetCriteriaRowID)
    Q_PROPERTY(qint32 SupplierEvaluationIndex READ Slot WRITE SetSlot)
    Q_PROPERTY(qint32 MaterialType READ MaterialType)

public:
    explicit frmMaterialSupplierIncomeView(QWidget *parent = nullptr);
    QString CriteriaRowID() const { return m_criteriaRowId; }
    void SetCriteriaRowID(const QString &id) { m_criteriaRowId = id; }
    qint32 Slot() const { return m_slot; }
    void SetSlot(qint32 slot) { m_slot = slot; }
    qint32 MaterialType() const { return m_filter.materialType; }
    // The report's filter (its side among it); the list is loaded with it.
    bool ShowRows(const RatingFilter &filter);

protected:
    void LoadForm() override;
    void PrepareTexts() override;
    MivoForms::ListQuery Query() const override;
    bool OpenRow(int action) override;

private:
    QString m_criteriaRowId;
    qint32 m_slot = 0;
    RatingFilter m_filter;
    bool m_filtered = false;
};

} // namespace MivoIncomeReports
