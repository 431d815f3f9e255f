/*
 * Builds and runs the panel on which an inspector enters sample measurements: a grid for each
 * step, a side frame for the current criterion and a line with the verdict. The model holds the
 * values and the grids show its texts, so an entry goes to the model first and then into the grid.
 * Entries and cell changes end in Judge, which checks the step and emits Evaluated. Ids and
 * quantity are set first, then GetFullAQLInfo fetches the plan and LoadAll builds the grids. While
 * m_showing is set, cell changes and box exits caused by the code itself are ignored.
 */
#include "sampling_controls/MivoAcceptanceSampling.h"

#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "fillers/FormTranslation.h"
#include "ui/AmountBox.h"
#include "ui/FlexGrid.h"
#include "sampling/lot/PlanOfLot.h"
#include "sampling_controls/SamplingLoader.h"
#include "sampling_controls/SamplingStore.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/StackedForm.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace MivoSamplingControls {

namespace {

constexpr int StyleExclamation = 48;
constexpr int StyleCritical = 16;
// The colour is packed with red in the lowest byte and green in the next: 255 + 256 * 255 is
// 65535, red and green both full.
constexpr qint32 Yellow = 255 + 256 * 255;
constexpr qint32 Red = 255;

// With a tag, the label gets a caption at once and the Tag property with the prefix: "Tool" shows
// "Tool" and carries "SamplingTool". A null tag leaves the label blank for a value set later.
QLabel *Label(QWidget *parent, const char *name, const char *tag)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (tag) {
        l->setProperty("Tag", QStringLiteral("Sampling") + QString::fromLatin1(tag));
        l->setText(QString::fromLatin1(tag));
    }
    return l;
}

// A text that is no key becomes "0", the value GetFullAQLInfo takes as having no test.
QString KeyOrZero(const QString &id) { return IsKeyText(id) ? id : QStringLiteral("0"); }

} // namespace

// The widgets must exist before ResetAll, since it ends in MoveStep, which sets the buttons and
// the result label.
MivoAcceptanceSampling::MivoAcceptanceSampling(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MivoAcceptanceSampling"));
    BuildPanel();
    ResetAll();
}

