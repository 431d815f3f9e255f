/*
 * Shows a chosen e-mail template in a small control and reads templates with their recipients from
 * the database. The template's key lives in the Tag property of the text box, where MailID() finds
 * it; SetMailID() and SecondryFormReturn() both write it and may change the shown text. Choosing
 * takes two steps: the button opens the template list and notes what was opened, and later the
 * host calls SecondryFormReturn(), which takes the answer from the common return array.
 * FillMailParameters() and ReadMailTemplate() are static and need no control.
 */
#include "users/MailSend.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "shell/Caption.h"
#include "shell/Openers.h"
#include "users/frmEmail.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoUsers {

using MivoForms::TwipsToPixels;

MivoMailSend::MivoMailSend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MivoMailSend"));
    resize(TwipsToPixels(3075), TwipsToPixels(360));
    m_lblEmail = new QLabel(QStringLiteral("e-mail"), this);
    m_lblEmail->setObjectName(QStringLiteral("lblEmail"));
    m_txtEmail = new QLineEdit(this);
    m_txtEmail->setObjectName(QStringLiteral("txtEmail"));
    // Read-only, because the text has to go with the key in Tag; typed text would change one
    // without the other.
    m_txtEmail->setReadOnly(true);
    m_txtEmail->setBackgroundRole(QPalette::Midlight);
    m_txtEmail->setAutoFillBackground(true);
    m_cmdChooseEmail = new QPushButton(QStringLiteral("=>"), this);
    m_cmdChooseEmail->setObjectName(QStringLiteral("cmdChooseEmail"));
    QFont bold = m_cmdChooseEmail->font();
    bold.setBold(true);
    m_cmdChooseEmail->setFont(bold);
    connect(m_cmdChooseEmail, &QPushButton::clicked, this, [this] { ChooseTemplate(); });
}

void MivoMailSend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int label = TwipsToPixels(600);
    // The button keeps room for its text in any style.
    const int button = qMax(TwipsToPixels(375), m_cmdChooseEmail->minimumSizeHint().width());
    m_lblEmail->setGeometry(0, 0, label, height());
    // The box takes what the label and button leave. With a label of 40, a button of 25 and a
    // width of 205 it gets 140; at a width of 50 the rest is -15, which qMax turns into 0.
    m_txtEmail->setGeometry(label, 0, qMax(0, width() - label - button), height());
    m_cmdChooseEmail->setGeometry(width() - button, 0, button, height());
}

bool MivoMailSend::SendMail(MivoCommon::TextList &lines, const QString &mailId)
{
    Q_UNUSED(mailId);
    // Each call replaces the lines of the one before; HandedLines() shows the latest.
    m_handedLines = lines;
    return false;
}

QString MivoMailSend::MailID() const { return m_txtEmail->property("Tag").toString(); }

void MivoMailSend::SetMailID(const QString &key)
{
    // Set before the lookup, so MailID() answers the new key even when the query finds no row or
    // throws.
    m_txtEmail->setProperty("Tag", key);
    try {
        if (key.isEmpty()) return;
        MivoCommon::TextList values;
        // The text changes only when the query reports one row. Number is read from index 1 and
        // Name from index 2, so number 7 with the name Reminder shows as "7   Reminder".
        if (MivoDataBase::GetOneRowValue(
                MivoDataBase::MainIndex,
                QStringLiteral("SELECT Number, Name FROM Email WHERE ObjectID = ") + MivoDataBase::IDToSQL(key),
                {QStringLiteral("Email")}, MivoCommon::EmptyDate(), values, QString(), QString(), false)
            == MivoDataBase::OneRow)
            m_txtEmail->setText(values[1] + QStringLiteral("   ") + values[2]);
    } catch (...) {
        MivoCommon::ReportCaught("SetMailID");
        // The key is kept; the text stays as it was.
    }
}

void MivoMailSend::ChooseTemplate()
{
    // m_parentForm is a QPointer and turns null when that form is destroyed, so the control's own
    // window then takes its place.
    QWidget *parent = m_parentForm ? m_parentForm.data() : window();
    m_pendingReturn =
        MivoForms::OpenCommonChooser(parent, EmailFormType, false, true, 0, QString(), QStringLiteral("0"));
}

bool MivoMailSend::SecondryFormReturn()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The first index is the column and the second the row, so both bounds are tested before
    // columns 1, 2 and 4 of row 1 are read: the key, and the two parts of the shown text.
    if (m_pendingReturn == EmailFormType && answer.UBound(1) >= 4 && answer.UBound(2) > 0) {
        m_txtEmail->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
        m_txtEmail->setProperty("Tag", answer(1, 1));
    }
    // Cleared whether or not an answer was taken, so a later return is not matched to this choice.
    m_pendingReturn = 0;
    return true;
}

QString MivoMailSend::FillMailParameters(const QString &text, const MivoCommon::TextList &parameters)
{
    return MivoCommon::FillParameters(text, parameters);
}

bool MivoMailSend::ReadMailTemplate(const QString &key, MailTemplate &mail, MivoCommon::TextArray &recipients)
{
    // Both outputs are emptied first, so an empty key leaves no data of an earlier call in them.
    mail = MailTemplate();
    recipients = MivoCommon::TextArray();
    if (key.isEmpty()) return true;
    Db::Recordset rs;
    try {
        if (!MivoDataBase::GetDBObject(QStringLiteral("Email"), key, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                       MivoDataBase::MainIndex, rs))
            throw std::runtime_error("The template could not be read");
        // A key without a row is no failure: the fields stay empty, the recipients are still
        // queried and the answer can be true.
        if (!rs.eof()) {
            mail.number = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString());
            mail.name = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString());
            mail.subject = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Subject")), QString());
            mail.content = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("MailContent")), QString());
        }
        rs.close();
        // No row (a template without recipients) leaves the array empty.
        MivoDataBase::LoadDBArray(MivoDataBase::MainIndex, {QStringLiteral("PersonEmail"), QStringLiteral("Person")},
                                  QStringLiteral("SELECT Person.Email AS EmailPerson FROM PersonEmail INNER JOIN "
                                                 "Person ON Person.ObjectID = PersonEmail.PersonID WHERE "
                                                 "PersonEmail.EmailID = ")
                                      + MivoDataBase::IDToSQL(key),
                                  MivoCommon::EmptyDate(), recipients, true, false, MivoDataBase::ViewAtDate);
        return true;
    } catch (const std::exception &e) {
        // The failure may come from the recipients' query, when mail is already filled; the return
        // value tells whether the result is complete.
        rs.close();
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoUsers
