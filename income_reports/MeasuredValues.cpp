/*
 * Turns the stored samples of one material into figures and plot points per criterion.
 * LoadMeasuredValues first reads the criteria with their limits, then reads the samples of the day
 * range once and scans that same recordset again for every criterion and position. The helpers
 * replace missing columns and NULL by a fallback, so the scan works on plain text. Amounts stay in
 * Currency until the average is formed, and the text methods apply the regional separator only for
 * display.
 */
#include "income_reports/MeasuredValues.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "income_reports/IncomeReportQueries.h"

namespace MivoIncomeReports {

namespace {

using namespace MivoDataBase;

// A sample row keeps its values side by side in numbered columns, CriteriaID1 to CriteriaID20 and
// so on; this is the highest number looked for.
constexpr int Positions = 20;

// Expects a number written with a point and without grouping: with a decimal comma 10.15 becomes
// 10,15.
QString Regional(QString text)
{
    const QChar sep = MivoCommon::DecimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}

// The fallback covers a column the result does not have as well as a NULL field.
QString Text(const Db::Recordset &rs, const QString &name, const QString &fallback)
{
    const int c = rs.fieldIndex(name);
    if (c < 0) return fallback;
    const Db::Field f = rs.field(c);
    return f.isNull() ? fallback : GetFieldValue(f, fallback);
}

// An empty query counts as a failed read and is not sent to the database.
bool Read(const MivoForms::ListQuery &query, Db::Recordset &rs)
{
    return !query.isEmpty()
           && GetDBObjects(MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(), ViewAtDate, rs, query.params);
}

// A yes/no answer as stored: "True" or a number other than 0.
bool Yes(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const double value = MivoCommon::ProgramNumberValue(t, &number);
    return number && value != 0;
}

} // namespace

QString CriterionValues::MinimumText() const
{
    return measured > 0 ? Regional(minimum.toString()) : QStringLiteral("0");
}
QString CriterionValues::MaximumText() const
{
    return measured > 0 ? Regional(maximum.toString()) : QStringLiteral("0");
}
QString CriterionValues::AverageText() const
{
    // Fifteen significant digits: 30.38 / 3 shows as 10.1266666666667.
    return measured > 0 ? Regional(QString::number(average, 'g', 15)) : QStringLiteral("0");
}

bool LoadMeasuredValues(qint32 materialType, const QString &materialId, const QDate &from, const QDate &to,
                        std::vector<CriterionValues> &out)
{
    // Cleared before anything can fail, so the caller never keeps the criteria of an earlier call.
    out.clear();
    Db::Recordset criteria;
    if (!Read(ChartCriteriaQuery(materialType, materialId), criteria)) return false;
    for (; !criteria.eof(); criteria.moveNext()) {
        CriterionValues c;
        c.id = Text(criteria, QStringLiteral("ID"), QStringLiteral("0"));
        c.number = Text(criteria, QStringLiteral("Number"), QString());
        c.name = Text(criteria, QStringLiteral("Name"), QString());
        c.criteriaType = Text(criteria, QStringLiteral("CriteriaType"), QStringLiteral("0")).toInt();
        // The limits 0 and 100 fit a yes/no answer in percent; only type 1 replaces them with its
        // stored limits.
        c.lower = Currency();
        c.upper = Currency::fromInt(100);
        if (c.criteriaType == 1) {
            c.lower = MivoCommon::ProgramAmount(Text(criteria, QStringLiteral("ValueFrom"), QStringLiteral("0")));
            c.upper = MivoCommon::ProgramAmount(Text(criteria, QStringLiteral("ValueTo"), QStringLiteral("1")));
        }
        out.push_back(c);
    }
    if (out.empty()) return true;

    Db::Recordset data;
    if (!Read(ChartDataQuery(materialType, materialId, from, to), data)) return true;
    // Column indexes of the twenty positions, found once.
    struct PositionColumns {
        int criteria, type, value, yesNo, block;
    };
    std::vector<PositionColumns> columns;
    for (int k = 1; k <= Positions; ++k) {
        const QString n = QString::number(k);
        columns.push_back(
            {data.fieldIndex(QStringLiteral("CriteriaID") + n), data.fieldIndex(QStringLiteral("CriteriaType") + n),
             data.fieldIndex(QStringLiteral("CurrentValue") + n), data.fieldIndex(QStringLiteral("YesNoValue") + n),
             data.fieldIndex(QStringLiteral("CriteriaBlockType") + n)});
    }
    auto cell = [&data](int column, const QString &fallback) {
        if (column < 0) return fallback;
        const Db::Field f = data.field(column);
        return f.isNull() ? fallback : GetFieldValue(f, fallback);
    };
    // The position loop lies outside the row loop, and that fixes the order of the points:
    // position 1 of all samples, then position 2. Swapping the loops would leave the figures alone
    // but reorder the plot.
    for (CriterionValues &c : out) {
        Currency sum;
        for (const PositionColumns &p : columns) {
            if (p.criteria < 0) continue;
            // The previous pass left the recordset at its end, so it has to be rewound before each
            // scan.
            for (data.moveFirst(); !data.eof(); data.moveNext()) {
                if (cell(p.criteria, QStringLiteral("0")).trimmed() != c.id) continue;
                ++c.measured;
                // A missing consequence counts as non-conforming, just like 2 and 3; any other
                // text counts as good.
                const QString block = cell(p.block, QString()).trimmed();
                if (block.isEmpty() || block == u'2' || block == u'3')
                    ++c.nonConforming;
                else
                    ++c.good;
                Currency value;
                if (cell(p.type, QStringLiteral("0")).trimmed() == u'1')
                    // A measured value an earlier version kept as the inspector typed it.
                    MivoCommon::StoredCurrency(cell(p.value, QStringLiteral("0")), value);
                else
                    value = Currency::fromInt(Yes(cell(p.yesNo, QString())) ? 100 : 0);
                // The first value sets both bounds. Compared with the initial 0 instead, lengths
                // around 10 would report a minimum of 0.
                if (c.measured == 1 || c.maximum < value) c.maximum = value;
                if (c.measured == 1 || value < c.minimum) c.minimum = value;
                sum = sum + value;
                c.points.push_back(value);
            }
        }
        if (c.measured > 0) c.average = sum.toDouble() / c.measured;
    }
    return true;
}

} // namespace MivoIncomeReports