void MivoAcceptanceSampling::BuildPanel()
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_grids = new QStackedWidget(this);
    m_grids->setObjectName(QStringLiteral("flexData"));
    left->addWidget(m_grids, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_cmdBack = button("cmdBack", "<<");
    m_cmdCheck = button("cmdCheck", "Check");
    m_cmdCheck->setProperty("Tag", QStringLiteral("SamplingCheck"));
    m_cmdNext = button("cmdNext", ">>");
    buttons->addStretch(1);
    left->addLayout(buttons);
    // Export and import on a line of their own: the page fits a small screen.
    auto *files = new QHBoxLayout;
    AddDataFileButtons(files);
    files->addStretch(1);
    left->addLayout(files);
    // The state of the sampling on a line of its own under the buttons.
    m_lblInfo = Label(this, "lblInfo", nullptr);
    m_lblInfo->setWordWrap(true);
    left->addWidget(m_lblInfo);
    outer->addLayout(left, 3);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraCriteria"));
    auto *g = new QGridLayout(frame);
    int row = 0;
    // A long criterion, tool or limit wraps: the page never asks for more
    // width than a small screen gives it.
    auto pair = [&](QLabel *caption, QLabel *value) {
        value->setWordWrap(true);
        g->addWidget(caption, row, 0);
        g->addWidget(value, row++, 1);
    };
    m_lblCriteriaValue = Label(frame, "lblCriteriaValue", nullptr);
    m_lblCriteriaValue->setAutoFillBackground(true);
    pair(Label(frame, "lblCriteria", "Criterion"), m_lblCriteriaValue);
    m_lblToolValue = Label(frame, "lblToolValue", nullptr);
    // Without this the background colour that ShowCellInfo sets for the state of the tool would
    // not be painted.
    m_lblToolValue->setAutoFillBackground(true);
    pair(Label(frame, "lblTool", "Tool"), m_lblToolValue);
    m_lblFromValue = Label(frame, "lblFromValue", nullptr);
    pair(Label(frame, "lblValueFrom", "From"), m_lblFromValue);
    m_lblToValue = Label(frame, "lblToValue", nullptr);
    pair(Label(frame, "lblValueTo", "To"), m_lblToValue);

    m_picValue = new QWidget(frame);
    auto *valueRow = new QHBoxLayout(m_picValue);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->addWidget(Label(m_picValue, "lblValue", "Value"));
    // The box reads a typed value once, as the inspector's desktop writes a
    // number; the cell and the store take its value.
    m_txtValue = new Platform::AmountBox(m_picValue);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->setRefusals(QStringLiteral("EnterDigit"), QStringLiteral("EnterDigit"));
    // The filter lets Enter, Up and Down in the box take the value and move through the grid.
    m_txtValue->installEventFilter(this);
    valueRow->addWidget(m_txtValue);
    g->addWidget(m_picValue, row++, 0, 1, 2);

    // Lies in the row below the value box; ShowCellInfo shows one of the two, depending on the
    // type of the criterion.
    m_picYesNo = new QWidget(frame);
    m_picYesNo->setObjectName(QStringLiteral("picYesNo"));
    auto *yesNo = new QHBoxLayout(m_picYesNo);
    yesNo->setContentsMargins(0, 0, 0, 0);
    const char *answers[2] = {"Yes", "No"};
    for (int i = 0; i < 2; ++i) {
        m_optValue[i] = new QRadioButton(QString::fromLatin1(answers[i]), m_picYesNo);
        m_optValue[i]->setObjectName(QStringLiteral("optValue%1").arg(i));
        m_optValue[i]->setProperty("Tag", QStringLiteral("Sampling") + QString::fromLatin1(answers[i]));
        yesNo->addWidget(m_optValue[i]);
        // The clicked signal comes from the user's click and not from setChecked, so showing a
        // cell's answer on the options does not write it back into the cell.
        connect(m_optValue[i], &QRadioButton::clicked, this, [this, i] { Answer(i); });
    }
    g->addWidget(m_picYesNo, row++, 0, 1, 2);

    auto *direction = new QWidget(frame);
    direction->setObjectName(QStringLiteral("picDirection"));
    auto *dirRow = new QHBoxLayout(direction);
    dirRow->setContentsMargins(0, 0, 0, 0);
    dirRow->addWidget(Label(direction, "lblDirection", "Direction"));
    const char *arrows[2] = {"↓", "→"};
    for (int i = 0; i < 2; ++i) {
        m_optDirection[i] = new QRadioButton(QString::fromUtf8(arrows[i]), direction);
        m_optDirection[i]->setObjectName(QStringLiteral("optDirection%1").arg(i));
        dirRow->addWidget(m_optDirection[i]);
    }
    // Down is the starting direction; MoveFrom only asks whether the second option is checked.
    m_optDirection[0]->setChecked(true);
    g->addWidget(direction, row++, 0, 1, 2);

    m_imgDrawing = Label(frame, "imgDrawing", nullptr);
    m_imgDrawing->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the click on the drawing is caught in eventFilter.
    m_imgDrawing->installEventFilter(this);
    g->addWidget(m_imgDrawing, row++, 0, 1, 2);
    // The empty row after the last takes the spare height and keeps the fields together at the
    // top.
    g->setRowStretch(row, 1);
    outer->addWidget(frame, 1);

    connect(m_cmdCheck, &QPushButton::clicked, this, [this] { Judge(m_model.CurrentStep()); });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { MoveStep(true); });
    connect(m_cmdBack, &QPushButton::clicked, this, [this] { MoveStep(false); });
}

// The cached result captions are in the former language and are dropped, to be fetched again on
// demand. The model is given the new answer captions because yes/no cells hold the caption itself
// as their value.
bool MivoAcceptanceSampling::SetLanguage()
{
    QList<QWidget *> controls = findChildren<QWidget *>();
    MivoDataBase::SetFormLanguage(controls);
    m_captions.clear();
    m_model.SetAnswerCaptions(m_optValue[0]->text(), m_optValue[1]->text());
    return true;
}

// ResetAll drops m_typeInfo but keeps m_materialType, so this has to be called again after a reset
// before storing; otherwise the store is handed a null pointer for the type.
void MivoAcceptanceSampling::SetMaterialType(qint32 type)
{
    m_materialType = type;
    m_typeInfo = MivoCommon::MaterialTypeOf(type);
}

