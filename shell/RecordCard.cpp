/*
 * Takes one record from opening a card to saving and closing it. The widgets are known through a
 * list of bindings, and clearing, locking, loading and reading back all walk that list in order,
 * so binding a field is what brings it into those steps. The Action number steers the flow: 1
 * adds, 2 changes, 3 deletes, 4 shows the record, and others leave an empty locked card. Opening
 * fills the widgets; OK reads them into values, checks them and hands them to a RecordSave. Hooks
 * such as ClearCard and CardSaved let a derived card join in at set points.
 */
#include "shell/RecordCard.h"
#include "shell/SaveNotice.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "database/FieldText.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/ColumnChecks.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "ui/FlexGrid.h"
#include "ui/TextLimit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <exception>
#include <stdexcept>

namespace MivoForms {

namespace {

QString LinkKey(const QWidget *box) { return box->property("Tag").toString(); }

} // namespace

// The caption bar is made and named before the pane, because BuildRecordPane looks for a direct
// child called tcCaption to put at the top.
RecordCard::RecordCard(const QString &objectName, int widthTwips, int heightTwips, int paneWidthTwips,
                       int paneHeightTwips, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(objectName);
    // The designed size until the form takes the work area's.
    resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_pane = BuildRecordPane(this, paneWidthTwips, paneHeightTwips);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    // Closing by the caption bar may ask first; OnOK calls close() itself and skips the question.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] {
        if (MayLeave()) close();
    });
}

// Compares the values as they stand now with those kept when the card finished opening, so text
// typed and taken out again does not count as a change.
bool RecordCard::MayLeave() const
{
    // A new record typed in and not saved goes only when the user says so.
    if (m_action != 1 || GetValues().values == m_newValues) return true;
    // No is the default button, so pressing Enter at once keeps the card open.
    return MivoCommon::ShowMessage(QStringLiteral("DiscardNewEntries"),
                                   Platform::vbYesNo + Platform::vbQuestion + Platform::vbDefaultButton2)
           == Platform::vbYes;
}

// The code is stored before the hook runs, since Kind() and TableName() look up the kind by it.
void RecordCard::SetSecondryFormType(qint32 code)
{
    m_formType = code;
    KindChanged();
}

const RecordKind *RecordCard::Kind() const { return FindRecordKind(m_formType); }

QString RecordCard::TableName() const
{
    const RecordKind *kind = Kind();
    return kind ? kind->table : QString();
}

// Bindings are appended and none is taken out, so the index stays right for a later
// SetBindingColumn.
std::size_t RecordCard::Bind(const FieldBinding &binding)
{
    m_bindings.push_back(binding);
    return m_bindings.size() - 1;
}

void RecordCard::SetBindingColumn(std::size_t index, const QString &column)
{
    if (index < m_bindings.size()) m_bindings[index].column = column;
}

// Changes each binding that carries the column. LoadRecord and GetValues skip an inactive binding,
// yet ClearFields and LockFields still reach its widget.
void RecordCard::SetBindingActive(const QString &column, bool active)
{
    for (FieldBinding &b : m_bindings)
        if (b.column == column) b.active = active;
}

QLineEdit *RecordCard::AddTextField(const QString &column, const char *labelName, const QString &labelText,
                                    const QString &labelTag, const char *boxName, const QString &boxTag)
{
    QLabel *label = CaptionLabel(m_pane, labelName, labelText, labelTag);
    QLineEdit *box = TaggedTextBox(m_pane, boxName, boxTag);
    AddPaneRow(m_pane, label, box);
    Bind({column, FieldBinding::Text, box});
    return box;
}

QLineEdit *RecordCard::AddTextField(const QString &column, const char *labelName, const QString &labelText,
                                    const QString &labelTag, int top, int labelWidth, const char *boxName,
                                    const QString &boxTag, int boxLeft, int boxWidth)
{
    PaneLabel(m_pane, labelName, labelText, labelTag, top, labelWidth);
    QLineEdit *box = PaneTextBox(m_pane, boxName, boxTag, boxLeft, top, boxWidth);
    Bind({column, FieldBinding::Text, box});
    return box;
}

void RecordCard::KeepColumnBox(QLineEdit *box, const QString &column)
{
    // The qualified name picks the free function; a plain KeepColumnBox here would find this
    // method instead.
    MivoForms::KeepColumnBox(*this, box, m_formType, column);
}

