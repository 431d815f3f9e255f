#pragma once
// The administrator's list of program users: searched by a name pattern and
// the enabled flag, it opens the user card to view, add or update a user.
// When the logged-in user's own record was updated and saved, it asks for
// the program to be restarted (menu and toolbar are built at the login).

#include "shell/StackedForm.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoForms {
class MivoCaption;
}

namespace MivoUsers {

class frmMivoUsers : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(QObject *MenuIconsList READ MenuIconsList WRITE SetMenuIconsList)

public:
    explicit frmMivoUsers(QWidget *parent = nullptr);

    bool StartPosition() const;
    void SetStartPosition(bool workingList);
    QObject *MenuIconsList() const { return m_icons; }
    void SetMenuIconsList(QObject *icons) { m_icons = icons; }

    Q_INVOKABLE QString GetID() const;
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool LockButtons(bool blnLock);
    Q_INVOKABLE bool SecondryFormReturn() override;

    // Fills the list from the search criteria, keeping the current user.
    bool LoadList();
    // Opens the user card: 1 add, 2 update, 4 view.
    bool OpenUser(int action);

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ChooserOK();
    void ArrangeControls();

    MivoForms::MivoCaption *m_caption;
    QGroupBox *m_frame;
    QLineEdit *m_txtUserName;
    QCheckBox *m_chkEnable;
    QPushButton *m_cmdSearch, *m_cmdView, *m_cmdAddNew, *m_cmdUpdate;
    Platform::FlexGrid *m_grid;
    QObject *m_icons = nullptr;
    bool m_updating = false;
    bool m_reload = false;
};

// The SELECT of the list: users enabled or not, the name as a LIKE pattern
// as typed ('%' and '_' are wildcards; a quote cannot change the statement).
QString UserListSQL(const QString &namePattern, bool enabled);

} // namespace MivoUsers
