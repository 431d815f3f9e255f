// Product control on each engine of the run, against raw SQL on the
// engine's own client library (each statement prepared once, its values
// bound):
//  - the report of a year's controls over 100,000 controls of products with
//    their lot operations, operations and workplaces, loaded into its grid,
//    against the raw client running the report's very statement;
//  - the save of a control with a sampling of 500 samples of 20 criteria
//    (the lookup of the lot and its next control, the control operation,
//    the control, the lot's status, the sampling, extra information and an
//    employee, in one action), against the raw client making the save's
//    reads (the last-change stamp, the lot, its last operation, its plan,
//    the plan row, the operation's employees, the lot under its lock) and
//    the same inserts and updates in one transaction.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "product_control/ProductControlForms.h"
#include "product_control/frmProductControlReport.h"
#include "product_control/save/ProductControlSave.h"
#include "shell/records/Rights.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Number of controls that Fill writes, each tied to a lot operation with the same key. Their dates
// repeat over 1,095 days, so 91 full cycles put 91 * 365 = 33,215 of them in 2023, the year the
// report is run for.
constexpr int Controls = 100000;
// Both sides save this many sample rows of this many criteria: Sampling() builds them for the
// program and rawSave binds them itself. A change of either constant therefore reaches both sides.
constexpr int Samples = 500;
constexpr int Criteria = 20;
// One lot for the program's saves and one for the raw client's, so neither side versions the
// other's lot. Both keys lie above Controls because the filled lot operations use 1 to 100,000 as
// their ProductLotID. A lot key in that range would start out with an operation already attached.
constexpr int SavedLot = 200001, RawLot = 200002;
// End date of a version that is still current. The raw statements below repeat this text as a
// literal and find the open lot version by comparing with it, so the two must stay equal.
const char *const Open = "9999-12-31 23:59:59";

