#include "supplier_evaluation/frmSupplierCriterion.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/PaneLayout.h"
#include "supplier_evaluation/EvaluationRules.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
// Grid columns of the values.
enum {
    ColNumber = 0,
    ColKey = 1,
    ColBlockType = 2,
    ColDefault = 3,
    ColName = 4,
    ColPercent = 5,
    ColBlockCaption = 6,
    ColDefaultCaption = 7
};
const int PendingValue = 61;

QString FlagText(const QString &cell, const QString &fallback)
{
    if (!MivoCommon::IsBoolText(cell)) return fallback;
    return FlagIsSet(cell) ? QStringLiteral("True") : QStringLiteral("False");
}

QPushButton *FrameButton(QWidget *frame, const char *name, const QString &text, const char *tag, int left)
{
    auto *button = new QPushButton(text, frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("Tag", QString::fromLatin1(tag));
    Place(button, left, 2760, 1215, 375);
    return button;
}
} // namespace

frmSupplierCriterion::frmSupplierCriterion(QWidget *parent)
    : RecordCard(QStringLiteral("frmSupplierCriterion"), 8520, 5610, 7935, 4455, parent)
{
    SetSecondryFormType(61);
    setProperty("Tag", QStringLiteral("SupplierCriterion"));
    // The columns in the order they are written.
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), 600, 1935, "txtName",
                 QStringLiteral("SupplierCriterionNameText"), 2160, 4095)
        ->setMaxLength(100);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), 120, 1935, "txtNumber",
                 QStringLiteral("SupplierCriterionNumberText"), 2160, 4095)
        ->setMaxLength(100);

    auto *frame = new QGroupBox(tr("Values"), Pane());
    frame->setObjectName(QStringLiteral("fraValues"));
    frame->setProperty("Tag", QStringLiteral("SupplierCriterionParts"));
    Place(frame, 120, 1080, 7695, 3255);
    m_flexValue = new Platform::FlexGrid(frame);
    m_flexValue->setObjectName(QStringLiteral("flexValue"));
    m_flexValue->SetCols(8);
    m_flexValue->SetRows(1);
    m_flexValue->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    Place(m_flexValue, 120, 360, 7455, 2295);
    m_cmdAddNewItem = FrameButton(frame, "cmdAddNewItem", tr("Add New"), "AddNew", 3720);
    m_cmdDeleteItem = FrameButton(frame, "cmdDeleteItem", tr("Delete"), "Delete", 5040);
    m_cmdDefault = FrameButton(frame, "cmdDefault", tr("Default"), "Default", 6360);
    connect(m_cmdAddNewItem, &QPushButton::clicked, this, [this] { AddValue(); });
    connect(m_cmdDeleteItem, &QPushButton::clicked, this, [this] { DeleteValue(); });
    connect(m_cmdDefault, &QPushButton::clicked, this, [this] { SetDefaultValue(); });
    connect(m_flexValue, &Platform::FlexGrid::DblClick, this, [this] { ShowValue(); });
}

void frmSupplierCriterion::CardOpened()
{
    m_pendingChooser = 0;
    m_flexValue->SetRows(1);
    for (int c : {ColKey, ColBlockType, ColDefault}) m_flexValue->SetColWidth(c, 0);
    m_flexValue->SetColWidth(ColName, 2200);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###4 Name 0###5 Percent 0###6 Type 0###7 Default"));
}

void frmSupplierCriterion::CardSetUp()
{
    if (m_action >= 2 && m_action <= 4) LoadCriteriaRows();
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColKey, ColKey, 0);
}

void frmSupplierCriterion::resizeEvent(QResizeEvent *event)
{
    RecordCard::resizeEvent(event);
    ResizeChildForm(this);
}

void frmSupplierCriterion::ClearCard() { m_flexValue->SetRows(1); }

void frmSupplierCriterion::LockCard(bool locked)
{
    for (QPushButton *button : {m_cmdAddNewItem, m_cmdDeleteItem, m_cmdDefault}) button->setEnabled(!locked);
}

