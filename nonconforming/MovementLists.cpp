#include "nonconforming/MovementLists.h"

#include "core/Numbers.h"
#include "database/Properties.h"
#include "fillers/GridLoaders.h"
#include "nonconforming/NonconformingMoves.h"
#include "nonconforming/NonconformingQueries.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"
#include "users/MailSend.h"

#include <QPushButton>

namespace MivoNonconforming {

using namespace MivoForms;

namespace {

MivoForms::ListDescription Describe(const char *form, const char *grid, int columns)
{
    MivoForms::ListDescription d;
    d.formName = QString::fromLatin1(form);
    d.gridName = QString::fromLatin1(grid);
    d.gridColumns = columns;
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

MovementList::MovementList(const MivoForms::ListDescription &description, int lastHidden, int unitColumn,
                           int unitNameColumn, const QString &editor, QWidget *parent)
    : WorkingList(description, parent),
      m_lastHidden(lastHidden),
      m_unitColumn(unitColumn),
      m_unitNameColumn(unitNameColumn),
      m_editor(editor)
{
    AddRowButton("cmdChange", tr("Change"), QStringLiteral("Change"), [this] { OpenRow(2); });
}

QString MovementList::Cell(int row, int column) const { return m_grid->TextMatrix(row, column); }

qint32 MovementList::CodeOf(const QString &text)
{
    return MivoCommon::IsNumeric(text) ? static_cast<qint32>(MivoCommon::NumericValue(text)) : -1;
}

void MovementList::LoadForm()
{
    m_grid->SetRows(1);
    for (int c = 1; c <= m_lastHidden; ++c) m_grid->SetColWidth(c, 0);
    SetFormLanguage();
    // A view (4) lists without OK; 1 starts empty.
    m_caption->setOKvisible(m_action >= 1 && m_action <= 3);
    if (m_action >= 2 && m_action <= 4) Load();
}

void MovementList::Loaded()
{
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("Unit"), m_unitColumn, m_unitNameColumn, true);
}

bool MovementList::OpenRow(int action)
{
    if (m_grid->Rows() < 2) return false;
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    auto *editor = qobject_cast<frmNonconformingRow *>(NewForm(m_editor));
    if (!editor) return false;
    editor->setProperty("Action", action);
    editor->SetRow(RowAt(row));
    // A view hands nothing back; a change goes into the row it came from.
    if (action == 2)
        editor->SetHandBack([this, row](const NonconformingRow &entries) {
            if (row < m_grid->Rows()) TakeBack(row, entries);
        });
    return ShowAbove(editor);
}

void MovementList::Choose()
{
    if (m_action == 4 || Save()) close();
}

// The blocked stock.

frmBlockedMaterials::frmBlockedMaterials(QWidget *parent)
    : MovementList(Describe("frmBlockedMaterials", "flexBlockedMaterials", 19), 8, 5, 13,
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
    MovementList::LoadForm();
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

NonconformingRow frmBlockedMaterials::RowAt(int r) const
{
    NonconformingRow row;
    row.materialName = Cell(r, 0) + QStringLiteral("  ") + Cell(r, 9);
    row.materialType = CodeOf(Cell(r, 3));
    row.billOfMaterial = Cell(r, 10) + QStringLiteral("  ") + Cell(r, 11);
    row.unitText = Cell(r, 13);
    row.bigNumber = Cell(r, 14);
    row.barcode = Cell(r, 15);
    row.pricePerUnit = Cell(r, 12);
    row.totalQuantity = Cell(r, 16);
    row.restQuantity = Cell(r, 17);
    row.quantity = Cell(r, 18);
    row.blockText = Cell(r, 7);
    row.remark = Cell(r, 8);
    row.blockType = CodeOf(Cell(r, 6));
    return row;
}

void frmBlockedMaterials::TakeBack(int row, const NonconformingRow &entries)
{
    m_grid->SetTextMatrix(row, 18, entries.quantity);
    m_grid->SetTextMatrix(row, 8, entries.remark);
}

bool frmBlockedMaterials::Save()
{
    std::vector<BlockedMove> moves;
    std::vector<BlockedNotice> notices;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        Currency quantity;
        if (Cell(r, 1).isEmpty() || !TypedQuantity(Cell(r, 18), quantity) || !(quantity > Currency())) continue;
        moves.push_back({Cell(r, 1), Cell(r, 18), Cell(r, 8), Cell(r, 7)});
        notices.push_back({Cell(r, 0), Cell(r, 9), Cell(r, 18), Cell(r, 6), Cell(r, 7), Cell(r, 8)});
    }
    if (!MoveToIsolator(moves)) return false;
    // The notice goes to the template field, which sends nothing.
    MivoCommon::TextList lines(1);
    lines[1] = BlockedNoticeText(notices);
    m_tmsBlockMaterial->SendMail(lines);
    return true;
}

// The isolator.

frmIsolator::frmIsolator(QWidget *parent)
    : MovementList(Describe("frmIsolator", "flexIsolator", 23), 11, 6, 16, QStringLiteral("frmIsolatorRow"), parent)
{
}

void frmIsolator::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Isolator"));
    m_grid->SetTag(QStringLiteral("List 0###0 MaterialNumber 0###12 MaterialN\u0430me 0###13 FullProductNumber 0###14 "
                                  "FullProductName 0###15 PricePerUnit 0###16 Units 0###17 Number 0###18 Barcode "
                                  "0###19 TotalQuantity 0###20 RestQuantity 0###21 Quantity 0###22 Decision"));
}

ListQuery frmIsolator::Query() const { return IsolatorQuery(); }

NonconformingRow frmIsolator::RowAt(int r) const
{
    NonconformingRow row;
    row.materialName = Cell(r, 0) + QStringLiteral("  ") + Cell(r, 12);
    row.materialType = CodeOf(Cell(r, 4));
    row.billOfMaterial = Cell(r, 13) + QStringLiteral("  ") + Cell(r, 14);
    row.unitText = Cell(r, 16);
    row.bigNumber = Cell(r, 17);
    row.barcode = Cell(r, 18);
    row.pricePerUnit = Cell(r, 15);
    row.totalQuantity = Cell(r, 19);
    row.restQuantity = Cell(r, 20);
    row.quantity = Cell(r, 21);
    row.blockText = Cell(r, 8);
    row.remark = Cell(r, 9);
    row.comment = Cell(r, 10);
    row.blockType = CodeOf(Cell(r, 7));
    row.decision = qMax(0, CodeOf(Cell(r, 11)));
    return row;
}

void frmIsolator::TakeBack(int row, const NonconformingRow &entries)
{
    m_grid->SetTextMatrix(row, 21, entries.quantity);
    m_grid->SetTextMatrix(row, 10, entries.comment);
    m_grid->SetTextMatrix(row, 22, entries.decisionCaption);
    m_grid->SetTextMatrix(row, 11, QString::number(entries.decision));
}

bool frmIsolator::Save()
{
    std::vector<IsolatorDecision> decisions;
    for (int r = 1; r < m_grid->Rows(); ++r) decisions.push_back({Cell(r, 1), Cell(r, 21), Cell(r, 11), Cell(r, 10)});
    return SaveDecisions(decisions);
}

} // namespace MivoNonconforming
