/*
 * Gathers the inputs of a sampling plan, has it designed in a run beside the form and draws the
 * outcome as charts. Test type 5 designs a plan from the AQL, the LTPD and two risks; test type 6
 * takes the steps in the grid. Design() copies the boxes and steps into a DesignInputs for
 * DesignRun, and OnDesignFinished() keeps the returned tables in the form, so choosing another
 * distribution redraws from them without a new run. LoadForm() resets boxes, grid and tables, so
 * an opener's values must be set after it. OnOK() hands the plan back through the shared return
 * array, which the step editor uses too.
 */
#include "sampling_designer/frmDistributionTest.h"

#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "sampling_designer/DesignRun.h"
#include "sampling_designer/DesignerChartView.h"
#include "shell/Caption.h"
#include "shell/ColumnChecks.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace MivoDesigner {

using namespace MivoForms;
using MivoDataBase::ModelBinomial;
using MivoDataBase::ModelHypergeometric;
using MivoDataBase::ModelPoisson;

namespace {

// The step grid's columns.
enum StepColumn { ColFrom = 0, ColKey = 1, ColTo = 2, ColSample = 3, ColAcceptance = 4, ColRejection = 5 };

// The margin of the inputs below the caption bar, and the height of the
// step grid (its header and five steps; more scroll), in twips.
constexpr int InputsTop = 120;
constexpr int StepsHeight = 2160;

// The object name matters beyond styling: CompletenessCheck() finds the input labels by it to
// quote their captions, so a label renamed here must be renamed there too. An empty tag sets no
// Tag property.
QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

// A number box at least as wide as the width given in twips.
QLineEdit *Box(QWidget *parent, const char *name, int widthTwips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    return box;
}

// A grid of captions and boxes filling a panel.
QGridLayout *PanelGrid(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

// A box's number as the person typed it (its condition has refused any
// other text); 0 for an empty box.
double NumberOf(const QString &text, bool whole)
{
    bool ok = false;
    const double value = MivoCommon::NumericValue(text, &ok);
    if (!ok) return 0;
    if (!whole) return value;
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    const double rounded = std::nearbyint(value);
    // A number outside the range of qint32 counts as 0, so callers can cast the result to qint32
    // without overflow.
    if (rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min()) return 0;
    return rounded;
}

// A figure handed to the designer, in the program's form (a stored plan's)
// or as its opener's box shows it, in the form the person reads in a box.
QString ShownHanded(const QString &text)
{
    // The text is first read with a point as its decimal sign. If that works, the point is swapped
    // for the regional separator, so 0.01 shows as 0,01 where that is a comma; text that fails the
    // reading is passed on untouched.
    bool canonical = false;
    MivoCommon::NumericValue(text, u'.', &canonical);
    return canonical ? QString(text).replace(u'.', MivoCommon::DecimalSeparator()) : text;
}

} // namespace

// The widgets are built before the run is connected, because the slots for progress and outcome
// write to the caption bar, the buttons and the charts.
frmDistributionTest::frmDistributionTest(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmDistributionTest"));
    resize(TwipsToPixels(16500), TwipsToPixels(9600));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_caption->setProgressVisible(true);
    // The caption bar, the step grid across the form (a user-defined plan's)
    // and the inputs in a row under it, the charts filling the rest 100 twips
    // from the sides and 200 from the bottom. The grid has a row of its own
    // so that its lot sizes, sample sizes, acceptance and rejection numbers
    // show whole beside its buttons even on a small screen.
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, TwipsToPixels(200));
    form->setSpacing(0);
    form->addWidget(m_caption);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("picInputs"));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(TwipsToPixels(120), TwipsToPixels(InputsTop), TwipsToPixels(120), TwipsToPixels(120));
    column->setSpacing(TwipsToPixels(120));
    // The row has no parent yet. BuildInputs() puts the designed panel in it first, and
    // BuildSteps() later hangs it in the column below the step grid.
    m_inputRow = new QHBoxLayout;
    m_inputRow->setSpacing(TwipsToPixels(180));
    form->addWidget(area);
    // BuildSteps() has to be the last of these three: it lays out the common inputs and the run
    // column made by BuildInputs() and the result panel made by BuildResults().
    BuildInputs(area);
    BuildResults(area);
    BuildSteps(area);
    BuildCharts();
    auto *charts = new QVBoxLayout;
    charts->setContentsMargins(TwipsToPixels(100), 0, TwipsToPixels(100), 0);
    charts->addWidget(m_tabs);
    // The stretch of 1 gives the charts the height that the caption bar and the inputs leave over.
    form->addLayout(charts, 1);
    m_run = new DesignRun(this);
    connect(m_run, &DesignRun::Progress, this, &frmDistributionTest::OnProgress);
    connect(m_run, &DesignRun::Finished, this, &frmDistributionTest::OnDesignFinished);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    // Closing from the caption bar stops a running design and writes nothing to the return array,
    // unlike OK.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] {
        CancelDesign();
        close();
    });
}

frmDistributionTest::~frmDistributionTest() = default;

