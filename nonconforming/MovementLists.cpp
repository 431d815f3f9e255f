/*
 * Fills two grid lists of nonconforming quantities, lets a row be edited in a form of its own and
 * writes the entries on OK. RowOf copies a grid row into a NonconformingRow, OpenRow shows it in
 * the editor, and TakeBack puts the editor's entries back into the cells. Save reads those same
 * cells, so unsaved entries live in the grid alone. Choose closes the list once Save returns true,
 * which includes the case of nothing to write. The column tables, the header tags and the column
 * numbers written out in the Save methods must agree, so a moved column has to change in all of
 * them.
 */
#include "nonconforming/MovementLists.h"

#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Properties.h"
#include "fillers/GridLoaders.h"
#include "nonconforming/NonconformingMoves.h"
#include "nonconforming/NonconformingQueries.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "ui/FlexGrid.h"
#include "users/MailSend.h"

#include <QPushButton>

namespace MivoNonconforming {

using namespace MivoForms;

namespace {

// The column count includes column 0: 19 for the blocked stock means columns 0 to 18, 23 for the
// isolator means 0 to 22.
MivoForms::ListDescription Describe(const char *form, const char *grid, int columns)
{
    MivoForms::ListDescription d;
    d.formName = QString::fromLatin1(form);
    d.gridName = QString::fromLatin1(grid);
    d.gridColumns = columns;
    // Twips are 1440 to the inch, so the list measures about 5.5 by 4.7 inches.
    d.widthTwips = 7965;
    d.heightTwips = 6705;
    d.searchTitle = false;
    d.progress = true;
    d.localDates = false;
    d.keepSelection = false;
    d.chooser = false;
    return d;
}

} // namespace

// Columns 1 to 11 are hidden and hold keys, codes and entries; the visible texts start at 12.
// Column 22, the caption of the decision, has no field here and is reached through
// IsolatorDecisionCaptionColumn.
const RowColumns IsolatorColumns = {.number = 0,
                                    .name = 12,
                                    .materialType = 4,
                                    .parentNumber = 13,
                                    .parentName = 14,
                                    .unitCode = 6,
                                    .unit = 16,
                                    .lot = 17,
                                    .barcode = 18,
                                    .price = 15,
                                    .total = 19,
                                    .rest = 20,
                                    .quantity = 21,
                                    .blockText = 8,
                                    .remark = 9,
                                    .blockType = 7,
                                    .comment = 10,
                                    .decision = 11};

// The blocked stock: the isolator's columns without the isolator key, the
// comment and the decision.
const RowColumns BlockedColumns = {.number = 0,
                                   .name = 9,
                                   .materialType = 3,
                                   .parentNumber = 10,
                                   .parentName = 11,
                                   .unitCode = 5,
                                   .unit = 13,
                                   .lot = 14,
                                   .barcode = 15,
                                   .price = 12,
                                   .total = 16,
                                   .rest = 17,
                                   .quantity = 18,
                                   .blockText = 7,
                                   .remark = 8,
                                   .blockType = 6};

// The number after each ### is the grid column that the key following it heads. The hidden columns
// 1 to 11 have no key.
QString IsolatorGridTag()
{
    return QStringLiteral("List 0###0 MaterialNumber 0###12 MaterialN\u0430me 0###13 FullProductNumber 0###14 "
                          "FullProductName 0###15 PricePerUnit 0###16 Units 0###17 Number 0###18 Barcode 0###19 "
                          "TotalQuantity 0###20 RestQuantity 0###21 Quantity 0###22 Decision");
}

// One function serves both lists because a column of -1 reads as empty text. The blocked stock
// leaves comment and decision at -1, so its rows come out with an empty comment and decision 0.
NonconformingRow RowOf(const Platform::FlexGrid &grid, int r, const RowColumns &c)
{
    auto cell = [&grid, r](int column) { return column < 0 ? QString() : grid.TextMatrix(r, column); };
    // An empty or non-numeric cell becomes -1, which keeps a missing code apart from a real code
    // 0.
    auto code = [&cell](int column) {
        const QString text = cell(column);
        return MivoCommon::IsNumeric(text) ? static_cast<qint32>(MivoCommon::NumericValue(text)) : -1;
    };
    NonconformingRow row;
    row.materialName = cell(c.number) + QStringLiteral("  ") + cell(c.name);
    row.materialType = code(c.materialType);
    row.billOfMaterial = cell(c.parentNumber) + QStringLiteral("  ") + cell(c.parentName);
    row.unitText = cell(c.unit);
    row.bigNumber = cell(c.lot);
    row.barcode = cell(c.barcode);
    row.pricePerUnit = cell(c.price);
    row.totalQuantity = cell(c.total);
    row.restQuantity = cell(c.rest);
    row.quantity = cell(c.quantity);
    row.blockText = cell(c.blockText);
    row.remark = cell(c.remark);
    row.comment = cell(c.comment);
    row.blockType = code(c.blockType);
    // A missing decision would arrive as -1 from code(); it is raised to 0, the value of a row not
    // yet decided.
    row.decision = qMax(0, code(c.decision));
    return row;
}

MovementList::MovementList(const MivoForms::ListDescription &description, int lastHidden, const RowColumns &columns,
                           const QString &editor, QWidget *parent)
    : NonconformingList(description, lastHidden, parent), m_columns(columns), m_editor(editor)
{
    // Action 2 is the value for which OpenRow installs the hand-back, so with another number the
    // changes would not reach the grid.
    AddRowButton("cmdChange", tr("Change"), QStringLiteral("Change"), [this] { OpenRow(2); });
}

QString MovementList::Cell(int row, int column) const { return m_grid->TextMatrix(row, column); }

// The rows carry the unit as a code in a hidden column. Its text has to be put into the visible
// unit column after loading, since RowOf hands that text to the editor.
void MovementList::Loaded()
{
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("Unit"), m_columns.unitCode, m_columns.unit, true);
}

