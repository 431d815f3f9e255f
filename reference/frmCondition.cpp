/*
 * Edits a condition of one of three types, where the type button decides which frame is enabled:
 * list values, number bounds or default text. List values live in a grid whose key and default
 * flag columns have no width. CardSetUp loads the stored rows and then notes their keys; the save
 * hands grid and noted keys to WriteCardRows together. New values come back from the row dialog
 * through TakeValue, and nothing done in the grid reaches the database before the save runs the
 * writer added in AddWrites.
 */
#include "reference/frmCondition.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlConditions.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "reference/frmConditionRow.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"
#include "ui/TextLimit.h"

#include <QGroupBox>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {
// Grid columns of the list values.
enum { ColNumber = 0, ColKey = 1, ColDefault = 2, ColName = 3, ColPercent = 4, ColDefaultCaption = 5 };

// "True" or "False" of a Boolean text as either engine reads it; the
// fallback for a text that is no Boolean.
QString FlagText(const QString &cell, const QString &fallback)
{
    if (!MivoCommon::IsBoolText(cell)) return fallback;
    const QString t = cell.trimmed();
    // The words are compared first, in any case, and only another text is read as an amount, where
    // everything but zero is on. An accepted "true" or "1" gives "True"; "FALSE" or "0" gives
    // "False".
    const bool on = t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                    || (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0
                        && MivoCommon::ProgramAmount(t) != ::Currency());
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QLineEdit *ValueBox(QWidget *parent, const char *name)
{
    return TaggedTextBox(parent, name, QStringLiteral("CriteriaNumberText"));
}
} // namespace

