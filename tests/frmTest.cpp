/*
 * Builds and runs the editor of a test: its head, one panel of settings for each way of sampling,
 * and the grids of criteria and plan steps. Controls are registered by column name in m_texts,
 * m_lists and m_textLists, and loading, locking and saving go through these maps. LoadForm resets
 * everything and then applies either the defaults or a stored record. Choosers and the designer
 * open above the form; m_pending remembers which one, and SecondryFormReturn hands the answer to
 * the matching method. OnOK collects a TestRecord from the controls, checks it and saves it
 * together with the grids.
 */
#include "tests/frmTest.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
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
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/SaveNotice.h"
#include "tests/PlanStepChecks.h"
#include "tests/PlanStepDialogs.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <QVBoxLayout>

namespace MivoTests {

using namespace MivoForms;

namespace {

// A property's number (earlier versions kept it as the typing desktop showed
// it), the fallback for a text that is no number.
double PropertyNumber(const QString &value, double fallback)
{
    // The parsed number is used only when the text could be read; otherwise the caller's fallback
    // counts, as for a property that is empty.
    double number = 0;
    return MivoCommon::StoredNumberValue(value, number) ? number : fallback;
}

// A stored number as the person reads it in a box: the program's text with
// the regional decimal separator; any other text as it is.
QString ShownSetting(const QString &stored)
{
    // The text is tested with a point as the separator, the stored form. With a comma as the
    // regional separator "2.5" becomes "2,5", while a text such as "n.a." is no number and keeps
    // its points.
    bool number = false;
    MivoCommon::NumericValue(stored, u'.', &number);
    if (!number) return stored;
    return QString(stored).replace(u'.', MivoCommon::DecimalSeparator());
}

// The object name is made from the tag, so two labels with the same tag get the same name. Where a
// caption occurs more than once, callers give the label a name of its own afterwards.
QLabel *Label(QWidget *parent, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl") + tag);
    label->setProperty("Tag", tag);
    return label;
}

// A framed panel with a grid for its fields.
QGroupBox *Panel(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *box = new QGroupBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) box->setProperty("Tag", tag);
    // The layout belongs to the panel from the start, and GridOf relies on it.
    new QGridLayout(box);
    return box;
}

// The cast is not checked: use it only on a widget whose layout is a QGridLayout, such as one made
// by Panel.
QGridLayout *GridOf(QWidget *panel) { return static_cast<QGridLayout *>(panel->layout()); }

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    return TaggedButton(parent, name, text, tag);
}

// The least width of a box designed the width given in twips: a short box
// keeps it, a long one may narrow on a small screen.
int LeastWidth(int widthTwips) { return TwipsToPixels(std::min(widthTwips, 1200)); }

// A column of buttons beside a grid, from the top.
QVBoxLayout *ButtonColumn(QGridLayout *grid, int row, int column, int rowSpan = 1)
{
    auto *buttons = new QVBoxLayout;
    grid->addLayout(buttons, row, column, rowSpan, 1);
    return buttons;
}

// The three states of a sampling kind: normal, tightened, reduced.
const char *const StateSuffix[] = {"", "Up", "Down"};

} // namespace

// The level a list falls back to when the defaults give none that it contains.
QString StandardInspectionLevel(bool attribute) { return attribute ? QStringLiteral("II") : QStringLiteral("IV"); }

frmTest::frmTest(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setProperty("Tag", QStringLiteral("Test"));
    resize(TwipsToPixels(15600), TwipsToPixels(9800));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 15000, 9200);
    QGridLayout *rows = PaneRows(pane);
    rows->setRowStretch(0, 0);
    rows->setColumnStretch(1, 0);
    // The order matters. BuildHead creates the two columns into which the later builders put their
    // panels, and BuildSidePanels comes last because it ends by setting up the grids, one of which
    // is made in BuildDesignedPanels. The event filters further down need the boxes of the head.
    BuildHead(pane);
    BuildSamplingPanels(pane);
    BuildDesignedPanels(pane);
    BuildSidePanels(pane);
    m_txtDocument->installEventFilter(this);
    m_texts.value(QStringLiteral("DocumentLink"))->installEventFilter(this);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// Makes a box and, when a column is given, registers it in m_texts, from where it is loaded,
// locked and saved without further code. A box with an empty column takes no part in that, so its
// caller must keep the pointer and handle it. Columns that have a setting condition also get their
// number check here.
QLineEdit *frmTest::Text(QWidget *parent, const QString &column, const QString &name, int widthTwips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    Platform::LimitCharacters(box, 100);
    box->setMinimumWidth(LeastWidth(widthTwips));
    if (!column.isEmpty()) m_texts.insert(column, box);
    if (TestRecord::SettingCondition(column)) KeepSetting(column, box);
    return box;
}

// Makes one of two sorts of list. A kind above 0 tags the list with a coded type, and the chosen
// item's number is stored. Kind 0 makes a text list, which LoadForm fills and whose shown text is
// stored. A text list is in m_lists as well, so code that tells them apart has to look in
// m_textLists first.
QComboBox *frmTest::List(QWidget *parent, const QString &column, const QString &name, int kind, int widthTwips)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumWidth(LeastWidth(widthTwips));
    // Remembered as a property because SetFormLanguage sets the minimum width anew after each
    // translation and must not go below this one.
    combo->setProperty("leastWidth", LeastWidth(widthTwips));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (kind > 0)
        MivoCommon::SetComboTypeTag(combo, kind);
    else
        m_textLists << column;
    if (!column.isEmpty()) m_lists.insert(column, combo);
    return combo;
}

void frmTest::BuildHead(QWidget *pane)
{
    auto *head = new QGridLayout;
    GridOf(pane)->addLayout(head, 0, 0);
    head->addWidget(Label(pane, tr("Number"), QStringLiteral("Number")), 0, 0);
    head->addWidget(Text(pane, QStringLiteral("Number"), QStringLiteral("txtNumber"), 2400), 0, 1);
    head->addWidget(Label(pane, tr("Name"), QStringLiteral("Name")), 0, 2);
    head->addWidget(Text(pane, QStringLiteral("Name"), QStringLiteral("txtName"), 4500), 0, 3, 1, 4);
    head->addWidget(Label(pane, tr("Description"), QStringLiteral("Description")), 1, 0);
    head->addWidget(Text(pane, QStringLiteral("Description"), QStringLiteral("txtDescription"), 8380), 1, 1, 1, 6);
    head->addWidget(Label(pane, tr("Link"), QStringLiteral("Link")), 2, 0);
    head->addWidget(Text(pane, QStringLiteral("DocumentLink"), QStringLiteral("txtLink"), 3400), 2, 1);
    head->addWidget(Label(pane, tr("Document"), QStringLiteral("Document")), 2, 2);
    auto *document = new QHBoxLayout;
    // No column is given, so the box is not in m_texts: the document's key is kept in its Tag
    // property, and ApplyRecord and CurrentRecord treat it separately. It is read-only because its
    // text is only the name of what was chosen.
    m_txtDocument = Text(pane, QString(), QStringLiteral("txtDocument"), 3000);
    m_txtDocument->setReadOnly(true);
    m_txtDocument->setBackgroundRole(QPalette::Button);
    document->addWidget(m_txtDocument, 1);
    m_cmdChooseDocument =
        Button(pane, "cmdChooseDocument", QStringLiteral("=>"), QStringLiteral("ChooseDocumentButton"));
    document->addWidget(m_cmdChooseDocument);
    head->addLayout(document, 2, 3, 1, 4);
    connect(m_cmdChooseDocument, &QPushButton::clicked, this, [this] { ChooseDocument(); });
    head->addWidget(Label(pane, tr("Test Type"), QStringLiteral("TestType")), 3, 0);
    QComboBox *type = List(pane, QStringLiteral("TestType"), QStringLiteral("cboTestType"), 4, 2400);
    head->addWidget(type, 3, 1);
    // This signal also fires when code changes the selection, so loading a record passes through
    // OnTestTypeChosen too, which clears the criterion of a variable test. The type must therefore
    // be applied before the criterion.
    connect(type, &QComboBox::currentIndexChanged, this, [this] { OnTestTypeChosen(); });
    head->addWidget(Label(pane, tr("Result Test Type"), QStringLiteral("ResultTestType")), 3, 2);
    head->addWidget(List(pane, QStringLiteral("ResultTestType"), QStringLiteral("cboResultTestType"), 32, 1700), 3, 3);
    // The block type under the result type: the three lists in one row are
    // wider than a small screen.
    head->addWidget(Label(pane, tr("Normal Block Type"), QStringLiteral("NormalBlockType")), 4, 2);
    head->addWidget(List(pane, QStringLiteral("NormalBlockType"), QStringLiteral("cboNormalBlockType"), 18, 1500), 4,
                    3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(6, 1);

    // Below the head: the panels of the test type at the left, the criteria
    // and zero-sampling panels at the right, the preliminary step across
    // under them; only the type's panels show, and a column without any
    // gives its room to the other.
    auto *columns = new QHBoxLayout;
    GridOf(pane)->addLayout(columns, 1, 0);
    GridOf(pane)->setRowStretch(1, 1);
    m_leftColumn = new QVBoxLayout;
    m_rightColumn = new QVBoxLayout;
    columns->addLayout(m_leftColumn, 1);
    columns->addLayout(m_rightColumn, 1);
}

// The attribute and variable panels share their level, inspection, switch
// and lock rows.
void frmTest::BuildSamplingPanels(QWidget *pane)
{
    // One pass builds each panel, with column and object names put together from the kind. For
    // "Attribute", the part "InspectionLevel" and the suffix "Up", the column is
    // AttributeInspectionLevelUp and its list cboAttributeInspectionLevelUp. Changing a part of
    // such a name breaks the lookups in Reset and ApplyDefaults.
    for (const QString &kind : {QStringLiteral("Attribute"), QStringLiteral("Variable")}) {
        const bool attribute = kind == QStringLiteral("Attribute");
        QGroupBox *panel =
            Panel(pane, attribute ? "picAttributeSampling" : "picVariableSampling",
                  attribute ? tr("Attribute Sampling") : tr("Variable Sampling"), kind + QStringLiteral("Sampling"));
        m_leftColumn->addWidget(panel, 0, Qt::AlignTop);
        QGridLayout *grid = GridOf(panel);
        m_panels.insert(panel->objectName(), panel);
        // The next free grid row. The variable panel uses two rows more than the attribute panel
        // before the shared part, so the rows below are counted and not fixed.
        int y = 0;
        grid->addWidget(Label(panel, tr("Sampling Plan"), QStringLiteral("SamplingPlan")), y, 0);
        grid->addWidget(List(panel, kind + QStringLiteral("SamplingPlan"),
                             QStringLiteral("cbo") + kind + QStringLiteral("SamplingPlan"), 21, 1800),
                        y, 1, 1, 2);
        if (attribute) {
            grid->addWidget(Label(panel, tr("AQL Factor"), QStringLiteral("AQLFactor")), y, 3);
            grid->addWidget(
                List(panel, QStringLiteral("AttributeAQLFactor"), QStringLiteral("cboAttributeAQLFactor"), 0, 1200), y,
                4, 1, 2);
        } else {
            grid->addWidget(Label(panel, tr("Method"), QStringLiteral("Method")), y, 3);
            grid->addWidget(
                List(panel, QStringLiteral("VariableMethod"), QStringLiteral("cboVariableMethod"), 30, 1800), y, 4, 1,
                2);
            ++y;
            grid->addWidget(Label(panel, tr("Check By"), QStringLiteral("CheckBy")), y, 0);
            grid->addWidget(List(panel, QStringLiteral("VariableSpecificationLimitType"),
                                 QStringLiteral("cboVariableLimitType"), 29, 1800),
                            y, 1, 1, 2);
            m_chkAutomatic = new QCheckBox(tr("Automatic Calculation"), panel);
            m_chkAutomatic->setObjectName(QStringLiteral("chkVariableAutomaticCalculation"));
            m_chkAutomatic->setProperty("Tag", QStringLiteral("AutomaticCalculation"));
            grid->addWidget(m_chkAutomatic, y, 3, 1, 3);
            ++y;
            grid->addWidget(Label(panel, tr("Lower AQL"), QStringLiteral("LowerAQL")), y, 0);
            grid->addWidget(
                List(panel, QStringLiteral("VariableLowerAQL"), QStringLiteral("cboVariableLowerAQL"), 0, 1200), y, 1,
                1, 2);
            grid->addWidget(Label(panel, tr("Upper AQL"), QStringLiteral("UpperAQL")), y, 3);
            grid->addWidget(
                List(panel, QStringLiteral("VariableUpperAQL"), QStringLiteral("cboVariableUpperAQL"), 0, 1200), y, 4,
                1, 2);
        }
        ++y;
        QLabel *level = Label(panel, tr("Inspection Level"), QStringLiteral("InspectionLevel"));
        // Both panels carry this label, so the kind is added to the name to keep the two apart;
        // the tag stays the same for both.
        level->setObjectName(QStringLiteral("lbl") + kind + QStringLiteral("InspectionLevel"));
        grid->addWidget(level, y, 1, 1, 2);
        QLabel *inspection = Label(panel, tr("Inspection"), QStringLiteral("Inspection"));
        inspection->setObjectName(QStringLiteral("lbl") + kind + QStringLiteral("Inspection"));
        grid->addWidget(inspection, y, 3, 1, 3);
        const char *stateTexts[] = {"Normal", "Tightened", "Reduced"};
        // One row for each state: the level as a text list and the inspection as a coded list.
        // stateTexts and StateSuffix run in parallel, so index 1 is "Tightened" with the suffix
        // "Up" and index 2 is "Reduced" with "Down".
        for (int s = 0; s < 3; ++s) {
            ++y;
            QLabel *state = Label(panel, tr(stateTexts[s]), QString::fromLatin1(stateTexts[s]));
            state->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(stateTexts[s]));
            grid->addWidget(state, y, 0);
            const QString suffix = QString::fromLatin1(StateSuffix[s]);
            grid->addWidget(List(panel, kind + QStringLiteral("InspectionLevel") + suffix,
                                 QStringLiteral("cbo") + kind + QStringLiteral("InspectionLevel") + suffix, 0, 1800),
                            y, 1, 1, 2);
            grid->addWidget(List(panel, kind + QStringLiteral("Inspection") + suffix,
                                 QStringLiteral("cbo") + kind + QStringLiteral("Inspection") + suffix, 22, 1800),
                            y, 3, 1, 3);
        }
        // Switch to tightened and to reduced, and the lock: a number "of" a count.
        const struct {
            const char *text, *tag, *number, *count;
        } figures[] = {{"Tightened", "Switch", "InspectionLevelUpNumber", "InspectionLevelUpCount"},
                       {"Reduced", "Switch", "InspectionLevelDownNumber", "InspectionLevelDownCount"},
                       {"Lock", "Lock", "LockNumber", "LockCount"}};
        // The state loop raises the row before using it and so ends on its last used row, whereas
        // the loop below raises it afterwards; this step carries y over to a free row.
        ++y;
        for (const auto &f : figures) {
            // The caption and the state it switches to share the first column.
            auto *caption = new QHBoxLayout;
            QLabel *label = Label(panel, tr(f.tag), QString::fromLatin1(f.tag));
            label->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(f.number)
                                 + QStringLiteral("Caption"));
            caption->addWidget(label);
            // Only the two switch rows name a state beside the caption. In the lock row the
            // caption alone says everything.
            if (QString::fromLatin1(f.tag) == QStringLiteral("Switch")) {
                QLabel *state = Label(panel, tr(f.text), QString::fromLatin1(f.text));
                state->setObjectName(QStringLiteral("lbl") + kind + QString::fromLatin1(f.number)
                                     + QStringLiteral("State"));
                caption->addWidget(state);
            }
            caption->addStretch(1);
            grid->addLayout(caption, y, 0);
            // Column names again come from the kind: "Variable" and "LockNumber" give
            // VariableLockNumber, shown in txtVariableLockNumber.
            const QString number = kind + QString::fromLatin1(f.number), count = kind + QString::fromLatin1(f.count);
            grid->addWidget(Text(panel, number, QStringLiteral("txt") + number, 800), y, 1);
            QLabel *of = Label(panel, tr("of"), QStringLiteral("NumberOFnumber"));
            of->setObjectName(QStringLiteral("lbl") + number + QStringLiteral("Of"));
            grid->addWidget(of, y, 2, Qt::AlignCenter);
            grid->addWidget(Text(panel, count, QStringLiteral("txt") + count, 800), y, 3);
            ++y;
        }
        grid->setColumnStretch(5, 1);
    }
    // The criterion measured by variable sampling.
    QGroupBox *criterion =
        Panel(pane, "picVariableCriterion", tr("Variable Criterion"), QStringLiteral("VariableCriterion"));
    m_leftColumn->addWidget(criterion, 0, Qt::AlignTop);
    m_panels.insert(criterion->objectName(), criterion);
    QGridLayout *grid = GridOf(criterion);
    grid->addWidget(Label(criterion, tr("Criterion"), QStringLiteral("Criterion")), 0, 0);
    // Like the document box, this one stays out of m_texts and holds the criterion's key in its
    // Tag, which CurrentRecord saves as CriteriaID.
    m_txtVariableCriterion = Text(criterion, QString(), QStringLiteral("txtVariableCriterion"), 4600);
    m_txtVariableCriterion->setReadOnly(true);
    m_txtVariableCriterion->setBackgroundRole(QPalette::Button);
    grid->addWidget(m_txtVariableCriterion, 0, 1, 1, 2);
    m_cmdChooseVariableCriterion =
        Button(criterion, "cmdChooseVariableCriterion", QStringLiteral("=>"), QStringLiteral("ChooseCriteria"));
    grid->addWidget(m_cmdChooseVariableCriterion, 0, 3);
    connect(m_cmdChooseVariableCriterion, &QPushButton::clicked, this, [this] { ChooseVariableCriterion(); });
    grid->addWidget(Label(criterion, tr("Block Type"), QStringLiteral("BlockType")), 1, 0);
    grid->addWidget(
        List(criterion, QStringLiteral("VariableBlockType"), QStringLiteral("cboVariableBlockType"), 18, 1800), 1, 1);
    grid->setColumnStretch(2, 1);
}