bool MovementList::OpenRow(int action)
{
    // Row 0 holds the headings, so fewer than two rows means an empty list and there is nothing to
    // open.
    if (m_grid->Rows() < 2) return false;
    // With the heading or no row current, the first data row is opened instead.
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    // The cast gives null both when no form was made and when the name belongs to another kind of
    // form.
    auto *editor = qobject_cast<frmNonconformingRow *>(NewForm(m_editor));
    if (!editor) return false;
    editor->setProperty("Action", action);
    editor->SetRow(RowOf(*m_grid, row, m_columns));
    // A view hands nothing back; a change goes into the row it came from.
    if (action == 2)
        editor->SetHandBack([this, row](const NonconformingRow &entries) {
            // The row is remembered by its number, so entries are dropped if the grid has become
            // too short for it by the time they arrive.
            if (row < m_grid->Rows()) TakeBack(row, entries);
        });
    return ShowAbove(editor);
}

// These two cells are what the Save of the blocked stock reads again. The isolator overrides this
// because its editor hands back other entries.
void MovementList::TakeBack(int row, const NonconformingRow &entries)
{
    m_grid->SetTextMatrix(row, m_columns.quantity, ShownQuantity(entries.quantity));
    m_grid->SetTextMatrix(row, m_columns.remark, entries.remark);
}

void MovementList::Choose()
{
    // Action 4 closes without writing. Otherwise a refused save leaves the list open with its
    // entries still in the grid, so OK can be pressed again.
    if (m_action == 4 || Save()) close();
}

// The blocked stock.

frmBlockedMaterials::frmBlockedMaterials(QWidget *parent)
    : MovementList(Describe("frmBlockedMaterials", "flexBlockedMaterials", 19), 8, BlockedColumns,
                   QStringLiteral("frmBlockedMaterialsRow"), parent)
{
    m_tmsBlockMaterial = new MivoUsers::MivoMailSend(this);
    m_tmsBlockMaterial->setObjectName(QStringLiteral("tmsBlockMaterial"));
    m_tmsBlockMaterial->setMinimumSize(TwipsToPixels(4500), TwipsToPixels(450));
    AddSearchWidget(m_tmsBlockMaterial, 0, 0);
}

void frmBlockedMaterials::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("BlockedMaterials"));
    m_grid->SetTag(QStringLiteral("List 0###0 MaterialNumber 0###9 MaterialN\u0430me 0###10 FullProductNumber 0###11 "
                                  "FullProductName 0###12 PricePerUnit 0###13 Units 0###14 Number 0###15 Barcode "
                                  "0###16 TotalQuantity 0###17 RestQuantity 0###18 Quantity"));
}

void frmBlockedMaterials::LoadForm()
{
    NonconformingList::LoadForm();
    m_tmsBlockMaterial->SetParentForm(this);
    m_tmsBlockMaterial->SetMailID(MivoDataBase::GetPropertyValue(QStringLiteral("BlockMaterialEmail")));
}

bool frmBlockedMaterials::Returned()
{
    // A template chosen through the field's own chooser.
    m_tmsBlockMaterial->SecondryFormReturn();
    return true;
}

ListQuery frmBlockedMaterials::Query() const { return BlockedMaterialsQuery(); }

// Rows without a key, without a readable quantity or with a quantity not above zero are passed
// over. With 4, 5 and 0 in three rows, two moves go out and the user is told 2.
bool frmBlockedMaterials::Save()
{
    std::vector<BlockedMove> moves;
    std::vector<BlockedNotice> notices;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        Currency quantity;
        if (Cell(r, 1).isEmpty() || !MivoCommon::NumericCurrency(Cell(r, 18).trimmed(), quantity)
            || !(quantity > Currency()))
            continue;
        // The move gets the canonical number and the notice the text as shown: under a German
        // locale a cell "2,5" is moved as "2.5" but stays "2,5" in the notice.
        moves.push_back({Cell(r, 1), quantity.toString(), Cell(r, 8), Cell(r, 7)});
        notices.push_back({Cell(r, 0), Cell(r, 9), Cell(r, 18), Cell(r, 6), Cell(r, 7), Cell(r, 8)});
    }
    // With nothing to move the list closes as before, once told so.
    MoveAnswer answer;
    // Leaving here also skips the notice, so none is prepared for a move that was refused or had
    // no rows.
    if (!MoveToIsolator(moves, &answer)) return answer.nothing;
    MivoForms::TellSaved(QStringLiteral("MovedToIsolator"), {QString::number(moves.size())});
    // The notice goes to the template field, which sends nothing.
    MivoCommon::TextList lines(1);
    // The text belongs at index 1, where the template field's lines are read back.
    lines[1] = BlockedNoticeText(notices);
    m_tmsBlockMaterial->SendMail(lines);
    return true;
}

// The isolator.

frmIsolator::frmIsolator(QWidget *parent)
    : MovementList(Describe("frmIsolator", "flexIsolator", 23), 11, IsolatorColumns, QStringLiteral("frmIsolatorRow"),
                   parent)
{
}

void frmIsolator::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Isolator"));
    m_grid->SetTag(IsolatorGridTag());
}

ListQuery frmIsolator::Query() const { return IsolatorQuery(); }

// The code goes to the hidden column that Save reads and the caption to the column the user sees,
// so both must be set together or the list would show a decision other than the one saved.
void frmIsolator::TakeBack(int row, const NonconformingRow &entries)
{
    m_grid->SetTextMatrix(row, m_columns.quantity, ShownQuantity(entries.quantity));
    m_grid->SetTextMatrix(row, m_columns.comment, entries.comment);
    m_grid->SetTextMatrix(row, IsolatorDecisionCaptionColumn, entries.decisionCaption);
    m_grid->SetTextMatrix(row, m_columns.decision, QString::number(entries.decision));
}

// Unlike the blocked stock, every row is handed to SaveDecisions, also those at 0. With 4 and 0 in
// two rows it receives two entries, while decided is 1.
bool frmIsolator::Save()
{
    std::vector<IsolatorDecision> decisions;
    int decided = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        // The cell shows the quantity; the save is handed its canonical text.
        Currency quantity;
        const bool numeric = MivoCommon::NumericCurrency(Cell(r, 21).trimmed(), quantity);
        // Text that is no number is passed on as it stands instead of being turned into 0.
        decisions.push_back({Cell(r, 1), numeric ? quantity.toString() : Cell(r, 21), Cell(r, 11), Cell(r, 10)});
        // This count serves the confirmation alone and does not choose what is written.
        if (!Cell(r, 1).isEmpty() && numeric && quantity > Currency()) ++decided;
    }
    // With nothing decided the list closes as before, once told so.
    MoveAnswer answer;
    if (!SaveDecisions(decisions, &answer)) return answer.nothing;
    MivoForms::TellSaved(QStringLiteral("IsolatorDecisionsSaved"), {QString::number(decided)});
    return true;
}

} // namespace MivoNonconforming
