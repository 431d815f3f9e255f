#pragma once
// Trying a sampling without an inspection: the user picks a test and types a
// lot size; the plan of that lot is shown in the set-up panel and sampled in
// the sampling control (its preliminary step first, when the plan has one).
// Nothing is stored.

#include "shell/StackedForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoSamplingControls {

class MivoAcceptanceSampling;
class MivoAcceptanceSamplingInfo;

class frmTrySampling : public MivoForms::StackedForm {
    Q_OBJECT

public:
    explicit frmTrySampling(QWidget *parent = nullptr);

    // Plans the lot for the chosen test and lot size and opens the sampling;
    // false (after a message) when either is missing or not valid.
    Q_INVOKABLE bool StartSampling();
    MivoAcceptanceSampling *SamplingData() const { return m_data; }
    MivoAcceptanceSampling *PreliminaryData() const { return m_preliminary; }
    MivoAcceptanceSamplingInfo *SamplingInfo() const { return m_info; }
    QComboBox *TestBox() const { return m_cboTest; }
    QLineEdit *LotSizeBox() const { return m_txtLotSize; }

protected:
    void LoadForm() override;

private:
    void ShowOutcome();

    MivoForms::MivoCaption *m_caption;
    QComboBox *m_cboTest;
    QLineEdit *m_txtLotSize;
    QTabWidget *m_tabs;
    MivoAcceptanceSamplingInfo *m_info;
    MivoAcceptanceSampling *m_preliminary, *m_data;
    QLabel *m_lblOutcomeInfo, *m_lblSampleCountInfo, *m_lblDefectiveCountInfo;
};

void RegisterSamplingControlForms();

} // namespace MivoSamplingControls
