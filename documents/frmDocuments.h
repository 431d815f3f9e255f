#pragma once
// The document manager: the category tree at the left, the sub-categories
// and documents of the selected category at the right, a toolbar above
// them. It is the working list of the "Documents" command and, opened by
// OpenDocumentsChooser, the chooser of one document (OK hands back its key,
// number and name). Categories and documents are added, changed and shown,
// moved by cut and paste or drag and drop, and Back and Forward step
// through the categories shown.

#include "shell/StackedForm.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace MivoForms {
class MivoCaption;
}

namespace MivoDocuments {

class frmDocuments : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(qint32 DocumentControl READ DocumentControl WRITE SetDocumentControl)

public:
    explicit frmDocuments(QWidget *parent = nullptr);

    bool StartPosition() const { return m_startPosition; }
    void SetStartPosition(bool workingList);
    qint32 DocumentControl() const { return m_documentControl; }
    void SetDocumentControl(qint32 value);

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    // The category selected in the tree; empty without one.
    Q_INVOKABLE QString GetID() const;
    // The list's current item (category or document); empty without one.
    Q_INVOKABLE QString GetDocumentID() const;
    Q_INVOKABLE bool ClickCut();
    Q_INVOKABLE bool ClickCopy();
    Q_INVOKABLE bool ClickPaste();
    Q_INVOKABLE bool IsValidDrop(const QString &KeyNode, const QStringList &arr) const;
    // Moves the items being dragged onto the item with the key, if allowed.
    Q_INVOKABLE void DropOnKey(const QString &target);

    // The key the toolbar commands act on: the list's one selected item, or
    // the tree's selected category.
    QString GetCurrentKey() const;
    // The toolbar's buttons by key ("Back", "Forward", "Category", "Document",
    // "Cut", "Paste", "Properties").
    QAction *Button(const QString &key) const;
    // The entries of the Back or Forward list, most recent first: their keys.
    QStringList HistoryKeys(bool back) const;
    QTreeWidget *Tree() const { return m_tree; }
    QTreeWidget *List() const { return m_list; }
    // The items being dragged (as a drag or a paste sets them).
    void SetDragKeys(const QStringList &keys) { m_dragKeys = keys; }
    // Toolbar commands.
    void StepHistory(bool back);
    void OpenProperties();
    void OpenCategoryForm(int action);
    void OpenDocumentForm(int action);
    void OpenSelectedItem();
    // Shows the category of the key in the tree with its contents.
    bool SelectCategory(const QString &key);

protected:
    void LoadForm() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool LoadCategories();
    bool LoadDocuments();
    void UpdateToolbarState();
    void RefreshCategory();
    void PushHistory();
    QString GetKeyCaption(const QString &key) const;
    void GoToKey(const QString &key);
    bool CanPaste(const QString &key) const;
    bool RememberSelection(int operation);
    bool PasteSelection();
    void OpenCategory(const QString &id, int action);
    // Shows the card above the manager; one opened to add is remembered so
    // that the record it adds is selected on return.
    void ShowCard(QWidget *form, int action);
    // Selects and scrolls to the category or the list's document of the key.
    void ShowAdded(const QString &key);
    bool ReturnChosenDocument();
    void StartDrag(QTreeWidget *source);
    QString KeyAt(QTreeWidget *view, const QPoint &at) const;
    void ApplyDocumentControl();

    MivoForms::MivoCaption *m_caption;
    QToolBar *m_toolBar;
    QMenu *m_backMenu, *m_forwardMenu;
    QSplitter *m_splitter;
    QTreeWidget *m_tree, *m_list;
    bool m_startPosition = true;
    qint32 m_documentControl = 3;
    int m_returnAction = 0;
    QPointer<QWidget> m_adding;
    QStringList m_dragKeys, m_dragTexts;
    int m_clipboardOperation = 0;
    QStringList m_clipboardKeys, m_clipboardTexts;
    bool m_listHasFocus = false;
    bool m_navigatingHistory = false;
    bool m_dragArmed = false;
    QPoint m_pressAt;
};

} // namespace MivoDocuments
