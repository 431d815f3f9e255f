// What the wizard's pages compute, on both engines: each product's needs read
// once and scaled to every order row's quantity exactly as reading them for
// that quantity gives, merged over the order rows; the materials against
// stock and production with what is missing; the employees of an operation.

#include "production/PlanFormFixture_test.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "material_data/PlanNeeds.h"
#include "production/PlanPages.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"

namespace {

using namespace MivoProduction;

class PlanNeeds : public PlanTesting::PlanFormTest {};

TEST(PlanPageSums, MissingQuantityAndEmployees)
{
    const struct {
        int need, stock, production;
        const char *missing;
    } missing[] = {{10, 4, 3, "3"}, {10, 12, 0, "0"}, {0, 0, 0, "0"}, {10, 0, 10, "0"}};
    for (const auto &c : missing)
        EXPECT_EQ(MissingQuantity(Currency::fromInt(c.need), Currency::fromInt(c.stock),
                                  Currency::fromInt(c.production), Currency())
                      .toString(),
                  c.missing)
            << c.need << " " << c.stock;

    const struct {
        const char *hours, *overTime, *workTime, *employees;
    } employees[] = {
        {"4", "0", "40", "0.100"},
        {"16", "8", "0", "2.000"},
        {"16", "0", "0", "0"},
        {"10", "4", "36", "0.250"},
        {"x", "0", "40", "0"},
        {"4", "", "40", "0"},
        {"4", "0", "x", "0"},
        {"1", "-40", "40", "0"},
        // The program's form on every desktop: a point before the decimals.
        {"2.5", "0", "10", "0.250"},
        {"6", "7.5", "40", "0.126"},
    };
    for (const auto &c : employees)
        EXPECT_EQ(EmployeesNeeded(c.hours, c.overTime, c.workTime), Testing::Local(c.employees))
            << c.hours << " " << c.overTime;
    // One reading of the overtime and work time serves rows of any hours.
    const EmployeesOfHours perRow(QStringLiteral("2"), QStringLiteral("38"));
    for (const auto &[hours, count] : {std::pair{"4", "0.100"}, {"x", "0"}, {"80", "2.000"}, {" 10 ", "0.250"}})
        EXPECT_EQ(perRow(hours), Testing::Local(count)) << hours;
}

// The hint of a time row reads its hours cell as the person's desktop shows
// numbers, as the employees are counted from it: a cell whose hours count no
// employee says the operation has no time, never that the period has no
// working hours ("1.000" is no number on a German desktop, not 1 hour).
TEST(PlanPageSums, WhyNoEmployeesReadsTheHoursAsShown)
{
    const struct {
        const char *locale, *hours, *employees;
        NoEmployees why;
    } cases[] = {
        {"C", "4", "0.100", NoEmployees::Counted},
        {"C", "0.4", "0", NoEmployees::NoWorkTime},
        {"C", "0", "0", NoEmployees::NoOperationTime},
        {"C", "0,4", "0", NoEmployees::NoOperationTime},
        {"C", "", "0", NoEmployees::NoOperationTime},
        {"de_DE", "0,4", "0,010", NoEmployees::Counted},
        {"de_DE", " 6 ", "0", NoEmployees::NoWorkTime},
        {"de_DE", "-1", "0", NoEmployees::NoOperationTime},
        {"de_DE", "0.4", "0", NoEmployees::NoOperationTime},
        {"de_DE", "1.000", "0", NoEmployees::NoOperationTime},
        {"de_DE", "1.000", "0,025", NoEmployees::NoOperationTime},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.hours + "\" " + c.employees);
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(c.locale))};
        const QString hours = QString::fromLatin1(c.hours);
        EXPECT_EQ(WhyNoEmployees(hours, QString::fromLatin1(c.employees)), c.why);
        // The employees the wizard counts from the cell: none exactly where
        // the hint blames the operation's time.
        Currency value;
        const QString handed = MivoCommon::NumericCurrency(hours.trimmed(), value) ? value.toString() : QString();
        Currency employees;
        ASSERT_TRUE(MivoCommon::NumericCurrency(EmployeesNeeded(handed, "0", "40"), employees));
        EXPECT_EQ(employees <= Currency(), c.why == NoEmployees::NoOperationTime);
    }
}

