/*
 * Lets the user pick a material and a range of days, then pages through one line chart for each
 * criterion measured. PrepareChart drives the work: it checks the input, drops the old charts, has
 * LoadMeasuredValues fill m_criteria and builds one chart widget per entry. m_criteria and
 * m_charts run in parallel and count from 0, while m_current counts from 1 and is 0 as long as no
 * criterion is shown. ShowCriteriaChart moves m_current, and ShowCriteria then writes the figures
 * and raises the matching page.
 */
#include "income_reports/frmMaterialChart.h"

#include "charts/Charts.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/TextArray.h"
#include "database/Connections.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace MivoIncomeReports {

using namespace MivoForms;

namespace {

constexpr qint32 MaterialTypes = 8;

// A line chart of the values with the lower and the upper limit as lines.
QWidget *NewChart(QWidget *parent, const CriterionValues &values)
{
    // Currency becomes double for the drawing alone. The figures in the text boxes come from the
    // criterion itself, so this conversion cannot change them.
    Charts::LimitChart chart;
    for (const Currency &point : values.points) chart.values << point.toDouble();
    chart.lower = values.lower.toDouble();
    chart.upper = values.upper.toDouble();
    QWidget *view = Charts::Charts().NewLimitChart(parent, chart);
    view->setObjectName(QStringLiteral("chrtMaterial"));
    return view;
}

} // namespace

frmMaterialChart::frmMaterialChart(QWidget *parent) : ReportForm("frmMaterialChart", QStringLiteral("Chart"), parent)
{
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    MivoCommon::SetComboTypeTag(m_cboType, MaterialTypes);
    m_txtName = Box("txtName");
    m_txtCriteria = Box("txtCriteria");
    m_txtMeasured = Box("txtMeasured");
    m_txtGood = Box("txtGood");
    m_txtNonConformity = Box("txtNonConformity");
    m_txtMinValue = Box("txtMinValue");
    m_txtMaxValue = Box("txtMaxValue");
    m_txtAverageValue = Box("txtAverageValue");
    // The combo is read when the button is pressed, so the chooser gets the type selected at that
    // moment and not the one set while the form was built.
    QPushButton *choose = Chooser("cmdChooseMaterial", m_txtName, [this] {
        return OpenMaterialChooser(this, MivoCommon::GetComboValue(m_cboType).toInt(), true) != 0;
    });
    m_cmdChart = TaggedButton(this, "cmdChart", tr("Chart"), QStringLiteral("ShowChart"));
    m_chartPages = new QStackedWidget(this);
    m_chartPages->setObjectName(QStringLiteral("stkCharts"));

    const int margin = Margin();
    QVBoxLayout *frame = Frame();
    auto *filters = new QGridLayout;
    filters->setContentsMargins(margin, 0, margin, 0);
    filters->addWidget(Label("lblType", tr("Type"), QStringLiteral("Type")), 0, 0);
    filters->addWidget(m_cboType, 0, 1);
    filters->addWidget(Label("lblName", tr("Name"), QStringLiteral("Name")), 1, 0);
    filters->addWidget(m_txtName, 1, 1);
    filters->addWidget(choose, 1, 2);
    AddDays(filters, 2, 2);
    filters->addWidget(m_cmdChart, 0, 3);
    filters->setColumnStretch(1, 1);
    frame->addLayout(filters);
    auto *figures = new QGridLayout;
    figures->setContentsMargins(margin, 0, margin, 0);
    figures->addWidget(Label("lblCriteria", tr("Criterion"), QStringLiteral("Criterion")), 0, 0);
    figures->addWidget(m_txtCriteria, 0, 1, 1, 5);
    const std::pair<const char *, QLineEdit *> counts[] = {
        {"lblMeasured", m_txtMeasured}, {"lblGood", m_txtGood},         {"lblNonConformity", m_txtNonConformity},
        {"lblMinValue", m_txtMinValue}, {"lblMaxValue", m_txtMaxValue}, {"lblAverageValue", m_txtAverageValue}};
    const QString texts[] = {tr("Measured"),  tr("Good"),      tr("Non Conformity"),
                             tr("Min Value"), tr("Max Value"), tr("Average Value")};
    const QString tags[] = {QStringLiteral("Measured"), QStringLiteral("Good"),     QStringLiteral("NonConformity"),
                            QStringLiteral("MinValue"), QStringLiteral("MaxValue"), QStringLiteral("AverageValue")};
    // The three arrays must keep the same order, as one index picks box, text and tag. Three pairs
    // share a row below the criterion: i = 4, Max Value, gives row 1 + 4 / 3 = 2, with the label
    // in column 2 and the box in column 3.
    for (int i = 0; i < 6; ++i) {
        figures->addWidget(Label(counts[i].first, texts[i], tags[i]), 1 + i / 3, (i % 3) * 2);
        figures->addWidget(counts[i].second, 1 + i / 3, (i % 3) * 2 + 1);
    }
    frame->addLayout(figures);
    AddPages(m_chartPages);

    // Another type forgets the material chosen under the old one.
    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] { ClearChosen(m_txtName); });
    connect(m_cmdChart, &QPushButton::clicked, this, [this] { PrepareChart(); });
    connect(m_cmdBack, &QPushButton::clicked, this, [this] { ShowCriteriaChart(false); });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { ShowCriteriaChart(true); });
}

