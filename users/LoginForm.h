#pragma once
// The login form: user, password and language. Its texts are fixed: it comes
// before the choice of language.

#include "core/TextArray.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace MivoUsers {

class frmMivoLogin : public QWidget {
    Q_OBJECT

public:
    explicit frmMivoLogin(QWidget *parent = nullptr);

    // Logs in with the boxes' texts; true when the main window opened.
    bool DoLogin();
    // Opens the password change for the user in the user box.
    bool ChangePassword();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool LoadForm();
    void UserChosen(int index);

    QComboBox *m_user, *m_language;
    QLineEdit *m_password;
    QPushButton *m_ok, *m_cancel, *m_change;
    MivoCommon::TextArray m_userLanguages;
    bool m_loaded = false;
};

} // namespace MivoUsers
