/*
 * Reads the standard sampling tables compiled into the program as resources, checks them against a
 * manifest and loads them into the database. The column lists are the centre: the table
 * declarations registered at start, the header check of each file and the conversion of cells for
 * the insert all use them, so declared tables and shipped files have to agree. Loading first reads
 * and checks the whole set of files in memory, then inserts in batches, then counts the rows of
 * each loaded table. The first failure ends the work and leaves its reason in the error text.
 */
#include "sampling/lot/StandardTables.h"

#include "database/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <map>

// Q_INIT_RESOURCE must not be expanded inside a namespace, so this wrapper stands at global scope.
// Resources linked from a static library stay unregistered without such a call.
static void InitSamplingLotResources() { Q_INIT_RESOURCE(sampling_lot); }

namespace MivoSamplingLot {

namespace {

using MivoDataBase::ColumnDecl;
using MivoDataBase::ColumnKind;

// The order matters: a file's header is compared with this list position by position, and cells
// are converted by the same index. The list is a function static, so references and pointers to it
// stay valid.
const std::vector<ColumnDecl> &InspectionLevelColumns()
{
    static const std::vector<ColumnDecl> c = {
        {QStringLiteral("Level"), ColumnKind::Text, 10},
        {QStringLiteral("SamplingType"), ColumnKind::SmallInt, 0},
        {QStringLiteral("MinLot"), ColumnKind::Integer, 0},
        {QStringLiteral("MaxLot"), ColumnKind::Integer, 0},
        {QStringLiteral("CheckSize"), ColumnKind::Integer, 0},
        {QStringLiteral("SizeCode"), ColumnKind::Text, 2},
    };
    return c;
}

// Factor is a text column, so a cell of 1.0 is stored as "1.0" and not as the number 1; a lookup
// has to use the same spelling.
const std::vector<ColumnDecl> &AcceptanceSamplingColumns()
{
    static const std::vector<ColumnDecl> c = {
        {QStringLiteral("CodeLetter"), ColumnKind::Text, 2},
        {QStringLiteral("Factor"), ColumnKind::Text, 10},
        {QStringLiteral("PlanType"), ColumnKind::SmallInt, 0},
        {QStringLiteral("TestType"), ColumnKind::SmallInt, 0},
        {QStringLiteral("MethodType"), ColumnKind::SmallInt, 0},
        {QStringLiteral("InspectionType"), ColumnKind::SmallInt, 0},
        {QStringLiteral("SampleNumber"), ColumnKind::SmallInt, 0},
        {QStringLiteral("SampleSize"), ColumnKind::Integer, 0},
        {QStringLiteral("CumulativeSampleSize"), ColumnKind::Integer, 0},
        {QStringLiteral("AcceptanceNumber"), ColumnKind::Integer, 0},
        {QStringLiteral("RejectionNumber"), ColumnKind::Integer, 0},
        {QStringLiteral("SubGroupNumber"), ColumnKind::Integer, 0},
        {QStringLiteral("SubGroupSize"), ColumnKind::Integer, 0},
        {QStringLiteral("VariableConstant"), ColumnKind::Single, 0},
        {QStringLiteral("RangeConstant"), ColumnKind::Single, 0},
        {QStringLiteral("MinLotSize"), ColumnKind::Integer, 0},
        {QStringLiteral("MaxLotSize"), ColumnKind::Integer, 0},
    };
    return c;
}

// A table name from the manifest later becomes part of SQL text, so a name without a column list
// is refused here by a null answer.
const std::vector<ColumnDecl> *ColumnsOf(const QString &table)
{
    if (table == QStringLiteral("InspectionLevel")) return &InspectionLevelColumns();
    if (table == QStringLiteral("AcceptanceSampling")) return &AcceptanceSamplingColumns();
    return nullptr;
}

// The answer is false in every case, so a caller can set the text and leave in one statement; a
// null error pointer is allowed.
bool Fail(QString *error, const QString &text)
{
    if (error) *error = text;
    return false;
}

// Accepts both line endings and drops empty lines, so a line break at the end of a file adds no
// row.
std::vector<QByteArray> Lines(const QByteArray &data)
{
    std::vector<QByteArray> lines;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) lines.push_back(line);
    }
    return lines;
}