bool frmMaterialChart::SetFormLanguage()
{
    const bool done = Translate();
    // The combo signals only a real change of index, so with the first type already selected
    // ClearChosen does not run. The key is therefore emptied separately below.
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    m_txtName->setProperty("Key", QString());
    return done;
}

void frmMaterialChart::LoadForm()
{
    m_current = 0;
    m_caption->setOKvisible(false);
    // Both ends start on the server's day, not the workstation's. Equal dates pass CheckForm, so
    // the preset range is usable as it stands.
    const QDate today = MivoDataBase::GetServerDate(false).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    SetFormLanguage();
    m_cmdBack->setVisible(false);
    m_cmdNext->setVisible(false);
}

QWidget *frmMaterialChart::Chart(int index) const
{
    return index >= 0 && index < static_cast<int>(m_charts.size()) ? m_charts[static_cast<size_t>(index)] : nullptr;
}

// Collects a message key for each failed check instead of stopping at the first, so the user sees
// them together. An empty list means the input can be used.
QStringList frmMaterialChart::CheckForm() const
{
    QStringList keys;
    if (ChosenKey(m_txtName).isEmpty()) keys << QStringLiteral("ChooseArticle");
    if (m_dtpFromDate->date() > m_dtpToDate->date()) keys << QStringLiteral("CheckFromToDate");
    return keys;
}

// Empties both lists together, because a position in one is used for the other. Taking a page out
// of the stack does not delete it, hence the separate deleteLater, which waits for the event loop.
void frmMaterialChart::ClearCharts()
{
    for (QWidget *chart : m_charts) {
        m_chartPages->removeWidget(chart);
        chart->deleteLater();
    }
    m_charts.clear();
    m_criteria.clear();
    m_current = 0;
}

bool frmMaterialChart::PrepareChart()
{
    const QStringList keys = CheckForm();
    if (!keys.isEmpty()) {
        // The message array counts rows from 1 and the key list from 0, hence i + 1.
        MivoCommon::TextArray messages(static_cast<int>(keys.size()), 1);
        for (int i = 0; i < keys.size(); ++i) messages(i + 1, 1) = keys[i];
        MivoCommon::ShowMessages(messages, Platform::vbExclamation);
        return false;
    }
    ClearCharts();
    // Every load starts from empty figures: no criterion keeps another's.
    for (QLineEdit *b :
         {m_txtCriteria, m_txtMeasured, m_txtGood, m_txtNonConformity, m_txtMinValue, m_txtMaxValue, m_txtAverageValue})
        b->clear();
    LoadMeasuredValues(MivoCommon::GetComboValue(m_cboType).toInt(), ChosenKey(m_txtName), m_dtpFromDate->date(),
                       m_dtpToDate->date(), m_criteria);
    for (const CriterionValues &values : m_criteria) {
        QWidget *chart = NewChart(m_chartPages, values);
        // The size is taken before the chart is appended, so the first chart gets index 0, the
        // same position as its criterion.
        chart->setProperty("Index", static_cast<int>(m_charts.size()));
        m_chartPages->addWidget(chart);
        m_charts.push_back(chart);
    }
    const bool several = m_criteria.size() > 1;
    m_cmdBack->setVisible(several);
    m_cmdNext->setVisible(several);
    // ClearCharts left m_current at 0, so one step forward lands on criterion 1. Without criteria
    // the figures stay empty, and the method still returns true.
    if (!m_criteria.empty()) ShowCriteriaChart(true);
    return true;
}

bool frmMaterialChart::ShowCriteriaChart(bool nextCriteria)
{
    const int count = static_cast<int>(m_criteria.size());
    // The position stays within 1 and count. With three criteria, Next at 3 stays at 3 and Back at
    // 1 stays at 1; with none, m_current remains 0.
    if (nextCriteria && m_current + 1 <= count) ++m_current;
    if (!nextCriteria && m_current - 1 > 0) --m_current;
    ShowCriteria();
    m_cmdBack->setEnabled(m_current != 1);
    m_cmdNext->setEnabled(m_current != count);
    return true;
}

void frmMaterialChart::ShowCriteria()
{
    // Position 0, when nothing is loaded, ends here before it could become index -1 below.
    if (m_current < 1 || m_current > static_cast<int>(m_criteria.size())) return;
    const CriterionValues &c = m_criteria[static_cast<size_t>(m_current - 1)];
    m_txtMeasured->setText(QString::number(c.measured));
    m_txtGood->setText(QString::number(c.good));
    m_txtNonConformity->setText(QString::number(c.nonConforming));
    m_txtMinValue->setText(c.MinimumText());
    m_txtMaxValue->setText(c.MaximumText());
    m_txtAverageValue->setText(c.AverageText());
    m_txtCriteria->setText(c.Display());
    m_chartPages->setCurrentWidget(m_charts[static_cast<size_t>(m_current - 1)]);
}

} // namespace MivoIncomeReports
