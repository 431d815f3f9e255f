/*
 * Shows and edits one employee as a record card: two typed fields, plus links to a person and a
 * user that are filled through choosers. A link box shows readable text but keeps the linked
 * record's key in its "Tag" property, and the bindings hand the Tag to the save, not the text.
 * Opening a chooser leaves a code in m_pendingChooser; SecondryFormReturn reads it to decide which
 * box takes the answer and then sets it back to 0.
 */
#include "reference/frmEmployee.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/FieldText.h"
#include "fillers/RowArrays.h"
#include "reference/CardChoosers.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/PaneLayout.h"
#include "shell/records/Rights.h"
#include "ui/TextLimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

namespace {
const QString Users = QStringLiteral("Users");
const int UserList = 39; // the code the card waits on while the user list is open

// A Tag that was never set and one that was cleared both read as an empty string here, so either
// way an unlinked box yields "0".
QString KeyOf(const QLineEdit *box)
{
    const QString key = box->property("Tag").toString();
    return key.isEmpty() ? QStringLiteral("0") : key;
}
} // namespace

frmEmployee::frmEmployee(QWidget *parent) : RecordCard(QStringLiteral("frmEmployee"), 6960, 3210, 6375, 2055, parent)
{
    SetSecondryFormType(37);
    Platform::LimitCharacters(AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"),
                                           QStringLiteral("ProductNumber"), "txtNumber",
                                           QStringLiteral("ProductNumberText")),
                              20);
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("ProductName"), "txtName",
                 QStringLiteral("ProductNameText"));
    QLabel *personLabel = CaptionLabel(Pane(), "lblPerson", tr("Person"), QStringLiteral("Person"));
    m_txtPerson = ChosenBox(Pane(), "txtPerson");
    m_cmdChoosePerson = ChooseButton(Pane(), "cmdChoosePerson", QStringLiteral("ChoosePersonButton"));
    AddPaneRow(Pane(), personLabel, ChosenField(m_txtPerson, m_cmdChoosePerson));
    QLabel *userLabel = CaptionLabel(Pane(), "lblUser", tr("User"), QStringLiteral("MivoUser"));
    m_txtUser = ChosenBox(Pane(), "txtUser");
    m_cmdChooseUser = ChooseButton(Pane(), "cmdChooseUser", QStringLiteral("ChooseUserButton"));
    AddPaneRow(Pane(), userLabel, ChosenField(m_txtUser, m_cmdChooseUser));

    // The person and the user are read and shown by the card itself: the
    // person by first and last name, the user by user name.
    FieldBinding person{QStringLiteral("PersonID"), FieldBinding::Value};
    // The lambda reads the Tag when it is called, not when it is bound, so a person chosen later
    // is the one that counts.
    person.value = [this] { return KeyOf(m_txtPerson); };
    Bind(person);
    FieldBinding user{QStringLiteral("MivoUserID"), FieldBinding::Value};
    user.value = [this] { return KeyOf(m_txtUser); };
    Bind(user);

    // SecondryFormReturn compares the stored code with 7, the kind passed here; the two numbers
    // have to change together.
    connect(m_cmdChoosePerson, &QPushButton::clicked, this, [this] { m_pendingChooser = OpenKindChooser(this, 7); });
    connect(m_cmdChooseUser, &QPushButton::clicked, this, [this] { ChooseUser(); });
}

// Text and Tag are emptied together: a Tag left behind would keep the previous record's link under
// an empty box.
void frmEmployee::ClearCard()
{
    for (QLineEdit *box : {m_txtPerson, m_txtUser}) {
        box->clear();
        box->setProperty("Tag", QString());
    }
}

void frmEmployee::LockCard(bool locked)
{
    m_cmdChoosePerson->setEnabled(!locked);
    m_cmdChooseUser->setEnabled(!locked);
}

void frmEmployee::FillCard(Db::Recordset &record)
{
    // Both keys are read with "0" as the empty value, the same key KeyOf gives for an unlinked
    // box.
    const QString person = MivoDataBase::GetFieldValue(record.field(QStringLiteral("PersonID")), QStringLiteral("0"));
    const QString user = MivoDataBase::GetFieldValue(record.field(QStringLiteral("MivoUserID")), QStringLiteral("0"));
    MivoDataBase::SetDBTextBoxNameID(m_txtPerson, QStringLiteral("Person"), person, MivoCommon::EmptyDate(),
                                     QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("   "),
                                     false);
    ShowUser(user);
}

// The box is emptied before anything is looked up, so an empty id, "0", a failed read or a missing
// record all leave it without text and without a key. The Tag is set last, once the user was
// found.
void frmEmployee::ShowUser(const QString &id)
{
    m_txtUser->clear();
    m_txtUser->setProperty("Tag", QString());
    if (id.isEmpty() || id == QStringLiteral("0")) return;
    Db::Recordset rs;
    if (!ReadCurrentRecord(QStringLiteral("MivoUser"), id, rs) || rs.recordCount() == 0) return;
    rs.moveFirst();
    m_txtUser->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("UserName")), QString()));
    m_txtUser->setProperty("Tag", id);
}

void frmEmployee::ChooseUser()
{
    // The user list is the user administration's: only its holders link users.
    if (!ShowRightAnswer(CommandRightAnswer(Users))) return;
    QWidget *list = SharedForm(QStringLiteral("frmMivoUsers"));
    // Nothing opens when there is no list form or when it already has a position above 0 on the
    // form stack.
    if (!list || FormStack::PositionOf(list) > 0) return;
    list->setProperty("StartPosition", false);
    // The code is stored only if the list was really shown; otherwise no user answer would be
    // awaited.
    if (ShowMivoForm(list, this, false)) m_pendingChooser = UserList;
}

void frmEmployee::AddChecks(RecordSave &save) const
{
    // Numbers need not be unique among employees; person and user are optional.
    save.AddCheck([](qint32, const RecordValues &values) {
        // Both fields are tested before returning, so a card with neither filled reports EnterName
        // and EnterNumber at once.
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        return keys;
    });
}

// With code 0 no box is touched and the result is still true. The code is reset on success and on
// failure alike, so one answer is not taken twice.
bool frmEmployee::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == 7) {
            TakeChosenRecord(m_txtPerson, QStringLiteral("Person"), QStringLiteral("FirstName"),
                             QStringLiteral("LastName"));
        } else if (m_pendingChooser == UserList) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            // The array is read from index 1, and both bounds are tested before cell (1, 1) is. An
            // answer without rows leaves the present user in place.
            if (answer.UBound(1) >= 1 && answer.UBound(2) >= 1) ShowUser(answer(1, 1));
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoReference
