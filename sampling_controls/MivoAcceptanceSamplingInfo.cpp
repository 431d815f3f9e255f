/*
 * Shows the set-up of a sampling: the test type, a panel of figures for that type, the steps and
 * the preliminary steps. Build makes the widgets from a table; LoadInfo fills them from a list of
 * numbered slots, LoadMaterialIncome from a stored set-up. The labels get texts in the regional
 * form, while m_kept and m_steps hold the figures as they came, for OpenGraph to pass to the
 * designer form. The sigma is the one figure a person can edit, and showEvent registers its check
 * with the surrounding form.
 */
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Constants.h"
#include "fillers/FormTranslation.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/SamplingModel.h"
#include "sampling_designer/frmDistributionTest.h"
#include "sampling_controls/StoredSampling.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/StackedForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoSamplingControls {

namespace {

// One caption with its value label on a panel; Build turns each entry into a form row.
struct LabelDef {
    // Index into m_panels, one less than the test type: panel 4 belongs to type 5.
    int panel;
    const char *name; // lbl<name> and lbl<name>Info
    // Becomes the caption's Tag. Panels can share a key, as "SamplingDepend" does on panels 2, 3
    // and 8, so only the name identifies a label.
    const char *key;
    const char *caption;
};

// The names have to be unique and match those passed to SetInfo, which ignores a name it does not
// find. Panels 0, 1, 5 and 7 have no entries and stay empty when shown. The sigma is not listed
// because its row also holds an edit box; Build makes it separately.
const LabelDef kLabels[] = {
    {2, "AttributeAQLFactor", "SamplingAQLFactor", "AQL Factor"},
    {2, "AttributeSamplingPlan", "SamplingPlan", "Sampling Plan"},
    {2, "AttributeInspection", "SamplingInspection", "Inspection"},
    {2, "AttributeInspectionLevel", "SamplingInspectionLevel", "Inspection Level"},
    {2, "AttributeCodeLetter", "SamplingCodeLetter", "Code Letter"},
    {2, "AttributeDepend", "SamplingDepend", "Depends on"},
    {3, "VariableSamplingPlan", "SamplingPlan", "Sampling Plan"},
    {3, "VariableMethodType", "SamplingMethod", "Method"},
    {3, "VariableSpecificationLimitType", "SamplingCheckBy", "Check by"},
    {3, "VariableInspection", "SamplingInspection", "Inspection"},
    {3, "VariableInspectionLevel", "SamplingInspectionLevel", "Inspection Level"},
    {3, "VariableLowerAQLFactor", "SamplingLowerAQL", "Lower AQL"},
    {3, "VariableUpperAQLFactor", "SamplingUpperAQL", "Upper AQL"},
    {3, "VariableCodeLetter", "SamplingCodeLetter", "Code Letter"},
    {3, "VariableDepend", "SamplingDepend", "Depends on"},
    {4, "DesignedAQL", "SamplingAQL", "AQL"},
    {4, "DesignedProducersRisk", "SamplingProducersRisk", "Producer's Risk"},
    {4, "DesignedLTPD", "SamplingLTPD", "LTPD"},
    {4, "DesignedConsumersRisk", "SamplingConsumersRisk", "Consumer's Risk"},
    {4, "DesignedAOQL", "SamplingAOQL", "AOQL"},
    {4, "DesignedAOQLProbability", "SamplingAOQLProbability", "AOQL Probability"},
    {4, "DesignedDistribution", "SamplingDistribution", "Distribution"},
    {6, "NoControlSubgroupSampleSize", "SamplingSubgroupSampleSize", "Subgroup Sample Size"},
    {6, "NoControlSubGroupsNumber", "SamplingSubgroupsNumber", "Subgroups Number"},
    {8, "ZeroAQLFactor", "SamplingAQLFactor", "AQL Factor"},
    {8, "ZeroLotSizeType", "SamplingLotSizeType", "Lot Size Type"},
    {8, "ZeroDepend", "SamplingDepend", "Depends on"},
};

// Pairs of a cell address and a key for the heading row, columns 0 to 6. The order has to match
// the cells LoadInfo puts together; the last two columns serve for acceptance and rejection
// numbers as well as for the lower and upper constants of a variable plan.
const char *const kGridTag =
    "List 0###0 SampleNumber 0###1 SampleSize 0###2 CumulativeSampleSize 0###3 SubGroupSize "
    "0###4 SubGroupNumber 0###5 AcceptanceNumberLowerVariable 0###6 RejectionNumberUpperVariable";

int Whole(const QString &text, int defaultValue) { return MivoCommon::ProgramWholeNumber(text, defaultValue); }

QString Constant(const char *group, const QString &text, int defaultValue)
{
    return MivoDataBase::GetConstantCaption(QString::fromLatin1(group), Whole(text, defaultValue));
}

// Text that is no number is shown as 0. The factor is applied before the formatting: 0.025 with
// the factor 100 is shown as 2.5, with the number of decimals asked for.
QString Formatted(const QString &text, double factor, int decimals)
{
    bool ok = false;
    const double v = MivoCommon::ProgramNumberValue(text, &ok);
    // Shown beside the plan's other figures, in the regional form as they are.
    return MivoCommon::ShownNumber(ok ? v * factor : 0.0, decimals);
}

// A figure of the plan (the program's text of a number) as the person reads
// it: the regional decimal separator; any other text as it is.
QString Shown(const QString &figure)
{
    // Only the verdict of the conversion is used. Changing the separator in the text itself keeps
    // the digits as they were written: "1.50" becomes "1,50" where the comma is the separator, not
    // "1,5".
    bool number = false;
    MivoCommon::NumericValue(figure, u'.', &number);
    if (!number) return figure;
    return QString(figure).replace(u'.', MivoCommon::DecimalSeparator());
}

// One grid row as a single text with tabs between the cells, the form in which both loaders hand
// rows to AddItem.
QString ShownRow(const QStringList &row)
{
    QStringList cells;
    for (const QString &cell : row) cells << Shown(cell);
    return cells.join(u'\t');
}

} // namespace

