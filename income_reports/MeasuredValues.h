#pragma once
// The values measured on one material by its incoming inspections, without
// widgets: every criterion any stored inspection of the material used, and
// for each the values measured in a range of days (cancelled inspections
// too), with the counts of good values and non-conformities, the minimum,
// maximum and average. Whether a value is good is the consequence stored with
// it, never recomputed from the limits. A yes/no answer counts in percent
// (yes 100, no 0) in the figures and in the chart alike, so that its
// average is the share of yes.

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace MivoIncomeReports {

struct CriterionValues {
    QString id, number, name;
    qint32 criteriaType = 0; // 1 a value within limits, else a yes/no answer
    Currency lower, upper;   // the limits drawn (0 and 100 for a yes/no answer)
    qint32 measured = 0, good = 0, nonConforming = 0;
    Currency minimum, maximum; // yes/no: 0 or 100
    double average = 0;        // yes/no: the share of yes in percent
    // The values in the order they were read (yes/no: 100 or 0), position 1
    // of every sample first, then position 2 and so on.
    std::vector<Currency> points;

    QString Display() const { return number + QStringLiteral("   ") + name; }
    // The statistics as the boxes show them (regional decimal separator).
    QString MinimumText() const;
    QString MaximumText() const;
    QString AverageText() const;
};

// Two statements: the criteria, then the samples. False when the criteria
// could not be read; samples that could not be read leave every criterion
// without values.
bool LoadMeasuredValues(qint32 materialType, const QString &materialId, const QDate &from, const QDate &to,
                        std::vector<CriterionValues> &out);

} // namespace MivoIncomeReports
