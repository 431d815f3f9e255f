#include "tests/frmTest.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "common/Enumerations.h"
#include "common/Messages.h"
#include "common/Openers.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Properties.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "database/StoredFiles.h"
#include "fillers/FormTranslation.h"
#include "fillers/RowArrays.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "sampling_designer/frmDistributionTest.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace MivoTests {

using namespace MivoForms;

namespace {

constexpr int Row = 390;
constexpr int Height = 315;

QLabel *Label(QWidget *parent, const QString &text, const QString &tag, int left, int top, int width)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl") + tag);
    label->setProperty("Tag", tag);
    Place(label, left, top, width, Height);
    return label;
}

QGroupBox *Panel(QWidget *parent, const char *name, const QString &text, const QString &tag, int left, int top,
                 int width, int height)
{
    auto *box = new QGroupBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) box->setProperty("Tag", tag);
    Place(box, left, top, width, height);
    return box;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tag, int left, int top,
                    int width)
{
    QPushButton *b = TaggedButton(parent, name, text, tag);
    Place(b, left, top, width, 345);
    return b;
}

// The three states of a sampling kind: normal, tightened, reduced.
const char *const StateSuffix[] = {"", "Up", "Down"};

} // namespace

frmTest::frmTest(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setProperty("Tag", QStringLiteral("Test"));
    resize(TwipsToPixels(15600), TwipsToPixels(9800));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 15000, 9200);
    BuildHead(pane);
    BuildSamplingPanels(pane);
    BuildDesignedPanels(pane);
    BuildSidePanels(pane);
    for (QLineEdit *box : m_texts) box->installEventFilter(this);
    m_txtDocument->installEventFilter(this);
    m_texts.value(QStringLiteral("DocumentLink"))->installEventFilter(this);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

QLineEdit *frmTest::Text(QWidget *parent, const QString &column, const QString &name, int left, int top, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(100);
    Place(box, left, top, width, Height);
    if (!column.isEmpty()) m_texts.insert(column, box);
    return box;
}

QComboBox *frmTest::List(QWidget *parent, const QString &column, const QString &name, int kind, int left, int top,
                         int width)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    Place(combo, left, top, width, Height);
    if (kind > 0) MivoCommon::SetComboTypeTag(combo, kind);
    else m_textLists << column;
    if (!column.isEmpty()) m_lists.insert(column, combo);
    return combo;
}

void frmTest::BuildHead(QWidget *pane)
{
    Label(pane, tr("Number"), QStringLiteral("Number"), 120, 120, 1500);
    Text(pane, QStringLiteral("Number"), QStringLiteral("txtNumber"), 1680, 120, 2400);
    Label(pane, tr("Name"), QStringLiteral("Name"), 4300, 120, 1200);
    Text(pane, QStringLiteral("Name"), QStringLiteral("txtName"), 5560, 120, 4500);
    Label(pane, tr("Description"), QStringLiteral("Description"), 120, 120 + Row, 1500);
    Text(pane, QStringLiteral("Description"), QStringLiteral("txtDescription"), 1680, 120 + Row, 8380);
    Label(pane, tr("Link"), QStringLiteral("Link"), 120, 120 + 2 * Row, 1500);
    Text(pane, QStringLiteral("DocumentLink"), QStringLiteral("txtLink"), 1680, 120 + 2 * Row, 3400);
    Label(pane, tr("Document"), QStringLiteral("Document"), 5300, 120 + 2 * Row, 1200);
    m_txtDocument = Text(pane, QString(), QStringLiteral("txtDocument"), 6560, 120 + 2 * Row, 3000);
    m_txtDocument->setReadOnly(true);
    m_txtDocument->setBackgroundRole(QPalette::Button);
    m_cmdChooseDocument = Button(pane, "cmdChooseDocument", QStringLiteral("=>"), QStringLiteral("ChooseDocumentButton"),
                                 9620, 120 + 2 * Row, 440);
    connect(m_cmdChooseDocument, &QPushButton::clicked, this, [this] { ChooseDocument(); });
    const int top = 120 + 3 * Row;
    Label(pane, tr("Test Type"), QStringLiteral("TestType"), 120, top, 1500);
    QComboBox *type = List(pane, QStringLiteral("TestType"), QStringLiteral("cboTestType"), 4, 1680, top, 2400);
    connect(type, &QComboBox::currentIndexChanged, this, [this] { OnTestTypeChosen(); });
    Label(pane, tr("Result Test Type"), QStringLiteral("ResultTestType"), 4300, top, 1900);
    List(pane, QStringLiteral("ResultTestType"), QStringLiteral("cboResultTestType"), 32, 6260, top, 1700);
    Label(pane, tr("Normal Block Type"), QStringLiteral("NormalBlockType"), 8100, top, 1900);
    List(pane, QStringLiteral("NormalBlockType"), QStringLiteral("cboNormalBlockType"), 18, 10060, top, 1500);
}

// The attribute and variable panels share their level, inspection, switch
// and lock rows.
void frmTest::BuildSamplingPanels(QWidget *pane)
{
    const int top = 120 + 4 * Row + 120;
    for (const QString &kind : {QStringLiteral("Attribute"), QStringLiteral("Variable")}) {
        const bool attribute = kind == QStringLiteral("Attribute");
        QGroupBox *panel = Panel(pane, attribute ? "picAttributeSampling" : "picVariableSampling",
                                 attribute ? tr("Attribute Sampling") : tr("Variable Sampling"),
                                 kind + QStringLiteral("Sampling"), 120, top, 7300, attribute ? 3700 : 4500);
        m_panels.insert(panel->objectName(), panel);
        int y = 300;
        Label(panel, tr("Sampling Plan"), QStringLiteral("SamplingPlan"), 120, y, 1700);
        List(panel, kind + QStringLiteral("SamplingPlan"), QStringLiteral("cbo") + kind + QStringLiteral("SamplingPlan"),
             21, 1900, y, 1800);
        if (attribute) {
            Label(panel, tr("AQL Factor"), QStringLiteral("AQLFactor"), 3900, y, 1300);
            List(panel, QStringLiteral("AttributeAQLFactor"), QStringLiteral("cboAttributeAQLFactor"), 0, 5300, y, 1200);
        } else {
            Label(panel, tr("Method"), QStringLiteral("Method"), 3900, y, 1300);
            List(panel, QStringLiteral("VariableMethod"), QStringLiteral("cboVariableMethod"), 30, 5300, y, 1800);
            y += Row;
            Label(panel, tr("Check By"), QStringLiteral("CheckBy"), 120, y, 1700);
            List(panel, QStringLiteral("VariableSpecificationLimitType"), QStringLiteral("cboVariableLimitType"), 29,
                 1900, y, 1800);
            m_chkAutomatic = new QCheckBox(tr("Automatic Calculation"), panel);
            m_chkAutomatic->setObjectName(QStringLiteral("chkVariableAutomaticCalculation"));
            m_chkAutomatic->setProperty("Tag", QStringLiteral("AutomaticCalculation"));
            Place(m_chkAutomatic, 3900, y, 3200, Height);
            y += Row;
            Label(panel, tr("Lower AQL"), QStringLiteral("LowerAQL"), 120, y, 1700);
            List(panel, QStringLiteral("VariableLowerAQL"), QStringLiteral("cboVariableLowerAQL"), 0, 1900, y, 1200);
            Label(panel, tr("Upper AQL"), QStringLiteral("UpperAQL"), 3900, y, 1300);
            List(panel, QStringLiteral("VariableUpperAQL"), QStringLiteral("cboVariableUpperAQL"), 0, 5300, y, 1200);
        }
        y += Row + 60;
        Label(panel, tr("Inspection Level"), QStringLiteral("InspectionLevel"), 1900, y, 1800)->setObjectName(
            QStringLiteral("lbl") + kind + QStringLiteral("InspectionLevel"));
        Label(panel, tr("Inspection"), QStringLiteral("Inspection"), 3900, y, 1800)->setObjectName(
            QStringLiteral("lbl") + kind + QStringLiteral("Inspection"));
        const char *stateTexts[] = {"Normal", "Tightened", "Reduced"};
        for (int s = 0; s < 3; ++s) {
            y += Row;
            Label(panel, tr(stateTexts[s]), QString::fromLatin1(stateTexts[s]), 120, y, 1700)
                ->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(stateTexts[s]));
            const QString suffix = QString::fromLatin1(StateSuffix[s]);
            List(panel, kind + QStringLiteral("InspectionLevel") + suffix,
                 QStringLiteral("cbo") + kind + QStringLiteral("InspectionLevel") + suffix, 0, 1900, y, 1800);
            List(panel, kind + QStringLiteral("Inspection") + suffix,
                 QStringLiteral("cbo") + kind + QStringLiteral("Inspection") + suffix, 22, 3900, y, 1800);
        }
        // Switch to tightened and to reduced, and the lock: a number "of" a count.
        const struct {
            const char *text, *tag, *number, *count;
        } figures[] = {{"Tightened", "Switch", "InspectionLevelUpNumber", "InspectionLevelUpCount"},
                       {"Reduced", "Switch", "InspectionLevelDownNumber", "InspectionLevelDownCount"},
                       {"Lock", "Lock", "LockNumber", "LockCount"}};
        y += Row + 60;
        for (const auto &f : figures) {
            QLabel *caption = Label(panel, tr(f.tag), QString::fromLatin1(f.tag), 120, y, 1000);
            caption->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(f.number) + QStringLiteral("Caption"));
            if (QString::fromLatin1(f.tag) == QStringLiteral("Switch")) {
                QLabel *state = Label(panel, tr(f.text), QString::fromLatin1(f.text), 1100, y, 1000);
                state->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(f.number) + QStringLiteral("State"));
            }
            const QString number = kind + QString::fromLatin1(f.number), count = kind + QString::fromLatin1(f.count);
            Text(panel, number, QStringLiteral("txt") + number, 2200, y, 800);
            Label(panel, tr("of"), QStringLiteral("NumberOFnumber"), 3100, y, 500)
                ->setObjectName(QStringLiteral("lbl") + number + QStringLiteral("Of"));
            Text(panel, count, QStringLiteral("txt") + count, 3700, y, 800);
            y += Row;
        }
    }
    // The criterion measured by variable sampling.
    QGroupBox *criterion = Panel(pane, "picVariableCriterion", tr("Variable Criterion"), QStringLiteral("VariableCriterion"),
                                 120, top + 4600, 7300, 1100);
    m_panels.insert(criterion->objectName(), criterion);
    Label(criterion, tr("Criterion"), QStringLiteral("Criterion"), 120, 300, 1700);
    m_txtVariableCriterion = Text(criterion, QString(), QStringLiteral("txtVariableCriterion"), 1900, 300, 4600);
    m_txtVariableCriterion->setReadOnly(true);
    m_txtVariableCriterion->setBackgroundRole(QPalette::Button);
    m_cmdChooseVariableCriterion = Button(criterion, "cmdChooseVariableCriterion", QStringLiteral("=>"),
                                          QStringLiteral("ChooseCriteria"), 6600, 300, 440);
    connect(m_cmdChooseVariableCriterion, &QPushButton::clicked, this, [this] { ChooseVariableCriterion(); });
    Label(criterion, tr("Block Type"), QStringLiteral("BlockType"), 120, 300 + Row, 1700);
    List(criterion, QStringLiteral("VariableBlockType"), QStringLiteral("cboVariableBlockType"), 18, 1900, 300 + Row,
         1800);
}