namespace {

QPlainTextEdit *DescriptionBox(QWidget *pane, const QString &boxTag)
{
    auto *description = new QPlainTextEdit(pane);
    description->setObjectName(QStringLiteral("txtDescription"));
    if (!boxTag.isEmpty()) description->setProperty("Tag", boxTag);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::LimitCharacters(description, 100);
    return description;
}

} // namespace

void RecordCard::AddDescriptionField(const QString &labelTag, const QString &boxTag, int boxHeight)
{
    QLabel *label = CaptionLabel(m_pane, "lblDescription", tr("Description"), labelTag);
    QPlainTextEdit *description = DescriptionBox(m_pane, boxTag);
    description->setMinimumHeight(TwipsToPixels(boxHeight));
    AddPaneRow(m_pane, label, description);
    Bind({QStringLiteral("Description"), FieldBinding::PlainText, description});
}

// The top is fixed at 1080 twips, where AddValueRows also puts its frame on a pane without a
// layout, so the two take the same place.
void RecordCard::AddDescriptionField(const QString &labelTag, const QString &boxTag, int labelWidth, int boxLeft,
                                     int boxWidth, int boxHeight)
{
    PaneLabel(m_pane, "lblDescription", tr("Description"), labelTag, 1080, labelWidth);
    QPlainTextEdit *description = DescriptionBox(m_pane, boxTag);
    Place(description, boxLeft, 1080, boxWidth, boxHeight);
    Bind({QStringLiteral("Description"), FieldBinding::PlainText, description});
}

// Places its widgets by whether the pane already has a layout. A card that wants rows therefore
// adds one, such as its number, before calling this; called first, it would take the coordinates
// branch.
RecordCard::ValueRows RecordCard::AddValueRows(const char *frameName, const QString &caption, const QString &frameTag,
                                               int cols, std::function<void()> add, std::function<void()> remove,
                                               std::function<void()> open)
{
    auto *frame = new QGroupBox(caption, m_pane);
    frame->setObjectName(QLatin1String(frameName));
    frame->setProperty("Tag", frameTag);
    ValueRows rows{new Platform::FlexGrid(frame), new QPushButton(tr("Add New"), frame),
                   new QPushButton(tr("Delete"), frame)};
    rows.grid->setObjectName(QStringLiteral("flexValue"));
    rows.grid->SetCols(cols);
    rows.grid->SetRows(1);
    rows.grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    rows.add->setObjectName(QStringLiteral("cmdAddNewItem"));
    rows.add->setProperty("Tag", QStringLiteral("AddNew"));
    rows.remove->setObjectName(QStringLiteral("cmdDeleteItem"));
    rows.remove->setProperty("Tag", QStringLiteral("Delete"));
    if (m_pane->layout()) {
        LayOutGridFrame(frame, rows.grid, {rows.add, rows.remove}, 2295);
        AddPaneRow(m_pane, nullptr, frame, 1);
    } else {
        // In twips, the grid ends at 360 + 2295 = 2655 and the buttons start at 2760. Delete ends
        // at 4800 + 1215 = 6015, level with the grid's right edge at 120 + 5895 = 6015.
        Place(frame, 120, 1080, 6135, 3255);
        Place(rows.grid, 120, 360, 5895, 2295);
        Place(rows.add, 3480, 2760, 1215, 375);
        Place(rows.remove, 4800, 2760, 1215, 375);
    }
    connect(rows.add, &QPushButton::clicked, this, std::move(add));
    connect(rows.remove, &QPushButton::clicked, this, std::move(remove));
    connect(rows.grid, &Platform::FlexGrid::DblClick, this, std::move(open));
    return rows;
}

bool RecordCard::SetFormLanguage() { return TranslateChildForm(this, m_caption, true); }

