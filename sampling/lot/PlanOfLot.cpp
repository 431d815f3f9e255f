/*
 * Works out how a lot is to be inspected: how many pieces to take in each step and at which counts
 * to accept or reject. ComputePlanOfLot calls GetTestFullAQLInfo, which calls GetTestAQLInfo; that
 * one fills defaults, reads the test's settings, adds a preliminary step and then picks a planner
 * by test type. Results travel as text in two arrays, info with numbered facts and plan with one
 * column per step. Planners overwrite only part of info, so the defaults must be written before
 * they run.
 */
#include "sampling/lot/PlanParts.h"

#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "sampling/PlanDesign.h"

#include <map>

namespace MivoDataBase {

using namespace MivoSamplingLot;

namespace {

// The highest index of info written here is 36, so a further entry needs a larger size.
constexpr int InfoSize = 36;

// The text of a real read as a single-precision number.
QString SingleText(double value) { return NumberText(QString::number(static_cast<float>(value), 'g', 7).toDouble()); }

// The default serves twice: it is handed to GetFieldValue, and it is used again when the field's
// text is not a number.
double RealOf(const Db::Recordset &rs, const QString &name, const QString &defaultText)
{
    bool ok = false;
    const double value = MivoCommon::ProgramNumberValue(GetFieldValue(rs.field(name), defaultText), &ok);
    return ok ? value : MivoCommon::ProgramNumberValue(defaultText);
}

// A setting read from the test's row; 0 when it is no number.
double SettingOf(const TestSettingsArray &settings, int index)
{
    bool ok = false;
    const double value = MivoCommon::ProgramNumberValue(settings.value(index), &ok);
    return ok ? value : 0;
}

// Holds the lot size in two forms. The exact size goes into the code-letter lookup and the
// designed plan, while the whole number is used for the limits on sample sizes.
struct Lot {
    QString testId, supplierId, manufacturerId, materialId;
    qint32 materialType = 0;
    Currency size;
    qint32 whole = 0;
};

// User-defined steps: the rows whose lot-size range holds the lot.
bool UserDefinedPlan(const Lot &lot, PlanInfoArray &info, PlanStepArray &plan)
{
    // GetTestFullAQLInfo reads this entry as the quantity to check. It stays at the whole lot
    // whatever steps are found below.
    info[7] = QString::number(lot.whole);
    Db::Recordset rs;
    static const QString sql =
        QStringLiteral("SELECT OrderRow, SampleSize, CumulativeSampleSize, AcceptanceNumber, RejectionNumber,"
                       " LotSizeFrom, LotSizeTo FROM TestSamplingPlanStep WHERE TestID = ")
        + BoundKey() + QStringLiteral(" ORDER BY OrderRow");
    if (!GetDBObjects(MainIndex, {QStringLiteral("TestSamplingPlanStep")}, sql, AsOfNow(), ViewAtDate, rs,
                      {KeyValue(lot.testId)})
        || !rs.isOpen())
        return true;
    // A test with no step rows is inspected in full: the whole lot as sample, accepted with 0 and
    // rejected with 1. The false result sets this apart from a plan the user defined.
    if (rs.eof()) {
        SetSingleStep(plan, lot.whole, 0, 1);
        plan(8, 1) = QStringLiteral("1");
        plan(9, 1) = plan(10, 1) = plan(13, 1) = QStringLiteral("0");
        plan(14, 1) = plan(15, 1) = QString::number(lot.whole);
        return false;
    }
    // Removes the columns of an earlier plan, as AppendStep adds to what is there. If rows exist
    // but none covers the lot, the plan keeps no steps.
    plan.ReDim(15, 0);
    const Currency whole = Currency::fromInt(lot.whole);
    qint64 cumulative = 0; // over the steps of this lot's range only
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Currency from =
            MivoCommon::ProgramAmount(GetFieldValue(rs.field(QStringLiteral("LotSizeFrom")), QStringLiteral("0")));
        const Currency to =
            MivoCommon::ProgramAmount(GetFieldValue(rs.field(QStringLiteral("LotSizeTo")), QStringLiteral("0")));
        // Both bounds are inclusive. With ranges 1 to 100 and 100 to 200, a lot of 100 fits both
        // and gets the steps of both.
        if (from > whole || to < whole) continue;
        const qint32 n = WholeNumber(GetFieldValue(rs.field(QStringLiteral("SampleSize")), QStringLiteral("0")), 0);
        const qint32 c =
            WholeNumber(GetFieldValue(rs.field(QStringLiteral("AcceptanceNumber")), QStringLiteral("0")), 0);
        const qint32 r =
            WholeNumber(GetFieldValue(rs.field(QStringLiteral("RejectionNumber")), QStringLiteral("0")), 0);
        cumulative += n;
        // The running total includes the step itself, so two samples of 20 are stored with totals
        // of 20 and 40. The sample counts as one subgroup of n pieces.
        AppendStep(plan, n, cumulative, 1, n, c, r);
        // Must follow AppendStep, because the count is then the number of the new column.
        const int step = StepCount(plan);
        // Rows 8 to 10 carry the range and k constants of variable sampling. A counting plan has
        // none, so they get the neutral values 1, 0 and 0.
        plan(8, step) = QStringLiteral("1");
        plan(9, step) = plan(10, step) = plan(13, step) = QStringLiteral("0");
        plan(14, step) = from.toString();
        plan(15, step) = to.toString();
    }
    return true;
}

// Calculates a plan instead of looking it up. Lot size and four settings go into design[1] to
// design[5], DesignSamplingPlanModel fills in the results of one model, and these are copied to
// the plan and to info.
bool DesignedPlan(const Lot &lot, const TestSettingsArray &settings, PlanInfoArray &info, PlanStepArray &plan)
{
    info[7] = lot.size.toString();
    // This empty step remains when the model is none of the three known ones.
    SetSingleStep(plan, 0, 0, 1);
    PlanDesignArray design{};
    design[1] = lot.size.toDouble();
    // Relies on the four setting indexes being consecutive from SetDesignedAQL. Putting another
    // setting between them would shift the inputs.
    for (int i = 0; i < 4; ++i) design[2 + i] = SettingOf(settings, SetDesignedAQL + i);
    const qint32 model = WholeNumber(settings.value(SetDesignedDistribution), 0);
    // Only the model the test uses is designed.
    DesignSamplingPlanModel(design, model);
    info[19] = NumberText(design[2]);
    info[21] = NumberText(design[4]);
    info[26] = NumberText(design[3]);
    info[27] = NumberText(design[5]);
    info[25] = QString::number(model);
    // Each model has its own block of seven results, starting at 6, 13 or 20. The offsets from b
    // mean the same in each block, so one set of assignments serves all three.
    const int b = model == ModelBinomial ? 6 : model == ModelHypergeometric ? 13 : model == ModelPoisson ? 20 : 0;
    if (b == 0) return true;
    // There is only one step, so its size and the running total are the same number.
    plan(2, 1) = plan(3, 1) = plan(5, 1) = NumberText(design[b]);
    plan(6, 1) = NumberText(design[b + 1]);
    plan(7, 1) = NumberText(design[b + 2]);
    info[20] = NumberText(design[b + 3]);
    info[22] = NumberText(design[b + 4]);
    info[23] = NumberText(design[b + 5]);
    info[24] = NumberText(design[b + 6]);
    return true;
}

// Looks up a sample size for a plan that accepts only with 0 defects. It starts from full
// inspection and reduces the sample once both a factor and a table row are found, so an early
// return leaves the stricter plan in place.
bool ZeroAcceptancePlan(const Lot &lot, qint32 testType, const TestSettingsArray &settings, PlanInfoArray &info,
                        PlanStepArray &plan, QString &messageKey)
{
    info[7] = QString::number(lot.whole);
    SetSingleStep(plan, lot.whole, 0, 1);
    const QString lotSizeType = MivoCommon::IsProgramNumber(settings.value(SetZeroLotSizeType))
                                    ? settings.value(SetZeroLotSizeType)
                                    : QStringLiteral("1");
    const QString factor =
        GetZeroAQLFactor(lot.testId, lot.supplierId, lot.manufacturerId, lot.materialId, lot.materialType, settings);
    // Having no factor is not a failure: the lot is inspected in full and no message is given.
    if (factor.isEmpty()) return true;
    info[30] = factor;
    info[31] = lotSizeType;
    // Placeholders are filled by position, so the values in the call below must follow the order
    // of the markers in the text. The lot appears twice, once for each bound, and both bounds are
    // inclusive.
    static const QString sql =
        QStringLiteral("SELECT AcceptanceSampling.SampleSize FROM AcceptanceSampling"
                       " WHERE AcceptanceSampling.TestType = %1 AND AcceptanceSampling.Factor = ?"
                       " AND AcceptanceSampling.InspectionType = %2 AND AcceptanceSampling.MinLotSize <= %1"
                       " AND AcceptanceSampling.MaxLotSize >= %1 ORDER BY AcceptanceSampling.SampleNumber")
            .arg(BoundKey(), BoundNumber());
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {QStringLiteral("AcceptanceSampling")}, sql, AsOfNow(), ViewAtDate, rs,
                      {testType, TextValue(factor), NumberValue(lotSizeType), lot.whole, lot.whole})
        || !rs.isOpen())
        return true;
    // The full inspection set above stays in the plan, and the message key tells the caller that
    // the table had no entry.
    if (rs.eof()) {
        messageKey = QString::fromLatin1(NoStandardPlanKey);
        return false;
    }
    // Only the first row counts. A size that is not a number becomes the whole lot, and a larger
    // one is cut to it: a table size of 80 for a lot of 50 gives 50.
    qint32 n = WholeNumber(GetFieldValue(rs.field(0), QString::number(lot.whole)), lot.whole);
    if (n > lot.whole) n = lot.whole;
    SetSingleStep(plan, n, 0, 1);
    return true;
}