void frmTest::BuildDesignedPanels(QWidget *pane)
{
    const int top = 120 + 4 * Row + 120;
    QGroupBox *checkAll = Panel(pane, "picCheckAll", QString(), QString(), 120, top, 7300, 1000);
    m_panels.insert(checkAll->objectName(), checkAll);
    Label(checkAll, tr("Acceptance Number"), QStringLiteral("AcceptanceNumber"), 120, 240, 2200);
    Text(checkAll, QStringLiteral("CheckAllAcceptanceNumber"), QStringLiteral("txtCheckAllAcceptanceNumber"), 2400, 240, 900);
    Label(checkAll, tr("Rejection Number"), QStringLiteral("RejectionNumber"), 120, 240 + Row, 2200)
        ->setObjectName(QStringLiteral("lblCheckAllRejectionNumber"));
    Text(checkAll, QStringLiteral("CheckAllRejectionNumber"), QStringLiteral("txtCheckAllRejectionNumber"), 2400,
         240 + Row, 900);

    QGroupBox *designed = Panel(pane, "picDesignedSampling", tr("Designed Sampling"), QStringLiteral("DesignedSampling"),
                                120, top, 7300, 2200);
    m_panels.insert(designed->objectName(), designed);
    const struct {
        const char *column, *text, *tag;
    } risks[] = {{"DesignedSamplingAQL", "AQL", "AQL"},
                 {"DesignedSamplingProducersRisk", "Producer's Risk", "ProducersRisk"},
                 {"DesignedSamplingLTPD", "LTPD", "LTPD"},
                 {"DesignedSamplingConsumersRisk", "Consumer's Risk", "ConsumersRisk"}};
    int y = 300;
    for (const auto &r : risks) {
        Label(designed, tr(r.text), QString::fromLatin1(r.tag), 120, y, 1900)
            ->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(r.column));
        Text(designed, QString::fromLatin1(r.column), QStringLiteral("txt") + QString::fromLatin1(r.column), 2100, y, 1200);
        y += Row;
    }
    QGroupBox *models = Panel(designed, "fraDesignedSamplingDistribution", tr("Distribution"),
                              QStringLiteral("Distribution"), 3600, 240, 2200, 1300);
    const char *modelTexts[] = {"Binomial", "Hypergeometric", "Poisson"};
    for (int i = 0; i < 3; ++i) {
        m_optDistribution[i] = new QRadioButton(tr(modelTexts[i]), models);
        m_optDistribution[i]->setObjectName(QStringLiteral("optDesignedSamplingDistribution%1").arg(i));
        m_optDistribution[i]->setProperty("Tag", QString::fromLatin1(modelTexts[i]));
        Place(m_optDistribution[i], 120, 280 + i * 320, 2000, 300);
    }
    m_cmdDesign = Button(designed, "cmdDesignedSamplingDesign", tr("Design"), QStringLiteral("Design"), 6000, 300, 1200);
    connect(m_cmdDesign, &QPushButton::clicked, this, [this] { OpenDesigner(); });

    QGroupBox *steps = Panel(pane, "picUserDefinedSampling", tr("User Defined Sampling"),
                             QStringLiteral("UserDefinedSampling"), 120, top, 7300, 3200);
    m_panels.insert(steps->objectName(), steps);
    m_flexSteps = new Platform::FlexGrid(steps);
    m_flexSteps->setObjectName(QStringLiteral("flexUserDefinedSampling"));
    Place(m_flexSteps, 120, 300, 5600, 2760);
    m_cmdAddNewStep = Button(steps, "cmdAddNewUserDefinedSampling", tr("Add New"), QStringLiteral("AddNew"), 5840, 300, 1340);
    m_cmdChangeStep = Button(steps, "cmdChangeUserDefinedSampling", tr("Change"), QStringLiteral("Change"), 5840, 720, 1340);
    m_cmdDeleteStep = Button(steps, "cmdDeleteUserDefinedSampling", tr("Delete"), QStringLiteral("Delete"), 5840, 1140, 1340);
    m_cmdStepUp = Button(steps, "cmdUserDefinedSampleUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"), 5840, 1560, 1340);
    m_cmdStepDown = Button(steps, "cmdUserDefinedSampleDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"), 5840, 1980, 1340);
    m_cmdGraph = Button(steps, "cmdGraph", tr("Graph"), QStringLiteral("Graph"), 5840, 2600, 1340);
    connect(m_cmdGraph, &QPushButton::clicked, this, [this] { OpenDesigner(); });

    QGroupBox *noControl = Panel(pane, "picNoControl", QString(), QString(), 120, top, 7300, 1400);
    m_panels.insert(noControl->objectName(), noControl);
    Label(noControl, tr("Subgroup Sample Size"), QStringLiteral("SubgroupSampleSize"), 120, 240, 2600);
    Text(noControl, QStringLiteral("NoControlSubgroupSampleSize"), QStringLiteral("txtNoControlSubgroupSampleSize"), 2800,
         240, 900);
    Label(noControl, tr("Subgroups Number"), QStringLiteral("SubgroupsNumber"), 120, 240 + Row, 2600);
    Text(noControl, QStringLiteral("NoControlSubGroupsNumber"), QStringLiteral("txtNoControlSubGroupsNumber"), 2800,
         240 + Row, 900);
    Label(noControl, tr("Sample Size"), QStringLiteral("SampleSize"), 120, 240 + 2 * Row, 2600);
    m_txtNoControlSampleSize = Text(noControl, QString(), QStringLiteral("txtNoControlSampleSize"), 2800, 240 + 2 * Row, 900);
    m_txtNoControlSampleSize->setReadOnly(true);
    m_txtNoControlSampleSize->setBackgroundRole(QPalette::Button);

    QGroupBox *dodgeRomig = Panel(pane, "picDodgeRomig", QString(), QString(), 120, top, 7300, 600);
    m_panels.insert(dodgeRomig->objectName(), dodgeRomig);
}

