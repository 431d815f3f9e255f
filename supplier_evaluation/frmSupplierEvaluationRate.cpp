#include "supplier_evaluation/frmSupplierEvaluationRate.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/PaneLayout.h"
#include "supplier_evaluation/EvaluationRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
enum { ColPercent = 0, ColKey = 1, ColEmpty = 2, ColName = 3 };
const int PendingRate = 60;
} // namespace

void NumberAboveName(QWidget *pane)
{
    QGridLayout *grid = PaneRows(pane);
    QWidget *cells[2][2] = {};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            cells[r][c] = grid->itemAtPosition(r, c)->widget();
            grid->removeWidget(cells[r][c]);
        }
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(cells[r][0], 1 - r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(cells[r][1], 1 - r, 1);
    }
    // The cursor starts in the number, as it is shown first.
    QWidget::setTabOrder(cells[1][1], cells[0][1]);
}
frmSupplierEvaluationRate::frmSupplierEvaluationRate(QWidget *parent)
    : RecordCard(QStringLiteral("frmSupplierEvaluationRate"), 6960, 5610, 6375, 4455, parent)
{
    SetSecondryFormType(60);
    setProperty("Tag", QStringLiteral("SupplierEvaluationRate"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("SupplierEvaluationRateNameText"))
        ->setMaxLength(100);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("SupplierEvaluationRateNumberText"))
        ->setMaxLength(100);
    NumberAboveName(Pane());
    const ValueRows rows = AddValueRows(
        "fraValues", tr("Rates"), QStringLiteral("Rates"), 4, [this] { AddRate(); }, [this] { DeleteRate(); },
        [this] { ShowRate(); });
    m_flexValue = rows.grid;
    m_cmdAddNewItem = rows.add;
    m_cmdDeleteItem = rows.remove;
}

void frmSupplierEvaluationRate::CardOpened()
{
    m_pendingChooser = 0;
    m_flexValue->SetRows(1);
    m_flexValue->SetColWidth(ColKey, 0);
    m_flexValue->SetColWidth(ColEmpty, 0);
    m_flexValue->SetColWidth(ColName, 3000);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Percent 0###3 Name"));
}

void frmSupplierEvaluationRate::CardSetUp()
{
    if (m_action >= 2 && m_action <= 4) LoadRateRows();
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColKey, ColKey, 0);
}

void frmSupplierEvaluationRate::ClearCard() { m_flexValue->SetRows(1); }

void frmSupplierEvaluationRate::LockCard(bool locked)
{
    m_cmdAddNewItem->setEnabled(!locked);
    m_cmdDeleteItem->setEnabled(!locked);
}

bool frmSupplierEvaluationRate::LoadRateRows()
{
    try {
        if (m_id.isEmpty()) return true;
        const QString sql = QStringLiteral("SELECT SupplierEvaluationRateRow.SupplierEvaluationRatePercent, "
                                           "SupplierEvaluationRateRow.ObjectID, '' AS Empty, "
                                           "SupplierEvaluationRateRow.Name FROM SupplierEvaluationRateRow "
                                           "WHERE SupplierEvaluationRateRow.SupplierEvaluationRateID = ")
                            + MivoDataBase::IDToSQL(m_id);
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex,
                                     {QStringLiteral("SupplierEvaluationRateRow")}, sql, MivoCommon::EmptyDate(), true,
                                     false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The rates of the scheme could not be read");
        SortRates();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmSupplierEvaluationRate::SortRates()
{
    std::vector<RateRow> rows;
    for (int r = 1; r < m_flexValue->Rows(); ++r)
        rows.push_back({m_flexValue->TextMatrix(r, ColPercent), m_flexValue->TextMatrix(r, ColName),
                        m_flexValue->TextMatrix(r, ColKey)});
    SortRateRows(rows);
    for (int r = 1; r < m_flexValue->Rows(); ++r) {
        const RateRow &row = rows[static_cast<size_t>(r - 1)];
        m_flexValue->SetTextMatrix(r, ColPercent, row.percent);
        m_flexValue->SetTextMatrix(r, ColKey, row.id);
        m_flexValue->SetTextMatrix(r, ColEmpty, QString());
        m_flexValue->SetTextMatrix(r, ColName, row.name);
    }
}

void frmSupplierEvaluationRate::AddWrites(RecordSave &save) const
{
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveRateRows(action, id);
        return QString();
    });
}

void frmSupplierEvaluationRate::SaveRateRows(qint32 action, const QString &id) const
{
    // New thresholds are written, kept ones stay as they are, removed ones end.
    CardRowWrites writes{QStringLiteral("SupplierEvaluationRateRow"), {}, {}};
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        MivoCommon::TextArray fields(2, 3);
        fields(1, 1) = QStringLiteral("SupplierEvaluationRateID");
        fields(2, 1) = id;
        fields(1, 2) = QStringLiteral("SupplierEvaluationRatePercent");
        fields(2, 2) = cells.TextMatrix(row, ColPercent);
        fields(1, 3) = QStringLiteral("Name");
        fields(2, 3) = cells.TextMatrix(row, ColName);
        QString newKey;
        MivoDataBase::InsertDBObject(fields, QStringLiteral("SupplierEvaluationRateRow"), MivoCommon::EmptyDate(),
                                     newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
    };
    WriteCardRows(*m_flexValue, m_loadedRows, ColKey, ColKey, action, writes);
}

