/*
 * Turns a caller's read into the text an engine runs, and remembers recent answers. TranslateRead
 * asks the engine's memo first; on a miss TranslateReadAfresh renames the tables, translates the
 * dialect and lists the tables found, and the answer is kept. The memo is locked only while it is
 * searched or changed, not during the translation, so two threads may work out the same text at
 * once and the second answer is simply not stored.
 */
#include "database/ReadText.h"

#include "database/AsOf.h"
#include "database/SqlDialect.h"
#include "platform/SqlText.h"

#include <QHash>
#include <QMutex>

#include <array>

namespace MivoDataBase {

QString RewriteTableNames(const QStringList &tables, const QStringList &views, const QString &sql, QSet<QString> *used)
{
    QString text = sql;
    for (int i = 0; i < tables.size(); ++i) {
        const QString &table = tables[i];
        if (table.isEmpty()) continue;
        // value() gives an empty string past the end of the list, so a table without a view keeps
        // its name.
        const QString view = views.value(i);
        if (view.isEmpty()) continue;
        // String literals are copied as they stand.
        text = Db::MapOutsideLiterals(text, [&](QStringView run) {
            const QString chunk = run.toString();
            QString out;
            out.reserve(chunk.size() + 64);
            int from = 0;
            while (true) {
                const int at = chunk.indexOf(table, from, Qt::CaseSensitive);
                if (at < 0) {
                    out += QStringView(chunk).mid(from);
                    break;
                }
                out += QStringView(chunk).mid(from, at - from);
                // IsLetter counts positions from 1, so at is the character before the match. In
                // "ProductLot" a match of "Product" at 0 checks position 8, the "L", and the name
                // stays.
                if (IsLetter(chunk, at) || IsLetter(chunk, at + table.size() + 1))
                    out += table; // part of a longer name
                else {
                    out += view;
                    if (used) used->insert(table);
                }
                // Goes on behind the match in the source chunk, so the view name just written is
                // not searched in this pass.
                from = at + table.size();
            }
            return out;
        });
    }
    return text;
}

ReadText TranslateReadAfresh(Db::Engine engine, const QStringList &tables, const QStringList &views, const QString &sql)
{
    QSet<QString> used;
    ReadText result;
    // Renaming comes first because the search is case-sensitive: for Postgres the translation
    // turns [Product] into lower case, where "Product" would no longer be found.
    result.text = TranslateSql(RewriteTableNames(tables, views, sql, &used), engine);
    // The set has no order, so the list is walked again to give list order and drop repeats.
    for (const QString &table : tables)
        if (used.contains(table) && !result.read.contains(table)) result.read << table;
    return result;
}

namespace {

struct ReadKey {
    QStringList tables;
    QStringList views;
    QString sql;
    bool operator==(const ReadKey &other) const
    {
        return sql == other.sql && tables == other.tables && views == other.views;
    }
};

size_t qHash(const ReadKey &key, size_t seed = 0) { return qHashMulti(seed, key.sql, key.tables, key.views); }

// One engine's last texts; when full, a new text takes the oldest one's place.
class ReadMemo {
public:
    static constexpr int Size = 256;

    bool find(const ReadKey &key, ReadText &out)
    {
        QMutexLocker lock(&mutex_);
        const auto it = texts_.constFind(key);
        if (it == texts_.cend()) return false;
        // Copied while the lock is held, since another thread's keep may remove the entry right
        // after.
        out = it.value();
        return true;
    }
    void keep(const ReadKey &key, const ReadText &text)
    {
        QMutexLocker lock(&mutex_);
        // Storing the key again would give it two slots in the ring for a single entry in the map.
        if (texts_.contains(key)) return; // another thread was first
        ReadKey &slot = order_[next_];
        // Must come before the slot is overwritten, as the slot still names the entry to drop.
        // With 256 texts kept, next_ is back at 0 and the 257th replaces the first.
        if (texts_.size() >= Size) texts_.remove(slot);
        slot = key;
        next_ = (next_ + 1) % Size;
        texts_.insert(key, text);
    }

private:
    QMutex mutex_;
    QHash<ReadKey, ReadText> texts_;
    std::array<ReadKey, Size> order_; // the kept keys, oldest at next_ once full
    int next_ = 0;
};

ReadMemo &MemoOf(Db::Engine engine)
{
    // The key does not hold the engine, so each engine needs its own memo: the same text
    // translates differently.
    static ReadMemo sqlite, postgres;
    return engine == Db::Engine::Postgres ? postgres : sqlite;
}

} // namespace

ReadText TranslateRead(Db::Engine engine, const QStringList &tables, const QStringList &views, const QString &sql)
{
    ReadMemo &memo = MemoOf(engine);
    ReadKey key{tables, views, sql};
    ReadText result;
    if (memo.find(key, result)) return result;
    result = TranslateReadAfresh(engine, tables, views, sql);
    memo.keep(key, result);
    return result;
}

} // namespace MivoDataBase