MivoAcceptanceSamplingInfo::MivoAcceptanceSamplingInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MivoAcceptanceSamplingInfo"));
    // Build has to come first, since Reset works on the grids, the sigma box, the button and the
    // panels.
    Build();
    Reset();
}

void MivoAcceptanceSamplingInfo::Build()
{
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Test Type"), this);
    caption->setObjectName(QStringLiteral("lblTestType"));
    caption->setProperty("Tag", QStringLiteral("SamplingTestType"));
    m_lblTestTypeInfo = new QLabel(this);
    m_lblTestTypeInfo->setObjectName(QStringLiteral("lblTestTypeInfo"));
    top->addWidget(caption);
    top->addWidget(m_lblTestTypeInfo, 1);
    m_cmdGraph = new QPushButton(QStringLiteral("Graph"), this);
    m_cmdGraph->setObjectName(QStringLiteral("cmdGraph"));
    m_cmdGraph->setProperty("Tag", QStringLiteral("SamplingGraph"));
    top->addWidget(m_cmdGraph);
    outer->addLayout(top);

    // Runs parallel to m_panels, so a table entry's panel number finds both the parent widget and
    // its layout.
    std::vector<QFormLayout *> forms;
    // One panel for each test type from 1 to 9, stacked in one layout; ShowPanel leaves at most
    // one of them visible.
    for (int i = 0; i < 9; ++i) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("picSamplingInfo%1").arg(i));
        forms.push_back(new QFormLayout(panel));
        m_panels.push_back(panel);
        outer->addWidget(panel);
    }
    for (const LabelDef &d : kLabels) {
        auto *name = new QLabel(QString::fromLatin1(d.caption), m_panels[static_cast<size_t>(d.panel)]);
        name->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(d.name));
        name->setProperty("Tag", QString::fromLatin1(d.key));
        auto *info = new QLabel(m_panels[static_cast<size_t>(d.panel)]);
        info->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(d.name) + QStringLiteral("Info"));
        // Stored under the full object name, such as "lblDesignedAQLInfo", which SetInfo puts
        // together again from the short name.
        m_labels.insert(info->objectName(), info);
        forms[static_cast<size_t>(d.panel)]->addRow(name, info);
    }
    QWidget *variable = m_panels[3];
    m_lblVariableSigma = new QLabel(QStringLiteral("Sigma"), variable);
    m_lblVariableSigma->setObjectName(QStringLiteral("lblVariableSigma"));
    m_lblVariableSigma->setProperty("Tag", QStringLiteral("SamplingSigma"));
    // The row holds a label and an edit box for the same figure. LoadInfo hides the label and uses
    // the box; LoadMaterialIncome uses the label, with the box hidden by Reset.
    auto *sigmaRow = new QHBoxLayout;
    auto *sigmaInfo = new QLabel(variable);
    sigmaInfo->setObjectName(QStringLiteral("lblVariableSigmaInfo"));
    m_labels.insert(sigmaInfo->objectName(), sigmaInfo);
    m_txtVariableSigma = new QLineEdit(variable);
    m_txtVariableSigma->setObjectName(QStringLiteral("txtVariableSigma"));
    sigmaRow->addWidget(sigmaInfo);
    sigmaRow->addWidget(m_txtVariableSigma);
    forms[3]->addRow(m_lblVariableSigma, sigmaRow);

    // Both grids share the seven columns and the heading tag. Their single row is the heading, and
    // data rows are added below it.
    auto grid = [&](const char *name) {
        auto *g = new Platform::FlexGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->SetCols(7);
        g->SetRows(1);
        g->SetTag(QString::fromLatin1(kGridTag));
        return g;
    };
    m_flexAcceptanceStep = grid("flexAcceptanceStep");
    outer->addWidget(m_flexAcceptanceStep, 1);
    auto *preliminary = new QLabel(QStringLiteral("Preliminary Step"), this);
    preliminary->setObjectName(QStringLiteral("lblPreliminaryStep"));
    preliminary->setProperty("Tag", QStringLiteral("SamplingPreliminaryStep"));
    outer->addWidget(preliminary);
    m_flexPreliminaryStep = grid("flexPreliminaryStep");
    m_flexPreliminaryStep->setMaximumHeight(90);
    outer->addWidget(m_flexPreliminaryStep);
    connect(m_cmdGraph, &QPushButton::clicked, this, [this] { OpenGraph(); });
}