TEST_P(PlanNeeds, ScaledNeedsEqualTheNeedsReadForTheQuantity)
{
    const struct {
        NeedKind kind;
        const char *name;
    } kinds[] = {{NeedKind::Materials, "materials"}, {NeedKind::MachinesTools, "machines"}, {NeedKind::Times, "times"}};
    PlanNeedsCache cache;
    for (const auto &k : kinds)
        for (const char *product : {"40", "42"})
            for (const char *quantity : {"3", "7", "0.5", "1.2346", "0"}) {
                Currency q;
                ASSERT_TRUE(Currency::parse(quantity, q));
                MivoCommon::TextArray direct(16, 0);
                ASSERT_TRUE(k.kind == NeedKind::Times
                                ? MivoDataBase::LoadPlanTimeNeeds(product, MivoCommon::EmptyDate(), direct, q, false, 2)
                                : MivoDataBase::LoadPlanMaterialNeeds(product, MivoCommon::EmptyDate(), direct, q,
                                                                      false, k.kind == NeedKind::MachinesTools, 1));
                std::vector<NeedRow> scaled;
                ASSERT_TRUE(cache.Load(k.kind, {{product, q}}, scaled));
                ASSERT_EQ(static_cast<int>(scaled.size()), direct.UBound(2)) << k.name << " " << product;
                // The same rows with their amounts: what their cells read as.
                std::vector<MivoDataBase::PlanNeed> withAmounts;
                ASSERT_TRUE(cache.Load(k.kind, {{product, q}}, withAmounts));
                ASSERT_EQ(withAmounts.size(), scaled.size());
                // Without the amounts' texts the grid shows the same rows.
                std::vector<MivoDataBase::PlanNeed> shown;
                ASSERT_TRUE(cache.Load(k.kind, {{product, q}}, shown, false));
                const auto gridRows = [&k](const std::vector<MivoDataBase::PlanNeed> &needs) {
                    return k.kind == NeedKind::Materials       ? MaterialRows(needs)
                           : k.kind == NeedKind::MachinesTools ? MachineRows(needs)
                                                               : TimeRows(needs);
                };
                EXPECT_EQ(gridRows(shown), gridRows(withAmounts)) << k.name << " " << product << " × " << quantity;
                for (size_t r = 0; r < scaled.size(); ++r) {
                    EXPECT_EQ(withAmounts[r].Cells(), scaled[r]) << k.name << " row " << r;
                    const int cells[3] = {13, 8, 14};
                    for (int a = 0; a < 3; ++a) {
                        Currency amount;
                        const bool numeric = MivoCommon::ProgramCurrency(scaled[r].value(cells[a]).trimmed(), amount);
                        EXPECT_EQ(withAmounts[r].numeric[a], numeric) << k.name << " row " << r << " cell " << cells[a];
                        if (numeric) { EXPECT_EQ(withAmounts[r].amounts[a], amount) << k.name << " row " << r; }
                    }
                }
                for (int r = 1; r <= direct.UBound(2); ++r)
                    for (int c = 1; c <= 16; ++c) {
                        Currency a, b;
                        const QString read = direct(c, r), made = scaled[r - 1].value(c);
                        if (Currency::parse(read, a) && Currency::parse(made, b))
                            EXPECT_EQ(a, b) << k.name << " " << product << " × " << quantity << " cell " << c;
                        else
                            EXPECT_EQ(read, made) << k.name << " " << product << " × " << quantity << " cell " << c;
                    }
            }
}

