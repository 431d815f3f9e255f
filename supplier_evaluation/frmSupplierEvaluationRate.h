#pragma once
// The rating scheme card: a number, a name and the thresholds (percent and
// rate name), always shown in rating order, taken in the rate dialog and
// written with the scheme in one database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoSupplierEvaluation {

class frmSupplierEvaluationRate : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmSupplierEvaluationRate(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadRateRows();
    void SaveRateRows(qint32 action, const QString &id) const;
    void AddRate();
    void ShowRate();
    void DeleteRate();
    void SortRates();

    Platform::FlexGrid *m_flexValue;
    QPushButton *m_cmdAddNewItem, *m_cmdDeleteItem;
    int m_pendingChooser = 0;
    MivoCommon::TextArray m_loadedRows;
};

// The dialog of one threshold; it writes nothing. OK hands back one row:
// 1 the SupplierEvaluationRateID property, 2 the percent, 3 the name.
class frmSupplierEvaluationRateRow : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString SupplierEvaluationRateName READ Name WRITE SetName)
    Q_PROPERTY(QString SupplierEvaluationRateID MEMBER m_rateId)
    Q_PROPERTY(QString SupplierEvaluationRateRowID MEMBER m_rowId)
    Q_PROPERTY(QString SupplierEvaluationRatePercent READ Percent WRITE SetPercent)

public:
    explicit frmSupplierEvaluationRateRow(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    QString Name() const;
    void SetName(const QString &text);
    QString Percent() const;
    void SetPercent(const QString &text);

    Q_INVOKABLE bool SetFormLanguage();
    bool CheckPercent();

protected:
    void LoadForm() override;

private:
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtPercent, *m_txtName;
    QString m_rateId, m_rowId;
};

// The evaluation cards show Number above Name, which they bind (and write)
// first: the first two rows of the card's pane change places.
void NumberAboveName(QWidget *pane);

} // namespace MivoSupplierEvaluation
