#pragma once
// The control wizard of one product lot, or one barcode of a lot, at a
// workplace: the next control operation of the lot's plan names the test;
// its sampling runs in the sampling controls (set-up, the preliminary
// sampling when the plan has one, the sampling, the chart); its outcome is
// the block decision, which the inspector confirms or, for an accepted lot,
// turns into blocked or stopped; the operation's extra information, the
// employees and the accepted and rejected quantities follow; OK stores it
// all in one action (product_control/save) and sets the status of the lot
// or barcode. Every opening starts afresh at the first step.

#include "lots/service/LotRules.h"
#include "product_control/save/ProductControlSave.h"
#include "shell/WizardForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}
namespace MivoIncoming {
class BlockDecisionPage;
class IncomeSampling;
} // namespace MivoIncoming

namespace MivoProductControl {

// The columns of the test grid.
enum TestColumn {
    TestNumber = 0,
    TestKey,
    TestOperation,
    TestKind,
    TestCriterion,
    TestResultKind,
    TestNormalBlock,
    TestExtraInfo,
    TestPlanRow,
    TestObligatory,
    TestPrice,
    TestEmployees,
    TestName,
    TestResultText,
    TestColumns
};

class frmProductControl : public MivoForms::WizardForm {
    Q_OBJECT

public:
    explicit frmProductControl(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

    // Step 1: the lot or barcode typed looked up with the tests of its next
    // control operations; the checks that close the step. Without a test
    // operation to pass, the box says why and (offerPlan) offers the
    // product's operation plan. False when the lot was refused (told: no
    // number, none found, no operation to pass and no plan offered).
    bool LoadLot(bool offerPlan = true);
    QStringList CheckLotStep();
    // Step 6: the decision shown; with enabling the options are enabled
    // only for a decision the inspector may change.
    void ShowBlockDecision(bool enabling);
    // Step 7: the accepted and rejected quantities from the decision.
    void CountQuantities();
    // Step 8: an employee looked up by the number typed, and added (at once
    // with Auto). False when none or more than one was found, or the one
    // added at once is in the list already (told), or the box is empty.
    bool FindEmployee();
    bool AddEmployee();
    QStringList CheckEmployees() const;

    // What the save is handed (also read by tests).
    ProductControlInput Input() const;
    int BlockType() const { return m_blockType; }
    const MivoQuality::LotInfo &Lot() const { return m_lot; }
    QString SelectedTest() const { return m_testId; }
    MivoIncoming::IncomeSampling *Sampling() const { return m_sampling; }
    bool HasPreliminary() const;

protected:
    void LoadForm() override;
    bool Save() override;

private:
    // The rest quantity typed, as the value's canonical text.
    QString RestQuantity() const;
    QWidget *LotPage();
    QWidget *DecisionPage();
    QWidget *ExtraInfoPage();
    QWidget *EmployeePage();
    void Entered(int step);
    void ResetControl();
    QStringList CheckSampling(bool preliminary);
    bool LoadLotTests(const QStringList &operations);
    // Tells why the lot has no control operation; true when it offered the
    // plan instead of refusing the lot.
    bool TellNoControlOperation(const QString &text, int kind, bool offerPlan);
    QString TestCell(int column) const;
    bool OpenExtraInfoRow(int action);
    bool OpenTest();

    MivoIncoming::IncomeSampling *m_sampling;
    MivoQuality::LotInfo m_lot;
    QString m_barcodeStatus, m_workplaceId, m_testId, m_employeeId;
    int m_blockType = 0, m_pending = 0;
    bool m_preliminaryBlocked = false;

    QLineEdit *m_txtWorkplace, *m_txtLot, *m_txtRestQuantity;
    QComboBox *m_cboBarcodeType;
    QLabel *m_lblProductInfo, *m_lblOrderInfo;
    Platform::FlexGrid *m_flexTest;
    MivoIncoming::BlockDecisionPage *m_decision = nullptr;
    QLineEdit *m_txtBlocked = nullptr;
    Platform::FlexGrid *m_flexExtraInfo = nullptr, *m_flexEmployee = nullptr;
    QLineEdit *m_txtEmployee = nullptr;
    QLabel *m_lblEmployeeInfo = nullptr, *m_lblCountNormal = nullptr, *m_lblCountStop = nullptr;
    QCheckBox *m_chkEmployeeAuto = nullptr;
};

} // namespace MivoProductControl