void frmTest::BuildDesignedPanels(QWidget *pane)
{
    QGroupBox *checkAll = Panel(pane, "picCheckAll", QString(), QString());
    m_leftColumn->insertWidget(0, checkAll, 0, Qt::AlignTop);
    m_panels.insert(checkAll->objectName(), checkAll);
    QGridLayout *grid = GridOf(checkAll);
    grid->addWidget(Label(checkAll, tr("Acceptance Number"), QStringLiteral("AcceptanceNumber")), 0, 0);
    grid->addWidget(
        Text(checkAll, QStringLiteral("CheckAllAcceptanceNumber"), QStringLiteral("txtCheckAllAcceptanceNumber"), 900),
        0, 1);
    QLabel *rejection = Label(checkAll, tr("Rejection Number"), QStringLiteral("RejectionNumber"));
    rejection->setObjectName(QStringLiteral("lblCheckAllRejectionNumber"));
    grid->addWidget(rejection, 1, 0);
    grid->addWidget(
        Text(checkAll, QStringLiteral("CheckAllRejectionNumber"), QStringLiteral("txtCheckAllRejectionNumber"), 900), 1,
        1);
    grid->setColumnStretch(2, 1);

    QGroupBox *designed =
        Panel(pane, "picDesignedSampling", tr("Designed Sampling"), QStringLiteral("DesignedSampling"));
    m_leftColumn->addWidget(designed, 0, Qt::AlignTop);
    m_panels.insert(designed->objectName(), designed);
    grid = GridOf(designed);
    const struct {
        const char *column, *text, *tag;
    } risks[] = {{"DesignedSamplingAQL", "AQL", "AQL"},
                 {"DesignedSamplingProducersRisk", "Producer's Risk", "ProducersRisk"},
                 {"DesignedSamplingLTPD", "LTPD", "LTPD"},
                 {"DesignedSamplingConsumersRisk", "Consumer's Risk", "ConsumersRisk"}};
    int y = 0;
    for (const auto &r : risks) {
        QLabel *label = Label(designed, tr(r.text), QString::fromLatin1(r.tag));
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(r.column));
        grid->addWidget(label, y, 0);
        grid->addWidget(
            Text(designed, QString::fromLatin1(r.column), QStringLiteral("txt") + QString::fromLatin1(r.column), 1200),
            y, 1);
        ++y;
    }
    QGroupBox *models =
        Panel(designed, "fraDesignedSamplingDistribution", tr("Distribution"), QStringLiteral("Distribution"));
    // After the loop y is 4, so the frame of the models spans the four rows of risk figures beside
    // it.
    grid->addWidget(models, 0, 2, y, 1, Qt::AlignTop);
    const char *modelTexts[] = {"Binomial", "Hypergeometric", "Poisson"};
    // Positions 0, 1 and 2 correspond to the stored values 2, 3 and 4. That mapping is written out
    // in ApplyDefaults, ApplyRecord, CurrentRecord, OpenDesigner and TakeDesigner, and a new model
    // has to be added in all of them.
    for (int i = 0; i < 3; ++i) {
        m_optDistribution[i] = new QRadioButton(tr(modelTexts[i]), models);
        m_optDistribution[i]->setObjectName(QStringLiteral("optDesignedSamplingDistribution%1").arg(i));
        m_optDistribution[i]->setProperty("Tag", QString::fromLatin1(modelTexts[i]));
        GridOf(models)->addWidget(m_optDistribution[i], i, 0);
    }
    m_cmdDesign = Button(designed, "cmdDesignedSamplingDesign", tr("Design"), QStringLiteral("Design"));
    grid->addWidget(m_cmdDesign, 0, 3, Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    // Opens the same designer as the Graph button of the user-defined plan; which answer is taken
    // back depends on the test type.
    connect(m_cmdDesign, &QPushButton::clicked, this, [this] { OpenDesigner(); });

    QGroupBox *steps =
        Panel(pane, "picUserDefinedSampling", tr("User Defined Sampling"), QStringLiteral("UserDefinedSampling"));
    m_leftColumn->addWidget(steps, 1);
    m_panels.insert(steps->objectName(), steps);
    grid = GridOf(steps);
    m_flexSteps = new Platform::FlexGrid(steps);
    m_flexSteps->setObjectName(QStringLiteral("flexUserDefinedSampling"));
    grid->addWidget(m_flexSteps, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    // The buttons under the grid, three by three: beside it they would leave
    // the five columns too little room on a small screen.
    auto *threeByThree = new QGridLayout;
    grid->addLayout(threeByThree, 1, 0, Qt::AlignLeft);
    m_cmdAddNewStep = Button(steps, "cmdAddNewUserDefinedSampling", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdChangeStep = Button(steps, "cmdChangeUserDefinedSampling", tr("Change"), QStringLiteral("Change"));
    m_cmdDeleteStep = Button(steps, "cmdDeleteUserDefinedSampling", tr("Delete"), QStringLiteral("Delete"));
    m_cmdStepUp = Button(steps, "cmdUserDefinedSampleUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"));
    m_cmdStepDown = Button(steps, "cmdUserDefinedSampleDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"));
    m_cmdGraph = Button(steps, "cmdGraph", tr("Graph"), QStringLiteral("Graph"));
    threeByThree->addWidget(m_cmdAddNewStep, 0, 0);
    threeByThree->addWidget(m_cmdChangeStep, 0, 1);
    threeByThree->addWidget(m_cmdDeleteStep, 0, 2);
    threeByThree->addWidget(m_cmdStepUp, 1, 0);
    threeByThree->addWidget(m_cmdStepDown, 1, 1);
    threeByThree->addWidget(m_cmdGraph, 1, 2);
    connect(m_cmdGraph, &QPushButton::clicked, this, [this] { OpenDesigner(); });

    QGroupBox *noControl = Panel(pane, "picNoControl", QString(), QString());
    m_leftColumn->addWidget(noControl, 0, Qt::AlignTop);
    m_panels.insert(noControl->objectName(), noControl);
    grid = GridOf(noControl);
    grid->addWidget(Label(noControl, tr("Subgroup Sample Size"), QStringLiteral("SubgroupSampleSize")), 0, 0);
    grid->addWidget(Text(noControl, QStringLiteral("NoControlSubgroupSampleSize"),
                         QStringLiteral("txtNoControlSubgroupSampleSize"), 900),
                    0, 1);
    grid->addWidget(Label(noControl, tr("Subgroups Number"), QStringLiteral("SubgroupsNumber")), 1, 0);
    grid->addWidget(
        Text(noControl, QStringLiteral("NoControlSubGroupsNumber"), QStringLiteral("txtNoControlSubGroupsNumber"), 900),
        1, 1);
    grid->addWidget(Label(noControl, tr("Sample Size"), QStringLiteral("SampleSize")), 2, 0);
    // This figure is the product of the two boxes above. It has no column and is not saved, only
    // worked out again by UpdateSampleSize.
    m_txtNoControlSampleSize = Text(noControl, QString(), QStringLiteral("txtNoControlSampleSize"), 900);
    m_txtNoControlSampleSize->setReadOnly(true);
    m_txtNoControlSampleSize->setBackgroundRole(QPalette::Button);
    grid->addWidget(m_txtNoControlSampleSize, 2, 1);
    grid->setColumnStretch(2, 1);

    QGroupBox *dodgeRomig = Panel(pane, "picDodgeRomig", QString(), QString());
    dodgeRomig->setMinimumHeight(TwipsToPixels(600));
    m_leftColumn->addWidget(dodgeRomig, 0, Qt::AlignTop);
    m_panels.insert(dodgeRomig->objectName(), dodgeRomig);
}

