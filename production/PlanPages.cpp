/*
 * Turns planned products into the rows of the plan's grids. PlanNeedsCache reads what a product
 * needs once, for a reference quantity, and Load scales it to the planned quantities and merges
 * equal needs; MaterialRows, MachineRows and TimeRows then put the merged needs into grid columns.
 * A need is a row of cells addressed by fixed number, so the numbers in KeyOf, AmountCells and the
 * row functions have to agree. The number of employees is worked out separately, from hours, work
 * time and overtime.
 */
#include "production/PlanPages.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "material_data/PlanNeeds.h"

#include <QSet>
#include <climits>
#include <cstdlib>
#include <source_location>

namespace MivoProduction {

namespace {

constexpr int NeedCells = 16;
// The quantity a product's needs are read for. Hours of times kept in
// seconds or minutes divide evenly by it, so scaling them back to a row's
// quantity gives what reading them for that quantity gives.
constexpr std::int64_t Reference = 3600;

// The amount of a need's cell: the needs hold their numbers in the program's
// form on every desktop. False for a text that is no number.
bool CellAmount(const QString &text, Currency &out, std::source_location where = std::source_location::current())
{
    // The default argument is evaluated at the call, so the place passed on is the caller's and
    // not this function's.
    return MivoCommon::ProgramCurrency(text.trimmed(), out, where);
}

// value (read for the reference quantity) for `quantity`, rounded half away
// from zero to four decimals once.
Currency Scaled(Currency value, Currency quantity)
{
    // In 64 bits where the product fits (every amount of a usual plan).
    std::int64_t product64;
    // Both raw numbers carry the scale, so dividing by the reference and one scale leaves a scaled
    // result. Two pieces per product are read as 7200 for 3600 products; for 10 products that
    // gives 7200 * 10 / 3600 = 20.
    if (!__builtin_mul_overflow(value.raw(), quantity.raw(), &product64)) {
        constexpr std::int64_t divisor = Reference * Currency::Scale;
        std::int64_t q = product64 / divisor;
        const std::int64_t rest = product64 % divisor;
        // Integer division cuts toward zero and leaves the rest with the sign of the product.
        // Comparing twice the rest with the divisor finds a half exactly, so 2.5 raw units become
        // 3 and -2.5 become -3.
        if (2 * (rest < 0 ? -rest : rest) >= divisor) q += product64 < 0 ? -1 : 1;
        return Currency::fromRaw(q);
    }
    const __int128 product = static_cast<__int128>(value.raw()) * quantity.raw();
    const __int128 divisor = static_cast<__int128>(Reference) * Currency::Scale;
    __int128 q = product / divisor;
    const __int128 rest = product % divisor;
    if (2 * (rest < 0 ? -rest : rest) >= divisor) q += product < 0 ? -1 : 1;
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

// The amount cells: quantity and hours, for times the price too.
constexpr int AmountCells[3] = {13, 8, 14};
// Load adds up the first so many entries of AmountCells, which is why the price stands last: for
// the other kinds it is kept from the first need instead of being summed.
int AmountCount(NeedKind kind) { return kind == NeedKind::Times ? 3 : 2; }

// The amount of a need's amount cell a (0 quantity, 1 hours, 2 price); 0
// for a cell that is no number.
Currency AmountOf(const MivoDataBase::PlanNeed &need, int a) { return need.numeric[a] ? need.amounts[a] : Currency(); }

// The needs with the amounts their cells read as.
std::vector<MivoDataBase::PlanNeed> NeedsOf(const std::vector<NeedRow> &rows)
{
    std::vector<MivoDataBase::PlanNeed> needs;
    needs.reserve(rows.size());
    for (const NeedRow &row : rows) {
        MivoDataBase::PlanNeed &need = needs.emplace_back();
        for (qsizetype c = 0; c < row.size() && c < static_cast<qsizetype>(need.cells.size()); ++c)
            need.cells[static_cast<size_t>(c)] = MivoDataBase::NeedCell::Of(row.at(c));
        // value() gives an empty text past the end of a short row, where at() would not be
        // allowed.
        for (int a = 0; a < 3; ++a) need.numeric[a] = CellAmount(row.value(AmountCells[a]), need.amounts[a]);
    }
    return needs;
}

// QString::toInt of the cell's trimmed text.
int IntOf(const MivoDataBase::NeedCell &cell)
{
    if (cell.isWhole) return cell.whole >= INT_MIN && cell.whole <= INT_MAX ? static_cast<int>(cell.whole) : 0;
    return cell.text.trimmed().toInt();
}

} // namespace

QString OrderRowsSql()
{
    // Order rows with nothing left to plan are filtered out by RestQuantity, and the inner joins
    // drop rows without their order or product. The two empty date texts and the '0' quantity hold
    // the places of their columns in OrderRowsGrid.
    return QStringLiteral(
        "SELECT Product.Number, CustomerOrderRow.DeliveryDate, CustomerOrder.OrderDate,"
        " OrderPlanning.ObjectID, CustomerOrderRow.CustomerOrderID, OrderPlanning.CustomerOrderRowID,"
        " CustomerOrderRow.MaterialID, CustomerOrderRow.MaterialType, Product.Name,"
        " CustomerOrder.Number, CustomerOrder.SpecialNumber,"
        " '' AS DeliveryDateText, '' AS OrderDateText,"
        " OrderPlanning.TotalQuantity, OrderPlanning.RestQuantity, '0' AS Quantity"
        " FROM (OrderPlanning INNER JOIN (CustomerOrder INNER JOIN (CustomerOrderRow INNER JOIN Product"
        " ON Product.ObjectID = CustomerOrderRow.MaterialID)"
        " ON CustomerOrder.ObjectID = CustomerOrderRow.CustomerOrderID)"
        " ON CustomerOrderRow.ObjectID = OrderPlanning.CustomerOrderRowID)"
        " WHERE OrderPlanning.RestQuantity > 0"
        " ORDER BY Product.Number, CustomerOrderRow.DeliveryDate, CustomerOrder.OrderDate");
}

QStringList OrderRowsTables()
{
    return {QStringLiteral("OrderPlanning"), QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow"),
            QStringLiteral("Product")};
}

PlanNeedsCache::Key PlanNeedsCache::KeyOf(NeedKind kind, const std::array<MivoDataBase::NeedCell, 17> &cells)
{
    // Times are merged by cell 10 alone, and the unused parts of the key stay empty. Other needs
    // must agree in material (cell 5), type (cell 6) and cell 7, so the same material with another
    // cell 7 keeps a row of its own.
    if (kind == NeedKind::Times) return {{cells[10], {}, {}}};
    return {{cells[5], cells[6], cells[7]}};
}

std::vector<PlanNeedsCache::Read> PlanNeedsCache::ReadsOf(MivoCommon::TextArray &array)
{
    std::vector<Read> rows;
    rows.reserve(array.UBound(2));
    // The array is read from 1, so an upper bound of 0 gives no rows, and index 0 of the cells
    // stays unused.
    for (int r = 1; r <= array.UBound(2); ++r) {
        Read read;
        for (int c = 1; c <= NeedCells && c <= array.UBound(1); ++c)
            read.cells[static_cast<size_t>(c)] = MivoDataBase::NeedCell::Of(array(c, r));
        for (int a = 0; a < 3; ++a) read.numeric[a] = CellAmount(read.cells[AmountCells[a]].Text(), read.amounts[a]);
        rows.push_back(std::move(read));
    }
    return rows;
}

void PlanNeedsCache::ExpandAll(NeedKind kind, const std::vector<PlannedProduct> &products)
{
    const QHash<QString, std::vector<Read>> &cache = m_expanded[static_cast<int>(kind)];
    QStringList ids;
    QSet<QString> listed;
    for (const PlannedProduct &product : products) {
        // Products not yet cached are listed once: for 40, 41, 40 with 41 cached, 40 alone is left
        // to read. The id goes through trimmed and IDToSQL as in Load, or the lookup there would
        // miss the entry.
        const QString id = MivoDataBase::IDToSQL(product.productId.trimmed());
        if (!cache.contains(id) && !listed.contains(id)) {
            listed.insert(id);
            ids << id;
        }
    }
    if (ids.isEmpty()) return;
    // The three kinds together: their plans are read once for all three.
    std::vector<std::vector<MivoDataBase::PlanNeed>> read[3];
    const bool ok =
        // The amounts' texts are written by Load, from the sums.
        MivoDataBase::LoadPlanNeedRowsOfAllKinds(ids, MivoCommon::EmptyDate(), read, Currency::fromInt(Reference),
                                                 false);
    // On a failed read each product is read alone, so that those readable are kept.
    if (!ok) return;
    // The ids were missing for one kind, but another kind may hold some of them from a read by
    // Expanded; those entries are kept. The results in read[k] follow the order of ids.
    for (int k = 0; k < 3; ++k)
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (!m_expanded[k].contains(ids.at(i)))
                m_expanded[k].emplace(ids.at(i), std::move(read[k][static_cast<size_t>(i)]));
}

// Returns nullptr on a failed read. The pointer is good until the next insert into the same cache,
// because QHash may move its values; Load therefore fetches it anew for each order row.
const std::vector<PlanNeedsCache::Read> *PlanNeedsCache::Expanded(NeedKind kind, const QString &id)
{
    QHash<QString, std::vector<Read>> &cache = m_expanded[static_cast<int>(kind)];
    auto it = cache.find(id);
    if (it != cache.end()) return &it.value();
    MivoCommon::TextArray array(NeedCells, 0);
    const Currency reference = Currency::fromInt(Reference);
    const bool ok = kind == NeedKind::Times
                        ? MivoDataBase::LoadPlanTimeNeeds(id, MivoCommon::EmptyDate(), array, reference, false, 2)
                        : MivoDataBase::LoadPlanMaterialNeeds(id, MivoCommon::EmptyDate(), array, reference, false,
                                                              kind == NeedKind::MachinesTools, 1);
    // A plan that could not be read is asked again next time.
    if (!ok) return nullptr;
    return &cache.emplace(id, ReadsOf(array)).value();
}

// Returns false if a product could not be read, yet needs still gets the sums of the others. With
// amountTexts off, a sum within the limit goes into amounts while its cell keeps the text left by
// the read, so such a cell must not be shown as the sum.
bool PlanNeedsCache::Load(NeedKind kind, const std::vector<PlannedProduct> &products,
                          std::vector<MivoDataBase::PlanNeed> &needs, bool amountTexts)
{
    using MivoDataBase::PlanNeed;
    std::vector<PlanNeed> merged;
    QHash<Key, size_t> rowOf;
    // The merged row of each of a product's needs, found at its first order row.
    QHash<QString, std::vector<size_t>> rowsOfProduct;
    bool all = true;
    const int amounts = AmountCount(kind);
    ExpandAll(kind, products);
    for (const PlannedProduct &product : products) {
        const QString id = MivoDataBase::IDToSQL(product.productId.trimmed());
        const std::vector<Read> *expanded = Expanded(kind, id);
        if (!expanded) {
            all = false;
            continue;
        }
        auto known = rowsOfProduct.find(id);
        if (known == rowsOfProduct.end()) {
            std::vector<size_t> rows;
            rows.reserve(expanded->size());
            for (const Read &read : *expanded) {
                const Key key = KeyOf(kind, read.cells);
                auto it = rowOf.find(key);
                if (it == rowOf.end()) {
                    // merged.size() is taken before the row is added and so is its position.
                    // Positions are kept instead of pointers, since merged may move its rows as it
                    // grows.
                    it = rowOf.insert(key, merged.size());
                    PlanNeed &row = merged.emplace_back();
                    row.cells = read.cells;
                    // The cells not added up keep the first need's text.
                    for (int a = amounts; a < 3; ++a) {
                        row.amounts[a] = read.amounts[a];
                        row.numeric[a] = read.numeric[a];
                    }
                }
                rows.push_back(it.value());
            }
            known = rowsOfProduct.insert(id, std::move(rows));
        }
        const std::vector<size_t> &rows = known.value();
        for (size_t r = 0; r < rows.size(); ++r) {
            const Read &read = (*expanded)[r];
            PlanNeed &row = merged[rows[r]];
            for (int a = 0; a < amounts; ++a)
                if (read.numeric[a]) {
                    // Each order row is scaled and rounded by itself and then added. Order rows of
                    // 10 and 5 of one product, with a need read as 7200, add 20 and 10 to make 30.
                    row.amounts[a] = row.amounts[a] + Scaled(read.amounts[a], product.quantity);
                    row.numeric[a] = true;
                }
        }
    }
    // The sums into their cells. A sum within the one limit of an amount is
    // what its text reads as; one past it is read from its text, as the
    // needs routines read it.
    for (PlanNeed &row : merged)
        for (int a = 0; a < amounts; ++a)
            if (row.numeric[a]) {
                const bool readsBack = row.amounts[a].withinLimit();
                if (readsBack && !amountTexts) continue;
                const QString cell = row.amounts[a].toString();
                row.cells[AmountCells[a]] = MivoDataBase::NeedCell::Of(cell);
                if (!readsBack) row.numeric[a] = CellAmount(cell, row.amounts[a]);
            }
    needs = std::move(merged);
    return all;
}

bool PlanNeedsCache::Load(NeedKind kind, const std::vector<PlannedProduct> &products, std::vector<NeedRow> &needs)
{
    std::vector<MivoDataBase::PlanNeed> rows;
    const bool all = Load(kind, products, rows);
    needs.clear();
    needs.reserve(rows.size());
    for (const MivoDataBase::PlanNeed &row : rows) needs.push_back(row.Cells());
    return all;
}

// A cached product is not read again before this, so a plan changed in the database meanwhile
// shows up after a Clear.
void PlanNeedsCache::Clear()
{
    for (auto &cache : m_expanded) cache.clear();
}

bool StockByMaterial(int materialType, bool production, QHash<QString, Currency> &sums)
{
    using namespace MivoDataBase;
    const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(materialType);
    const QString table = !info ? QString() : production ? info->productionTable : info->endStoreTable;
    // False, with sums untouched, for an unknown type or one without such a table.
    if (table.isEmpty()) return false;
    const QString sql = QStringLiteral("SELECT ") + table + QStringLiteral(".MaterialID, SUM(") + table
                        + QStringLiteral(".RestQuantity) AS RestQuantity FROM ") + table + QStringLiteral(" WHERE ")
                        + table + QStringLiteral(".RestQuantity > 0 GROUP BY ") + table + QStringLiteral(".MaterialID");
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {table}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs) || !rs.isOpen()) return false;
    // One sum per material: rests of 10, 6 and 4 come back as 20. insert replaces an entry the
    // caller already had under the id.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        sums.insert(GetFieldValue(rs.field(0), QStringLiteral("0")),
                    MivoCommon::ProgramAmount(GetFieldValue(rs.field(1), QStringLiteral("0"))));
    return true;
}

