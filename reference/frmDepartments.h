#pragma once
// The department tree: maintained from the menu (new departments under the
// selected one, renaming), or opened as a chooser (Action 4) that hands the
// selected department back and, as every chooser of a record kind, offers
// Add New and Rename unless the opener locks them (the user's right of the
// departments). Rows whose parent is missing, or that hang in a circle, are
// shown at the top so that every department stays reachable.

#include "shell/FormRoles.h"
#include "shell/RecordFormParts.h"

#include <QPointer>
#include <QString>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoReference {

// A department row as read.
struct DepartmentRow {
    QString id, number, name, parentId;
};
// The rows in the order their nodes are made, each with the key of the row
// it hangs under ("" for the top): top-level rows first in the given order,
// then each row once its parent has a node; rows whose parent never gets one
// (missing, or part of a circle) go to the top, the first of them by order.
std::vector<std::pair<DepartmentRow, QString>> ArrangeDepartments(const std::vector<DepartmentRow> &rows);

class frmDepartments : public MivoForms::RecordForm, public MivoForms::ChooserButtons {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)

public:
    explicit frmDepartments(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    bool StartPosition() const;
    void SetStartPosition(bool workingList);
    Q_INVOKABLE QString GetID() const;
    Q_INVOKABLE bool SetFormLanguage();
    // Locks (or unlocks) adding and renaming in the chooser.
    Q_INVOKABLE bool LockButtons(bool blnLock) override;
    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void LoadForm() override;

private:
    bool LoadDepartments();
    void OpenDepartment(qint32 action);
    void ChooseOK();
    void ShowButtons();

    MivoForms::MivoCaption *m_caption;
    QTreeWidget *m_tree;
    QPushButton *m_cmdAddNew, *m_cmdRename;
    bool m_locked = false;
    // The editor opened from the tree, and whether to add: a department it
    // adds is selected when it closes, one it renames stays selected.
    QPointer<QWidget> m_editor;
    bool m_adding = false;
};

void RegisterDepartmentForm();

} // namespace MivoReference