void frmTest::BuildSidePanels(QWidget *pane)
{
    QGroupBox *criteria = Panel(pane, "picCriteria", tr("Criteria"), QStringLiteral("Criteria"));
    m_rightColumn->addWidget(criteria, 1);
    m_panels.insert(criteria->objectName(), criteria);
    QGridLayout *grid = GridOf(criteria);
    m_flexCriteria = new Platform::FlexGrid(criteria);
    m_flexCriteria->setObjectName(QStringLiteral("flexCriteria"));
    // Wide enough for its three captions beside a wide sampling panel; its
    // buttons go under it, two by two, so that the panel needs no more.
    m_flexCriteria->setMinimumWidth(TwipsToPixels(3000));
    grid->addWidget(m_flexCriteria, 0, 0);
    // This list belongs to no column of the test: it holds the block type for the criterion added
    // next. Lock and Reset therefore name it separately.
    m_cboCriteriaBlockType = List(criteria, QString(), QStringLiteral("cboCriteriaBlockType"), 18, 2400);
    grid->addWidget(m_cboCriteriaBlockType, 1, 0, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    auto *twoByTwo = new QGridLayout;
    grid->addLayout(twoByTwo, 2, 0, Qt::AlignLeft);
    m_cmdAddNewCriteria = Button(criteria, "cmdAddNewCriteria", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteCriteria = Button(criteria, "cmdDeleteCriteria", tr("Delete"), QStringLiteral("Delete"));
    m_cmdCriteriaUp = Button(criteria, "cmdCriteriaUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"));
    m_cmdCriteriaDown = Button(criteria, "cmdCriteriaDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"));
    twoByTwo->addWidget(m_cmdAddNewCriteria, 0, 0);
    twoByTwo->addWidget(m_cmdDeleteCriteria, 0, 1);
    twoByTwo->addWidget(m_cmdCriteriaUp, 1, 0);
    twoByTwo->addWidget(m_cmdCriteriaDown, 1, 1);

    QGroupBox *zero = Panel(pane, "picZeroSampling", tr("Zero Sampling"), QStringLiteral("ZeroSampling"));
    m_rightColumn->addWidget(zero, 1);
    m_panels.insert(zero->objectName(), zero);
    grid = GridOf(zero);
    grid->addWidget(Label(zero, tr("Lot Size Type"), QStringLiteral("LotSizeType")), 0, 0);
    QComboBox *lotSize =
        List(zero, QStringLiteral("ZeroLotSizeType"), QStringLiteral("cboZeroSamplingLotSize"), 35, 1800);
    grid->addWidget(lotSize, 0, 1);
    // activated fires for the user's choice only, unlike the signal used for the test type. Code
    // that selects an item in this list has to call OnZeroLotSizeChosen itself, as Reset and
    // ApplyRecord do.
    connect(lotSize, &QComboBox::activated, this, [this] { OnZeroLotSizeChosen(); });
    QLabel *reduced = Label(zero, tr("Reduced"), QStringLiteral("Reduced"));
    reduced->setObjectName(QStringLiteral("lblZeroReduced"));
    grid->addWidget(reduced, 1, 0, 1, 2);
    m_flexZero = new Platform::FlexGrid(zero);
    m_flexZero->setObjectName(QStringLiteral("flexZeroSampling"));
    grid->addWidget(m_flexZero, 2, 0, 1, 3);
    QLabel *tightened = Label(zero, tr("Tightened"), QStringLiteral("Tightened"));
    tightened->setObjectName(QStringLiteral("lblZeroTightened"));
    grid->addWidget(tightened, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    QVBoxLayout *buttons = ButtonColumn(grid, 0, 3, 4);
    m_cmdZeroAddNew = Button(zero, "cmdZeroSamplingAddNew", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdZeroChange = Button(zero, "cmdZeroSamplingChange", tr("Change"), QStringLiteral("Change"));
    m_cmdZeroDelete = Button(zero, "cmdZeroSamplingDelete", tr("Delete"), QStringLiteral("Delete"));
    m_cmdZeroDefault = Button(zero, "cmdZeroSamplingDefault", tr("Default"), QStringLiteral("Default"));
    m_cmdZeroUp = Button(zero, "cmdZeroSamplingUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"));
    m_cmdZeroDown = Button(zero, "cmdZeroSamplingDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"));
    for (QPushButton *b :
         {m_cmdZeroAddNew, m_cmdZeroChange, m_cmdZeroDelete, m_cmdZeroDefault, m_cmdZeroUp, m_cmdZeroDown})
        buttons->addWidget(b);
    buttons->addStretch(1);

    QGroupBox *preliminary =
        Panel(pane, "picPreliminaryStep", tr("Preliminary Step"), QStringLiteral("PreliminaryStep"));
    GridOf(pane)->addWidget(preliminary, 2, 0);
    m_panels.insert(preliminary->objectName(), preliminary);
    grid = GridOf(preliminary);
    grid->addWidget(Label(preliminary, tr("Count"), QStringLiteral("Count")), 0, 0);
    grid->addWidget(
        Text(preliminary, QStringLiteral("PreliminaryStepCount"), QStringLiteral("txtPreliminaryStepCount"), 800), 0,
        1);
    grid->addWidget(Label(preliminary, tr("Period"), QStringLiteral("Period")), 0, 2);
    auto *period = new QHBoxLayout;
    period->addWidget(
        Text(preliminary, QStringLiteral("PreliminaryStepPeriod"), QStringLiteral("txtPreliminaryStepPeriod"), 800));
    period->addWidget(List(preliminary, QStringLiteral("PreliminaryStepPeriodType"),
                           QStringLiteral("cboPreliminaryStepPeriod"), 9, 1500));
    grid->addLayout(period, 0, 3);
    QLabel *acceptance = Label(preliminary, tr("Acceptance Number"), QStringLiteral("AcceptanceNumber"));
    acceptance->setObjectName(QStringLiteral("lblPreliminaryAcceptanceNumber"));
    grid->addWidget(acceptance, 1, 0);
    grid->addWidget(Text(preliminary, QStringLiteral("PreliminaryStepAcceptanceNumber"),
                         QStringLiteral("txtPreliminaryAcceptanceNumber"), 800),
                    1, 1);
    QLabel *rejection = Label(preliminary, tr("Rejection Number"), QStringLiteral("RejectionNumber"));
    rejection->setObjectName(QStringLiteral("lblPreliminaryRejectionNumber"));
    grid->addWidget(rejection, 1, 2);
    grid->addWidget(Text(preliminary, QStringLiteral("PreliminaryStepRejectionNumber"),
                         QStringLiteral("txtPreliminaryRejectionNumber"), 800),
                    1, 3);
    grid->setColumnStretch(4, 1);
    // Placed at the very end because the three grids exist only now.
    SetUpGrids();
}

bool frmTest::SetFormLanguage()
{
    const bool done = TranslateChildForm(this, m_caption, true);
    // A list box is never narrower than its longest item, so that a chosen
    // text shows whole in the language shown.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        // The translation has to come first, since the size hint measures the texts now in the
        // list. With a least width of 80 and a hint of 130 the list gets 130; with a hint of 60 it
        // stays at 80.
        const int least = combo->property("leastWidth").toInt();
        combo->setMinimumWidth(0);
        combo->setMinimumWidth(std::max(least, combo->sizeHint().width()));
    }
    return done;
}

// ---- opening --------------------------------------------------------------

void frmTest::LoadForm()
{
    // Clears what an earlier showing may have left: no answer is awaited, no step row is
    // remembered, and each grid shrinks to its heading row.
    m_pending = PendingNone;
    m_stepRow = m_zeroRow = 0;
    for (Platform::FlexGrid *grid : {m_flexCriteria, m_flexSteps, m_flexZero}) grid->SetRows(1);
    // The text lists are filled before SetFormLanguage, so that the widths cover their items, and
    // before Reset, which selects the first item only in a list that has one.
    for (const QString &column : m_textLists) {
        QComboBox *combo = m_lists.value(column);
        combo->clear();
        // The numbers 3 and 4 passed on are those of the attribute and the variable test type, the
        // same that ShowPanels compares with.
        if (column.contains(QStringLiteral("InspectionLevel")))
            MivoDataBase::LoadInspectionLevelCombo(combo, column.startsWith(QStringLiteral("Attribute")) ? 3 : 4);
        else
            LoadAQLFactorCombo(combo, column.startsWith(QStringLiteral("Attribute")) ? 3 : 4, 0);
    }
    m_caption->setCaption(QStringLiteral("Test"));
    SetFormLanguage();
    Reset();
    // The copies of the loaded grids are emptied as well, so that no rows of a test shown earlier
    // are left in them.
    m_criteriaLoaded.ReDim(0, 0);
    m_stepsLoaded.ReDim(0, 0);
    m_zeroLoaded.ReDim(0, 0);
    // Action 1 adds a test, 2 changes one, 3 deletes one and 4 only shows it. The last three all
    // load the record; only 2 leaves it open to editing, and 4 hides OK.
    switch (m_action) {
    case 1:
        Lock(false);
        ApplyDefaults();
        // Taken after the defaults are in, so that the snapshots describe the form as the user
        // first sees it.
        TakeSnapshots();
        m_caption->setOKvisible(true);
        RefreshCriteriaButtons();
        break;
    case 2:
    case 3:
    case 4: {
        TestRecord record;
        // Cleared before loading, so that a record that cannot be read does not keep the version
        // of the one before.
        m_shownVersion.clear();
        if (record.Load(m_id)) {
            ApplyRecord(record);
            m_shownVersion = record.ShownVersion();
        }
        // The grids must be loaded after the record: applying the lot size type empties the grid
        // of zero steps, and rows loaded earlier would be lost.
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

// Puts the controls in a known state before defaults or a record are applied. ApplyDefaults leaves
// a number box alone when its setting is empty, and ApplyRecord leaves a coded list alone when its
// value is no whole number, so what is set here is what remains in those cases.
bool frmTest::Reset()
{
    for (const QString &column : {QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Description"),
                                  QStringLiteral("DocumentLink")})
        m_texts.value(column)->clear();
    // Text and Tag go together here: clearing only the text would leave the old document's key to
    // be saved.
    m_txtDocument->clear();
    m_txtDocument->setProperty("Tag", QString());
    for (QComboBox *combo : m_lists)
        if (combo->count() > 0) combo->setCurrentIndex(0);
    // The list shows what a criterion added next gets: stop, until one is picked.
    MivoCommon::SelectComboByID(m_cboCriteriaBlockType, AddedCriterionBlockType, false, QString());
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
    // One subgroup of one piece gives the sample size of 1 set below.
    m_texts.value(QStringLiteral("NoControlSubgroupSampleSize"))->setText(QStringLiteral("1"));
    m_texts.value(QStringLiteral("NoControlSubGroupsNumber"))->setText(QStringLiteral("1"));
    m_txtNoControlSampleSize->setText(QStringLiteral("1"));
    // Called directly because selecting item 0 sends no signal when it was selected already, and
    // the panels would then not be brought into line with the type.
    OnTestTypeChosen();
    OnZeroLotSizeChosen();
    return true;
}

// Fills a new test from the stored settings. It first gathers all the names, 13 for each of the
// two kinds and 11 single ones, so 37 in all, fetches their values in one call, and then gives
// each value to the control registered under that name.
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
    // Row 1 holds the names and row 2 receives the values. The array counts from 1 and the list
    // from 0, so names[0] is asked for in column 1.
    MivoCommon::TextArray requests(2, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) requests(1, i + 1) = names[i];
    MivoDataBase::GetPropertyByArray(requests);
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const QString value = requests(2, i + 1);
        // The order of these branches matters. DesignedSamplingDistribution begins like the risk
        // figures but has no text box, so it must be caught before the test on the beginning of
        // the name. Likewise the text lists come before the general branch for lists, which
        // contains them too.
        if (name == QStringLiteral("VariableAutomaticCalculation")) {
            m_chkAutomatic->setChecked(MivoCommon::GetBoolTextOrDefault(value, QStringLiteral("False"))
                                       == QStringLiteral("True"));
        } else if (name == QStringLiteral("DesignedSamplingDistribution")) {
            // An unreadable setting counts as 2, and so does any number other than 3 and 4: the
            // first button, Binomial, is chosen.
            const double model = PropertyNumber(value, 2);
            m_optDistribution[model == 3 ? 1 : model == 4 ? 2 : 0]->setChecked(true);
        } else if (name.startsWith(QStringLiteral("DesignedSampling"))) {
            // A property's value: earlier versions kept it as the typing desktop showed it.
            double number = 0;
            // Settings in an older form are brought to one form: the text is read as a number,
            // written out again and given the regional separator. What cannot be read becomes "0".
            m_texts.value(name)->setText(
                MivoCommon::StoredNumberValue(value, number)
                    ? MivoDataBase::NumberText(number).replace(u'.', MivoCommon::DecimalSeparator())
                    : QStringLiteral("0"));
        } else if (m_texts.contains(name)) {
            // A setting not given keeps the box's "0" rather than leaving a
            // number box empty.
            if (!value.isEmpty()) m_texts.value(name)->setText(value);
        } else if (m_textLists.contains(name)) {
            QComboBox *combo = m_lists.value(name);
            // Without a setting of its own a level list starts at the level
            // its tables name as the usual one: II of the attribute tables,
            // IV of the variable ones.
            const bool level = name.contains(QStringLiteral("InspectionLevel"));
            // The fallback applies to an empty setting and also to a level the list does not
            // contain, which would otherwise select nothing useful. Lists of AQL factors have no
            // such fallback and take the setting as it is.
            if (level && (value.isEmpty() || combo->findText(value, Qt::MatchFixedString) < 0))
                MivoCommon::SetComboText(combo, StandardInspectionLevel(name.startsWith(QStringLiteral("Attribute"))));
            else
                MivoCommon::SetComboText(combo, value);
        } else if (QComboBox *combo = m_lists.value(name)) {
            // The size is tested before the cast, because a double outside the range of qint32
            // must not be converted. 2.5 rounds to the even 2 and 2.6 to 3, while 3000000000 is
            // too large and gives 1, as does an unreadable setting.
            const double id = PropertyNumber(value, 1);
            MivoCommon::SelectComboByID(
                combo, std::fabs(id) < 2147483647.0 ? static_cast<qint32>(MivoCommon::RoundHalfEven(id)) : 1, false,
                QString());
        }
    }
}

void frmTest::ApplyRecord(const TestRecord &record)
{
    // The columns are applied in the order LoadOrder gives, because some of them reset others: the
    // test type clears the variable criterion, and the lot size type resets the preliminary step.
    // The resetting column has to come first, or the stored values would be overwritten.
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
            // "4" selects Poisson and "3" Hypergeometric; anything else, an empty value included,
            // falls to Binomial, so that one button is always checked.
            m_optDistribution[value == QStringLiteral("4")   ? 2
                              : value == QStringLiteral("3") ? 1
                                                             : 0]
                ->setChecked(true);
        } else if (m_texts.contains(column)) {
            // The settings' boxes show a stored number the way the person
            // types it; OK reads it back as typed.
            m_texts.value(column)->setText(TestRecord::SettingCondition(column) ? ShownSetting(value) : value);
        } else if (m_textLists.contains(column)) {
            // A text list stores the words themselves, so the value is selected by its text and
            // not by an identifier.
            MivoCommon::SetComboText(m_lists.value(column), value);
        } else if (QComboBox *combo = m_lists.value(column)) {
            // Without a whole number nothing is selected and the item chosen by Reset stays.
            bool whole = false;
            const qint32 number = value.toInt(&whole);
            if (whole) {
                MivoCommon::SelectComboByID(combo, number, false, QString());
                // Selecting by code does not fire activated, so the effects of the choice are
                // brought about here. They include emptying the zero steps, which LoadGrids fills
                // afterwards.
                if (column == QStringLiteral("ZeroLotSizeType")) OnZeroLotSizeChosen();
            }
        }
    }
    // Done after the loop, when both factors hold the values of the record.
    UpdateSampleSize();
}

