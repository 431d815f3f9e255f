#pragma once
// The incoming-inspection wizard: one delivered material of one material
// type taken through its steps (IncomeSteps.h). The menu sets MaterialType
// before the form shows; every opening starts afresh at step 1.

#include "incoming/IncomeContext.h"
#include "incoming/IncomeLotPages.h"
#include "incoming/IncomeSteps.h"
#include "shell/WizardForm.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Platform {
class FlexGrid;
}

namespace MivoIncoming {

class IncomeSampling;

class frmMaterialIncome : public MivoForms::WizardForm {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmMaterialIncome(QWidget *parent = nullptr);

    qint32 MaterialType() const { return m_state.materialType; }
    void SetMaterialType(qint32 type);

    const IncomeWizardState &State() const { return m_state; }
    // The evaluation grid of a party (3 supplier, 5 manufacturer) before (1) or after (2).
    Platform::FlexGrid *EvaluationGrid(int kind, int position) const;

    Q_INVOKABLE bool SecondryFormReturn() override;
    // Steps 11 and 12: person, delivery date, lots and barcodes.
    IncomeLotPages *LotPages() const { return m_lotPages; }

    // The sampling steps 5 to 8 and their controls (read by the save and the lot step).
    IncomeSampling *Sampling() const { return m_sampling; }
    // What the later steps read of the earlier ones.
    IncomeContext Context() const;

    // Step 2: a typed supplier or manufacturer number looked up.
    bool ValidateSupplier();
    bool ValidateManufacturer();
    // Fills the before and after grids of a party from its evaluation scheme.
    bool LoadEvaluationGrids(const QString &partyId, int kind);
    bool OpenEvaluationPicker(int action, int kind, int position);

protected:
    void LoadForm() override;
    bool Save() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Party {
        QLineEdit *number = nullptr;
        QLabel *name = nullptr, *partyNumber = nullptr;
        QString id, rowId, testId;
        QRadioButton *numberYes = nullptr, *numberNo = nullptr;
        QRadioButton *correctYes = nullptr, *correctNo = nullptr; // manufacturer only
    };
    QWidget *BuildPage(int step);
    QWidget *BuildMaterialPage();
    QWidget *BuildPartyPage();
    QWidget *BuildEvaluationPage(int position);
    void BuildPartyBox(QWidget *page, Party &party, int kind, int top);
    bool ValidateParty(Party &party, int kind);
    void EnableOptions();
    void ResetIncomeSteps(bool supplier, bool manufacturer);
    void ClearParty(Party &party, int kind);
    void ValidateMaterial();
    QStringList CheckSupplierStep();
    QStringList CheckEvaluationBeforeStep();
    BlockFindings Findings(int position) const;
    void ColorEvaluationRow(Platform::FlexGrid &grid, int row);

    IncomeWizardState m_state;
    IncomeStepRoutines m_routines;
    QHash<int, QWidget *> m_stepPages;
    QLineEdit *m_txtMaterial = nullptr;
    QLabel *m_lblMaterialInfo = nullptr;
    QString m_materialId;
    Party m_supplier, m_manufacturer;
    Platform::FlexGrid *m_grids[2][2] = {}; // [supplier, manufacturer][before, after]
    int m_chooserCode = 0;
    IncomeSampling *m_sampling = nullptr;
    bool m_closed = false;
    IncomeLotPages *m_lotPages = nullptr;
};

void RegisterIncomeForms();

} // namespace MivoIncoming
