#pragma once
// The sampling control: one grid per plan step over a SamplingModel, the
// panel of the current criterion (limits, tool coloured by its state,
// drawing, value box or Yes/No options, entry direction) and the buttons
// that judge the step and move between steps. Hosts drive it through the
// members below; the decision itself lives in the model.

#include "common/MaterialType.h"
#include "core/Currency.h"
#include "sampling_controls/SamplingModel.h"
#include "sampling_controls/store/SamplingRows.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace Platform {
class AmountBox;
class FlexGrid;
} // namespace Platform
namespace MivoForms {
class StackedForm;
}

namespace MivoSamplingControls {

class MivoAcceptanceSampling : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ IsUserControl CONSTANT)

public:
    explicit MivoAcceptanceSampling(QWidget *parent = nullptr);

    bool IsUserControl() const { return true; }
    void SetParentForm(QWidget *form) { m_parentForm = form; }
    Q_INVOKABLE bool SetLanguage();

    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type);
    // Keys are whole numbers; any other text is taken as no record ("0").
    QString TestID() const { return m_testId; }
    void SetTestID(const QString &id);
    QString SupplierID() const { return m_supplierId; }
    void SetSupplierID(const QString &id);
    QString ManufacturerID() const { return m_manufacturerId; }
    void SetManufacturerID(const QString &id);
    QString MaterialID() const { return m_materialId; }
    void SetMaterialID(const QString &id);
    Currency Quantity() const { return m_quantity; }
    void SetQuantity(Currency q) { m_quantity = q; }
    qint32 DataStepNumber() const { return m_dataStepNumber; }
    void SetDataStepNumber(qint32 n) { m_dataStepNumber = n; }
    bool PreliminaryStep() const { return m_model.PreliminaryStep(); }
    void SetPreliminaryStep(bool on) { m_model.SetPreliminaryStep(on); }
    QString TestType() const { return m_model.Info().value(InfoTestType); }
    void SetTestType(const QString &type);
    // The test type a data file names when the instance has no plan of its
    // own: 1 after every change of TestID, then TestType or the plan's.
    qint32 StoredTestType() const { return m_storedTestType; }

    Currency CheckQuantity() const { return m_checkQuantity; }
    Currency RejectionQuantity() const { return m_rejectionQuantity; }
    QString FullAQLText() const { return m_fullAQLText; }
    QString CheckSize() const { return m_model.Info().value(7); }
    qint32 BlockType() const { return m_model.BlockType(); }
    QString MaterialSamplingID() const { return m_samplingId; }
    bool Finished() const { return m_model.Finished(); }
    qint32 BlockCount() const { return m_model.BlockCount(); }
    qint32 StopCount() const { return m_model.StopCount(); }
    qint32 DefectiveCount() const { return m_model.DefectiveCount(); }
    qint32 SampleCount() const { return m_model.SampleCount(); }
    bool SupplierForLocking() const { return m_supplierLock; }
    bool ManufacturerForLocking() const { return m_manufacturerLock; }
    // A message key that the last GetFullAQLInfo or LoadAll left for the host
    // (no standard plan, too many criteria), or empty.
    QString MessageKey() const { return m_messageKey; }

    bool ResetAll();
    bool RemoveData();
    bool GetFullAQLInfo();
    // Loads the criteria of the test (refusing a test with more criteria than
    // a sampling can store), builds the grids and opens step 1.
    bool LoadAll();
    // The same with criteria given by the host (a criteria array as
    // LoadAllCriteries fills it).
    bool LoadAllWith(const TextArray &criteria);
    bool StoreData(const QString &incomeId, bool mainStepVisible);
    bool StorePreliminaryData(const QString &incomeId, const QString &samplingId);
    // The rows the sampling (as the sampling proper, or as a preliminary
    // step) is stored as, read from the control now; the inspection's save
    // writes them (sampling_controls/store/SamplingRows.h).
    SamplingRows RowsToStore() const;
    SamplingRows PreliminaryRowsToStore() const;
    bool CheckTools(bool showMessage);
    TextList GetInfoArray() const { return m_model.Info(); }
    TextArray GetStepsArray() const { return m_model.Steps(); }
    TextArray GetPreliminaryStepsArray() const { return m_preliminarySteps; }
    bool SetStepsArray(const TextArray &steps);
    qint32 GetTestType() const { return m_model.GetTestType(); }
    qint32 GetDataArray(TextArray &criteriaData, TextArray &data) const;
    Currency VariableSigma() const { return m_model.VariableSigma(); }
    void SetVariableSigma(Currency sigma);
    bool LoadHistoryPriority(const TextList &priorities);

    // Measurement data files: the buttons ask for the file; the path forms
    // do the rest. A write that fails is reported; a refused file shows its
    // message keys and changes nothing.
    Q_INVOKABLE bool ExportDataFile(int kind);
    Q_INVOKABLE bool ImportDataFile();
    bool ExportDataFileTo(const QString &path, int kind);
    bool ImportDataFileFrom(const QString &path);

    // For hosts and tests that read the sampling itself.
    const SamplingModel &Model() const { return m_model; }
    Platform::FlexGrid *Grid(int k) const;
    QLineEdit *ValueBox() const;