frmCondition::frmCondition(QWidget *parent)
    : RecordCard(QStringLiteral("frmCondition"), 10440, 6135, 9855, 4980, parent)
{
    SetSecondryFormType(ConditionFormType);
    setProperty("Tag", QStringLiteral("Condition"));
    // The columns in the order they are written.
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("ConditionNameText"));
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("ConditionNumberText"));
    // Three buttons stand for one column, so the binding has no box of its own and asks TypeValue
    // for the text instead.
    FieldBinding type(QStringLiteral("ConditionType"), FieldBinding::Value);
    type.value = [this] { return TypeValue(); };
    Bind(type);

    const char *typeTexts[] = {"Condition Type", "Value Type", "Text Type"};
    const char *typeTags[] = {"ConditionConditionType", "ConditionValueType", "ConditionTextType"};
    auto *types = new QHBoxLayout;
    // Button i stands for type i + 1; TypeValue and FillCard count the same way.
    for (int i = 0; i < 3; ++i) {
        m_optType[i] = new QRadioButton(tr(typeTexts[i]), Pane());
        m_optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
        m_optType[i]->setProperty("Tag", QString::fromLatin1(typeTags[i]));
        types->addWidget(m_optType[i]);
        // The button being switched off emits toggled as well, so only the one switched on acts.
        // Under action 4 a toggle leaves the frames as they are.
        connect(m_optType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && m_action != 4) SetConditionType(i + 1);
        });
    }

    types->addStretch(1);
    AddPaneRow(Pane(), nullptr, types);

    // The list values at the left; the value and text defaults at the right.
    m_fraCondition = new QGroupBox(tr("Conditions"), Pane());
    m_fraCondition->setObjectName(QStringLiteral("fraCondition"));
    m_fraCondition->setProperty("Tag", QStringLiteral("Conditions"));
    m_flexConditions = new Platform::FlexGrid(m_fraCondition);
    m_flexConditions->setObjectName(QStringLiteral("flexConditions"));
    // One column for each entry of the enum above, and a first row that is the header, so the
    // values start at row 1.
    m_flexConditions->SetCols(6);
    m_flexConditions->SetRows(1);
    m_flexConditions->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    const struct {
        QPushButton **button;
        const char *name, *text, *tag;
    } buttons[] = {{&m_cmdAddNewItem, "cmdAddNewItem", "Add New", "AddNew"},
                   {&m_cmdDeleteItem, "cmdDeleteItem", "Delete", "Delete"},
                   {&m_cmdDefault, "cmdDefault", "Default", "Default"}};
    for (const auto &b : buttons) {
        *b.button = new QPushButton(tr(b.text), m_fraCondition);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setProperty("Tag", QString::fromLatin1(b.tag));
    }
    // The button pointers are passed by value here, so the loop above has to create the buttons
    // first.
    LayOutGridFrame(m_fraCondition, m_flexConditions, {m_cmdAddNewItem, m_cmdDeleteItem, m_cmdDefault}, 2295);
    connect(m_cmdAddNewItem, &QPushButton::clicked, this, [this] { AddConditionRow(); });
    connect(m_cmdDeleteItem, &QPushButton::clicked, this, [this] { DeleteConditionRow(); });
    connect(m_cmdDefault, &QPushButton::clicked, this, [this] { SetDefaultRow(); });
    connect(m_flexConditions, &Platform::FlexGrid::DblClick, this, [this] { ShowConditionRow(); });

    m_fraValue = new QGroupBox(Pane());
    m_fraValue->setObjectName(QStringLiteral("fraValue"));
    auto *valueRows = new QGridLayout(m_fraValue);
    // Each entry yields a label, a box and a binding. The entries are bound in this order, so
    // their order is also the order of the columns in the save.
    const struct {
        QLineEdit **box;
        const char *boxName, *column, *label, *text, *tag;
    } values[] = {{&m_txtValueFrom, "txtValueFrom", "ValueFrom", "lblValueFrom", "From", "CriteriaValueTypeFrom"},
                  {&m_txtValueTo, "txtValueTo", "ValueTo", "lblValueTo", "To", "CriteriaValueTypeTo"},
                  {&m_txtValueDefault, "txtValueDefault", "DefaultValue", "lblValueDefault", "Default",
                   "CriteriaValueTypeDefault"}};
    int row = 0;
    for (const auto &v : values) {
        auto *label = new QLabel(tr(v.text), m_fraValue);
        label->setObjectName(QString::fromLatin1(v.label));
        label->setProperty("Tag", QString::fromLatin1(v.tag));
        *v.box = ValueBox(m_fraValue, v.boxName);
        valueRows->addWidget(label, row, 0);
        valueRows->addWidget(*v.box, row, 1);
        Bind({QString::fromLatin1(v.column), FieldBinding::Text, *v.box});
        // A value that is no number is refused when the box is left and at OK.
        KeepColumnBox(*v.box, QString::fromLatin1(v.column));
        ++row;
    }
    valueRows->setColumnStretch(1, 1);

    m_fraText = new QGroupBox(Pane());
    m_fraText->setObjectName(QStringLiteral("fraText"));
    auto *lblTextDefault = new QLabel(tr("Default"), m_fraText);
    lblTextDefault->setObjectName(QStringLiteral("lblTextDefault"));
    lblTextDefault->setProperty("Tag", QStringLiteral("CriteriaValueTypeDefault"));
    m_txtTextDefault = new QPlainTextEdit(m_fraText);
    m_txtTextDefault->setObjectName(QStringLiteral("txtTextDefault"));
    m_txtTextDefault->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // QPlainTextEdit has no maximum length of its own, so the limit of 250 characters is added
    // separately.
    Platform::LimitCharacters(m_txtTextDefault, 250);
    m_txtTextDefault->setMinimumHeight(TwipsToPixels(1095));
    auto *textRow = new QHBoxLayout(m_fraText);
    textRow->addWidget(lblTextDefault, 0, Qt::AlignTop);
    textRow->addWidget(m_txtTextDefault, 1);
    auto *defaults = new QVBoxLayout;
    defaults->addWidget(m_fraValue);
    defaults->addWidget(m_fraText);
    defaults->addStretch(1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_fraCondition, 1);
    lists->addLayout(defaults, 1);
    AddPaneRow(Pane(), nullptr, lists, 1);
    Bind({QStringLiteral("DefaultText"), FieldBinding::PlainText, m_txtTextDefault});
}

void frmCondition::CardOpened()
{
    m_flexConditions->SetRows(1);
    // A width of 0 hides the key and the flag but keeps their texts, which the save and the
    // default handling read. The person sees the default through ColDefaultCaption.
    m_flexConditions->SetColWidth(ColKey, 0);
    m_flexConditions->SetColWidth(ColDefault, 0);
    m_flexConditions->SetColWidth(ColName, 2000);
    // The numbers before Number, Name, Percent and Default are the column positions 0, 3, 4 and 5
    // of the enum; a moved column has to change here too.
    m_flexConditions->SetTag(QStringLiteral("List 0###0 Number 0###3 Name 0###4 Percent 0###5 Default "));
}

// The order matters: the keys are noted from the grid, so the rows must be loaded first. Noted
// earlier, the stored values would be missing from m_loadedRows and the save could not tell them
// from new ones.
void frmCondition::CardSetUp()
{
    // Set directly, because the tick in ClearCard may not do it: Qt emits toggled only when the
    // state of a button changes.
    if (m_action == 1) SetConditionType(1);
    if (m_action >= 2 && m_action <= 4) LoadConditionRows();
    // The values as they stood when the card opened (none when adding).
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexConditions), ColKey, ColKey, 0);
}

// The number boxes start at "0" rather than empty, so an untouched condition still holds three
// numbers, and 0 to 0 passes the From and To check.
void frmCondition::ClearCard()
{
    m_flexConditions->SetRows(1);
    for (QLineEdit *box : {m_txtValueFrom, m_txtValueTo, m_txtValueDefault}) box->setText(QStringLiteral("0"));
    m_optType[0]->setChecked(true);
}

void frmCondition::FillCard(Db::Recordset &record)
{
    for (QLineEdit *box : {m_txtValueFrom, m_txtValueTo, m_txtValueDefault})
        if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
    // A text that is no whole number reads as 0, and a type outside 1 to 3 leaves buttons and
    // frames untouched.
    const int type =
        MivoDataBase::GetFieldValue(record.field(QStringLiteral("ConditionType")), QStringLiteral("0")).toInt();
    if (type >= 1 && type <= 3) {
        // Type 2 ticks button 1. The frames are then set by a call of their own, since the toggle
        // does nothing when the button was already ticked or the action is 4.
        m_optType[type - 1]->setChecked(true);
        SetConditionType(type);
    }
}

// Locking goes through type 0, which also switches off the frames and the row buttons. Unlocking
// gives back the type buttons only; the frames wait for the next SetConditionType.
void frmCondition::LockCard(bool locked)
{
    for (QRadioButton *option : m_optType) option->setEnabled(!locked);
    if (locked) SetConditionType(0);
}

// A type outside 0 to 3 changes nothing and still returns true. Type 0 keeps the grid enabled but
// not its buttons, so the values of a locked card can still be scrolled and opened by a double
// click. Type 2 enables only the value frame, type 3 only the text frame.
bool frmCondition::SetConditionType(int type)
{
    if (type < 0 || type > 3) return true;
    const bool list = type == 0 || type == 1;
    m_fraCondition->setEnabled(list);
    m_flexConditions->setEnabled(list);
    for (QPushButton *button : {m_cmdAddNewItem, m_cmdDeleteItem, m_cmdDefault}) button->setEnabled(type == 1);
    // The frames enable their boxes and labels with them.
    m_fraValue->setEnabled(type == 2);
    m_fraText->setEnabled(type == 3);
    return true;
}

// The stored number is the button's index plus one: button 2 gives "3". With neither of the last
// two ticked the condition counts as a list, "1".
QString frmCondition::TypeValue() const
{
    if (m_optType[1]->isChecked()) return QStringLiteral("2");
    if (m_optType[2]->isChecked()) return QStringLiteral("3");
    return QStringLiteral("1");
}

bool frmCondition::LoadConditionRows()
{
    try {
        // A card without an id has no stored values, which is no failure.
        if (m_id.isEmpty()) return true;
        // The selected columns stand in the order of the grid columns 0 to 4, so neither list may
        // be reordered alone. OrderRow is the grid row written at the last save, which brings the
        // values back in the order they were shown.
        const QString sql =
            QStringLiteral("SELECT Number, ObjectID, DefaultValue, Name, ConditionPercent FROM ConditionRow "
                           "WHERE ConditionRow.ConditionID = ")
            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY ConditionRow.OrderRow");
        // A negative result means the read failed. It is thrown so that it ends in the same report
        // as any other exception here.
        if (MivoDataBase::LoadDBFlex(*m_flexConditions, MivoDataBase::MainIndex, {QStringLiteral("ConditionRow")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The list values could not be read");
        // The flags are brought to the exact texts "True" and "False", because DeleteConditionRow
        // compares with "True" letter by letter.
        for (int r = 1; r < m_flexConditions->Rows(); ++r)
            m_flexConditions->SetTextMatrix(
                r, ColDefault, FlagText(m_flexConditions->TextMatrix(r, ColDefault), QStringLiteral("False")));
        WriteDefaultCaptions();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Derives the visible default column from the hidden flags. It does not follow them by itself, so
// it has to be called after every change to the flags or the rows.
void frmCondition::WriteDefaultCaptions()
{
    MivoDataBase::SetFlexColumnConstants(*m_flexConditions, QStringLiteral("Default"), ColDefault, ColDefaultCaption,
                                         false);
}

// Adds one check that gathers a message key for each broken rule, so several can be reported at
// once; an empty list means nothing was found. The table name is copied into the check, which
// therefore does not depend on the card when it runs.
void frmCondition::AddChecks(RecordSave &save) const
{
    const QString table = TableName();
    // (The save holds the percents of the list values it writes to the
    // kind's condition.)
    save.AddCheck([table](qint32 action, const RecordValues &values) {
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        // Only adding looks for the number among the stored records. A negative count means the
        // query itself failed, and it gets its own key so that the failure is not taken for a free
        // number.
        if (action == 1) {
            const qint32 count = CountExistingNumber(table, values.Value(QStringLiteral("Number")), QString());
            if (count < 0)
                keys << QStringLiteral("NumberCheckFailed");
            else if (count > 0)
                keys << QStringLiteral("ExistingNumber");
        }
        // Each value is a number by the kind's conditions; "From" up to "To".
        ::Currency from, to, fallback;
        // The bounds are compared only when all three texts can be read as amounts. From 10 to 5
        // is refused, while 5 to 5 passes.
        if (MivoCommon::ProgramCurrency(values.Value(QStringLiteral("ValueFrom")), from)
            && MivoCommon::ProgramCurrency(values.Value(QStringLiteral("ValueTo")), to)
            && MivoCommon::ProgramCurrency(values.Value(QStringLiteral("DefaultValue")), fallback) && to < from)
            keys << QStringLiteral("CheckFromToValue");
        return keys;
    });
}

void frmCondition::AddWrites(RecordSave &save) const
{
    // The writer holds the card itself and reads the grid when the save runs it, so the card must
    // still exist then. The id comes from the save, not from m_id.
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveConditionRows(action, id);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

void frmCondition::SaveConditionRows(qint32 action, const QString &id) const
{
    // Deleting the condition closes every value it had; the kept values take
    // their default flag and their new order.
    CardRowWrites writes{QStringLiteral("ConditionRow"), {}, {}};
    // Names and texts are matched by position, so a new column needs an entry at the same place in
    // both lists. The percent is converted from its typed form first; number and name go in as the
    // grid holds them. The row number becomes OrderRow, with the first value at 1.
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        const QStringList names = {QStringLiteral("ConditionID"),  QStringLiteral("Number"),
                                   QStringLiteral("Name"),         QStringLiteral("ConditionPercent"),
                                   QStringLiteral("DefaultValue"), QStringLiteral("OrderRow")};
        const QStringList texts = {
            id,
            cells.TextMatrix(row, ColNumber),
            cells.TextMatrix(row, ColName),
            MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cells.TextMatrix(row, ColPercent))),
            FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")),
            QString::number(row)};
        InsertCardRow(QStringLiteral("ConditionRow"), names, texts);
    };
    // Number, name and percent of a stored value are not written again. The order is, because a
    // deletion moves the rows below it: with row 2 of three deleted, the third value is now stored
    // with order 2.
    writes.kept = [](const MivoCommon::GridCells &cells, int row) {
        UpdateDefaultAndOrder(QStringLiteral("ConditionRow"), cells.TextMatrix(row, ColKey),
                              FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")), row);
    };
    // m_loadedRows tells which keys were there when the card opened, and the grid which are there
    // now.
    WriteCardRows(*m_flexConditions, m_loadedRows, ColKey, ColKey, action, writes);
}

// Opens the dialog for a new value. The grid stays as it is until the dialog hands a value back,
// which TakeValue then appends.
void frmCondition::AddConditionRow()
{
    auto *dialog = qobject_cast<frmConditionRow *>(NewForm(QStringLiteral("frmConditionRow")));
    if (!dialog) return;
    dialog->setProperty("Action", 1);
    ConditionValue value;
    // Fewer than two rows means only the header is there, so the first value is proposed as the
    // default.
    value.isDefault = m_flexConditions->Rows() < 2;
    dialog->SetRow(value);
    // The action, the row and the way back are all set before the dialog is shown.
    dialog->SetHandBack([this](const ConditionValue &taken) { TakeValue(taken); });
    ShowMivoForm(dialog, this, false);
}

void frmCondition::ShowConditionRow()
{
    // Only a value row opens; the header row is no value.
    const int row = m_flexConditions->Row();
    if (!m_flexConditions->isEnabled() || row < 1 || row >= m_flexConditions->Rows()) return;
    auto *dialog = qobject_cast<frmConditionRow *>(NewForm(QStringLiteral("frmConditionRow")));
    if (!dialog) return;
    // No hand back is set here, unlike in AddConditionRow, so nothing from this dialog returns to
    // the grid.
    dialog->setProperty("Action", 4);
    ConditionValue value;
    value.key = m_flexConditions->TextMatrix(row, ColKey);
    value.number = m_flexConditions->TextMatrix(row, ColNumber);
    value.name = m_flexConditions->TextMatrix(row, ColName);
    value.percent = m_flexConditions->TextMatrix(row, ColPercent);
    // A flag that cannot be read falls back to an empty text and so counts as not the default.
    value.isDefault = FlagText(m_flexConditions->TextMatrix(row, ColDefault), QString()) == QStringLiteral("True");
    dialog->SetRow(value);
    ShowMivoForm(dialog, this, false);
}

void frmCondition::TakeValue(const ConditionValue &value)
{
    // An empty key ends the loop at once, so values without a key are never compared with each
    // other. A key that is already in the grid is refused with a message and nothing is added.
    for (int g = 1; g < m_flexConditions->Rows() && !value.key.isEmpty(); ++g)
        if (m_flexConditions->TextMatrix(g, ColKey) == value.key) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingCondition"), Platform::vbExclamation);
            return;
        }
    // The old row count is the index of the new last row: a header and two values make 3 rows, and
    // the new value goes to row 3.
    const int row = m_flexConditions->Rows();
    m_flexConditions->SetRows(row + 1);
    m_flexConditions->SetTextMatrix(row, ColKey, value.key);
    m_flexConditions->SetTextMatrix(row, ColNumber, value.number);
    m_flexConditions->SetTextMatrix(row, ColDefault,
                                    value.isDefault ? QStringLiteral("True") : QStringLiteral("False"));
    m_flexConditions->SetTextMatrix(row, ColName, value.name);
    m_flexConditions->SetTextMatrix(row, ColPercent, value.percent);
    WriteDefaultCaptions();
}

// Does nothing while the grid has only its header. The captions are rewritten afterwards, since
// the change is made in the hidden flag column.
void frmCondition::SetDefaultRow()
{
    if (m_flexConditions->Rows() < 2) return;
    MivoCommon::SetFlexDefaultRow(*m_flexConditions, ColDefault, m_flexConditions->Row());
    WriteDefaultCaptions();
}

// Takes the value out of the grid only. Its key stays in m_loadedRows, from which the save can see
// that a stored value is gone.
void frmCondition::DeleteConditionRow()
{
    const int row = m_flexConditions->Row();
    if (row < 1 || row >= m_flexConditions->Rows()) return;
    // The default moves to the first value left.
    if (m_flexConditions->TextMatrix(row, ColDefault) == QStringLiteral("True") && m_flexConditions->Rows() > 2)
        m_flexConditions->SetTextMatrix(row == 1 ? 2 : 1, ColDefault, QStringLiteral("True"));
    // The row goes last, because the step above counts rows as they stood before: deleting row 1
    // marks row 2, which then becomes row 1, and deleting row 3 marks row 1. When the only value
    // is deleted there is nothing left to mark.
    MivoCommon::DeleteFlexRow(*m_flexConditions, row);
    WriteDefaultCaptions();
}

// "frmConditionRow" must stay the name that AddConditionRow and ShowConditionRow pass to NewForm.
// Each factory call creates a new form.
void RegisterConditionForms()
{
    RegisterForm(QStringLiteral("frmCondition"), [] { return new frmCondition; });
    RegisterForm(QStringLiteral("frmConditionRow"), [] { return new frmConditionRow; });
}

} // namespace MivoReference