// The reverse of ApplyRecord: every column of a test is taken from the control registered for it.
// A column without a control is not set. Texts are passed on exactly as typed; reading them as
// numbers is left to the record's checks and its save.
TestRecord frmTest::CurrentRecord() const
{
    TestRecord record;
    for (const TestColumn &c : TestRecord::Columns()) {
        const QString &column = c.name;
        if (column == QStringLiteral("DocumentID") || column == QStringLiteral("CriteriaID")) {
            const QString tag = (column == QStringLiteral("DocumentID") ? m_txtDocument : m_txtVariableCriterion)
                                    ->property("Tag")
                                    .toString();
            // An empty Tag means that nothing was chosen, which is stored as the key "0".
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
    // Only a change or a deletion refers to a row that was shown before, so only these pass on the
    // version remembered by LoadForm.
    if (m_action == 2 || m_action == 3) record.SetShownVersion(m_shownVersion);
    return record;
}

// Opens or closes the whole form for editing. The maps cover the registered boxes and lists, and
// the rest are named one by one, so a new button or check box has to be added to that list. The Up
// and Down buttons are not in it, because even an open form enables them only as far as the grid
// allows.
void frmTest::Lock(bool locked)
{
    // Kept for later, because rows that come back from the designer may enable the step buttons
    // only when the form is not locked.
    m_locked = locked;
    for (QLineEdit *box : m_texts) box->setReadOnly(locked);
    for (QComboBox *combo : m_lists) combo->setEnabled(!locked);
    // This list cannot be changed even in an open form, so it is disabled again after the loop
    // above has enabled all the lists.
    m_lists.value(QStringLiteral("VariableSamplingPlan"))->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_cmdChooseDocument, m_cboCriteriaBlockType, m_cmdDeleteCriteria, m_chkAutomatic,
             m_cmdChooseVariableCriterion, m_optDistribution[0], m_optDistribution[1], m_optDistribution[2],
             m_cmdAddNewStep, m_cmdChangeStep, m_cmdDeleteStep, m_cmdZeroAddNew, m_cmdZeroChange, m_cmdZeroDelete,
             m_cmdZeroDefault})
        w->setEnabled(!locked);
    RefreshCriteriaButtons();
    for (auto [up, down, grid] :
         {std::tuple{m_cmdStepUp, m_cmdStepDown, m_flexSteps}, std::tuple{m_cmdZeroUp, m_cmdZeroDown, m_flexZero}}) {
        if (locked) {
            up->setEnabled(false);
            down->setEnabled(false);
        } else {
            // For an open form the state of the two buttons is worked out from the grid and not
            // simply set to enabled.
            MivoCommon::EnableFlexButtons(grid, up, down);
        }
    }
}

// Makes the panels fit the chosen test type. With no type chosen, or one outside 1 to 9, they stay
// as they are. Type 2 has no panel of settings and shows only the criteria.
void frmTest::ShowPanels()
{
    const qint16 type = MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1);
    if (type < 1 || type > 9) return;
    auto shown = [type](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    m_panels.value(QStringLiteral("picCheckAll"))->setVisible(type == 1);
    m_panels.value(QStringLiteral("picAttributeSampling"))->setVisible(type == 3);
    m_panels.value(QStringLiteral("picVariableSampling"))->setVisible(type == 4);
    m_panels.value(QStringLiteral("picVariableCriterion"))->setVisible(type == 4);
    m_panels.value(QStringLiteral("picDesignedSampling"))->setVisible(type == 5);
    m_panels.value(QStringLiteral("picUserDefinedSampling"))->setVisible(type == 6);
    m_panels.value(QStringLiteral("picNoControl"))->setVisible(type == 7);
    // A variable test measures a single criterion, chosen in its own panel, so the list of
    // criteria is hidden for type 4 alone.
    m_panels.value(QStringLiteral("picCriteria"))->setVisible(type != 4);
    m_panels.value(QStringLiteral("picDodgeRomig"))->setVisible(type == 8);
    m_panels.value(QStringLiteral("picZeroSampling"))->setVisible(type == 9);
    // Types 1, 2 and 7 are the ones without a preliminary step.
    m_panels.value(QStringLiteral("picPreliminaryStep"))->setVisible(shown({3, 4, 5, 6, 8, 9}));
}

void frmTest::OnTestTypeChosen()
{
    ShowPanels();
    // A variable test chooses its criterion afresh.
    if (MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1) == 4) {
        // The key in the Tag has to go with the text; otherwise a criterion no longer visible
        // would still be saved.
        m_txtVariableCriterion->clear();
        m_txtVariableCriterion->setProperty("Tag", QString());
    }
}

// Starts the plan afresh for another lot size type: the preliminary step goes back to a count of
// 1, a period of 0, acceptance at 0 and rejection at 1, and all zero steps are removed. Since this
// wipes entered data, call it only where the type really changes or before a record's own values
// are filled in.
void frmTest::OnZeroLotSizeChosen()
{
    m_texts.value(QStringLiteral("PreliminaryStepCount"))->setText(QStringLiteral("1"));
    m_texts.value(QStringLiteral("PreliminaryStepPeriod"))->setText(QStringLiteral("0"));
    m_texts.value(QStringLiteral("PreliminaryStepAcceptanceNumber"))->setText(QStringLiteral("0"));
    m_texts.value(QStringLiteral("PreliminaryStepRejectionNumber"))->setText(QStringLiteral("1"));
    QComboBox *period = m_lists.value(QStringLiteral("PreliminaryStepPeriodType"));
    if (period->count() > 0) period->setCurrentIndex(0);
    // One row is the heading, so this removes every step.
    m_flexZero->SetRows(1);
}

void frmTest::UpdateSampleSize()
{
    // What the two boxes hold as typed; 1 for a box that holds no number.
    const qint64 size =
        static_cast<qint64>(
            MivoCommon::TypedWholeNumber(m_texts.value(QStringLiteral("NoControlSubgroupSampleSize"))->text())
                .value_or(1))
        * MivoCommon::TypedWholeNumber(m_texts.value(QStringLiteral("NoControlSubGroupsNumber"))->text()).value_or(1);
    m_txtNoControlSampleSize->setText(QString::number(size));
}

// ---- the conditions of the boxes ------------------------------------------------

void frmTest::KeepSetting(const QString &column, QLineEdit *box)
{
    // The condition every save of a test holds the setting to, with the
    // box's message; the no-control figures give the sample size.
    BoxTaken taken;
    // Only the two no-control figures need something done after entry, namely the new product. For
    // all other settings the callback stays empty.
    if (column.startsWith(QStringLiteral("NoControl"))) taken = AlwaysTaken([this] { UpdateSampleSize(); });
    // The condition is dereferenced without a test, so this method may be called only for a column
    // that has one, as Text makes sure. The column is captured by copy, because the check runs
    // long after the reference passed in has ended.
    KeepNumberBox(
        box, NumberBoxOf(*TestRecord::SettingCondition(column)),
        [box, column] {
            return ConditionRefusal(*TestRecord::SettingCondition(column), box->text(), box->objectName());
        },
        taken);
}

bool frmTest::eventFilter(QObject *watched, QEvent *event)
{
    // Any watched object that is no line edit gives null here and just goes on to the base class.
    auto *box = qobject_cast<QLineEdit *>(watched);
    // A read-only box still receives double clicks, so the document and the link can be opened
    // from a locked form too. The document opens by the key in its Tag, the link by the text in
    // its box; an empty one does nothing.
    if (box && event->type() == QEvent::MouseButtonDblClick) {
        if (box == m_txtDocument && !box->property("Tag").toString().isEmpty())
            MivoDataBase::OpenDBFile(box->property("Tag").toString(), MivoCommon::EmptyDate(), 3);
        else if (box == m_texts.value(QStringLiteral("DocumentLink")) && !box->text().isEmpty())
            MivoCommon::OpenUrl(box->text());
    }
    return RecordForm::eventFilter(watched, event);
}

// ---- choosers and the designer ------------------------------------------------

void frmTest::ChooseDocument()
{
    // Documents are chosen in the document manager.
    if (OpenDocumentsChooser(this) != 0) m_pending = PendingDocument;
}