bool MivoAcceptanceSamplingInfo::SetLanguage()
{
    MivoDataBase::SetFormLanguage(findChildren<QWidget *>());
    return true;
}

void MivoAcceptanceSamplingInfo::Reset()
{
    m_kept = MivoCommon::TextList(InfoLastSlot);
    m_steps = MivoCommon::TextArray(StepLastColumn, 0);
    m_preliminarySteps = MivoCommon::TextArray(StepLastColumn, 0);
    // Cutting the grid back to one row removes the steps and leaves the heading.
    m_flexAcceptanceStep->SetRows(1);
    m_flexPreliminaryStep->SetRows(1);
    m_txtVariableSigma->hide();
    m_cmdGraph->hide();
    // Type 0 belongs to no panel, so this hides them all.
    ShowPanel(0);
}

void MivoAcceptanceSamplingInfo::ShowPanel(int testType)
{
    // Type 5 shows panel 4. A type outside 1 to 9 matches no index and leaves every panel hidden.
    for (size_t i = 0; i < m_panels.size(); ++i) m_panels[i]->setVisible(static_cast<int>(i) == testType - 1);
}

int MivoAcceptanceSamplingInfo::ShownPanel() const
{
    // isHidden tells what ShowPanel set, even while the control itself is not on screen; isVisible
    // would be false for every panel then. The result is the panel index, one less than the test
    // type, or -1 when none is shown.
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (!m_panels[i]->isHidden()) return static_cast<int>(i);
    return -1;
}

