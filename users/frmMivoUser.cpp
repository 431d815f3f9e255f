/*
 * Edits a user account with its menu rights, additional permissions and toolbar. ClearCard resets
 * the controls and loads the three sets of rights by the user's ID, the menu tree first because
 * toolbar entries take their captions and icons from its nodes. Edits then stay in the tree, grid
 * and list until AddChecks gathers them through CurrentRights into the save. A password reset runs
 * beside this: ResetChanged makes a one-time password, shows it and switches on the bindings that
 * store its encoded form, and CardSaved wipes it.
 */
#include "users/frmMivoUser.h"

#include "common/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "common/TreeRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "database/Login.h"
#include "fillers/Loaders.h"
#include "platform/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/Icons.h"
#include "shell/Menu.h"
#include "users/Passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>
#include <functional>

namespace MivoUsers {

using namespace MivoForms;

namespace {

// Data role under which a toolbar entry keeps its menu item number. The number is what gets saved;
// text and icon are for display.
constexpr int ItemRole = Qt::UserRole + 10;

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) b->setProperty("Tag", tag);
    // In a dialog a push button may otherwise react to Enter pressed in a field, which here would
    // change the toolbar by accident.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *Frame(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *f = new QGroupBox(text, parent);
    f->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) f->setProperty("Tag", tag);
    return f;
}

// The item of a menu node: its key without the letter "c"; 0 for none.
int NodeItem(const QTreeWidgetItem *node)
{
    // The key "12c" gives 12. A key that is no number once the letter is gone gives 0, which
    // callers treat as no menu item.
    QString key = MivoCommon::TreeNodeKey(node);
    key.remove(u'c');
    bool ok = false;
    const int item = key.toInt(&ok);
    return ok ? item : 0;
}

void ForEachNode(QTreeWidget *tree, const std::function<void(QTreeWidgetItem *)> &visit)
{
    // Visits a node before its children, depth first. The lambda calls itself by name, which is
    // why it is held in a std::function and captured by reference. A visitor must not delete
    // nodes, as the loop goes on using them.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        visit(node);
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
}

bool IsTrueText(const QString &text)
{
    // Accepts the word in any case as well as numbers: "true", "-1" and "1" count as true, while
    // "0", "False" and an empty text do not.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

// The current rows of one of the user's tables: key column, value column.
std::vector<std::pair<QString, QString>> ReadUserRows(const QString &table, const QString &userId,
                                                      const QString &keyColumn, const QString &valueColumn,
                                                      const QString &order)
{
    std::vector<std::pair<QString, QString>> rows;
    const QString user = MivoDataBase::IDToSQL(userId);
    // Without a usable ID there is no user to read for, and the empty result leaves all rights off
    // and the toolbar bare.
    if (user.isEmpty()) return rows;
    // Table, column and order names go into the statement as they are, so callers must pass fixed
    // names, as they do here. The user ID is converted by IDToSQL first.
    const QString sql = QStringLiteral("SELECT ") + keyColumn + QStringLiteral(", ") + valueColumn
                        + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE MivoUserID = ") + user
                        + QStringLiteral(" ORDER BY ") + order;
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs))
        return rows;
    for (; !rs.eof(); rs.moveNext())
        rows.emplace_back(MivoDataBase::GetFieldValue(rs.field(0), QStringLiteral("0")),
                          MivoDataBase::GetFieldValue(rs.field(1), QString()));
    return rows;
}

} // namespace

