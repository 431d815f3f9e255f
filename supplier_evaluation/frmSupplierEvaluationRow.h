#pragma once
// The criterion-value picker: lists the values of one supplier criterion and
// hands the picked one back with the data of the scheme row, as one row of
// the inspection's evaluation grids (return columns 1 scheme, 2 criterion
// name, 3 scheme row, 4 criterion, 5 value, 6 its block type, 7 position,
// 8 weight, 9 value name, 10 value percent). It writes nothing. The opener
// sets SupplierCriteriaID and Action first, SupplierCriteriaRowID after the
// name.

#include "shell/RecordFormParts.h"

class QLineEdit;

namespace Platform {
class FlexGrid;
}

namespace MivoSupplierEvaluation {

class frmSupplierEvaluationRow : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString SupplierCriteriaName READ CriteriaName WRITE SetCriteriaName)
    Q_PROPERTY(QString SupplierEvaluationID MEMBER m_evaluationId)
    Q_PROPERTY(QString SupplierEvaluationRowID MEMBER m_evaluationRowId)
    Q_PROPERTY(QString SupplierCriteriaID MEMBER m_criteriaId)
    Q_PROPERTY(QString SupplierCriteriaRowID READ CriteriaRowID WRITE SetCriteriaRowID)
    Q_PROPERTY(QString SupplierEvaluationPercent READ Percent WRITE SetPercent)
    Q_PROPERTY(qint32 SupplierEvaluationPositionType MEMBER m_position)

public:
    explicit frmSupplierEvaluationRow(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    QString CriteriaName() const;
    void SetCriteriaName(const QString &text);
    QString CriteriaRowID() const { return m_criteriaRowId; }
    // Selects the listed value with the key; no match leaves the selection.
    void SetCriteriaRowID(const QString &id);
    QString Percent() const;
    void SetPercent(const QString &text);

    Q_INVOKABLE bool SetFormLanguage();

protected:
    void LoadForm() override;

private:
    bool LoadRecordset();
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtName, *m_txtPercent;
    Platform::FlexGrid *m_flexValue;
    QString m_evaluationId, m_evaluationRowId, m_criteriaId, m_criteriaRowId;
    qint32 m_position = 0;
};

} // namespace MivoSupplierEvaluation
