#include "database/HeldColumns.h"

#include "core/Numbers.h"

#include <QHash>
#include <atomic>
#include <memory>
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

// The held columns of the table, found once for the writes of one table in
// a row (a save writes one row after another; most tables hold none).
const std::vector<const HeldColumn *> &HeldOf(const QString &table)
{
    struct Found {
        quint64 generation = 0;
        QString table;
        std::shared_ptr<const Held> all; // keeps `ofTable` valid
        std::vector<const HeldColumn *> ofTable;
    };
    thread_local Found found;
    Registry &registry = Columns();
    const quint64 now = registry.generation.load(std::memory_order_acquire);
    if (found.generation == now && found.table == table) return found.ofTable;
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        found.all = registry.all;
        found.generation = registry.generation.load(std::memory_order_relaxed);
    }
    found.table = table;
    found.ofTable.clear();
    for (const HeldColumn &held : *found.all)
        if (held.table.compare(table, Qt::CaseInsensitive) == 0) found.ofTable.push_back(&held);
    return found.ofTable;
}

} // namespace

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
    const std::vector<const HeldColumn *> &held = HeldOf(table);
    if (held.empty()) return {}; // most tables: nothing more to ask
    // The writer takes a number in the program's canonical form as well as
    // in the regional one; the condition, which judges what a box holds, is
    // shown the regional form of it.
    QString judged = value;
    const QChar sep = MivoCommon::DecimalSeparator();
    if (sep != u'.' && !MivoCommon::IsNumeric(value, sep) && MivoCommon::IsNumeric(value, u'.'))
        judged.replace(u'.', sep);
    for (const HeldColumn *one : held) {
        if (one->column.compare(column, Qt::CaseInsensitive) != 0) continue;
        MivoCommon::ValueRefusal refusal = one->condition.Refusal(judged);
        if (!refusal.key.isEmpty()) return refusal;
    }
    return {};
}

bool TableHasHeldColumns(const QString &table) { return !HeldOf(table).empty(); }

} // namespace MivoDataBase