void frmSupplierEvaluationRate::AddRate()
{
    MivoCommon::ClearReturnArray();
    QWidget *dialog = NewForm(QStringLiteral("frmSupplierEvaluationRateRow"));
    if (!dialog) return;
    dialog->setProperty("Action", 1);
    ShowMivoForm(dialog, this, false);
    m_pendingChooser = PendingRate;
}

void frmSupplierEvaluationRate::ShowRate()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    QWidget *dialog = NewForm(QStringLiteral("frmSupplierEvaluationRateRow"));
    if (!dialog) return;
    // Action and keys first: the first text property loads the dialog.
    dialog->setProperty("ID", m_id);
    dialog->setProperty("Action", 4);
    dialog->setProperty("SupplierEvaluationRateID", m_id);
    dialog->setProperty("SupplierEvaluationRateRowID", m_flexValue->TextMatrix(row, ColKey));
    dialog->setProperty("SupplierEvaluationRatePercent", m_flexValue->TextMatrix(row, ColPercent));
    dialog->setProperty("SupplierEvaluationRateName", m_flexValue->TextMatrix(row, ColName));
    m_pendingChooser = 0;
    ShowMivoForm(dialog, this, false);
}

bool frmSupplierEvaluationRate::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == PendingRate) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            if (answer.UBound(1) >= 3) {
                for (int r = 1; r <= answer.UBound(2); ++r) {
                    const int row = m_flexValue->Rows();
                    m_flexValue->SetRows(row + 1);
                    m_flexValue->SetTextMatrix(row, ColPercent, answer(2, r));
                    m_flexValue->SetTextMatrix(row, ColKey, answer(1, r));
                    m_flexValue->SetTextMatrix(row, ColName, answer(3, r));
                }
                SortRates();
            }
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmSupplierEvaluationRate::DeleteRate()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    SortRates();
}

// ---- the rate dialog ----

frmSupplierEvaluationRateRow::frmSupplierEvaluationRateRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmSupplierEvaluationRateRow"));
    setProperty("Tag", QStringLiteral("SupplierEvaluationRate"));
    resize(TwipsToPixels(6960), TwipsToPixels(1770));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 1095);
    QGridLayout *grid = PaneRows(pane);
    grid->setRowStretch(0, 0);
    grid->setColumnStretch(1, 0);
    auto *lblPercent = new QLabel(tr("Percent"), pane);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    lblPercent->setProperty("Tag", QStringLiteral("Percent"));
    grid->addWidget(lblPercent, 0, 0);
    m_txtPercent = TaggedTextBox(pane, "txtPercent", QStringLiteral("SupplierEvaluationRateNameText"));
    m_txtPercent->setAlignment(Qt::AlignRight);
    m_txtPercent->setMinimumWidth(TwipsToPixels(1455));
    grid->addWidget(m_txtPercent, 0, 1);
    auto *percentSign = new QLabel(QStringLiteral("%"), pane);
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    grid->addWidget(percentSign, 0, 2);
    auto *lblName = new QLabel(tr("Name"), pane);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setProperty("Tag", QStringLiteral("Name"));
    grid->addWidget(lblName, 1, 0);
    m_txtName = TaggedTextBox(pane, "txtName", QString());
    m_txtName->setMinimumWidth(TwipsToPixels(4095));
    grid->addWidget(m_txtName, 1, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    for (QLineEdit *box : {m_txtPercent, m_txtName}) box->setMaxLength(100);
    connect(m_txtPercent, &QLineEdit::editingFinished, this, [this] {
        if (!m_txtPercent->isReadOnly()) CheckPercent();
    });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

QString frmSupplierEvaluationRateRow::Name() const { return m_txtName->text(); }
QString frmSupplierEvaluationRateRow::Percent() const { return m_txtPercent->text(); }

void frmSupplierEvaluationRateRow::SetName(const QString &text)
{
    EnsureLoaded();
    m_txtName->setText(text);
}

void frmSupplierEvaluationRateRow::SetPercent(const QString &text)
{
    EnsureLoaded();
    m_txtPercent->setText(text);
}

bool frmSupplierEvaluationRateRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmSupplierEvaluationRateRow::LoadForm()
{
    m_caption->setCaption(QStringLiteral("Rate"));
    SetFormLanguage();
    m_txtPercent->clear();
    m_txtName->clear();
    const bool locked = m_action != 1;
    for (QLineEdit *box : {m_txtPercent, m_txtName}) box->setReadOnly(locked);
    m_caption->setOKvisible(m_action == 1);
}

bool frmSupplierEvaluationRateRow::CheckPercent()
{
    if (m_txtPercent->text().isEmpty()
        || !MivoCommon::CheckValueCondition(m_txtPercent->text(), false, QStringLiteral("><"), QStringLiteral("0"),
                                            QStringLiteral("100")))
        return true;
    m_txtPercent->setFocus();
    return false;
}

void frmSupplierEvaluationRateRow::OnOK()
{
    if (m_action != 1 || !CheckPercent()) return;
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(3, 1);
    answer(1, 1) = m_rateId;
    answer(2, 1) = m_txtPercent->text();
    answer(3, 1) = m_txtName->text();
    close();
}

} // namespace MivoSupplierEvaluation
