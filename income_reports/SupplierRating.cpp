/*
 * Computes a rating from database reads and looks up criterion names as they stood at a given
 * moment. ComputeRating first reads the ten slots, building the grids and the weighted total, then
 * the deliveries and blocked quantities. Only then does it load the names, because the ids and
 * latest dates come from the grid rows. The score and its rating row come last, since they need
 * both the total and the delivery count.
 */
#include "income_reports/SupplierRating.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "platform/DbConnection.h"

#include <cmath>

namespace MivoIncomeReports {

namespace {

using namespace MivoDataBase;

// An empty query counts as a failed read and is not sent to the database.
bool Read(const MivoForms::ListQuery &query, Db::Recordset &rs)
{
    return !query.isEmpty()
           && GetDBObjects(MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(), ViewAtDate, rs, query.params);
}

QString Text(const Db::Recordset &rs, int column) { return GetFieldValue(rs.field(column), QString()); }

// A quantity the program hands on canonical; 0 when it is none.
Currency Amount(const QString &text) { return MivoCommon::ProgramAmount(text); }

// A column may arrive as a QDateTime or as text; both become a QDateTime, so NamesAt can compare
// them.
QDateTime Moment(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
    return StoredMoment(value.toString());
}

} // namespace

QDateTime StoredMoment(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime moment = Db::dbTextToDateTime(t);
    // Text that does not parse as a full moment is read as a day at midnight: "2024-03-05" becomes
    // 2024-03-05 00:00. If the first ten characters are no ISO date either, the result is invalid.
    if (!moment.isValid()) moment = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    return moment;
}

// The keys go into the statement unquoted, so they must already have passed through IDToSQL. Load
// reads the columns by position, so a change to their order must be made there too.
QString CriterionNames::Sql(const QStringList &keys)
{
    return QStringLiteral(
               "SELECT SupplierCriteriaRow.ObjectID, SupplierCriteriaRow.ObjectDate, "
               "SupplierCriteriaRow.ObjectEndDate, SupplierCriteria.ObjectDate, SupplierCriteria.ObjectEndDate, "
               "SupplierCriteria.Name, SupplierCriteriaRow.CriteriaName FROM SupplierCriteriaRow INNER JOIN "
               "SupplierCriteria ON SupplierCriteria.ObjectID = SupplierCriteriaRow.SupplierCriteriaID WHERE "
               "SupplierCriteriaRow.ObjectID IN (")
           + keys.join(QStringLiteral(", ")) + u')';
}

bool CriterionNames::Load(const QStringList &criteriaRowIds)
{
    // Cleared before anything can fail, so names from an earlier load are never mixed with this
    // one.
    m_versions.clear();
    QStringList keys;
    for (const QString &id : criteriaRowIds) {
        const QString key = IDToSQL(id);
        if (!keys.contains(key)) keys << key;
    }
    // Without keys the statement would end in "IN ()", which is not valid SQL; having nothing to
    // look up is a success.
    if (keys.isEmpty()) return true;
    // Every version of the values and of their criteria: the moment each
    // pair was in force is matched in memory, not by a read per row.
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {}, Sql(keys), MivoCommon::EmptyDate(), ViewAllVersions, rs)) return false;
    for (; !rs.eof(); rs.moveNext()) {
        Version v{Moment(rs.value(1)), Moment(rs.value(2)), Moment(rs.value(3)),
                  Moment(rs.value(4)), Text(rs, 5),         Text(rs, 6)};
        m_versions[Text(rs, 0)].push_back(v);
    }
    return true;
}

bool CriterionNames::NamesAt(const QString &criteriaRowId, const QDateTime &at, QString &criterion,
                             QString &value) const
{
    const auto found = m_versions.constFind(criteriaRowId.trimmed());
    if (found == m_versions.constEnd()) return false;
    for (const Version &v : *found) {
        // Both ends are inclusive: a version ending at 23:59:59 still covers an inspection in that
        // second. The value and its criterion must both be in force, and the first matching
        // version wins.
        if (v.rowFrom <= at && at <= v.rowTo && v.criterionFrom <= at && at <= v.criterionTo) {
            criterion = v.criterion;
            value = v.value;
            return true;
        }
    }
    return false;
}

