// On each engine of the run: the supplier rating over a year of deliveries,
// 20,000 inspections of articles by one supplier with supplier and
// manufacturer evaluations in all ten slots (four values per slot, each
// chosen by 5,000 inspections). The whole rating (ten grids, deliveries,
// blocked share, the names, result and rating row) against the raw client
// running the program's very statements (the texts its as-of reads send,
// prepared once, values bound as the program binds them); and the
// inspections behind one value chosen by 5,000 inspections loaded into
// their list (names included) against the raw client running the list's
// statement. Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "income_reports/IncomeLists.h"
#include "income_reports/SupplierRating.h"
#include "ui/FlexGrid.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;
using namespace MivoIncomeReports;

namespace {

constexpr int Incomes = 20000;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString open = OpenEndDateText();
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QString head = QStringLiteral("(ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ");
    const QString since = QStringLiteral("'2020-01-01 00:00:00', '") + open + QStringLiteral("', 1, ");
    QStringList statements = {
        QStringLiteral("INSERT INTO Article ") + head + QStringLiteral("Number, Name) ") + series.arg(10)
            + QStringLiteral("SELECT i, ") + since + QStringLiteral("'A-' || i, 'Article ' || i FROM n"),
        QStringLiteral("INSERT INTO SupplierEvaluationRate ") + head + QStringLiteral("Number, Name) VALUES (1, ")
            + since + QStringLiteral("'R-1', 'Grades')"),
        QStringLiteral("INSERT INTO SupplierEvaluationRateRow ") + head
            + QStringLiteral("SupplierEvaluationRateID, SupplierEvaluationRatePercent, Name) ") + series.arg(4)
            + QStringLiteral("SELECT i, ") + since + QStringLiteral("1, i * 20, 'Grade ' || i FROM n"),
        QStringLiteral("INSERT INTO SupplierEvaluation ") + head
            + QStringLiteral("Number, Name, SupplierEvaluationRateID) VALUES (1, ") + since
            + QStringLiteral("'E-1', 'Scheme', 1)"),
        QStringLiteral("INSERT INTO Supplier ") + head
            + QStringLiteral("Number, Name, SupplierEvaluationID) VALUES (1, ") + since
            + QStringLiteral("'S-1', 'Acme', 1)"),
        QStringLiteral("INSERT INTO Manufacturer ") + head
            + QStringLiteral("Number, Name, SupplierEvaluationID) VALUES (1, ") + since
            + QStringLiteral("'M-1', 'Forge', 1)"),
        QStringLiteral("INSERT INTO SupplierCriteria ") + head + QStringLiteral("Number, Name) ") + series.arg(10)
            + QStringLiteral("SELECT i, ") + since + QStringLiteral("'C-' || i, 'Criterion ' || i FROM n"),
        // Value k * 100 + j (j 1 to 4) of criterion k.
        QStringLiteral("INSERT INTO SupplierCriteriaRow ") + head
            + QStringLiteral("SupplierCriteriaID, CriteriaName, CriteriaPercent) ") + series.arg(40)
            + QStringLiteral("SELECT ((i - 1) / 4 + 1) * 100 + (i - 1) % 4 + 1, ") + since
            + QStringLiteral("(i - 1) / 4 + 1, 'Value ' || i, ((i - 1) % 4 + 1) * 25 FROM n"),
        QStringLiteral("INSERT INTO ArticleIncome ") + head
            + QStringLiteral("MaterialID, MaterialType, InvoiceID, SupplierID, ManufacturerID, TestID, TestType, "
                             "Quantity, BlockText, BlockType, DepotID, IncomeDate, IncomeStatus, Finished) ")
            + series.arg(Incomes) + QStringLiteral("SELECT i, ") + since
            + QStringLiteral("1 + i % 10, 1, 0, 1, 1, 0, 1, 10, '', CASE WHEN i % 5 = 0 THEN 2 ELSE 0 END, i, "
                             "'2024-01-01 08:00:00', 1, ")
            + QStringLiteral("%1 FROM n"),
    };
    // Every inspection on its own day of the year, about half of them finished.
    statements.last() = statements.last().arg(QStringLiteral("i % 2 = 0"));
    const QString day =
        conn.engine() == Db::Engine::Postgres
            ? QStringLiteral("UPDATE ArticleIncome SET IncomeDate = TIMESTAMP '2024-01-01 08:00:00' + (ObjectID % 365) "
                             "* INTERVAL '1 day'")
            : QStringLiteral("UPDATE ArticleIncome SET IncomeDate = datetime('2024-01-01 08:00:00', '+' || (ObjectID "
                             "% 365) || ' days')");
    statements << day;
    for (const char *side : {"ArticleIncomeSupplierEvaluation", "ArticleIncomeManufacturerEvaluation"}) {
        QString columns = QStringLiteral("MaterialIncomeID");
        QString values = QStringLiteral("i");
        for (int k = 1; k <= 10; ++k) {
            columns += QStringLiteral(", SupplierCriteriaRowID%1, CriteriaPercent%1, CriteriaEvaliationPercent%1, "
                                      "BlockType%1, VisiblePositionType%1")
                           .arg(k);
            values += QStringLiteral(", %1 + i % 4 + 1, (i % 4 + 1) * 25, 10, CASE WHEN i % 4 = 0 THEN 2 ELSE 1 END, 1")
                          .arg(k * 100);
        }
        statements << QStringLiteral("INSERT INTO ") + QString::fromLatin1(side) + u' ' + head + columns
                          + QStringLiteral(") ") + series.arg(Incomes) + QStringLiteral("SELECT i, ") + since + values
                          + QStringLiteral(" FROM n");
    }
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

RatingFilter Year()
{
    RatingFilter f;
    f.materialType = 1;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.organisationId = QStringLiteral("1");
    return f;
}

// The statements prepared on the raw client with their values.
struct RawStatement {
    int number;
    BenchSupport::RawRow values;
};

// The query's very statement as the program's as-of read sends it,
// prepared on the raw client with its values.
bool Prepare(BenchSupport::RawClient &raw, const QStringList &tables, const QString &sql, const QVariantList &params,
             std::vector<RawStatement> &out, int viewMode = ViewAtDate, bool plannedEachRun = false)
{
    RawStatement s;
    s.number = BenchSupport::PrepareSameRead(raw, tables, sql, params, s.values, MivoCommon::EmptyDate(), viewMode,
                                             plannedEachRun);
    if (s.number < 0) {
        std::fprintf(stderr, "prepare failed: %s\n%s\n", raw.error().c_str(), qPrintable(sql));
        return false;
    }
    out.push_back(std::move(s));
    return true;
}

bool Prepare(BenchSupport::RawClient &raw, const MivoForms::ListQuery &query, std::vector<RawStatement> &out,
             bool plannedEachRun = false)
{
    return Prepare(raw, query.tables, query.sql, query.params, out, ViewAtDate, plannedEachRun);
}

// The names of the rating rows: every version of the values chosen and of
// their criteria, read by their keys as the rating reads them.
bool PrepareNames(BenchSupport::RawClient &raw, const RatingFilter &year, std::vector<RawStatement> &out)
{
    RatingResult r;
    if (!ComputeRating(year, r)) return false;
    QStringList keys;
    for (const RatingSlot &grid : r.grids)
        for (const QStringList &row : grid.rows) {
            const QString key = IDToSQL(row[RatingCol::CriteriaRowID]);
            if (!keys.contains(key)) keys << key;
        }
    return Prepare(raw, {}, CriterionNames::Sql(keys), {}, out, ViewAllVersions);
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    std::unique_ptr<RawClient> raw = RawClientOf(install);
    if (!raw) return false;
    const RatingFilter year = Year();
    std::vector<RawStatement> rating;
    for (int slot = 1; slot <= 10; ++slot)
        if (!Prepare(*raw, RatingSlotQuery(year, slot), rating)) return false;
    for (const MivoForms::ListQuery &q : {DeliveriesQuery(year), BlockedQuantityQuery(year)})
        if (!Prepare(*raw, q, rating)) return false;
    if (!PrepareNames(*raw, year, rating) || !Prepare(*raw, RatingSchemeQuery(year), rating)) return false;
    bool all = PrintComparison(name, "rating of 20,000 inspections, ten slots / the raw client, same statements",
                               Interleave(
                                   [&] {
                                       long long rows = 0;
                                       for (const RawStatement &s : rating) rows += raw->read(s.number, s.values);
                                       return rows == 10 * 4 + 1 + 1 + 40 + 4;
                                   },
                                   [&] {
                                       RatingResult r;
                                       return ComputeRating(year, r) && r.grids.size() == 10 && r.hasResult
                                              && !r.ratingName.isEmpty();
                                   },
                                   5, 0.5),
                               1.5);

    std::vector<RawStatement> behind;
    // The list plans each load for its values, as the program sends it.
    if (!Prepare(*raw, RatingIncomesQuery(year, 1, QStringLiteral("101")), behind, true)) return false;
    auto list = std::make_unique<frmMaterialSupplierIncomeView>();
    list->SetSlot(1);
    list->SetCriteriaRowID(QStringLiteral("101"));
    all = PrintComparison(name,
                          "inspections behind a value chosen 5,000 times into their list / the raw client, same "
                          "statement",
                          Interleave([&] { return raw->read(behind[0].number, behind[0].values) == Incomes / 4; },
                                     [&] { return list->ShowRows(year) && list->Grid()->Rows() == Incomes / 4 + 1; }, 5,
                                     0.5),
                          1.5)
          && all;
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