// The steps depend on each other: the caption is set before the texts are translated, the right
// may change the Action before SetUpForAction reads it, and CardSetUp finds the fields already
// cleared or filled.
void RecordCard::LoadForm()
{
    // Each opening starts without an added record, and one that adds holds
    // no record of a previous use.
    SetAddedID(QString());
    if (m_action == 1) m_id.clear();
    CardOpened();
    const RecordKind *kind = Kind();
    m_caption->setCaption(kind ? kind->cardTitleKey : QString());
    SetFormLanguage();
    // Without the right of the kind's command the card only shows the record.
    const bool change = m_action >= 1 && m_action <= 3;
    // Adding (1) becomes 0, an empty locked card, as there is no record to show; changing (2) and
    // deleting (3) become 4, which loads the record and locks it. OnOK does nothing for 0 and 4.
    if (change && !ShowRightAnswer(KindRightAnswer(m_formType))) m_action = m_action == 1 ? 0 : 4;
    SetUpForAction();
    CardSetUp();
    // Taken after CardSetUp, so that values a card fills in by itself belong to the starting state
    // and MayLeave does not mistake them for typing.
    m_newValues = m_action == 1 ? GetValues().values : QStringList();
}

void RecordCard::SetUpForAction()
{
    // Emptied before loading, so that a failed read does not leave the version of an earlier
    // record behind for the save.
    m_shownVersion.clear();
    ClearFields();
    LockFields(false);
    switch (m_action) {
    case 1: m_caption->setOKvisible(true); break;
    case 2:
        LoadRecord();
        m_caption->setOKvisible(true);
        break;
    case 3:
    case 4:
        LoadRecord();
        LockFields(true);
        m_caption->setOKvisible(m_action == 3);
        break;
    default:
        LockFields(true);
        m_caption->setOKvisible(false);
        break;
    }
}

void RecordCard::ClearFields()
{
    for (const FieldBinding &b : m_bindings) {
        if (auto *line = qobject_cast<QLineEdit *>(b.widget))
            line->clear();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(b.widget))
            text->clear();
        // The key is held apart from the text; left in place, GetValues would write it although
        // the box looks empty.
        if (b.kind == FieldBinding::Link && b.widget) b.widget->setProperty("Tag", QString());
    }
    ClearCard();
}

// A Link is locked through its chooser button, as its box is read-only anyway. A binding without a
// widget passes through untouched, since qobject_cast of null gives null.
void RecordCard::LockFields(bool locked)
{
    for (const FieldBinding &b : m_bindings) {
        if (b.kind == FieldBinding::Link) {
            if (b.chooser) b.chooser->setEnabled(!locked);
        } else if (auto *line = qobject_cast<QLineEdit *>(b.widget)) {
            line->setReadOnly(locked);
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(b.widget)) {
            text->setReadOnly(locked);
        }
    }
    LockCard(locked);
}

// Fills the active bindings from the current version of the record, then lets FillCard do the
// rest. An empty ID answers false without a message; the two throws below end in this method's own
// catch, which reports them. Fields filled before an error stay filled.
bool RecordCard::LoadRecord()
{
    try {
        if (m_id.isEmpty()) return false;
        Db::Recordset rs;
        if (!ReadCurrentRecord(TableName(), m_id, rs)) throw std::runtime_error("The record could not be read");
        if (rs.recordCount() == 0) throw std::runtime_error("The record was not found");
        rs.moveFirst();
        // The version shown: the save writes over it only while it is still
        // the record's latest.
        m_shownVersion = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("MainID")), QString());
        const QString three = QStringLiteral("   ");
        for (const FieldBinding &b : m_bindings) {
            if (!b.active || b.kind == FieldBinding::Value) continue;
            const Db::Field field = rs.field(b.column);
            if (b.kind == FieldBinding::Link) {
                MivoDataBase::SetDBTextBoxNameID(qobject_cast<QLineEdit *>(b.widget), b.linkTable,
                                                 MivoDataBase::GetFieldValue(field, QString()), MivoCommon::EmptyDate(),
                                                 QStringLiteral("Number"), QStringLiteral("Name"), three, false);
                continue;
            }
            // A box shows a number as the person reads one.
            const QString shown = MivoDataBase::ShownFieldValue(field, QString());
            if (auto *line = qobject_cast<QLineEdit *>(b.widget))
                line->setText(shown);
            else if (auto *text = qobject_cast<QPlainTextEdit *>(b.widget))
                text->setPlainText(shown);
        }
        // Inside the try, so a std::exception from the card's own filling is reported the same
        // way.
        FillCard(rs);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Looks at the conditions with an empty rowTable, and the first that matches the column decides.
// Without a kind or a match the answer is false, and GetValues reads the number as a Currency.
bool RecordCard::KeepsEveryDecimal(const QString &column) const
{
    // A column whose condition keeps every decimal (a double) takes a
    // number finer than an amount's four decimals as it was typed.
    if (const RecordKind *kind = Kind())
        for (const ColumnCondition &c : kind->columnConditions)
            if (c.rowTable.isEmpty() && c.column == column) return !c.condition.decimals;
    return false;
}

// Reads the widgets anew on each call, in binding order. Text that cannot be read as a number is
// noted with Refuse and given no value, so it does not pass for an empty or a wrong amount.
RecordValues RecordCard::GetValues() const
{
    RecordValues values;
    for (const FieldBinding &b : m_bindings) {
        // An addOnly column is left out on change and delete, so the save gets no value for it
        // rather than an empty one.
        if (!b.active || b.column.isEmpty() || (b.addOnly && m_action != 1)) continue;
        QString value;
        switch (b.kind) {
        case FieldBinding::Text:
            if (auto *line = qobject_cast<QLineEdit *>(b.widget)) {
                if (!NumberBoxKind(line)) {
                    value = line->text();
                } else if (line->text().isEmpty()) {
                    // An empty number box holds no number: the column's
                    // condition says whether it may.
                } else if (KeepsEveryDecimal(b.column)) {
                    if (const std::optional<double> number = MivoCommon::TypedAsProgramNumber(line->text()))
                        value = MivoCommon::ProgramShortestText(*number);
                    else
                        values.Refuse(b.column);
                    if (values.refused.contains(b.column)) continue;
                } else if (const std::optional<Currency> number = MivoCommon::TypedAsProgramValue(line->text())) {
                    value = number->toString();
                } else {
                    // What the box refuses goes no further than the box.
                    values.Refuse(b.column);
                    continue;
                }
            }
            break;
        case FieldBinding::PlainText:
            if (auto *text = qobject_cast<QPlainTextEdit *>(b.widget)) value = text->toPlainText();
            break;
        case FieldBinding::Link:
            value = b.widget ? LinkKey(b.widget) : QString();
            // A key of 57 in the Tag is written as "57", an empty Tag as "0".
            if (value.isEmpty()) value = QStringLiteral("0");
            break;
        case FieldBinding::Value:
            if (b.value) value = b.value();
            break;
        }
        values.Set(b.column, value);
    }
    return values;
}

// An override that still wants the check of number and name has to call this version itself.
void RecordCard::AddChecks(RecordSave &save) const
{
    save.AddCheck(RecordSave::NumberAndName(TableName(), NumberCondition()));
}

// Builds a new save on each call: CheckForm makes one for the checks and DoAction another for the
// writing, so AddChecks and AddWrites can run twice for one OK.
RecordSave RecordCard::MakeSave() const
{
    RecordSave save(m_formType);
    AddChecks(save);
    AddWrites(save);
    if (m_action == 2 || m_action == 3) save.SetShownVersion(m_shownVersion);
    return save;
}

bool RecordCard::CheckForm() { return ShowCheckMessages(MakeSave().Checks(m_action, GetValues())); }

bool RecordCard::DoAction() { return MakeSave().Save(m_action, GetValues(), m_id); }

void RecordCard::OnOK()
{
    // CheckForm does not run when AcceptBoxes fails. Deleting skips both, as its fields are locked
    // and hold what was loaded.
    const bool ready = (m_action == 1 || m_action == 2) ? AcceptBoxes() && CheckForm() : m_action == 3;
    if (!ready) return;
    // A card that tells nothing of its own, in its save or after it, leaves
    // the common line on the status bar: no save is silent.
    ClearSaveNotice();
    if (!DoAction()) return;
    // m_id was emptied when the card opened to add; after DoAction it is taken as the new record's
    // ID.
    if (m_action == 1) SetAddedID(m_id);
    // Runs before the notice is looked at, so a card can give its own message here and the common
    // line stays away.
    CardSaved();
    if (LastSaveNotice().isEmpty()) {
        // With the caption "Item" and the number "12" the line names "Item 12"; without a number
        // it names "Item" alone.
        const QString what = m_caption->property("CaptionText").toString().trimmed();
        const QString number = GetValues().Value(QStringLiteral("Number")).trimmed();
        TellSaved(m_action == 3 ? QStringLiteral("RecordDeleted") : QStringLiteral("RecordSaved"),
                  {number.isEmpty() ? what : what + u' ' + number});
    }
    close();
}

} // namespace MivoForms
