#pragma once
// The incoming-inspection wizard: one delivered material of one material
// type taken through its steps (IncomeSteps.h). The menu sets MaterialType
// before the form shows; every opening starts afresh at step 1.

#include "core/TextArray.h"
#include "incoming/save/IncomeContext.h"
#include "incoming/IncomeDepot.h"
#include "incoming/IncomeLotPages.h"
#include "incoming/IncomeSteps.h"
#include "shell/WizardForm.h"

#include <QHash>
#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Platform {
class FlexGrid;
}

namespace MivoIncoming {

class BlockDecisionPage;
class IncomeSampling;

class frmMaterialIncome : public MivoForms::WizardForm {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmMaterialIncome(QWidget *parent = nullptr);

    qint32 MaterialType() const { return m_state.materialType; }
    void SetMaterialType(qint32 type);

    const IncomeWizardState &State() const { return m_state; }
    // What the later steps read of the pages walked so far.
    IncomeContext Context() const;
    // The evaluation grid of a party (3 supplier, 5 manufacturer) before (1) or after (2).
    Platform::FlexGrid *EvaluationGrid(int kind, int position) const;

    Q_INVOKABLE bool SecondryFormReturn() override;
    // Steps 11 and 12: person, delivery date, lots and barcodes.
    IncomeLotPages *LotPages() const { return m_lotPages; }

    // The sampling steps 5 to 8 and their controls (read by the save and the lot step).
    IncomeSampling *Sampling() const { return m_sampling; }

    // Step 2: a typed supplier or manufacturer number looked up; false when
    // none or more than one was found (told), true for an empty box.
    bool ValidateSupplier();
    bool ValidateManufacturer();
    // Fills the before and after grids of a party from its evaluation scheme.
    bool LoadEvaluationGrids(const QString &partyId, int kind);
    bool OpenEvaluationPicker(int action, int kind, int position);