bool frmSupplierCriterion::LoadCriteriaRows()
{
    try {
        if (m_id.isEmpty()) return true;
        const QString sql = QStringLiteral("SELECT CriteriaNumber, ObjectID, CriteriaBlockType, DefaultValue, "
                                           "CriteriaName, CriteriaPercent FROM SupplierCriteriaRow "
                                           "WHERE SupplierCriteriaRow.SupplierCriteriaID = ")
                            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY SupplierCriteriaRow.OrderRow");
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex, {QStringLiteral("SupplierCriteriaRow")},
                                     sql, MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The values of the criterion could not be read");
        for (int r = 1; r < m_flexValue->Rows(); ++r)
            m_flexValue->SetTextMatrix(r, ColDefault,
                                       FlagText(m_flexValue->TextMatrix(r, ColDefault), QStringLiteral("False")));
        WriteCaptions();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmSupplierCriterion::WriteCaptions()
{
    MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("CriteriaBlockType"), ColBlockType,
                                         ColBlockCaption, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("Default"), ColDefault, ColDefaultCaption,
                                         false);
}

void frmSupplierCriterion::AddChecks(RecordSave &save) const
{
    RecordCard::AddChecks(save);
    // A criterion with values needs its default: the inspection puts it in first.
    save.AddCheck([this](qint32, const RecordValues &) {
        QStringList flags;
        for (int r = 1; r < m_flexValue->Rows(); ++r) flags << m_flexValue->TextMatrix(r, ColDefault);
        return CheckCriterionDefaults(flags);
    });
}

void frmSupplierCriterion::AddWrites(RecordSave &save) const
{
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveCriteriaRows(action, id);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

void frmSupplierCriterion::SaveCriteriaRows(qint32 action, const QString &id) const
{
    CardRowWrites writes{QStringLiteral("SupplierCriteriaRow"), {}, {}};
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        const QString percent = cells.TextMatrix(row, ColPercent);
        const QString blockType = cells.TextMatrix(row, ColBlockType);
        ::Currency unused;
        const QStringList names = {QStringLiteral("SupplierCriteriaID"),
                                   QStringLiteral("CriteriaNumber"),
                                   QStringLiteral("CriteriaName"),
                                   QStringLiteral("CriteriaPercent"),
                                   QStringLiteral("CriteriaBlockType"),
                                   QStringLiteral("DefaultValue"),
                                   QStringLiteral("OrderRow")};
        const QStringList texts = {id,
                                   cells.TextMatrix(row, ColNumber),
                                   cells.TextMatrix(row, ColName),
                                   MivoCommon::NumericCurrency(percent, unused) ? percent : QStringLiteral("0"),
                                   MivoCommon::NumericCurrency(blockType, unused) ? blockType : QStringLiteral("1"),
                                   FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")),
                                   QString::number(row)};
        InsertCardRow(QStringLiteral("SupplierCriteriaRow"), names, texts);
    };
    writes.kept = [](const MivoCommon::GridCells &cells, int row) {
        UpdateDefaultAndOrder(QStringLiteral("SupplierCriteriaRow"), cells.TextMatrix(row, ColKey),
                              FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")), row);
    };
    WriteCardRows(*m_flexValue, m_loadedRows, ColKey, ColKey, action, writes);
}

void frmSupplierCriterion::AddValue()
{
    MivoCommon::ClearReturnArray();
    QWidget *dialog = NewForm(QStringLiteral("frmSupplierCriterionRow"));
    if (!dialog) return;
    dialog->setProperty("Action", 1);
    dialog->setProperty("DefaultValue", m_flexValue->Rows() < 2);
    ShowMivoForm(dialog, this, false);
    m_pendingChooser = PendingValue;
}

void frmSupplierCriterion::ShowValue()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    QWidget *dialog = NewForm(QStringLiteral("frmSupplierCriterionRow"));
    if (!dialog) return;
    dialog->setProperty("ID", m_flexValue->TextMatrix(row, ColKey));
    dialog->setProperty("Action", 4);
    dialog->setProperty("SupplierCriterionNumber", m_flexValue->TextMatrix(row, ColNumber));
    dialog->setProperty("SupplierCriterionName", m_flexValue->TextMatrix(row, ColName));
    dialog->setProperty("SupplierCriterionPercent", m_flexValue->TextMatrix(row, ColPercent));
    bool numeric = false;
    const int type = m_flexValue->TextMatrix(row, ColBlockType).toInt(&numeric);
    if (numeric) dialog->setProperty("SupplierBlockType", type);
    const QString flag = m_flexValue->TextMatrix(row, ColDefault);
    if (MivoCommon::IsBoolText(flag)) dialog->setProperty("DefaultValue", FlagIsSet(flag));
    m_pendingChooser = 0;
    ShowMivoForm(dialog, this, false);
}

bool frmSupplierCriterion::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == PendingValue) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            if (answer.UBound(1) >= 7) {
                for (int r = 1; r <= answer.UBound(2); ++r) {
                    const int row = m_flexValue->Rows();
                    m_flexValue->SetRows(row + 1);
                    m_flexValue->SetTextMatrix(row, ColKey, answer(1, r));
                    const int columns[] = {ColNumber, ColBlockType, ColDefault, ColName, ColPercent, ColBlockCaption};
                    for (int c = 0; c < 6; ++c) m_flexValue->SetTextMatrix(row, columns[c], answer(c + 2, r));
                }
            }
            WriteCaptions();
        }
        m_pendingChooser = 0;
        return true;
    } catch (const std::exception &) {
        m_pendingChooser = 0;
        return false;
    }
}

void frmSupplierCriterion::SetDefaultValue()
{
    if (m_flexValue->Rows() < 2) return;
    MivoCommon::SetFlexDefaultRow(*m_flexValue, ColDefault, m_flexValue->Row());
    WriteCaptions();
}