// Takes the full object name and gives null for a name that is not there.
QLabel *MivoAcceptanceSamplingInfo::InfoLabel(const QString &name) const { return m_labels.value(name); }

void MivoAcceptanceSamplingInfo::SetInfo(const char *name, const QString &text)
{
    // An unknown name is passed over silently, so a misspelt one shows only as a label that is
    // never filled.
    if (QLabel *l = m_labels.value(QStringLiteral("lbl") + QString::fromLatin1(name) + QStringLiteral("Info")))
        l->setText(text);
}

Currency MivoAcceptanceSamplingInfo::VariableSigma() const
{
    Currency v;
    // Text that is no number gives a default Currency. The caller cannot see the difference here;
    // SigmaRefusal is what reports such text.
    return MivoCommon::NumericCurrency(m_txtVariableSigma->text(), v) ? v : Currency();
}

bool MivoAcceptanceSamplingInfo::LoadInfo(const MivoCommon::TextList &info, const MivoCommon::TextArray &steps,
                                          const MivoCommon::TextArray &preliminarySteps)
{
    // Starts from an empty list: only the test type and, for type 5, the designer's figures are
    // copied into it further down.
    m_kept = MivoCommon::TextList(InfoLastSlot);
    const int testType = Whole(info.value(InfoTestType), 0);
    m_steps = steps;
    m_preliminarySteps = preliminarySteps;
    ShowPanel(testType);
    m_lblTestTypeInfo->setText(MivoDataBase::GetConstantCaption(QStringLiteral("TestType"), testType));
    m_kept[InfoTestType] = info.value(InfoTestType);
    // Back to the heading row, as the rows are appended below and a second load would otherwise
    // add to the first.
    m_flexAcceptanceStep->SetRows(1);
    m_flexPreliminaryStep->SetRows(1);
    auto fill = [](Platform::FlexGrid *grid, const MivoCommon::TextArray &rows, bool variable) {
        for (int r = 1; r <= rows.UBound(2); ++r) {
            QStringList cells;
            // The cells follow the column order of kGridTag. The last two come from the constants
            // for a variable plan and from the acceptance and rejection numbers otherwise.
            for (int c : {StepNumberColumn, StepSampleSize, StepCumulativeSize, StepSubGroupSize, StepSubGroups})
                cells << rows.value(c, r);
            cells << rows.value(variable ? StepLowerConstant : StepAcceptance, r)
                  << rows.value(variable ? StepUpperConstant : StepRejection, r);
            grid->AddItem(ShownRow(cells));
        }
    };
    // Only type 4 shows the constants; the preliminary steps show acceptance and rejection numbers
    // whatever the type.
    fill(m_flexAcceptanceStep, steps, testType == 4);
    fill(m_flexPreliminaryStep, preliminarySteps, false);
    // The same two types OpenGraph accepts.
    m_cmdGraph->setVisible(testType == 5 || testType == 6);
    // With a list too short for all slots the result is false, but by then the test type, the
    // panel, both grids and the button already follow the new data; only the figures of the panel
    // are left out.
    if (info.UBound() < InfoLastSlot) return false;
    auto slot = [&](int n) { return info.value(n); };
    switch (testType) {
    case 3:
        SetInfo("AttributeAQLFactor", slot(8));
        SetInfo("AttributeSamplingPlan", Constant("SamplingPlanType", slot(13), 1));
        SetInfo("AttributeInspection", Constant("InspectionType", slot(3), 1));
        SetInfo("AttributeInspectionLevel", slot(2));
        SetInfo("AttributeCodeLetter", slot(6));
        SetInfo("AttributeDepend", Constant("OrganizationType", slot(18), 0));
        break;
    case 4: {
        SetInfo("VariableSamplingPlan", Constant("SamplingPlanType", slot(13), 1));
        SetInfo("VariableMethodType", Constant("VariableMethod", slot(14), 1));
        SetInfo("VariableSpecificationLimitType", Constant("SpecificationLimitType", slot(15), 1));
        SetInfo("VariableInspection", Constant("InspectionType", slot(3), 1));
        SetInfo("VariableInspectionLevel", slot(2));
        SetInfo("VariableLowerAQLFactor", slot(8));
        SetInfo("VariableUpperAQLFactor", slot(9));
        SetInfo("VariableCodeLetter", slot(6));
        SetInfo("VariableDepend", Constant("OrganizationType", slot(18), 0));
        SetInfo("VariableSigma", Shown(slot(17)));
        // The figure goes into the edit box here, so the label beside it is hidden although it
        // gets the same text.
        m_labels.value(QStringLiteral("lblVariableSigmaInfo"))->hide();
        m_txtVariableSigma->setText(Shown(slot(17)));
        // The sigma row appears only for method 2; 1 is the default method, so a set-up that names
        // none does not show it.
        const bool sigmaMethod = Whole(slot(14), 1) == 2;
        m_lblVariableSigma->setVisible(sigmaMethod);
        m_txtVariableSigma->setVisible(sigmaMethod);
        break;
    }
    case 5:
        SetInfo("DesignedAQL", Shown(slot(19)));
        SetInfo("DesignedProducersRisk", Formatted(slot(20), 1, 3));
        SetInfo("DesignedLTPD", Shown(slot(21)));
        SetInfo("DesignedConsumersRisk", Formatted(slot(22), 1, 3));
        // The factor 100 turns a fraction into a percentage, 0.015 into 1.5, while the two risks
        // above and below keep their scale with the factor 1.
        SetInfo("DesignedAOQL", Formatted(slot(23), 100, 5));
        SetInfo("DesignedAOQLProbability", Formatted(slot(24), 100, 5));
        SetInfo("DesignedDistribution", slot(25));
        // Kept as they came, without the regional separator, for OpenGraph. The risks are taken
        // from slots 26 and 27, not from 20 and 22, which are the ones shown.
        for (int n : {19, 26, 21, 27, 25}) m_kept[n] = slot(n);
        break;
    case 7:
        SetInfo("NoControlSubgroupSampleSize", slot(28));
        SetInfo("NoControlSubGroupsNumber", slot(29));
        break;
    case 9:
        SetInfo("ZeroAQLFactor", slot(30));
        SetInfo("ZeroLotSizeType", Constant("LotSizeType", slot(31), 1));
        SetInfo("ZeroDepend", Constant("OrganizationType", slot(18), 0));
        break;
    default: break;
    }
    return true;
}