    // Step 1: a typed invoice or material number looked up; false when it
    // was refused (told: found nowhere, found more than once, an invoice no
    // delivery takes), true for an empty box.
    bool ValidateInvoice();
    bool ValidateMaterial();
    // Step 4: the test list by the material's test priorities, the depot row
    // and the quantity still to inspect with the chosen test.
    bool LoadTestList();
    // The test list alone, as the priorities give it (no row chosen).
    void LoadTests();
    bool LoadDepotQuantity();
    // Step 10: the block state on its page.
    bool ShowBlockState(bool fromOption);

protected:
    void LoadForm() override;
    bool Save() override;

private:
    struct Party {
        QLineEdit *number = nullptr;
        QLabel *name = nullptr, *partyNumber = nullptr;
        QString id, rowId, testId;
        QRadioButton *numberYes = nullptr, *numberNo = nullptr;
        QRadioButton *correctYes = nullptr, *correctNo = nullptr; // manufacturer only
    };
    // What the material's card says about its inspection.
    struct MaterialSettings {
        bool obligatoryInvoice = false, obligatorySupplier = false, obligatoryManufacturer = false;
        bool fixedSupplier = false, fixedManufacturer = false;
        MivoCommon::TextList testPriorities, historyPriorities;
        int barcodeLength = 0, lotBarcodeLength = 0;
        QString setPeriod, unit;
        // The default parent, warehouse and parent type of new lots.
        QString defaultParent, defaultWarehouse, defaultParentType;
    };
    QWidget *BuildPage(int step);
    QWidget *BuildMaterialPage();
    QWidget *BuildQuantityPage();
    QWidget *BuildBlockPage();
    void Entered(int step);
    void TakeInvoiceSupplier();
    bool ReadMaterial(const QString &condition, const QVariantList &params, bool showMessages);
    bool HasFixedMaterialParty(int kind) const;
    void ClearMaterialSettings();
    QStringList CheckMaterialStep();
    bool OpenInvoiceChooser();
    bool OpenMaterialChooser();
    bool OpenPartyChooser(int kind);
    void SetParty(Party &party, int kind, const QString &id, const QString &name);
    // The invoice is chosen; false when no delivery takes it (told, and it
    // stays chosen for the step's check to refuse).
    bool InvoiceChosen(const QString &id, const QString &number, const QString &date);
    bool MaterialChosen(const QString &id, const QString &number, const QString &name);
    void QuantityValidate();
    bool QuantityWithoutInvoice();
    void TestSelected();
    // The chosen test's card above the wizard: 4 to look at it (a double
    // click), 2 to mend it (then its row is read again when it closes).
    bool OpenTestCard(int action);
    // Step 4 kept by the test: a test without criteria is offered to be mended.
    QStringList MendTest(const QStringList &keys);
    // The chosen test's row read again, the quantity typed kept.
    void ReadTestAgain();
    void ShowDepot(const DepotQuantity &depot);
    QStringList CheckQuantity() const;
    QStringList CheckTest() const;
    // The chosen test's row in the list (1-based, 0 without rows) and a cell of it.
    int TestRow() const;
    QString TestCell(int column) const;
    QWidget *BuildPartyPage();
    QWidget *BuildEvaluationPage(int position);
    void BuildPartyBox(QWidget *page, QGridLayout *grid, Party &party, int kind);
    bool ValidateParty(Party &party, int kind);
    void EnableOptions();
    void ResetIncomeSteps(bool supplier, bool manufacturer);
    void ClearParty(Party &party, int kind);
    QStringList CheckSupplierStep();
    // What keeps a party's evaluation scheme from being judged: nothing to
    // judge (before the delivery only, or at all), or weights that do not
    // add up to 100.
    enum class SchemeFault { None, NothingToJudge, Weights };
    SchemeFault EvaluationSchemeFault(int kind, bool beforeOnly) const;
    static QString SchemeFaultKey(SchemeFault fault, const QString &table);
    // What keeps a step and can be mended above the wizard: the keys and the
    // question in one box, and on Yes open() runs. The step stays either way
    // (the answer keeps the user without a second message).
    QStringList OfferToMend(const QStringList &keys, const QString &questionKey, const std::function<bool()> &open);
    // The evaluation scheme of the supplier or manufacturer opened to be
    // changed (or, without a scheme, the party's card); its grids are read
    // again when it closes.
    bool OpenPartyEvaluation(int kind);
    QStringList CheckEvaluationBeforeStep();
    BlockFindings Findings(int position) const;
    void ColorEvaluationRow(Platform::FlexGrid &grid, int row);

    IncomeWizardState m_state;
    IncomeStepRoutines m_routines;
    QHash<int, QWidget *> m_stepPages;
    QLineEdit *m_txtMaterial = nullptr, *m_txtInvoice = nullptr;
    QLabel *m_lblMaterialInfo = nullptr, *m_lblInvoiceInfo = nullptr;
    QPushButton *m_cmdInvoice = nullptr, *m_cmdMaterial = nullptr;
    QString m_materialId, m_invoiceId, m_invoiceNumber;
    // The chosen test ("" none; "2" / "3" for kinds without a test list).
    QString m_testId;
    MaterialSettings m_material;
    // Step 4.
    QLineEdit *m_txtQuantity = nullptr, *m_txtInvoiceQuantity = nullptr, *m_txtRestQuantity = nullptr;
    QGroupBox *m_fraTest = nullptr;
    Platform::FlexGrid *m_flexTest = nullptr;
    DepotQuantity m_depot;
    // Step 10.
    BlockDecisionPage *m_blockPage = nullptr;
    QLineEdit *m_txtBlocked = nullptr;
    Party m_supplier, m_manufacturer;
    Platform::FlexGrid *m_grids[2][2] = {}; // [supplier, manufacturer][before, after]
    int m_chooserCode = 0;
    // What is open above the wizard to be mended (0 none): the party whose
    // scheme or card it is (SupplierKind, ManufacturerKind) or the test.
    int m_mending = 0;
    IncomeSampling *m_sampling = nullptr;
    IncomeLotPages *m_lotPages = nullptr;
};

void RegisterIncomeForms();

} // namespace MivoIncoming
