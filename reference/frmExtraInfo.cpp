/*
 * Edits a set of conditions as rows of a grid, where a condition's grid row is also its stored
 * order. CardSetUp loads the grid and copies the condition and row keys into m_loadedRows; adding
 * and deleting afterwards change only the grid. At saving, SaveExtraInfoRows passes the grid
 * together with that copy to WriteCardRows, with one callback for added rows and one for kept
 * rows. The copy therefore has to be taken after loading and before the first edit.
 */
#include "reference/frmExtraInfo.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {
// Grid columns: condition number, condition key, set row key, condition name.
enum { ColNumber = 0, ColCondition = 1, ColRow = 2, ColName = 3 };
const int PendingConditions = 4;
// The add button opens the chooser while fewer than ten conditions are listed.
const int MaxRowsToAdd = 10;

} // namespace

frmExtraInfo::frmExtraInfo(QWidget *parent) : RecordCard(QStringLiteral("frmExtraInfo"), 6960, 5610, 6375, 4455, parent)
{
    SetSecondryFormType(2);
    // The columns in the order they are written.
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("ExtraInfoNameText"));
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("ExtraInfoNumberText"));
    // The three callbacks connect the row area to this card. The grid and both buttons are kept
    // because locking and the row limit act on them directly.
    const ValueRows rows = AddValueRows(
        "fraConditions", tr("Conditions"), QStringLiteral("Conditions"), 4, [this] { AddConditions(); },
        [this] { DeleteCondition(); }, [this] { OpenCondition(); });
    m_flexValue = rows.grid;
    m_cmdAddNewItem = rows.add;
    m_cmdDeleteItem = rows.remove;
}

void frmExtraInfo::CardOpened()
{
    // Row 0 is the header, so an empty list has one row and the conditions run from 1 to Rows() -
    // 1.
    m_flexValue->SetRows(1);
    // The two key columns get no width but still hold their text, which saving, the duplicate test
    // and OpenCondition read.
    m_flexValue->SetColWidth(ColCondition, 0);
    m_flexValue->SetColWidth(ColRow, 0);
    m_flexValue->SetColWidth(ColName, 2200);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###3 Name "));
}

// Actions 2 to 4 load the rows. Actions 1 to 3 copy the keys, so action 1 copies whatever the grid
// holds without loading, and action 4 loads without a copy.
void frmExtraInfo::CardSetUp()
{
    if (m_action >= 2 && m_action <= 4) LoadConditions();
    // Starting from an empty array drops the keys of a record shown earlier.
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColCondition, ColRow, 0);
    if (m_action == 2) EnableAddButton();
}

void frmExtraInfo::ClearCard() { m_flexValue->SetRows(1); }

// Unlocking enables the add button whatever the number of rows; EnableAddButton is what applies
// the limit.
void frmExtraInfo::LockCard(bool locked)
{
    m_cmdAddNewItem->setEnabled(!locked);
    m_cmdDeleteItem->setEnabled(!locked);
}