bool MivoAcceptanceSamplingInfo::LoadMaterialIncome()
{
    // Clearing first means that a failed load or an income without a set-up leaves an empty
    // control and not the figures of the one before.
    Reset();
    StoredSetup stored;
    // The material type and the income id are members and have to be set before this call. A
    // failed read gives false; an income that simply has no set-up counts as success and leaves
    // the control empty.
    if (!LoadStoredSetup(m_materialType, m_incomeId, stored)) return false;
    if (!stored.found) return true;
    const int t = stored.testType;
    // The whole list is kept here, not just single slots as in LoadInfo, so OpenGraph finds the
    // figures in the same places after either way of loading.
    m_kept = stored.info;
    m_steps = stored.steps;
    m_preliminarySteps = stored.preliminarySteps;
    ShowPanel(t);
    m_lblTestTypeInfo->setText(MivoDataBase::GetConstantCaption(QStringLiteral("TestType"), t));
    // These rows come ready as lists of cells, so only the regional form is applied; m_steps holds
    // the same set-up's steps as an array for OpenGraph.
    for (const QStringList &row : stored.stepRows) m_flexAcceptanceStep->AddItem(ShownRow(row));
    for (const QStringList &row : stored.preliminaryRows) m_flexPreliminaryStep->AddItem(ShownRow(row));
    // Reads a column of the stored header by name; a missing or empty one gives the default text,
    // so an empty ZeroAQLFactor shows as "1.0".
    auto col = [&](const char *name, const char *defaultText) {
        const QString v = stored.header.value(QString::fromLatin1(name));
        return v.isEmpty() ? QString::fromLatin1(defaultText) : v;
    };
    switch (t) {
    case 3:
        SetInfo("AttributeAQLFactor", col("AttributeAQLFactor", ""));
        SetInfo("AttributeSamplingPlan", Constant("SamplingPlanType", col("AttributeSamplingPlan", "0"), 1));
        SetInfo("AttributeInspection", Constant("InspectionType", col("AttributeInspection", "0"), 1));
        SetInfo("AttributeInspectionLevel", col("AttributeInspectionLevel", "0"));
        SetInfo("AttributeCodeLetter", col("AttributeCodeLetter", ""));
        SetInfo("AttributeDepend", Constant("OrganizationType", col("OrganizationDepend", "0"), 0));
        break;
    case 4: {
        SetInfo("VariableLowerAQLFactor", col("VariableLowerAQL", ""));
        SetInfo("VariableUpperAQLFactor", col("VariableUpperAQL", ""));
        SetInfo("VariableSamplingPlan", Constant("SamplingPlanType", col("VariableSamplingPlan", "0"), 1));
        SetInfo("VariableMethodType", Constant("VariableMethod", col("VariableMethod", "0"), 1));
        SetInfo("VariableSpecificationLimitType",
                Constant("SpecificationLimitType", col("VariableSpecificationLimitType", "0"), 1));
        SetInfo("VariableInspection", Constant("InspectionType", col("VariableInspection", "0"), 1));
        SetInfo("VariableInspectionLevel", col("VariableInspectionLevel", "0"));
        SetInfo("VariableCodeLetter", col("VariableCodeLetter", ""));
        SetInfo("VariableSigma", Shown(col("VariableSigma", "0")));
        SetInfo("VariableDepend", Constant("OrganizationType", col("OrganizationDepend", "0"), 0));
        // A stored sigma is for reading only: its label appears for method 2, while the edit box
        // stays hidden from Reset.
        const bool sigmaMethod = Whole(col("VariableMethod", "0"), 1) == 2;
        m_lblVariableSigma->setVisible(sigmaMethod);
        m_labels.value(QStringLiteral("lblVariableSigmaInfo"))->setVisible(sigmaMethod);
        break;
    }
    case 5:
        SetInfo("DesignedAQL", Shown(col("DesignedAQL", "0")));
        SetInfo("DesignedProducersRisk", Formatted(col("DesignedProducersRisk", "0"), 1, 3));
        SetInfo("DesignedLTPD", Shown(col("DesignedLTPD", "0")));
        SetInfo("DesignedConsumersRisk", Formatted(col("DesignedConsumersRisk", "0"), 1, 3));
        SetInfo("DesignedAOQL", Formatted(col("DesignedAOQL", "0"), 100, 5));
        SetInfo("DesignedAOQLProbability", Formatted(col("DesignedAOQLprobability", "0"), 100, 5));
        SetInfo("DesignedDistribution", col("DesignedDistribution", "0"));
        break;
    case 7:
        SetInfo("NoControlSubgroupSampleSize", col("NoControlSubgroupSampleSize", "1"));
        SetInfo("NoControlSubGroupsNumber", col("NoControlSubGroupsNumber", "1"));
        break;
    case 9:
        SetInfo("ZeroAQLFactor", col("ZeroAQLFactor", "1.0"));
        SetInfo("ZeroLotSizeType", Constant("LotSizeType", col("ZeroLotSizeType", "0"), 0));
        SetInfo("ZeroDepend", Constant("OrganizationType", col("OrganizationDepend", "0"), 0));
        break;
    default: break;
    }
    // Reset has hidden the button, so it comes back only for the two types with a graph.
    m_cmdGraph->setVisible(t == 5 || t == 6);
    return true;
}

