#include "platform/DbConnection.h"
#include "platform/DriverUtil.h"
#include "platform/ReadsTogether.h"
#include "platform/RowRuns.h"
#include "platform/SessionCounts.h"
#include "platform/TextHolding.h"
#include "platform/TransactionEnd.h"

#include <QDateTime>
#include <atomic>
#include <cstring>
#include <vector>

namespace Db {

namespace {
ConnectionLostNotifier &Notifier()
{
    static ConnectionLostNotifier n;
    return n;
}
} // namespace

namespace {
int &LockWait()
{
    static int ms = 10000;
    return ms;
}
} // namespace

void setLockWaitLimit(int milliseconds) { LockWait() = milliseconds; }
int lockWaitLimit() { return LockWait(); }

void setConnectionLostNotifier(ConnectionLostNotifier notifier) { Notifier() = std::move(notifier); }

namespace {
UnreadableTextName &UnreadableName()
{
    static UnreadableTextName name;
    return name;
}
} // namespace

void setUnreadableTextName(UnreadableTextName name) { UnreadableName() = std::move(name); }

namespace {
std::atomic<std::chrono::milliseconds::rep> &QuestionRetry()
{
    static std::atomic<std::chrono::milliseconds::rep> wait{30000};
    return wait;
}
} // namespace

void setTextQuestionRetry(std::chrono::milliseconds wait) { QuestionRetry() = wait.count(); }
std::chrono::milliseconds textQuestionRetry() { return std::chrono::milliseconds(QuestionRetry().load()); }

QString unreadableText()
{
    // The name's own read may meet such a text: it is not asked again.
    thread_local bool asking = false;
    QString name;
    if (UnreadableName() && !asking) {
        asking = true;
        name = UnreadableName()();
        asking = false;
    }
    if (name.isEmpty()) name = QStringLiteral("(a text the database cannot give back)");
    return QChar(0xFFFD) + QLatin1Char(' ') + name;
}

namespace {
thread_local int t_untold = 0;
}

ConnectionLossUntold::ConnectionLossUntold() { ++t_untold; }
ConnectionLossUntold::~ConnectionLossUntold() { --t_untold; }

void notifyConnectionLost(const QString &cause)
{
    if (t_untold == 0 && Notifier()) Notifier()(cause);
}

std::unique_ptr<Connection> Connection::create(const ConnectionSpec &spec)
{
    return spec.engine == Engine::Postgres ? makePostgresConnection(spec) : makeSqliteConnection(spec);
}

RowRunner *RowRunnerOf(Connection &conn) { return dynamic_cast<RowRunner *>(&conn); }
SessionCounts *SessionCountsOf(Connection &conn) { return dynamic_cast<SessionCounts *>(&conn); }
TransactionEnd *TransactionEndOf(Connection &conn) { return dynamic_cast<TransactionEnd *>(&conn); }
ReadsTogether *ReadsTogetherOf(Connection &conn) { return dynamic_cast<ReadsTogether *>(&conn); }

void Connection::sessionOpened()
{
    static std::atomic<quint64> sessions{0};
    m_session = ++sessions;
}

QString dateTimeToDbText(const QDateTime &dt)
{
    // Written digit by digit: the general formatter reads its pattern again
    // for every value, which a list of many dated rows feels.
    if (!dt.isValid()) return QString();
    const QDate day = dt.date();
    const QTime time = dt.time();
    const int year = day.year();
    if (year < 1000 || year > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t text[19];
    const auto put = [&text](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10) text[i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, day.month(), 2);
    text[7] = u'-';
    put(8, day.day(), 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

namespace {

// A local date and time, as QDateTime(day, time) makes it. Making one asks
// the C library for the zone's offset at that moment, which costs more than
// the rest of reading a dated value; a list holds few distinct moments, so
// the last ones made are kept (per thread, a slot per moment's hash). The
// zone is read once when the program starts, so a kept value stays right.
QDateTime LocalDateTime(QDate day, QTime time)
{
    struct Slot {
        qint64 key = -1;
        QDateTime value;
    };
    constexpr int SlotBits = 9;
    thread_local std::vector<Slot> kept(size_t(1) << SlotBits);
    const qint64 key = day.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
    Slot &slot = kept[static_cast<size_t>((static_cast<quint64>(key) * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits))];
    if (slot.key != key) {
        slot.value = QDateTime(day, time);
        slot.key = key;
    }
    return slot.value;
}

// The stored forms, "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd", read digit by
// digit: the general parser costs tens of microseconds a value, which a list
// of many dated rows feels. False when the text has another form.
template <class Char>
bool storedDateTime(const Char *text, qsizetype n, QDateTime &out)
{
    auto number = [text](int from, int length, int &value) {
        value = 0;
        for (int i = from; i < from + length; ++i) {
            const auto c = static_cast<char16_t>(text[i]);
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if ((n != 19 && n != 10) || text[4] != '-' || text[7] != '-' || !number(0, 4, y) || !number(5, 2, mo)
        || !number(8, 2, d))
        return false;
    const QDate day(y, mo, d);
    if (n == 10) {
        out = day.isValid() ? LocalDateTime(day, QTime(0, 0)) : QDateTime();
        return true;
    }
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':' || !number(11, 2, h) || !number(14, 2, mi)
        || !number(17, 2, s))
        return false;
    const QTime time(h, mi, s);
    out = day.isValid() && time.isValid() ? LocalDateTime(day, time) : QDateTime();
    return true;
}

} // namespace

QDateTime dbTextToDateTime(const QString &text)
{
    QDateTime dt;
    if (storedDateTime(text.utf16(), text.size(), dt)) return dt;
    dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

QDateTime dbTextToDateTime(const char *text, qsizetype length)
{
    QDateTime dt;
    if (length != 19 && length != 10) {
        if (storedDateTime(text, length, dt)) return dt;
        return dbTextToDateTime(QString::fromUtf8(text, length));
    }
    // A list reads the same moments again and again (a row's date shown in
    // two columns, the day of many bookings): the texts in the stored forms
    // read lately (per thread, a slot per text's hash) give the moments made
    // from them then. Three overlapping words hold all of such a text.
    const auto word = [text](qsizetype at) {
        quint64 w;
        std::memcpy(&w, text + at, 8);
        return w;
    };
    const quint64 words[3] = {word(0), word(length / 2 - 4), word(length - 8)};
    struct Slot {
        quint64 words[3] = {};
        qsizetype length = 0;
        QDateTime value;
    };
    constexpr int SlotBits = 6;
    thread_local std::vector<Slot> kept(size_t(1) << SlotBits);
    const quint64 hash = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full) ^ words[2];
    Slot &slot = kept[static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits))];
    if (slot.length == length && slot.words[0] == words[0] && slot.words[1] == words[1] && slot.words[2] == words[2])
        return slot.value;
    if (!storedDateTime(text, length, dt)) return dbTextToDateTime(QString::fromUtf8(text, length));
    std::memcpy(slot.words, words, sizeof words);
    slot.length = length;
    slot.value = dt;
    return dt;
}

bool textToBool(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("t");
}

QString nulMessage() { return QStringLiteral("A text holds a NUL character (code 0), which cannot be stored."); }
QString refusedRowMessage() { return QStringLiteral("A row was refused as it was made."); }

QString nulRefusal(const QString &sql, const QVariantList &params)
{
    if (sql.contains(QChar(0))) return nulMessage();
    for (const QVariant &v : params)
        if (holdsNul(v)) return nulMessage();
    return QString();
}

} // namespace Db
