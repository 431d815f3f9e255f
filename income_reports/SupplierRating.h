#pragma once
// The supplier and manufacturer rating, without widgets: for each of the ten
// evaluation grids the distinct values chosen by the inspections in the
// filter, the finished deliveries, the weighted score per delivery, the
// rating row the score reaches and the blocked share; and the names of
// criterion values as they stood at a date.

#include "core/Currency.h"
#include "income_reports/IncomeReportQueries.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoIncomeReports {

// The names of criterion values (SupplierCriteriaRow with its criterion) in
// every version they had, read in one statement.
class CriterionNames {
public:
    // The versions of the listed values; false when the read failed.
    bool Load(const QStringList &criteriaRowIds);
    // The read of every version of the values with the given keys (SQL
    // integers, each once) and of their criteria, as Load sends it.
    static QString Sql(const QStringList &keys);
    // The criterion's and the value's name in force at the moment; false
    // when the value or its criterion had no version then.
    bool NamesAt(const QString &criteriaRowId, const QDateTime &at, QString &criterion, QString &value) const;

private:
    struct Version {
        QDateTime rowFrom, rowTo, criterionFrom, criterionTo;
        QString criterion, value;
    };
    QHash<QString, std::vector<Version>> m_versions;
};

// A moment written by the database or a grid ("yyyy-mm-dd[ hh:mm:ss]").
QDateTime StoredMoment(const QString &text);

// One rating grid: the slot's rows as the grid shows them (RatingCol), and
// how many finished inspections each row counts.
struct RatingSlot {
    int slot = 0;
    std::vector<QStringList> rows;
    std::vector<qint64> finished;
};

struct RatingResult {
    std::vector<RatingSlot> grids;
    qint64 deliveries = 0;
    // Over the finished inspections: the weight of each evaluated criterion
    // times the percent of the chosen value, both as fractions of 1.
    double weightedTotal = 0;
    bool hasResult = false;
    Currency result; // percent, with a finished delivery only
    QString ratingName;
    // Parts per million of the inspected quantity that was blocked; empty
    // without any inspected quantity.
    QString ppm;
    // Rows whose names had no version at their latest inspection: listed
    // without names, and reported.
    int missingNames = 0;
};

// Computes the rating; progress (0 to 100) goes to the callback when given.
// False when a statement failed (what was computed before stays).
bool ComputeRating(const RatingFilter &filter, RatingResult &out, const std::function<void(int)> &progress = {});

} // namespace MivoIncomeReports
