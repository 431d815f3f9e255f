/*
 * Shows one condition and takes its value in the way its type asks for: type 1 picks a row of a
 * list, type 2 takes a number and type 3 a text. The condition's stored values are loaded first,
 * and the opener's setters then overwrite them with the values it hands over; that is why each
 * setter calls EnsureLoaded. OnOK puts the outcome into the shared return array and closes the
 * dialog. Nothing is written to the database here.
 */
#include "reference/frmExtraInfoRow.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "ui/TextLimit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {

// The order matches the columns selected in LoadRecordset; both have to change together.
enum Column { ColNumber = 0, ColKey = 1, ColName = 2, ColPercent = 3 };

// One of the three panels under the name; only the one of the condition's
// type is shown, and a hidden one takes no room.
QFrame *Panel(QWidget *pane, const char *name)
{
    auto *panel = new QFrame(pane);
    panel->setObjectName(QString::fromLatin1(name));
    panel->hide();
    return panel;
}

// Read-only stops typing but not setText, so the dialog can still fill the box. The same box is
// returned so that the call can wrap its creation.
QLineEdit *GreyBox(QLineEdit *box)
{
    box->setReadOnly(true);
    box->setBackgroundRole(QPalette::Midlight);
    box->setAutoFillBackground(true);
    return box;
}

// A number the opener hands the dialog (its own canonical text or a cell as
// the user reads it) as the user reads it, so that the box's own check reads
// it back; any other text as it stands.
// The value of a number the opener hands: a cell in the user's form first,
// else the program's canonical text.
bool HandedValue(const QString &text, ::Currency &value)
{
    // The order decides for a text that both readers accept: the user's form wins, and the second
    // reader is not asked.
    return MivoCommon::NumericCurrency(text, value) || MivoCommon::ProgramCurrency(text, value);
}

QString ShownHanded(const QString &text)
{
    ::Currency value;
    // The amount is used only when one of the readers accepted the text; otherwise it was never
    // given a value to rely on.
    return HandedValue(text, value) ? MivoCommon::ShownAmount(value) : text;
}

} // namespace

// Builds all three panels whatever the type, because the type is known only once the condition has
// been read. They start hidden, and LoadRecordset shows the one that fits.
frmExtraInfoRow::frmExtraInfoRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmExtraInfoRow"));
    setProperty("Tag", QStringLiteral("ExtraInfo"));
    resize(TwipsToPixels(6960), TwipsToPixels(3990));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 3255);
    QLabel *name = CaptionLabel(pane, "lblName", tr("Name"), QStringLiteral("Name"));
    m_txtName = GreyBox(TaggedTextBox(pane, "txtName", QString()));
    AddPaneRow(pane, name, m_txtName);

    QFrame *conditionPanel = Panel(pane, "picConditionType");
    m_picConditionType = conditionPanel;
    m_flexValue = new Platform::FlexGrid(conditionPanel);
    m_flexValue->setObjectName(QStringLiteral("flexValue"));
    m_flexValue->SetCols(4);
    m_flexValue->SetRows(1);
    m_flexValue->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexValue->setMinimumHeight(TwipsToPixels(2535));
    auto *conditionRows = new QVBoxLayout(conditionPanel);
    conditionRows->setContentsMargins(0, 0, 0, 0);
    conditionRows->addWidget(m_flexValue);

    QFrame *valuePanel = Panel(pane, "picValue");
    m_picValue = valuePanel;
    auto *valueRows = new QGridLayout(valuePanel);
    valueRows->setContentsMargins(0, 0, 0, 0);
    auto valueRow = [valuePanel, valueRows](const char *labelName, const QString &text, const QString &tag,
                                            const char *boxName, const QString &boxTag) {
        QLineEdit *box = TaggedTextBox(valuePanel, boxName, boxTag);
        box->setMaximumWidth(TwipsToPixels(1815));
        box->setAlignment(Qt::AlignRight);
        // An empty QGridLayout already reports one row, so the three boxes land in rows 1, 2 and
        // 3.
        const int row = valueRows->rowCount();
        valueRows->addWidget(CaptionLabel(valuePanel, labelName, text, tag), row, 0);
        valueRows->addWidget(box, row, 1);
        return box;
    };
    m_txtValueDefault = valueRow("lblValueDefault", tr("Default"), QStringLiteral("CriteriaValueTypeDefault"),
                                 "txtValueDefault", QStringLiteral("CriteriaNumberText"));
    m_txtValueFrom = GreyBox(
        valueRow("lblValueFrom", tr("From"), QStringLiteral("CriteriaValueTypeFrom"), "txtValueFrom", QString()));
    m_txtValueTo =
        GreyBox(valueRow("lblValueTo", tr("To"), QStringLiteral("CriteriaValueTypeTo"), "txtValueTo", QString()));
    valueRows->setColumnStretch(1, 1);
    // After the three boxes the row count is 4, so the stretch goes to the unused row 4 and spare
    // height gathers below them.
    valueRows->setRowStretch(valueRows->rowCount(), 1);

    QFrame *textPanel = Panel(pane, "picText");
    m_picText = textPanel;
    QLabel *textLabel = CaptionLabel(textPanel, "lblText", tr("Text"), QStringLiteral("CriteriaValueTypeDefault"));
    m_txtText = new QPlainTextEdit(textPanel);
    m_txtText->setObjectName(QStringLiteral("txtText"));
    m_txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::LimitCharacters(m_txtText, 250);
    m_txtText->setMinimumHeight(TwipsToPixels(1335));
    auto *textRow = new QHBoxLayout(textPanel);
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->addWidget(textLabel, 0, Qt::AlignTop);
    textRow->addWidget(m_txtText, 1, Qt::AlignTop);

    auto *panels = new QVBoxLayout;
    panels->setSpacing(0);
    for (QFrame *panel : {conditionPanel, valuePanel, textPanel}) panels->addWidget(panel);
    AddPaneRow(pane, nullptr, panels, 1);

    // The value is kept by the frame: a text that is no number is refused when
    // the box is left and at OK.
    KeepNumberBox(m_txtValueDefault, NumberBox::Decimal, [this]() -> RowMessages {
        // For the other types the number box is hidden, and a text in it must not keep the user
        // from pressing OK.
        if (m_conditionType != 2) return {};
        // Any number an amount holds, as the condition's default is stored.
        static const MivoCommon::ValueCondition number = MivoCommon::ValueCondition::AnyAmount(QString());
        // The box's object name goes along with the text, so it has to match the name given to the
        // box above.
        return ConditionRefusal(number, m_txtValueDefault->text(), QStringLiteral("txtValueDefault"));
    });
    connect(m_flexValue, &Platform::FlexGrid::SelChange, this, [this] { SelectWholeRow(m_flexValue->Row()); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// The getters return what the boxes hold at the moment. Unlike the setters they do not load the
// dialog first, and the numbers come back as shown text.
QString frmExtraInfoRow::ConditionName() const { return m_txtName->text(); }
QString frmExtraInfoRow::ValueFrom() const { return m_txtValueFrom->text(); }
QString frmExtraInfoRow::ValueTo() const { return m_txtValueTo->text(); }
QString frmExtraInfoRow::ValueDefault() const { return m_txtValueDefault->text(); }
QString frmExtraInfoRow::TextValue() const { return m_txtText->toPlainText(); }

// The dialog reads its condition before the first box takes a value.
void frmExtraInfoRow::SetConditionName(const QString &text)
{
    // If loading came after the setters, LoadForm would clear the name and put the number boxes
    // back to "0", and the values handed over would be lost.
    EnsureLoaded();
    m_txtName->setText(text);
}

void frmExtraInfoRow::SetValueFrom(const QString &text)
{
    EnsureLoaded();
    m_txtValueFrom->setText(ShownHanded(text));
}

void frmExtraInfoRow::SetValueTo(const QString &text)
{
    EnsureLoaded();
    m_txtValueTo->setText(ShownHanded(text));
}

void frmExtraInfoRow::SetValueDefault(const QString &text)
{
    EnsureLoaded();
    // This replaces the condition's own default, which loading has put into the box, with the
    // value the opener hands over.
    m_txtValueDefault->setText(ShownHanded(text));
}

void frmExtraInfoRow::SetTextValue(const QString &text)
{
    EnsureLoaded();
    m_txtText->setPlainText(text);
}

// The list has to be loaded before a key can be found in it. m_percent must be set before this
// call, since SelectConditionRow copies it into the row only at this moment.
void frmExtraInfoRow::SetConditionRowID(const QString &key)
{
    EnsureLoaded();
    m_conditionRowId = key;
    SelectConditionRow();
}

bool frmExtraInfoRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

// Brings the dialog to an empty state first and only then reads the condition, so values of an
// earlier one cannot remain where the new one has none.
void frmExtraInfoRow::LoadForm()
{
    m_flexValue->SetRows(1);
    m_flexValue->SetColWidth(ColKey, 0);
    m_flexValue->SetColWidth(ColName, 2200);
    for (QWidget *panel : {m_picConditionType, m_picValue, m_picText}) panel->hide();
    // LoadRecordset takes the stored type only while this is 0, so the reset is what lets the type
    // be read again.
    m_conditionType = 0;
    m_caption->setCaption(QStringLiteral("ExtraInfoCondition"));
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###2 Name 0###3 Percent"));
    SetFormLanguage();
    m_txtName->clear();
    m_txtText->clear();
    for (QLineEdit *box : {m_txtValueDefault, m_txtValueFrom, m_txtValueTo}) box->setText(QStringLiteral("0"));
    // With an action outside 1 to 4 the dialog stays cleared and its panels hidden.
    if (m_action < 1 || m_action > 4) return;
    // Action 1 reads no condition, so the type stays 0 and no panel is shown by this method.
    if (m_action != 1) LoadRecordset();
    // Shown only: the recorded list value stays selected and cannot change.
    const bool locked = m_action == 3 || m_action == 4;
    m_txtValueDefault->setReadOnly(locked);
    m_txtText->setReadOnly(locked);
    m_flexValue->setEnabled(!locked);
    // Action 3 locks the values but keeps OK, since OnOK still returns an answer for it; action 4
    // has no OK.
    m_caption->setOKvisible(m_action != 4);
}

// Fills the boxes from the condition and the grid from its list values. An empty id counts as
// success and changes nothing; a failed read is reported and gives false.
bool frmExtraInfoRow::LoadRecordset()
{
    if (m_conditionId.isEmpty()) return true;
    // Declared outside the try block so that the handler can close it as well.
    Db::Recordset rs;
    try {
        if (!MivoDataBase::GetDBObject(QStringLiteral("Condition"), m_conditionId, MivoCommon::EmptyDate(),
                                       MivoDataBase::ViewAtDate, MivoDataBase::MainIndex, rs))
            throw std::runtime_error("The condition could not be read");
        // If no record is found, the values set by LoadForm stay and the list is still read.
        if (!rs.eof()) {
            auto field = [&rs](const char *name, const QString &empty) {
                return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(name)), empty);
            };
            const QString zero = QStringLiteral("0");
            m_txtName->setText(field("Name", QString()));
            m_txtValueFrom->setText(field("ValueFrom", zero));
            m_txtValueTo->setText(field("ValueTo", zero));
            m_txtValueDefault->setText(field("DefaultValue", zero));
            m_txtText->setPlainText(field("DefaultText", QString()));
            // A stored type that is no number converts to 0. With 0, or with a type other than 1
            // to 3, all three panels stay hidden.
            if (m_conditionType == 0) m_conditionType = field("ConditionType", zero).toInt();
            // The panel follows the condition's stored type.
            m_picConditionType->setVisible(m_conditionType == 1);
            m_picValue->setVisible(m_conditionType == 2);
            m_picText->setVisible(m_conditionType == 3);
        }
        rs.close();
        // The list values are read whatever the type, although the grid is visible only for type
        // 1.
        const QString sql =
            QStringLiteral("SELECT ConditionRow.Number, ConditionRow.ObjectID, ConditionRow.Name, "
                           "ConditionRow.ConditionPercent FROM ConditionRow WHERE ConditionRow.ConditionID = ")
            + MivoDataBase::IDToSQL(m_conditionId) + QStringLiteral(" ORDER BY ConditionRow.OrderRow");
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex, {QStringLiteral("ConditionRow")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The list values could not be read");
        return true;
    } catch (const std::exception &e) {
        rs.close();
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Stretches the selection over all columns of a row, from 0 to 3 in this four-column grid. The
// header and rows past the end are refused.
void frmExtraInfoRow::SelectWholeRow(int row)
{
    // Selecting changes the selection again: once is enough.
    if (m_selecting || row < 1 || row >= m_flexValue->Rows()) return;
    // The four calls below can raise SelChange, which is connected to this very method; the flag
    // makes such a nested call return at once.
    m_selecting = true;
    m_flexValue->SetRow(row);
    m_flexValue->SetRowSel(row);
    m_flexValue->SetCol(0);
    m_flexValue->SetColSel(m_flexValue->Cols() - 1);
    m_selecting = false;
}

// Selects the first list value whose key is the recorded one. If none matches, the selection and
// the percents stay as loaded.
void frmExtraInfoRow::SelectConditionRow()
{
    for (int r = 1; r < m_flexValue->Rows(); ++r) {
        if (m_flexValue->TextMatrix(r, ColKey) != m_conditionRowId) continue;
        // The percent recorded with the value, not the list value's present one.
        ::Currency percent;
        // The cell is overwritten because OnOK returns the percent from the grid. If m_percent is
        // no number, the loaded percent stays and is returned instead.
        if (HandedValue(m_percent, percent))
            m_flexValue->SetTextMatrix(r, ColPercent, MivoCommon::ShownAmount(percent));
        SelectWholeRow(r);
        return;
    }
}

// Returns the condition and its value as one column of nine fields. Outside actions 1 to 3 it does
// nothing and leaves the dialog open.
void frmExtraInfoRow::OnOK()
{
    if (m_action < 1 || m_action > 3) return;
    // OK may be pressed without leaving the value box.
    if (m_action != 3 && !AcceptBoxes()) return;
    // This is a reference to the shared array, so the fields below are written straight into what
    // the opener reads.
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(9, 1);
    answer(1, 1) = m_extraInfoId;
    answer(2, 1) = m_txtName->text();
    answer(3, 1) = QString::number(m_greatNumber);
    answer(4, 1) = m_extraInfoRowId;
    answer(5, 1) = m_conditionId;
    answer(6, 1) = QString::number(m_conditionType);
    // Fields 7 to 9 change their meaning with the type in field 6: key, percent and name of the
    // list value for 1; from, to and entered value for 2; for 3 only field 9 is set, with the
    // text. A reader has to look at field 6 first.
    switch (m_conditionType) {
    case 1: {
        // Only a list value is an answer: never the header row of an empty list.
        const int row = m_flexValue->Row();
        if (row >= 1 && row < m_flexValue->Rows()) {
            answer(7, 1) = m_flexValue->TextMatrix(row, ColKey);
            answer(8, 1) = m_flexValue->TextMatrix(row, ColPercent);
            answer(9, 1) = m_flexValue->TextMatrix(row, ColName);
        }
        break;
    }
    case 2:
        answer(7, 1) = m_txtValueFrom->text();
        answer(8, 1) = m_txtValueTo->text();
        answer(9, 1) = m_txtValueDefault->text();
        break;
    case 3: answer(9, 1) = m_txtText->toPlainText(); break;
    default: break;
    }
    // Closing comes last, so the answer is complete before the dialog goes away.
    close();
}

void RegisterExtraInfoRowForm()
{
    // The name registered here is the same as the object name set in the constructor.
    RegisterForm(QStringLiteral("frmExtraInfoRow"), [] { return new frmExtraInfoRow; });
}

} // namespace MivoReference
