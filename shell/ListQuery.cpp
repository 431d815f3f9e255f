/*
 * Collects the filter of a list as pieces of SQL text and, in step with them, the values for their
 * placeholders. The adding methods return the object itself, so calls can be chained.
 * MakeListQuery joins the pieces with AND and sets them between the head and the tail of a
 * statement.
 */
#include "shell/ListQuery.h"

#include <QDateTime>

namespace MivoForms {

ListConditions &ListConditions::add(const QString &condition)
{
    if (!condition.isEmpty()) m_conditions << condition;
    return *this;
}

// Only the value is bound. The field and the operator become statement text as given, so they must
// come from the program and not from typed input.
ListConditions &ListConditions::compare(const QString &field, const QString &op, const QVariant &value)
{
    if (!value.isValid()) return *this;
    m_conditions << field + u' ' + op + QStringLiteral(" ?");
    m_params << value;
    return *this;
}

ListConditions &ListConditions::key(const QString &field, const QString &key)
{
    if (key.trimmed().isEmpty()) return *this;
    bool whole = false;
    // Blanks around the number do not matter: " 42 " is bound as 42, while "4a" is bound as 0.
    const qint64 number = key.trimmed().toLongLong(&whole);
    return compare(field, QStringLiteral("="), whole ? number : qint64(0));
}

ListConditions &ListConditions::like(const QString &field, const QString &text, MivoDataBase::LikeText kind)
{
    if (text.isEmpty()) return *this;
    m_conditions << field + QStringLiteral(" LIKE ? ESCAPE '\\'");
    m_params << MivoDataBase::LikePattern(text, kind);
    return *this;
}

ListConditions &ListConditions::fromDay(const QString &field, const QDate &day)
{
    if (!day.isValid()) return *this;
    return compare(field, QStringLiteral(">="), QDateTime(day, QTime(0, 0, 0)));
}

ListConditions &ListConditions::toDay(const QString &field, const QDate &day)
{
    if (!day.isValid()) return *this;
    return compare(field, QStringLiteral("<="), QDateTime(day, QTime(23, 59, 59)));
}

QString ListConditions::where() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

QString ListConditions::andMore() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" AND ") + m_conditions.join(QStringLiteral(" AND "));
}

ListQuery MakeListQuery(const QString &head, const ListConditions &where, const QString &tail,
                        const QStringList &tables)
{
    return {head + where.where() + tail, where.params(), tables};
}

} // namespace MivoForms