void frmTest::BuildSidePanels(QWidget *pane)
{
    const int top = 120 + 4 * Row + 120;
    QGroupBox *criteria = Panel(pane, "picCriteria", tr("Criteria"), QStringLiteral("Criteria"), 7600, top, 7300, 3300);
    m_panels.insert(criteria->objectName(), criteria);
    m_flexCriteria = new Platform::FlexGrid(criteria);
    m_flexCriteria->setObjectName(QStringLiteral("flexCriteria"));
    Place(m_flexCriteria, 120, 300, 5600, 2400);
    m_cboCriteriaBlockType = List(criteria, QString(), QStringLiteral("cboCriteriaBlockType"), 18, 120, 2800, 2400);
    m_cmdAddNewCriteria = Button(criteria, "cmdAddNewCriteria", tr("Add New"), QStringLiteral("AddNew"), 5840, 300, 1340);
    m_cmdDeleteCriteria = Button(criteria, "cmdDeleteCriteria", tr("Delete"), QStringLiteral("Delete"), 5840, 720, 1340);
    m_cmdCriteriaUp = Button(criteria, "cmdCriteriaUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"), 5840, 1140, 1340);
    m_cmdCriteriaDown = Button(criteria, "cmdCriteriaDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"), 5840, 1560, 1340);

    QGroupBox *zero = Panel(pane, "picZeroSampling", tr("Zero Sampling"), QStringLiteral("ZeroSampling"), 7600,
                            top + 3400, 7300, 3200);
    m_panels.insert(zero->objectName(), zero);
    Label(zero, tr("Lot Size Type"), QStringLiteral("LotSizeType"), 120, 300, 1800);
    QComboBox *lotSize = List(zero, QStringLiteral("ZeroLotSizeType"), QStringLiteral("cboZeroSamplingLotSize"), 35,
                              2000, 300, 1800);
    connect(lotSize, &QComboBox::activated, this, [this] { OnZeroLotSizeChosen(); });
    Label(zero, tr("Reduced"), QStringLiteral("Reduced"), 120, 300 + Row, 1500)->setObjectName(QStringLiteral("lblZeroReduced"));
    m_flexZero = new Platform::FlexGrid(zero);
    m_flexZero->setObjectName(QStringLiteral("flexZeroSampling"));
    Place(m_flexZero, 120, 300 + 2 * Row, 5600, 1900);
    Label(zero, tr("Tightened"), QStringLiteral("Tightened"), 120, 2900, 1500)->setObjectName(QStringLiteral("lblZeroTightened"));
    m_cmdZeroAddNew = Button(zero, "cmdZeroSamplingAddNew", tr("Add New"), QStringLiteral("AddNew"), 5840, 300, 1340);
    m_cmdZeroChange = Button(zero, "cmdZeroSamplingChange", tr("Change"), QStringLiteral("Change"), 5840, 720, 1340);
    m_cmdZeroDelete = Button(zero, "cmdZeroSamplingDelete", tr("Delete"), QStringLiteral("Delete"), 5840, 1140, 1340);
    m_cmdZeroDefault = Button(zero, "cmdZeroSamplingDefault", tr("Default"), QStringLiteral("Default"), 5840, 1560, 1340);
    m_cmdZeroUp = Button(zero, "cmdZeroSamplingUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"), 5840, 1980, 1340);
    m_cmdZeroDown = Button(zero, "cmdZeroSamplingDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"), 5840, 2400, 1340);

    QGroupBox *preliminary = Panel(pane, "picPreliminaryStep", tr("Preliminary Step"), QStringLiteral("PreliminaryStep"),
                                   120, top + 5800, 7300, 1300);
    m_panels.insert(preliminary->objectName(), preliminary);
    Label(preliminary, tr("Count"), QStringLiteral("Count"), 120, 300, 1300);
    Text(preliminary, QStringLiteral("PreliminaryStepCount"), QStringLiteral("txtPreliminaryStepCount"), 1500, 300, 800);
    Label(preliminary, tr("Period"), QStringLiteral("Period"), 2500, 300, 1100);
    Text(preliminary, QStringLiteral("PreliminaryStepPeriod"), QStringLiteral("txtPreliminaryStepPeriod"), 3700, 300, 800);
    List(preliminary, QStringLiteral("PreliminaryStepPeriodType"), QStringLiteral("cboPreliminaryStepPeriod"), 9, 4600,
         300, 1500);
    Label(preliminary, tr("Acceptance Number"), QStringLiteral("AcceptanceNumber"), 120, 300 + Row, 2100)
        ->setObjectName(QStringLiteral("lblPreliminaryAcceptanceNumber"));
    Text(preliminary, QStringLiteral("PreliminaryStepAcceptanceNumber"), QStringLiteral("txtPreliminaryAcceptanceNumber"),
         2300, 300 + Row, 800);
    Label(preliminary, tr("Rejection Number"), QStringLiteral("RejectionNumber"), 3300, 300 + Row, 2100)
        ->setObjectName(QStringLiteral("lblPreliminaryRejectionNumber"));
    Text(preliminary, QStringLiteral("PreliminaryStepRejectionNumber"), QStringLiteral("txtPreliminaryRejectionNumber"),
         5500, 300 + Row, 800);
    SetUpGrids();
}

