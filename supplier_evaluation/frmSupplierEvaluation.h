#pragma once
// The evaluation scheme card: a number, a name, the rating scheme and at most
// ten supplier criteria, each with its weight and whether it is evaluated
// before or after the measurements; the weights add up to 100. The criteria
// are written with the scheme in one database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoSupplierEvaluation {

class frmSupplierEvaluation : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmSupplierEvaluation(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    // After the checks: a scheme without a rate is saved only when the user
    // says so (the supplier report names no type without one).
    bool CheckForm() override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadEvaluationRows();
    void SaveEvaluationRows(qint32 action, const QString &id) const;
    void ShowPositionTexts();
    void ShowCurrentRow();
    // The weight and the position edit the current row: without one they
    // wait, so that nothing typed is lost.
    void EnableRowEditors();
    void EnableAddNewItem();
    void ShowCriterion();
    void ChoosePosition();
    // The percent box's accepted text into the selected criterion's row.
    void TakePercent();
    void DeleteCriterion();

    Platform::FlexGrid *m_flexValue;
    QLineEdit *m_txtRate, *m_txtPercent;
    QComboBox *m_cboVisible;
    QPushButton *m_cmdChooseRate, *m_cmdAddNewItem, *m_cmdDeleteItem;
    int m_pendingChooser = 0;
    bool m_locked = false;
    MivoCommon::TextArray m_loadedRows; // criterion key, row key
};

} // namespace MivoSupplierEvaluation
