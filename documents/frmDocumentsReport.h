#pragma once
// The document report: the documents dated in a range of days, narrowed by
// class, status, type and employee, of every category together; a double
// click shows a document read-only.

#include "shell/WorkingList.h"

#include <QDate>

class QDateEdit;
class QLineEdit;

namespace MivoDocuments {

// The documents dated from the first second of one day to the last of the
// other with the chosen keys (an empty key: any), every value bound; only
// documents whose class, status, type and employee exist are found.
MivoForms::ListQuery DocumentReportQuery(const QDate &from, const QDate &to, const QString &classId,
                                         const QString &statusId, const QString &typeId, const QString &employeeId);

class frmDocumentsReport : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmDocumentsReport(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    // The filters emptied and both days today; the list stays.
    void ClearFilters();

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    bool OpenRow(int action) override;
    bool Returned() override { return true; }
    void PrepareTexts() override;

private:
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QLineEdit *m_txtClass, *m_txtStatus, *m_txtType, *m_txtEmployee;
    qint32 m_action = 0;
    QString m_id;
};

} // namespace MivoDocuments
