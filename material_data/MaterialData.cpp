#include "material_data/MaterialData.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"
#include "platform/DbTypes.h"
#include "platform/FlexGrid.h"

#include <QHash>
#include <QSet>
#include <exception>

namespace MivoMaterialData {

namespace {

// Both grids drawn once, whatever happens while they fill.
class HiddenWhileFilling {
public:
    HiddenWhileFilling(Platform::FlexGrid &a, Platform::FlexGrid &b) : m_a(a), m_b(b)
    {
        m_a.SetRedraw(false);
        m_b.SetRedraw(false);
    }
    ~HiddenWhileFilling()
    {
        m_a.SetRedraw(true);
        m_b.SetRedraw(true);
    }

private:
    Platform::FlexGrid &m_a, &m_b;
};

QString CellText(const Db::Field &field, bool localDates, int index)
{
    if (Db::isDateType(field.type) && !field.isNull()) {
        const QDateTime date = field.value.toDateTime();
        return localDates ? MivoCommon::FormatDateTimeText(date)
                          : MivoDataBase::DateToSQL(date, false, true, index, false);
    }
    return MivoDataBase::GetFieldValue(field, QString());
}

} // namespace

qint32 LoadMaterialIncomeFlex(int index, Platform::FlexGrid &first, Platform::FlexGrid &second,
                              const QStringList &tables, const QString &sql, const QDateTime &date,
                              const QString &splitColumn, const QString &firstValue, const QString &secondValue,
                              bool emptyFirst, bool localDates, int viewMode)
{
    qint32 result = -1;
    HiddenWhileFilling hidden(first, second);
    try {
        if (emptyFirst) {
            first.SetRows(1);
            second.SetRows(1);
        }
        bool read = false;
        if (!splitColumn.isEmpty() && !firstValue.isEmpty() && !secondValue.isEmpty()) {
            Db::Recordset rs;
            if (MivoDataBase::GetDBObjects(index, tables, sql, date, viewMode, rs) && rs.isOpen()) {
                if (rs.recordCount() == 0) return 0;
                if (!rs.hasField(splitColumn)) return -2;
                read = true;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                    const QString split = MivoDataBase::GetFieldValue(rs.field(splitColumn), QString());
                    Platform::FlexGrid *target =
                        split == firstValue ? &first : (split == secondValue ? &second : nullptr);
                    if (!target) continue;
                    QStringList cells;
                    for (int c = 0; c < rs.fieldCount(); ++c) cells << CellText(rs.field(c), localDates, index);
                    target->AddItem(cells.join(QLatin1Char('\t')));
                }
                result = rs.recordCount();
            }
        }
        if (!read)
            for (Platform::FlexGrid *g : {&first, &second}) {
                g->SetRow(0);
                g->SetCol(0);
                g->SetRowSel(0);
                g->SetColSel(g->Cols() - 1);
            }
        return result;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadMaterialIncomeFlex", result);
    }
}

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
            parentOf.insert(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("CategoryID")), QString()),
                            MivoDataBase::GetFieldValue(rs.field(QStringLiteral("ParentCategoryID")),
                                                        QStringLiteral("0")));
        // From the category's parent upwards; a category met twice ends a loop.
        QSet<QString> seen;
        QString current = category;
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