// Puts the test type back to 1, so SetTestType has to come after this call to have an effect.
void MivoAcceptanceSampling::SetTestID(const QString &id)
{
    m_testId = KeyOrZero(id);
    m_storedTestType = 1;
}

// An empty id stays empty, meaning that no supplier was named, while a text that is no key becomes
// "0". The manufacturer is treated alike; test and material turn into "0" in both cases.
void MivoAcceptanceSampling::SetSupplierID(const QString &id) { m_supplierId = id.isEmpty() ? id : KeyOrZero(id); }
void MivoAcceptanceSampling::SetManufacturerID(const QString &id)
{
    m_manufacturerId = id.isEmpty() ? id : KeyOrZero(id);
}
void MivoAcceptanceSampling::SetMaterialID(const QString &id) { m_materialId = KeyOrZero(id); }

void MivoAcceptanceSampling::SetTestType(const QString &type)
{
    m_storedTestType = MivoCommon::ProgramWholeNumber(type, 1);
}

// Taking a grid out of the stack does not delete it. With deleteLater it lives on until control
// returns to the event loop, so a call that began in one of the grid's own signals can still
// finish. Clearing the list makes Grid give null for each step.
void MivoAcceptanceSampling::UnloadGrids()
{
    for (Platform::FlexGrid *g : m_flexData) {
        m_grids->removeWidget(g);
        g->deleteLater();
    }
    m_flexData.clear();
}

// Supplier, manufacturer, material type and history priorities stay as they were set; test,
// material and quantities are cleared.
bool MivoAcceptanceSampling::ResetAll()
{
    m_model.Reset();
    UnloadGrids();
    m_typeInfo.reset();
    m_testId = m_materialId = QStringLiteral("0");
    m_quantity = m_checkQuantity = m_rejectionQuantity = Currency();
    m_fullAQLText.clear();
    m_messageKey.clear();
    // With the grids gone, this refreshes the buttons and shows the result line instead of a cell.
    MoveStep(true);
    return true;
}

// Unlike ResetAll, this keeps the ids, the quantity and the plan's description, so the sampling
// can be loaded again for the same lot.
bool MivoAcceptanceSampling::RemoveData()
{
    m_model.RemoveData();
    UnloadGrids();
    return true;
}

// Needs test, parties, material, quantity and priorities to be set before. Without a test no plan
// is computed: the whole quantity is to be checked, the rejection quantity stays 1, and the result
// tells whether the model already holds an info array long enough to contain the test type.
bool MivoAcceptanceSampling::GetFullAQLInfo()
{
    // Quantities, locks and message are set back first, because the return for a missing test
    // would otherwise leave those of an earlier plan.
    m_checkQuantity = Currency();
    m_rejectionQuantity = Currency::fromInt(1);
    m_supplierLock = m_manufacturerLock = false;
    m_messageKey.clear();
    if (m_testId == QStringLiteral("0")) {
        m_checkQuantity = m_quantity;
        return m_model.Info().UBound() >= InfoTestType;
    }
    MivoDataBase::PlanOfLotRequest request;
    request.testId = m_testId;
    request.supplierId = m_supplierId;
    request.manufacturerId = m_manufacturerId;
    request.materialId = m_materialId;
    request.materialType = m_materialType;
    request.lotSize = m_quantity;
    request.historyPriorities = m_historyPriorities;
    const MivoDataBase::PlanOfLot plan = MivoDataBase::ComputePlanOfLot(request);
    m_model.SetInfo(plan.info);
    // The type found with the plan replaces the one given through SetTestType; a text that is no
    // number counts as 1.
    m_storedTestType = MivoCommon::ProgramWholeNumber(plan.info.value(InfoTestType), 1);
    m_model.SetSteps(plan.steps);
    m_preliminarySteps = plan.preliminarySteps;
    m_fullAQLText = plan.description;
    m_checkQuantity = plan.checkQuantity;
    m_rejectionQuantity = plan.rejectionQuantity;
    m_supplierLock = plan.supplierLock;
    m_manufacturerLock = plan.manufacturerLock;
    m_messageKey = plan.messageKey;
    // A plan that was computed still counts as failed when its info array is too short to hold the
    // test type.
    return plan.ok && m_model.Info().UBound() >= InfoTestType;
}

