// On each engine of the run: saving an incoming inspection of an article in
// one database action (income record, a sampling of 5 steps of 125 samples on
// 10 criteria, the supplier's evaluation, 100 lots with 10 extra-information
// values each, the depot row's counters), against the same rows written by
// the raw client with the save's own reads (the last-change stamp, the depot
// row under its lock): one INSERT a table prepared once, values bound, the
// depot row's closing UPDATE and the stamp moved on, in one transaction.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "incoming/save/IncomeSave.h"
#include "sampling_controls/SamplingModel.h"
#include "sampling_controls/SamplingStore.h"
#include "shell/records/Rights.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <map>

using namespace MivoSamplingControls;
using MivoIncoming::IncomeSaveInput;

namespace {

// These sizes set the rows of one save: 100 lots with 10 values each make 1,000 extra-information
// rows, and 5 steps of 125 samples on 10 criteria make 6,250 measured values.
constexpr int Lots = 100;
constexpr int ValuesPerLot = 10;
constexpr int Steps = 5;
constexpr int Samples = 125;
constexpr int Criteria = 10;

// Start of the version and store date of every depot row, well before the end date 2024-01-01
// 09:59:59 that the raw client gives a row when closing it.
const QString Start = QStringLiteral("2020-01-01 00:00:00");

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Nothing has to be there beforehand: each turn writes the depot row it needs, and the other keys
// in the inspection are plain numbers.
bool Fill(Db::Connection &) { return true; }

// A sampling whose five steps all stay open: every sample is measured.
void BuildSampling(SamplingModel &model)
{
    TextList info(InfoLastSlot);
    info[InfoTestType] = QStringLiteral("3");
    model.SetInfo(info);
    TextArray steps(StepLastColumn, Steps);
    for (int i = 1; i <= Steps; ++i) {
        steps(StepNumberColumn, i) = QString::number(i);
        steps(StepSampleSize, i) = QString::number(Samples);
        // Running total of the samples: 125, 250, 375, 500 and 625 for the five steps.
        steps(StepCumulativeSize, i) = QString::number(Samples * i);
        steps(StepSubGroups, i) = QStringLiteral("1");
        steps(StepSubGroupSize, i) = QString::number(Samples);
        // A count of defects starts at 0 and so cannot come down to -1, while 1000 lies above the
        // 625 samples of all steps together. Neither limit ends the sampling early.
        steps(StepAcceptance, i) = QStringLiteral("-1");
        steps(StepRejection, i) = QStringLiteral("1000");
    }
    model.SetSteps(steps);
    TextArray criteria(CritLastColumn, Criteria);
    for (int c = 1; c <= Criteria; ++c) {
        criteria(CritObjectID, c) = QString::number(40 + c);
        criteria(CritNumber, c) = QString::number(c);
        criteria(CritName, c) = QStringLiteral("Criterion %1").arg(c);
        criteria(CritType, c) = QStringLiteral("1");
        criteria(CritValueFrom, c) = QStringLiteral("0");
        criteria(CritValueTo, c) = QStringLiteral("10");
        // Lies within the range of 0 to 10 given above, so a sample left at its default meets the
        // criterion.
        criteria(CritDefault, c) = QStringLiteral("5");
        criteria(CritBlockType, c) = QStringLiteral("2");
        criteria(CritToolID, c) = QStringLiteral("0");
        criteria(CritSubstituted, c) = QStringLiteral("False");
    }
    model.SetCriteria(criteria);
    model.BuildGrids();
    // One move forward per step, so that the sampling passes through all five and not just the
    // first.
    for (int i = 0; i < Steps; ++i) model.MoveStep(true);
}

// Builds the complete input of one save. Only the depot row differs between calls, so every turn
// saves the same amount of data; the model is read and not changed.
IncomeSaveInput Inspection(int depotId, const SamplingModel &model)
{
    IncomeSaveInput in;
    MivoIncoming::IncomeContext &c = in.context;
    c.materialType = 1;
    c.materialId = QStringLiteral("11");
    c.invoiceId = QStringLiteral("21");
    c.supplierId = QStringLiteral("31");
    c.depotId = QString::number(depotId);
    // Equals the sum of the lots below, 100 lots of 10 each = 1,000, and the quantity newDepot
    // writes into the depot row. Changing one of them means changing the others.
    c.quantity = Currency::fromInt(Lots * 10);
    c.depotRestQuantity = c.depotTestQuantity = QString::number(Lots * 10);
    c.pricePerUnit = QStringLiteral("2.5");
    c.unitType = QStringLiteral("1");
    c.testId = QStringLiteral("71");
    c.testRow = c.testCount = 1;
    c.normalBlockType = QStringLiteral("2");
    c.visitedSteps = {1, 2, 3, 4, 5, 7, 8, 9, 10, 12};
    in.lotNumber = QStringLiteral("L-1");
    for (int lot = 1; lot <= Lots; ++lot) {
        QStringList row(MivoIncoming::LotColumns);
        row[MivoIncoming::LotParentID] = QStringLiteral("81");
        row[MivoIncoming::LotKey] = QString::number(lot);
        row[MivoIncoming::LotParentType] = QStringLiteral("8");
        row[MivoIncoming::LotWarehouseID] = QStringLiteral("91");
        row[MivoIncoming::LotIsolator] = QStringLiteral("False");
        row[MivoIncoming::LotDate] = QStringLiteral("2027-06-30 00:00:00");
        row[MivoIncoming::LotQuantity] = QStringLiteral("10");
        row[MivoIncoming::LotBarcode] = QStringLiteral("B%1").arg(lot);
        in.lots << row;
        for (int v = 1; v <= ValuesPerLot; ++v) {
            QStringList value(MivoIncoming::InfoColumns);
            // Runs through the types 2, 3, 1 and again from 2, so the ten values of a lot cover
            // all three: type 2 four times, types 3 and 1 three times each.
            const int type = 1 + v % 3;
            value[MivoIncoming::InfoExtraInfoID] = QStringLiteral("5");
            // Ties the value to its lot through the same number as LotKey above; with other keys
            // the values would belong to no lot of this inspection.
            value[MivoIncoming::InfoLotKey] = QString::number(lot);
            value[MivoIncoming::InfoExtraInfoRowID] = QString::number(v);
            value[MivoIncoming::InfoConditionID] = QString::number(20 + v);
            value[MivoIncoming::InfoConditionType] = QString::number(type);
            value[MivoIncoming::InfoRowOrFrom] = QStringLiteral("1");
            value[MivoIncoming::InfoPercentOrTo] = QStringLiteral("9");
            value[MivoIncoming::InfoValue] = QStringLiteral("4.5");
            in.extraInfo << value;
        }
    }
    // The whole quantity is accepted and nothing is rejected or isolated, so the parts add up to
    // the 1,000 of the context.
    in.acceptedQuantity = in.keptLotQuantity = c.quantity.toString();
    in.rejectedQuantity = in.isolatedLotQuantity = QStringLiteral("0");
    for (int e = 1; e <= 5; ++e)
        in.supplierBefore << MivoIncoming::IncomeEvaluationRow{QString::number(100 + e), QStringLiteral("1"),
                                                               QStringLiteral("1"), QStringLiteral("20"),
                                                               QStringLiteral("80")};
    in.testType = 3;
    // The model is turned into rows here, while the input is being built. Callers do this before
    // starting their clock, so it is not part of the measured save.
    in.sampling = SamplingStore(model, 1, &MivoCommon::MaterialTypeOf(1)).Rows();
    return in;
}

// Highest row number in the table, taken before the first save so that the rows added by it can be
// told from older ones. Gives 0 if the query fails or brings no row, and a search above 0 then
// finds every row.
qlonglong MaxMainId(Db::Connection &conn, const QString &table)
{
    Db::Recordset rs;
    if (!conn.query(QStringLiteral("SELECT MAX(MainID) FROM ") + table, rs) || rs.eof()) return 0;
    return rs.value(0).toLongLong();
}

// The rows one save wrote, written again by the raw client with the save's
// own reads, in one transaction: the last-change stamp read, one prepared
// INSERT a table, the depot row read under its lock and its version closed,
// and the stamp moved on.
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, std::vector<BenchSupport::RawTableRows> tables, bool server)
        : m_client(std::move(client)), m_tables(std::move(tables))
    {
        // save calls these four by position: 0 closes the depot version, 1 reads the stamp, 2
        // reads the depot row under its lock and 3 moves the stamp on. The INSERT of each table is
        // prepared separately, and stops being tried after the first failure.
        m_ok = m_client->prepareAll({"UPDATE Depot SET ObjectEndDate = ? WHERE ObjectID = ? AND ObjectEndDate >= ?",
                                     BenchSupport::StampReadText(), BenchSupport::LatestVersionText("Depot", server),
                                     BenchSupport::StampWriteText()});
        for (BenchSupport::RawTableRows &t : m_tables) m_ok = m_ok && t.prepare(*m_client);
        // Values of the closing UPDATE in the order of its placeholders: new end date, depot key,
        // open end date. The key is only held open with 0 here, and save puts in the depot row of
        // its turn.
        m_close = {BenchSupport::RawValue::Str("2024-01-01 09:59:59"), BenchSupport::RawValue::Int(0),
                   BenchSupport::RawValue::Str(MivoDataBase::OpenEndDateText().toStdString())};
    }
    bool ok() const { return m_ok; }
    size_t rowCount() const
    {
        size_t n = 0;
        for (const BenchSupport::RawTableRows &t : m_tables) n += t.rows.size();
        return n;
    }
    // Returns the seconds of the transaction, or -1 if a step fails. The depot row must exist with
    // one version in force, and keyOffset must differ from that of earlier calls, as the same
    // captured rows are written each time.
    double save(qlonglong keyOffset, int depotId)
    {
        using BenchSupport::RawValue;
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const RawValue depot = RawValue::Int(depotId);
        m_close[1] = depot;
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        // Only a failed read counts here, whatever the number of rows; the depot read further down
        // must bring exactly one.
        bool ok = m_client->read(1, {now, now}) >= 0;
        for (BenchSupport::RawTableRows &t : m_tables)
            if (t.table != "Depot") ok = ok && t.insert(*m_client, keyOffset);
        // The depot row last, as the save closes it after the records.
        ok = ok && m_client->read(2, {depot, depot}) == 1 && m_client->run(0, m_close);
        // Writes the depot version that followed the closed one in the captured save, so it comes
        // after the UPDATE. Run earlier, it would not match the order in which the save works.
        for (BenchSupport::RawTableRows &t : m_tables)
            if (t.table == "Depot") ok = ok && t.insert(*m_client, keyOffset);
        ok = ok && m_client->run(3, {now, now, now, now});
        return m_client->end(ok, "plain save") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<BenchSupport::RawTableRows> m_tables;
    BenchSupport::RawRow m_close;
    bool m_ok = false;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    auto direct = install.connectMain();
    // Built once for the engine and shared by all turns, since Inspection only reads it.
    SamplingModel model;
    BuildSampling(model);
    int depotId = 0;
    // Each save closes the depot version it works on, so every turn of either side gets a fresh
    // row under the next key. The stamp of the last change is also set back, as turns may follow
    // each other within a second. Both happen outside the measured time.
    auto newDepot = [&] {
        ++depotId;
        const QString quantity = QString::number(Lots * 10);
        return direct->execute(
                   QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"))
               && direct->execute(
                   QStringLiteral("INSERT INTO Depot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                  "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, "
                                  "UnitType, TotalQuantity, RestQuantity, StoreDate, TestQuantity) "
                                  "VALUES (?, ?, ?, 1, 7, 11, 1, ?, 2.5, 1, ?, ?, ?, ?)"),
                   {depotId, Start, MivoDataBase::OpenEndDateText(), quantity, quantity, quantity, Start, quantity});
    };

    // One save, its rows captured for the plain writes.
    const MivoCommon::MaterialTypeInfo &names = MivoCommon::MaterialTypeOf(1);
    // The tables whose new rows are captured after the first save, named by the material type that
    // Inspection uses. A table absent from this list would not be written by the raw client, and
    // the comparison would then favour it.
    const QStringList tables = {names.incomeTable,   names.samplingTable,  names.samplingStepTable,
                                names.criteriaTable, names.dataTable,      names.supplierEvaluationTable,
                                names.storeTable,    names.extraInfoTable, QStringLiteral("Depot")};
    std::map<QString, qlonglong> before;
    // Taken before newDepot runs, so the Depot number does not yet include the row inserted there.
    for (const QString &table : tables) before[table] = MaxMainId(*direct, table);
    if (!newDepot() || !MivoIncoming::IncomeDoAction(Inspection(depotId, model))) {
        std::printf("%s: the first save FAILED\n", name.c_str());
        return false;
    }
    std::vector<RawTableRows> captured;
    for (const QString &table : tables) {
        Db::Recordset rs;
        // For Depot the search starts one higher, to pass over the row from newDepot. With 0 noted
        // before, that row is number 1 and the version written by the save number 2, so only the
        // second is captured.
        if (!direct->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE MainID > ?"), rs,
                           {before[table] + (table == QStringLiteral("Depot") ? 1 : 0)}))
            return false;
        RawTableRows c;
        c.table = table.toStdString();
        std::vector<int> kept;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString column = rs.field(i).name;
            // MainID is left out, so the database numbers the rewritten rows itself. Names are
            // compared without case because PostgreSQL gives unquoted column names back in lower
            // case.
            if (column.compare(QStringLiteral("MainID"), Qt::CaseInsensitive) == 0) continue;
            // The position counts among the columns kept, not those read: with MainID first and
            // ObjectID second, the key is column 0 of the captured row.
            if (column.compare(QStringLiteral("ObjectID"), Qt::CaseInsensitive) == 0)
                c.keyColumn = static_cast<int>(kept.size());
            kept.push_back(i);
            c.columns.push_back(column.toStdString());
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            RawRow row;
            for (int i : kept) row.push_back(RawValueOf(rs.value(i)));
            c.rows.push_back(std::move(row));
        }
        std::printf("%s: %s %zu rows\n", name.c_str(), qPrintable(table), c.rows.size());
        captured.push_back(std::move(c));
    }
    // Takes over the captured rows, which must not be used here afterwards; their number is
    // therefore asked from plain.
    Plain plain(RawClientOf(install), std::move(captured), install.engine() == Db::Engine::Postgres);
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED\n", name.c_str());
        return false;
    }
    std::printf("%s: %zu rows a save\n", name.c_str(), plain.rowCount());
    qlonglong offset = 0;
    return PrintComparison(
        name,
        "inspection of 100 lots (5 x 125 samples x 10 criteria, 10 extra values a lot) saved in one action / "
        "the raw client",
        InterleaveTimed(
            [&] {
                if (!newDepot()) return -1.0;
                // Moves the keys on by a million each turn, 1,000,000 and then 2,000,000, to keep
                // the rows of one turn apart from those of the others.
                offset += 1000000;
                return plain.save(offset, depotId);
            },
            [&] {
                if (!newDepot()) return -1.0;
                // The input, including the rows of the sampling, is ready before the clock starts,
                // just as the raw client has its rows captured beforehand.
                const IncomeSaveInput in = Inspection(depotId, model);
                const auto start = std::chrono::steady_clock::now();
                return MivoIncoming::IncomeDoAction(in) ? Since(start) : -1.0;
            },
            1, 7),
        1.5);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    // Has to be set before QApplication is constructed, as Qt picks its platform there; no display
    // is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The saving user holds the right of the save's command.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
