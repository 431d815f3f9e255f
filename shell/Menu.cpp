/*
 * Builds the menu tree for the current language and narrows it to what the user may run.
 * LoadMenuTextImage asks GetUserMenuFilter for an SQL condition, splices it into the menu query
 * and has LoadDBTreeView fill the tree. It then walks the finished nodes, giving folders their
 * picture and disabling leaves whose command the dispatcher reports as unavailable. The commands
 * must therefore be registered before the tree is loaded, because availability is asked once,
 * during that walk.
 */
#include "shell/Menu.h"
#include "shell/MenuDispatcher.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "fillers/Loaders.h"
#include "database/SqlLiterals.h"

#include <QTreeWidget>
#include <exception>
#include <functional>

namespace MivoForms {

namespace {
// An empty list keeps the query in the same shape while matching no row, so a failed rights lookup
// hides the menu instead of showing it whole.
const QString NothingAdmitted = QStringLiteral(" AND MivoMenuIndex.ObjectID IN ()");
}

// Rights are read through MainIndex while the menu itself is read through SystemIndex, so they
// travel as a literal list of ids and not as a join. The text starts with " AND", so it can only
// follow an existing WHERE condition.
QString GetUserMenuFilter()
{
    try {
        const QString sql = QStringLiteral("SELECT MivoMenuIndexID") + QStringLiteral(" FROM MivoUserMenu")
                            + QStringLiteral(" WHERE MivoUserID = ")
                            + MivoDataBase::IDToSQL(MivoDataBase::GetMainUserID())
                            + QStringLiteral(" AND MenuEnable = ")
                            + MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex)
                            + QStringLiteral(" ORDER BY MivoMenuIndexID");
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("MivoUserMenu")}, sql,
                                        MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
            return NothingAdmitted;
        QString list;
        for (; !rs.eof(); rs.moveNext())
            list += MivoDataBase::IDToSQL(MivoDataBase::GetFieldValue(rs.field(0), QString())) + QStringLiteral(", ");
        // Each id adds a trailing ", ". With ids rendered as 3 and 7 the list is "3, 7, ", and
        // dropping two characters leaves "3, 7" for IN (3, 7). With no rows the list is empty and
        // nothing is cut.
        if (list.size() > 2) list.chop(2);
        return QStringLiteral(" AND MivoMenuIndex.ObjectID IN (") + list + QStringLiteral(")");
    } catch (...) {
        return MivoCommon::ReportCaught("GetUserMenuFilter", NothingAdmitted);
    }
}

QString GetMenuImageKey(const MivoCommon::ImageList *images, const QString &key)
{
    if (MivoCommon::ImageExists(images, key)) return key;
    if (MivoCommon::ImageExists(images, QStringLiteral("MenuCommon"))) return QStringLiteral("MenuCommon");
    return QString();
}

QString MenuNodeCommand(const QTreeWidgetItem *node)
{
    return node ? node->data(0, MivoCommon::TreeNodeTagRole).toString() : QString();
}

bool LoadMenuTextImage(QTreeWidget *tree, bool allItems, bool expanded)
{
    try {
        const QString filter = allItems ? QString() : GetUserMenuFilter();
        // The inner join drops a menu entry that has no text in the current language, even when
        // the user has the right to it.
        const QString sql = QStringLiteral("SELECT MivoMenuIndex.ObjectID AS ID, MivoMenu.LanguageID AS MenuNumber,")
                            + QStringLiteral(" MivoMenu.MenuText AS Name, MivoMenuIndex.ParentMenuID AS ParentID,")
                            + QStringLiteral(" MivoMenuIndex.MenuName AS [Number]")
                            + QStringLiteral(" FROM MivoMenuIndex") + QStringLiteral(" INNER JOIN MivoMenu")
                            + QStringLiteral(" ON MivoMenuIndex.ObjectID = MivoMenu.MivoMenuIndexID")
                            + QStringLiteral(" WHERE MivoMenuIndex.MenuVersion = ") + QStringLiteral("1")
                            + QStringLiteral(" AND MivoMenu.LanguageID = ")
                            + MivoDataBase::IDToSQL(QString::number(MivoDataBase::GetLanguageID())) + filter
                            + QStringLiteral(" ORDER BY MivoMenu.MivoMenuIndexID");
        const bool loaded = MivoDataBase::LoadDBTreeView(
            MivoDataBase::SystemIndex, tree, {QStringLiteral("MivoMenu"), QStringLiteral("MivoMenuIndex")}, sql,
            MivoCommon::EmptyDate(), true, expanded, QString(), QStringLiteral("MenuCommon"), QStringLiteral("Number"));
        const QString folder = expanded ? QStringLiteral("MenuOpen") : QStringLiteral("MenuClose");
        // A std::function, because the lambda has to call itself by name. A node with children
        // counts as a folder and its command is not checked; a leaf without a command stays
        // enabled.
        std::function<void(QTreeWidgetItem *)> mark = [&](QTreeWidgetItem *node) {
            if (node->childCount() > 0) MivoDataBase::SetNodeImage(node, folder);
            // A command whose form is not built into the program is shown disabled.
            else if (!MenuNodeCommand(node).isEmpty() && !IsMenuCommandAvailable(MenuNodeCommand(node)))
                node->setDisabled(true);
            for (int i = 0; i < node->childCount(); ++i) mark(node->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) mark(tree->topLevelItem(i));
        return loaded;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadMenuTextImage"), QStringLiteral("5"), QString::fromLatin1(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoForms
