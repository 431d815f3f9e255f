/*
 * Shows the tools in production that still have a rest and hands the picked one to the caller
 * through the shared return array. Loading the form sets the headers and reads the rows; OK and a
 * double click both end in Choose, while Close writes no answer. The row's key travels in a hidden
 * grid column, so the choice needs no second read. The Column enum, the header keys and both
 * SELECT lists follow one order and have to be changed together.
 */
#include "stock/ToolChooser.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "database/Schema.h"
#include "database/Texts.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/RecordFormParts.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace MivoStock {

using namespace MivoForms;

namespace {

// The listed columns: barcode, tool number, tool name, rest.
enum Column { KeyColumn = 0, BarCodeColumn, NumberColumn, NameColumn, RestColumn, ColumnCount };

} // namespace

// Builds the grid without rows or header texts; SetFormLanguage and LoadTools supply them when the
// form loads.
frmToolProductionChooser::frmToolProductionChooser(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmToolProductionChooser"));
    resize(TwipsToPixels(9000), TwipsToPixels(6000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("flexTools"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden cells keep their text, which is how Choose can still read the key of the row.
    m_grid->setColumnHidden(KeyColumn, true);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(m_caption);
    auto *content = new QVBoxLayout;
    const int margin = TwipsToPixels(120);
    content->setContentsMargins(margin, margin, margin, margin);
    content->addWidget(m_grid);
    form->addLayout(content, 1);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Choose(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });
}

bool frmToolProductionChooser::SetFormLanguage()
{
    const bool ok = TranslateChildForm(this, m_caption, false);
    QStringList headers;
    // Labels are set by position, so the hidden key column needs an entry too; without it every
    // caption would move one column to the left.
    for (const char *key : {"ObjectID", "Barcode", "Number", "Name", "RestQuantity"}) {
        QString tip;
        const QString caption = MivoDataBase::GetControlCaption(QString::fromLatin1(key), tip);
        // A key without a caption is shown as it stands, for example "Barcode", rather than
        // leaving the header blank.
        headers << (caption.isEmpty() ? QString::fromLatin1(key) : caption);
    }
    m_grid->setHorizontalHeaderLabels(headers);
    return ok;
}

void frmToolProductionChooser::LoadForm()
{
    m_caption->setCaption(QStringLiteral("ChooseToolInProduction"));
    m_caption->setOKvisible(true);
    SetFormLanguage();
    LoadTools();
}

// Returns 0 for a kind that is not calibrated, for a failed read and for an empty result alike, so
// a caller cannot tell these apart.
int frmToolProductionChooser::LoadTools()
{
    // Emptied before the checks, so that an early return leaves no rows of an earlier read behind.
    m_grid->setRowCount(0);
    if (!MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated()) return 0;
    MivoCommon::TextArray rows;
    // Until the tools' own table is installed the list shows their barcodes only.
    const bool tools = MivoDataBase::FindTableDecl(QStringLiteral("Tool")) != nullptr;
    // Both statements give five columns in the same order, the shorter one with blanks for number
    // and name, so the loop below fits either. The inner join leaves out a row whose tool is not
    // found.
    const QString sql =
        tools ? QStringLiteral("SELECT ToolProduction.ObjectID, ToolProduction.BarCode, Tool.Number, Tool.Name,"
                               " ToolProduction.RestQuantity"
                               " FROM ToolProduction INNER JOIN Tool ON ToolProduction.MaterialID = Tool.ObjectID"
                               " WHERE ToolProduction.RestQuantity > 0 ORDER BY ToolProduction.BarCode")
              : QStringLiteral("SELECT ToolProduction.ObjectID, ToolProduction.BarCode, '', '',"
                               " ToolProduction.RestQuantity FROM ToolProduction"
                               " WHERE ToolProduction.RestQuantity > 0 ORDER BY ToolProduction.BarCode");
    QStringList tables{QStringLiteral("ToolProduction")};
    if (tools) tables << QStringLiteral("Tool");
    if (!MivoDataBase::LoadDBArray(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), rows, true, true, 1))
        return 0;
    m_grid->setRowCount(rows.UBound(2));
    // The array counts from 1 and the grid from 0: the barcode of the first row is rows(2, 1) and
    // lands in cell (0, 1).
    for (int r = 1; r <= rows.UBound(2); ++r)
        for (int c = 0; c < ColumnCount; ++c) {
            // The grid takes ownership of the item in setItem and deletes it when the rows are
            // cleared.
            auto *item = new QTableWidgetItem(rows(c + 1, r));
            if (c == RestColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r - 1, c, item);
        }
    if (m_grid->rowCount() > 0) m_grid->selectRow(0);
    return m_grid->rowCount();
}

bool frmToolProductionChooser::Choose()
{
    const int row = m_grid->currentRow();
    // currentRow is -1 when no cell is current, as in an empty list; the return array then stays
    // as it was.
    if (row < 0 || row >= m_grid->rowCount()) return false;
    auto text = [this, row](int column) {
        const QTableWidgetItem *item = m_grid->item(row, column);
        return item ? item->text() : QString();
    };
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The highest column handed back is 32, so the array needs that size although only four of its
    // columns are filled here.
    answer.ReDim(32, 1);
    answer(1, 1) = text(KeyColumn);
    answer(2, 1) = text(NumberColumn);
    answer(23, 1) = text(NameColumn);
    answer(32, 1) = text(BarCodeColumn);
    // Closes only after the array is filled, so that the caller finds the answer once it has
    // control again.
    close();
    return true;
}

void RegisterToolChooser()
{
    RegisterForm(QStringLiteral("frmToolProductionChooser"), [] { return new frmToolProductionChooser; });
}

} // namespace MivoStock
