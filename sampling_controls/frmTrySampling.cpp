/*
 * Lets the user try out a test's sampling plan with a chosen lot size. LoadForm fills the list of
 * tests; StartSampling checks the input, has the main sampling control work out the plan, and
 * passes the results on to the set-up page and, where the plan has preliminary steps, to the
 * preliminary control. Each evaluation of either control refreshes the outcome labels through
 * ShowOutcome. The main control is thus the source of the plan, and the others must be filled
 * after it.
 */
#include "sampling_controls/frmTrySampling.h"

#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/Records.h"
#include "fillers/FormTranslation.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingView.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/RecordFormParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace MivoSamplingControls {

namespace {

// The key is kept in the Tag property, next to a built-in English text.
QLabel *Caption(QWidget *parent, const char *name, const char *key, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", QString::fromLatin1(key));
    return l;
}

// Carries no Tag, since its text is a result that ShowOutcome writes and not a caption.
QLabel *Value(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

frmTrySampling::frmTrySampling(QWidget *parent) : MivoForms::StackedForm(parent)
{
    setObjectName(QStringLiteral("frmTrySampling"));
    auto *outer = new QVBoxLayout(this);
    m_caption = new MivoForms::MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    outer->addWidget(m_caption);

    // The test on a row of its own, as wide as the form: a test's number and
    // name are long, and the lot size and Start below leave it the room.
    auto *top = new QGridLayout;
    top->addWidget(Caption(this, "lblTest", "TrySamplingTest", "Test"), 0, 0);
    m_cboTest = new QComboBox(this);
    m_cboTest->setObjectName(QStringLiteral("cboTest"));
    // The width asked for follows from the 32 characters set below and not from the longest entry,
    // so a long test name cannot force the form wider. The expanding policy then lets the box fill
    // the five columns it spans.
    m_cboTest->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cboTest->setMinimumContentsLength(32);
    m_cboTest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_cboTest, 0, 1, 1, 5);
    top->addWidget(Caption(this, "lblLotSize", "TrySamplingLotSize", "Lot size"), 1, 0);
    m_txtLotSize = new QLineEdit(this);
    m_txtLotSize->setObjectName(QStringLiteral("txtLotSize"));
    top->addWidget(m_txtLotSize, 1, 1);
    auto *start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("cmdStart"));
    start->setProperty("Tag", QStringLiteral("TrySamplingStart"));
    top->addWidget(start, 1, 2, Qt::AlignLeft);
    top->addWidget(Caption(this, "lblOutcome", "TrySamplingOutcome", "Outcome"), 2, 0);
    m_lblOutcomeInfo = Value(this, "lblOutcomeInfo");
    top->addWidget(m_lblOutcomeInfo, 2, 1);
    top->addWidget(Caption(this, "lblSampleCount", "TrySamplingSamples", "Samples"), 2, 2);
    m_lblSampleCountInfo = Value(this, "lblSampleCountInfo");
    top->addWidget(m_lblSampleCountInfo, 2, 3);
    top->addWidget(Caption(this, "lblDefectiveCount", "TrySamplingDefectives", "Defectives"), 3, 2);
    m_lblDefectiveCountInfo = Value(this, "lblDefectiveCountInfo");
    top->addWidget(m_lblDefectiveCountInfo, 3, 3);
    // The last column takes the spare width, which keeps the captions and values below the test
    // close together on the left.
    top->setColumnStretch(5, 1);
    outer->addLayout(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabSampling"));
    // The words after the first run in the order of the pages, so a page that is added or moved
    // needs its word in the same place.
    m_tabs->setProperty("Tag", QStringLiteral("TrySamplingTabs TrySamplingSetUp TrySamplingPreliminary "
                                              "TrySamplingSampling TrySamplingCharts TrySamplingStored"));
    m_info = new MivoAcceptanceSamplingInfo(m_tabs);
    m_info->setObjectName(QStringLiteral("tasiSamplingInfo"));
    m_preliminary = new MivoAcceptanceSampling(m_tabs);
    m_preliminary->setObjectName(QStringLiteral("tasPreliminarySamplingData"));
    m_data = new MivoAcceptanceSampling(m_tabs);
    m_data->setObjectName(QStringLiteral("tasAcceptanceSamplingData"));
    m_tabs->addTab(m_info, QStringLiteral("Set-up"));
    m_tabs->addTab(m_preliminary, QStringLiteral("Preliminary step"));
    m_tabs->addTab(m_data, QStringLiteral("Sampling"));
    // Index 1 is the preliminary page, which depends on the order of the addTab calls above. It
    // stays disabled until a start finds preliminary steps; StartSampling uses the same index.
    m_tabs->setTabEnabled(1, false);
    AddSamplingCharts(m_tabs, m_data);
    AddStoredSamplingPage(m_tabs);
    outer->addWidget(m_tabs, 1);

    m_info->SetParentForm(this);
    m_data->SetParentForm(this);
    m_preliminary->SetParentForm(this);
    connect(start, &QPushButton::clicked, this, [this] { StartSampling(); });
    connect(m_data, &MivoAcceptanceSampling::Evaluated, this, [this] { ShowOutcome(); });
    connect(m_preliminary, &MivoAcceptanceSampling::Evaluated, this, [this] { ShowOutcome(); });
    connect(m_caption, &MivoForms::MivoCaption::CaptionClose, this, [this] { close(); });
}

void frmTrySampling::LoadForm()
{
    m_caption->setCaption(QStringLiteral("TrySampling"));
    MivoForms::TranslateChildForm(this, m_caption, false);
    m_info->SetLanguage();
    m_data->SetLanguage();
    m_preliminary->SetLanguage();
    // Emptied first, so that loading the form again does not list the tests twice.
    m_cboTest->clear();
    MivoCommon::TextArray tests;
    if (MivoDataBase::LoadDBArray(MivoDataBase::MainIndex, {QStringLiteral("Test")},
                                  QStringLiteral("SELECT ObjectID, Number, Name FROM Test ORDER BY Number, ObjectID"),
                                  MivoCommon::EmptyDate(), tests, true, false, 1))
        for (int r = 1; r <= tests.UBound(2); ++r)
            m_cboTest->addItem(tests(2, r) + QStringLiteral("   ") + tests(3, r), tests(1, r));
    // A combo box selects the first item added to it when it was empty. Clearing the selection
    // makes the user choose, and StartSampling refuses to run until then.
    m_cboTest->setCurrentIndex(-1);
}

// Returns false, with a message shown, before anything is changed if the test or the lot size is
// not acceptable; an earlier trial then stays as it was. After these checks the run goes through
// to the end and returns true.
bool frmTrySampling::StartSampling()
{
    const QString testId = m_cboTest->currentData().toString();
    if (m_cboTest->currentIndex() < 0 || testId.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseTest"), 48);
        return false;
    }
    // Built once and reused on each start. It accepts whole numbers above 0, and a refusal with an
    // empty key means the text passed.
    static const MivoCommon::ValueCondition lotSizeCondition = MivoCommon::ValueCondition::WholeAbove(0, QString());
    if (const MivoCommon::ValueRefusal refusal = lotSizeCondition.Refusal(m_txtLotSize->text());
        !refusal.key.isEmpty()) {
        MivoCommon::ShowValueRefusal(refusal);
        m_txtLotSize->setFocus();
        return false;
    }
    const qint32 lotSize = m_txtLotSize->text().trimmed().toInt();
    // The reset comes before the setters, as it would otherwise act on the values just given. The
    // trial belongs to no material, so the material key is 0 and supplier and manufacturer are
    // empty, while the lot size serves as the quantity.
    m_data->ResetAll();
    m_data->SetTestID(testId);
    m_data->SetMaterialID(QStringLiteral("0"));
    m_data->SetSupplierID(QString());
    m_data->SetManufacturerID(QString());
    m_data->SetQuantity(Currency::fromInt(lotSize));
    m_data->GetFullAQLInfo();
    // The message only informs: the trial goes on with the arrays the control holds.
    if (!m_data->MessageKey().isEmpty()) MivoCommon::ShowMessage(m_data->MessageKey(), 64);
    // Has to follow GetFullAQLInfo, and to come before VariableSigma is read from the set-up
    // control further down.
    m_info->LoadInfo(m_data->GetInfoArray(), m_data->GetStepsArray(), m_data->GetPreliminaryStepsArray());
    m_info->SetLotSize(lotSize);
    const bool preliminary = m_data->GetPreliminaryStepsArray().UBound(2) > 0;
    // Reset even when this plan has no preliminary steps, so that samples of an earlier trial do
    // not remain on the disabled page.
    m_preliminary->ResetAll();
    m_tabs->setTabEnabled(1, preliminary);
    if (preliminary) {
        m_preliminary->SetPreliminaryStep(true);
        m_preliminary->SetTestID(testId);
        m_preliminary->SetStepsArray(m_data->GetPreliminaryStepsArray());
        m_preliminary->LoadAll();
    }
    m_data->LoadAll();
    m_data->SetVariableSigma(m_info->VariableSigma());
    // The page is switched before ShowOutcome, because that method chooses the control to report
    // on by the current page. A plan with preliminary steps starts there.
    m_tabs->setCurrentWidget(preliminary ? static_cast<QWidget *>(m_preliminary) : m_data);
    ShowOutcome();
    return true;
}

// Reports on the preliminary control only while its page is in front; on all other pages, the
// set-up included, the figures are those of the main sampling.
void frmTrySampling::ShowOutcome()
{
    MivoAcceptanceSampling *shown = m_tabs->currentWidget() == m_preliminary ? m_preliminary : m_data;
    QString tip;
    // The outcome stays blank until the sampling is finished, while the counts below are shown
    // from the start.
    m_lblOutcomeInfo->setText(shown->Finished()
                                  ? MivoDataBase::GetConstantCaption(QStringLiteral("BlockType"), shown->BlockType())
                                  : QString());
    m_lblSampleCountInfo->setText(QString::number(shown->SampleCount()));
    // Two defectives with a block count of 1 and a stop count of 3 read "2 (1 / 3)".
    m_lblDefectiveCountInfo->setText(
        QStringLiteral("%1 (%2 / %3)").arg(shown->DefectiveCount()).arg(shown->BlockCount()).arg(shown->StopCount()));
}

// The form name ties the two registrations together: the menu command refers to the form by the
// same text under which its factory is registered.
void RegisterSamplingControlForms()
{
    MivoForms::RegisterForm(QStringLiteral("frmTrySampling"), [] { return new frmTrySampling; });
    MivoForms::RegisterMenuCommand({QStringLiteral("TrySampling"), QStringLiteral("frmTrySampling")});
}

} // namespace MivoSamplingControls