bool MivoAcceptanceSampling::SetStepsArray(const TextArray &steps)
{
    m_model.SetSteps(steps);
    return true;
}

// The priorities are only kept here; they take effect with the next GetFullAQLInfo, which passes
// them on in its request.
bool MivoAcceptanceSampling::LoadHistoryPriority(const TextList &priorities)
{
    m_historyPriorities = priorities;
    return true;
}

// Works on a copy of the model's criteria, which LoadAllWith puts into the model only after its
// check of their number. Tool states are determined for the server's date, so a wrong clock on the
// desktop does not change them.
bool MivoAcceptanceSampling::LoadAll()
{
    TextArray criteria = m_model.Criteria();
    LoadAllCriteries(m_testId, criteria);
    LoadToolStates(criteria, MivoDataBase::GetServerDate(true).date());
    return LoadAllWith(criteria);
}

// The model is filled completely before any widget is made, since the number of grids, their rows
// and their texts are all read from it.
bool MivoAcceptanceSampling::LoadAllWith(const TextArray &criteria)
{
    m_messageKey.clear();
    if (criteria.UBound(2) > SamplingModel::MaxCriteria) {
        // Its measurements could not be stored: refused before any value is taken.
        m_messageKey = QStringLiteral("SamplingTooManyCriteria");
        RemoveData();
        MivoCommon::ShowMessage(m_messageKey, StyleExclamation);
        return false;
    }
    m_model.SetCriteria(criteria);
    m_model.SetAnswerCaptions(m_optValue[0]->text(), m_optValue[1]->text());
    m_model.BuildGrids();
    UnloadGrids();
    for (int k = 0; k < m_model.GridCount(); ++k) LoadFlexData(k, m_model.SampleRows(k));
    // The result is not used: tools that may not be used are reported to the user, and loading
    // goes on.
    CheckTools(true);
    MoveStep(true);
    return true;
}

// Row 0 holds the headings and column 0 the row labels, so samples and criteria both count from 1:
// three criteria need four columns.
bool MivoAcceptanceSampling::LoadFlexData(int k, int q)
{
    auto *grid = new Platform::FlexGrid(m_grids);
    grid->setObjectName(QStringLiteral("flexData%1").arg(k));
    const int cols = m_model.CriteriaCount();
    grid->SetCols(cols + 1);
    grid->SetRows(1);
    for (int c = 1; c <= cols; ++c) grid->SetTextMatrix(0, c, m_model.Cell(k, 0, c));
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(q));
    for (int r = 1; r <= q; ++r) {
        QStringList cells;
        for (int c = 0; c <= cols; ++c) cells << m_model.Cell(k, r, c);
        rows.push_back(std::move(cells));
    }
    grid->setRowsData(std::move(rows));
    // The grid must be in the list before MarkRow, which finds it through Grid(k). For the same
    // reason grids have to be loaded in the order 0, 1, 2, so that each lands at its own index.
    m_flexData.push_back(grid);
    m_grids->addWidget(grid);
    for (int r = 1; r <= q; ++r) MarkRow(k, r);
    if (q > 0 && cols > 0) {
        grid->SetRow(1);
        grid->SetCol(1);
    }
    // Connected only after the first cell is chosen, so that building the grid does not run
    // CellChanged while the others are still to come.
    connect(grid, &Platform::FlexGrid::RowColChange, this, [this, k] { CellChanged(k); });
    connect(grid, &Platform::FlexGrid::KeyPress, this, [this, k](int key) { TypedIntoCell(k, key); });
    return true;
}

QLineEdit *MivoAcceptanceSampling::ValueBox() const { return m_txtValue; }

// Gives null for a step without a grid; callers take that as having nothing to show or enter.
Platform::FlexGrid *MivoAcceptanceSampling::Grid(int k) const
{
    return k >= 0 && k < static_cast<int>(m_flexData.size()) ? m_flexData[static_cast<size_t>(k)] : nullptr;
}

void MivoAcceptanceSampling::MoveStep(bool forward)
{
    m_model.MoveStep(forward);
    ShowStep();
}