// Makes the two input panels, the distribution choice and the run buttons. Only the designed panel
// is placed in the row here; the others wait in members until BuildSteps() can add them in their
// order from left to right.
void frmDistributionTest::BuildInputs(QWidget *area)
{
    // The inputs of a designed plan.
    m_picDesigned = new QWidget(area);
    m_picDesigned->setObjectName(QStringLiteral("picDesignedSamplingDistribution"));
    m_inputRow->addWidget(m_picDesigned, 0, Qt::AlignTop);
    QGridLayout *grid = PanelGrid(m_picDesigned);
    struct Input {
        const char *label, *text, *tag, *box;
        QLineEdit **target;
    };
    const Input designed[] = {
        {"lblAQL", "AQL", "AQL", "txtAQL", &m_txtAQL},
        {"lblProducersRisk", "Producer's Risk", "ProducersRisk", "txtProducersRisk", &m_txtProducersRisk},
        {"lblLTPD", "LTPD", "LTPD", "txtLTPD", &m_txtLTPD},
        {"lblConsumersRisk", "Consumer's Risk", "ConsumersRisk", "txtConsumersRisk", &m_txtConsumersRisk},
    };
    int row = 0;
    // The box is stored through the address of its member, so one table entry both places a box on
    // the screen and fills the pointer that the rest of the form uses.
    for (const Input &in : designed) {
        grid->addWidget(Caption(m_picDesigned, in.label, tr(in.text), QString::fromLatin1(in.tag)), row, 0);
        *in.target = Box(m_picDesigned, in.box, 1500);
        grid->addWidget(*in.target, row, 1);
        ++row;
    }

    // The inputs of every test type.
    auto *common = new QWidget(area);
    common->setObjectName(QStringLiteral("picCommonInputs"));
    // The step grid's panel takes the designed panel's place; the common
    // inputs follow it.
    m_commonInputs = common;
    grid = PanelGrid(common);
    // Max Probability and Step Probability must stay second and third: their unit signs are placed
    // below by the fixed grid rows 1 and 2.
    const Input shared[] = {
        {"lblLOTSize", "LOT Size", "LotSize", "txtLOTSize", &m_txtLotSize},
        {"lblMaxProbability", "Max Probability", "MaxProbability", "txtMaxProbability", &m_txtMaxProbability},
        {"lblStepProbability", "Step Probability", "Step", "txtStepProbability", &m_txtStepProbability},
        {"lblInspectionCost", "Inspection Cost", "InspectionCost", "txtInspectionCost", &m_txtInspectionCost},
        {"lblExternalFailureCost", "External Failure Cost", "ExternalFailureCost", "txtExternalFailureCost",
         &m_txtExternalFailureCost},
    };
    row = 0;
    for (const Input &in : shared) {
        grid->addWidget(Caption(common, in.label, tr(in.text), QString::fromLatin1(in.tag)), row, 0);
        *in.target = Box(common, in.box, 1500);
        grid->addWidget(*in.target, row, 1);
        ++row;
    }
    // Max Probability is in percent; Step Probability in tenths of a percent.
    grid->addWidget(Caption(common, "lblMaxProbabilityUnit", QStringLiteral("%"), QString()), 1, 2);
    QLabel *tenths = Caption(common, "lblStepProbabilityUnit", QStringLiteral("‰"), QString());
    tenths->setToolTip(tr("Tenths of a percent"));
    grid->addWidget(tenths, 2, 2);
    grid->setColumnMinimumWidth(2, TwipsToPixels(300));

    auto *models = new QGroupBox(tr("Distribution"), area);
    models->setObjectName(QStringLiteral("fraDistribution"));
    models->setProperty("Tag", QStringLiteral("Distribution"));
    auto *modelList = new QVBoxLayout(models);
    const char *modelTexts[] = {"BINOMIAL", "HYPERGEOMETRIC", "POISSON"};
    const char *modelTags[] = {"Binomial", "Hypergeometric", "Poisson"};
    // The index is the form's own numbering of the models: 0 binomial, 1 hypergeometric, 2
    // Poisson. Distribution(), SetDistribution() and ChosenModel() translate between it and the
    // model constants, so a change of order here must be made there as well.
    for (int i = 0; i < 3; ++i) {
        m_optDistribution[i] = new QRadioButton(tr(modelTexts[i]), models);
        m_optDistribution[i]->setObjectName(QStringLiteral("optDistribution%1").arg(i));
        m_optDistribution[i]->setProperty("Tag", QString::fromLatin1(modelTags[i]));
        modelList->addWidget(m_optDistribution[i]);
        // A switch toggles two buttons, one off and one on; acting only on the one going on
        // redraws once. The signal also comes when code checks a button, so SetDistribution()
        // redraws as a click does.
        connect(m_optDistribution[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) OnModelClicked();
        });
    }
    m_cmdDesign = TaggedButton(area, "cmdDesign", tr("Design"), QStringLiteral("Design"));
    m_cmdCancel = TaggedButton(area, "cmdCancel", tr("Cancel"), QStringLiteral("Cancel"));
    // The distribution with Design and Cancel under it (and the results
    // of a designed plan under them).
    m_runColumn = new QVBoxLayout;
    m_runColumn->addWidget(models);
    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(m_cmdDesign);
    runButtons->addWidget(m_cmdCancel);
    m_runColumn->addLayout(runButtons);
    // Nothing is running yet; from here on SetWorking() keeps the two buttons opposite to each
    // other.
    m_cmdCancel->setEnabled(false);
    connect(m_cmdDesign, &QPushButton::clicked, this, [this] { Design(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CancelDesign(); });

    // The conditions are tied to the box pointers themselves, so this has to wait until both loops
    // above have made the boxes.
    KeepInputs();
}