// The value of one cell for its column: whole numbers and reals as numbers
// (an empty cell is 0, as the column's default), texts as written.
bool CellValue(const ColumnDecl &column, const QString &text, QVariant &out)
{
    // Stays true for texts and empty cells; only a numeric cell that does not parse clears it.
    // QString's number parsing uses the C locale, so a desktop with a decimal comma reads 0.65 the
    // same way.
    bool ok = true;
    switch (column.kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt: out = text.isEmpty() ? 0 : text.toInt(&ok); break;
    case ColumnKind::Single:
    case ColumnKind::Double: out = text.isEmpty() ? 0.0 : text.toDouble(&ok); break;
    default: out = text; break;
    }
    return ok;
}

} // namespace

void RegisterStandardTableDecls()
{
    MivoDataBase::RegisterTables({
        {QStringLiteral("InspectionLevel"),
         InspectionLevelColumns(),
         false,
         {{QStringLiteral("Level"), QStringLiteral("SamplingType"), QStringLiteral("MinLot")}}},
        {QStringLiteral("AcceptanceSampling"),
         AcceptanceSamplingColumns(),
         false,
         {{QStringLiteral("CodeLetter"), QStringLiteral("TestType"), QStringLiteral("Factor"),
           QStringLiteral("PlanType"), QStringLiteral("InspectionType"), QStringLiteral("SampleNumber")},
          {QStringLiteral("TestType"), QStringLiteral("Factor"), QStringLiteral("InspectionType"),
           QStringLiteral("MinLotSize")}}},
    });
}

// The files are usable only when the answer is true: after a failure the list may still hold those
// read before it.
bool ReadStandardFiles(std::vector<StandardFile> &files, QString *error)
{
    InitSamplingLotResources();
    files.clear();
    QFile manifest(QStringLiteral(":/sampling/data/manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("The sampling table manifest is missing."));
    for (const QByteArray &entry : Lines(manifest.readAll())) {
        const QStringList m = QString::fromUtf8(entry).split(u'\t');
        // The four tab-separated fields are file name, table, number of data rows and SHA-256 in
        // hex.
        if (m.size() != 4) return Fail(error, QStringLiteral("Bad manifest line: ") + QString::fromUtf8(entry));
        StandardFile file;
        file.name = m[0];
        file.table = m[1];
        const std::vector<ColumnDecl> *columns = ColumnsOf(file.table);
        if (!columns) return Fail(error, file.name + QStringLiteral(": unknown table ") + file.table);
        QFile f(QStringLiteral(":/sampling/data/") + file.name);
        if (!f.open(QIODevice::ReadOnly)) return Fail(error, file.name + QStringLiteral(" is missing."));
        const QByteArray data = f.readAll();
        // The hash covers the raw bytes before lines are split, so even changed line endings are
        // refused. toHex writes lower case, and the manifest must do the same.
        if (QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()) != m[3])
            return Fail(error, file.name + QStringLiteral(" differs from the shipped file."));
        const std::vector<QByteArray> lines = Lines(data);
        if (lines.empty()) return Fail(error, file.name + QStringLiteral(" is empty."));
        file.header = QString::fromUtf8(lines[0]).split(u',');
        // Comes before the loop over the names, which indexes the header by column position.
        if (file.header.size() != static_cast<int>(columns->size()))
            return Fail(error, file.name + QStringLiteral(": the header does not match ") + file.table);
        for (std::size_t i = 0; i < columns->size(); ++i)
            if (file.header[static_cast<int>(i)] != (*columns)[i].name)
                return Fail(error,
                            file.name + QStringLiteral(": unexpected column ") + file.header[static_cast<int>(i)]);
        // Index 0 is the header, so i + 1 is the line number in the message. Cells are split at
        // each comma without any quoting, so a comma inside a cell would show up here as an extra
        // field.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const QStringList row = QString::fromUtf8(lines[i]).split(u',');
            if (row.size() != file.header.size())
                return Fail(error, file.name + QStringLiteral(": line %1 has %2 fields").arg(i + 1).arg(row.size()));
            file.rows.push_back(row);
        }
        // The header is not counted: a file of 201 lines needs 200 in the manifest.
        if (static_cast<qint64>(file.rows.size()) != m[2].toLongLong())
            return Fail(error,
                        file.name + QStringLiteral(": %1 rows, the manifest lists %2").arg(file.rows.size()).arg(m[2]));
        files.push_back(std::move(file));
    }
    if (files.empty()) return Fail(error, QStringLiteral("The sampling table manifest lists no file."));
    return true;
}