// Seconds passed since `start`. The steady clock never runs backwards, so a result is never
// negative, which leaves -1.0 free as the failure value of the two save functions.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 100 products, 20 workplaces, 50 control operations; 100,000 controls
// over three years with their lot operations; two lots of product 1, whose
// plan offers control operation 1 again after each control.
bool Fill(Db::Connection &conn)
{
    // The engines differ in date arithmetic and in how flags are written, so these expressions are
    // chosen once and pasted into the shared statements.
    const bool pg = conn.engine() == Db::Engine::Postgres;
    // Spreads the rows over 1,095 days from 2022-01-01: i = 365 falls on 2023-01-01, i = 729 on
    // 2023-12-31, and i = 1095 starts again at the first day. The lot operation and the control of
    // the same i get the same date.
    const QString day = pg ? QStringLiteral("(TIMESTAMP '2022-01-01 08:00:00' + (i % 1095) * INTERVAL '1 day')")
                           : QStringLiteral("datetime('2022-01-01 08:00:00', '+' || (i % 1095) || ' days')");
    const QString yes = pg ? QStringLiteral("true") : QStringLiteral("1");
    const QString head = QStringLiteral("ObjectID, ObjectDate, ObjectEndDate, ObjectUser");
    // Values for the last three columns of `head`, in that order. ObjectID is left out, so each
    // statement has to put its own key in front.
    const QString from = QStringLiteral("'2020-01-01 00:00:00', '%1', 1").arg(QLatin1String(Open));
    // Builds one INSERT that makes rows 1 to `count` inside the engine through a recursive query,
    // with i serving as the key and as the variable in `values`. The values go in with the last
    // arg() call, so the modulo signs they contain are never searched for place markers.
    auto series = [&](const QString &table, const QString &columns, const QString &values, int count) {
        return QStringLiteral("INSERT INTO %1 (%2, %3) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                              "n WHERE i < %4) SELECT i, %5, %6 FROM n")
            .arg(table, head, columns)
            .arg(count)
            .arg(from, values);
    };
    // The rows refer to each other by fixed keys. Products use plan 1, whose two rows both name
    // operation 1, and control i points at lot operation i. The report and the lookups of the save
    // need these links to find their rows, so a key changed here must be changed in Input() and in
    // the raw statements too.
    const QStringList statements{
        series("Product", "Number, Name, OperationPlanID", "'P-' || i, 'Product ' || i, 1", 100),
        series("Workplace", "Number, Name", "'WP-' || i, 'Workplace ' || i", 20),
        series("Operation", "Number, Name, OperationType, AddMaterials, EmployeeCount, Price, TestID, ExtraInfoID",
               "'OP-' || i, 'Control ' || i, 2, " + yes + ", 0, 0, 1, 0", 50),
        series("ProductLotOperation",
               "ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, OperationObligatory, "
               "OperationType, OperationDate, TotalQuantity, RestQuantity, Quantity, BarcodeType, OperationPrice, "
               "OrderRow",
               "i, 0, 1, 1 + i % 50, 1 + i % 20, " + yes + ", 2, " + day + ", 5, 5, 5, 2, 0, i", Controls),
        series("ProductLotControl",
               "ProductLotOperationID, MaterialID, MaterialType, TestID, Quantity, ControlDate, BlockType, BlockText, "
               "ControlStatus, TestType, AcceptanceNumber, RejectionNumber, LotStatus",
               "i, 1 + i % 100, 8, 1, 5, " + day + ", i % 3, '', 1, 6, 5, 0, 1", Controls),
        QStringLiteral("INSERT INTO Test (%1, Number, Name, TestType) VALUES (1, %2, 'T-1', 'Test 1', 6)")
            .arg(head, from),
        QStringLiteral("INSERT INTO OperationPlanRow (%1, OperationPlanID, OperationID, OrderRow, Obligatory) VALUES "
                       "(1, %2, 1, 1, 1, %3), (2, %2, 1, 1, 2, %3)")
            .arg(head, from, pg ? QStringLiteral("false") : QStringLiteral("0")),
        QStringLiteral("INSERT INTO ProductLot (%1, Number, LotStartDate, LotStatus, MaterialType, MaterialID, "
                       "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity) VALUES (%3, %2, 'LS-1', "
                       "'2020-01-01 00:00:00', 1, 8, 1, 0, 1000, 1000, 1000), (%4, %2, 'LS-2', '2020-01-01 "
                       "00:00:00', 1, 8, 1, 0, 1000, 1000, 1000)")
            .arg(head, from)
            .arg(SavedLot)
            .arg(RawLot),
        QStringLiteral("INSERT INTO Employee (%1, Number, Name) VALUES (1, %2, 'E-1', 'Inspector')").arg(head, from),
    };
    // One transaction covers the whole fill: a failing statement returns before the commit, so a
    // partial fill is never committed.
    if (!conn.beginTransaction()) return false;
    for (const QString &sql : statements)
        if (!conn.execute(sql)) return false;
    return conn.commit();
}

// The sampling of 500 samples of 20 criteria as a sampling control hands it
// over for storing.
MivoSamplingControls::SamplingRows Sampling()
{
    // The save takes table names, link columns and values as text, so this structure describes the
    // rows as well as holding them. The link columns name the keys that tie the rows to their
    // control and their sampling header, neither of which exists before the save.
    MivoSamplingControls::SamplingRows s;
    s.stored = s.withHeader = true;
    s.incomeLink = QStringLiteral("ProductLotControlID");
    s.headerLink = QStringLiteral("ProductLotSamplingID");
    s.headerTable = QStringLiteral("ProductLotSampling");
    s.header = {{QStringLiteral("MaterialType"), QStringLiteral("8")}, {QStringLiteral("TestType"), "6"}};
    s.stepTable = QStringLiteral("ProductLotSamplingStep");
    s.steps = {{{QStringLiteral("ControlStepNumber"), "2"}, {QStringLiteral("OrderRow"), "1"}}};
    s.criteriaTable = QStringLiteral("ProductLotCriteria");
    // Every criterion allows 10 to 20, and the values generated below stay between 10 and 19, so
    // no sample falls outside its range.
    for (int c = 1; c <= Criteria; ++c)
        s.criteria.push_back({{QStringLiteral("ControlStepNumber"), "2"},
                              {QStringLiteral("CriteriaID"), QString::number(c)},
                              {QStringLiteral("CriteriaType"), "1"},
                              {QStringLiteral("ValueFrom"), "10"},
                              {QStringLiteral("ValueTo"), "20"}});
    s.dataTable = QStringLiteral("ProductLotData");
    // Columns are used from 1 and row 0 holds the column names, which leaves rows 1 to 500 for the
    // samples. The width is 4 leading columns plus 5 for each criterion: 4 + 5 * 20 = 104.
    s.data = MivoCommon::TextArray(4 + 5 * Criteria, Samples);
    // The order of the names fixes which column each value belongs to. It must match the offsets
    // used in the sample loop below and the column list the raw client builds in Run.
    QStringList names = {"ProductLotControlID", "ControlStepNumber", "StepNumber", "OrderRow"};
    for (int c = 1; c <= Criteria; ++c)
        for (const char *n : {"CriteriaID", "CriteriaType", "CurrentValue", "YesNoValue", "CriteriaBlockType"})
            names << QString::fromLatin1(n) + QString::number(c);
    for (int k = 0; k < names.size(); ++k) s.data(k + 1, 0) = names[k];
    // Column 1, ProductLotControlID, is left unfilled because the control has no key until it is
    // saved.
    for (int r = 1; r <= Samples; ++r) {
        s.data(2, r) = "2";
        s.data(3, r) = "1";
        s.data(4, r) = QString::number(r);
        for (int c = 1; c <= Criteria; ++c) {
            // First column of this criterion's group of five: criterion 1 takes columns 5 to 9 and
            // criterion 20 takes 100 to 104.
            const int at = 5 + 5 * (c - 1);
            s.data(at, r) = QString::number(c);
            s.data(at + 1, r) = "1";
            // Varies the value by sample and criterion: sample 7 of criterion 3 gives 10 + 21 % 10
            // = 11. The raw client uses the same formula, so both sides store the same values.
            s.data(at + 2, r) = QString::number(10 + (r * c) % 10);
            s.data(at + 3, r) = "False";
            s.data(at + 4, r) = "0";
        }
    }
    s.dataRows = Samples;
    s.criteriaCount = Criteria;
    return s;
}

// Input of the program's save, matching the rows of Fill: lot LS-1 with its full quantity of 1000,
// all accepted, at operation 1 through plan row 1. The same input is used for each repetition,
// which works because the plan offers operation 1 again after a control.
MivoProductControl::ProductControlInput Input()
{
    MivoProductControl::ProductControlInput in;
    in.number = QStringLiteral("LS-1");
    in.lotId = QString::number(SavedLot);
    in.barcodeId = QStringLiteral("0");
    in.workplaceId = QStringLiteral("1");
    in.testId = QStringLiteral("1");
    in.operationId = QStringLiteral("1");
    in.planRowId = QStringLiteral("1");
    in.obligatory = QStringLiteral("False");
    in.price = QStringLiteral("0");
    in.quantity = in.total = in.accepted = QStringLiteral("1000");
    in.rejected = QStringLiteral("0");
    in.materialId = QStringLiteral("1");
    in.testType = 6;
    in.employees = {QStringLiteral("1")};
    in.extraInfo = {{"Colour", "8", "0", "81", "90", "3", "0", "0", "red"}};
    in.sampling = Sampling();
    return in;
}