// Also serves to refresh the page when the step stays the same. A step without a grid shows the
// result line alone.
void MivoAcceptanceSampling::ShowStep()
{
    const int k = m_model.CurrentStep();
    m_cmdBack->setEnabled(k > 0);
    m_cmdNext->setEnabled(m_model.CanMoveForward());
    if (Platform::FlexGrid *grid = Grid(k)) {
        m_grids->setCurrentWidget(grid);
        ShowCellInfo(k);
    } else {
        ShowResult();
    }
}

void MivoAcceptanceSampling::CellChanged(int k)
{
    if (m_showing) return;
    ShowCellInfo(k);
}

// Returns false when no criterion column is current; the step is judged all the same. Otherwise
// the side frame, the box or the options, and the focus are brought in line with the grid's
// current cell.
bool MivoAcceptanceSampling::ShowCellInfo(int k)
{
    Platform::FlexGrid *grid = Grid(k);
    const int c = grid ? grid->Col() : 0;
    if (!grid || c < 1 || c > m_model.CriteriaCount()) {
        Judge(k);
        return false;
    }
    // The selection is reduced to the one cell, and the guard keeps a change signal from entering
    // this method again.
    m_showing = true;
    grid->SetRowSel(grid->Row());
    grid->SetColSel(c);
    m_showing = false;
    m_lblCriteriaValue->setText(m_model.CriteriaValue(c, CritNumber) + QStringLiteral("   ")
                                + m_model.CriteriaValue(c, CritName));
    const bool substituted =
        m_model.CriteriaValue(c, CritSubstituted).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    m_lblToolValue->setText(substituted ? m_model.CriteriaValue(c, CritSubstituteBarCode) + QStringLiteral("   ")
                                              + m_model.CriteriaValue(c, CritSubstituteName)
                                        : m_model.CriteriaValue(c, CritToolBarCode) + QStringLiteral("   ")
                                              + m_model.CriteriaValue(c, CritToolName));
    // Starts from the palette of the criterion label, which is never coloured here, so the colour
    // left on the tool label by the cell before is gone when no case below applies.
    QPalette palette = m_lblCriteriaValue->palette();
    switch (m_model.GetToolState(c)) {
    case ToolSubstitutedUsable: palette.setColor(QPalette::Window, QColor(0, 255, 0)); break;
    case ToolInNotification: palette.setColor(QPalette::Window, QColor(255, 255, 0)); break;
    case ToolRefused: palette.setColor(QPalette::Window, QColor(255, 0, 0)); break;
    default: break;
    }
    m_lblToolValue->setPalette(palette);
    const QString drawing = m_model.CriteriaValue(c, CritDrawingID);
    m_imgDrawing->setProperty("DrawingID", drawing);
    m_imgDrawing->setText(
        drawing.isEmpty() || drawing == QStringLiteral("0") ? QString() : QStringLiteral("<u>%1</u>").arg(drawing));
    const QString cell = grid->TextMatrix(grid->Row(), c);
    const bool value = m_model.CriteriaValue(c, CritType) == QStringLiteral("1");
    if (value) {
        // The range (the program's texts of stored numbers) in the reader's form.
        auto shown = [](const QString &limit) {
            Currency amount;
            return MivoCommon::ProgramCurrency(limit, amount) ? MivoCommon::ShownAmount(amount) : limit;
        };
        m_lblFromValue->setText(shown(m_model.CriteriaValue(c, CritValueFrom)));
        m_lblToValue->setText(shown(m_model.CriteriaValue(c, CritValueTo)));
        // The cell's value (the box knows it without reading the cell); a
        // cell of 0 shows an empty box, one that holds no number its text.
        const std::optional<Currency> number = m_model.Number(k, grid->Row(), c);
        if (!number && cell != QStringLiteral("0"))
            m_txtValue->setText(cell);
        else
            m_txtValue->setValue(number && *number != Currency() ? number : std::nullopt);
    } else {
        m_lblFromValue->setText(m_optValue[0]->text());
        m_lblToValue->setText(m_optValue[1]->text());
        // Any text other than the yes caption, an empty cell included, shows the second option as
        // checked.
        m_optValue[cell.compare(m_optValue[0]->text(), Qt::CaseInsensitive) == 0 ? 0 : 1]->setChecked(true);
    }
    // Hiding the value box takes the focus from it: that is no entry of the
    // user's, and its text must not go into the yes/no cell now current.
    m_showing = true;
    m_picValue->setVisible(value);
    m_picYesNo->setVisible(!value);
    m_showing = false;
    // Judged after the frame is filled, so listeners to Evaluated find the panel already showing
    // the new cell.
    Judge(k);
    // Letters typed in the cell before must not count as the beginning of an answer in this one.
    m_typed.clear();
    if (value) {
        m_txtValue->setFocus();
        // With the text selected, the next digit typed replaces the value shown.
        m_txtValue->selectAll();
    } else if (m_picYesNo->isVisibleTo(this) && grid->isVisibleTo(this)) {
        // The answer is typed into the cell itself.
        grid->setFocus();
    }
    return true;
}

// Every type other than "1" counts as yes/no, the same division as in ShowCellInfo. The heading
// row and the label column do not qualify.
bool MivoAcceptanceSampling::IsYesNoCell(int k) const
{
    const Platform::FlexGrid *grid = Grid(k);
    const int c = grid ? grid->Col() : 0;
    return grid && grid->Row() >= 1 && c >= 1 && c <= m_model.CriteriaCount()
           && m_model.CriteriaValue(c, CritType) != QStringLiteral("1");
}

// Keys from a grid that is not the current step are ignored, because Answer writes into the
// current step's grid.
void MivoAcceptanceSampling::TypedIntoCell(int k, int key)
{
    if (k != m_model.CurrentStep() || !IsYesNoCell(k)) return;
    if (key == 13) {
        // Goes straight to MoveFrom: EnterKey would first take the number box's value, which does
        // not belong to a yes/no cell.
        MoveFrom(NavigationKey::Enter);
        return;
    }
    const QChar typed(key);
    if (!typed.isLetter()) return;
    // The answer's caption or its beginning ("Y", "Ye", "yes"), as the options read.
    const auto answerOf = [this](const QString &text) {
        const bool yes = m_optValue[0]->text().startsWith(text, Qt::CaseInsensitive);
        const bool no = m_optValue[1]->text().startsWith(text, Qt::CaseInsensitive);
        // Fitting both captions or neither decides nothing. With "Yes" and "No", "y" gives 0, "N"
        // gives 1 and "x" gives -1.
        return yes == no ? -1 : yes ? 0 : 1;
    };
    // Letters are collected: after "y" and "e" an "n" makes "yen", which fits no caption, so the
    // text starts again as "n" and the answer changes to No.
    m_typed += typed;
    int answer = answerOf(m_typed);
    if (answer < 0) {
        // A letter that does not go on from the ones before begins again.
        m_typed = typed;
        answer = answerOf(m_typed);
    }
    if (answer < 0) {
        m_typed.clear();
        return;
    }
    m_optValue[answer]->setChecked(true);
    Answer(answer);
}

// Row 0 stands for the grid's current row. Severity 2 is painted yellow and 3 red, both bold; any
// other gets the default style, which also removes the marking of a row that has since been
// corrected.
void MivoAcceptanceSampling::MarkRow(int k, int row)
{
    Platform::FlexGrid *grid = Grid(k);
    if (!grid) return;
    if (row == 0) row = grid->Row();
    const int severity = m_model.RowSeverity(k, row);
    Platform::GridModel::CellStyle style;
    if (severity == 2 || severity == 3) {
        style.backColor = severity == 2 ? Yellow : Red;
        style.bold = true;
    }
    for (int c = 0; c < grid->Cols(); ++c) grid->gridModel()->setCellStyle(row, c, style);
}

// Runs on entries, on the Check button and also when only another cell is shown, so a receiver of
// Evaluated must expect it without any changed value.
void MivoAcceptanceSampling::Judge(int k)
{
    m_model.CheckStep(k);
    ShowResult();
    emit Evaluated();
}

void MivoAcceptanceSampling::ShowResult()
{
    const QString key = m_model.ResultKey();
    // Each caption is looked up once and then taken from the cache, since this runs with every
    // judgement; SetLanguage empties the cache.
    if (!key.isEmpty() && !m_captions.contains(key)) {
        QString tip;
        m_captions.insert(key, MivoDataBase::GetControlCaption(key, tip));
    }
    m_lblInfo->setText(key.isEmpty() ? QString() : m_captions.value(key));
    QPalette palette = m_lblInfo->palette();
    QColor colour(0, 0, 0);
    // The text is black unless the sampling is rejected or the step faulty. Then it is yellow for
    // block level 2 and red for any other level.
    if (m_model.Rejected() || m_model.StepFaulty())
        colour = BlockTypeLevel(m_model.BlockType()) == 2 ? QColor(255, 255, 0) : QColor(255, 0, 0);
    palette.setColor(QPalette::WindowText, colour);
    m_lblInfo->setPalette(palette);
}

