#pragma once
// The view of one stored product control, read-only, page by page: the
// test, the quantity and the employees; the sampling set-up and plan; the
// preliminary sampling; the sampling with its measurements; the chart of
// the measured values; the decision with the extra information of the lot
// operation. Only the pages the control has are shown. Openers set Action,
// then ID (the control's lot operation), call LoadAll with their caption
// bar and show it above themselves.

#include "sampling_controls/StoredSamplingControls.h"
#include "shell/FormRoles.h"
#include "shell/WizardForm.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoProductControl {

class frmProductControlView : public MivoForms::WizardForm, public MivoForms::RecordView {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(QString ProductControlID READ ProductControlID WRITE SetProductControlID)

public:
    explicit frmProductControlView(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    // Cancel is offered only for Action 3.
    void SetAction(qint32 action);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ID() const { return m_id; }
    // The lot operation's key; the control row is looked up from it.
    void SetID(const QString &id);
    QString ProductControlID() const { return m_controlId; }
    // The control row's key; its lot operation is looked up from it.
    void SetProductControlID(const QString &id);

    // Reads the whole control with its progress on the caption bar (or
    // none) and shows the first page.
    bool LoadAll(MivoForms::MivoCaption *caption) override;
    Q_INVOKABLE bool SecondryFormReturn() override { return true; }

    // The pages this control has (1 test … 6 decision), in order.
    QList<int> Steps() const { return m_steps; }
    int CurrentStep() const { return CurrentPageKey().toInt(); }

protected:
    bool Save() override { return false; }
    void LoadForm() override;

private:
    QWidget *TestPage();
    QWidget *DecisionPage();
    QWidget *ControlPage(int page, QWidget *control);
    void LoadControlKeys(bool fromOperation);
    void LoadProductControl();
    void LoadEmployees(MivoForms::MivoCaption *caption);
    void LoadExtraInfo(MivoForms::MivoCaption *caption);
    void HideOK();
    bool OpenEmployee();
    bool OpenExtraInfoRow();

    qint32 m_action = 0, m_materialType = 0, m_blockType = 0, m_testType = 1;
    QString m_id, m_controlId, m_testId, m_lotSize = QStringLiteral("0");
    QList<int> m_steps;
    QLineEdit *m_txtTest, *m_txtQuantity, *m_txtBlocked;
    QLabel *m_lblBlockedInfo, *m_lblEmployeeInfo;
    Platform::FlexGrid *m_flexEmployee, *m_flexExtraInfo;
    QPushButton *m_cmdCancel;
    MivoSamplingControls::StoredSamplingControls m_sampling;
};

} // namespace MivoProductControl
