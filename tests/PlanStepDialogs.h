#pragma once
// The two dialogs that edit one step of a test's plan: a step of a
// user-defined plan (frmDesignSamplingPlanStep) and a zero-acceptance step
// (frmZeroSamplingPlanStep). They read and write no table: the opener sets
// Action first, then the step's values, and OK hands the step back in row 1
// of the return array.

#include "shell/RecordFormParts.h"

#include <QString>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace MivoForms {
class MivoCaption;
}

namespace MivoTests {

// The AQL factors of a test type (3 attributes, 4 variables, 9 zero
// acceptance; inspectionType 0 for all) in the order of their values, the
// first chosen: the factors are stored with a point, so they are sorted as
// the program's numbers, whatever the desktop's decimal separator.
bool LoadAQLFactorCombo(QComboBox *combo, int testType, int inspectionType);

// What the two dialogs share: the caption bar, the record pane, boxes of
// whole numbers tested when they are left.
class PlanStepDialog : public MivoForms::RecordForm {
    Q_OBJECT

public:
    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    // OK: the check of the Action, then the step handed back and the dialog
    // closed; false when the dialog stays open.
    bool Accept();

protected:
    PlanStepDialog(const QString &objectName, const QString &captionKey, QWidget *parent);
    // The pane's rows of captions and boxes.
    QGridLayout *PaneGrid();
    QLabel *AddCaption(const char *name, const QString &text, const QString &tag, int row);
    QLineEdit *AddNumberBox(const char *labelName, const QString &labelText, const QString &labelTag,
                            const char *boxName);
    // Keeps the box's rule (FindStepCondition) on the form, when it has one.
    void KeepRule(QLineEdit *box);
    void LoadForm() override;
    // Resets the values; locks for the Action.
    virtual void ResetValues();
    virtual void LockValues(bool locked);
    // The step check of adding and changing; the returned row.
    virtual bool CheckStep() = 0;
    virtual void WriteStep() = 0;
    void SetBoxText(QLineEdit *box, const QString &text);

    QWidget *m_pane;
    std::vector<QLineEdit *> m_boxes;

private:
    MivoForms::MivoCaption *m_caption;
    QString m_captionKey;
};

class frmDesignSamplingPlanStep : public PlanStepDialog {
    Q_OBJECT
    Q_PROPERTY(QString LotSizeFrom READ LotSizeFrom WRITE SetLotSizeFrom)
    Q_PROPERTY(QString LotSizeTo READ LotSizeTo WRITE SetLotSizeTo)
    Q_PROPERTY(QString SampleSize READ SampleSize WRITE SetSampleSize)
    Q_PROPERTY(QString AcceptanceNumber READ AcceptanceNumber WRITE SetAcceptanceNumber)
    Q_PROPERTY(QString RejectionNumber READ RejectionNumber WRITE SetRejectionNumber)

public:
    explicit frmDesignSamplingPlanStep(QWidget *parent = nullptr);

    QString LotSizeFrom() const;
    void SetLotSizeFrom(const QString &text) { SetBoxText(m_txtLotSizeFrom, text); }
    QString LotSizeTo() const;
    void SetLotSizeTo(const QString &text) { SetBoxText(m_txtLotSizeTo, text); }
    QString SampleSize() const;
    void SetSampleSize(const QString &text) { SetBoxText(m_txtSampleSize, text); }
    QString AcceptanceNumber() const;
    void SetAcceptanceNumber(const QString &text) { SetBoxText(m_txtAcceptanceNumber, text); }
    QString RejectionNumber() const;
    void SetRejectionNumber(const QString &text) { SetBoxText(m_txtRejectionNumber, text); }

protected:
    bool CheckStep() override;
    void WriteStep() override;

private:
    QLineEdit *m_txtLotSizeFrom, *m_txtLotSizeTo, *m_txtSampleSize, *m_txtAcceptanceNumber, *m_txtRejectionNumber;
};

class frmZeroSamplingPlanStep : public PlanStepDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 LotSizeType READ LotSizeType WRITE SetLotSizeType)
    Q_PROPERTY(bool DefaultStep READ DefaultStep WRITE SetDefaultStep)
    Q_PROPERTY(QString AQLFactor READ AQLFactor WRITE SetAQLFactor)
    Q_PROPERTY(QString SwitchFrom READ SwitchFrom WRITE SetSwitchFrom)
    Q_PROPERTY(QString SwitchTo READ SwitchTo WRITE SetSwitchTo)

public:
    explicit frmZeroSamplingPlanStep(QWidget *parent = nullptr);

    qint32 LotSizeType() const { return m_lotSizeType; }
    // Also fills the factor list with the zero-acceptance factors of the
    // lot-size type, the first one selected.
    void SetLotSizeType(qint32 type);
    bool DefaultStep() const { return m_defaultStep; }
    void SetDefaultStep(bool step) { m_defaultStep = step; }
    QString AQLFactor() const;
    // Selects the factor with the text; an empty or unknown text keeps the selection.
    void SetAQLFactor(const QString &text);
    QString SwitchFrom() const;
    void SetSwitchFrom(const QString &text) { SetBoxText(m_txtSwitchFrom, text); }
    QString SwitchTo() const;
    void SetSwitchTo(const QString &text) { SetBoxText(m_txtSwitchTo, text); }

protected:
    void ResetValues() override;
    void LockValues(bool locked) override;
    bool CheckStep() override;
    void WriteStep() override;

private:
    QComboBox *m_cboAQLFactor;
    QLineEdit *m_txtSwitchFrom, *m_txtSwitchTo;
    qint32 m_lotSizeType = 0;
    bool m_defaultStep = false;
};

} // namespace MivoTests
