#pragma once
// The set-up panel of a sampling: the test type, the settings of its kind of
// sampling, the plan steps and the preliminary step; the known standard
// deviation of the sigma method; the Graph button that opens the plan
// designer read-only for designed and user-defined plans. Fed by a live
// plan (LoadInfo) or by a stored sampling (LoadMaterialIncome).

#include "core/Currency.h"
#include "core/TextArray.h"
#include "shell/RowChecks.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}
namespace MivoForms {
class StackedForm;
}

namespace MivoSamplingControls {

class MivoAcceptanceSamplingInfo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ IsUserControl CONSTANT)

public:
    explicit MivoAcceptanceSamplingInfo(QWidget *parent = nullptr);

    bool IsUserControl() const { return true; }
    void SetParentForm(QWidget *form) { m_parentForm = form; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString MaterialIncomeID() const { return m_incomeId; }
    void SetMaterialIncomeID(const QString &id) { m_incomeId = id; }
    // The sigma box as a number (a decimal comma or point); 0 when it is none.
    Currency VariableSigma() const;
    Q_INVOKABLE bool SetLanguage();
    bool LoadInfo(const MivoCommon::TextList &info, const MivoCommon::TextArray &steps,
                  const MivoCommon::TextArray &preliminarySteps);
    qint32 LotSize() const { return m_lotSize; }
    void SetLotSize(qint32 size) { m_lotSize = size; }
    bool LoadMaterialIncome();

    // For hosts and tests.
    QLabel *InfoLabel(const QString &name) const;
    Platform::FlexGrid *StepGrid() const { return m_flexAcceptanceStep; }
    Platform::FlexGrid *PreliminaryGrid() const { return m_flexPreliminaryStep; }
    QPushButton *GraphButton() const { return m_cmdGraph; }
    QLineEdit *SigmaBox() const { return m_txtVariableSigma; }
    // The panel shown (test type - 1), -1 when none.
    int ShownPanel() const;
    const MivoCommon::TextList &KeptInfo() const { return m_kept; }

    // Why a sigma typed into its box is refused (none: it is a number).
    static MivoForms::RowMessages SigmaRefusal(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Build();
    void Reset();
    void ShowPanel(int testType);
    void SetInfo(const char *name, const QString &text);
    void OpenGraph();

    QWidget *m_parentForm = nullptr;
    qint32 m_materialType = 0, m_lotSize = 0;
    QString m_incomeId;
    MivoCommon::TextList m_kept;
    MivoCommon::TextArray m_steps, m_preliminarySteps;
    std::vector<QWidget *> m_panels;
    QMap<QString, QLabel *> m_labels;
    QLabel *m_lblTestTypeInfo, *m_lblVariableSigma;
    QLineEdit *m_txtVariableSigma;
    Platform::FlexGrid *m_flexAcceptanceStep, *m_flexPreliminaryStep;
    QPushButton *m_cmdGraph;
    QPointer<MivoForms::StackedForm> m_keptBy; // the form that keeps the sigma box
};

} // namespace MivoSamplingControls