frmMivoUser::frmMivoUser(QWidget *parent) : RecordCard(QStringLiteral("frmMivoUser"), 12900, 8100, 12300, 7000, parent)
{
    QWidget *pane = Pane();
    AddTextField(QStringLiteral("UserName"), "lblUserName", tr("User Name"), QStringLiteral("UserName"), "txtUserName",
                 QString());
    QLabel *languageLabel = CaptionLabel(pane, "lblLanguage", tr("Language"), QStringLiteral("MivoLanguage"));
    m_language = new QComboBox(pane);
    m_language->setObjectName(QStringLiteral("cboLanguage"));
    AddPaneRow(pane, languageLabel, m_language);
    m_enable = new QCheckBox(tr("User Enable"), pane);
    m_enable->setObjectName(QStringLiteral("chkUserEnable"));
    m_enable->setProperty("Tag", QStringLiteral("UserEnable"));
    m_reset = new QCheckBox(tr("Reset Password"), pane);
    m_reset->setObjectName(QStringLiteral("chkResetPassword"));
    m_reset->setProperty("Tag", QStringLiteral("ResetPassword"));
    m_lblReset = new QLabel(tr("The Password will be reset to:"), pane);
    m_lblReset->setObjectName(QStringLiteral("lblResetPassword"));
    m_lblReset->setProperty("Tag", QStringLiteral("SetPasswordTo"));
    m_lblReset->setWordWrap(true);
    m_lblPassword = new QLabel(pane);
    m_lblPassword->setObjectName(QStringLiteral("lblPassword"));
    QFont bold = m_lblPassword->font();
    bold.setBold(true);
    m_lblPassword->setFont(bold);
    // Lets the one-time password be copied from the card instead of being typed off.
    m_lblPassword->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The flags under the language box; the new password beside its caption.
    QGridLayout *rows = PaneRows(pane);
    // AddPaneRow without a label or field reserves an empty row and returns its number, and the
    // check box is then put into column 1 of it. The cast tells the compiler which kind of null
    // pointer is meant.
    rows->addWidget(m_enable, AddPaneRow(pane, nullptr, static_cast<QWidget *>(nullptr)), 1);
    rows->addWidget(m_reset, AddPaneRow(pane, nullptr, static_cast<QWidget *>(nullptr)), 1);
    AddPaneRow(pane, m_lblReset, m_lblPassword);

    QGroupBox *permissions =
        Frame(pane, "fraAdditionalPermissions", tr("Additional Permissions"), QStringLiteral("AdditionalPermissions"));
    m_permissions = new Platform::FlexGrid(permissions);
    m_permissions->setObjectName(QStringLiteral("flexAdditionalPermissions"));
    // Column 0 shows the permission and column 3 its state in words. Columns 1 and 2 hold the type
    // number and the state as "-1" or "0", and these two are what CurrentRights reads.
    m_permissions->SetCols(4);
    m_permissions->SetRows(1);
    m_permissions->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    // One combo box serves the whole grid: it shows the state of the current row and writes a
    // choice back to that row.
    m_permissionEnable = new QComboBox(permissions);
    m_permissionEnable->setObjectName(QStringLiteral("cboPermissionEnable"));
    LayOutGridFrame(permissions, m_permissions, {}, 1500);
    permissions->layout()->addWidget(m_permissionEnable);
    AddPaneRow(pane, nullptr, permissions, 1);

    // The toolbar and the menu in columns of their own right of the fields.
    QGroupBox *toolbar = Frame(pane, "fraToolbar", tr("Toolbar"), QString());
    m_toolbar = new QListWidget(toolbar);
    m_toolbar->setObjectName(QStringLiteral("picToolbar"));
    m_toolbar->setIconSize(QSize(24, 24));
    // The arrows follow the layout below: the toolbar stands left of the menu, so "<<" brings the
    // current menu item over and ">>" takes an entry out.
    m_add = Button(toolbar, "cmdToolbarAdd", QStringLiteral("<<"), QString());
    m_remove = Button(toolbar, "cmdToolbarDelete", QStringLiteral(">>"), QString());
    m_up = Button(toolbar, "cmdToolbarUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"));
    m_down = Button(toolbar, "cmdToolbarDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"));
    auto *toolbarColumn = new QVBoxLayout(toolbar);
    toolbarColumn->addWidget(m_toolbar, 1);
    for (QPushButton *b : {m_add, m_remove, m_up, m_down}) toolbarColumn->addWidget(b);

    QGroupBox *menu = Frame(pane, "fraUserMenu", tr("Menu"), QString());
    m_tree = new QTreeWidget(menu);
    m_tree->setObjectName(QStringLiteral("tvUserMenu"));
    m_tree->setHeaderHidden(true);
    (new QVBoxLayout(menu))->addWidget(m_tree);
    m_tree->setMinimumSize(TwipsToPixels(3000), TwipsToPixels(4000));
    // The span is the row count at this moment, so both columns must be placed after all field
    // rows have been added; a row added later would not be covered.
    rows->addWidget(toolbar, 0, 2, rows->rowCount(), 1);
    rows->addWidget(menu, 0, 3, rows->rowCount(), 1);
    toolbar->setMaximumWidth(TwipsToPixels(1500));
    rows->setColumnStretch(3, 2);

    // A fallback for when no image list has been handed in through SetMenuIconsList.
    m_ownImages = new MivoCommon::ImageList(this);
    FillMenuImageList(*m_ownImages);

    FieldBinding language{QStringLiteral("UserLanguage"), FieldBinding::Value};
    // The bindings hold functions rather than values, so the control is read when the function is
    // called and not while the card is being built.
    language.value = [this] { return QString::number(MivoCommon::GetComboID(m_language, -1)); };
    Bind(language);
    FieldBinding enable{QStringLiteral("UserEnable"), FieldBinding::Value};
    enable.value = [this] { return m_enable->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
    Bind(enable);
    // Written only with a new one-time password, which must be changed at the next login.
    FieldBinding password{QStringLiteral("UserPassword"), FieldBinding::Value};
    // This is the encoded form. The readable password stays in m_oneTime and goes to no binding.
    password.value = [this] { return m_storedPassword; };
    Bind(password);
    FieldBinding change{QStringLiteral("PasswordChange"), FieldBinding::Value};
    change.value = [] { return QStringLiteral("True"); };
    Bind(change);

    // itemChanged is also emitted for changes made by code, including a new font, so routines that
    // set ticks must block the tree's signals.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int) { NodeTicked(node); });
    connect(m_permissions, &Platform::FlexGrid::RowColChange, this, [this] { PermissionRowChosen(); });
    // activated is emitted for a choice by the user and not for a selection made by code, so
    // PermissionRowChosen can set the combo box without writing back to the grid.
    connect(m_permissionEnable, &QComboBox::activated, this, [this] { PermissionValueChosen(); });
    connect(m_reset, &QCheckBox::toggled, this, [this] { ResetChanged(); });
    connect(m_add, &QPushButton::clicked, this, [this] { AddToolbarEntry(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveToolbarEntry(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveToolbarEntry(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveToolbarEntry(1); });
}

QObject *frmMivoUser::MenuIconsList() const { return m_images; }

// An object of another type becomes null through the cast, and the card then falls back on its own
// images.
void frmMivoUser::SetMenuIconsList(QObject *images) { m_images = qobject_cast<MivoCommon::ImageList *>(images); }

void frmMivoUser::CardOpened()
{
    SetSecondryFormType(UserFormType);
    MivoDataBase::LoadLanguageCombo(m_language, 0);
    MivoCommon::SetComboTypeTag(m_permissionEnable, 27);
    m_permissions->SetTag(QStringLiteral("List 0###0 PermissionTypeText 0###3 EnableText"));
    MivoCommon::SetTreeImageList(m_tree, m_images ? m_images : m_ownImages);
}

// Also the place where the user's rights are loaded, so ID and action must be set before it runs.
// The order matters at two points: the old password is dropped before ResetChanged, and the tree
// is filled before the toolbar.
void frmMivoUser::ClearCard()
{
    m_enable->setChecked(true);
    if (m_language->count() > 0) m_language->setCurrentIndex(0);
    if (m_permissionEnable->count() > 0) m_permissionEnable->setCurrentIndex(0);
    // ResetChanged makes a password only while m_oneTime is empty, so without this a new user
    // could be given the password made for the previous one.
    m_oneTime.clear();
    m_storedPassword.clear();
    {
        // A new user starts with the reset ticked and so gets a first password. The signal is
        // blocked and ResetChanged called directly below, because toggled is silent when the tick
        // does not change; this way it runs once in either case.
        const QSignalBlocker block(m_reset);
        m_reset->setChecked(Action() == 1);
    }
    ResetChanged();
    LoadMenuRights();
    LoadToolbar();
    LoadPermissions();
}

void frmMivoUser::FillCard(Db::Recordset &record)
{
    const QString language =
        MivoDataBase::GetFieldValue(record.field(QStringLiteral("UserLanguage")), QStringLiteral("0"));
    MivoCommon::SelectComboByID(m_language, language.toInt(), false, QString());
    // A record without a value is shown as disabled, whereas ClearCard starts a new user as
    // enabled.
    m_enable->setChecked(
        IsTrueText(MivoDataBase::GetFieldValue(record.field(QStringLiteral("UserEnable")), QStringLiteral("False"))));
}

void frmMivoUser::LockCard(bool locked)
{
    // Stored first, because UpdateToolbarButtons at the end reads it to decide on Up and Down.
    m_locked = locked;
    m_language->setEnabled(!locked);
    m_enable->setEnabled(!locked);
    m_permissionEnable->setEnabled(!locked);
    // When adding, the reset stays ticked and cannot be changed, since a new user needs a
    // password.
    m_reset->setEnabled(Action() != 1 && !locked);
    m_toolbar->setEnabled(!locked);
    m_add->setEnabled(!locked);
    m_remove->setEnabled(!locked);
    UpdateToolbarButtons();
}

// Replaces the whole save instead of adding to it, so whatever was put into it before is lost. The
// rights are a copy taken at this moment; later changes in the controls do not reach it.
void frmMivoUser::AddChecks(RecordSave &save) const { save = UserSave(CurrentRights(), ID()); }

void frmMivoUser::CardSaved()
{
    // The answer is one cell holding the user's ID, with indexes counted from 1. It goes into the
    // return arrays of both namespaces, so a caller finds it in either.
    MivoCommon::TextArray answer(1, 1);
    answer(1, 1) = ID();
    MivoCommon::ReturnArray() = answer;
    MivoForms::ReturnArray() = answer;
    // The password has been stored; it is not shown again.
    m_oneTime.clear();
    m_storedPassword.clear();
    m_lblPassword->clear();
}

void frmMivoUser::ResetChanged()
{
    const bool reset = m_reset->isChecked();
    // Unticking and ticking again brings back the same password, so one already noted down stays
    // valid until the card is saved or cleared.
    if (reset && m_oneTime.isEmpty()) {
        m_oneTime = GenerateOneTimePassword();
        m_storedPassword = MivoCommon::EncodePassword(m_oneTime);
    }
    // With the reset off, both columns are left out of the bindings in use, so saving other
    // changes does not touch the password or demand a new one at the next login.
    SetBindingActive(QStringLiteral("UserPassword"), reset);
    SetBindingActive(QStringLiteral("PasswordChange"), reset);
    m_lblPassword->setText(reset ? m_oneTime : QString());
    m_lblReset->setVisible(reset);
    m_lblPassword->setVisible(reset);
}

void frmMivoUser::LoadMenuRights()
{
    try {
        // SetTick would otherwise set off NodeTicked, which spreads ticks to folders and
        // sub-items, and the tree would no longer show the rights as stored.
        const QSignalBlocker block(m_tree);
        LoadMenuTextImage(m_tree, true, true);
        const auto rows = ReadUserRows(QStringLiteral("MivoUserMenu"), ID(), QStringLiteral("MivoMenuIndexID"),
                                       QStringLiteral("MenuEnable"), QStringLiteral("ObjectID"));
        ForEachNode(m_tree, [&](QTreeWidgetItem *node) {
            // Every item can be granted, built into this program yet or not.
            node->setDisabled(false);
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            bool on = false;
            const QString item = QString::number(NodeItem(node));
            // The first matching row decides. Rows come in the order of ObjectID, so of two rows
            // for one item the one with the lower ObjectID counts; an item without a row stays
            // unticked.
            for (const auto &[key, value] : rows)
                if (key == item) {
                    on = IsTrueText(value);
                    break;
                }
            SetTick(node, on);
        });
        if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetUserMenu"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
    }
}

void frmMivoUser::SetTick(QTreeWidgetItem *node, bool on)
{
    // Tick and bold type are kept in step here. Both calls change the item and can emit
    // itemChanged, so callers block the tree's signals first.
    node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    QFont font = node->font(0);
    font.setBold(on);
    node->setFont(0, font);
}

// Carries a user's tick through the tree, upwards when it is set and downwards when it is removed.
// The flag and the blocker keep the changes made here from calling the method again.
void frmMivoUser::NodeTicked(QTreeWidgetItem *node)
{
    if (m_ticking || !node) return;
    m_ticking = true;
    const QSignalBlocker block(m_tree);
    m_toolbar->setCurrentRow(-1);
    const bool on = node->checkState(0) == Qt::Checked;
    if (on) {
        // A ticked item needs its folders in the menu.
        for (QTreeWidgetItem *n = node; n; n = n->parent()) SetTick(n, true);
    } else {
        // Unticking a folder clears everything beneath it, but the folders above keep their ticks.
        // Ticking a folder, in contrast, leaves its sub-items as they were.
        std::function<void(QTreeWidgetItem *)> untick = [&](QTreeWidgetItem *n) {
            SetTick(n, false);
            for (int i = 0; i < n->childCount(); ++i) untick(n->child(i));
        };
        untick(node);
    }
    m_ticking = false;
}

QTreeWidgetItem *frmMivoUser::NodeOfItem(int item) const
{
    // The reverse of NodeItem: item 12 is looked up as "12c". Callers must allow for null when the
    // tree has no such node.
    return MivoCommon::TreeNodeByKey(m_tree, QString::number(item) + u'c');
}

// Appends an entry at the end of the toolbar, with the best display available: an icon, else the
// node's text, else the bare number.
void frmMivoUser::AddEntry(int item)
{
    auto *entry = new QListWidgetItem(m_toolbar);
    entry->setData(ItemRole, item);
    if (QTreeWidgetItem *node = NodeOfItem(item)) {
        entry->setToolTip(node->text(0));
        MivoCommon::ImageList *images = m_images ? m_images : m_ownImages;
        const QString key = GetMenuImageKey(images, MenuNodeCommand(node));
        if (!key.isEmpty())
            entry->setIcon(images->icon(key));
        else
            entry->setText(node->text(0));
    } else {
        // An item without a node in the tree still gets an entry, so that saving the card does not
        // silently drop it from the user's toolbar.
        entry->setText(QString::number(item));
    }
}

void frmMivoUser::LoadToolbar()
{
    try {
        m_toolbar->clear();
        const auto rows = ReadUserRows(QStringLiteral("MivoUserToolbar"), ID(), QStringLiteral("MivoMenuIndexID"),
                                       QStringLiteral("OrderRow"), QStringLiteral("OrderRow"));
        // The rows arrive sorted by OrderRow, so appending them restores the saved order and the
        // value itself is not needed.
        for (const auto &row : rows) AddEntry(row.first.toInt());
        m_toolbar->setCurrentRow(-1);
        UpdateToolbarButtons();
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetUserToolbar"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
    }
}

void frmMivoUser::AddToolbarEntry()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    const int item = NodeItem(node);
    // A folder is no command; an item is listed once.
    if (!node || item <= 0 || node->childCount() > 0) return;
    for (int i = 0; i < m_toolbar->count(); ++i)
        if (m_toolbar->item(i)->data(ItemRole).toInt() == item) return;
    AddEntry(item);
    // The new entry is not selected, so ">>", Up and Down do nothing until the user picks one.
    m_toolbar->setCurrentRow(-1);
    UpdateToolbarButtons();
}

void frmMivoUser::RemoveToolbarEntry()
{
    const int row = m_toolbar->currentRow();
    // A list can have a current row that is not selected, so both are checked before anything is
    // removed. takeItem gives up ownership of the entry, hence the delete.
    if (row >= 0 && m_toolbar->currentItem() && m_toolbar->currentItem()->isSelected()) delete m_toolbar->takeItem(row);
    m_toolbar->setCurrentRow(-1);
    UpdateToolbarButtons();
}

void frmMivoUser::MoveToolbarEntry(int step)
{
    const int row = m_toolbar->currentRow();
    if (row < 0 || !m_toolbar->currentItem()->isSelected()) return;
    const int to = row + step;
    // Up on the first entry gives -1 and Down on the last gives the count; both leave the list as
    // it is.
    if (to < 0 || to >= m_toolbar->count()) return;
    // The target index still holds after the entry is taken out. With A, B, C, row 0 and step 1,
    // taking A leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem *entry = m_toolbar->takeItem(row);
    m_toolbar->insertItem(to, entry);
    m_toolbar->setCurrentRow(to);
    // The click moved the focus to the button; giving it back keeps the moved entry visibly
    // selected.
    m_toolbar->setFocus();
}

void frmMivoUser::UpdateToolbarButtons()
{
    // With fewer than two entries there is nothing to reorder.
    const bool two = m_toolbar->count() >= 2;
    m_up->setEnabled(two && !m_locked);
    m_down->setEnabled(two && !m_locked);
}

void frmMivoUser::LoadPermissions()
{
    try {
        m_permissions->SetRows(1);
        m_permissions->SetColWidth(0, 3000);
        m_permissions->SetColWidth(1, 0);
        m_permissions->SetColWidth(2, 0);
        m_permissions->SetColWidth(3, 1500);
        // Lists the permission types from the constants, not from the user's rows, so permissions
        // the user has never been given are shown too.
        MivoDataBase::LoadConstantsFlex(m_permissions, QStringLiteral("PermissionType"));
        const auto rows = ReadUserRows(QStringLiteral("MivoUserPermissions"), ID(), QStringLiteral("PermissionType"),
                                       QStringLiteral("PermissionEnable"), QStringLiteral("ObjectID"));
        for (int r = 1; r < m_permissions->Rows(); ++r) {
            // A permission without a row for this user counts as off.
            QString value = QStringLiteral("0");
            for (const auto &[type, enabled] : rows)
                if (type == m_permissions->TextMatrix(r, 1)) {
                    value = IsTrueText(enabled) ? QStringLiteral("-1") : QStringLiteral("0");
                    break;
                }
            m_permissions->SetTextMatrix(r, 2, value);
        }
        // Turns the values of column 2 into words in column 3, so column 2 must be filled first.
        MivoDataBase::SetFlexColumnConstants(*m_permissions, QStringLiteral("Enable"), 2, 3, true);
        if (m_permissions->Rows() > 1) m_permissions->SetRow(1);
        // Called directly because choosing row 1 need not emit a change if it was current already.
        // Without permission rows it returns at once.
        PermissionRowChosen();
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetUserPermissions"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
    }
}

void frmMivoUser::PermissionRowChosen()
{
    const int row = m_permissions->Row();
    if (row < 1) return;
    m_toolbar->setCurrentRow(-1);
    const bool on = IsTrueText(m_permissions->TextMatrix(row, 2));
    // The combo box uses -1 for on and 0 for off, so other true values, such as "1" or "True", are
    // first reduced to -1.
    MivoCommon::SelectComboByID(m_permissionEnable, on ? -1 : 0, false, QString());
}

void frmMivoUser::PermissionValueChosen()
{
    const int row = m_permissions->Row();
    if (row < 1) return;
    m_toolbar->setCurrentRow(-1);
    // Value and words are changed together, since CurrentRights reads column 2 while the user sees
    // column 3. Nothing is stored until the card is saved.
    m_permissions->SetTextMatrix(row, 2, QString::number(MivoCommon::GetComboID(m_permissionEnable, -1)));
    m_permissions->SetTextMatrix(row, 3, m_permissionEnable->currentText());
}

// Collects the state of the three controls for the save, without changing them.
UserRights frmMivoUser::CurrentRights() const
{
    UserRights rights;
    ForEachNode(m_tree, [&](QTreeWidgetItem *node) {
        // Unticked items are included with false, so the save can tell a withdrawn right from one
        // it knows nothing about. Nodes without a positive number are left out.
        if (const int item = NodeItem(node); item > 0)
            rights.menu.emplace_back(item, node->checkState(0) == Qt::Checked);
    });
    for (int r = 1; r < m_permissions->Rows(); ++r) {
        bool ok = false;
        const int type = m_permissions->TextMatrix(r, 1).toInt(&ok);
        // A row whose type is not a number is skipped rather than passed on as type 0.
        if (ok) rights.permissions.emplace_back(type, IsTrueText(m_permissions->TextMatrix(r, 2)));
    }
    // The sequence of the list is the order of the toolbar; no separate position is passed along.
    for (int i = 0; i < m_toolbar->count(); ++i) rights.toolbar.push_back(m_toolbar->item(i)->data(ItemRole).toInt());
    return rights;
}

} // namespace MivoUsers