// Expects both tables to be empty: ids start at 1 and the final check counts whole tables. It
// opens no transaction, so undoing the batches inserted before a failure is up to the caller.
bool LoadStandardTables(Db::Connection &conn, QString *error)
{
    std::vector<StandardFile> files;
    if (!ReadStandardFiles(files, error)) return false;
    const QString start = QStringLiteral("2000-01-01 00:00:00");
    const QString end = MivoDataBase::OpenEndDateText();
    // An AcceptanceSampling row binds 20 values (3 dates and id, 17 columns), so a full batch
    // binds 4000.
    const int batch = 200; // rows per statement: few round trips, few bound values
    // Both are kept per table and not per file, because several files may fill one table.
    std::map<QString, qint64> expected, nextId;
    for (const StandardFile &file : files) {
        const std::vector<ColumnDecl> &columns = *ColumnsOf(file.table);
        const QString head =
            QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, %2) VALUES ")
                .arg(file.table, file.header.join(QStringLiteral(", ")));
        QString marks = QStringLiteral("(?, ?, ?, 0");
        for (std::size_t i = 0; i < columns.size(); ++i) marks += QStringLiteral(", ?");
        marks += u')';
        // A reference into the map, so the next file of the same table goes on from the last id
        // used.
        qint64 &id = nextId[file.table];
        // With 450 rows the batches are 0 to 199, 200 to 399 and 400 to 449.
        for (std::size_t from = 0; from < file.rows.size(); from += batch) {
            const std::size_t to = std::min(file.rows.size(), from + batch);
            QStringList tuples;
            QVariantList params;
            for (std::size_t r = from; r < to; ++r) {
                tuples << marks;
                // The order must follow the column list in head: id, start, end, then the file's
                // columns; ObjectUser is the literal 0 in the marks and binds nothing.
                params << ++id << start << end;
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    QVariant v;
                    if (!CellValue(columns[c], file.rows[r][static_cast<int>(c)], v))
                        return Fail(error, file.name
                                               + QStringLiteral(": line %1, column %2 is not a number")
                                                     .arg(r + 2)
                                                     .arg(columns[c].name));
                    params << v;
                }
            }
            if (!conn.execute(head + tuples.join(QStringLiteral(", ")), params))
                return Fail(error, conn.lastError() + QStringLiteral(" loading ") + file.name);
        }
        expected[file.table] += static_cast<qint64>(file.rows.size());
    }
    // Compares with the sum over all files of the table, so rows that were there before the load
    // also make it fail.
    for (const auto &[table, count] : expected) {
        Db::Recordset rs;
        if (!conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + table, rs) || rs.eof())
            return Fail(error, conn.lastError());
        if (rs.value(0).toLongLong() != count)
            return Fail(error, table
                                   + QStringLiteral(" holds %1 rows after loading, %2 expected")
                                         .arg(rs.value(0).toLongLong())
                                         .arg(count));
    }
    return true;
}

} // namespace MivoSamplingLot
