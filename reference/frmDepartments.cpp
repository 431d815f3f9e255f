/*
 * Reads the departments as of the view date and shows them in a tree that is maintained or chosen
 * from, depending on m_action. LoadDepartments makes the nodes in the order ArrangeDepartments
 * gives, which puts a parent before its children. Adding and renaming happen in an editor opened
 * by OpenDepartment; when it returns, SecondryFormReturn rebuilds the tree and selects a
 * department again. ChooseOK hands the selection to the opener through the shared return array. A
 * node carries its department's key with a "c" in front, and the methods that write, read and
 * compare it must agree on that.
 */
#include "reference/frmDepartments.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/Rights.h"

#include <QFont>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QSet>
#include <QTreeWidget>
#include <exception>
#include <map>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

// Works in passes over the rows, because a child may be read before its parent: rows 2 (parent 1)
// and 1 (parent 0) come out as 1, then 2 under 1. Children listed ahead of their parents cost an
// extra pass for each such level.
std::vector<std::pair<DepartmentRow, QString>> ArrangeDepartments(const std::vector<DepartmentRow> &rows)
{
    std::vector<std::pair<DepartmentRow, QString>> placed;
    // known holds the ids that were read, placedIds those that already have a node. done is kept
    // by row and not by id, so that a second row with the same id can be ticked off as well.
    QSet<QString> known, placedIds;
    for (const DepartmentRow &r : rows) known.insert(r.id);
    std::vector<bool> done(rows.size(), false);
    // A row that names itself as parent is not a top row here, since its id is known. It is left
    // to the circle step below.
    auto isTop = [&](const DepartmentRow &r) {
        return r.parentId.isEmpty() || r.parentId == QStringLiteral("0") || !known.contains(r.parentId);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A second top row with the same id is passed over without being marked done; the passes
        // below mark it.
        if (!isTop(rows[i]) || placedIds.contains(rows[i].id)) continue;
        placed.push_back({rows[i], QString()});
        placedIds.insert(rows[i].id);
        done[i] = true;
    }
    for (;;) {
        bool progress = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (done[i]) continue;
            // This does not count as progress, as no node was added that another row could be
            // waiting for.
            if (placedIds.contains(rows[i].id)) { // a key read twice: one node
                done[i] = true;
                continue;
            }
            if (!placedIds.contains(rows[i].parentId)) continue;
            placed.push_back({rows[i], rows[i].parentId});
            placedIds.insert(rows[i].id);
            // A row placed here can serve as parent to later rows in the same pass, so rows sorted
            // from parent to child need only one.
            done[i] = progress = true;
        }
        if (progress) continue;
        // What is left hangs in a circle: its first row goes to the top, and
        // the circle unrolls under it.
        std::size_t i = 0;
        while (i < rows.size() && done[i]) ++i;
        // The loop ends here, with every row done. Otherwise row i has an id without a node, since
        // the pass just made ticked off the repeated ids. Placing it lets the next pass go on:
        // with 1 under 3, 2 under 1 and 3 under 2, row 1 goes to the top, then 2 under 1 and 3
        // under 2.
        if (i == rows.size()) break;
        placed.push_back({rows[i], QString()});
        placedIds.insert(rows[i].id);
        done[i] = true;
    }
    return placed;
}

