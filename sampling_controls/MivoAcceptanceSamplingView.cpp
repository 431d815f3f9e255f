/*
 * Shows the samples of one stored control step as pages of grids and, for the cell a reader stands
 * on, the criterion, its tool and its range. LoadAll reads criteria and measurements into m_stored
 * and builds one grid for each stored page. MoveStep then pages through the grids, and cell
 * changes lead to ShowCellInfo. The export and the graph arrays are made from m_stored and not
 * from the grids, so they depend on an earlier LoadAll. The last part builds a tab page that loads
 * two such views, one per control step, and passes the data of the second to a chart.
 */
#include "sampling_controls/MivoAcceptanceSamplingView.h"

#include "core/Values.h"

#include "common/DataFiles.h"
#include "common/Messages.h"
#include "fillers/FormTranslation.h"
#include "platform/FileChooser.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "shell/Caption.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace MivoSamplingControls {

namespace {

// The colours hold red in the lowest byte, green in the next and blue in the third: red plus
// green, 255 + 65280, gives the yellow, and all three together give 16777215.
constexpr qint32 White = 255 + 256 * 255 + 65536 * 255;
constexpr qint32 Yellow = 255 + 256 * 255;
constexpr qint32 Red = 255;

// A null key leaves the label without a Tag. The value labels are made this way, since their text
// comes from the data. The framed form gives them a box and a minimum width, so that an empty
// value still shows as a field.
QLabel *NewLabel(QWidget *parent, const char *name, const char *key, const char *text, bool framed = false)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    if (key) l->setProperty("Tag", QString::fromLatin1(key));
    if (framed) {
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(120);
    }
    return l;
}

} // namespace

MivoAcceptanceSamplingView::MivoAcceptanceSamplingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MivoAcceptanceSamplingView"));
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    panel->addWidget(NewLabel(this, "lblCriteria", "Criterion", "Criterion"), 0, 0);
    m_lblCriteriaValue = NewLabel(this, "lblCriteriaValue", nullptr, "", true);
    panel->addWidget(m_lblCriteriaValue, 0, 1, 1, 4);
    panel->addWidget(NewLabel(this, "lblTool", "Tool", "Tool"), 1, 0);
    m_lblToolValue = NewLabel(this, "lblToolValue", nullptr, "", true);
    panel->addWidget(m_lblToolValue, 1, 1, 1, 4);
    panel->addWidget(NewLabel(this, "lblValue", "ValueText", "Value"), 2, 0);
    panel->addWidget(NewLabel(this, "lblValueFrom", "MivoFrom", "From"), 2, 1);
    m_lblFromValue = NewLabel(this, "lblFromValue", nullptr, "", true);
    panel->addWidget(m_lblFromValue, 2, 2);
    panel->addWidget(NewLabel(this, "lblValueTo", "MivoTo", "To"), 2, 3);
    m_lblToValue = NewLabel(this, "lblToValue", nullptr, "", true);
    panel->addWidget(m_lblToValue, 2, 4);
    // The texts of yes/no answers; they carry no key of their own.
    m_lblYes = NewLabel(this, "lblYes", nullptr, "Yes");
    m_lblNo = NewLabel(this, "lblNo", nullptr, "No");
    m_lblYes->hide();
    m_lblNo->hide();
    // The fields use columns 0 to 4. The empty column 5 takes the spare width, so the fields stay
    // together on the left.
    panel->setColumnStretch(5, 1);
    outer->addLayout(panel);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("flexData"));
    outer->addWidget(m_stack, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    m_cmdPreviousStep = button("cmdPreviousStep", "<<");
    m_cmdNextStep = button("cmdNextStep", ">>");
    m_cmdExportData = button("cmdExportData", "Export");
    m_cmdExportData->setProperty("Tag", QStringLiteral("SamplingViewExportData"));
    buttons->addWidget(m_cmdPreviousStep);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdExportData);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdNextStep);
    outer->addLayout(buttons);
    connect(m_cmdPreviousStep, &QPushButton::clicked, this, [this] { MoveStep(false); });
    connect(m_cmdNextStep, &QPushButton::clicked, this, [this] { MoveStep(true); });
    connect(m_cmdExportData, &QPushButton::clicked, this, [this] { ExportDataFile(); });
    m_cmdExportData->setVisible(false);
    // Has to come after the stack and both step buttons exist, because it adds a grid to the one
    // and disables the others.
    UnloadPages();
}

bool MivoAcceptanceSamplingView::SetLanguage()
{
    MivoDataBase::SetFormLanguage(findChildren<QWidget *>());
    return true;
}

// Gives null for an index outside the pages, which ShowCellInfo relies on as its check.
Platform::FlexGrid *MivoAcceptanceSamplingView::Page(int i) const
{
    return i >= 0 && i < PageCount() ? m_pages[static_cast<size_t>(i)] : nullptr;
}