// Attribute and variable sampling from the standard tables.
bool StandardPlan(const Lot &lot, qint32 testType, const TestSettingsArray &settings, PlanInfoArray &info,
                  PlanStepArray &plan, bool &supplierLock, bool &manufacturerLock, QString &messageKey)
{
    const bool attribute = testType == 3;
    // Attribute sampling has a single AQL, so both limits get the same text. Its method and limit
    // type are fixed at 1 below, which lets the shared part treat both test types alike.
    const QString lowerAql = settings.value(attribute ? SetAttributeAQL : SetVariableLowerAQL);
    const QString upperAql = settings.value(attribute ? SetAttributeAQL : SetVariableUpperAQL);
    const qint32 planType = WholeNumber(settings.value(attribute ? SetAttributePlan : SetVariablePlan), 1);
    const qint32 method = attribute ? 1 : WholeNumber(settings.value(SetVariableMethod), 1);
    const qint32 limitType = attribute ? 1 : WholeNumber(settings.value(SetVariableLimitType), 1);
    const QString automatic =
        attribute ? QStringLiteral("False")
                  : MivoCommon::GetBoolTextOrDefault(settings.value(SetVariableAutomatic), QStringLiteral("False"));
    QString level, inspectionType;
    // Has to run before the queries, since the level selects the code letter and the inspection
    // type selects the plan rows. It also sets the two locks passed back to the caller.
    GetTestInspectionLevel(lot.testId, lot.supplierId, lot.manufacturerId, lot.materialId, lot.materialType, settings,
                           level, inspectionType, supplierLock, manufacturerLock);

    // Every value is bound: one text for every lot of every test.
    static const QString letterSql =
        QStringLiteral(
            "SELECT InspectionLevel.MinLot, InspectionLevel.MaxLot, InspectionLevel.Level,"
            " InspectionLevel.CheckSize, InspectionLevel.SizeCode FROM InspectionLevel"
            " WHERE InspectionLevel.Level = ? AND InspectionLevel.SamplingType = %1"
            " AND InspectionLevel.MinLot = ANY( SELECT Max(InspectionLevel.MinLot) FROM InspectionLevel"
            " WHERE InspectionLevel.MinLot < %2 AND InspectionLevel.SamplingType = %1 AND InspectionLevel.Level = ?)")
            .arg(BoundKey(), BoundNumber());
    Db::Recordset rs;
    // The row taken has the largest MinLot strictly below the lot, so MinLot is an exclusive
    // bound. With rows starting at 8 and 15, a lot of 15 gets the row of 8 and a lot of 16 the row
    // of 15.
    if (!GetDBObjects(MainIndex, {QStringLiteral("InspectionLevel")}, letterSql, AsOfNow(), ViewAtDate, rs,
                      {TextValue(level), testType, NumberValue(lot.size.toString()), testType, TextValue(level)})
        || !rs.isOpen()) {
        MivoCommon::ReportError(QStringLiteral("GetTestAQLInfo"), QStringLiteral("3704"),
                                QStringLiteral("The code-letter query could not be run."), QString(), false);
        // Clearing info also drops the defaults and the preliminary-step entries that
        // GetTestAQLInfo wrote before. The caller then falls back to its own values.
        info = PlanInfoArray(InfoSize);
        return false;
    }
    // Without a code letter no plan can be chosen. Here the message key gives the reason, and plan
    // is not touched.
    if (rs.eof()) {
        info = PlanInfoArray(InfoSize);
        messageKey = QString::fromLatin1(NoStandardPlanKey);
        return false;
    }
    info[1] = lot.size.toString();
    info[2] = level;
    info[3] = inspectionType;
    info[4] = GetFieldValue(rs.field(QStringLiteral("MinLot")), QString());
    info[5] = GetFieldValue(rs.field(QStringLiteral("MaxLot")), QString());
    // This replaces the lot size as quantity to check, so the caller reports the check size of the
    // letter and not the sum of the steps.
    info[7] = GetFieldValue(rs.field(QStringLiteral("CheckSize")), QString());
    info[6] = GetFieldValue(rs.field(QStringLiteral("SizeCode")), QString());
    info[8] = lowerAql;
    info[9] = upperAql;
    info[13] = QString::number(planType);
    info[14] = QString::number(method);
    info[15] = QString::number(limitType);
    info[16] = automatic;
    info[17] = QStringLiteral("0");
    // A reference into info, so info must not be reassigned while the letter is still needed for
    // the queries below.
    const QString &letter = info[6];

    if (attribute) {
        static const QString sql =
            QStringLiteral("SELECT AcceptanceSampling.SampleNumber, AcceptanceSampling.SampleSize,"
                           " AcceptanceSampling.CumulativeSampleSize, AcceptanceSampling.AcceptanceNumber,"
                           " AcceptanceSampling.RejectionNumber FROM AcceptanceSampling"
                           " WHERE AcceptanceSampling.CodeLetter = ? AND AcceptanceSampling.TestType = %1"
                           " AND AcceptanceSampling.Factor = ? AND AcceptanceSampling.PlanType = %1"
                           " AND AcceptanceSampling.InspectionType = %1 ORDER BY AcceptanceSampling.SampleNumber")
                .arg(BoundKey());
        Db::Recordset plans;
        if (!GetDBObjects(MainIndex, {QStringLiteral("AcceptanceSampling")}, sql, AsOfNow(), ViewAtDate, plans,
                          {TextValue(letter), testType, TextValue(lowerAql), planType, KeyValue(inspectionType)})
            || !plans.isOpen())
            return true;
        // The letter exists but has no plan for this AQL, plan type and inspection type. The lot
        // is then inspected in full and the message key is set.
        if (plans.eof()) {
            SetSingleStep(plan, lot.whole, 0, 1);
            plan(13, 1) = QStringLiteral("0");
            messageKey = QString::fromLatin1(NoStandardPlanKey);
            return false;
        }
        plan.ReDim(15, 0);
        qint64 total = 0;
        for (plans.moveFirst(); !plans.eof(); plans.moveNext()) {
            qint32 n = WholeNumber(GetFieldValue(plans.field(1), QStringLiteral("0")), 0);
            qint32 c = 0, r = 1;
            // A sample larger than the lot becomes the whole lot with 0 and 1. For a lot of 30 and
            // a table size of 50 the step is 30, 0, 1, and the check at the end of the loop stops
            // there, as nothing is left to sample.
            if (n > lot.whole) {
                n = lot.whole;
            } else {
                c = WholeNumber(GetFieldValue(plans.field(3), QStringLiteral("0")), 0);
                r = WholeNumber(GetFieldValue(plans.field(4), QStringLiteral("0")), 0);
            }
            total += n;
            AppendStep(plan, n, total, 1, n, c, r);
            plan(13, StepCount(plan)) = QStringLiteral("0");
            // With 0 and 3, a count of 1 or 2 leaves the lot undecided and the next sample is
            // needed. With 3 and 4 there is no gap, so later rows are not added.
            if (plan(7, StepCount(plan)).toLongLong() == c + 1) break; // this step decides the lot
        }
        return true;
    }

    // Fetches the rows of both AQLs at once, so a sample number can come with two rows, one for
    // each limit. They are told apart by their factor further down.
    static const QString sql =
        QStringLiteral("SELECT AcceptanceSampling.* FROM AcceptanceSampling"
                       " WHERE AcceptanceSampling.CodeLetter = ? AND AcceptanceSampling.Factor IN (?, ?)"
                       " AND AcceptanceSampling.PlanType = %1 AND AcceptanceSampling.TestType = 4"
                       " AND AcceptanceSampling.MethodType = %1 AND AcceptanceSampling.InspectionType = %1"
                       " ORDER BY AcceptanceSampling.SampleNumber, AcceptanceSampling.Factor")
            .arg(BoundKey());
    Db::Recordset rows;
    if (!GetDBObjects(
            MainIndex, {QStringLiteral("AcceptanceSampling")}, sql, AsOfNow(), ViewAtDate, rows,
            {TextValue(letter), TextValue(lowerAql), TextValue(upperAql), planType, method, KeyValue(inspectionType)})
        || !rows.isOpen())
        return true;
    if (rows.eof()) {
        SetSingleStep(plan, lot.whole, 0, 1);
        messageKey = QString::fromLatin1(NoStandardPlanKey);
        return false;
    }
    struct Row {
        qint32 number, n, subgroups, subgroupSize;
        QString factor;
        double k, range;
    };
    std::vector<Row> list;
    // Holds the highest sample number, not the number of rows, because two rows may belong to the
    // same step.
    qint32 steps = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        Row r;
        r.number = WholeNumber(GetFieldValue(rows.field(QStringLiteral("SampleNumber")), QStringLiteral("0")), 0);
        r.n = WholeNumber(GetFieldValue(rows.field(QStringLiteral("SampleSize")), QStringLiteral("0")), 0);
        r.subgroups = WholeNumber(GetFieldValue(rows.field(QStringLiteral("SubGroupNumber")), QStringLiteral("0")), 0);
        r.subgroupSize = WholeNumber(GetFieldValue(rows.field(QStringLiteral("SubGroupSize")), QStringLiteral("0")), 0);
        r.factor = GetFieldValue(rows.field(QStringLiteral("Factor")), QString());
        r.k = RealOf(rows, QStringLiteral("VariableConstant"), QStringLiteral("0"));
        r.range = RealOf(rows, QStringLiteral("RangeConstant"), QStringLiteral("1"));
        // The column holds 0 where the table gives no range constant.
        if (r.range == 0) r.range = 1;
        steps = std::max(steps, r.number);
        list.push_back(r);
    }
    plan.ReDim(15, 0);
    // Declared outside the loop, so a step with no matching row repeats the values of the step
    // before. The k of a limit that is not in use stays 0.
    qint32 n = 0, subgroups = 0, subgroupSize = 0;
    double lowerK = 0, upperK = 0, range = 1;
    qint64 total = 0;
    for (int step = 1; step <= steps; ++step) {
        // Each step takes the rows of its own sample number.
        auto rowOf = [&](const QString &factor) -> const Row * {
            // Factors are compared as text, so the setting must be written just as in the table:
            // "1.0" does not match "1".
            for (const Row &r : list)
                if (r.number == step && r.factor == factor) return &r;
            return nullptr;
        };
        // Limit type 1 uses both limits, 2 only the lower and 3 only the upper.
        if (limitType == 1 || limitType == 2) {
            if (const Row *r = rowOf(lowerAql)) {
                n = r->n;
                subgroups = r->subgroups;
                subgroupSize = r->subgroupSize;
                lowerK = r->k;
                range = r->range;
            }
        }
        if (limitType == 1 || limitType == 3) {
            if (const Row *r = rowOf(upperAql)) {
                upperK = r->k;
                // With two limits the larger sample wins and brings its own subgroups and range
                // constant, while each limit keeps its own k. Sizes of 20 for the lower and 30 for
                // the upper limit give 30; equal sizes keep the lower row's values.
                if (r->n > n) {
                    n = r->n;
                    subgroups = r->subgroups;
                    subgroupSize = r->subgroupSize;
                    range = r->range;
                }
            }
        }
        total += n;
        // Adds exactly one column per pass, which is why step can serve as the column index below.
        AppendStep(plan, n, total, subgroups, subgroupSize, 0, 1);
        // The constants are stored with seven significant digits, so 1.23456789 becomes 1.234568.
        plan(8, step) = SingleText(range);
        plan(9, step) = SingleText(lowerK);
        plan(10, step) = SingleText(upperK);
        plan(13, step) = QStringLiteral("0");
    }
    return true;
}

} // namespace