void frmDistributionTest::BuildResults(QWidget *area)
{
    m_picResult = new QWidget(area);
    m_picResult->setObjectName(QStringLiteral("picDesignedSamplingResult"));
    QGridLayout *grid = PanelGrid(m_picResult);
    struct Result {
        const char *label, *text, *tag, *box;
    };
    // ShowDesignedPlan() fills these boxes by index, so the order of this list is also the order
    // in which it must write the figures.
    const Result results[] = {
        {"lblSampleSizeSamplePlan", "Sample Size", "SampleSize", "txtSampleSizeSamplePlan"},
        {"lblConformSizeSamplePlan", "Conform Size", "ConformSize", "txtConformSizeSamplePlan"},
        {"lblProducersRiskSamplePlan", "Producer's Risk", "ProducersRisk", "txtProducersRiskSamplePlan"},
        {"lblConsumersRiskSamplePlan", "Consumer's Risk", "ConsumersRisk", "txtConsumersRiskSamplePlan"},
        {"lblAOQLSamplePlan", "AOQL", "AOQL", "txtAOQLSamplePlan"},
        {"lblAOQLprobabilitySamplePlan", "AOQL Probability", "AOQLprobability", "txtAOQLprobabilitySamplePlan"},
    };
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(
            Caption(m_picResult, results[i].label, tr(results[i].text), QString::fromLatin1(results[i].tag)), i, 0);
        m_results[i] = Box(m_picResult, results[i].box, 1000);
        m_results[i]->setReadOnly(true);
        grid->addWidget(m_results[i], i, 1);
    }
}

// Builds the step panel and then completes the layout that the constructor and BuildInputs()
// began, because the step grid has to stand above the input row.
void frmDistributionTest::BuildSteps(QWidget *area)
{
    m_picUserDefined = new QWidget(area);
    m_picUserDefined->setObjectName(QStringLiteral("picUserDefinedSampling"));
    QGridLayout *grid = PanelGrid(m_picUserDefined);
    m_grid = new Platform::FlexGrid(m_picUserDefined);
    m_grid->setObjectName(QStringLiteral("flexUserDefinedSampling"));
    m_grid->SetCols(6);
    // Row 0 is the header, so a grid with one row holds no steps and the steps start at row 1. The
    // other methods count on this.
    m_grid->SetRows(1);
    m_grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_grid->setMinimumWidth(TwipsToPixels(4900));
    // The charts under it take whatever height the form has beyond it.
    m_grid->setFixedHeight(TwipsToPixels(StepsHeight));
    // The grid spans six rows: five for the buttons beside it and a sixth that takes up the spare
    // height.
    grid->addWidget(m_grid, 0, 0, 6, 1);
    grid->setColumnStretch(0, 1);
    struct Button {
        const char *name, *text, *tag;
        QPushButton **target;
    };
    const Button buttons[] = {
        {"cmdAddNewUserDefinedSampling", "Add New", "AddNew", &m_cmdAddNew},
        {"cmdChangeUserDefinedSampling", "Change", "Change", &m_cmdChange},
        {"cmdDeleteUserDefinedSampling", "Delete", "Delete", &m_cmdDelete},
        {"cmdUserDefinedSampleUp", "Up", "ArticleCriteriaUp", &m_cmdUp},
        {"cmdUserDefinedSampleDown", "Down", "ArticleCriteriaDown", &m_cmdDown},
    };
    int i = 0;
    for (const Button &b : buttons) {
        *b.target = TaggedButton(m_picUserDefined, b.name, tr(b.text), QString::fromLatin1(b.tag));
        grid->addWidget(*b.target, i, 1);
        ++i;
    }
    // After the five buttons i is 5, the sixth row, whose stretch keeps the buttons together at
    // the top.
    grid->setRowStretch(i, 1);
    // The steps across the area; under them the inputs in their row, left
    // to right: the designed inputs, the common inputs, the distribution
    // with its buttons, the results.
    auto *column = static_cast<QVBoxLayout *>(area->layout());
    column->addWidget(m_picUserDefined);
    column->addLayout(m_inputRow);
    m_inputRow->addWidget(m_commonInputs, 0, Qt::AlignTop);
    m_runColumn->addWidget(m_picResult);
    m_runColumn->addStretch(1);
    m_inputRow->addLayout(m_runColumn);
    m_inputRow->addStretch(1);
    // The number is the action given to the step editor: 1 adds a step, 2 changes the current one
    // and 4 opens it without expecting an answer.
    connect(m_cmdAddNew, &QPushButton::clicked, this, [this] { OpenStepEditor(1); });
    connect(m_cmdChange, &QPushButton::clicked, this, [this] { OpenStepEditor(2); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { DeleteStep(); });
    connect(m_cmdUp, &QPushButton::clicked, this, [this] { MoveStep(-1); });
    connect(m_cmdDown, &QPushButton::clicked, this, [this] { MoveStep(1); });
    // A double click on the header, or with no valid row current, opens nothing.
    connect(m_grid, &Platform::FlexGrid::DblClick, this, [this] {
        if (m_grid->Row() > 0 && m_grid->Row() < m_grid->Rows()) OpenStepEditor(4);
    });
}

// Makes one tab page with a chart view for each chart. The views are filled later, when a design
// is shown.
void frmDistributionTest::BuildCharts()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstabGraph"));
    const char *names[ChartCount] = {"chrtOCcurve",
                                     "chrtAOQ",
                                     "chrtATI",
                                     "chrtInspectionCost",
                                     "chrtExternalFailureCost",
                                     "chrtTotalInspectionCost",
                                     "chrtNoInspectionCost",
                                     "chrtFullInspectionCost",
                                     "chrtASN"};
    const char *captions[ChartCount] = {"OC",
                                        "AOQ",
                                        "ATI",
                                        "Inspection Cost",
                                        "External Failure Cost",
                                        "Total Inspection Cost",
                                        "No Inspection Cost",
                                        "Full (100%) Inspection Cost",
                                        "ASN"};
    // One index serves the page, the chart view and its table: the show methods put table c into
    // chart c, so both name lists must follow the order of ChartTables.
    for (int c = 0; c < ChartCount; ++c) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        m_charts[c] = new DesignerChartView(page);
        m_charts[c]->setObjectName(QString::fromLatin1(names[c]));
        layout->addWidget(m_charts[c]);
        m_tabs->addTab(page, QString::fromLatin1(captions[c]));
    }
}

// ---- properties ---------------------------------------------------------

void frmDistributionTest::SetLotSize(qint32 lotSize)
{
    // Loading writes 1000 into the lot size box and clears m_lotFixed, so it must be over before
    // the values below are set.
    EnsureLoaded();
    m_lotSize = lotSize;
    // From now on ApplyLock() keeps the lot size read-only even while the other inputs can be
    // edited, since the opener has fixed it.
    m_lotFixed = true;
    m_txtLotSize->setText(QString::number(lotSize));
    // Actions 1 and 2 leave the form open for editing and any other action locks it. The call is
    // also what makes the new m_lotFixed take effect on the box.
    ApplyLock(!(m_action == 1 || m_action == 2));
}

void frmDistributionTest::SetTestType(qint32 testType)
{
    // The type is stored before loading, so that a load started by the next line already picks the
    // panels and locks of this type.
    m_testType = testType;
    EnsureLoaded();
    ShowPanels();
    // The type decides whether a locked form still offers the distributions, so the lock is
    // applied again with its present state. For other actions LoadForm() sets no lock and none is
    // added here.
    if (m_action >= 1 && m_action <= 4) ApplyLock(m_locked);
}

// The getters return the text just as the box shows it, in the regional form. The setters do not
// load the form, and LoadForm() writes 0 into these boxes, so figures set before loading are
// overwritten.
QString frmDistributionTest::AQL() const { return m_txtAQL->text(); }
void frmDistributionTest::SetAQL(const QString &text) { m_txtAQL->setText(ShownHanded(text)); }
QString frmDistributionTest::ProducersRisk() const { return m_txtProducersRisk->text(); }
void frmDistributionTest::SetProducersRisk(const QString &text) { m_txtProducersRisk->setText(ShownHanded(text)); }
QString frmDistributionTest::LTPD() const { return m_txtLTPD->text(); }
void frmDistributionTest::SetLTPD(const QString &text) { m_txtLTPD->setText(ShownHanded(text)); }
QString frmDistributionTest::ConsumersRisk() const { return m_txtConsumersRisk->text(); }
void frmDistributionTest::SetConsumersRisk(const QString &text) { m_txtConsumersRisk->setText(ShownHanded(text)); }

// With no button checked the answer is binomial, the same fallback that ChosenModel() has.
qint32 frmDistributionTest::Distribution() const
{
    if (m_optDistribution[2]->isChecked()) return ModelPoisson;
    if (m_optDistribution[1]->isChecked()) return ModelHypergeometric;
    return ModelBinomial;
}

void frmDistributionTest::SetDistribution(qint32 model)
{
    // A model number that is neither hypergeometric nor Poisson selects binomial.
    const int item = model == ModelHypergeometric ? 1 : model == ModelPoisson ? 2 : 0;
    m_optDistribution[item]->setChecked(true);
}

int frmDistributionTest::ChosenModel() const
{
    if (m_optDistribution[1]->isChecked()) return ModelHypergeometric;
    if (m_optDistribution[2]->isChecked()) return ModelPoisson;
    return ModelBinomial;
}

bool frmDistributionTest::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

// ---- loading, panels and locks -----------------------------------------

void frmDistributionTest::LoadForm()
{
    // The old results are dropped and m_designed is cleared before a distribution is selected
    // below, so that the selection does not try to draw from empty tables.
    m_design = {};
    m_costs.clear();
    m_steps.clear();
    m_distribution.clear();
    m_designed = false;
    m_pendingEdit = NoEdit;
    m_grid->SetRows(1);
    // The key column is kept at zero width: the person does not see it, but it carries the step's
    // key, which OpenStepEditor() passes on as ID.
    m_grid->SetColWidth(ColKey, 0);
    m_lotFixed = false;
    m_caption->setCaption(QStringLiteral("SamplingPlanDesign"));
    // The number after the hash signs is the grid column that the caption belongs to. The hidden
    // key column, 1, has no entry.
    m_grid->SetTag(QStringLiteral("Steps 0###0 LotSizeFrom 0###2 LotSizeTo 0###3 Sample 0###4 AcceptanceNumber "
                                  "0###5 RejectionNumber"));
    SetFormLanguage();
    for (QLineEdit *box : {m_txtAQL, m_txtProducersRisk, m_txtLTPD, m_txtConsumersRisk})
        box->setText(QStringLiteral("0"));
    m_txtLotSize->setText(QStringLiteral("1000"));
    m_txtMaxProbability->setText(QStringLiteral("10"));
    m_txtStepProbability->setText(QStringLiteral("1"));
    // The cost a person sees and the box's own check reads: in the regional form.
    m_txtInspectionCost->setText(MivoCommon::ShownNumber(0.03, 2));
    m_txtExternalFailureCost->setText(QStringLiteral("1"));
    // Checking a button that is already checked sends no signal, so in that case the handler is
    // called directly and both paths run the same code.
    if (m_optDistribution[0]->isChecked())
        OnModelClicked();
    else
        m_optDistribution[0]->setChecked(true);
    m_caption->UpdateStatusInPercent(0);
    // Actions 1 and 2 allow editing, 3 shows the plan locked but still to be confirmed with OK,
    // and 4 only shows it. Another action leaves locks and the OK button as they were.
    switch (m_action) {
    case 1:
    case 2:
        ApplyLock(false);
        m_caption->setOKvisible(true);
        break;
    case 3:
        ApplyLock(true);
        m_caption->setOKvisible(true);
        break;
    case 4:
        ApplyLock(true);
        m_caption->setOKvisible(false);
        break;
    default: break;
    }
    ShowPanels();
}

// Any type other than 5 or 6 shows neither plan's panels, and Design() refuses it as well.
void frmDistributionTest::ShowPanels()
{
    m_picDesigned->setVisible(m_testType == 5);
    m_picResult->setVisible(m_testType == 5);
    m_picUserDefined->setVisible(m_testType == 6);
}

// Locks what goes back to the opener. The probability and cost boxes stay open even in a locked
// form, since they only shape the charts and OnOK() does not return them.
void frmDistributionTest::ApplyLock(bool locked)
{
    m_locked = locked;
    for (QLineEdit *box : {m_txtAQL, m_txtProducersRisk, m_txtLTPD, m_txtConsumersRisk}) box->setReadOnly(locked);
    m_txtLotSize->setReadOnly(m_lotFixed || locked);
    // The distribution is part of the answer for type 5, so it is locked with the rest. For type 6
    // only the steps are returned, so a person may compare the models even on a locked plan.
    const bool models = m_testType == 6 || !locked;
    for (QRadioButton *option : m_optDistribution) option->setEnabled(models);
    for (QPushButton *button : {m_cmdAddNew, m_cmdDelete, m_cmdChange}) button->setEnabled(!locked);
    EnableMoveButtons();
}

// Has to be called after steps are added or removed, because which moves make sense depends on the
// rows. A locked form keeps both buttons off whatever row is current.
void frmDistributionTest::EnableMoveButtons()
{
    if (m_locked) {
        m_cmdUp->setEnabled(false);
        m_cmdDown->setEnabled(false);
        return;
    }
    MivoCommon::EnableFlexButtons(m_grid, m_cmdUp, m_cmdDown);
}

// ---- checks ---------------------------------------------------------------

void frmDistributionTest::KeepInputs()
{
    // The AQL, the risks and the LTPD are fractions from 0 to 1 (as a test
    // stores them), the lot size a whole number, the probabilities percents,
    // the costs numbers.
    using MivoCommon::ValueCondition;
    const ValueCondition &fraction = MivoCommon::DesignFraction();
    // The conditions are static because the check functions below keep pointers to them and run
    // long after this method has returned. Local ones would leave those pointers dangling.
    static const ValueCondition lotSize = ValueCondition::AnyWhole(QString());
    static const ValueCondition maxProbability =
        ValueCondition::AmountBetween(Currency::fromInt(1), Currency::fromInt(100), QString());
    // The unit here is a tenth of a percent, so 1 stands for 0.1 percent and 10 for 1 percent.
    static const ValueCondition stepProbability =
        ValueCondition::AmountBetween(Currency::fromInt(1), Currency::fromInt(10), QString());
    static const ValueCondition cost = ValueCondition::AnyNumber(QString());
    const std::pair<QLineEdit *, const ValueCondition *> conditions[] = {
        {m_txtAQL, &fraction},
        {m_txtProducersRisk, &fraction},
        {m_txtLTPD, &fraction},
        {m_txtConsumersRisk, &fraction},
        {m_txtLotSize, &lotSize},
        {m_txtMaxProbability, &maxProbability},
        {m_txtStepProbability, &stepProbability},
        {m_txtInspectionCost, &cost},
        {m_txtExternalFailureCost, &cost},
    };
    // The check function reads the box's text when it is called, not now, so it judges what the
    // box holds at that moment.
    for (const auto &[box, condition] : conditions)
        KeepNumberBox(box, NumberBoxOf(*condition),
                      [box, condition] { return ConditionRefusal(*condition, box->text(), box->objectName()); });
}

// Gathers the captions of the boxes without a number and reports them together, so the person sees
// the whole list at once. Only type 5 is checked; for other types the answer is true without
// looking at a box.
bool frmDistributionTest::CompletenessCheck()
{
    if (m_testType != 5) return true;
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {m_txtAQL, "lblAQL"},
        {m_txtProducersRisk, "lblProducersRisk"},
        {m_txtLTPD, "lblLTPD"},
        {m_txtConsumersRisk, "lblConsumersRisk"},
        {m_txtLotSize, "lblLOTSize"},
        {m_txtMaxProbability, "lblMaxProbability"},
        {m_txtStepProbability, "lblStepProbability"},
        {m_txtInspectionCost, "lblInspectionCost"},
        {m_txtExternalFailureCost, "lblExternalFailureCost"},
    };
    QStringList captions;
    // The caption is taken from the label on the form, so the message names the box in the words
    // the person sees.
    for (const auto &[box, label] : boxes)
        if (!MivoCommon::IsNumeric(box->text())) captions << findChild<QLabel *>(QString::fromLatin1(label))->text();
    if (captions.isEmpty()) return true;
    // Both lists run in step, one key for one caption. With AQL and LTPD empty there are two
    // captions, and keys(1, 1) and keys(2, 1) both hold the same message key. The keys count from
    // 1.
    MivoCommon::TextArray keys(static_cast<int>(captions.size()), 1);
    for (int i = 1; i <= captions.size(); ++i) keys(i, 1) = QStringLiteral("PleaseEnterValue");
    MivoCommon::ShowMessagesWithParameters(keys, MivoCommon::TextList::fromItems(captions), Platform::vbCritical);
    return false;
}

// ---- design -----------------------------------------------------------------

bool frmDistributionTest::Designing() const { return m_run->Running(); }

// Starts a design and returns at once; true means only that the run has started. The outcome comes
// later through OnDesignFinished(). False means that nothing was started, be it for a run still
// going, a refused box, missing steps or an unknown type.
bool frmDistributionTest::Design()
{
    if (m_run->Running()) return false;
    // The design reads the boxes as OK would hand them back.
    if (!AcceptBoxes()) return false;
    DesignInputs inputs;
    inputs.testType = m_testType;
    inputs.model = ChosenModel();
    if (m_testType == 5) {
        // NumberOf() would turn an empty box into 0 without a word, so gaps have to be caught
        // before the boxes are read.
        if (!CompletenessCheck()) return false;
        // The figures go into slots 1 to 5 in a fixed order: lot size, AQL, producer's risk, LTPD,
        // consumer's risk. Slot 0 is not set here.
        inputs.design[1] = NumberOf(m_txtLotSize->text(), false);
        inputs.design[2] = NumberOf(m_txtAQL->text(), false);
        inputs.design[3] = NumberOf(m_txtProducersRisk->text(), false);
        inputs.design[4] = NumberOf(m_txtLTPD->text(), false);
        inputs.design[5] = NumberOf(m_txtConsumersRisk->text(), false);
    } else if (m_testType == 6) {
        if (m_grid->Rows() <= 1) return false;
        std::vector<QStringList> rows;
        // The header row is skipped, and the hidden key column is copied along so that the
        // positions in a row still match StepColumn.
        for (int r = 1; r < m_grid->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < m_grid->Cols(); ++c) row << m_grid->TextMatrix(r, c);
            rows.push_back(row);
        }
        // The run gets the same series text that ShowMultiStepPlan() uses when it draws the charts
        // itself.
        inputs.seriesBase = SeriesBase();
        const auto lotSize = static_cast<qint32>(NumberOf(m_txtLotSize->text(), true));
        inputs.steps = ApplicableSteps(rows, lotSize);
        // Only a step that can accept the lot (an acceptance number of 0 or
        // more) has curves: with none for this lot size there is nothing to
        // draw, and the person is told so rather than left with empty charts.
        if (!HasDrawnStep(inputs.steps)) {
            // Clearing the flag along with the charts keeps a later change of distribution from
            // bringing back the plan that was drawn before.
            m_designed = false;
            for (DesignerChartView *chart : m_charts) chart->Clear();
            m_caption->UpdateStatusInPercent(0);
            MivoCommon::ShowMessageWithParameter(QStringLiteral("DesignNoAcceptingStep"), QString::number(lotSize),
                                                 Platform::vbInformation);
            return false;
        }
    } else {
        return false;
    }
    // The whole-number reading gives 0 for a value beyond qint32, which makes this cast well
    // defined.
    inputs.lotSize = static_cast<qint32>(NumberOf(m_txtLotSize->text(), true));
    inputs.inspectionCost = Currency::fromDouble(NumberOf(m_txtInspectionCost->text(), false));
    inputs.externalFailureCost = Currency::fromDouble(NumberOf(m_txtExternalFailureCost->text(), false));
    inputs.maxProbability = static_cast<float>(NumberOf(m_txtMaxProbability->text(), false));
    inputs.stepProbability = static_cast<float>(NumberOf(m_txtStepProbability->text(), false));
    // The form keeps the steps as they were designed: the grid can be edited afterwards, but a
    // redraw needs the steps that belong to the returned distribution.
    m_steps = inputs.steps;
    m_caption->UpdateStatusInPercent(0);
    // Noted before the start, because the person may choose another model during the run and
    // OnDesignFinished() has to know which one the ready charts belong to.
    m_runModel = inputs.model;
    if (!m_run->Start(inputs)) return false;
    SetWorking(true);
    return true;
}

// Does nothing when no design is running, so OK and the caption bar's close can call it without
// asking first.
void frmDistributionTest::CancelDesign()
{
    if (!m_run->Running()) return;
    m_run->Cancel();
    m_caption->UpdateStatusInPercent(0);
    SetWorking(false);
}

void frmDistributionTest::SetWorking(bool working)
{
    m_cmdDesign->setEnabled(!working);
    m_cmdCancel->setEnabled(working);
}

void frmDistributionTest::OnProgress(int percent) { m_caption->UpdateStatusInPercent(percent); }

// Stores the tables before drawing, since the show methods read them from the members and not from
// the outcome.
void frmDistributionTest::OnDesignFinished(const DesignOutcome &outcome)
{
    SetWorking(false);
    if (m_testType == 5) {
        m_design = outcome.design;
        m_costs = outcome.costs;
    } else {
        m_distribution = outcome.distribution;
    }
    m_designed = true;
    // The charts of the design's model came with it; another model chosen
    // meanwhile is drawn from the tables here.
    const ChartTables *ready = outcome.ok && m_runModel == ChosenModel() ? &outcome.charts : nullptr;
    // The ready charts are used only if the run succeeded and its model is still the chosen one.
    // Start with binomial and switch to Poisson meanwhile: OnModelClicked() ignored the click
    // during the run, so the switch takes effect here, with charts made from the stored tables.
    if (m_testType == 5)
        ShowDesignedPlan(ready);
    else
        ShowMultiStepPlan(ready);
    m_caption->UpdateStatusInPercent(100);
    // Sent last, so that a listener already finds the new tables in ChartData().
    emit DesignShown(outcome.ok);
}

void frmDistributionTest::OnModelClicked()
{
    // Before the first design there is nothing to draw, and during a run OnDesignFinished() will
    // draw the model chosen by then.
    if (!m_designed || m_run->Running()) return;
    if (m_testType == 5)
        ShowDesignedPlan();
    else if (m_testType == 6)
        ShowMultiStepPlan();
}

// The tables given, if any, belong to the outcome being delivered and are used only during this
// call. Without them the charts are worked out from the stored costs for the chosen model.
void frmDistributionTest::ShowDesignedPlan(const ChartTables *ready)
{
    const int model = ChosenModel();
    // Each model's figures start at their own place in the design table, 7 apart: binomial at 6,
    // hypergeometric at 13, Poisson at 20. For hypergeometric the sample size is thus at 13, the
    // producer's risk at 16 and the AOQL at 18.
    const int base = model == ModelHypergeometric ? 13 : model == ModelPoisson ? 20 : 6;
    m_results[0]->setText(QString::number(std::llround(m_design[base])));
    m_results[1]->setText(QString::number(std::llround(m_design[base + 1])));
    // The risks are shown as fractions, on the same scale as the risks typed in. The two AOQL
    // figures are shown in percent, so a stored 0.0123 appears as 1.23.
    m_results[2]->setText(MivoCommon::ShownNumber(m_design[base + 3], 3));
    m_results[3]->setText(MivoCommon::ShownNumber(m_design[base + 4], 3));
    m_results[4]->setText(MivoCommon::ShownNumber(m_design[base + 5] * 100, 5));
    m_results[5]->setText(MivoCommon::ShownNumber(m_design[base + 6] * 100, 5));
    // When ready tables were given, the local set stays empty and is not read, which spares
    // working out the same charts twice.
    const ChartTables charts = ready ? ChartTables() : DesignedPlanCharts(m_costs, model);
    for (int c = 0; c < ChartCount; ++c) m_charts[c]->SetTable(ready ? (*ready)[c] : charts[c]);
    m_caption->UpdateStatusInPercent(100);
}

void frmDistributionTest::ShowMultiStepPlan(const ChartTables *ready)
{
    // Uses the steps kept by Design() and not the grid, which may have been edited since.
    const ChartTables charts =
        ready ? ChartTables() : MultiStepPlanCharts(m_steps, m_distribution, ChosenModel(), SeriesBase());
    for (int c = 0; c < ChartCount; ++c) m_charts[c]->SetTable(ready ? (*ready)[c] : charts[c]);
    m_caption->UpdateStatusInPercent(100);
}

// The caption of "Sample" in the current language, which the translation
// wrote into the header of the sample-size column when the form loaded.
QString frmDistributionTest::SeriesBase() const { return m_grid->TextMatrix(0, ColSample); }

const ChartTable &frmDistributionTest::ChartData(Chart chart) const { return m_charts[chart]->Table(); }

// ---- steps ------------------------------------------------------------------

bool frmDistributionTest::ShowMultiplePlan(const MivoCommon::TextArray &steps)
{
    // Loading cuts the grid back to its header, so it must come before the steps are filled in.
    EnsureLoaded();
    const bool copied = MivoCommon::AddArrayRowsToFlex(*m_grid, steps, true);
    if (m_action != 4) EnableMoveButtons();
    return copied;
}