TEST_P(PlanNeeds, OrderRowsOfOneProductMergedAndReadOnce)
{
    // Two rows of the gear, 10 and 30: Turn 6 minutes a piece gives 4 hours.
    PlanNeedsCache cache;
    std::vector<NeedRow> times;
    const qint64 before = MivoDataBase::PlanNeedsQueryCount();
    ASSERT_TRUE(cache.Load(NeedKind::Times, {{"42", Currency::fromInt(10)}, {"42", Currency::fromInt(30)}}, times));
    const qint64 twoRows = MivoDataBase::PlanNeedsQueryCount() - before;
    ASSERT_EQ(times.size(), 2u);
    const std::vector<QStringList> rows = TimeRows(times);
    EXPECT_EQ(rows[0].mid(5, 3), QStringList({"Turn", "4", Testing::Local("0.000")}));
    EXPECT_EQ(EmployeesNeeded(times[0].value(8), "0", "40"), Testing::Local("0.100"));

    // The same product again, in any number of rows, reads nothing more.
    const qint64 again = MivoDataBase::PlanNeedsQueryCount();
    ASSERT_TRUE(cache.Load(NeedKind::Times,
                           {{"42", Currency::fromInt(1)}, {"42", Currency::fromInt(2)}, {"42", Currency::fromInt(3)}},
                           times));
    EXPECT_EQ(MivoDataBase::PlanNeedsQueryCount(), again);
    PlanNeedsCache fresh;
    const qint64 one = MivoDataBase::PlanNeedsQueryCount();
    ASSERT_TRUE(fresh.Load(NeedKind::Times, {{"42", Currency::fromInt(10)}}, times));
    EXPECT_EQ(MivoDataBase::PlanNeedsQueryCount() - one, twoRows);

    // The Press on Turn (120 s) and Drill (1 h), 3 gears: one row of 3.1 hours.
    std::vector<NeedRow> machines;
    ASSERT_TRUE(cache.Load(NeedKind::MachinesTools, {{"42", Currency::fromInt(3)}}, machines));
    const std::vector<QStringList> machineRows = MachineRows(machines);
    ASSERT_EQ(machineRows.size(), 1u);
    EXPECT_EQ(machineRows[0][0] + "|" + machineRows[0][8], Testing::Local("M-1|3.1"));
}

TEST_P(PlanNeeds, MaterialsAgainstStockAndProduction)
{
    // 4 pumps and 2 valves: the bolts of Cut and of the two heads of each
    // pump (unit 1), of Weld (unit 2), and the oil; the head itself is no row.
    PlanNeedsCache cache;
    std::vector<NeedRow> needs;
    ASSERT_TRUE(cache.Load(NeedKind::Materials, {{"40", Currency::fromInt(4)}, {"41", Currency::fromInt(2)}}, needs));
    QStringList rows;
    for (const QStringList &row : MaterialRows(needs))
        rows << QStringList({row[0], row[2], row[3], row[4], row[6], row[8], row[9], row[10], row[11], row[12]})
                    .join(u'|');
    rows.sort();
    // Each unit of the bolt shows the bolt's whole stock (20) and production (3).
    EXPECT_EQ(rows,
              QStringList({"A-1|1|1|1|Bolt|32|20|3|0|9", "A-1|1|1|2|Bolt|6|20|3|0|0", "C-1|2|3|3|Oil|2|0|0|0|2"}));

    // Stock rows without rest are not counted; other kinds have their own sums.
    ASSERT_TRUE(direct->execute("UPDATE ArticleEndStore SET RestQuantity = 0 WHERE ObjectID = 1"));
    QHash<QString, Currency> sums;
    ASSERT_TRUE(StockByMaterial(1, false, sums));
    EXPECT_EQ(sums.value("1").toString(), "10");
    sums.clear();
    ASSERT_TRUE(StockByMaterial(3, false, sums));
    EXPECT_TRUE(sums.isEmpty());
}

PELVARINE_BOTH_ENGINES(PlanNeeds);

} // namespace