bool frmTest::SetFormLanguage() { return TranslateChildForm(this, m_caption, true); }

// ---- opening --------------------------------------------------------------

void frmTest::LoadForm()
{
    m_pending = PendingNone;
    m_stepRow = m_zeroRow = 0;
    for (Platform::FlexGrid *grid : {m_flexCriteria, m_flexSteps, m_flexZero}) grid->SetRows(1);
    for (const QString &column : m_textLists) {
        QComboBox *combo = m_lists.value(column);
        combo->clear();
        if (column.contains(QStringLiteral("InspectionLevel")))
            MivoDataBase::LoadInspectionLevelCombo(combo, column.startsWith(QStringLiteral("Attribute")) ? 3 : 4);
        else
            MivoDataBase::LoadFactorCombo(combo, column.startsWith(QStringLiteral("Attribute")) ? 3 : 4, 0, 0);
    }
    m_caption->setCaption(QStringLiteral("Test"));
    SetFormLanguage();
    Reset();
    m_criteriaLoaded.ReDim(0, 0);
    m_stepsLoaded.ReDim(0, 0);
    m_zeroLoaded.ReDim(0, 0);
    switch (m_action) {
    case 1:
        Lock(false);
        ApplyDefaults();
        TakeSnapshots();
        m_caption->setOKvisible(true);
        RefreshCriteriaButtons();
        break;
    case 2:
    case 3:
    case 4: {
        TestRecord record;
        if (record.Load(m_id)) ApplyRecord(record);
        LoadGrids();
        Lock(m_action != 2);
        if (m_action == 2) TakeSnapshots();
        m_caption->setOKvisible(m_action != 4);
        if (m_action == 2) RefreshCriteriaButtons();
        break;
    }
    default: break;
    }
}

bool frmTest::Reset()
{
    for (const QString &column : {QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Description"),
                                  QStringLiteral("DocumentLink")})
        m_texts.value(column)->clear();
    m_txtDocument->clear();
    m_txtDocument->setProperty("Tag", QString());
    for (QComboBox *combo : m_lists)
        if (combo->count() > 0) combo->setCurrentIndex(0);
    if (m_cboCriteriaBlockType->count() > 0) m_cboCriteriaBlockType->setCurrentIndex(0);
    for (const QString &kind : {QStringLiteral("Attribute"), QStringLiteral("Variable")})
        for (const char *figure : {"InspectionLevelUpNumber", "InspectionLevelUpCount", "InspectionLevelDownNumber",
                                   "InspectionLevelDownCount", "LockNumber", "LockCount"})
            m_texts.value(kind + QString::fromLatin1(figure))->setText(QStringLiteral("0"));
    m_chkAutomatic->setChecked(true);
    for (const char *risk : {"DesignedSamplingAQL", "DesignedSamplingProducersRisk", "DesignedSamplingLTPD",
                             "DesignedSamplingConsumersRisk"})
        m_texts.value(QString::fromLatin1(risk))->setText(QStringLiteral("0"));
    m_optDistribution[0]->setChecked(true);
    m_texts.value(QStringLiteral("CheckAllAcceptanceNumber"))->setText(QStringLiteral("0"));
    m_texts.value(QStringLiteral("CheckAllRejectionNumber"))->setText(QStringLiteral("1"));
    m_texts.value(QStringLiteral("NoControlSubgroupSampleSize"))->setText(QStringLiteral("1"));
    m_texts.value(QStringLiteral("NoControlSubGroupsNumber"))->setText(QStringLiteral("1"));
    m_txtNoControlSampleSize->setText(QStringLiteral("1"));
    OnTestTypeChosen();
    OnZeroLotSizeChosen();
    return true;
}

void frmTest::ApplyDefaults()
{
    QStringList names;
    for (const QString &kind : {QStringLiteral("Attribute"), QStringLiteral("Variable")}) {
        names << kind + QStringLiteral("SamplingPlan");
        for (const char *s : StateSuffix) names << kind + QStringLiteral("Inspection") + QString::fromLatin1(s);
        for (const char *s : StateSuffix) names << kind + QStringLiteral("InspectionLevel") + QString::fromLatin1(s);
        for (const char *figure : {"InspectionLevelUpNumber", "InspectionLevelUpCount", "InspectionLevelDownNumber",
                                   "InspectionLevelDownCount", "LockNumber", "LockCount"})
            names << kind + QString::fromLatin1(figure);
    }
    names << QStringLiteral("AttributeAQLFactor") << QStringLiteral("VariableMethod")
          << QStringLiteral("VariableSpecificationLimitType") << QStringLiteral("VariableLowerAQL")
          << QStringLiteral("VariableUpperAQL") << QStringLiteral("VariableAutomaticCalculation")
          << QStringLiteral("DesignedSamplingAQL") << QStringLiteral("DesignedSamplingProducersRisk")
          << QStringLiteral("DesignedSamplingLTPD") << QStringLiteral("DesignedSamplingConsumersRisk")
          << QStringLiteral("DesignedSamplingDistribution");
    MivoCommon::TextArray requests(2, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) requests(1, i + 1) = names[i];
    MivoDataBase::GetPropertyByArray(requests);
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const QString value = requests(2, i + 1);
        if (name == QStringLiteral("VariableAutomaticCalculation")) {
            m_chkAutomatic->setChecked(MivoCommon::GetBoolTextOrDefault(value, QStringLiteral("False"))
                                       == QStringLiteral("True"));
        } else if (name == QStringLiteral("DesignedSamplingDistribution")) {
            const QString model = MivoCommon::NormalizeNumber(value, false, QStringLiteral("2"));
            m_optDistribution[model == QStringLiteral("3") ? 1 : model == QStringLiteral("4") ? 2 : 0]->setChecked(true);
        } else if (name.startsWith(QStringLiteral("DesignedSampling"))) {
            m_texts.value(name)->setText(MivoCommon::NormalizeNumber(value, false, QStringLiteral("0")));
        } else if (m_texts.contains(name)) {
            // A setting not given keeps the box's "0" rather than leaving a
            // number box empty.
            if (!value.isEmpty()) m_texts.value(name)->setText(value);
        } else if (m_textLists.contains(name)) {
            MivoCommon::SetComboText(m_lists.value(name), value);
        } else if (QComboBox *combo = m_lists.value(name)) {
            MivoCommon::SelectComboByID(combo, MivoCommon::NormalizeNumber(value, true, QStringLiteral("1")).toInt(),
                                        false, QString());
        }
    }
}

void frmTest::ApplyRecord(const TestRecord &record)
{
    for (const QString &column : TestRecord::LoadOrder()) {
        const QString value = record.Value(column);
        if (column == QStringLiteral("DocumentID")) {
            MivoDataBase::SetDBTextBoxNameID(m_txtDocument, QStringLiteral("Document"), value, MivoCommon::EmptyDate(),
                                             QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("   "),
                                             false);
        } else if (column == QStringLiteral("CriteriaID")) {
            MivoDataBase::SetDBTextBoxNameID(m_txtVariableCriterion, QStringLiteral("Criteria"), value,
                                             MivoCommon::EmptyDate(), QStringLiteral("Number"), QStringLiteral("Name"),
                                             QStringLiteral("   "), false);
        } else if (column == QStringLiteral("VariableAutomaticCalculation")) {
            m_chkAutomatic->setChecked(MivoCommon::GetBoolTextOrDefault(value, QStringLiteral("False"))
                                       == QStringLiteral("True"));
        } else if (column == QStringLiteral("DesignedSamplingDistribution")) {
            m_optDistribution[value == QStringLiteral("4") ? 2 : value == QStringLiteral("3") ? 1 : 0]->setChecked(true);
        } else if (m_texts.contains(column)) {
            m_texts.value(column)->setText(value);
        } else if (m_textLists.contains(column)) {
            MivoCommon::SetComboText(m_lists.value(column), value);
        } else if (QComboBox *combo = m_lists.value(column)) {
            bool whole = false;
            const qint32 number = value.toInt(&whole);
            if (whole) {
                MivoCommon::SelectComboByID(combo, number, false, QString());
                if (column == QStringLiteral("ZeroLotSizeType")) OnZeroLotSizeChosen();
            }
        }
    }
    UpdateSampleSize();
}

TestRecord frmTest::CurrentRecord() const
{
    TestRecord record;
    for (const TestColumn &c : TestRecord::Columns()) {
        const QString &column = c.name;
        if (column == QStringLiteral("DocumentID") || column == QStringLiteral("CriteriaID")) {
            const QString tag = (column == QStringLiteral("DocumentID") ? m_txtDocument : m_txtVariableCriterion)
                                    ->property("Tag")
                                    .toString();
            record.Set(column, tag.isEmpty() ? QStringLiteral("0") : tag);
        } else if (column == QStringLiteral("VariableAutomaticCalculation")) {
            record.Set(column, m_chkAutomatic->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        } else if (column == QStringLiteral("DesignedSamplingDistribution")) {
            record.Set(column, m_optDistribution[2]->isChecked()   ? QStringLiteral("4")
                               : m_optDistribution[1]->isChecked() ? QStringLiteral("3")
                                                                   : QStringLiteral("2"));
        } else if (m_texts.contains(column)) {
            record.Set(column, m_texts.value(column)->text());
        } else if (m_textLists.contains(column)) {
            record.Set(column, m_lists.value(column)->currentText());
        } else if (QComboBox *combo = m_lists.value(column)) {
            record.Set(column, MivoCommon::GetComboValue(combo));
        }
    }
    return record;
}

void frmTest::Lock(bool locked)
{
    m_locked = locked;
    for (QLineEdit *box : m_texts) box->setReadOnly(locked);
    for (QComboBox *combo : m_lists) combo->setEnabled(!locked);
    m_lists.value(QStringLiteral("VariableSamplingPlan"))->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cmdChooseDocument, m_cboCriteriaBlockType, m_cmdDeleteCriteria,
                                                       m_chkAutomatic, m_cmdChooseVariableCriterion, m_optDistribution[0],
                                                       m_optDistribution[1], m_optDistribution[2], m_cmdAddNewStep,
                                                       m_cmdChangeStep, m_cmdDeleteStep, m_cmdZeroAddNew, m_cmdZeroChange,
                                                       m_cmdZeroDelete, m_cmdZeroDefault})
        w->setEnabled(!locked);
    RefreshCriteriaButtons();
    for (auto [up, down, grid] : {std::tuple{m_cmdStepUp, m_cmdStepDown, m_flexSteps},
                                  std::tuple{m_cmdZeroUp, m_cmdZeroDown, m_flexZero}}) {
        if (locked) {
            up->setEnabled(false);
            down->setEnabled(false);
        } else {
            MivoCommon::EnableFlexButtons(grid, up, down);
        }
    }
}

