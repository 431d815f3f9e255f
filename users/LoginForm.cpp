#include "users/LoginForm.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "common/ExtraInfo.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "fillers/Loaders.h"
#include "database/Login.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "database/TextOrder.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/MainWindow.h"
#include "users/PasswordForm.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <exception>

namespace MivoUsers {

namespace {
// The names of the box in the server's order of the user names (a name is
// never empty: the box's text is the whole name).
void SortUsers(QComboBox *box)
{
    QStringList names;
    QVariantList rows;
    for (int i = 0; i < box->count(); ++i) {
        names << box->itemText(i);
        rows << box->itemData(i, MivoCommon::ItemDataRole);
    }
    const std::vector<int> order = MivoDataBase::ServerTextOrder(names);
    if (std::is_sorted(order.begin(), order.end())) return;
    box->clear();
    for (int i : order) box->addItem(names.at(i), rows.at(i));
    box->setCurrentIndex(0);
}

QLabel *FixedLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

frmMivoLogin::frmMivoLogin(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMivoLogin"));
    setWindowTitle(QStringLiteral("Login"));

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cboUser"));
    m_user->setEditable(true);
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_user->setCompleter(nullptr); // no search while typing
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    Platform::LimitCharacters(m_password, 32);
    m_change = new QPushButton(QStringLiteral("=>"), this);
    m_change->setObjectName(QStringLiteral("cmdChangePassword"));
    m_change->setAutoDefault(false);
    m_change->setToolTip(QStringLiteral("Change the password of this user"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cboLanguage"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(FixedLabel(this, QStringLiteral("lblUser"), QStringLiteral("User")), 0, 0);
    grid->addWidget(m_user, 0, 1, 1, 2);
    grid->addWidget(FixedLabel(this, QStringLiteral("lblPassword"), QStringLiteral("Password")), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_change, 1, 2);
    grid->addWidget(FixedLabel(this, QStringLiteral("lblLanguage"), QStringLiteral("Language")), 2, 0);
    grid->addWidget(m_language, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // OK and Cancel a little apart from the rows, with a margin all round.
    const int margin = MivoForms::TwipsToPixels(240);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setRowMinimumHeight(3, MivoForms::TwipsToPixels(60));
    grid->addLayout(buttons, 4, 0, 1, 3);
    // The window never gets smaller than its rows need, whatever the texts.
    grid->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_ok, &QPushButton::clicked, this, &frmMivoLogin::DoLogin);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_change, &QPushButton::clicked, this, &frmMivoLogin::ChangePassword);
    connect(m_user, &QComboBox::activated, this, &frmMivoLogin::UserChosen);
    // Any change of the user box empties the password box: a password never
    // stays behind for another name, and none is ever filled in.
    connect(m_user, &QComboBox::editTextChanged, m_password, [this] { m_password->clear(); });
}

void frmMivoLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    if (!LoadForm()) {
        Platform::MsgBox(QStringLiteral("Error in DB!"), Platform::vbOKOnly, QStringLiteral("pelvarine"));
        close();
        return;
    }
    layout()->activate();
    resize(sizeHint().expandedTo(QSize(360, 0)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_user->setFocus();
}

bool frmMivoLogin::LoadForm()
{
    try {
        MivoDataBase::LoadLanguageCombo(m_language, 0);
        m_userLanguages = MivoCommon::TextArray(1, 0);
        m_userLanguages(1, 0) = QStringLiteral("UserLanguage");
        // On the server the names are put in order here, as its collation
        // orders them: the session's first comparison in that collation
        // loads its rules, which the window would wait for.
        const bool sortHere = MivoDataBase::EngineOf(MivoDataBase::MainIndex) == Db::Engine::Postgres
                              && MivoDataBase::PrepareServerTextOrder();
        const QString sql = QStringLiteral("SELECT *") + QStringLiteral(" FROM MivoUser")
                            + QStringLiteral(" WHERE UserEnable = ")
                            + MivoDataBase::BoolToSQL(MivoCommon::BoolToText(1), MivoDataBase::MainIndex)
                            + (sortHere ? QString() : QStringLiteral(" ORDER BY UserName"));
        const QSignalBlocker block(m_user);
        const bool found =
            MivoDataBase::LoadDBCombo(MivoDataBase::MainIndex, m_user, {QStringLiteral("MivoUser")}, sql,
                                      m_userLanguages, MivoCommon::EmptyDate(), QStringLiteral("UserName"));
        if (found && sortHere) SortUsers(m_user);
        if (found && m_user->count() > 0)
            UserChosen(0);
        else
            m_user->setCurrentIndex(-1);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadForm", false);
    }
}

void frmMivoLogin::UserChosen(int index)
{
    const int row = m_user->itemData(index, MivoCommon::ItemDataRole).toInt();
    const int language = MivoCommon::ProgramWholeNumber(m_userLanguages.value(1, row), 0);
    if (language > 0) MivoCommon::SelectComboByID(m_language, language, false, QString());
    m_password->clear();
}

bool frmMivoLogin::DoLogin()
{
    const qint16 language = MivoCommon::GetComboID(m_language, -1);
    if (!MivoDataBase::SetMainUser(m_user->currentText(), m_password->text(), language)) return false;
    m_password->clear();
    auto *main = new MivoForms::frmMivoMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    close();
    return true;
}

bool frmMivoLogin::ChangePassword()
{
    // The dialog opens for any name: whether a user of that name exists is
    // told by nothing but the right current password.
    const QString sql = QStringLiteral("SELECT ObjectID FROM MivoUser WHERE UserName = ?");
    MivoCommon::TextList row;
    QString id;
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {QStringLiteral("MivoUser")},
                                     MivoCommon::EmptyDate(), row, QString(), QString(), false, {m_user->currentText()})
        == MivoDataBase::OneRow)
        id = row.value(1);
    frmMivoPassword form(this);
    form.setProperty("Action", 2);
    form.setProperty("ID", id);
    form.setProperty("UserName", m_user->currentText());
    // The password typed at the login is the current one the dialog asks for.
    form.setProperty("Password", m_password->text());
    form.exec();
    return true;
}

void frmMivoLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        DoLogin();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace MivoUsers
