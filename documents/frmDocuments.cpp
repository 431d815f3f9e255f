/*
 * Shows a tree of document categories beside a list of the current category's sub-categories and
 * documents, and lets the user open, add, move and choose them. Items travel as keys, "c" or "d"
 * followed by the ID, and GetCurrentKey decides from the focus flag and the selection which one a
 * command acts on. Changing the category runs through RefreshCategory, which reloads the list, the
 * toolbar state and the history. Cut with paste and drag with drop both end in DropOnKey, working
 * on m_dragKeys. Cards opened from here leave a return action, which SecondryFormReturn uses to
 * reload what they may have changed. LoadForm must run before use, as the constructor only builds
 * the widgets.
 */
#include "documents/frmDocuments.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "documents/DocumentMoves.h"
#include "fillers/FormTranslation.h"
#include "fillers/Loaders.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "ui/TreeRoutines.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <utility>

namespace MivoDocuments {

using namespace MivoForms;

namespace {

// Marks a drag as begun by StartDrag. The event filter tests for this format before it accepts a
// drag or a drop, but takes the items to move from m_dragKeys, not from the data under it.
const QString DragFormat = QStringLiteral("application/x-pelvarine-document-items");
// Both roles sit on column 0 of a list row: the key, such as "c12" for a sub-category or "d7" for
// a document, and the number, which has no column of its own but goes into the answer of
// ReturnChosenDocument.
constexpr int KeyRole = Qt::UserRole;
constexpr int NumberRole = Qt::UserRole + 1;

// The tree loader keys a node by the ID followed by "c"; the manager's item
// keys are "c" followed by the ID, in the tree as in the list.
QString TreeKey(const QString &itemKey) { return ItemID(itemKey) + u'c'; }
// Turns the loader's key round: "12c" loses its last character and gets "c" in front, giving
// "c12". TreeKey is the way back, needed before each lookup with TreeNodeByKey. No node gives an
// empty key, which callers take as no category.
QString NodeKey(const QTreeWidgetItem *node)
{
    if (!node) return QString();
    const QString key = MivoCommon::TreeNodeKey(node);
    return QStringLiteral("c") + key.left(key.size() - 1);
}
QString ItemKey(const QTreeWidgetItem *item) { return item ? item->data(0, KeyRole).toString() : QString(); }

QIcon StyleIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// Shows the hourglass while it lives.
class Hourglass {
public:
    // Qt keeps override cursors on a stack, so each one set needs its own restore. Leaving that to
    // the destructor keeps the pair whole when loading returns early or throws.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmDocuments::frmDocuments(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmDocuments"));
    resize(TwipsToPixels(9600), TwipsToPixels(6600));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The key becomes the action's object name, by which Button() finds it later, so a renamed key
    // must change in both places. A theme icon is tried first where one is named, with the style's
    // icon as the fallback.
    auto button = [this](const char *key, QStyle::StandardPixmap pixmap, const char *theme = nullptr) {
        const QIcon icon = theme ? QIcon::fromTheme(QLatin1String(theme), StyleIcon(pixmap)) : StyleIcon(pixmap);
        QAction *a = m_toolBar->addAction(icon, QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    QAction *back = button("Back", QStyle::SP_ArrowBack);
    QAction *forward = button("Forward", QStyle::SP_ArrowForward);
    m_backMenu = new QMenu(this);
    m_forwardMenu = new QMenu(this);
    back->setMenu(m_backMenu);
    forward->setMenu(m_forwardMenu);
    m_toolBar->addSeparator();
    QAction *category = button("Category", QStyle::SP_FileDialogNewFolder);
    QAction *document = button("Document", QStyle::SP_FileIcon);
    m_toolBar->addSeparator();
    QAction *cut = button("Cut", QStyle::SP_FileDialogToParent, "edit-cut");
    QAction *paste = button("Paste", QStyle::SP_ArrowDown, "edit-paste");
    m_toolBar->addSeparator();
    QAction *properties = button("Properties", QStyle::SP_FileDialogDetailedView);
    // Splits the two buttons: a click on the icon steps through the history, while the arrow
    // beside it drops down the list of entries.
    for (QAction *a : {back, forward})
        if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    // A failing command is ignored.
    auto run = [](const std::function<void()> &command) {
        try {
            command();
        } catch (...) {
            MivoCommon::ReportCaught("tbToolBar_ButtonClick");
        }
    };
    connect(back, &QAction::triggered, this, [this, run] { run([this] { StepHistory(true); }); });
    connect(forward, &QAction::triggered, this, [this, run] { run([this] { StepHistory(false); }); });
    connect(category, &QAction::triggered, this, [this, run] { run([this] { OpenCategoryForm(1); }); });
    connect(document, &QAction::triggered, this, [this, run] { run([this] { OpenDocumentForm(1); }); });
    connect(cut, &QAction::triggered, this, [this] { ClickCut(); });
    connect(paste, &QAction::triggered, this, [this] { ClickPaste(); });
    connect(properties, &QAction::triggered, this, [this, run] { run([this] { OpenProperties(); }); });

    // LoadCategories names the open and closed folder pictures by these keys, so the strings must
    // match there.
    auto *images = new MivoCommon::ImageList(this);
    images->add(QStringLiteral("CategoryClose"), StyleIcon(QStyle::SP_DirClosedIcon));
    images->add(QStringLiteral("CategoryOpen"), StyleIcon(QStyle::SP_DirOpenIcon));
    images->add(QStringLiteral("Document"), StyleIcon(QStyle::SP_FileIcon));

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("imgSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(QStringLiteral("tvCategory"));
    m_tree->setProperty("Tag", QStringLiteral("Categories"));
    m_tree->setHeaderHidden(true);
    MivoCommon::SetTreeImageList(m_tree, images);
    m_list = new QTreeWidget(m_splitter);
    m_list->setObjectName(QStringLiteral("lvDocument"));
    m_list->setColumnCount(3);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, TwipsToPixels(3000));
    m_list->setColumnWidth(1, TwipsToPixels(1500));
    // The splitter keeps 3000 twips at either side.
    for (QTreeWidget *view : {m_tree, m_list}) {
        // eventFilter compares the watched object with both m_tree and m_list, so the filters go
        // on only after both views exist. View and viewport each need one: focus and keys reach
        // the view, mouse and drag events its viewport.
        view->setMinimumWidth(TwipsToPixels(3000));
        view->setAcceptDrops(true);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->viewport()->setAcceptDrops(true);
    }
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({TwipsToPixels(3000), TwipsToPixels(6000)});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TwipsToPixels(50));
    layout->addWidget(m_caption);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter, 1);

    // The tree has no connection for a change of its current item. Code that moves it must
    // therefore reload the list itself, as RefreshCategory does after a click, an arrow key or
    // SelectCategory.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OpenCategoryForm(4); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedItem(); });
    // Acts only while the list has the focus. When the list is refilled from the tree's side,
    // RefreshCategory updates the toolbar once the loading is over.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_listHasFocus) UpdateToolbarState();
    });
    // The form closes only when a document was handed over; otherwise the user has seen the
    // message and can choose again.
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] {
        if (ReturnChosenDocument()) close();
    });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// A working list has no OK button, while a form opened to pick a document has one. The choice is
// kept in m_startPosition because LoadForm sets the button again from it.
void frmDocuments::SetStartPosition(bool workingList)
{
    m_startPosition = workingList;
    m_caption->setOKvisible(!workingList);
}

// The levels build on each other: 0 disables both views, 1 enables the tree, 2 the list as well,
// and 3 also allows dragging and dropping, which eventFilter checks. A value outside 0 to 3 is
// ignored and the former level stays.
void frmDocuments::SetDocumentControl(qint32 value)
{
    if (value < 0 || value > 3) return;
    m_documentControl = value;
    ApplyDocumentControl();
}

void frmDocuments::ApplyDocumentControl()
{
    m_tree->setEnabled(m_documentControl >= 1);
    m_list->setEnabled(m_documentControl >= 2);
}

bool frmDocuments::SetFormLanguage()
{
    m_caption->setCaption(QStringLiteral("Documents"));
    m_list->setProperty("Tag", QStringLiteral("Documents DocumentName DocumentStatus DocumentType"));
    // The words follow the order of the toolbar's actions, with a double space where a separator
    // stands, as between ForwardTip and NewCategoryTip. A button added, moved or removed in the
    // constructor needs the same change here.
    m_toolBar->setProperty(
        "Tag",
        QStringLiteral("Toolbar BackTip ForwardTip  NewCategoryTip NewDocumentTip  CutTip PasteTip  PropertiesTip"));
    return TranslateChildForm(this, m_caption, true);
}