frmDepartments::frmDepartments(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmDepartments"));
    // The chooser of the department kind: openers lock its buttons by that kind's right.
    m_formType = 16;
    resize(TwipsToPixels(4920), TwipsToPixels(4350));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvDepartment"));
    m_tree->setProperty("Tag", QStringLiteral("Department3"));
    m_tree->setHeaderHidden(true);
    m_cmdAddNew = new QPushButton(tr("Add New"), this);
    m_cmdAddNew->setObjectName(QStringLiteral("cmdAddNew"));
    m_cmdAddNew->setProperty("Tag", QStringLiteral("AddNew"));
    m_cmdRename = new QPushButton(tr("Rename"), this);
    m_cmdRename->setObjectName(QStringLiteral("cmdRename"));
    m_cmdRename->setProperty("Tag", QStringLiteral("Rename"));
    // The caption bar across the top; the tree beside Add New and Rename.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, TwipsToPixels(100), 0);
    frame->addWidget(m_caption);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(TwipsToPixels(120), 0, 0, 0);
    body->addWidget(m_tree, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(TwipsToPixels(240));
    buttons->addWidget(m_cmdAddNew);
    buttons->addWidget(m_cmdRename);
    buttons->addStretch(1);
    body->addLayout(buttons);
    frame->addLayout(body, 1);
    // The numbers are the Actions passed on to the editor: 1 adds a department under the selected
    // one, 2 renames the selected one.
    connect(m_cmdAddNew, &QPushButton::clicked, this, [this] { OpenDepartment(1); });
    connect(m_cmdRename, &QPushButton::clicked, this, [this] { OpenDepartment(2); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { ChooseOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// There is no field behind this property: it is the opposite of the caption bar's OK being
// visible. LoadForm sets that OK again from m_action, so a value set before loading lasts only if
// it agrees with the Action.
bool frmDepartments::StartPosition() const { return !m_caption->OKvisible(); }

void frmDepartments::SetStartPosition(bool workingList) { m_caption->setOKvisible(!workingList); }

// Drops the leading "c" of the node's key, so "c12" gives "12". Without a current node the result
// is empty, which the callers take as nothing selected.
QString frmDepartments::GetID() const
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node) return QString();
    return node->data(0, Qt::UserRole).toString().mid(1);
}

bool frmDepartments::SetFormLanguage()
{
    try {
        m_caption->SetLanguage(false);
        return MivoDataBase::SetFormLanguage(this);
    } catch (...) {
        return MivoCommon::ReportCaught("SetFormLanguage", false);
    }
}

void frmDepartments::LoadForm()
{
    m_caption->setCaption(QStringLiteral("Departaments"));
    SetFormLanguage();
    m_tree->clear();
    LoadDepartments();
    ShowButtons();
    m_caption->setOKvisible(m_action == 4);
}

// The lock is remembered and not just applied, so the ShowButtons call in LoadForm keeps to it
// when the lock was set before loading.
bool frmDepartments::LockButtons(bool blnLock)
{
    m_locked = blnLock;
    ShowButtons();
    return true;
}

void frmDepartments::ShowButtons()
{
    // Maintained from the menu, or chosen from: a card's user may make the
    // department he is looking for.
    const bool shown = m_action == 2 || m_action == 4;
    // The lock counts only outside maintenance: with Action 2 the buttons stay enabled even when
    // locked, with Action 4 a lock leaves them visible but disabled.
    const bool enabled = m_action == 2 || !m_locked;
    for (QPushButton *button : {m_cmdAddNew, m_cmdRename}) {
        button->setVisible(shown);
        button->setEnabled(enabled);
    }
}

bool frmDepartments::LoadDepartments()
{
    try {
        // Clearing deletes the nodes, so item pointers from before this call are invalid and a
        // selection must be read out first. If the read then fails, the tree stays empty.
        m_tree->clear();
        Db::Recordset rs;
        // The sort by name sets the order of the top-level departments. Those taken out of a
        // circle come after the others.
        if (!MivoDataBase::GetDBObjects(
                MivoDataBase::MainIndex, {QStringLiteral("Department")},
                QStringLiteral("SELECT ObjectID AS ID, Number, Name, MainDepartmentID AS ParentID "
                               "FROM Department ORDER BY Name"),
                MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
            throw std::runtime_error("The departments could not be read");
        std::vector<DepartmentRow> rows;
        for (; !rs.eof(); rs.moveNext())
            rows.push_back({MivoDataBase::GetFieldValue(rs.field(QStringLiteral("ID")), QString()),
                            MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()),
                            MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()),
                            MivoDataBase::GetFieldValue(rs.field(QStringLiteral("ParentID")), QString())});
        rs.close();
        std::map<QString, QTreeWidgetItem *> nodes;
        for (const auto &[row, parent] : ArrangeDepartments(rows)) {
            // The parent's node is already in the map because of the order of the rows. If it were
            // not, nodes[parent] would give null and the new item would belong to no tree.
            auto *node = parent.isEmpty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(nodes[parent]);
            node->setText(0, row.name);
            node->setData(0, Qt::UserRole, QStringLiteral("c") + row.id);
            node->setData(0, Qt::UserRole + 1, row.number); // the node's tag
            nodes[row.id] = node;
        }
        m_tree->expandAll();
        // Selecting the first node gives GetID and ChooseOK something to work on at once. An empty
        // tree has no such node and is left without a selection.
        if (QTreeWidgetItem *first = m_tree->topLevelItem(0)) {
            QFont bold = first->font(0);
            bold.setBold(true);
            first->setFont(0, bold);
            m_tree->setCurrentItem(first);
            m_tree->scrollToItem(first);
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDepartments"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmDepartments::OpenDepartment(qint32 action)
{
    try {
        const QString id = GetID();
        // An empty tree gets its first department at the top.
        if (id.isEmpty() && (action != 1 || m_tree->topLevelItemCount() > 0)) return;
        QWidget *editor = CreateFormByType(16);
        // An editor that already stands in the form stack is left as it is, so its properties are
        // not overwritten while it is in use.
        if (!editor || FormStack::PositionOf(editor) > 0) return;
        // "0" stands for no parent, and ArrangeDepartments puts such a row at the top.
        if (action == 1)
            editor->setProperty("MainID", id.isEmpty() ? QStringLiteral("0") : id);
        else
            editor->setProperty("ID", id);
        editor->setProperty("Action", action);
        editor->setProperty("SecondryFormType", 16);
        // Noted before the editor is shown, so that SecondryFormReturn finds both values whenever
        // the editor returns.
        m_editor = editor;
        m_adding = action == 1;
        ShowMivoForm(editor, this, false);
    } catch (...) {
        MivoCommon::ReportCaught("OpenDepartment");
    }
}

bool frmDepartments::SecondryFormReturn()
{
    // The department added (its editor's AddedID), else the one current.
    const QString added = m_editor && m_adding ? m_editor->property("AddedID").toString().trimmed() : QString();
    // Read before LoadDepartments clears the tree. If an add brought no AddedID, the department
    // that was current is selected again.
    const QString selected = added.isEmpty() ? GetID() : added;
    m_editor = nullptr;
    m_adding = false;
    if (!LoadDepartments()) return false;
    if (selected.isEmpty()) return true;
    // The wildcard with the recursive flag returns the nodes of all levels as one flat list. If
    // the wanted key is no longer among them, the first node stays selected, as LoadDepartments
    // left it.
    const QList<QTreeWidgetItem *> nodes =
        m_tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *node : nodes)
        if (node->data(0, Qt::UserRole).toString() == QStringLiteral("c") + selected) {
            m_tree->setCurrentItem(node);
            m_tree->scrollToItem(node);
            break;
        }
    return true;
}

void frmDepartments::ChooseOK()
{
    // Nothing selected (an empty tree): nothing is chosen.
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node) return;
    // A reference to the shared array, so the assignment replaces what was in it. The answer is
    // one column with key, number and name, such as 12, D-1, Assembly, and it is filled before the
    // form closes.
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer = MivoCommon::TextArray(3, 1);
    answer(1, 1) = GetID();
    answer(2, 1) = node->data(0, Qt::UserRole + 1).toString();
    answer(3, 1) = node->text(0);
    close();
}

void RegisterDepartmentForm()
{
    RegisterForm(QStringLiteral("frmDepartments"), [] { return new frmDepartments; });
}

} // namespace MivoReference
