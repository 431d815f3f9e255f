#pragma once
// The record card of a program user: login name, language, enabled flag and
// the password reset, with the user's menu rights (a tree with ticks), the
// permissions of single operations (a grid) and the personal toolbar (a
// list of menu commands, top first). OK saves all of it in one database
// action (UserSave). A new user, or one whose password is reset, gets a
// one-time password shown here once; it must be changed at the first login.

#include "shell/RecordCard.h"
#include "users/UserSave.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace MivoCommon {
class ImageList;
}
namespace Platform {
class FlexGrid;
}

namespace MivoUsers {

class frmMivoUser : public MivoForms::RecordCard {
    Q_OBJECT
    Q_PROPERTY(QObject *MenuIconsList READ MenuIconsList WRITE SetMenuIconsList)

public:
    explicit frmMivoUser(QWidget *parent = nullptr);

    QObject *MenuIconsList() const;
    void SetMenuIconsList(QObject *images);

    // What the three panels say now.
    UserRights CurrentRights() const;
    // The one-time password shown ("" when none is set).
    QString OneTimePassword() const { return m_oneTime; }

    // The toolbar: adds the selected menu item (a command, not yet listed),
    // removes the selected entry, moves it up or down.
    void AddToolbarEntry();
    void RemoveToolbarEntry();
    void MoveToolbarEntry(int step);

protected:
    void CardOpened() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void CardSaved() override;

private:
    void LoadMenuRights();
    void LoadToolbar();
    void LoadPermissions();
    void NodeTicked(QTreeWidgetItem *node);
    void SetTick(QTreeWidgetItem *node, bool on);
    void PermissionRowChosen();
    void PermissionValueChosen();
    void ResetChanged();
    void UpdateToolbarButtons();
    QTreeWidgetItem *NodeOfItem(int item) const;
    void AddEntry(int item);

    QComboBox *m_language, *m_permissionEnable;
    QCheckBox *m_enable, *m_reset;
    QLabel *m_lblReset, *m_lblPassword;
    QTreeWidget *m_tree;
    Platform::FlexGrid *m_permissions;
    QListWidget *m_toolbar;
    QPushButton *m_add, *m_remove, *m_up, *m_down;
    MivoCommon::ImageList *m_ownImages;
    MivoCommon::ImageList *m_images = nullptr;
    QString m_oneTime, m_storedPassword;
    bool m_locked = false;
    bool m_ticking = false;
};

} // namespace MivoUsers