Currency MissingQuantity(Currency need, Currency stock, Currency production, Currency outgoing)
{
    // A need of 50 with 20 in stock and 3 in production leaves -27, so 27 are missing; a need of
    // 15 leaves 8, and nothing is missing.
    const Currency left = stock + production + outgoing - need;
    return left < Currency() ? -left : Currency();
}

std::vector<QStringList> MaterialRows(const std::vector<MivoDataBase::PlanNeed> &needs)
{
    QHash<int, QHash<QString, Currency>> stock, production;
    // The sums are read before the loop, so the number of reads does not grow with the needs. A
    // need of another type finds no sums, which counts as zero stock, and its whole quantity is
    // shown as missing.
    for (int type : {1, 3, 4}) {
        StockByMaterial(type, false, stock[type]);
        StockByMaterial(type, true, production[type]);
    }
    std::vector<QStringList> rows;
    rows.reserve(needs.size());
    for (const MivoDataBase::PlanNeed &need : needs) {
        const int type = IntOf(need.cells[6]);
        const QString material = need.cell(5);
        const QString id = material.trimmed();
        const Currency quantity = AmountOf(need, 0);
        const Currency inStock = stock.value(type).value(id);
        const Currency inProduction = production.value(type).value(id);
        // The fixed 0 before the last column goes with the zero passed as outgoing to
        // MissingQuantity; the two belong together.
        rows.push_back({need.cell(11), need.cell(4), material, need.cell(6), need.cell(7), QString(), need.cell(12),
                        QString(), MivoCommon::ShownAmount(quantity), MivoCommon::ShownAmount(inStock),
                        MivoCommon::ShownAmount(inProduction), QStringLiteral("0"),
                        MivoCommon::ShownAmount(MissingQuantity(quantity, inStock, inProduction, Currency()))});
    }
    return rows;
}

std::vector<QStringList> MachineRows(const std::vector<MivoDataBase::PlanNeed> &needs)
{
    // The first eight columns are those of MaterialRows; the hours, amount 1, follow instead of
    // the quantity.
    std::vector<QStringList> rows;
    rows.reserve(needs.size());
    for (const MivoDataBase::PlanNeed &need : needs)
        rows.push_back({need.cell(11), need.cell(4), need.cell(5), need.cell(6), need.cell(7), QString(), need.cell(12),
                        QString(), MivoCommon::ShownAmount(AmountOf(need, 1))});
    return rows;
}

std::vector<QStringList> TimeRows(const std::vector<MivoDataBase::PlanNeed> &needs)
{
    // Cell 10, by which times are merged, lands in column 3. The zero in column 7 is written with
    // the same 3 as the counts of EmployeesOfHours.
    std::vector<QStringList> rows;
    rows.reserve(needs.size());
    for (const MivoDataBase::PlanNeed &need : needs)
        rows.push_back({need.cell(15), need.cell(2), need.cell(3), need.cell(10), need.cell(9), need.cell(16),
                        MivoCommon::ShownAmount(AmountOf(need, 1)), MivoCommon::ShownNumber(0, 3), QString()});
    return rows;
}

std::vector<QStringList> MaterialRows(const std::vector<NeedRow> &needs) { return MaterialRows(NeedsOf(needs)); }