void frmTest::ShowPanels()
{
    const qint16 type = MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1);
    if (type < 1 || type > 9) return;
    auto shown = [type](std::initializer_list<int> types) { return std::find(types.begin(), types.end(), type) != types.end(); };
    m_panels.value(QStringLiteral("picCheckAll"))->setVisible(type == 1);
    m_panels.value(QStringLiteral("picAttributeSampling"))->setVisible(type == 3);
    m_panels.value(QStringLiteral("picVariableSampling"))->setVisible(type == 4);
    m_panels.value(QStringLiteral("picVariableCriterion"))->setVisible(type == 4);
    m_panels.value(QStringLiteral("picDesignedSampling"))->setVisible(type == 5);
    m_panels.value(QStringLiteral("picUserDefinedSampling"))->setVisible(type == 6);
    m_panels.value(QStringLiteral("picNoControl"))->setVisible(type == 7);
    m_panels.value(QStringLiteral("picCriteria"))->setVisible(type != 4);
    m_panels.value(QStringLiteral("picDodgeRomig"))->setVisible(type == 8);
    m_panels.value(QStringLiteral("picZeroSampling"))->setVisible(type == 9);
    m_panels.value(QStringLiteral("picPreliminaryStep"))->setVisible(shown({3, 4, 5, 6, 8, 9}));
}

void frmTest::OnTestTypeChosen()
{
    ShowPanels();
    // A variable test chooses its criterion afresh.
    if (MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1) == 4) {
        m_txtVariableCriterion->clear();
        m_txtVariableCriterion->setProperty("Tag", QString());
    }
}

void frmTest::OnZeroLotSizeChosen()
{
    m_texts.value(QStringLiteral("PreliminaryStepCount"))->setText(QStringLiteral("1"));
    m_texts.value(QStringLiteral("PreliminaryStepPeriod"))->setText(QStringLiteral("0"));
    m_texts.value(QStringLiteral("PreliminaryStepAcceptanceNumber"))->setText(QStringLiteral("0"));
    m_texts.value(QStringLiteral("PreliminaryStepRejectionNumber"))->setText(QStringLiteral("1"));
    QComboBox *period = m_lists.value(QStringLiteral("PreliminaryStepPeriodType"));
    if (period->count() > 0) period->setCurrentIndex(0);
    m_flexZero->SetRows(1);
}

void frmTest::UpdateSampleSize()
{
    const qint64 size = MivoCommon::NormalizeNumber(m_texts.value(QStringLiteral("NoControlSubgroupSampleSize"))->text(),
                                                    true, QStringLiteral("1"))
                            .toLongLong()
                        * MivoCommon::NormalizeNumber(m_texts.value(QStringLiteral("NoControlSubGroupsNumber"))->text(),
                                                      true, QStringLiteral("1"))
                              .toLongLong();
    m_txtNoControlSampleSize->setText(QString::number(size));
}

// ---- checks when a box is left ------------------------------------------------

bool frmTest::RefuseBox(QLineEdit *box) const
{
    const QString column = m_texts.key(box);
    const QString text = box->text();
    auto atLeast = [&text](const char *limit) {
        return MivoCommon::CheckValueCondition(text, true, QStringLiteral(">="), QString::fromLatin1(limit), QString());
    };
    if (column.endsWith(QStringLiteral("Number")) && (column.contains(QStringLiteral("InspectionLevel"))
                                                       || column.contains(QStringLiteral("Lock"))))
        return MivoCommon::CheckValueCondition(text, true, QString(), QString(), QString());
    if (column.endsWith(QStringLiteral("Count")) && !column.startsWith(QStringLiteral("Preliminary")))
        return MivoCommon::CheckValueCondition(text, true, QString(), QString(), QString());
    if (column == QStringLiteral("CheckAllAcceptanceNumber") || column == QStringLiteral("PreliminaryStepAcceptanceNumber")
        || column == QStringLiteral("PreliminaryStepPeriod"))
        return atLeast("0");
    if (column == QStringLiteral("CheckAllRejectionNumber") || column == QStringLiteral("PreliminaryStepRejectionNumber")
        || column == QStringLiteral("PreliminaryStepCount") || column.startsWith(QStringLiteral("NoControl")))
        return atLeast("1");
    if (column.startsWith(QStringLiteral("DesignedSampling")))
        return MivoCommon::CheckValueCondition(text, false, QStringLiteral("><"), QStringLiteral("0"), QStringLiteral("1"));
    return false;
}

bool frmTest::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::MouseButtonDblClick) {
        if (box == m_txtDocument && !box->property("Tag").toString().isEmpty())
            MivoDataBase::OpenDBFile(box->property("Tag").toString(), MivoCommon::EmptyDate(), 3);
        else if (box == m_texts.value(QStringLiteral("DocumentLink")) && !box->text().isEmpty())
            MivoCommon::OpenUrl(box->text());
    }
    if (box && event->type() == QEvent::FocusOut && !box->isReadOnly() && isVisible() && m_texts.key(box) != QString()) {
        if (RefuseBox(box)) {
            // A refused value keeps the focus in its box.
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
        } else if (m_texts.key(box).startsWith(QStringLiteral("NoControl"))) {
            UpdateSampleSize();
        }
    }
    return RecordForm::eventFilter(watched, event);
}

