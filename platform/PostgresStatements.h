#pragma once
// The statements a server session keeps prepared, by their server text: the
// names they run under, which of them to let go and which texts came lately.
// The connection (PostgresConnection.cpp) prepares them on the server and
// releases those let go; this holds what it knows of them.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <vector>

namespace Db {

// The statements kept prepared in this session, by their server text.
// At most KeptStatements: a new one lets go of the one unused longest.
// Those let go are released on the server at the next run outside a
// transaction.
class PostgresStatements {
public:
    static constexpr qsizetype KeptStatements = 256;

    // The name of the statement kept for the text (marked as used now);
    // empty when none is kept.
    QByteArray keptName(const QByteArray &text)
    {
        const auto known = m_prepared.find(text);
        if (known == m_prepared.end()) return QByteArray();
        known->used = ++m_uses;
        return known->name;
    }

    // The name a text that takes bound values runs under: the one it is
    // kept under; a new one, to prepare it under now (`prepareNow`), when it
    // comes again; none the first time, when it runs unnamed. A text of
    // values written into it mostly comes once: preparing it would only
    // cost the server a named statement to let go of later, and the kept
    // statements that do come again their room.
    QByteArray nameToRun(const QByteArray &text, bool &prepareNow)
    {
        prepareNow = false;
        if (QByteArray known = keptName(text); !known.isEmpty()) return known;
        if (!seenBefore(text)) return QByteArray();
        prepareNow = true;
        return newKeptName();
    }

    // A name no statement of the session had; room made for one more kept
    // statement by letting go of the one unused longest.
    QByteArray newKeptName()
    {
        if (m_prepared.size() >= KeptStatements) {
            auto oldest = m_prepared.begin();
            for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
                if (it->used < oldest->used) oldest = it;
            m_released.push_back(oldest->name);
            markSeen(qHash(oldest.key()));
            m_prepared.erase(oldest);
        }
        return "pelvarine_" + QByteArray::number(++m_named);
    }

    void keep(const QByteArray &text, const QByteArray &name)
    {
        m_prepared.insert(text, Kept{name, ++m_uses});
        ++m_preparedCount;
    }

    // The kept statement of the text is let go (the server still holds it
    // until it is released).
    // A text let go of came again before: it is prepared again at its next
    // run (as one let go of for want of room, see newKeptName).
    void letGo(const QByteArray &text)
    {
        const auto known = m_prepared.find(text);
        if (known == m_prepared.end()) return;
        m_released.push_back(known->name);
        markSeen(qHash(known.key()));
        m_prepared.erase(known);
    }

    void letAllGo()
    {
        for (auto it = m_prepared.cbegin(); it != m_prepared.cend(); ++it) {
            m_released.push_back(it->name);
            markSeen(qHash(it.key()));
        }
        m_prepared.clear();
    }

    // A new session: the server holds none of them.
    void forgetKept()
    {
        for (auto it = m_prepared.cbegin(); it != m_prepared.cend(); ++it) markSeen(qHash(it.key()));
        m_prepared.clear();
        m_released.clear();
        m_named = 0;
    }

    // The names of the statements let go, not yet released on the server.
    std::vector<QByteArray> &released() { return m_released; }
    quint64 preparedCount() const { return m_preparedCount; }
    qsizetype keptCount() const { return m_prepared.size(); }

private:
    // Whether the text came lately, by its hash (it is marked as come now).
    // The hashes of the last SeenTexts texts at least are at hand: a text
    // that comes again only after many others is taken for new.
    bool seenBefore(const QByteArray &text)
    {
        const size_t hash = qHash(text);
        if (m_seen.contains(hash) || m_seenBefore.contains(hash)) return true;
        markSeen(hash);
        return false;
    }
    void markSeen(size_t hash)
    {
        if (m_seen.size() >= SeenTexts) {
            m_seenBefore = std::move(m_seen);
            m_seen.clear();
        }
        m_seen.insert(hash);
    }

    struct Kept {
        QByteArray name;
        quint64 used = 0;
    };
    QHash<QByteArray, Kept> m_prepared;
    // The texts seen lately, by their hashes (see seenBefore): the last ones,
    // and those before them.
    static constexpr qsizetype SeenTexts = 2 * KeptStatements;
    QSet<size_t> m_seen, m_seenBefore;
    std::vector<QByteArray> m_released;
    quint64 m_uses = 0;
    quint64 m_named = 0;
    quint64 m_preparedCount = 0;
};

} // namespace Db