bool ComputeRating(const RatingFilter &filter, RatingResult &out, const std::function<void(int)> &progress)
{
    out = RatingResult();
    auto step = [&](int percent) {
        if (progress) progress(percent);
    };
    step(6);
    bool ok = true;
    for (int slot = 1; slot <= 10; ++slot) {
        Db::Recordset rs;
        // A slot that cannot be read is left out and makes the result false, but the remaining
        // slots are still computed.
        if (!Read(RatingSlotQuery(filter, slot), rs)) {
            ok = false;
            continue;
        }
        // A slot without rows gets no grid, so a position in out.grids does not tell the slot;
        // RatingSlot::slot does.
        if (rs.recordCount() == 0) continue;
        RatingSlot grid;
        grid.slot = slot;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int c = 0; c < RatingCol::Columns; ++c) row << Text(rs, c);
            const qint64 finished = Text(rs, RatingCol::Finished).toLongLong();
            // Only finished inspections count towards the score, as only they count as deliveries.
            const double weight = Amount(row[RatingCol::Weight]).toDouble();
            // Weight and percent are parsed before the loop below replaces both columns with
            // display text, such as 12,5 under a German locale.
            const double percent = Amount(row[RatingCol::Percent]).toDouble();
            // The grid shows the weight and the percent as the person reads numbers.
            for (int c : {int(RatingCol::Weight), int(RatingCol::Percent)})
                row[c] = ShownFieldValue(rs.field(c), QString());
            // A weight of 60, a percent of 50 and one finished inspection add 0.6 * 1 * 0.5 = 0.3.
            // A row with no finished inspection adds 0 but stays in the grid.
            out.weightedTotal +=
                Currency::fromDouble((weight / 100.0) * (static_cast<double>(finished) * (percent / 100.0))).toDouble();
            grid.rows.push_back(row);
            grid.finished.push_back(finished);
        }
        out.grids.push_back(std::move(grid));
        // Runs from 6 after slot 1 to 75 after slot 10, staying below the 84 reported next.
        step(static_cast<int>(std::lrint(6 + (slot - 1) * 77.0 / 10)));
    }

    Db::Recordset rs;
    if (Read(DeliveriesQuery(filter), rs) && !rs.eof())
        out.deliveries = Text(rs, 0).toLongLong();
    else
        ok = false;
    if (Read(BlockedQuantityQuery(filter), rs) && !rs.eof()) {
        const Currency blocked = Amount(Text(rs, 0)), inspected = Amount(Text(rs, 1));
        // Guards the division; without an inspected quantity ppm stays empty.
        if (inspected > Currency()) {
            // Exactly from the quantities, halves up: through doubles a
            // half (0.29 of 1.28: 226562.5) can come out a hair below it.
            const __int128 twice = static_cast<__int128>(blocked.raw()) * 2000000;
            // Adding half the divisor before the integer division rounds halves up: 1 blocked of
            // 400000 gives (2000000 + 400000) / 800000 = 3, from 2.5. The scale of the raw values
            // cancels out, and 128 bits keep the product from overflowing.
            const __int128 parts = (twice + inspected.raw()) / (static_cast<__int128>(inspected.raw()) * 2);
            out.ppm = QString::number(static_cast<qlonglong>(parts));
        }
    }

    // The names of each row as they stood at its latest inspection.
    step(84);
    QStringList ids;
    for (const RatingSlot &grid : out.grids)
        for (const QStringList &row : grid.rows) ids << row[RatingCol::CriteriaRowID];
    CriterionNames names;
    if (!names.Load(ids)) ok = false;
    for (RatingSlot &grid : out.grids) {
        for (QStringList &row : grid.rows) {
            // NamesAt writes straight into the two name columns of the row, and leaves them
            // untouched when it finds no version.
            if (names.NamesAt(row[RatingCol::CriteriaRowID], StoredMoment(row[RatingCol::MaxDate]),
                              row[RatingCol::CriterionName], row[RatingCol::ValueName]))
                continue;
            // The row keeps its place in the grid and its share of the total; only its names are
            // missing.
            ++out.missingNames;
            MivoCommon::ReportError(QStringLiteral("GetResult"), QStringLiteral("0"),
                                    QStringLiteral("The criterion value %1 had no name on %2.")
                                        .arg(row[RatingCol::CriteriaRowID], row[RatingCol::MaxDate]),
                                    QString(), false);
        }
    }

    step(91);
    // Without a finished delivery there is nothing to divide by, so hasResult stays false and no
    // rating row is looked up.
    if (out.deliveries > 0) {
        out.hasResult = true;
        // With a total of 1.5 over 2 deliveries the result is 1.5 / 2 * 100 = 75.
        out.result = Currency::fromDouble(out.weightedTotal / static_cast<double>(out.deliveries) * 100.0);
        if (Read(RatingSchemeQuery(filter), rs)) {
            for (; !rs.eof(); rs.moveNext()) {
                Currency threshold;
                // The first threshold not above the result wins, so the rows must come highest
                // first: with 90, 75 and 50, a result of 75 skips 90 and takes the 75 row. A
                // threshold that cannot be read is skipped.
                if (!MivoCommon::ProgramCurrency(Text(rs, 0), threshold) || threshold > out.result) continue;
                out.ratingName = Text(rs, 1);
                break;
            }
        }
    }
    step(100);
    return ok;
}

} // namespace MivoIncomeReports