void frmTest::TakeDocument()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // A closed chooser leaves no row, and an answer without a key is no choice; in both cases the
    // document chosen before stays.
    if (answer.UBound(2) < 1 || answer.UBound(1) < 3 || answer(1, 1).isEmpty()) return;
    // The document manager hands back the name in column 3; a list with a
    // third column of its own, in column 4.
    const QString name = answer.UBound(1) >= 4 ? answer(4, 1) : answer(3, 1);
    // The key goes into the Tag, from where CurrentRecord saves it; the text is only for reading.
    m_txtDocument->setProperty("Tag", answer(1, 1));
    m_txtDocument->setText(answer(2, 1) + QStringLiteral("   ") + name);
}

void frmTest::ChooseVariableCriterion()
{
    // An answer is awaited only if the chooser opened, so a failed opening leaves nothing for
    // SecondryFormReturn to take.
    if (OpenCommonChooser(this, 18, false, true, 0, QString(), QStringLiteral("0")) != 0)
        m_pending = PendingVariableCriterion;
}

void frmTest::TakeVariableCriterion()
{
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(2) < 1 || answer.UBound(1) < 4 || answer(1, 1).isEmpty()) return;
    // Key and text are copied out before the clearing below, because answer refers to the shared
    // array itself and would be empty afterwards.
    const QString id = answer(1, 1);
    const QString text = answer(2, 1) + QStringLiteral("   ") + answer(4, 1);
    MivoCommon::ClearReturnArray();
    MivoForms::ClearReturnArray();
    // The answer does not tell the type, so it is looked up in the criterion's row. Variable
    // sampling needs a measured value, so only type "1" is accepted. An empty result is refused
    // like a yes/no criterion, and the earlier choice stays.
    const QString type = MivoDataBase::GetOneValueBySQL(
        MivoDataBase::MainIndex,
        QStringLiteral("SELECT CriteriaType FROM Criteria WHERE ObjectID = ") + MivoDataBase::IDToSQL(id),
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
    // Emptied first, so that closing the designer without an answer leaves nothing that
    // TakeDesigner could mistake for one.
    MivoCommon::ClearReturnArray();
    auto *designer = qobject_cast<MivoDesigner::frmDistributionTest *>(NewForm(QStringLiteral("frmDistributionTest")));
    if (!designer) return;
    // Everything the designer starts from is handed over before it is shown: the action, the test
    // type, the four figures as typed, the model and the steps now in the grid.
    designer->SetAction(m_action);
    designer->SetTestType(MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1));
    designer->SetAQL(m_texts.value(QStringLiteral("DesignedSamplingAQL"))->text());
    designer->SetProducersRisk(m_texts.value(QStringLiteral("DesignedSamplingProducersRisk"))->text());
    designer->SetLTPD(m_texts.value(QStringLiteral("DesignedSamplingLTPD"))->text());
    designer->SetConsumersRisk(m_texts.value(QStringLiteral("DesignedSamplingConsumersRisk"))->text());
    designer->SetDistribution(m_optDistribution[2]->isChecked() ? 4 : m_optDistribution[1]->isChecked() ? 3 : 2);
    designer->ShowMultiplePlan(MivoCommon::FlexToArray(*m_flexSteps));
    // If the form cannot be shown, nothing becomes pending.
    if (ShowMivoForm(designer, this, false)) m_pending = PendingDesigner;
}

// Takes the designer's answer in the form that belongs to the test type: four figures and a model
// for a designed plan, rows of steps for a user-defined one. For other types the answer is left
// unused.
void frmTest::TakeDesigner()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    const qint16 type = MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1);
    if (type == 5) {
        // Four figures and the model make five columns in one row; with fewer, none of the boxes
        // is changed.
        if (answer.UBound(2) < 1 || answer.UBound(1) < 5) return;
        const char *boxes[] = {"DesignedSamplingAQL", "DesignedSamplingProducersRisk", "DesignedSamplingLTPD",
                               "DesignedSamplingConsumersRisk"};
        // The designer hands its figures back in the program's form.
        for (int c = 0; c < 4; ++c)
            m_texts.value(QString::fromLatin1(boxes[c]))->setText(ShownSetting(answer(c + 1, 1)));
        const QString model = answer(5, 1);
        m_optDistribution[model == QStringLiteral("3") ? 1 : model == QStringLiteral("4") ? 2 : 0]->setChecked(true);
    } else if (type == 6) {
        if (answer.UBound(1) < 6) return;
        MivoCommon::AppendReturnRowsToFlex(*m_flexSteps, true);
        // New rows can change which moves are possible, but in a locked form the buttons must stay
        // disabled.
        if (!m_locked) MivoCommon::EnableFlexButtons(m_flexSteps, m_cmdStepUp, m_cmdStepDown);
    }
}

// Called when a form opened above this one has closed. It sends the answer to the method that
// belongs to m_pending; with nothing pending it does nothing and reports success.
bool frmTest::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    // Reset before the answer is handled, so that an exception or a second call cannot take the
    // same answer twice.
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
    // The controls are read once, so that what is checked is exactly what is saved.
    const TestRecord record = CurrentRecord();
    // A deletion skips the checks and the question about criteria, since the contents of a test to
    // be removed no longer matter.
    if (m_action != 3) {
        const QStringList keys = record.Checks(m_action, m_id, HasDefaultZeroStep());
        if (!ShowCheckMessages(keys)) return;
        // A test without criteria is saved when the user says so: the
        // inspection wizard refuses it until it has one.
        const qint16 type = MivoCommon::GetComboID(m_lists.value(QStringLiteral("TestType")), -1);
        // A variable test has its criterion in the text box; the others have theirs in the grid,
        // where fewer than two rows means the heading alone.
        const bool none = type == 4 ? m_txtVariableCriterion->text().trimmed().isEmpty() : m_flexCriteria->Rows() < 2;
        // The second button, No, is the default, so pressing Enter by reflex does not save. Any
        // answer but Yes returns to the open form.
        if (none
            && MivoCommon::ShowMessage(QStringLiteral("SaveTestWithoutCriteria"),
                                       Platform::vbYesNo + Platform::vbExclamation + Platform::vbDefaultButton2)
                   != Platform::vbYes)
            return;
    }
    // Save works on a copy, so m_id changes only after success. If saving fails, the form stays
    // open with its old key and the user can try again.
    QString id = m_id;
    // The grids' writers are handed to the same save, so steps and criteria are stored along with
    // the test's own row.
    if (!record.Save(m_action, id, GridWriters())) return;
    m_id = id;
    // Only an added test has a key the opener does not know yet.
    if (m_action == 1) SetAddedID(id);
    const QLineEdit *numberBox = m_texts.value(QStringLiteral("Number"));
    const QString number = numberBox ? numberBox->text().trimmed() : QString();
    // The notice of a deletion puts the caption before the number: with the caption "Test" and the
    // number 12 it reads "Test 12". The other notice gets the number alone.
    if (m_action == 3)
        MivoForms::TellSaved(QStringLiteral("RecordDeleted"),
                             {m_caption->property("CaptionText").toString().trimmed() + u' ' + number});
    else
        MivoForms::TellSaved(QStringLiteral("TestSaved"), {number});
    close();
}

void RegisterTestEditor()
{
    // The form is registered with a function that makes it, so an instance is created only when
    // the form is asked for by name.
    RegisterForm(QStringLiteral("frmTest"), [] { return new frmTest; });
    RegisterMenuCommand({QStringLiteral("Tests"), QStringLiteral("frmCommon"), TestFormType, 0, 0, true});
}

} // namespace MivoTests