// Returns false only when the box holds a refused text, and the caller must then stay on the cell.
// An empty box is no refusal: the cell keeps its value, and the step is judged again.
bool MivoAcceptanceSampling::TakeValue()
{
    const int k = m_model.CurrentStep();
    Platform::FlexGrid *grid = Grid(k);
    if (!grid) return true;
    if (!m_txtValue->refusal().isEmpty()) {
        // The form that keeps the box tells its refusal, once: the message
        // taking the focus from the box is no leaving of it.
        const bool told = m_keptBy && !m_keptBy->CheckBox(m_txtValue);
        // Reached when no form keeps the box or the form's own check raised nothing, so that the
        // refusal is still told and the user is brought back to the text.
        if (!told) {
            MivoCommon::ShowMessage(m_txtValue->refusal(), StyleExclamation);
            m_txtValue->setFocus();
            m_txtValue->selectAll();
        }
        return false;
    }
    if (const std::optional<Currency> value = m_txtValue->value();
        value && m_model.EnterValue(k, grid->Row(), grid->Col(), *value))
        grid->SetTextMatrix(grid->Row(), grid->Col(), m_model.Cell(k, grid->Row(), grid->Col()));
    MarkRow(k, 0);
    Judge(k);
    return true;
}

// The caption of the option is stored as the cell's value, in the model and then in the grid. The
// heading row takes no answer.
void MivoAcceptanceSampling::Answer(int option)
{
    const int k = m_model.CurrentStep();
    Platform::FlexGrid *grid = Grid(k);
    if (!grid || grid->Row() < 1) return;
    const QString caption = m_optValue[option]->text();
    m_model.SetCell(k, grid->Row(), grid->Col(), caption);
    grid->SetTextMatrix(grid->Row(), grid->Col(), caption);
    MarkRow(k, 0);
    Judge(k);
}

// The move happens only after the value is taken; a refused text keeps the user on its cell.
void MivoAcceptanceSampling::EnterKey(NavigationKey key)
{
    if (!TakeValue()) return;
    MoveFrom(key);
}

// Changes the cell without taking the box's value, which is why the yes/no cells can use it
// directly.
void MivoAcceptanceSampling::MoveFrom(NavigationKey key)
{
    const int k = m_model.CurrentStep();
    Platform::FlexGrid *grid = Grid(k);
    if (!grid) return;
    const CellPosition next = MoveCell(m_model.SampleRows(k), m_model.CriteriaCount(), {grid->Row(), grid->Col()}, key,
                                       m_optDirection[1]->isChecked());
    // Row and column are set one after the other. The guard keeps the cell between them, new row
    // with old column, from being shown and judged; ShowCellInfo then runs once for the final
    // cell.
    m_showing = true;
    grid->SetRow(next.row);
    grid->SetCol(next.col);
    m_showing = false;
    ShowCellInfo(k);
}

void MivoAcceptanceSampling::KeepTypedNumber()
{
    // A typed number goes into the current cell (the box refused anything
    // else).
    if (m_showing) return;
    const int k = m_model.CurrentStep();
    Platform::FlexGrid *grid = Grid(k);
    const std::optional<Currency> value = m_txtValue->value();
    // A number equal to the one in the model is left alone, so leaving the box without a change
    // neither judges the step nor emits Evaluated. An empty box holds no value and leaves the cell
    // as it is.
    if (grid && value && value != m_model.Number(k, grid->Row(), grid->Col())
        && m_model.EnterValue(k, grid->Row(), grid->Col(), *value)) {
        grid->SetTextMatrix(grid->Row(), grid->Col(), m_model.Cell(k, grid->Row(), grid->Col()));
        MarkRow(k, 0);
        Judge(k);
    }
}

