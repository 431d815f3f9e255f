/*
 * Tells whether one document category lies above another, by loading the parent links and
 * following them upwards from the lower one.
 */
#include "material_data/MaterialData.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"
#include "platform/DbTypes.h"

#include <QHash>
#include <QSet>
#include <exception>

namespace MivoMaterialData {

// True is also the answer for an empty key, a failed read or an empty table, so it does not prove
// that the candidate is an ancestor.
bool IsParentCategory(const QString &category, const QString &candidate)
{
    try {
        if (category.isEmpty() || candidate.isEmpty()) return true;
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("DocumentCategory")},
                                        QStringLiteral("SELECT ObjectID AS CategoryID, ParentCategoryID FROM "
                                                       "DocumentCategory"),
                                        MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
            || !rs.isOpen() || rs.recordCount() == 0)
            return true;
        // The tree read once and walked in memory, one parent per level.
        QHash<QString, QString> parentOf;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            parentOf.insert(
                MivoDataBase::GetFieldValue(rs.field(QStringLiteral("CategoryID")), QString()),
                MivoDataBase::GetFieldValue(rs.field(QStringLiteral("ParentCategoryID")), QStringLiteral("0")));
        // From the category's parent upwards; a category met twice ends a loop.
        QSet<QString> seen;
        QString current = category;
        // The step comes before the test, so a category is not its own parent unless a loop leads
        // back to it. With 3 under 2 and 2 under 1, candidate 1 is met after two steps from 3. A
        // key without a row yields an empty text, which ends the walk above the root.
        do {
            seen.insert(current);
            current = parentOf.value(current);
        } while (!current.isEmpty() && current != candidate && !seen.contains(current));
        return current == candidate;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("IsParentCategory"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return true;
    }
}

} // namespace MivoMaterialData