// ---- choosers and the designer ------------------------------------------------

void frmTest::ChooseDocument()
{
    // Until the document manager is built, documents are chosen from the
    // generic list of their kind.
    if (OpenCommonChooser(this, 1, false, true, 0, QString(), QStringLiteral("0")) != 0) m_pending = PendingDocument;
}

void frmTest::TakeDocument()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(2) < 1 || answer.UBound(1) < 3 || answer(1, 1).isEmpty()) return;
    // The generic list hands back the name in column 4 (column 3 is its third column).
    const QString name = answer.UBound(1) >= 4 ? answer(4, 1) : answer(3, 1);
    m_txtDocument->setProperty("Tag", answer(1, 1));
    m_txtDocument->setText(answer(2, 1) + QStringLiteral("   ") + name);
}

void frmTest::ChooseVariableCriterion()
{
    if (OpenCommonChooser(this, 18, false, true, 0, QString(), QStringLiteral("0")) != 0)
        m_pending = PendingVariableCriterion;
}

void frmTest::TakeVariableCriterion()
{
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(2) < 1 || answer.UBound(1) < 4 || answer(1, 1).isEmpty()) return;
    const QString id = answer(1, 1);
    const QString text = answer(2, 1) + QStringLiteral("   ") + answer(4, 1);
    MivoCommon::ClearReturnArray();
    MivoForms::ClearReturnArray();
    const QString type = MivoDataBase::GetOneValueBySQL(
        MivoDataBase::MainIndex, QStringLiteral("SELECT CriteriaType FROM Criteria WHERE ObjectID = ") + MivoDataBase::IDToSQL(id),
        {QStringLiteral("Criteria")}, MivoCommon::EmptyDate(), QString(), QString(), QString(), false);
    if (type == QStringLiteral("1")) {
        m_txtVariableCriterion->setProperty("Tag", id);
        m_txtVariableCriterion->setText(text);
    } else {
        MivoCommon::ShowMessage(QStringLiteral("OnlyValueTypeCriteriaCanBeUsed"), Platform::vbExclamation);
    }
}

void frmTest::OpenDesigner()
{
    MivoCommon::ClearReturnArray();
    auto *designer = qobject_cast<MivoDesigner::frmDistributionTest *>(NewForm(QStringLiteral("frmDistributionTest")));
    if (!designer) return;
    designer->SetAction(m_action);
    designer->SetTestType(MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1));
    designer->SetAQL(m_texts.value(QStringLiteral("DesignedSamplingAQL"))->text());
    designer->SetProducersRisk(m_texts.value(QStringLiteral("DesignedSamplingProducersRisk"))->text());
    designer->SetLTPD(m_texts.value(QStringLiteral("DesignedSamplingLTPD"))->text());
    designer->SetConsumersRisk(m_texts.value(QStringLiteral("DesignedSamplingConsumersRisk"))->text());
    designer->SetDistribution(m_optDistribution[2]->isChecked() ? 4 : m_optDistribution[1]->isChecked() ? 3 : 2);
    designer->ShowMultiplePlan(MivoCommon::FlexToArray(*m_flexSteps));
    if (ShowMivoForm(designer, this, false)) m_pending = PendingDesigner;
}

void frmTest::TakeDesigner()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    const qint16 type = MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1);
    if (type == 5) {
        if (answer.UBound(2) < 1 || answer.UBound(1) < 5) return;
        const char *boxes[] = {"DesignedSamplingAQL", "DesignedSamplingProducersRisk", "DesignedSamplingLTPD",
                               "DesignedSamplingConsumersRisk"};
        for (int c = 0; c < 4; ++c) m_texts.value(QString::fromLatin1(boxes[c]))->setText(answer(c + 1, 1));
        const QString model = answer(5, 1);
        m_optDistribution[model == QStringLiteral("3") ? 1 : model == QStringLiteral("4") ? 2 : 0]->setChecked(true);
    } else if (type == 6) {
        if (answer.UBound(1) < 6) return;
        MivoCommon::AppendReturnRowsToFlex(*m_flexSteps, true);
        if (!m_locked) MivoCommon::EnableFlexButtons(m_flexSteps, m_cmdStepUp, m_cmdStepDown);
    }
}

bool frmTest::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    m_pending = PendingNone;
    try {
        switch (pending) {
        case PendingDocument: TakeDocument(); break;
        case PendingCriteria: TakeCriteria(); break;
        case PendingVariableCriterion: TakeVariableCriterion(); break;
        case PendingDesigner: TakeDesigner(); break;
        case PendingStepAdd: TakeStep(false); break;
        case PendingStepChange: TakeStep(true); break;
        case PendingZeroAdd: TakeZeroStep(false); break;
        case PendingZeroChange: TakeZeroStep(true); break;
        default: break;
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// ---- OK ---------------------------------------------------------------------------

void frmTest::OnOK()
{
    if (m_action != 1 && m_action != 2 && m_action != 3) return;
    const TestRecord record = CurrentRecord();
    if (m_action != 3) {
        const QStringList keys = record.Checks(m_action, m_id, HasDefaultZeroStep());
        if (!ShowCheckMessages(keys)) return;
    }
    QString id = m_id;
    if (!record.Save(m_action, id, GridWriters())) return;
    m_id = id;
    close();
}

void frmTest::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

void RegisterTestEditor()
{
    RegisterForm(QStringLiteral("frmTest"), [] { return new frmTest; });
    RegisterMenuCommand({QStringLiteral("Tests"), QStringLiteral("frmCommon"), TestFormType, 0, 0, true});
}

} // namespace MivoTests