std::vector<QStringList> MachineRows(const std::vector<NeedRow> &needs) { return MachineRows(NeedsOf(needs)); }

std::vector<QStringList> TimeRows(const std::vector<NeedRow> &needs) { return TimeRows(NeedsOf(needs)); }

QString EmployeesNeeded(const QString &hours, const QString &overTime, const QString &workTime)
{
    return EmployeesOfHours(overTime, workTime)(hours);
}

EmployeesOfHours::EmployeesOfHours(const QString &overTime, const QString &workTime) : m_overTime(overTime)
{
    Currency over, work;
    // The two texts are treated differently: an overtime that is no number stops the count, while
    // an unreadable work time counts as zero and leaves the overtime alone to divide by.
    if (!MivoCommon::ProgramCurrency(overTime.trimmed(), over)) return;
    if (!MivoCommon::ProgramCurrency(workTime.trimmed(), work)) work = Currency();
    const Currency perEmployee = work + over;
    if (perEmployee <= Currency()) return;
    m_perEmployee = perEmployee.toDouble();
    m_counts = true;
}

QString EmployeesOfHours::operator()(const QString &hours) const
{
    Currency h;
    // WhyNoEmployees compares with this plain 0, so the text must not change here alone.
    if (!m_counts || !MivoCommon::ProgramCurrency(hours.trimmed(), h)) return QStringLiteral("0");
    // 100 hours at 40 hours of work time and no overtime make 2.5 employees.
    return MivoCommon::ShownNumber(h.toDouble() / m_perEmployee, 3);
}

NoEmployees WhyNoEmployees(const QString &hours, const QString &employees)
{
    Currency h;
    // The hours are judged first: without any, the answer is NoOperationTime even when the
    // employees read 0 as well.
    if (!MivoCommon::NumericCurrency(hours.trimmed(), h) || h <= Currency()) return NoEmployees::NoOperationTime;
    return employees.trimmed() == QStringLiteral("0") ? NoEmployees::NoWorkTime : NoEmployees::Counted;
}

} // namespace MivoProduction