// Leaves one blank grid behind, so m_pages is not empty once the constructor has run and LoadAll
// can take m_pages[0] without a check. The current index of -1 means that no page has been stepped
// to yet.
void MivoAcceptanceSamplingView::UnloadPages()
{
    for (Platform::FlexGrid *g : m_pages) {
        // Taking a widget out of the stack does not delete it. The deletion is left to the event
        // loop, so a grid that is still handling a signal is not destroyed under it.
        m_stack->removeWidget(g);
        g->deleteLater();
    }
    m_pages.clear();
    auto *first = new Platform::FlexGrid(m_stack);
    first->setObjectName(QStringLiteral("flexData0"));
    first->SetCols(1);
    first->SetRows(1);
    m_pages.push_back(first);
    m_stack->addWidget(first);
    m_current = -1;
    m_cmdPreviousStep->setEnabled(false);
    m_cmdNextStep->setEnabled(false);
}

// The material type, the income key and the export flag are read from members, so they must be set
// before the call. The result is true even when nothing is stored; m_visible tells whether
// criteria were found. The caption may be null, and then no progress is shown.
bool MivoAcceptanceSamplingView::LoadAll(MivoForms::MivoCaption *caption, qint32 controlStep, qint16 startPercent,
                                         qint16 endPercent)
{
    m_visible = false;
    // Emptied before reading, so that nothing of an earlier sampling stays for the export or the
    // graph when the new key has no criteria.
    m_stored = StoredPages();
    UnloadPages();
    m_lblCriteriaValue->clear();
    m_lblToolValue->clear();
    m_lblFromValue->clear();
    m_lblToValue->clear();
    LoadStoredCriteria(m_materialType, m_incomeId, controlStep, m_stored.criteria);
    const int n = static_cast<int>(m_stored.criteria.size());
    if (n > 0) {
        m_visible = true;
        // The Yes and No texts are taken from the labels at this moment, so the language has to be
        // set before loading.
        LoadStoredMeasurements(m_materialType, m_incomeId, controlStep, m_lblYes->text(), m_lblNo->text(), m_stored,
                               startPercent, endPercent, [caption](int p) {
                                   if (caption) caption->UpdateStatusInPercent(p);
                               });
        // Criteria without any measurements still get one page, which shows the criterion names
        // over no rows.
        if (m_stored.pages.empty()) m_stored.pages.resize(1);
        for (size_t i = 0; i < m_stored.pages.size(); ++i) {
            // The first page reuses the blank grid left by UnloadPages; only later pages need a
            // new grid and a place in the stack.
            Platform::FlexGrid *grid = i == 0 ? m_pages[0] : new Platform::FlexGrid(m_stack);
            if (i > 0) {
                grid->setObjectName(QStringLiteral("flexData%1").arg(i));
                m_pages.push_back(grid);
                m_stack->addWidget(grid);
            }
            // Column 0 stands before the criteria, so criterion k of the 1-based columns is
            // criteria[k - 1]. With three criteria the grid has four columns, and column 3 is
            // criteria[2].
            grid->SetCols(n + 1);
            grid->SetRows(1);
            for (int k = 1; k <= n; ++k) grid->SetTextMatrix(0, k, m_stored.criteria[static_cast<size_t>(k - 1)].name);
            std::vector<QStringList> rows;
            for (const StoredSample &s : m_stored.pages[i]) rows.push_back(s.cells);
            grid->setRowsData(std::move(rows));
            // Row 0 is the header, so row r shows sample r - 1 of this page.
            for (int r = 1; r <= static_cast<int>(m_stored.pages[i].size()); ++r) {
                const int worst = m_stored.pages[i][static_cast<size_t>(r - 1)].worst;
                Platform::GridModel::CellStyle style;
                // The worst result of a sample colours its whole row, column 0 included: 3 gives
                // red, 2 gives yellow, both in bold, and other values give plain white. A sample
                // with 2 in one criterion is therefore yellow in all columns.
                style.backColor = worst == 3 ? Red : worst == 2 ? Yellow : White;
                style.bold = worst == 2 || worst == 3;
                for (int c = 0; c <= n; ++c) grid->gridModel()->setCellStyle(r, c, style);
            }
            const int page = static_cast<int>(i);
            connect(grid, &Platform::FlexGrid::RowColChange, this, [this, grid, page] {
                // Pulls the end of the selection back to the current cell, so that one cell is
                // selected and it is the one the labels describe.
                grid->SetRowSel(grid->Row());
                grid->SetColSel(grid->Col());
                ShowCellInfo(page);
            });
        }
        m_current = -1;
        // From -1 one step forward lands on page 0 and sets the buttons as well: with three pages
        // Previous is off and Next is on.
        MoveStep(true);
        Platform::FlexGrid *first = Page(0);
        // A page without samples has only its header row, so there is no cell to select and the
        // value labels stay empty.
        if (first->Cols() > 1 && first->Rows() > 1) {
            first->SetRow(1);
            first->SetCol(1);
            ShowCellInfo(0);
        }
    }
    m_cmdExportData->setVisible(m_exportVisible);
    return true;
}

