#pragma once
// The test editor: one test with the sampling settings of every test type
// (the panels of the chosen type shown), its document and variable
// criterion, the designer hand-over, and on the same card its criteria,
// user-defined plan steps and zero-acceptance steps, saved with the test in
// one database action by difference from the rows loaded.
//
// Openers set Action (1 add, 2 change, 3 delete, 4 view) and ID. The row
// itself is read, checked and written by TestRecord.

#include "core/TextArray.h"
#include "shell/RecordFormParts.h"
#include "tests/TestRecord.h"

#include <QMap>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace Platform {
class FlexGrid;
}

namespace MivoTests {

// The inspection level a new test starts with when the settings name none:
// the level the standard's tables use unless told otherwise (attribute
// tables II, variable tables IV).
QString StandardInspectionLevel(bool attribute);
// The consequence a criterion added to a test gets until another is picked: stop.
inline constexpr qint32 AddedCriterionBlockType = 3;

class frmTest : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmTest(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;

    // What the form has opened and will read on the return (0 none).
    enum Pending : qint32 {
        PendingNone = 0,
        PendingDocument = 1,
        PendingCriteria = 18,
        PendingVariableCriterion = 19,
        PendingDesigner = 20,
        PendingStepAdd = 21,
        PendingStepChange = 22,
        PendingZeroAdd = 66,
        PendingZeroChange = 67,
    };
    qint32 PendingReturn() const { return m_pending; }

    // The row as the controls hold it now (what OK would save).
    TestRecord CurrentRecord() const;

protected:
    void LoadForm() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the card.
    void BuildHead(QWidget *pane);
    void BuildSamplingPanels(QWidget *pane);
    void BuildDesignedPanels(QWidget *pane);
    void BuildSidePanels(QWidget *pane);
    // A box or list designed the width given in twips, known by its column.
    QLineEdit *Text(QWidget *parent, const QString &column, const QString &name, int widthTwips);
    QComboBox *List(QWidget *parent, const QString &column, const QString &name, int kind, int widthTwips);
    // Loading and saving.
    bool Reset();
    void ApplyDefaults();
    void ApplyRecord(const TestRecord &record);
    void Lock(bool locked);
    void ShowPanels();
    void TakeSnapshots();
    void OnTestTypeChosen();
    void OnZeroLotSizeChosen();
    void UpdateSampleSize();
    // A sampling setting's box keeps its condition of TestRecord (in the
    // order the boxes are built).
    void KeepSetting(const QString &column, QLineEdit *box);
    void OnOK();
    // Choosers and the designer.
    void ChooseDocument();
    void ChooseVariableCriterion();
    void OpenDesigner();
    void TakeDocument();
    void TakeVariableCriterion();
    void TakeDesigner();
    // The three grids (TestGrids.cpp).
    void SetUpGrids();
    void LoadGrids();
    void RefreshCriteriaButtons();
    void OnCriteriaRowChanged();
    void OnCriteriaBlockTypeChosen();
    void AddCriteria();
    void TakeCriteria();
    void ShowCriterion();
    void DeleteCriterion();
    void OpenStepEditor(int action);
    void TakeStep(bool change);
    void DeleteStep();
    void OpenZeroStepEditor(int action);
    void TakeZeroStep(bool change);
    void SetDefaultZeroStep();
    void DeleteZeroStep();
    void WriteZeroDefaultCaptions();
    void WriteCriteriaBlockCaptions();
    bool HasDefaultZeroStep() const;
    std::vector<MivoForms::RecordSave::Writer> GridWriters();
    QString SaveCriteria(const QString &id) const;
    QString SaveSteps(const QString &id) const;
    QString SaveZeroSteps(const QString &id) const;

    MivoForms::MivoCaption *m_caption = nullptr;
    // The MainID of the version of the test the card shows ("" for none).
    QString m_shownVersion;
    // The boxes and lists of the row, by column.
    QMap<QString, QLineEdit *> m_texts;
    QMap<QString, QComboBox *> m_lists;
    QStringList m_textLists; // lists whose column holds the entry's text
    QLineEdit *m_txtDocument = nullptr, *m_txtVariableCriterion = nullptr, *m_txtNoControlSampleSize = nullptr;
    QCheckBox *m_chkAutomatic = nullptr;
    std::array<QRadioButton *, 3> m_optDistribution{};
    QMap<QString, QWidget *> m_panels;
    // The columns the type's panels stack in, under the head.
    QVBoxLayout *m_leftColumn = nullptr, *m_rightColumn = nullptr;
    QPushButton *m_cmdChooseDocument, *m_cmdChooseVariableCriterion, *m_cmdDesign, *m_cmdGraph;
    QPushButton *m_cmdAddNewCriteria, *m_cmdDeleteCriteria, *m_cmdCriteriaUp, *m_cmdCriteriaDown;
    QPushButton *m_cmdAddNewStep, *m_cmdChangeStep, *m_cmdDeleteStep, *m_cmdStepUp, *m_cmdStepDown;
    QPushButton *m_cmdZeroAddNew, *m_cmdZeroChange, *m_cmdZeroDelete, *m_cmdZeroDefault, *m_cmdZeroUp, *m_cmdZeroDown;
    QComboBox *m_cboCriteriaBlockType = nullptr;
    Platform::FlexGrid *m_flexCriteria = nullptr, *m_flexSteps = nullptr, *m_flexZero = nullptr;

    qint32 m_pending = PendingNone;
    bool m_locked = false;
    int m_stepRow = 0, m_zeroRow = 0;
    MivoCommon::TextArray m_criteriaLoaded, m_stepsLoaded, m_zeroLoaded;
};

void RegisterTestEditor();

} // namespace MivoTests
