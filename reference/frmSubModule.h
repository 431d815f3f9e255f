#pragma once
// The sub-module card: a half-product made by an operation plan, with its
// price and unit, an optional document and web link, four flags and the
// barcode lengths expected for its pieces and its lots.

#include "shell/RecordCard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace MivoReference {

class frmSubModule : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmSubModule(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void ClearCard() override;
    void LockCard(bool locked) override;
    void FillCard(Db::Recordset &record) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_txtPrice, *m_txtLink, *m_txtDocument, *m_txtOperationPlan;
    QLineEdit *m_txtBarcodeLength, *m_txtLotBarcodeLength;
    QComboBox *m_cboUnits;
    std::vector<std::pair<QString, QCheckBox *>> m_flags;
    QPushButton *m_cmdChooseDocument, *m_cmdChooseOperationPlan;
    int m_pendingChooser = 0;
    bool m_hasPlans = false;
};

} // namespace MivoReference