signals:
    // The outcome of the shown step changed (after every judgement).
    void Evaluated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildPanel();
    void UnloadGrids();
    bool LoadFlexData(int k, int q);
    void MoveStep(bool forward);
    void ShowStep();
    void CellChanged(int k);
    bool ShowCellInfo(int k);
    void MarkRow(int k, int row);
    void Judge(int k);
    void ShowResult();
    // The value box's value into the current cell; false when its text is
    // refused.
    bool TakeValue();
    // Leaving the box (or the form's OK): a typed number into the current
    // cell, judged; anything else is left as it is.
    void KeepTypedNumber();
    void Answer(int option);
    void EnterKey(NavigationKey key);
    // To the next cell the key names, from the current one.
    void MoveFrom(NavigationKey key);
    // Whether the current cell of the step is a yes/no criterion's.
    bool IsYesNoCell(int k) const;
    // A key typed into the grid: in a yes/no cell the answer's caption, or
    // its first letters, answers as its option does; Enter moves on.
    void TypedIntoCell(int k, int key);
    void AddDataFileButtons(QBoxLayout *buttons);

    SamplingModel m_model;
    TextArray m_preliminarySteps;
    std::optional<MivoCommon::MaterialTypeInfo> m_typeInfo; // none until a type is set
    TextList m_historyPriorities;
    QWidget *m_parentForm = nullptr;
    qint32 m_materialType = 0;
    QString m_testId = QStringLiteral("0"), m_supplierId, m_manufacturerId, m_materialId = QStringLiteral("0");
    Currency m_quantity, m_checkQuantity, m_rejectionQuantity;
    QString m_fullAQLText, m_samplingId, m_messageKey;
    qint32 m_dataStepNumber = 0, m_storedTestType = 1;
    bool m_supplierLock = false, m_manufacturerLock = false;
    bool m_showing = false;
    QString m_typed; // the letters typed into the current yes/no cell
    // Captions of the outcome keys in the current language.
    QHash<QString, QString> m_captions;

    QStackedWidget *m_grids;
    std::vector<Platform::FlexGrid *> m_flexData;
    QPushButton *m_cmdBack, *m_cmdCheck, *m_cmdNext;
    QLabel *m_lblInfo, *m_lblCriteriaValue, *m_lblToolValue, *m_lblFromValue, *m_lblToValue, *m_imgDrawing;
    Platform::AmountBox *m_txtValue;
    QWidget *m_picYesNo, *m_picValue;
    QRadioButton *m_optValue[2], *m_optDirection[2];
    QPointer<MivoForms::StackedForm> m_keptBy; // the form that keeps the value box
};

} // namespace MivoSamplingControls