void MivoAcceptanceSamplingInfo::OpenGraph()
{
    // The type is read from m_kept, so after Reset, when nothing is kept, the method returns
    // without opening a form.
    const int t = Whole(m_kept.value(InfoTestType), 0);
    // The designer is the form its subsystem registers under its name.
    if ((t != 5 && t != 6) || !MivoForms::IsFormRegistered(QStringLiteral("frmDistributionTest"))) return;
    MivoCommon::ClearReturnArray();
    QWidget *form = MivoForms::NewForm(QStringLiteral("frmDistributionTest"));
    // Forms are made by name, so the class is checked before it is used. A form of another class,
    // or none at all, ends here, and the form is deleted because nothing else owns it yet.
    auto *designer = qobject_cast<MivoDesigner::frmDistributionTest *>(form);
    if (!designer) {
        delete form;
        return;
    }
    designer->setProperty("Action", 4);
    designer->setProperty("TestType", t);
    // Type 5 is described by single figures, handed over as the kept texts; only the distribution
    // is turned into a whole number.
    if (t == 5) {
        designer->setProperty("AQL", m_kept.value(19));
        designer->setProperty("ProducersRisk", m_kept.value(26));
        designer->setProperty("LTPD", m_kept.value(21));
        designer->setProperty("ConsumersRisk", m_kept.value(27));
        designer->setProperty("Distribution", Whole(m_kept.value(25), 0));
    } else {
        // Type 6 is described by its steps instead. Each step becomes one row: lot size from, a
        // fixed "0", lot size to, sample size, acceptance and rejection number.
        MivoCommon::TextArray plan(6, m_steps.UBound(2));
        for (int r = 1; r <= m_steps.UBound(2); ++r) {
            plan(1, r) = m_steps.value(StepLotSizeFrom, r);
            plan(2, r) = QStringLiteral("0");
            plan(3, r) = m_steps.value(StepLotSizeTo, r);
            plan(4, r) = m_steps.value(StepSampleSize, r);
            plan(5, r) = m_steps.value(StepAcceptance, r);
            plan(6, r) = m_steps.value(StepRejection, r);
        }
        designer->ShowMultiplePlan(plan);
    }
    // Set for both types and before the form is shown, so that it opens with the lot size in
    // place.
    designer->setProperty("LotSize", m_lotSize);
    // Without a parent form set by the host, the window the control sits in takes that part.
    MivoForms::ShowMivoForm(designer, m_parentForm ? m_parentForm : window(), false);
}

