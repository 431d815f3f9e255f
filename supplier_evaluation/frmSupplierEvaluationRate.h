#pragma once
// The rating scheme card: a number, a name and the thresholds (percent and
// rate name), always shown in rating order, taken in the rate dialog and
// written with the scheme in one database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"
#include "shell/RowEditor.h"

class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoSupplierEvaluation {

struct EvaluationRate;

class frmSupplierEvaluationRate : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmSupplierEvaluationRate(QWidget *parent = nullptr);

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
    void TakeRate(const EvaluationRate &rate);

    Platform::FlexGrid *m_flexValue;
    QPushButton *m_cmdAddNewItem, *m_cmdDeleteItem;
    MivoCommon::TextArray m_loadedRows;
};

// One threshold of a rating scheme: the percent from which it applies and
// the rate's name.
struct EvaluationRate {
    QString key; // the stored threshold's key; empty for a new one
    QString percent, name;
};

// The dialog of one threshold; it writes nothing. OK (adding only) hands the
// threshold back to the scheme card once its percent box (empty, or a number
// from 0 to 100) takes the text.
class frmSupplierEvaluationRateRow : public MivoForms::RowEditorOf<EvaluationRate> {
    Q_OBJECT

public:
    explicit frmSupplierEvaluationRateRow(QWidget *parent = nullptr);

    EvaluationRate GetRow() const override;

protected:
    bool CanConfirm() const override { return m_action == 1; }
    void SetUpRow() override;
    void ShowRow(const EvaluationRate &rate) override;
    void ClearRow() override;

private:
    QLineEdit *m_txtPercent, *m_txtName;
    QString m_key;
};

// The evaluation cards show Number above Name, which they bind (and write)
// first: the first two rows of the card's pane change places.
void NumberAboveName(QWidget *pane);

} // namespace MivoSupplierEvaluation