// Runs both comparisons on one engine and returns false if either fails. One raw client serves
// both, and its statements are addressed by the order in which they were prepared: the report
// comes first as number 0, and the statements of the save follow from 1. Preparing anything in
// between would shift the numbers used in rawSave.
bool Run(Db::Engine engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    MivoProductControl::RegisterProductControlForms();
    std::unique_ptr<RawClient> raw = RawClientOf(install);
    // The report's very statement for products' controls of status 1 over
    // 2023; the report plans each load for its values, as the program sends it.
    const MivoForms::ListQuery reportQuery = MivoProductControl::ProductControlReportQuery(
        8, 1, QDate(2023, 1, 1), QDate(2023, 12, 31), QString(), QString(), QString());
    // Filled by PrepareSameRead with the values to bind and then reused for each raw run, so it
    // must outlive the lambda that reads it.
    RawRow reportValues;
    const int reportStatement = PrepareSameRead(*raw, reportQuery.tables, reportQuery.sql, reportQuery.params,
                                                reportValues, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, true);
    bool ok = reportStatement >= 0;
    if (!ok) {
        std::fprintf(stderr, "%s: the raw report could not be prepared: %s\n", name.c_str(), raw->error().c_str());
        return false;
    }

    // The report of 2023.
    MivoProductControl::frmProductControlReport report;
    // The form is set up and shown before any timing, so opening it does not count towards the
    // measured load.
    report.setProperty("Action", 4);
    report.resize(1000, 700);
    report.show();
    QApplication::processEvents();
    // These dates must be the ones given to ProductControlReportQuery above, since the comparison
    // expects both sides to find the same number of rows.
    report.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(QDate(2023, 1, 1));
    report.findChild<QDateEdit *>(QStringLiteral("dtpToDate"))->setDate(QDate(2023, 12, 31));
    auto readRaw = [&] { return raw->read(reportStatement, reportValues); };
    // Reference count for both sides. Each later raw run and each load must reach it, and it must
    // exceed 30,000, so an empty or badly filtered result cannot pass as a fast one.
    const long long found = readRaw();
    ok = PrintComparison(
             name, "report of a year over 100,000 controls loaded into its grid / the raw client, same statement",
             Interleave([&] { return found > 30000 && readRaw() == found; },
                        [&] {
                            // Events are processed inside the measured function, so work the load
                            // leaves queued, such as repainting, counts as part of it. The grid
                            // must hold one row more than was loaded, for its row 0.
                            const int loaded = report.Load();
                            QApplication::processEvents();
                            if (loaded != found)
                                std::fprintf(stderr, "report: %d rows loaded, %lld read raw\n", loaded, found);
                            return loaded == found && report.Grid()->Rows() == found + 1;
                        },
                        5, 0.5),
             1.5)
         && ok;
    report.close();

    // The save of a control with its sampling, against the same writes raw.
    std::string extraColumns = "ProductLotOperationID", extraMarks = "?";
    // Ten slots of ten fields plus the operation's key make 101 columns. The slot is the outer
    // loop and the field the inner one, and the row bound in rawSave must follow the same order.
    for (int slot = 1; slot <= 10; ++slot)
        for (const char *field : {"ExtraInfoID", "ExtraInfoRowID", "ConditionID", "ConditionType", "ConditionRowID",
                                  "ConditionRowPercent", "ValueFrom", "ValueTo", "CurrentValue", "CurrentText"}) {
            extraColumns += std::string(", ") + field + std::to_string(slot);
            extraMarks += ", ?";
        }
    // Builds 4 + 20 * 5 = 104 columns and as many marks. Together with the key and the start date,
    // each sample row binds 106 values.
    std::string dataColumns = "ProductLotControlID, ControlStepNumber, StepNumber, OrderRow", dataMarks = "?, ?, ?, ?";
    for (int c = 1; c <= Criteria; ++c)
        for (const char *field : {"CriteriaID", "CriteriaType", "CurrentValue", "YesNoValue", "CriteriaBlockType"}) {
            dataColumns += std::string(", ") + field + std::to_string(c);
            dataMarks += ", ?";
        }
    const std::string system = "ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ";
    // The position in this list decides the number rawSave uses: the first entry is statement 1,
    // the last is 19. New statements belong at the end, or the numbers below must be moved along.
    // The obligatory flag is bound rather than written out because its literal differs between the
    // engines, as Fill shows.
    const std::vector<std::string> writes = {
        "SELECT MAX(OrderRow) FROM ProductLotOperation",
        "INSERT INTO ProductLotOperation (" + system
            + "ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, "
              "OperationObligatory, OperationType, OperationDate, TotalQuantity, RestQuantity, Quantity, "
              "BarcodeType, OperationPrice, OrderRow) VALUES (?, ?, '9999-12-31 23:59:59', 1, ?, 0, 1, 1, 1, ?, 2, "
              "?, 1000, 1000, 1000, 2, 0, ?)",
        "UPDATE ProductLot SET ObjectEndDate = ? WHERE ObjectID = ? AND ObjectEndDate = '9999-12-31 23:59:59'",
        "INSERT INTO ProductLot (" + system
            + "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
              "RestQuantity, Quantity) SELECT ObjectID, ?, '9999-12-31 23:59:59', ObjectUser, Number, "
              "LotStartDate, 1, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, RestQuantity, "
              "Quantity FROM ProductLot WHERE ObjectID = ? AND ObjectEndDate = ?",
        "INSERT INTO ProductLotControl (" + system
            + "ProductLotOperationID, MaterialID, MaterialType, TestID, Quantity, ControlDate, BlockType, "
              "BlockText, ControlStatus, TestType, AcceptanceNumber, RejectionNumber, LotStatus) VALUES (?, ?, "
              "'9999-12-31 23:59:59', 1, ?, 1, 8, 1, 1000, ?, 0, '', 1, 6, 1000, 0, 1)",
        "INSERT INTO ProductLotSampling (" + system
            + "ProductLotControlID, MaterialType, TestType) VALUES (?, ?, '9999-12-31 23:59:59', 1, ?, 8, 6)",
        "INSERT INTO ProductLotSamplingStep (" + system
            + "ProductLotSamplingID, ControlStepNumber, OrderRow) VALUES (?, ?, '9999-12-31 23:59:59', 1, ?, 2, "
              "1)",
        "INSERT INTO ProductLotCriteria (" + system
            + "ProductLotControlID, ControlStepNumber, CriteriaID, CriteriaType, ValueFrom, ValueTo) VALUES (?, "
              "?, '9999-12-31 23:59:59', 1, ?, 2, ?, 1, 10, 20)",
        "INSERT INTO ProductLotData (" + system + dataColumns + ") VALUES (?, ?, '9999-12-31 23:59:59', 1, " + dataMarks
            + ")",
        "INSERT INTO ProductLotExtraInfo (" + system + extraColumns + ") VALUES (?, ?, '9999-12-31 23:59:59', 1, "
            + extraMarks + ")",
        "INSERT INTO ProductLotEmployee (" + system
            + "ProductLotOperationID, EmployeeID) VALUES (?, ?, '9999-12-31 23:59:59', 1, ?, 1)",
        // The save's reads and its stamp, as it sends them (12 on).
        BenchSupport::StampReadText(),
        "SELECT Product.OperationPlanID, ProductLot.RestQuantity, ProductLot.LotStatus, ProductLot.Number, '', "
        "ProductLot.ObjectID, 0, ProductLot.MaterialID, ProductLot.MaterialType, ProductLot.CustomerOrderRowID, "
        "ProductLot.TotalQuantity FROM Product INNER JOIN ProductLot ON ProductLot.MaterialID = Product.ObjectID "
        "WHERE Product.ObjectDate <= ? AND Product.ObjectEndDate >= ? AND ProductLot.ObjectDate <= ? AND "
        "ProductLot.ObjectEndDate >= ? AND ProductLot.MaterialType = 8 AND ProductLot.Number = ? UNION ALL SELECT "
        "SubModule.OperationPlanID, ProductLot.RestQuantity, ProductLot.LotStatus, ProductLot.Number, '', "
        "ProductLot.ObjectID, 0, ProductLot.MaterialID, ProductLot.MaterialType, ProductLot.CustomerOrderRowID, "
        "ProductLot.TotalQuantity FROM SubModule INNER JOIN ProductLot ON ProductLot.MaterialID = SubModule.ObjectID "
        "WHERE SubModule.ObjectDate <= ? AND SubModule.ObjectEndDate >= ? AND ProductLot.ObjectDate <= ? AND "
        "ProductLot.ObjectEndDate >= ? AND ProductLot.MaterialType = 10 AND ProductLot.Number = ?",
        "SELECT OperationID FROM ProductLotOperation WHERE ProductLotOperation.ObjectDate <= ? AND "
        "ProductLotOperation.ObjectEndDate >= ? AND (ProductLotID = ?) ORDER BY OrderRow DESC, ObjectID DESC LIMIT 1",
        "SELECT OperationPlanRow.OperationID, OperationPlanRow.ObjectID, OperationPlanRow.Obligatory, "
        "Operation.OperationType, Operation.AddMaterials FROM Operation INNER JOIN OperationPlanRow ON "
        "OperationPlanRow.OperationID = Operation.ObjectID WHERE Operation.ObjectDate <= ? AND Operation.ObjectEndDate "
        ">= ? AND OperationPlanRow.ObjectDate <= ? AND OperationPlanRow.ObjectEndDate >= ? AND "
        "(OperationPlanRow.OperationPlanID = ?) ORDER BY OperationPlanRow.OrderRow, OperationPlanRow.ObjectID",
        "SELECT ObjectID FROM OperationPlanRow WHERE OperationPlanRow.ObjectDate <= ? AND "
        "OperationPlanRow.ObjectEndDate >= ? AND (ObjectID = ? AND OperationPlanID = 1 AND OperationID = 1)",
        "SELECT EmployeeCount FROM Operation WHERE Operation.ObjectDate <= ? AND Operation.ObjectEndDate >= ? AND "
        "(ObjectID = ?)",
        BenchSupport::LatestVersionText("ProductLot", engine == Db::Engine::Postgres),
        BenchSupport::StampWriteText(),
    };
    // Preparing happens once and outside the timing. A negative number means the engine refused
    // the text, and the run stops there because later numbers would no longer match.
    for (const std::string &sql : writes)
        if (raw->prepare(sql) < 0) {
            std::fprintf(stderr, "%s: cannot prepare %s: %s\n", name.c_str(), sql.c_str(), raw->error().c_str());
            return false;
        }
    const MivoProductControl::ProductControlInput input = Input();
    // Starts far above the keys written by Fill and runs on through all repetitions, one counter
    // for all tables. A save uses 526 keys: operation, control, sampling and step, 20 criteria,
    // 500 samples, extra information and employee. The first save thus ends at 50000526.
    long long key = 50000000;
    // Version time of the raw saves, kept apart from the real clock so that quick repetitions
    // never share a second. The first save writes its version at 00:00:02 and closes the old one
    // at 00:00:01; the second uses 00:00:04 and 00:00:03. No version ends before it starts, and
    // each end date is unique for the lot.
    QDateTime stamp(QDate(2030, 1, 1), QTime(0, 0));
    auto rawSave = [&]() -> double {
        stamp = stamp.addSecs(2);
        const std::string at = stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
        const std::string closed = stamp.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
        const RawValue now = RawValue::Str(at), lot = RawValue::Int(RawLot), one = RawValue::Int(1);
        // The dated reads look at the present, not at the made-up version time. While the clock
        // stands before 2030 they keep finding the lot version from Fill, whose end date the first
        // save moves only to 2030.
        const RawValue moment =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const RawValue number = RawValue::Str("LS-2");
        const auto start = std::chrono::steady_clock::now();
        if (!raw->begin()) return -1.0;
        // Reads run in the order of the save, and each expected row count is checked. The lot's
        // last operation may be absent, because Fill gives this lot none and the raw ones are
        // dated 2030; hence `>= 0` there. The lot lookup must give exactly one row, which comes
        // from its product half, as Fill writes no sub-modules. The first failure skips the
        // remaining reads.
        bool written =
            raw->read(12, {moment, moment}) >= 0
            && raw->read(13, {moment, moment, moment, moment, number, moment, moment, moment, moment, number}) == 1
            && raw->read(14, {moment, moment, lot}) >= 0 && raw->read(15, {moment, moment, moment, moment, one}) >= 1
            && raw->read(16, {moment, moment, one}) == 1 && raw->read(17, {moment, moment, one}) == 1
            && raw->read(18, {lot, lot}) == 1;
        // The highest order row is read only to do the same work as the save; its value is not
        // used.
        written = written && raw->read(1, {}) == 1;
        // These three keys are taken first because later rows refer to them: the extra information
        // and the employee to the operation, the criteria and samples to the control, the step to
        // the sampling.
        const RawValue operation = RawValue::Int(++key), control = RawValue::Int(++key),
                       sampling = RawValue::Int(++key);
        // The last value is the operation's OrderRow. The current key serves for it, 50000003 in
        // the first save, which is above the 100,000 of the filled rows and rises with each save.
        // Statement 3 must run before statement 4, since 4 copies the lot version that 3 has just
        // closed and finds it by that end date.
        written = written && raw->run(2, {operation, now, lot, RawValue::Int(0), now, RawValue::Int(key)})
                  && raw->run(3, {RawValue::Str(closed), lot}) && raw->run(4, {now, lot, RawValue::Str(closed)})
                  && raw->run(5, {control, now, operation, now}) && raw->run(6, {sampling, now, control})
                  && raw->run(7, {RawValue::Int(++key), now, sampling});
        for (int c = 1; written && c <= Criteria; ++c)
            written = raw->run(8, {RawValue::Int(++key), now, control, RawValue::Int(c)});
        // Sends one INSERT for each sample. The loop condition tests `written`, so a failure stops
        // it and carries through to the end of the transaction.
        for (int r = 1; written && r <= Samples; ++r) {
            RawRow row{RawValue::Int(++key), now, control, RawValue::Int(2), RawValue::Int(1), RawValue::Int(r)};
            for (int c = 1; c <= Criteria; ++c) {
                row.push_back(RawValue::Int(c));
                row.push_back(RawValue::Int(1));
                row.push_back(RawValue::Str(std::to_string(10 + (r * c) % 10)));
                row.push_back(RawValue::Int(0));
                row.push_back(RawValue::Int(0));
            }
            written = raw->run(9, row);
        }
        // Slot 1 binds 8 in its first four fields, 0 in the next five and the text `red`; slots 2
        // to 10 bind zeros and an empty text. Field 9 is CurrentText, the one field bound as text.
        RawRow extra{RawValue::Int(++key), now, operation};
        for (int slot = 1; slot <= 10; ++slot)
            for (int f = 0; f < 10; ++f)
                extra.push_back(f == 9 ? RawValue::Str(slot == 1 ? "red" : "")
                                       : RawValue::Int(slot == 1 && f < 4 ? 8 : 0));
        written = written && raw->run(10, extra) && raw->run(11, {RawValue::Int(++key), now, operation})
                  && raw->run(19, {moment, moment, moment, moment});
        // The transaction is ended before the time is taken, so the cost of the commit is
        // included. A failed save gives -1.0 instead of a duration.
        return raw->end(written, "raw save") ? Since(start) : -1.0;
    };
    // The program's side of the comparison, run on its own lot through the same entry point with
    // the same input each time. A refusal is printed with its reasons and returned as -1.0, so it
    // cannot count as a fast save.
    auto save = [&]() -> double {
        // Saves may follow each other within a second: the stamp of the last
        // commit is set back (untimed) first.
        auto direct = install.connectMain();
        if (!direct->execute(
                QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
            return -1.0;
        // Timing starts only after the stamp has been set back and the extra connection opened, so
        // neither is charged to the save.
        const auto start = std::chrono::steady_clock::now();
        const MivoProductControl::ProductControlResult result = MivoProductControl::ProductControlDoAction(input, true);
        if (!result.saved) std::fprintf(stderr, "save refused: %s\n", qPrintable(result.refusals.join(u',')));
        return result.saved ? Since(start) : -1.0;
    };
    // InterleaveTimed takes the durations the two functions return, which is what lets each of
    // them leave its preparation out. The comparison stands before `&& ok`, so it still runs and
    // prints when the report's comparison has failed.
    ok = PrintComparison(name,
                         "control with 500 samples of 20 criteria saved in one action / the raw client, same reads "
                         "and writes in one transaction",
                         InterleaveTimed(rawSave, save, 1, 7), 2)
         && ok;
    // Takes out the check that allowed every command, so it does not outlast this run.
    MivoForms::SetCommandRightCheck({});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, because Qt picks its platform plugin there.
    // With `offscreen` the report form can be shown and painted on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The exit code is 0 only when ForEachEngine reports success, so a script can rely on it
    // without reading the output.
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