// A step past either end changes nothing and returns false. The buttons are set from the new
// index, so with a single page both are off.
bool MivoAcceptanceSamplingView::MoveStep(bool forward)
{
    const int next = m_current + (forward ? 1 : -1);
    if (next < 0 || next >= PageCount()) return false;
    m_current = next;
    m_stack->setCurrentWidget(Page(m_current));
    m_cmdPreviousStep->setEnabled(m_current > 0);
    m_cmdNextStep->setEnabled(m_current < PageCount() - 1);
    return true;
}

// Uses only the column of the current cell, since the criterion is the same for each row. Column 0
// belongs to no criterion; there it returns false and the labels keep their last texts.
bool MivoAcceptanceSamplingView::ShowCellInfo(int page)
{
    Platform::FlexGrid *grid = Page(page);
    if (!grid) return false;
    const int k = grid->Col();
    if (k < 1 || k > static_cast<int>(m_stored.criteria.size())) return false;
    const StoredCriterion &c = m_stored.criteria[static_cast<size_t>(k - 1)];
    m_lblCriteriaValue->setText(c.number + QStringLiteral("   ") + c.name);
    m_lblToolValue->setText(c.toolBarCode + QStringLiteral("   ") + c.toolName);
    // Type 1 is a measured value with a range. For other types the two range fields show the Yes
    // and No texts instead.
    const bool value = c.criteriaType.trimmed() == QStringLiteral("1");
    // The stored range in the reader's form.
    auto shown = [](const QString &limit) {
        Currency amount;
        // A limit that cannot be read as an amount is shown as it is stored, so an empty or odd
        // text is not turned into a number.
        return MivoCommon::ProgramCurrency(limit, amount) ? MivoCommon::ShownAmount(amount) : limit;
    };
    m_lblFromValue->setText(value ? shown(c.valueFrom) : m_lblYes->text());
    m_lblToValue->setText(value ? shown(c.valueTo) : m_lblNo->text());
    return true;
}

qint32 MivoAcceptanceSamplingView::GetDataArray(MivoCommon::TextArray &criteriaData, MivoCommon::TextArray &data) const
{
    return StoredGraphArrays(m_stored, m_lblYes->text(), criteriaData, data);
}

bool MivoAcceptanceSamplingView::ExportDataFile()
{
    Platform::CommonDialog dialog;
    const QString path = MivoCommon::ChooseDataFile(dialog, 2);
    // An empty path ends the export without a message.
    if (path.isEmpty()) return false;
    return ExportDataFileTo(path);
}

bool MivoAcceptanceSamplingView::ExportDataFileTo(const QString &path)
{
    const DataFileContent content =
        StoredDataFileContent(m_stored, m_lblNo->text(), m_testId, m_testType, m_quantity.toString());
    if (MivoCommon::WriteTextLines(DataFileLines(content), path)) return true;
    // A failed write is reported with its path; with an empty path there is nothing to name, and
    // only the false result tells of it.
    if (!path.isEmpty()) MivoCommon::ShowMessageWithParameter(QStringLiteral("DataFileNotWritten"), path, 48);
    return false;
}

} // namespace MivoSamplingControls

#include "core/Numbers.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace MivoSamplingControls {

