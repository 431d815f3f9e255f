#include "platform/DbConnection.h"
#include "platform/DriverUtil.h"

#include <QDateTime>
#include <atomic>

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

void notifyConnectionLost(const QString &cause)
{
    if (Notifier()) Notifier()(cause);
}

std::unique_ptr<Connection> Connection::create(const ConnectionSpec &spec)
{
    return spec.engine == Engine::Postgres ? makePostgresConnection(spec) : makeSqliteConnection(spec);
}

void Connection::sessionOpened()
{
    static std::atomic<quint64> sessions{0};
    m_session = ++sessions;
}

QString dateTimeToDbText(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime dbTextToDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

bool textToBool(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("t");
}

QString nulRefusal(const QString &sql, const QVariantList &params)
{
    static const QString message = QStringLiteral("A text holds a NUL character (code 0), which cannot be stored.");
    if (sql.contains(QChar(0))) return message;
    for (const QVariant &v : params)
        if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(0))) return message;
    return QString();
}

} // namespace Db