// Returns the planner's result, or true for the types handled directly in the switch. A type
// without a case leaves plan as it was passed in. Only the standard plans of types 3 and 4 can set
// the locks.
bool GetTestAQLInfo(PlanInfoArray &info, const QString &testId, const QString &supplierId,
                    const QString &manufacturerId, Currency lotSize, const QString &materialId, qint32 materialType,
                    PlanStepArray &plan, PlanStepArray &preliminary, bool &supplierLock, bool &manufacturerLock,
                    const MivoCommon::TextList &historyPriorities, QString *messageKey)
{
    QString message;
    info = PlanInfoArray(InfoSize);
    supplierLock = manufacturerLock = false;
    // The whole-number size is worked out once here, so the planners all round the lot in the same
    // way.
    const Lot lot{testId, supplierId, manufacturerId, materialId, materialType, lotSize, WholeLot(lotSize)};
    info[10] = QStringLiteral("0");
    info[11] = QStringLiteral("1");
    info[12] = QStringLiteral("1");
    info[1] = info[7] = lotSize.toString();
    info[18] = QStringLiteral("0");
    info[32] = QStringLiteral("0");
    info[33] = QStringLiteral("0");
    info[34] = QStringLiteral("1");
    info[35] = QStringLiteral("0");
    info[36] = QStringLiteral("1");

    TestSettingsArray settings = GetTestInfo(testId);
    // A test whose type is missing or not a number is treated as type 1, full inspection.
    const qint32 testType = WholeNumber(settings.value(SetTestType), 1);
    info[12] = QString::number(testType);
    const int historySource = GetHistorySourceByPriority(historyPriorities, supplierId, manufacturerId);
    // Stored in the settings because the same array goes on to the preliminary step and to the
    // planners. It must be set before those calls.
    settings[SetHistorySource] = QString::number(historySource);
    info[18] = QString::number(historySource);

    // Accept with 0 and reject with 1 are the starting values handed to the preliminary step and
    // then copied to info.
    Currency sample, elapsed, acceptance = Currency::fromInt(0), rejection = Currency::fromInt(1);
    qint32 unit = 1;
    GetPreliminaryStepResult(testId, supplierId, manufacturerId, materialId, materialType, historySource, settings,
                             lotSize, sample, elapsed, unit, acceptance, rejection);
    info[32] = sample.toString();
    info[33] = elapsed.toString();
    info[34] = QString::number(unit);
    info[35] = acceptance.toString();
    info[36] = rejection.toString();
    preliminary.ReDim(15, 0);
    // Only a positive elapsed value produces a preliminary step. Otherwise the array keeps no
    // columns, which tells the caller that there is none.
    if (elapsed > Currency()) {
        SetSingleStep(preliminary, 0, 0, 1);
        preliminary(2, 1) = preliminary(3, 1) = preliminary(5, 1) = sample.toString();
        preliminary(6, 1) = acceptance.toString();
        preliminary(7, 1) = rejection.toString();
    }

    bool result = true;
    switch (testType) {
    case 1: {
        // The rejection number cannot exceed the lot, and acceptance is one below it. A setting of
        // 3 for a lot of 2 gives rejection 2 and acceptance 1.
        qint32 r = WholeNumber(settings.value(SetCheckAllRejection), 1);
        if (r > lot.whole) r = lot.whole;
        const qint32 c = r < 1 ? 0 : r - 1;
        SetSingleStep(plan, lot.whole, c, r); // a rejection number of 0 becomes 1
        info[7] = QString::number(lot.whole);
        break;
    }
    case 2:
        // Type 2 takes a single piece whatever the size of the lot.
        SetSingleStep(plan, 1, 0, 1);
        info[7] = QStringLiteral("1");
        break;
    case 3:
    case 4: result = StandardPlan(lot, testType, settings, info, plan, supplierLock, manufacturerLock, message); break;
    case 5: result = DesignedPlan(lot, settings, info, plan); break;
    case 6: result = UserDefinedPlan(lot, info, plan); break;
    case 7: {
        const qint32 s = WholeNumber(settings.value(SetSubgroupSize), 1);
        const qint32 g = WholeNumber(settings.value(SetSubgroups), 1);
        info[28] = QString::number(s);
        info[29] = QString::number(g);
        // Multiplied in 64 bits, as the product of two 32-bit settings may not fit in 32.
        const qint64 total = static_cast<qint64>(g) * s;
        info[7] = QString::number(total);
        // The rejection number is one more than the pieces taken, so no count can reach it: 25
        // subgroups of 5 give 125 pieces and a rejection number of 126.
        SetSingleStep(plan, total, 0, total + 1);
        break;
    }
    case 9: result = ZeroAcceptancePlan(lot, testType, settings, info, plan, message); break;
    default: break;
    }
    if (messageKey) *messageKey = message;
    return result;
}

bool GetTestFullAQLInfo(PlanInfoArray &info, const QString &testId, const QString &supplierId,
                        const QString &manufacturerId, Currency lotSize, const QString &materialId, qint32 materialType,
                        QString &description, Currency &checkQuantity, Currency &rejectionQuantity, PlanStepArray &plan,
                        PlanStepArray &preliminary, bool &supplierLock, bool &manufacturerLock,
                        const MivoCommon::TextList &historyPriorities, QString *messageKey)
{
    // These values hold for the early returns and whenever info has no usable number: check the
    // whole lot and reject at 1.
    checkQuantity = lotSize;
    rejectionQuantity = Currency::fromInt(1);
    supplierLock = false;
    if (messageKey) messageKey->clear();
    // Without a test the arrays are left alone, and the caller gets the whole lot as quantity to
    // check.
    if (testId.isEmpty()) return true;
    // The returned flag is not passed on. A missing standard plan shows in messageKey instead.
    GetTestAQLInfo(info, testId, supplierId, manufacturerId, lotSize, materialId, materialType, plan, preliminary,
                   supplierLock, manufacturerLock, historyPriorities, messageKey);
    if (MivoCommon::IsProgramNumber(info.value(7))) checkQuantity = MivoCommon::ProgramAmount(info.value(7));
    rejectionQuantity =
        MivoCommon::IsProgramNumber(info.value(11)) ? MivoCommon::ProgramAmount(info.value(11)) : Currency::fromInt(1);
    // The test type is absent when the standard planner has cleared info. The description then
    // stays as the caller passed it.
    if (!MivoCommon::IsProgramNumber(info.value(12))) return true;
    // Joins level, AQL and code letter, for example "II; 1.0; K". If only some are known the
    // separators remain, so an AQL alone reads "; 1.0; ".
    if (info.value(8).isEmpty() && info.value(2).isEmpty() && info.value(6).isEmpty())
        description.clear();
    else
        description = info.value(2) + QStringLiteral("; ") + info.value(8) + QStringLiteral("; ") + info.value(6);
    return true;
}

// Gathers the many output parameters into one value. GetTestFullAQLInfo returns true on each of
// its paths, so a caller learns of a missing plan from messageKey and not from ok.
PlanOfLot ComputePlanOfLot(const PlanOfLotRequest &request)
{
    PlanOfLot out;
    out.ok = GetTestFullAQLInfo(out.info, request.testId, request.supplierId, request.manufacturerId, request.lotSize,
                                request.materialId, request.materialType, out.description, out.checkQuantity,
                                out.rejectionQuantity, out.steps, out.preliminarySteps, out.supplierLock,
                                out.manufacturerLock, request.historyPriorities, &out.messageKey);
    return out;
}

} // namespace MivoDataBase