void MivoAcceptanceSampling::showEvent(QShowEvent *event)
{
    // Placed on its form, the value box is kept there as a number box: what
    // is no number of the desktop is refused with the box's message when
    // the box is left and at the form's OK or Next; a number typed and not
    // yet left goes into its cell there, as if the box had been left.
    MivoForms::StackedForm *form = MivoForms::StackedForm::FormOf(this);
    // A show event comes each time the panel appears; remembering the form keeps the box from
    // being registered twice with the same one.
    if (form && form != m_keptBy) {
        form->KeepNumberBox(
            m_txtValue, MivoForms::NumberBox::Decimal,
            [this]() -> MivoForms::RowMessages {
                const QString key = m_txtValue->refusal();
                if (key.isEmpty()) return {};
                return {{key, {}, m_txtValue->objectName()}};
            },
            MivoForms::AlwaysTaken([this] { KeepTypedNumber(); }));
        m_keptBy = form;
    }
    QWidget::showEvent(event);
}

// Returning true ends the handling of a key or click here, so the box and the form do not act on
// it a second time.
bool MivoAcceptanceSampling::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EnterKey(NavigationKey::Enter);
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            EnterKey(key == Qt::Key_Down ? NavigationKey::Down : NavigationKey::Up);
            return true;
        }
    }
    if (watched == m_imgDrawing && event->type() == QEvent::MouseButtonRelease) {
        const QString id = m_imgDrawing->property("DrawingID").toString();
        // The viewer needs a host form under it on the form stack.
        if (!IsKeyText(id) || id == QStringLiteral("0") || !m_parentForm
            || !MivoForms::IsFormRegistered(QStringLiteral("frmDrawingView")))
            return true;
        if (QWidget *viewer = MivoForms::NewForm(QStringLiteral("frmDrawingView"))) {
            viewer->setProperty("ID", id);
            MivoForms::ShowMivoForm(viewer, m_parentForm, false);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The result is the same whether or not messages are shown, so a caller can ask silently. The
// findings count from 0 and the message arrays from 1, hence the shift by one.
bool MivoAcceptanceSampling::CheckTools(bool showMessage)
{
    const ToolFindings f = m_model.CheckTools();
    if (showMessage && !f.messageKeys.isEmpty()) {
        TextArray keys(1, static_cast<int>(f.messageKeys.size()));
        for (int i = 0; i < f.messageKeys.size(); ++i) keys(1, i + 1) = f.messageKeys[i];
        TextList parameters(static_cast<int>(f.parameters.size()));
        for (int i = 0; i < f.parameters.size(); ++i) parameters[i + 1] = f.parameters[i];
        MivoCommon::ShowMessagesWithParameters(keys, parameters, StyleCritical);
    }
    return f.usable;
}

// The store exists only for this call and works on the panel's own model. It is given the sampling
// id held by the panel, which StorePreliminaryData sets.
bool MivoAcceptanceSampling::StoreData(const QString &incomeId, bool mainStepVisible)
{
    SamplingStore store(m_model, m_materialType, m_typeInfo ? &*m_typeInfo : nullptr);
    return store.StoreData(incomeId, mainStepVisible, m_samplingId);
}

SamplingRows MivoAcceptanceSampling::RowsToStore() const
{
    return SamplingStore(m_model, m_materialType, m_typeInfo ? &*m_typeInfo : nullptr).Rows();
}

SamplingRows MivoAcceptanceSampling::PreliminaryRowsToStore() const
{
    return SamplingStore(m_model, m_materialType, m_typeInfo ? &*m_typeInfo : nullptr).PreliminaryRows();
}

bool MivoAcceptanceSampling::StorePreliminaryData(const QString &incomeId, const QString &samplingId)
{
    // The id is kept before storing, so a later StoreData passes on the same sampling.
    m_samplingId = samplingId;
    SamplingStore store(m_model, m_materialType, m_typeInfo ? &*m_typeInfo : nullptr);
    return store.StorePreliminaryData(incomeId, samplingId);
}

qint32 MivoAcceptanceSampling::GetDataArray(TextArray &criteriaData, TextArray &data) const
{
    return m_model.GetDataArray(criteriaData, data);
}

// The step is shown again at once, which also judges its current cell's step with the new sigma.
void MivoAcceptanceSampling::SetVariableSigma(Currency sigma)
{
    m_model.SetVariableSigma(sigma);
    ShowStep();
}

} // namespace MivoSamplingControls
