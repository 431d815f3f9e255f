/*
 * Seeds the code tables a document card draws on, from one list of parts that pairs a table with
 * its set-up names. The list is walked twice: first by plain reads, then, if some part has no row,
 * inside a transaction that asks again before it inserts. Both passes use the same query, so they
 * agree on what counts as filled. A part with a single row is left as it stands; its names are not
 * completed one by one.
 */
#include "documents/DocumentSetup.h"

#include "database/Schema.h"

#include <vector>

namespace MivoDocuments {

namespace {

// The owner serves twice: as the filter that finds a part's rows and as the value written into
// ownerColumn of new ones. With 0 there is no filter, so a category anywhere in the tree counts as
// present, while a new one is written with parent 0.
struct Part {
    const char *table;
    const char *ownerColumn; // its value 0 for the category, 1 for the document card's codes
    int owner;
    QStringList names;
};

std::vector<Part> Parts()
{
    // This is also the order in which the tables are locked, so two programs filling at once do
    // not wait for each other crosswise.
    return {{"DocumentCategory", "ParentCategoryID", 0, {SetUpCategoryName()}},
            {"CommonClass", "CommonClassType", 1, {SetUpClassName()}},
            {"CommonStatus", "CommonStatusType", 1, SetUpStatusNames()},
            {"CommonType", "CommonTypeType", 1, SetUpTypeNames()}};
}

// Whether the table has a row of the part (any version, removed or not);
// false with the reason in error when it cannot be read.
bool Present(Db::Connection &conn, const Part &part, bool &present, QString *error)
{
    const QString table = QString::fromLatin1(part.table);
    QString sql = QStringLiteral("SELECT 1 FROM ") + table;
    if (part.owner != 0)
        sql += QStringLiteral(" WHERE ") + QString::fromLatin1(part.ownerColumn) + QStringLiteral(" = ")
               + QString::number(part.owner);
    Db::Recordset rs;
    if (!conn.query(sql + QStringLiteral(" LIMIT 1"), rs)) {
        if (error) *error = conn.lastError() + QStringLiteral(" in ") + table;
        return false;
    }
    present = !rs.eof();
    return true;
}

} // namespace

QString SetUpCategoryName() { return QStringLiteral("Documents"); }

QString SetUpClassName() { return QStringLiteral("General"); }

QStringList SetUpStatusNames()
{
    return {QStringLiteral("Draft"), QStringLiteral("In review"), QStringLiteral("Released"),
            QStringLiteral("Withdrawn")};
}

QStringList SetUpTypeNames()
{
    return {QStringLiteral("Procedure"),  QStringLiteral("Work instruction"),
            QStringLiteral("Data sheet"), QStringLiteral("Drawing"),
            QStringLiteral("Form"),       QStringLiteral("Record")};
}

bool FillDocumentCodes(Db::Connection &conn, QString *error)
{
    // Read first: a database that has them is not locked at every start.
    bool missing = false;
    for (const Part &part : Parts()) {
        bool present = false;
        if (!Present(conn, part, present, error)) return false;
        missing = missing || !present;
    }
    if (!missing) return true;

    // With own false there is nothing of this call to undo: a transaction the caller opened stays
    // the caller's to roll back.
    const auto fail = [&conn, error](bool own, const QString &table) {
        if (error) *error = conn.lastError() + QStringLiteral(" in ") + table;
        if (own) conn.rollback();
        return false;
    };
    const bool own = !conn.inTransaction();
    if (own && !conn.beginTransaction()) return fail(false, QStringLiteral("DocumentCategory"));
    for (const Part &part : Parts()) {
        const QString table = QString::fromLatin1(part.table);
        // A second program starting at the same moment waits here and then finds the rows.
        if (conn.engine() == Db::Engine::Postgres
            && !conn.execute(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN EXCLUSIVE MODE")))
            return fail(own, table);
        bool present = false;
        if (!Present(conn, part, present, error)) {
            if (own) conn.rollback();
            return false;
        }
        if (present) continue;
        Db::Recordset rs;
        if (!conn.query(QStringLiteral("SELECT MAX(ObjectID) FROM ") + table, rs)) return fail(own, table);
        // New keys follow the highest of the whole table, whatever the type of its rows: after 7
        // the four statuses get the keys 8 to 11, with the Numbers "1" to "4".
        const qlonglong last = rs.eof() ? 0 : rs.value(0).toLongLong();
        const QString sql = QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                           "Name, %2) VALUES (?, ?, ?, 0, ?, ?, ?)")
                                .arg(table, QString::fromLatin1(part.ownerColumn));
        for (int i = 0; i < part.names.size(); ++i)
            if (!conn.execute(sql,
                              {last + i + 1, QStringLiteral("2000-01-01 00:00:00"), MivoDataBase::OpenEndDateText(),
                               QString::number(i + 1), part.names.at(i), part.owner}))
                return fail(own, table);
    }
    if (own && !conn.commit()) return fail(false, QStringLiteral("DocumentCategory"));
    return true;
}

} // namespace MivoDocuments
