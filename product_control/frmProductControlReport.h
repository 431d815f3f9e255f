#pragma once
// The report of the stored product controls: the controls of products or
// of sub-modules with the chosen status, dated in a range of days, narrowed
// by product, workplace and operation; a double click shows the control
// read-only, read as of now.

#include "shell/WorkingList.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace MivoProductControl {

// The controls of the material type (8 products, 10 sub-modules) with the
// status, controlled from the first second of one day to the last of the
// other, with the chosen keys (empty: any); every value bound. The 19
// columns of the report's grid, ordered by the control's time.
MivoForms::ListQuery ProductControlReportQuery(int materialType, int status, const QDate &from, const QDate &to,
                                               const QString &productId, const QString &workplaceId,
                                               const QString &operationId);

class frmProductControlReport : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmProductControlReport(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    // The filters emptied, both days today, the first type and status; the
    // list stays.
    void ClearFilters();

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    bool Returned() override { return true; }
    void PrepareTexts() override;

private:
    QComboBox *m_cboType, *m_cboStatus;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QLineEdit *m_txtName, *m_txtWorkplace, *m_txtOperation;
    qint32 m_action = 0;
    QString m_id;
};

} // namespace MivoProductControl
