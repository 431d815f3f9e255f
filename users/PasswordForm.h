#pragma once
// The password change: the current password, the new one twice; OK (or
// Enter in the last box) stores the new password's stored form as a new
// version of the user's row.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace MivoUsers {

// Writes the stored form of the new password as a new version of the user's
// MivoUser row, inside one database action. False (with the action's
// message) when nothing was written.
bool SaveNewPassword(const QString &userId, const QString &newPassword);

class frmMivoPassword : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Action READ Action WRITE setAction)
    Q_PROPERTY(QString ID READ ID WRITE setID)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)

public:
    explicit frmMivoPassword(QWidget *parent = nullptr);

    int Action() const { return m_action; }
    void setAction(int action) { m_action = action; }
    QString ID() const { return m_id; }
    void setID(const QString &id) { m_id = id; }
    QString UserName() const;
    void setUserName(const QString &name);
    // The current password, as typed at the login before "=>" was pressed.
    QString Password() const;
    void setPassword(const QString &password);
    Q_INVOKABLE bool SetFormLanguage();

    // OK: checks the boxes and saves; true when the form closed.
    bool Accept();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EnsureLoaded();

    QLineEdit *m_userName, *m_password, *m_newPassword, *m_retype;
    QPushButton *m_ok, *m_cancel;
    QString m_id, m_stored;
    int m_action = 2;
    bool m_loaded = false;
};

} // namespace MivoUsers
