#pragma once
// The administrator's list of program users: searched by a name pattern and
// the enabled flag, it opens the user card to view, add or update a user.
// When the logged-in user's own record was updated and saved, it asks for
// the program to be restarted (menu and toolbar are built at the login).

#include "shell/WorkingList.h"

#include <QString>

class QCheckBox;
class QLineEdit;

namespace MivoUsers {

class frmMivoUsers : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(QObject *MenuIconsList READ MenuIconsList WRITE SetMenuIconsList)

public:
    explicit frmMivoUsers(QWidget *parent = nullptr);

    QObject *MenuIconsList() const { return m_icons; }
    void SetMenuIconsList(QObject *icons) { m_icons = icons; }

    // Fills the list from the search criteria, keeping the current user.
    bool LoadList() { return Load() >= 0; }
    // Opens the user card: 1 add, 2 update, 4 view.
    bool OpenUser(int action) { return OpenRow(action); }

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    bool Returned() override;

private:
    QLineEdit *m_txtUserName;
    QCheckBox *m_chkEnable;
    QObject *m_icons = nullptr;
    bool m_updating = false;
};

// The query of the list: users enabled or not, the name as a LIKE pattern
// as typed ('%' and '_' are wildcards), both bound. With a key, only that
// user, whatever the name and the flag.
MivoForms::ListQuery UserListQuery(const QString &namePattern, bool enabled, const QString &key = QString());

} // namespace MivoUsers