// The widgets are owned by the page and the page by the tab widget. The returned page is already
// added as a tab, so the caller need not add or delete it.
QWidget *AddStoredSamplingPage(QTabWidget *tabs)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("picStoredSampling"));
    auto *outer = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *type = new QComboBox(page);
    type->setObjectName(QStringLiteral("cboStoredMaterialType"));
    // After the first key, each number stands before the key of its item. The numbers are the
    // codes stored with the items below, so a new type has to be entered in both lists.
    type->setProperty("Tag", QStringLiteral("ArticleTypeText 1 ArticleTypeArticle 3 ArticleTypeConsumable 4 "
                                            "ArticleTypePackingMaterial 5 ArticleTypeMachine 6 "
                                            "ArticleTypeMachineSparePart 8 ArticleTypeProduct 11 ArticleTypeTool"));
    const std::pair<int, const char *> types[] = {{1, "Article"}, {3, "Consumable"},         {4, "Packing material"},
                                                  {5, "Machine"}, {6, "Machine spare part"}, {8, "Product"},
                                                  {11, "Tool"}};
    // The codes have gaps, so each is kept as item data and the list position is not used: Machine
    // is at index 3 but has code 5.
    for (const auto &[code, text] : types) type->addItem(QString::fromLatin1(text), code);
    auto *key = new QLineEdit(page);
    key->setObjectName(QStringLiteral("txtStoredIncomeID"));
    auto *show = new QPushButton(QStringLiteral("Show"), page);
    show->setObjectName(QStringLiteral("cmdShowStored"));
    show->setProperty("Tag", QStringLiteral("TrySamplingShowStored"));
    top->addWidget(NewLabel(page, "lblStoredMaterialType", "ArticleTypeText", "Material type"));
    top->addWidget(type);
    top->addWidget(NewLabel(page, "lblStoredIncomeID", "TrySamplingStoredKey", "Inspection"));
    top->addWidget(key);
    top->addWidget(show);
    top->addStretch(1);
    outer->addLayout(top);
    auto *pages = new QTabWidget(page);
    pages->setObjectName(QStringLiteral("tabStoredSampling"));
    // The last three keys follow the order of the addTab calls below, which also fixes the indexes
    // 0 to 2 used when tabs are enabled.
    pages->setProperty(
        "Tag", QStringLiteral("TrySamplingStored TrySamplingPreliminary TrySamplingSampling TrySamplingCharts"));
    auto *preliminary = new MivoAcceptanceSamplingView(pages);
    preliminary->setObjectName(QStringLiteral("tasvPreliminaryStepView"));
    auto *data = new MivoAcceptanceSamplingView(pages);
    data->setObjectName(QStringLiteral("tasvDataStepView"));
    auto *graph = new MivoAcceptanceSamplingGraph(pages);
    graph->setObjectName(QStringLiteral("tasgStoredSamplingGraph"));
    pages->addTab(preliminary, QStringLiteral("Preliminary step"));
    pages->addTab(data, QStringLiteral("Sampling"));
    pages->addTab(graph, QStringLiteral("Charts"));
    outer->addWidget(pages, 1);
    tabs->addTab(page, QStringLiteral("Stored sampling"));

    // With the page as context the connection ends when the page is destroyed, and the captured
    // widgets are its descendants.
    QObject::connect(show, &QPushButton::clicked, page, [=] {
        // The translation is done once, at the first click. A property not yet set reads as false.
        // It comes before LoadAll, which picks up the label texts.
        if (!page->property("Translated").toBool()) {
            MivoDataBase::SetFormLanguage({type, show, pages});
            preliminary->SetLanguage();
            data->SetLanguage();
            graph->SetLanguage();
            page->setProperty("Translated", true);
        }
        const QString id = key->text().trimmed();
        // A refused key returns before the views are touched, so the sampling shown before stays.
        if (!IsKeyText(id)) {
            MivoCommon::ShowMessage(QStringLiteral("EnterDigit"), 48);
            key->setFocus();
            return;
        }
        for (MivoAcceptanceSamplingView *view : {data, preliminary}) {
            view->SetMaterialType(type->currentData().toInt());
            view->SetMaterialIncomeID(id);
            view->SetExportVisible(true);
        }
        // Control step 2 fills the sampling view and step 1 the preliminary one. As no caption is
        // given, the percent ranges show no progress here.
        data->LoadAll(nullptr, 2, 49, 57);
        preliminary->LoadAll(nullptr, 1, 58, 63);
        pages->setTabEnabled(0, preliminary->AcceptanceSamplingVisible());
        pages->setTabEnabled(1, data->AcceptanceSamplingVisible());
        // The charts are drawn from the sampling view, so their tab is enabled together with it,
        // whatever the preliminary step holds.
        pages->setTabEnabled(2, data->AcceptanceSamplingVisible());
        TextArray criteriaData, values;
        const qint32 steps = data->GetDataArray(criteriaData, values);
        // Row 1 holds the lower limits and row 2 the upper ones, one column per criterion counted
        // from 1. The limits go to the graph as stored texts, not in the reader's form that
        // ShowCellInfo makes.
        TextArray limits(2, static_cast<int>(data->Stored().criteria.size()));
        for (int c = 1; c <= limits.UBound(2); ++c) {
            limits(1, c) = data->Stored().criteria[static_cast<size_t>(c - 1)].valueFrom;
            limits(2, c) = data->Stored().criteria[static_cast<size_t>(c - 1)].valueTo;
        }
        graph->LoadGraphInfo(criteriaData, values, steps, limits);
        // Without sampling data the current tab is not set here, since the sampling tab has just
        // been disabled.
        if (data->AcceptanceSamplingVisible()) pages->setCurrentWidget(data);
    });
    return page;
}

} // namespace MivoSamplingControls
