/*
 * Turns the stored settings of a test into numbers, bound query values and plan steps for lot
 * sampling. GetTestInfo reads one row of the Test table into an array of numbered text fields. The
 * two priority functions walk an ordered list of codes and give the first one whose ids are
 * present, and PartyConditions tests for the same codes when it narrows a history query. Plan
 * steps are built one at a time by AppendStep, as columns of a two-dimensional text array. Apart
 * from the column places GetTestInfo keeps for each thread and its converted defaults, nothing is
 * remembered between calls.
 */
#include "sampling/lot/PlanParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "common/ValueChecks.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/AsOf.h"
#include "database/Records.h"
#include "database/SqlLiterals.h"

#include <QStringBuilder>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

namespace MivoSamplingLot {

qint32 WholeNumber(const QString &text, qint32 defaultValue)
{
    return MivoCommon::ProgramWholeNumber(text, defaultValue);
}

// Keeps the result within 16 bits although it is returned in 32: "40000" lies above 32767 and
// gives the default, as does a text that is no number. The range is tested on the rounded 64-bit
// value, before the narrowing cast could cut it.
qint32 TypeNumber(const QString &text, qint32 defaultValue)
{
    if (!MivoCommon::IsProgramNumber(text)) return defaultValue;
    const qint64 v = MivoCommon::RoundHalfEven(MivoCommon::ProgramNumberValue(text));
    return v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max() ? defaultValue
                                                                                            : static_cast<qint32>(v);
}

// Rounds in integers, so no binary fraction can tip a half the wrong way. A half goes to the even
// neighbour: a lot of 2.5 stays at 2, 3.5 becomes 4 and -3.5 becomes -4.
qint32 WholeLot(Currency lot)
{
    const qint64 raw = lot.raw();
    qint64 q = raw / Currency::Scale;
    const qint64 r = raw % Currency::Scale;
    // The remainder has the sign of the lot, because C++ division cuts toward zero. Its size is
    // doubled and compared with the scale, and the step below then goes away from zero on either
    // side.
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2 != 0))) q += raw < 0 ? -1 : 1;
    // A lot beyond the 32-bit range ends at the nearest limit, 2147483647 for a large one, where a
    // bare cast would give an unrelated number.
    return static_cast<qint32>(
        std::clamp<qint64>(q, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// An id of "0" counts as absent, just like an empty one; both priority functions rely on this.
bool IsGiven(const QString &id) { return !id.isEmpty() && id != QStringLiteral("0"); }

QDateTime AsOfNow() { return MivoCommon::EmptyDate(); }

// The second dimension of the plan is the step, counted from 1, and its upper bound is the number
// of steps so far. Fields 8, 9, 10 and 13 are not written here.
void AppendStep(MivoDataBase::PlanStepArray &plan, qint64 n, qint64 cumulative, qint64 subgroups, qint64 subgroupSize,
                qint64 c, qint64 r)
{
    // An array that does not have 15 fields is set up anew without steps, so the step appended
    // next gets number 1.
    if (plan.UBound(1) != 15) plan.ReDim(15, 0);
    const int step = plan.UBound(2) + 1;
    plan.ReDimPreserve(15, step);
    // Keeps r above c in the stored step: c = 2 with r = 2 is written as 2 and 3.
    if (r <= c) r = c + 1;
    plan(1, step) = QString::number(step);
    plan(2, step) = QString::number(n);
    plan(3, step) = QString::number(cumulative);
    plan(4, step) = QString::number(subgroups);
    plan(5, step) = QString::number(subgroupSize);
    plan(6, step) = QString::number(c);
    plan(7, step) = QString::number(r);
    for (int f : {11, 12, 14, 15}) plan(f, step) = QStringLiteral("0");
}

// Drops the steps the plan had before. The single step is one subgroup of n, and n is its
// cumulative number too.
void SetSingleStep(MivoDataBase::PlanStepArray &plan, qint64 n, qint64 c, qint64 r)
{
    plan.ReDim(15, 0);
    AppendStep(plan, n, n, 1, n, c, r);
}

HistoryTable HistoryOf(qint32 materialType)
{
    HistoryTable h;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    h.table = type.inspectionTable;
    h.productLot = type.productLotControl;
    return h;
}

// The key is bound as a 64-bit integer; a converted text that is no whole number is bound as 0,
// since toLongLong gives 0 on failure.
QVariant KeyValue(const QString &id) { return MivoDataBase::IDToSQL(id).toLongLong(); }

// A null QString is replaced by an empty one that is not null, so both are bound as the same empty
// text.
QVariant TextValue(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The conversion to double only tests the text. The value is handed on as text, so its decimal
// digits are not altered by binary rounding; a text that is no number gives an invalid QVariant.
QVariant NumberValue(const QString &text)
{
    const QString number = MivoDataBase::NumberToSQL(text);
    bool ok = false;
    number.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

// The cast lets a number bound as text, the way NumberValue returns it, take part in the statement
// as a number.
QString BoundNumber() { return QStringLiteral("CAST(? AS NUMERIC)"); }

// Source 2 asks for both parties, 3 for the supplier alone and 5 for the manufacturer alone; with
// another source the result is empty. Values are appended in the order of their placeholders,
// supplier first, so the text has to stand in the statement after the placeholders whose values
// are already in params.
QString PartyConditions(const QString &table, int historySource, const QString &supplierId,
                        const QString &manufacturerId, QVariantList &params)
{
    const bool supplier = !supplierId.isEmpty() && (historySource == 2 || historySource == 3);
    const bool manufacturer = !manufacturerId.isEmpty() && (historySource == 2 || historySource == 5);
    QString out;
    if (supplier) {
        out += QStringLiteral(" AND ") % table % QStringLiteral(".SupplierID = ") % MivoDataBase::BoundKey();
        params << KeyValue(supplierId);
    }
    if (manufacturer) {
        out += QStringLiteral(" AND ") % table % QStringLiteral(".ManufacturerID = ") % MivoDataBase::BoundKey();
        params << KeyValue(manufacturerId);
    }
    return out;
}

} // namespace MivoSamplingLot

namespace MivoDataBase {

using namespace MivoSamplingLot;

namespace {

// A column's name as the engine gives it (the server in lower case) and one
// of ours, compared without case letter by letter: our names are plain
// ASCII.
bool SameName(const QString &column, QLatin1StringView name)
{
    if (column.size() != name.size()) return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < name.size(); ++i)
        if (fold(column[i].unicode()) != fold(static_cast<unsigned char>(name[i].toLatin1()))) return false;
    return true;
}

} // namespace

// Field numbers are fixed positions that callers index by. No column fills field 43, and field 45
// gets a constant at the end. A row that is not found, or a column that is missing, gives a newly
// made array, never a partly filled one.
TestSettingsArray GetTestInfo(const QString &testId)
{
    TestSettingsArray result(50);
    struct Column {
        int field;
        const char *name;
        const char *defaultText;
    };
    // An empty default takes the column type's own ("0", "False" or empty).
    static const Column columns[] = {
        {1, "TestType", "0"},
        {2, "AttributeSamplingPlan", ""},
        {3, "AttributeAQLFactor", ""},
        {4, "AttributeInspectionLevel", ""},
        {5, "AttributeInspectionLevelUp", ""},
        {6, "AttributeInspectionLevelDown", ""},
        {7, "AttributeInspection", ""},
        {8, "AttributeInspectionUp", ""},
        {9, "AttributeInspectionDown", ""},
        {10, "AttributeInspectionLevelUpNumber", "0"},
        {11, "AttributeInspectionLevelUpCount", "0"},
        {12, "AttributeInspectionLevelDownNumber", "0"},
        {13, "AttributeInspectionLevelDownCount", "0"},
        {14, "AttributeLockNumber", "0"},
        {15, "AttributeLockCount", "0"},
        {16, "VariableSamplingPlan", ""},
        {17, "VariableMethod", "1"},
        {18, "VariableSpecificationLimitType", "1"},
        {19, "VariableLowerAQL", ""},
        {20, "VariableUpperAQL", ""},
        {21, "VariableAutomaticCalculation", "True"},
        {22, "VariableInspectionLevel", ""},
        {23, "VariableInspectionLevelUp", ""},
        {24, "VariableInspectionLevelDown", ""},
        {25, "VariableInspection", ""},
        {26, "VariableInspectionUp", ""},
        {27, "VariableInspectionDown", ""},
        {28, "VariableInspectionLevelUpNumber", "0"},
        {29, "VariableInspectionLevelUpCount", "0"},
        {30, "VariableInspectionLevelDownNumber", "0"},
        {31, "VariableInspectionLevelDownCount", "0"},
        {32, "VariableLockNumber", "0"},
        {33, "VariableLockCount", "0"},
        {34, "DesignedSamplingAQL", "0"},
        {35, "DesignedSamplingProducersRisk", "0"},
        {36, "DesignedSamplingLTPD", "0"},
        {37, "DesignedSamplingConsumersRisk", "0"},
        {38, "DesignedSamplingDistribution", "2"},
        {39, "CheckAllAcceptanceNumber", "0"},
        {40, "CheckAllRejectionNumber", "1"},
        {41, "NoControlSubgroupSampleSize", "1"},
        {42, "NoControlSubGroupsNumber", "1"},
        {44, "ZeroLotSizeType", "1"},
        {46, "PreliminaryStepCount", "1"},
        {47, "PreliminaryStepPeriod", "0"},
        {48, "PreliminaryStepPeriodType", "1"},
        {49, "PreliminaryStepAcceptanceNumber", "0"},
        {50, "PreliminaryStepRejectionNumber", "1"},
    };
    // The key bound: one statement for every test.
    static const QString sql = QStringLiteral("SELECT * FROM Test WHERE ObjectID = ") + BoundKey();
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {QStringLiteral("Test")}, sql, AsOfNow(), ViewAtDate, rs, {KeyValue(testId)})
        || !rs.isOpen() || rs.eof())
        return result;
    // The row's columns come in the table's order, which the list follows
    // for the most part: each name is looked for from where the one before
    // was found on, names of another length passed over unread. Where each
    // was found is kept for the next test (every test reads the same
    // columns), and used when the name there is still the one looked for.
    constexpr size_t columnCount = std::size(columns);
    // A place of -1 means that the column has not been found yet. Each thread keeps its own
    // places, so they need no lock.
    thread_local std::array<int, columnCount> places = [] {
        std::array<int, columnCount> none;
        none.fill(-1);
        return none;
    }();
    // The default texts are converted once and share the index of the column list, so defaults[i]
    // belongs to columns[i].
    static const std::array<QString, columnCount> defaults = [] {
        std::array<QString, columnCount> texts;
        for (size_t i = 0; i < columnCount; ++i) texts[i] = QString::fromLatin1(columns[i].defaultText);
        return texts;
    }();
    const int count = rs.fieldCount();
    int next = 0;
    for (size_t i = 0; i < columnCount; ++i) {
        const Column &c = columns[i];
        const QLatin1StringView name(c.name);
        int &found = places[i];
        // A remembered place is checked against the current row's column count and name, because
        // the table's columns may differ from those of the last call.
        if (found < 0 || found >= count || !SameName(rs.column(found).name, name)) {
            found = -1;
            for (int k = 0; k < count && found < 0; ++k) {
                // The search wraps around: with 60 columns and next at 58 it tries 58, 59, 0, 1
                // and so on, each place once. The remainder also covers next being equal to count
                // after a match in the last column.
                const int at = (next + k) % count;
                if (SameName(rs.column(at).name, name)) found = at;
            }
            if (found < 0) {
                MivoCommon::ReportError(QStringLiteral("GetTestInfo"), QStringLiteral("3265"),
                                        QStringLiteral("Item cannot be found in the collection: ") + name, QString(),
                                        false);
                return TestSettingsArray(50);
            }
        }
        next = found + 1;
        result[c.field] = FieldValueText(rs.column(found).type, rs.value(found), defaults[i]);
    }
    result[45] = QStringLiteral("1.0");
    return result;
}

// An entry of 2, 3 or 5 whose ids are not given is passed over, while another number, or a text
// that is no number, ends the search with 0. With priorities 2, 3 and only a supplier given, 2 is
// skipped and 3 returned.
int GetHistorySourceByPriority(const MivoCommon::TextList &priorities, const QString &supplierId,
                               const QString &manufacturerId)
{
    for (int i = 1; i <= priorities.UBound(); ++i) {
        switch (WholeNumber(priorities[i], 0)) {
        case 2:
            if (IsGiven(supplierId) && IsGiven(manufacturerId)) return 2;
            break;
        case 3:
            if (IsGiven(supplierId)) return 3;
            break;
        case 5:
            if (IsGiven(manufacturerId)) return 5;
            break;
        default: return 0;
        }
    }
    return 0;
}

// Walks the list as GetHistorySourceByPriority does, but 2 is no choice here: the list 2, 3 gives
// 0 at its first entry, even when the supplier has a test.
int GetTestSourceByPriority(const MivoCommon::TextList &priorities, const QString &supplierTest,
                            const QString &manufacturerTest)
{
    for (int i = 1; i <= priorities.UBound(); ++i) {
        switch (WholeNumber(priorities[i], 0)) {
        case 3:
            if (IsGiven(supplierTest)) return 3;
            break;
        case 5:
            if (IsGiven(manufacturerTest)) return 5;
            break;
        default: return 0;
        }
    }
    return 0;
}

} // namespace MivoDataBase