// An empty result lets the text pass; otherwise the one entry names the message and the box it
// concerns.
MivoForms::RowMessages MivoAcceptanceSamplingInfo::SigmaRefusal(const QString &text)
{
    // A number of the person's desktop; an empty box is no number either.
    Currency sigma;
    if (MivoCommon::NumericCurrency(text, sigma)) return {};
    return {{QStringLiteral("EnterDigit"), {}, QStringLiteral("txtVariableSigma")}};
}

void MivoAcceptanceSamplingInfo::showEvent(QShowEvent *event)
{
    // The sigma is kept by the form the control sits on, once it is placed
    // there: leaving the box and every OK or Next of that form refuse a sigma
    // that is no number (while the box is shown).
    MivoForms::StackedForm *form = MivoForms::StackedForm::FormOf(this);
    // A widget gets a show event each time it appears, so m_keptBy remembers the form and the
    // check is registered once per form. If the control moves to another form, it registers there
    // as well. Without a surrounding stacked form nothing is registered, and the next showing
    // tries again.
    if (form && form != m_keptBy) {
        // The function reads the box when the form asks, so it judges the text of that moment and
        // not the one at registration.
        form->KeepNumberBox(m_txtVariableSigma, MivoForms::NumberBox::Decimal,
                            [this] { return SigmaRefusal(m_txtVariableSigma->text()); });
        m_keptBy = form;
    }
    QWidget::showEvent(event);
}

} // namespace MivoSamplingControls