void frmDistributionTest::OpenStepEditor(int action)
{
    // Emptied first, so that an editor closed without an answer leaves nothing that
    // SecondryFormReturn() could take for a step.
    MivoCommon::ClearReturnArray();
    const int row = m_grid->Row();
    QWidget *editor = NewForm(QStringLiteral("frmDesignSamplingPlanStep"));
    if (!editor) return;
    editor->setProperty("Action", action);
    // A new step gets the ID 0 and no other values; for a change or a look the editor receives the
    // current row's cells, its hidden key among them.
    if (action == 1) {
        editor->setProperty("ID", QStringLiteral("0"));
    } else {
        editor->setProperty("ID", m_grid->TextMatrix(row, ColKey));
        editor->setProperty("LotSizeFrom", m_grid->TextMatrix(row, ColFrom));
        editor->setProperty("LotSizeTo", m_grid->TextMatrix(row, ColTo));
        editor->setProperty("SampleSize", m_grid->TextMatrix(row, ColSample));
        editor->setProperty("AcceptanceNumber", m_grid->TextMatrix(row, ColAcceptance));
        editor->setProperty("RejectionNumber", m_grid->TextMatrix(row, ColRejection));
    }
    if (!ShowMivoForm(editor, this, false)) return;
    // Set only once the editor is shown. Action 4 leaves it at NoEdit, so whatever comes back from
    // merely looking at a step is ignored.
    m_pendingEdit = action == 1 ? AddStep : action == 2 ? ChangeStep : NoEdit;
}

bool frmDistributionTest::SecondryFormReturn()
{
    // The pending edit is taken and cleared before anything else, so an answer is applied at most
    // once even if this is called again.
    const PendingEdit pending = m_pendingEdit;
    m_pendingEdit = NoEdit;
    if (pending == NoEdit) return true;
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The first index of the answer is the field and the second the step. Fewer than six fields or
    // no step means the editor gave no answer, and the grid stays as it is.
    if (answer.UBound(1) < 6 || answer.UBound(2) < 1) return true;
    for (int r = 1; r <= answer.UBound(2); ++r) {
        int row = m_grid->Row();
        if (pending == AddStep || row < 1 || row >= m_grid->Rows()) {
            // A change with no step row current adds the step.
            row = m_grid->Rows();
            // With a header and three steps Rows() is 4, so the new step goes into row 4 and the
            // grid grows to 5 rows.
            m_grid->SetRows(row + 1);
        }
        // The fields arrive with the key first, while the grid has it second, after the lower lot
        // size; the columns are therefore named one by one.
        m_grid->SetTextMatrix(row, ColKey, answer(1, r));
        m_grid->SetTextMatrix(row, ColFrom, answer(2, r));
        m_grid->SetTextMatrix(row, ColTo, answer(3, r));
        m_grid->SetTextMatrix(row, ColSample, answer(4, r));
        m_grid->SetTextMatrix(row, ColAcceptance, answer(5, r));
        m_grid->SetTextMatrix(row, ColRejection, answer(6, r));
    }
    EnableMoveButtons();
    return true;
}

void frmDistributionTest::DeleteStep()
{
    // Only the header is left, and it must not be deleted.
    if (m_grid->Rows() <= 1) return;
    MivoCommon::DeleteFlexRow(*m_grid, m_grid->Row());
    EnableMoveButtons();
}

void frmDistributionTest::MoveStep(int distance)
{
    const int row = m_grid->Row();
    // The header must keep its place, so row 1 cannot go up and the last row cannot go down. With
    // three steps in rows 1 to 3, rows 2 and 3 can move up and rows 1 and 2 down.
    if (distance < 0 && row < 2) return;
    if (distance > 0 && (row < 1 || row >= m_grid->Rows() - 1)) return;
    MivoCommon::MoveFlexRow(*m_grid, static_cast<qint16>(distance), 2, 0);
}

// ---- OK and layout ----------------------------------------------------------

void frmDistributionTest::OnOK()
{
    // Adding and changing need complete inputs, 3 and 4 pass unchecked, and any other action
    // ignores OK and leaves the form open.
    if (m_action == 1 || m_action == 2) {
        if (!CompletenessCheck()) return;
    } else if (m_action != 3 && m_action != 4) {
        return;
    }
    if (m_action != 4) {
        if (m_testType == 5) {
            // The fractions are kept as doubles, every decimal typed; the
            // completeness check took them, so each is a number.
            const QLineEdit *boxes[] = {m_txtAQL, m_txtProducersRisk, m_txtLTPD, m_txtConsumersRisk};
            std::optional<double> fractions[4];
            // The four boxes are read before the return array is touched, so giving up on one of
            // them leaves the array as it was and the form open.
            for (int i = 0; i < 4; ++i) {
                fractions[i] = MivoCommon::TypedAsProgramNumber(boxes[i]->text());
                // A plan being removed goes back as it was handed over,
                // unchecked; one being added or changed only with numbers.
                if (!fractions[i] && m_action != 3) return;
            }
            MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            // One record of five fields: AQL, producer's risk, LTPD, consumer's risk and the
            // distribution's model number. The opener has to read them in this order.
            answer.ReDim(5, 1);
            for (int i = 0; i < 4; ++i)
                answer(i + 1, 1) = fractions[i] ? MivoCommon::ProgramShortestText(*fractions[i]) : boxes[i]->text();
            answer(5, 1) = QString::number(Distribution());
        } else if (m_testType == 6) {
            MivoCommon::CopyFlexToReturn(*m_grid, 0, true);
        }
    }
    // Stops a design still under way, so that its outcome is not drawn on a form that has been
    // closed.
    CancelDesign();
    close();
}

void RegisterSamplingDesignerForms()
{
    // The form is registered under its class name with a function that makes a new one on each
    // call, so two openers do not share inputs or results.
    RegisterForm(QStringLiteral("frmDistributionTest"), [] { return new frmDistributionTest; });
}

} // namespace MivoDesigner
