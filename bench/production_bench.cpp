// On each engine of the run: materials in production with 100,000 current
// rows of ArticleProduction and of ToolProduction, half of them with an
// older version (1,000 materials, 20 products, 10 departments, 50
// workplaces, 5 warehouses; every 20th row at no workplace, every 10th used
// up). Each measured against the raw client reading the same rows with the
// engine's own library, in turns:
//  - "Result" of the list (query, rows into the grid with the date column
//    and the total, the view ready to paint), against the raw client running
//    the list's very statement (prepared once, its values bound);
//  - "Result" of the report, against the raw client running the report's
//    statement.
// The list's total, the report's total and the raw sum must be equal. Also
// printed, without a limit: the workbook export of the loaded list against
// the same grid written as CSV.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "core/Currency.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "production_materials/ProductionListQuery.h"
#include "production_materials/ProductionReport.h"
#include "production_materials/frmProductionIncomeOut.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"
#include "ui/SpreadsheetExport.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Rows = 100000;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString open = OpenEndDateText();
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    auto master = [&](const char *table, int count, const char *prefix) {
        return QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
                   .arg(QString::fromLatin1(table))
               + series.arg(count)
               + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, '%2-' || i, '%3 ' || ((i * 7919) %% %4) "
                                "FROM n")
                     .arg(open, QString::fromLatin1(prefix), QString::fromLatin1(table))
                     .arg(count)
                     .replace(QStringLiteral("%%"), QStringLiteral("%"));
    };
    // Both kinds: the current rows, and an older version of every other one.
    auto production = [&](const char *table, const char *parent, int parents, const char *kindColumns,
                          const char *kindValues, const QString &from, const QString &to, int every) {
        return QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, EndStoreID, "
                              "MaterialID, EmployeeID, %2, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, "
                              "StoreDate, WarehouseID, MaterialIncomeID, UnitType, PricePerUnit, WorkplaceID, "
                              "BarcodeType, LotNumberType, Reason, OperationID, %3) ")
                   .arg(QString::fromLatin1(table), QString::fromLatin1(parent), QString::fromLatin1(kindColumns))
               + series.arg(Rows)
               + QStringLiteral("SELECT i, '%1', '%2', 1, i, 1 + (i %% 1000), 1, 1 + (i %% %3), 'L-' || i, 'B-' || i, "
                                "1, 10, CASE WHEN i %% 10 = 0 THEN 0 ELSE 1 + (i %% 9) END, '2021-03-04 00:00:00', "
                                "1 + (i %% 5), i, 1, 2.5, CASE WHEN i %% 20 = 0 THEN 0 ELSE 1 + (i %% 50) END, 1, 1, "
                                "'in use', 0, %4 FROM n WHERE i %% %5 = 0")
                     .arg(from, to)
                     .arg(parents)
                     .arg(QString::fromLatin1(kindValues))
                     .arg(every)
                     .replace(QStringLiteral("%%"), QStringLiteral("%"));
    };
    const char *articleColumns = "ExpiryDate, ProductType, CustomerOrderRowID";
    const char *articleValues = "'2030-01-01 00:00:00', 8, 0";
    const char *toolColumns = "StartDate, Period, PeriodType, ToolCalibrationID, ToolSubstituteID";
    const char *toolValues = "'2021-01-01 00:00:00', 6, 2, i, 0";
    const QString old = QStringLiteral("2019-01-01 00:00:00"), closed = QStringLiteral("2019-12-31 23:59:59"),
                  from = QStringLiteral("2020-01-01 00:00:00");
    const QStringList statements = {
        master("Article", 1000, "A"),
        master("Tool", 1000, "T"),
        master("Product", 20, "P"),
        master("Department", 10, "D"),
        master("Workplace", 50, "WP"),
        master("Warehouse", 5, "W"),
        production("ArticleProduction", "ProductID", 20, articleColumns, articleValues, from, open, 1),
        production("ArticleProduction", "ProductID", 20, articleColumns, articleValues, old, closed, 2),
        production("ToolProduction", "DepartmentID", 10, toolColumns, toolValues, from, open, 1),
        production("ToolProduction", "DepartmentID", 10, toolColumns, toolValues, old, closed, 2),
    };
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

// The rows of a table valid now, as the program reads them, for the raw
// statements. (Every text read by the raw client is non-empty: its SQLite
// reader takes the first byte of each.)
std::string Current(const char *table)
{
    static const std::string now =
        "'" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() + "'";
    return std::string(table) + ".ObjectDate <= " + now + " AND " + table + ".ObjectEndDate >= " + now;
}

struct Kind {
    qint32 type;
    const char *material, *production, *parent, *parentColumn;
    std::string columns; // the kind's own columns 7 and 12 to 19 of the list
};

std::string RawSumSql(const Kind &k)
{
    const std::string p = k.production;
    return "SELECT SUM(" + p + ".RestQuantity) FROM " + p + " INNER JOIN " + k.material + " ON " + p
           + ".MaterialID = " + k.material + ".ObjectID AND " + Current(k.material) + " WHERE " + Current(k.production)
           + " AND " + p + ".RestQuantity > 0" + (k.type == 1 ? " AND " + p + ".ProductType = 8" : std::string());
}