void frmSupplierCriterion::DeleteValue()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // The default moves to the first value left.
    if (m_flexValue->TextMatrix(row, ColDefault) == QStringLiteral("True") && m_flexValue->Rows() > 2)
        m_flexValue->SetTextMatrix(row == 1 ? 2 : 1, ColDefault, QStringLiteral("True"));
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    WriteCaptions();
}

// ---- the value dialog ----

frmSupplierCriterionRow::frmSupplierCriterionRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmSupplierCriterionRow"));
    setProperty("Tag", QStringLiteral("SupplierCriterion"));
    resize(TwipsToPixels(6960), TwipsToPixels(2730));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 2055);
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("Number"), 120, 1935);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QString(), 2160, 120, 4095);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("Name"), 600, 1935);
    m_txtName = PaneTextBox(pane, "txtName", QString(), 2160, 600, 4095);
    PaneLabel(pane, "lblPercent", tr("Percent"), QStringLiteral("Percent"), 1080, 1935);
    m_txtPercent = PaneTextBox(pane, "txtPercent", QString(), 2160, 1080, 1455);
    m_txtPercent->setAlignment(Qt::AlignRight);
    auto *percentSign = new QLabel(QStringLiteral("%"), pane);
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    Place(percentSign, 3690, 1080, 375, 285);
    PaneLabel(pane, "lblCriteriaBlockType", tr("Block Type"), QStringLiteral("FullBlockType"), 1560, 1935);
    m_cboCriteriaBlockType = new QComboBox(pane);
    m_cboCriteriaBlockType->setObjectName(QStringLiteral("cboCriteriaBlockType"));
    Place(m_cboCriteriaBlockType, 2160, 1560, 2535, 315);
    MivoCommon::SetComboTypeTag(m_cboCriteriaBlockType, 17);
    for (QLineEdit *box : {m_txtNumber, m_txtName, m_txtPercent}) box->setMaxLength(100);
    connect(m_txtPercent, &QLineEdit::editingFinished, this, [this] {
        if (!m_txtPercent->isReadOnly()) CheckPercent();
    });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

QString frmSupplierCriterionRow::Name() const { return m_txtName->text(); }
QString frmSupplierCriterionRow::Number() const { return m_txtNumber->text(); }
QString frmSupplierCriterionRow::Percent() const { return m_txtPercent->text(); }
int frmSupplierCriterionRow::BlockType() const { return MivoCommon::GetComboID(m_cboCriteriaBlockType, -1); }

// The dialog is set up for its Action before a box takes a value.
void frmSupplierCriterionRow::SetName(const QString &text)
{
    EnsureLoaded();
    m_txtName->setText(text);
}

void frmSupplierCriterionRow::SetNumber(const QString &text)
{
    EnsureLoaded();
    m_txtNumber->setText(text);
}

void frmSupplierCriterionRow::SetPercent(const QString &text)
{
    EnsureLoaded();
    m_txtPercent->setText(text);
}

void frmSupplierCriterionRow::SetBlockType(int type)
{
    EnsureLoaded();
    MivoCommon::SelectComboByID(m_cboCriteriaBlockType, type, false, QString());
}

bool frmSupplierCriterionRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmSupplierCriterionRow::LoadForm()
{
    m_caption->setCaption(QStringLiteral("SupplierCriterionPart"));
    SetFormLanguage();
    m_txtName->clear();
    m_txtNumber->clear();
    m_txtPercent->clear();
    if (m_cboCriteriaBlockType->count() > 0) m_cboCriteriaBlockType->setCurrentIndex(0);
    const bool locked = m_action == 3 || m_action == 4;
    if (m_action >= 1 && m_action <= 4) {
        for (QLineEdit *box : {m_txtNumber, m_txtName, m_txtPercent}) box->setReadOnly(locked);
        m_cboCriteriaBlockType->setEnabled(!locked);
    }
    m_caption->setOKvisible(m_action != 4);
}

void frmSupplierCriterionRow::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

bool frmSupplierCriterionRow::CheckPercent()
{
    if (m_txtPercent->text().isEmpty()
        || !MivoCommon::CheckValueCondition(m_txtPercent->text(), false, QStringLiteral("><"), QStringLiteral("0"),
                                            QStringLiteral("100")))
        return true;
    m_txtPercent->setFocus();
    return false;
}

void frmSupplierCriterionRow::OnOK()
{
    if (m_action == 1 || m_action == 2) {
        // OK may be pressed without leaving the percent box.
        if (!CheckPercent()) return;
        if (m_txtName->text().isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("EnterName"), Platform::vbExclamation);
            return;
        }
    } else if (m_action != 3) {
        return;
    }
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(7, 1);
    answer(1, 1) = QString();
    answer(2, 1) = m_txtNumber->text();
    answer(3, 1) = QString::number(BlockType() > 0 ? BlockType() : 1);
    answer(4, 1) = m_default ? QStringLiteral("True") : QStringLiteral("False");
    answer(5, 1) = m_txtName->text();
    answer(6, 1) = m_txtPercent->text();
    answer(7, 1) = m_cboCriteriaBlockType->currentText();
    close();
}

} // namespace MivoSupplierEvaluation
