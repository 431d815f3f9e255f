#include "database/HeldColumns.h"

#include "core/Numbers.h"

#include <QHash>
#include <atomic>
#include <mutex>

namespace MivoDataBase {

namespace {

using Held = std::vector<HeldColumn>;

struct Registry {
    std::mutex mutex;
    QHash<QString, Held> byHolder;
    std::shared_ptr<const Held> all = std::make_shared<const Held>(); // every holder's, together
    std::atomic<quint64> generation{1};                               // counts the changes
};
Registry &Columns()
{
    static Registry registry;
    return registry;
}

// The refusal of the value by the conditions of the column among `held`
// (the columns of one table).
MivoCommon::ValueRefusal RefusalAmong(const std::vector<const HeldColumn *> &held, const QString &column,
                                      const QString &value)
{
    for (const HeldColumn *one : held) {
        if (one->column.compare(column, Qt::CaseInsensitive) != 0) continue;
        // The writer takes a number in the canonical form only: the
        // condition judges that form.
        MivoCommon::ValueRefusal refusal = one->condition.ProgramRefusal(value);
        if (!refusal.key.isEmpty()) return refusal;
    }
    return {};
}

} // namespace

MivoCommon::ValueRefusal TableHeldColumns::refusal(const QString &column, const QString &value) const
{
    if (m_columns.empty()) return {};
    return RefusalAmong(m_columns, column, value);
}

std::shared_ptr<const TableHeldColumns> HeldColumnsOf(const QString &table)
{
    // The tables this thread wrote, found in the registry as it was at
    // `generation`: a change of what is held makes them all be found anew.
    struct Found {
        quint64 generation = 0;
        std::shared_ptr<const Held> all;
        QHash<QString, std::shared_ptr<const TableHeldColumns>> tables;
        // The last table asked (a write asks for one table many times).
        QString lastTable;
        std::shared_ptr<const TableHeldColumns> last;
    };
    thread_local Found found;
    Registry &registry = Columns();
    if (found.generation != registry.generation.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        found.all = registry.all;
        found.generation = registry.generation.load(std::memory_order_relaxed);
        found.tables.clear();
        found.lastTable.clear();
        found.last.reset();
    } else if (found.last && found.lastTable == table) {
        return found.last;
    }
    std::shared_ptr<const TableHeldColumns> &known = found.tables[table];
    if (!known) {
        auto made = std::make_shared<TableHeldColumns>();
        made->m_all = found.all;
        for (const HeldColumn &held : *found.all)
            if (held.table.compare(table, Qt::CaseInsensitive) == 0) made->m_columns.push_back(&held);
        known = std::move(made);
    }
    found.lastTable = table;
    found.last = known;
    return known;
}

void HoldColumns(const QString &holder, const std::vector<HeldColumn> &columns)
{
    Registry &registry = Columns();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    if (columns.empty())
        registry.byHolder.remove(holder);
    else
        registry.byHolder.insert(holder, columns);
    auto all = std::make_shared<Held>();
    for (const Held &held : std::as_const(registry.byHolder)) all->insert(all->end(), held.begin(), held.end());
    registry.all = std::move(all);
    registry.generation.fetch_add(1, std::memory_order_release);
}

MivoCommon::ValueRefusal HeldColumnRefusal(const QString &table, const QString &column, const QString &value)
{
    return HeldColumnsOf(table)->refusal(column, value);
}

bool TableHasHeldColumns(const QString &table) { return !HeldColumnsOf(table)->empty(); }

} // namespace MivoDataBase
