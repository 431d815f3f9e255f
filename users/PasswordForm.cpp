/*
 * Runs the password change dialog and writes the result to the user's row. The caller sets the ID
 * first, because the first of setUserName(), setPassword(), showing or Accept() triggers
 * EnsureLoaded(), which reads the stored password for that ID once per dialog object. Accept()
 * compares the two new entries, checks the current password against the stored form and passes the
 * new one to SaveNewPassword(). That function encodes it and writes it in a database action; the
 * dialog closes only after this succeeded.
 */
#include "users/PasswordForm.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "fillers/FormTranslation.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "users/Passwords.h"
#include "ui/TextLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoUsers {

namespace {

// The limit of 32 equals the length that the encoding in Passwords.cpp takes into account. If the
// box took more, the further characters would be dropped there without notice, so the two numbers
// must change together.
QLineEdit *PasswordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    Platform::LimitCharacters(box, 32);
    return box;
}

// The new version of the user's row with the new password.
void WriteNewVersion(const QString &userId, const QString &stored)
{
    // A password the user chose himself needs no change at the next login.
    MivoCommon::TextArray fields(2, 2);
    // The first index picks the part (1 the column name, 2 its value) and the second index numbers
    // the column, so each further column needs a larger second bound.
    fields(1, 1) = QStringLiteral("UserPassword");
    fields(2, 1) = stored;
    fields(1, 2) = QStringLiteral("PasswordChange");
    fields(2, 2) = QStringLiteral("False");
    MivoDataBase::UpdateDBObject(fields, QStringLiteral("MivoUser"), userId, MivoCommon::EmptyDate(), false);
}

} // namespace

bool SaveNewPassword(const QString &userId, const QString &newPassword)
{
    // Encoded once, outside the action, so that a repeated run writes the same stored form and
    // doesn't hash again. An empty result, from an empty password or a failed encoding, ends here
    // before the database is touched.
    const QString stored = MivoCommon::EncodePassword(newPassword);
    if (stored.isEmpty()) return false;
    // Run again when another save held a lock.
    return MivoDataBase::RunDBAction(MivoDataBase::MainIndex, [&] { WriteNewVersion(userId, stored); });
}

frmMivoPassword::frmMivoPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMivoPassword"));
    setProperty("Tag", QStringLiteral("MivoUser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_userName->setReadOnly(true);
    m_userName->setBackgroundRole(QPalette::Midlight);
    m_userName->setStyleSheet(QStringLiteral("QLineEdit { background: palette(midlight); }"));
    m_password = PasswordBox(this, QStringLiteral("txtPassword"));
    m_newPassword = PasswordBox(this, QStringLiteral("txtNewPassword"));
    m_retype = PasswordBox(this, QStringLiteral("txtRetypePassword"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setProperty("Tag", QStringLiteral("OK"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a line edit
    // would then press one of them. Switched off here and for Cancel, so Enter in the upper boxes
    // only moves the focus.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setProperty("Tag", QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    const struct {
        const char *name, *text;
        QLineEdit *box;
    } rows[] = {
        {"lblUserName", "User Name", m_userName},
        {"lblPassword", "Password", m_password},
        {"lblNewPassword", "New Password", m_newPassword},
        {"lblRetypePassword", "Retype Password", m_retype},
    };
    // Counts the grid rows. The four boxes fill rows 0 to 3, so r ends as 4: row 4 stays empty as
    // the gap and the buttons go into row 5 across both columns.
    int r = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(QLatin1String(row.text), this);
        label->setObjectName(QLatin1String(row.name));
        grid->addWidget(label, r, 0);
        grid->addWidget(row.box, r, 1);
        ++r;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // OK and Cancel a little apart from the rows, with a margin all round.
    const int margin = MivoForms::TwipsToPixels(240);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setRowMinimumHeight(r, MivoForms::TwipsToPixels(60));
    grid->addLayout(buttons, r + 1, 0, 1, 2);
    // The dialog never gets smaller than its rows need, whatever the texts.
    grid->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_ok, &QPushButton::clicked, this, &frmMivoPassword::Accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on to the next box; in the last one it presses OK.
    connect(m_password, &QLineEdit::returnPressed, m_newPassword, qOverload<>(&QWidget::setFocus));
    connect(m_newPassword, &QLineEdit::returnPressed, m_retype, qOverload<>(&QWidget::setFocus));
    connect(m_retype, &QLineEdit::returnPressed, m_ok, &QPushButton::click);
}

QString frmMivoPassword::UserName() const { return m_userName->text(); }

void frmMivoPassword::setUserName(const QString &name)
{
    // Loading empties the boxes, so it has to happen before the text is set; otherwise the later
    // load on showing would wipe the name. setPassword() keeps the same order.
    EnsureLoaded();
    m_userName->setText(name);
}

QString frmMivoPassword::Password() const { return m_password->text(); }

void frmMivoPassword::setPassword(const QString &password)
{
    EnsureLoaded();
    m_password->setText(password);
}

bool frmMivoPassword::SetFormLanguage() { return MivoDataBase::SetFormLanguage(this); }

void frmMivoPassword::EnsureLoaded()
{
    if (m_loaded) return;
    // Set before the work starts, so a call that comes back here during loading returns at once
    // and the boxes are emptied only one time.
    m_loaded = true;
    SetFormLanguage();
    for (QLineEdit *box : {m_userName, m_password, m_newPassword, m_retype}) box->clear();
    const QString sql = QStringLiteral("SELECT UserPassword") + QStringLiteral(" FROM ") + QStringLiteral("MivoUser")
                        + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(m_id);
    // Accept() checks the typed password against this value. If no stored form is found and it
    // stays empty, CheckPassword() refuses whatever is typed.
    m_stored = MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex, sql, {QStringLiteral("MivoUser")},
                                              MivoCommon::EmptyDate(), QString(), QString(), QString(), false);
    for (QLineEdit *box : {m_password, m_newPassword, m_retype}) box->setReadOnly(false);
    m_ok->show();
}

void frmMivoPassword::showEvent(QShowEvent *event)
{
    // Has to come before the search for an empty box, as it clears them. When the caller has
    // already set the current password, the cursor lands in the new password box; with all three
    // filled the focus is left alone.
    EnsureLoaded();
    QDialog::showEvent(event);
    // The cursor waits in the first password box still to fill.
    for (QLineEdit *box : {m_password, m_newPassword, m_retype})
        if (box->text().isEmpty()) {
            box->setFocus();
            break;
        }
}

bool frmMivoPassword::Accept()
{
    EnsureLoaded();
    // Compared before anything else, so two differing entries get their own message even if the
    // current password is wrong too.
    if (m_retype->text() != m_newPassword->text()) {
        MivoCommon::ShowMessage(QStringLiteral("PasswordsDiffer"), Platform::vbExclamation);
        return false;
    }
    // An empty current or new password gets the same message as a wrong one. The empty tests stand
    // first, so the costly hash comparison runs only when both boxes are filled.
    const bool fine = !m_password->text().isEmpty() && !m_newPassword->text().isEmpty()
                      && MivoCommon::CheckPassword(m_password->text(), m_stored);
    if (!fine) {
        MivoCommon::ShowMessage(QStringLiteral("WrongUserOrPassword"), Platform::vbExclamation);
        return false;
    }
    // After a failed save the dialog stays open with its entries, so the user can press OK again.
    if (!SaveNewPassword(m_id, m_newPassword->text())) return false;
    MivoCommon::ShowMessage(QStringLiteral("PasswordChanged"), Platform::vbInformation);
    accept();
    return true;
}

} // namespace MivoUsers