// PRODUCTION_ONLY=list|report runs that comparison alone (the totals are
// then not compared), PRODUCTION_KIND=Article|Tool that kind alone and
// PRODUCTION_ENGINE=SQLite|PostgreSQL that engine alone (to profile it).
bool Wanted(const char *variable, const std::string &value)
{
    const char *only = std::getenv(variable);
    return !only || !*only || value == only;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    if (!Wanted("PRODUCTION_ENGINE", name)) return true;
    using namespace BenchSupport;
    using namespace MivoProductionMaterials;
    std::unique_ptr<RawClient> raw = RawClientOf(install);
    const Kind kinds[] = {
        {1, "Article", "ArticleProduction", "Product", "ProductID",
         "ArticleProduction.CustomerOrderRowID, ArticleProduction.ProductType, ArticleProduction.ExpiryDate, 0, 1, "
         "'0', '0', '0', '0', "},
        {11, "Tool", "ToolProduction", "Department", "DepartmentID",
         "'0', 0, ToolProduction.StartDate, ToolProduction.Period, ToolProduction.PeriodType, '0', '0', "
         "ToolProduction.ToolCalibrationID, ToolProduction.ToolSubstituteID, "},
    };
    bool all = true;
    MivoCommon::SetSpreadsheetOpener([](const QString &) { return true; });
    for (const Kind &k : kinds) {
        if (!Wanted("PRODUCTION_KIND", k.material)) continue;
        const std::string prefix = name + " " + k.material;
        auto list = std::make_unique<frmProductionIncomeOut>();
        list->SetAction(2);
        list->SetMaterialType(k.type);
        list->resize(1000, 700);
        list->show();
        QApplication::processEvents();
        auto report = std::make_unique<frmProductionIncomeOutReport>();
        report->SetMaterialType(k.type);
        report->resize(1000, 700);
        report->show();
        QApplication::processEvents();
        // The raw client runs the very statements of the list and the
        // report (their filters as the forms stand), prepared once.
        RawRow listValues, reportValues;
        const MivoForms::ListQuery listQuery = BuildProductionQuery(list->Filter(), QString()),
                                   reportQuery = BuildProductionReportQuery(report->Filter());
        const int listRaw = PrepareSameRead(*raw, listQuery.tables, listQuery.sql, listQuery.params, listValues);
        const int reportRaw =
            PrepareSameRead(*raw, reportQuery.tables, reportQuery.sql, reportQuery.params, reportValues);
        if (listRaw < 0 || reportRaw < 0) {
            std::fprintf(stderr, "%s: %s\n", prefix.c_str(), raw->error().c_str());
            return false;
        }
        auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexStockIncome"));
        long long listed = 0, groups = 0;
        const char *only = std::getenv("PRODUCTION_ONLY");
        const bool whole = !only || !*only;
        if (Wanted("PRODUCTION_ONLY", "list"))
            all = PrintComparison(
                      prefix, "list of 100,000 rows by Result (grid, dates, total) / the raw client, same statement",
                      Interleave([&] { return (listed = raw->read(listRaw, listValues)) > 0; },
                                 [&] {
                                     const int loaded = list->LoadRecordset();
                                     QApplication::processEvents();
                                     return loaded > 0;
                                 },
                                 5, 0.5),
                      1.5)
                  && all;
        if (Wanted("PRODUCTION_ONLY", "report"))
            all = PrintComparison(prefix, "report by Result (grouped lines, total) / the raw client, same statement",
                                  Interleave([&] { return (groups = raw->read(reportRaw, reportValues)) > 0; },
                                             [&] {
                                                 const int loaded = report->LoadRecordset();
                                                 QApplication::processEvents();
                                                 return loaded > 0;
                                             },
                                             5, 0.5),
                                  1.5)
                  && all;
        if (!whole) continue;
        // The totals agree with each other and with the raw sum.
        Currency rawSum, listTotal, reportTotal;
        Db::Recordset sum;
        const std::unique_ptr<Db::Connection> direct = install.connectMain();
        if (!direct || !direct->query(QString::fromStdString(RawSumSql(k)), sum) || sum.recordCount() != 1
            || !Currency::parse(GetFieldValue(sum.field(0), QStringLiteral("0")), rawSum)) {
            std::fprintf(stderr, "%s: the raw sum could not be read\n", prefix.c_str());
            return false;
        }
        // A total as its box shows it to the person (a shown total never
        // ends in zeros, so the canonical reading cannot mistake one).
        const auto shownTotal = [](QWidget *form, Currency &total) {
            const QString text = form->findChild<QLineEdit *>(QStringLiteral("txtTotal"))->text();
            if (!MivoCommon::NumericCurrency(text, total)) Currency::parse(text, total);
        };
        shownTotal(list.get(), listTotal);
        shownTotal(report.get(), reportTotal);
        const bool equal = listTotal == reportTotal && listTotal == rawSum && grid->Rows() - 1 == listed;
        std::printf("%s: totals: list %s (%d rows, raw %lld), report %s (%lld lines), raw sum %s: %s\n", prefix.c_str(),
                    qPrintable(listTotal.toString()), grid->Rows() - 1, listed, qPrintable(reportTotal.toString()),
                    groups, qPrintable(rawSum.toString()), equal ? "equal" : "DIFFERENT");
        all = equal && all;
        if (k.type != 1) continue;
        QTemporaryDir folder;
        const QString csv = folder.path() + QStringLiteral("/list.csv"),
                      book = folder.path() + QStringLiteral("/list.xlsx");
        const MivoCommon::GridSourceOf<Platform::FlexGrid> source(*grid);
        PrintComparison(prefix, "workbook export of the list / the same grid as CSV (printed, no limit)",
                        Interleave([&] { return list->ExportCsv(csv); },
                                   [&] { return MivoCommon::WriteGridWorkbook(source, book); }, 3, 0.5),
                        0);
    }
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