// Brings the form back to a fresh state: no pending return action, empty drag and clipboard lists
// and an empty history. LoadCategories fills the list through LoadDocuments and not
// RefreshCategory, so loading adds no history entry of its own.
void frmDocuments::LoadForm()
{
    m_returnAction = 0;
    m_dragKeys.clear();
    m_dragTexts.clear();
    m_clipboardOperation = 0;
    m_clipboardKeys.clear();
    m_clipboardTexts.clear();
    m_documentControl = 3;
    m_caption->setOKvisible(!m_startPosition);
    SetFormLanguage();
    LoadCategories();
    UpdateToolbarState();
    Button(QStringLiteral("Paste"))->setEnabled(false);
    m_backMenu->clear();
    m_forwardMenu->clear();
    Button(QStringLiteral("Back"))->setEnabled(false);
    Button(QStringLiteral("Forward"))->setEnabled(false);
}

// Finds an action by the object name given in the constructor. Callers use the result without a
// null check, so a key must be spelled exactly as it was there.
QAction *frmDocuments::Button(const QString &key) const { return m_toolBar->findChild<QAction *>(key); }

// Reloads after a card has closed. The return action is taken and reset first, so that a later
// return without a new card reloads nothing. Value 1 reads the list again, 45 the whole tree, and
// 0 leaves both as they are. The added item is looked for after the reload, since its row or node
// does not exist before.
bool frmDocuments::SecondryFormReturn()
{
    const int action = m_returnAction;
    m_returnAction = 0;
    // The key the card opened to add reports as it closes (empty when it
    // saved nothing).
    const QPointer<QWidget> adding = std::exchange(m_adding, nullptr);
    const QString added = adding ? adding->property("AddedID").toString().trimmed() : QString();
    try {
        if (action == 1) {
            LoadDocuments();
            UpdateToolbarState();
            if (!added.isEmpty()) ShowAdded(QStringLiteral("d") + added);
        } else if (action == 45) {
            LoadCategories();
            UpdateToolbarState();
            if (!added.isEmpty()) ShowAdded(QStringLiteral("c") + added);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// The ID of the category current in the tree, whichever view has the focus: "c12" gives "12".
// LoadDocuments and new cards take their parent from here, while the toolbar's state follows
// GetCurrentKey.
QString frmDocuments::GetID() const { return ItemID(NodeKey(m_tree->currentItem())); }

// Reads the list's current row, not its selection. The mouse handling and ShowAdded keep the two
// together, so that a card opens for the row the user sees chosen.
QString frmDocuments::GetDocumentID() const { return ItemID(ItemKey(m_list->currentItem())); }

// ---- loading -------------------------------------------------------------------

bool frmDocuments::LoadCategories()
{
    try {
        // Loading replaces the nodes, so the current category is remembered by key rather than by
        // pointer and looked up again afterwards. If it is gone, the tree keeps the current item
        // that the loading left.
        const QString remembered = NodeKey(m_tree->currentItem());
        MivoDataBase::LoadDBTreeView(MivoDataBase::MainIndex, m_tree, {QStringLiteral("DocumentCategory")},
                                     QStringLiteral("SELECT ObjectID AS ID, Number, Name, ParentCategoryID AS ParentID"
                                                    " FROM DocumentCategory ORDER BY Name"),
                                     MivoCommon::EmptyDate(), true, true, QStringLiteral("CategoryOpen"),
                                     QStringLiteral("CategoryClose"), QString());
        if (QTreeWidgetItem *first = m_tree->topLevelItem(0)) {
            QFont bold = first->font(0);
            bold.setBold(true);
            first->setFont(0, bold);
            first->setExpanded(true);
        }
        if (!remembered.isEmpty())
            if (QTreeWidgetItem *node = MivoCommon::TreeNodeByKey(m_tree, TreeKey(remembered)))
                m_tree->setCurrentItem(node);
        return LoadDocuments();
    } catch (...) {
        return false;
    }
}

// Fills the list for the tree's current category, sub-categories first and then documents, each
// group by name. With no current category the list stays empty, and that counts as success. On a
// failure the error is reported and false returned; rows added before it remain, so sub-categories
// can stand there without documents.
bool frmDocuments::LoadDocuments()
{
    m_list->clear();
    const QString id = GetID();
    if (id.isEmpty()) return true;
    try {
        const QString key = MivoDataBase::IDToSQL(id);
        const QIcon folder = StyleIcon(QStyle::SP_DirOpenIcon), file = StyleIcon(QStyle::SP_FileIcon);
        // Serves both queries, which is why they return the same five column names. The letter put
        // before the ID, "c" or "d", is what later tells a category from a document, as the two
        // come from different tables.
        auto add = [this](Db::Recordset &rs, const QString &letter, const QIcon &icon) {
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                auto *item = new QTreeWidgetItem(m_list);
                item->setData(
                    0, KeyRole,
                    letter + MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentID")), QStringLiteral("0")));
                item->setData(0, NumberRole,
                              MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentNumber")), QString()));
                item->setText(0, MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentName")), QString()));
                item->setText(1, MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentStatus")), QString()));
                item->setText(2, MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentType")), QString()));
                item->setIcon(0, icon);
            }
        };
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(
                MivoDataBase::MainIndex, {QStringLiteral("DocumentCategory")},
                QStringLiteral("SELECT DocumentCategory.ObjectID AS DocumentID, DocumentCategory.Number AS "
                               "DocumentNumber, DocumentCategory.Name AS DocumentName, '' AS DocumentStatus, '' AS "
                               "DocumentType FROM DocumentCategory WHERE DocumentCategory.ParentCategoryID = ")
                    + key + QStringLiteral(" ORDER BY DocumentCategory.Name"),
                MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
            throw std::runtime_error("The sub-categories could not be read");
        add(rs, QStringLiteral("c"), folder);
        if (!MivoDataBase::GetDBObjects(
                MivoDataBase::MainIndex,
                {QStringLiteral("Document"), QStringLiteral("CommonStatus"), QStringLiteral("CommonType")},
                QStringLiteral("SELECT Document.ObjectID AS DocumentID, Document.Number AS DocumentNumber,"
                               " Document.Name AS DocumentName, CommonStatus.Name AS DocumentStatus,"
                               " CommonType.Name AS DocumentType FROM (Document INNER JOIN CommonStatus"
                               " ON CommonStatus.ObjectID = Document.CommonStatusID) INNER JOIN CommonType"
                               " ON CommonType.ObjectID = Document.CommonTypeID WHERE Document.ParentID = ")
                    + key + QStringLiteral(" AND Document.ParentType = 2 ORDER BY Document.Name"),
                MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
            throw std::runtime_error("The documents could not be read");
        add(rs, QStringLiteral("d"), file);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDocuments"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// ---- the current item and the toolbar ------------------------------------------

QString frmDocuments::GetCurrentKey() const
{
    if (m_listHasFocus) {
        const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
        if (selected.size() == 1) return ItemKey(selected.first());
        if (selected.size() > 1) return QString();
    }
    return NodeKey(m_tree->currentItem());
}

// Needs something cut or copied and a category to receive it. Whether the move itself is allowed
// is checked later, in DropOnKey.
bool frmDocuments::CanPaste(const QString &key) const { return !m_clipboardKeys.isEmpty() && IsCategoryKey(key); }

void frmDocuments::UpdateToolbarState()
{
    const QString key = GetCurrentKey();
    Button(QStringLiteral("Paste"))->setEnabled(CanPaste(key));
    const bool category = IsCategoryKey(key);
    // An empty tree takes a first category at its top.
    Button(QStringLiteral("Category"))->setEnabled(category || m_tree->topLevelItemCount() == 0);
    Button(QStringLiteral("Document"))->setEnabled(category);
    Button(QStringLiteral("Properties"))->setEnabled(category || IsDocumentKey(key));
}

// The common step after the current category changed or its content moved. LoadDocuments clears
// the list and with it the selection, so GetCurrentKey then yields the tree's category for both
// the toolbar and the history. While GoToKey is at work no entry is pushed, or stepping through
// the history would itself add to it.
void frmDocuments::RefreshCategory()
{
    Hourglass wait;
    LoadDocuments();
    UpdateToolbarState();
    if (!m_navigatingHistory) PushHistory();
}

// Makes a category current as a click in the tree would, including its history entry. Returns
// false and changes nothing when the tree has no node for the key.
bool frmDocuments::SelectCategory(const QString &key)
{
    QTreeWidgetItem *node = MivoCommon::TreeNodeByKey(m_tree, TreeKey(key));
    if (!node) return false;
    m_tree->setCurrentItem(node);
    // Cleared before the refresh, because the category may have been opened by a double click in
    // the list and the toolbar must now follow the tree.
    m_listHasFocus = false;
    RefreshCategory();
    return true;
}

// ---- opening records -------------------------------------------------------------

void frmDocuments::OpenCategory(const QString &id, int action)
{
    if (id.isEmpty()) return;
    QWidget *form = CreateFormByType(45);
    // A category card already on the form stack is left alone. The test comes before the
    // properties are set, so the record it shows is not exchanged under the user.
    if (!form || FormStack::PositionOf(form) > 0) return;
    form->setProperty(action == 1 ? "MainID" : "ID", id);
    form->setProperty("Action", action);
    form->setProperty("SecondryFormType", 45);
    m_returnAction = action == 1 ? 45 : 0;
    ShowCard(form, action);
}

// The last step for both kinds of card. The card is remembered in m_adding only if it was really
// shown and opened to add; SecondryFormReturn then asks it for the new record's ID.
void frmDocuments::ShowCard(QWidget *form, int action)
{
    // A shared card keeps the record it added at a previous opening.
    form->setProperty("AddedID", QString());
    m_adding = nullptr;
    if (ShowMivoForm(form, this, false) && action == 1) m_adding = form;
}

// Expects the reload to be done. A category is selected in the tree, which also loads its list; a
// document is looked for among the rows of the current list, and nothing changes if it is not
// there.
void frmDocuments::ShowAdded(const QString &key)
{
    if (IsCategoryKey(key)) {
        if (SelectCategory(key)) m_tree->scrollToItem(m_tree->currentItem());
        return;
    }
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (ItemKey(item) != key) continue;
        m_list->clearSelection();
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
        // The toolbar acts on it as on a document clicked in the list.
        m_listHasFocus = true;
        m_list->setFocus();
        UpdateToolbarState();
        return;
    }
}

void frmDocuments::OpenCategoryForm(int action)
{
    // The first category of an empty tree goes to the top (parent 0).
    const bool first = action == 1 && m_tree->topLevelItemCount() == 0;
    // OpenCategory refuses an empty ID, and an empty tree has no current category to supply one,
    // so the top is passed as "0".
    OpenCategory(first ? QStringLiteral("0") : GetID(), action);
}

// Adding needs no document chosen; other actions do, and without one the user is told and nothing
// opens. The category current in the tree goes along as the parent.
void frmDocuments::OpenDocumentForm(int action)
{
    const QString id = GetDocumentID();
    if (id.isEmpty() && action != 1) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseDocument"), Platform::vbExclamation);
        return;
    }
    QWidget *form = NewForm(QStringLiteral("frmDocument"));
    if (!form) return;
    if (action != 1) form->setProperty("ID", id);
    form->setProperty("Action", action);
    form->setProperty("ParentID", GetID());
    form->setProperty("ParentType", 2);
    // Action 4 leaves the list as it is on return; adding and action 2 have it read again.
    m_returnAction = action == 4 ? 0 : 1;
    ShowCard(form, action);
}

void frmDocuments::OpenProperties()
{
    // The item the toolbar acts on: a sub-category chosen in the list opens
    // itself, not the category of the tree that holds it.
    const QString key = GetCurrentKey();
    if (IsCategoryKey(key))
        OpenCategory(ItemID(key), 2);
    else
        OpenDocumentForm(2);
}

// Enter or a double click on a row goes down into a sub-category but opens the card of a document.
void frmDocuments::OpenSelectedItem()
{
    const QString key = ItemKey(m_list->currentItem());
    if (key.isEmpty()) return;
    if (IsCategoryKey(key))
        SelectCategory(key);
    else
        OpenDocumentForm(4);
}

// Hands ID, number and name, in that order and counted from 1, to the caller through the shared
// return array. A category, or several selected rows, brings the message and false, and the array
// keeps what it held.
bool frmDocuments::ReturnChosenDocument()
{
    const QString key = GetCurrentKey();
    if (IsDocumentKey(key)) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            if (ItemKey(item) != key) continue;
            MivoCommon::TextArray answer(3, 1);
            answer(1, 1) = ItemID(key);
            answer(2, 1) = item->data(0, NumberRole).toString();
            answer(3, 1) = item->text(0);
            MivoCommon::ReturnArray() = answer;
            return true;
        }
    }
    MivoCommon::ShowMessage(QStringLiteral("SelectOnlyOneDocument"), Platform::vbExclamation);
    return false;
}

// ---- category history -------------------------------------------------------------

QStringList frmDocuments::HistoryKeys(bool back) const
{
    QStringList keys;
    for (const QAction *a : (back ? m_backMenu : m_forwardMenu)->actions()) keys << a->data().toString();
    return keys;
}

// Documents are looked up in the list and categories in the tree, so an item not loaded at the
// moment has an empty caption.
QString frmDocuments::GetKeyCaption(const QString &key) const
{
    if (IsDocumentKey(key)) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (ItemKey(m_list->topLevelItem(i)) == key) return m_list->topLevelItem(i)->text(0);
        return QString();
    }
    const QTreeWidgetItem *node = MivoCommon::TreeNodeByKey(m_tree, TreeKey(key));
    return node ? node->text(0) : QString();
}

// Puts the current category at the front of the Back menu. A category equal to the front entry is
// not entered twice, so refreshing the same one adds nothing. One without a caption is left out.
void frmDocuments::PushHistory()
{
    const QString key = GetCurrentKey();
    if (IsCategoryKey(key)) {
        const QList<QAction *> entries = m_backMenu->actions();
        const QString latest = entries.isEmpty() ? QString() : entries.first()->data().toString().section(u' ', 0, 0);
        const QString caption = GetKeyCaption(key);
        if (latest != key && !caption.isEmpty()) {
            auto *entry = new QAction(caption, m_backMenu);
            // The number is the count of entries before this one: the first category gives "c12
            // 0", the next one "c15 1". Readers take the part before the space as the key.
            entry->setData(key + u' ' + QString::number(entries.size()));
            entry->setEnabled(false);
            m_backMenu->insertAction(entries.isEmpty() ? nullptr : entries.first(), entry);
            // A new place makes the forward entries void. Deleting a QAction also takes it out of
            // its menu, so the button state below sees the empty menu.
            qDeleteAll(m_forwardMenu->actions());
        }
    }
    Button(QStringLiteral("Back"))->setEnabled(!m_backMenu->actions().isEmpty());
    Button(QStringLiteral("Forward"))->setEnabled(!m_forwardMenu->actions().isEmpty());
}

// Goes to the front entry of one menu and moves that entry to the front of the other. PushHistory
// does not run during the step, so the buttons are set here: the opposite one on, and the own one
// off once its menu is empty.
void frmDocuments::StepHistory(bool back)
{
    QMenu *own = back ? m_backMenu : m_forwardMenu, *other = back ? m_forwardMenu : m_backMenu;
    const QList<QAction *> entries = own->actions();
    if (entries.isEmpty()) return;
    QAction *entry = entries.first();
    GoToKey(entry->data().toString().section(u' ', 0, 0));
    Button(back ? QStringLiteral("Forward") : QStringLiteral("Back"))->setEnabled(true);
    own->removeAction(entry);
    // The menu receiving the entry becomes its parent too. QMenu::clear deletes the actions a menu
    // owns, so the entry must belong to the menu it now stands in.
    entry->setParent(other);
    const QList<QAction *> others = other->actions();
    other->insertAction(others.isEmpty() ? nullptr : others.first(), entry);
    if (own->actions().isEmpty()) Button(back ? QStringLiteral("Back") : QStringLiteral("Forward"))->setEnabled(false);
}

// The flag keeps RefreshCategory from pushing an entry. Exceptions are swallowed so that the flag
// is always reset; left on, it would stop the history for good. A category no longer in the tree
// leaves the view unchanged.
void frmDocuments::GoToKey(const QString &key)
{
    m_navigatingHistory = true;
    try {
        if (IsDocumentKey(key)) {
            m_list->clearSelection();
            for (int i = 0; i < m_list->topLevelItemCount(); ++i)
                if (ItemKey(m_list->topLevelItem(i)) == key) m_list->topLevelItem(i)->setSelected(true);
        } else if (!key.isEmpty()) {
            SelectCategory(key);
        }
    } catch (...) {
    }
    m_navigatingHistory = false;
}

// ---- cut, copy, paste and moves -------------------------------------------------

bool frmDocuments::RememberSelection(int operation)
{
    m_clipboardOperation = operation;
    m_clipboardKeys.clear();
    m_clipboardTexts.clear();
    if (m_listHasFocus) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            if (!item->isSelected()) continue;
            m_clipboardKeys << ItemKey(item);
            m_clipboardTexts << item->text(0);
        }
        return true;
    }
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node) return false;
    m_clipboardKeys << NodeKey(node);
    m_clipboardTexts << node->text(0);
    return true;
}

bool frmDocuments::ClickCut() { return RememberSelection(2); }
bool frmDocuments::ClickCopy() { return RememberSelection(1); }
bool frmDocuments::ClickPaste()
{
    try {
        const QString target = GetCurrentKey();
        if (m_clipboardOperation == 1) return LoadCategories();
        if (m_clipboardOperation != 2) return false;
        // A cut is carried out as if the items had been dragged to the target, so both ways share
        // the checks and the tree update in DropOnKey. The result true says that the paste was
        // tried, not that items were moved.
        m_dragKeys = m_clipboardKeys;
        m_dragTexts = m_clipboardTexts;
        if (!target.isEmpty()) DropOnKey(target);
        return true;
    } catch (...) {
        return false;
    }
}

bool frmDocuments::IsValidDrop(const QString &KeyNode, const QStringList &arr) const
{
    // The namespace is needed: without it the name would find this method, which would call itself
    // without end.
    return MivoDocuments::IsValidDrop(KeyNode, arr);
}

// Moves m_dragKeys into the target. The order matters: check, store, and only then change the
// tree, so that it does not show a move the database refused. An item dropped on itself ends
// quietly, as a short slip of the mouse can cause that.
void frmDocuments::DropOnKey(const QString &target)
{
    try {
        if (m_dragKeys.size() == 1 && m_dragKeys.first() == target) return;
        if (!IsValidDrop(target, m_dragKeys)) {
            // A category removed on another workstation since the tree was
            // read: said, and the tree read again.
            if (IsGoneCategory(target)) {
                MivoCommon::ShowMessage(QStringLiteral("CategoryNotCurrent"), Platform::vbExclamation);
                LoadCategories();
                UpdateToolbarState();
            }
            return;
        }
        if (MoveItems(target, m_dragKeys) != MoveResult::Moved) {
            // Nothing was stored: the tree shows the categories where they are.
            LoadCategories();
            UpdateToolbarState();
            return;
        }
        // The moved categories go under the target's node with what lies beneath them.
        QTreeWidgetItem *current = m_tree->currentItem();
        QTreeWidgetItem *targetNode = MivoCommon::TreeNodeByKey(m_tree, TreeKey(target));
        // A category without sub-categories is not marked open: it opens to
        // show what it gets.
        if (targetNode && targetNode->childCount() == 0) targetNode->setExpanded(true);
        for (const QString &key : m_dragKeys) {
            // Documents have no node, so for them the reloaded list is enough. A moved category
            // without a node in the tree is passed over too.
            if (!IsCategoryKey(key) || !targetNode) continue;
            QTreeWidgetItem *node = MivoCommon::TreeNodeByKey(m_tree, TreeKey(key));
            if (!node) continue;
            QTreeWidgetItem *parent = node->parent();
            // removeChild and takeTopLevelItem hand the node over without deleting it, and
            // addChild gives it to its new parent with its children. A top-level node has no
            // parent item, hence the two ways.
            if (parent)
                parent->removeChild(node);
            else
                m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(node));
            targetNode->addChild(node);
            // The view holds the expanded state and loses it when a node leaves the tree, so it is
            // set only after the node is back in.
            node->setExpanded(true);
        }
        if (current) m_tree->setCurrentItem(current);
        RefreshCategory();
    } catch (...) {
        MivoCommon::ReportCaught("DropOnKey");
    }
}

// ---- mouse, focus and drag ------------------------------------------------------

QString frmDocuments::KeyAt(QTreeWidget *view, const QPoint &at) const
{
    QTreeWidgetItem *item = view->itemAt(at);
    return view == m_tree ? NodeKey(item) : ItemKey(item);
}

// Runs until the items are dropped or the drag is given up. The drag object takes over the mime
// data, and Qt deletes the drag itself afterwards.
void frmDocuments::StartDrag(QTreeWidget *source)
{
    if (m_dragKeys.isEmpty()) return;
    auto *data = new QMimeData;
    data->setData(DragFormat, m_dragKeys.join(u' ').toUtf8());
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setPixmap(StyleIcon(QStyle::SP_FileIcon).pixmap(16));
    drag->exec(Qt::MoveAction);
}

// Replaces the views' own mouse and drag handling where the form needs its own. Returning true
// ends the event here; a case left with break goes on to the base class and then to the view.
bool frmDocuments::eventFilter(QObject *watched, QEvent *event)
{
    try {
        const bool onTree = watched == m_tree || watched == m_tree->viewport();
        const bool onList = watched == m_list || watched == m_list->viewport();
        if (!onTree && !onList) return StackedForm::eventFilter(watched, event);
        QTreeWidget *view = onTree ? m_tree : m_list;
        switch (event->type()) {
        // Remembers which view had the focus last. It stays when the focus goes to neither view,
        // so a toolbar command still knows its item.
        case QEvent::FocusIn: m_listHasFocus = onList; break;
        case QEvent::KeyRelease: {
            // Handled on release, when the view has already moved its current item on the press;
            // the list is then loaded for the new category.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (onTree
                && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
                    || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown))
                RefreshCategory();
            if (onList && (key == Qt::Key_Return || key == Qt::Key_Enter)) OpenSelectedItem();
            break;
        }
        case QEvent::MouseButtonPress: {
            if (watched != view->viewport()) break;
            m_listHasFocus = onList;
            // Below level 3 nothing can be dragged, so the press is left to the view.
            if (m_documentControl != 3) break;
            auto *mouse = static_cast<QMouseEvent *>(event);
            QTreeWidgetItem *item = view->itemAt(mouse->position().toPoint());
            m_pressAt = mouse->position().toPoint();
            if (onTree) {
                if (item) {
                    m_tree->setCurrentItem(item);
                    m_dragKeys = {NodeKey(item)};
                    m_dragTexts = {item->text(0)};
                    RefreshCategory();
                }
                // A press only arms the drag. It starts in MouseMove once the pointer is far
                // enough away, so that a plain click moves nothing.
                m_dragArmed = mouse->button() == Qt::LeftButton && item;
                return item != nullptr;
            }
            // With Ctrl or Shift the view extends the selection itself, and this press does not
            // arm a drag.
            if (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) break;
            if (!item) {
                // A click on empty space drops both the current row and the selection, so the
                // toolbar goes back to the tree's category.
                m_list->setCurrentItem(nullptr);
                m_list->clearSelection();
                UpdateToolbarState();
                return true;
            }
            // A row already selected keeps the whole selection, so several rows can be dragged by
            // pressing on one of them.
            if (!item->isSelected()) {
                m_list->clearSelection();
                item->setSelected(true);
            }
            // NoUpdate changes the current row alone; the default would reduce a selection of
            // several rows to this one.
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            m_list->setFocus();
            m_dragKeys.clear();
            m_dragTexts.clear();
            for (int i = 0; i < m_list->topLevelItemCount(); ++i)
                if (m_list->topLevelItem(i)->isSelected()) {
                    m_dragKeys << ItemKey(m_list->topLevelItem(i));
                    m_dragTexts << m_list->topLevelItem(i)->text(0);
                }
            UpdateToolbarState();
            m_dragArmed = mouse->button() == Qt::LeftButton;
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_dragArmed || m_documentControl != 3 || !(mouse->buttons() & Qt::LeftButton)) break;
            if ((mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) break;
            // Disarmed before the drag starts, since StartDrag does not return until the drag is
            // over and the button release may not arrive here.
            m_dragArmed = false;
            StartDrag(view);
            return true;
        }
        case QEvent::MouseButtonRelease: m_dragArmed = false; break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both event types.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (m_documentControl != 3 || !drag->mimeData()->hasFormat(DragFormat)) {
                drag->ignore();
                return true;
            }
            const QPoint at = drag->position().toPoint();
            // Near the top or the bottom edge the view scrolls by a line.
            if (QTreeWidgetItem *item = view->itemAt(at)) {
                if (at.y() < TwipsToPixels(200)) view->scrollToItem(view->itemAbove(item));
                if (at.y() > view->viewport()->height() - TwipsToPixels(200)) view->scrollToItem(view->itemBelow(item));
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (m_documentControl == 3 && drop->mimeData()->hasFormat(DragFormat)) {
                // The target is the item under the pointer in either view, so a sub-category in
                // the list can receive items as well as a node of the tree. True is returned in
                // any case, which keeps QTreeWidget from moving rows by itself.
                const QString target = KeyAt(view, drop->position().toPoint());
                drop->acceptProposedAction();
                if (!target.isEmpty()) DropOnKey(target);
            }
            return true;
        }
        default: break;
        }
    } catch (...) {
        // Mouse and drag handling never stops the form.
    }
    return StackedForm::eventFilter(watched, event);
}

} // namespace MivoDocuments