bool frmExtraInfo::LoadConditions()
{
    try {
        // Without an id there is nothing to read: the grid stays as it is and this counts as
        // success.
        if (m_id.isEmpty()) return true;
        // The selected columns stand in the order of the grid's column enum, so a change to one
        // needs the same change in the other. Sorting by OrderRow brings back the order in which
        // the rows were saved.
        const QString sql =
            QStringLiteral(
                "SELECT Condition.Number, Condition.ObjectID, ExtraInfoRow.ObjectID AS ExtraInfoRowID, Condition.Name "
                "FROM ExtraInfoRow INNER JOIN Condition ON ExtraInfoRow.ConditionID = Condition.ObjectID "
                "WHERE ExtraInfoRow.ExtraInfoID = ")
            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY ExtraInfoRow.OrderRow");
        // A negative result becomes an exception, so that it is reported in the same place as
        // errors thrown while reading.
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex,
                                     {QStringLiteral("Condition"), QStringLiteral("ExtraInfoRow")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The conditions of the set could not be read");
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmExtraInfo::AddWrites(RecordSave &save) const
{
    // The rows are written under the id the save passes in, not under m_id.
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveExtraInfoRows(action, id);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

void frmExtraInfo::SaveExtraInfoRows(qint32 action, const QString &id) const
{
    // Deleting the set closes every row it had; the kept rows take their new order.
    CardRowWrites writes{QStringLiteral("ExtraInfoRow"), {}, {}};
    // The id is captured by reference, so this callback may only run while SaveExtraInfoRows is
    // still active.
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        // Each column of the array is one field: its name in row 1, its value in row 2.
        MivoCommon::TextArray fields(2, 3);
        fields(1, 1) = QStringLiteral("ExtraInfoID");
        fields(2, 1) = id;
        fields(1, 2) = QStringLiteral("ConditionID");
        fields(2, 2) = cells.TextMatrix(row, ColCondition);
        fields(1, 3) = QStringLiteral("OrderRow");
        // The header takes row 0, so the grid row is already the order counted from 1: a condition
        // in the third place is stored with "3".
        fields(2, 3) = QString::number(row);
        QString newKey;
        MivoDataBase::InsertDBObject(fields, QStringLiteral("ExtraInfoRow"), MivoCommon::EmptyDate(), newKey,
                                     QStringLiteral("ObjectID"), QStringLiteral("0"));
    };
    // A kept row has only its order rewritten, found by its own key in ColRow. If the first of
    // three conditions is deleted, the other two move from 2 and 3 to 1 and 2.
    writes.kept = [](const MivoCommon::GridCells &cells, int row) {
        MivoCommon::TextArray fields(2, 1);
        fields(1, 1) = QStringLiteral("OrderRow");
        fields(2, 1) = QString::number(row);
        MivoDataBase::UpdateDBObject(fields, QStringLiteral("ExtraInfoRow"), cells.TextMatrix(row, ColRow),
                                     MivoCommon::EmptyDate(), false);
    };
    WriteCardRows(*m_flexValue, m_loadedRows, ColCondition, ColRow, action, writes);
}

void frmExtraInfo::AddConditions()
{
    m_pendingChooser = OpenCommonChooser(this, PendingConditions, false, true, 0, QString(), QStringLiteral("0"));
}

// Appends the chosen conditions to the grid; the database is not touched until the card is saved.
// An answer column holds, from 1 to 4, the condition key, its number, the set row key and its
// name.
bool frmExtraInfo::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == PendingConditions) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            // Field 4 is read below, so an answer with fewer fields is passed over as a whole.
            if (answer.UBound(1) >= 4) {
                for (int r = 1; r <= answer.UBound(2); ++r) {
                    const QString key = answer(1, r);
                    if (key.isEmpty()) continue;
                    bool listed = false;
                    // The grid is searched again for each key and grows in between, so a repeat
                    // within one answer is found too: keys 12, 15, 12 add two rows to an empty
                    // list and show one message.
                    for (int g = 1; g < m_flexValue->Rows(); ++g)
                        listed = listed || m_flexValue->TextMatrix(g, ColCondition) == key;
                    if (listed) {
                        MivoCommon::ShowMessage(QStringLiteral("ExistingExtraInfo"), Platform::vbExclamation);
                        continue;
                    }
                    // The row count before growing is the index of the new row: a header and two
                    // conditions give 3.
                    const int row = m_flexValue->Rows();
                    m_flexValue->SetRows(row + 1);
                    m_flexValue->SetTextMatrix(row, ColNumber, answer(2, r));
                    m_flexValue->SetTextMatrix(row, ColCondition, key);
                    m_flexValue->SetTextMatrix(row, ColRow, answer(3, r));
                    m_flexValue->SetTextMatrix(row, ColName, answer(4, r));
                }
            }
            // The limit governs opening the chooser, not the size of an answer: with nine listed,
            // three more make twelve, and only then is the button disabled.
            EnableAddButton();
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmExtraInfo::EnableAddButton()
{
    if (m_action == 4) return;
    // Rows() includes the header: nine conditions make 10 and leave the button enabled, ten make
    // 11 and disable it.
    m_cmdAddNewItem->setEnabled(m_flexValue->Rows() <= MaxRowsToAdd);
}

void frmExtraInfo::DeleteCondition()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // Only the grid row goes here. Its keys stay in m_loadedRows, which is how saving can tell
    // that a loaded row was removed.
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    EnableAddButton();
}

void frmExtraInfo::OpenCondition()
{
    // Only a listed condition opens; the header row is none.
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows() || m_flexValue->TextMatrix(row, ColCondition).isEmpty()) return;
    QWidget *condition = CreateFormByType(4);
    if (!condition) return;
    condition->setProperty("ID", m_flexValue->TextMatrix(row, ColCondition));
    condition->setProperty("Action", 4);
    // No chooser is awaited any more, so a return from the opened condition adds nothing to the
    // list.
    m_pendingChooser = 0;
    ShowMivoForm(condition, this, false);
}

void RegisterExtraInfoForms()
{
    // What is registered is a function that builds the card, so no card exists until that function
    // is called.
    RegisterForm(QStringLiteral("frmExtraInfo"), [] { return new frmExtraInfo; });
}

} // namespace MivoReference
