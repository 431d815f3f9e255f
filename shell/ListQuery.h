#pragma once
// The query of a working list, without widgets: a list turns the value of
// its search fields (its filter) into a SELECT whose typed texts, keys,
// dates and flags are bound values, never text of the statement. Loaders
// and tests run it through GetDBObjects with its tables and values.

#include "database/SqlConditions.h"
#include "fillers/GridLoaders.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace MivoForms {

// A statement with '?' placeholders, the values bound to them in order and
// the tables it reads (each read as it stood at the list's date); the
// columns whose numbers a grid shows as captions of constants.
struct ListQuery {
    QString sql;
    QVariantList params;
    QStringList tables;
    std::vector<MivoDataBase::CaptionColumn> captions{};

    bool isEmpty() const { return sql.isEmpty(); }
};

// The conditions of a list's filter, in the order they are added: each
// value is bound, and an empty search field adds nothing.
class ListConditions {
public:
    // A condition of the list's own, without values ("Rest > 0").
    ListConditions &add(const QString &condition);
    // "field op ?" with the value; nothing for an invalid value.
    ListConditions &compare(const QString &field, const QString &op, const QVariant &value);
    // "field = ?" with a chosen key; nothing for an empty key. A key that is
    // not a whole number is bound as 0, which no record has.
    ListConditions &key(const QString &field, const QString &key);
    // "field LIKE ? ESCAPE '\'" with typed text; nothing for empty text. As a
    // pattern % and _ stay wildcards; as plain text they are found as typed.
    ListConditions &like(const QString &field, const QString &text,
                         MivoDataBase::LikeText kind = MivoDataBase::LikeText::Pattern);
    // "field >= ?" from the first second of the day / "field <= ?" to its last.
    ListConditions &fromDay(const QString &field, const QDate &day);
    ListConditions &toDay(const QString &field, const QDate &day);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // " WHERE a AND b" (empty without conditions).
    QString where() const;
    // " AND a AND b", to follow a WHERE of the statement's own.
    QString andMore() const;
    const QVariantList &params() const { return m_params; }

private:
    QStringList m_conditions;
    QVariantList m_params;
};

// The statement "<head><where> [GROUP BY …] ORDER BY …" with the
// conditions' values, reading the tables.
ListQuery MakeListQuery(const QString &head, const ListConditions &where, const QString &tail,
                        const QStringList &tables);

} // namespace MivoForms
