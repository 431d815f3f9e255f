// The three rules that read the history of earlier controls: inspection
// switching and locks, the zero-acceptance step, the preliminary step.

#include "sampling/lot/PlanParts.h"

#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"

#include <QStringBuilder>
#include <limits>

namespace MivoDataBase {

using namespace MivoSamplingLot;

namespace {

// Written in the dialect of the main connection, because the histories are read there and the
// engines may spell a boolean differently.
QString TrueLiteral() { return DialectAt(MainIndex).boolLiteral(QStringLiteral("True")); }

// Every value but "0" counts as rejected: a user's block ("2") does, and so does an empty text.
bool IsRejected(const QString &blockType) { return blockType != QStringLiteral("0"); }

} // namespace

// Starts from the normal level and type, then lets the history replace them. The result is true
// only when the history was read and held no control; a failed read gives false and leaves the
// normal values in place.
bool GetTestInspectionLevel(const QString &testId, const QString &supplierId, const QString &manufacturerId,
                            const QString &materialId, qint32 materialType, const TestSettingsArray &settings,
                            QString &level, QString &inspectionType, bool &supplierLock, bool &manufacturerLock)
{
    // Cleared before the first return, so no path leaves the caller's old flags standing.
    supplierLock = false;
    manufacturerLock = false;
    const HistoryTable history = HistoryOf(materialType);
    const qint32 testType = TypeNumber(settings.value(SetTestType), 1);
    // Other test types have no switching settings: they get fixed values and their history is not
    // read.
    if (testType != 3 && testType != 4) {
        level = QStringLiteral("II");
        inspectionType = QStringLiteral("1");
        return false;
    }
    // Attribute settings start at field 4, variable ones at 22, in the same order.
    const int base = testType == 3 ? 4 : 22;
    // From base on come three levels, three inspection types and three number/count pairs. For
    // attributes the up pair is thus fields 10 and 11, the down pair 12 and 13 and the lock pair
    // 14 and 15.
    level = settings.value(base);
    inspectionType = settings.value(base + 3);
    const QString upLevel = settings.value(base + 1), upType = settings.value(base + 4);
    const QString downLevel = settings.value(base + 2), downType = settings.value(base + 5);
    const qint32 upNumber = WholeNumber(settings.value(base + 6), 0);
    const qint32 upCount = WholeNumber(settings.value(base + 7), 0);
    const qint32 downNumber = WholeNumber(settings.value(base + 8), 0);
    const qint32 downCount = WholeNumber(settings.value(base + 9), 0);
    const qint32 lockNumber = WholeNumber(settings.value(base + 10), 0);
    const qint32 lockCount = WholeNumber(settings.value(base + 11), 0);
    const qint32 historySource = WholeNumber(settings.value(SetHistorySource), 0);
    // With no count set no rule can fire, and the query below would ask for TOP 0.
    if (downCount <= 0 && upCount <= 0 && lockCount <= 0) return false;
    // One query serves all three rules, so it reads as far back as the longest one: counts of 10,
    // 5 and 10 read 10 controls.
    const qint32 window = std::max({downCount, upCount, lockCount});

    const QString &T = history.table;
    const QString key = BoundKey();
    // The keys and the test type are bound: one text for every material of the table.
    QVariantList params{KeyValue(materialId), KeyValue(testId)};
    QString sql = QStringLiteral("SELECT TOP ") % QString::number(window) % u' ' % T
                  % QStringLiteral(".BlockType FROM ") % T % QStringLiteral(" WHERE ") % T
                  % QStringLiteral(".MaterialID = ") % key % QStringLiteral(" AND ") % T % QStringLiteral(".TestID = ")
                  % key;
    // Unfinished controls are left out of the income histories; the product lot query has no such
    // condition and no party condition either.
    if (!history.productLot) sql += QStringLiteral(" AND ") % T % QStringLiteral(".Finished = ") % TrueLiteral();
    sql += QStringLiteral(" AND ") % T % QStringLiteral(".TestType = ") % key;
    // Values join the list in the order of their placeholders: material, test, test type, then
    // those of the parties. Keep both orders together when adding a condition.
    params << testType;
    if (!history.productLot) sql += PartyConditions(T, historySource, supplierId, manufacturerId, params);
    // Newest first; the key decides between controls of the same second.
    sql += QStringLiteral(" ORDER BY ") % T % u'.' % history.dateColumn() % QStringLiteral(" DESC, ") % T
           % QStringLiteral(".ObjectID DESC");

    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {T}, sql, AsOfNow(), ViewAtDate, rs, params) || !rs.isOpen()) return false;
    // An empty history stops here, so even an up rule with number 0, which fires on any control,
    // leaves the normal level.
    if (rs.eof()) return true;
    qint32 rows = 0, upRejected = 0, downRejected = 0, lockRejected = 0;
    // As rows counts from the newest control, rows <= upCount means "among the last upCount". With
    // R for rejected and an up rule of 2 in 5, R A R A A A has rejections at rows 1 and 3, so
    // upRejected becomes 2 and the rule fires.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++rows;
        if (!IsRejected(GetFieldValue(rs.field(0), QString()))) continue;
        if (rows <= upCount) ++upRejected;
        if (rows <= lockCount) ++lockRejected;
        if (rows <= downCount) ++downRejected;
    }
    // A rule that looks at no control never fires.
    if (downCount > 0 && downRejected <= downNumber && rows >= downCount) {
        // Switching down needs a full window: nine accepted controls do not satisfy a count of 10.
        level = downLevel;
        inspectionType = downType;
    }
    // Tested after the down rule so that it overrides it when both hold. It needs no full window:
    // two rejections in the only two controls satisfy 2 in 5.
    if (upCount > 0 && upRejected >= upNumber) {
        level = upLevel;
        inspectionType = upType;
    }
    // A lock leaves level and type alone. The history source picks who is locked: 1 and 2 both
    // parties, 3 the supplier, 5 the manufacturer, any other value nobody.
    if (lockCount > 0 && lockRejected >= lockNumber) {
        if (historySource == 1 || historySource == 2 || historySource == 3) supplierLock = true;
        if (historySource == 1 || historySource == 2 || historySource == 5) manufacturerLock = true;
    }
    return false;
}

// Finds the step whose factor the latest sampling used, then moves at most one step back or on by
// the results under that factor. The party arguments are unnamed because controls of all parties
// count here.
QString GetZeroAQLFactor(const QString &testId, const QString &, const QString &, const QString &materialId,
                         qint32 materialType, const TestSettingsArray &settings)
{
    const HistoryTable history = HistoryOf(materialType);
    const qint32 testType = TypeNumber(settings.value(SetTestType), 1);
    const QString &T = history.table;
    const QString S = history.productLot ? QStringLiteral("ProductLotSampling") : QStringLiteral("MaterialSampling");
    const QString link =
        history.productLot ? QStringLiteral("ProductLotControlID") : QStringLiteral("MaterialIncomeID");
    // A sampling belongs to its control by the link and the material type:
    // the keys of the income tables repeat across kinds.
    QString H = QStringLiteral("%1.ZeroAQLFactor FROM %2 INNER JOIN %1 ON %1.%3 = %2.ObjectID AND %1.MaterialType = %4"
                               " WHERE %2.MaterialID = %5 AND %2.TestID = %6")
                    .arg(S, T, link)
                    .arg(materialType)
                    .arg(IDToSQL(materialId), IDToSQL(testId));
    if (!history.productLot) H += QStringLiteral(" AND %1.Finished = %2").arg(T, TrueLiteral());
    H += QStringLiteral(" AND %1.TestType = %2 ORDER BY %1.%3 DESC, %1.ObjectID DESC")
             .arg(T)
             .arg(testType)
             .arg(history.dateColumn());
    const QStringList tables{T, S};

    // H begins inside the column list, so this query and the window query below share its join,
    // conditions and order and see the same controls.
    const QString last = GetOneValueBySQL(MainIndex, QStringLiteral("SELECT TOP 1 ") + H, tables, AsOfNow(), QString(),
                                          QString(), QString(), false);
    Db::Recordset steps;
    static const QString stepSql = QStringLiteral("SELECT AttributeAQLFactor, DefaultValue, SwitchNumber, SwitchCount"
                                                  " FROM TestZeroSamplingPlanStep WHERE TestID = ")
                                   + BoundKey() + QStringLiteral(" ORDER BY OrderRow");
    if (!GetDBObjects(MainIndex, {QStringLiteral("TestZeroSamplingPlanStep")}, stepSql, AsOfNow(), ViewAtDate, steps,
                      {KeyValue(testId)})
        || !steps.isOpen() || steps.eof())
        return QString();
    // number is how many rejections send the test one step back; count is both the size of the
    // window and the controls needed to move on.
    struct Step {
        QString factor;
        bool isDefault;
        qint32 number, count;
    };
    std::vector<Step> list;
    for (steps.moveFirst(); !steps.eof(); steps.moveNext())
        list.push_back(
            {GetFieldValue(steps.field(0), QString()),
             GetFieldValue(steps.field(1), QString()).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0,
             WholeNumber(GetFieldValue(steps.field(2), QStringLiteral("0")), 0),
             WholeNumber(GetFieldValue(steps.field(3), QStringLiteral("0")), 0)});
    // The first step marked as default wins; with none marked the text stays empty and is returned
    // like that.
    QString defaultFactor;
    for (const Step &s : list)
        if (s.isDefault) {
            defaultFactor = s.factor;
            break;
        }
    int current = -1;
    // Factors are compared as text, so "0,65" does not match "0.65" and leads to the default step.
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].factor == last) {
            current = i;
            break;
        }
    if (current < 0) return defaultFactor;
    const Step &step = list[current];
    // A step with both values 0 does not hold its own factor: the test goes back to the default
    // one.
    if (step.number == 0 && step.count == 0) return defaultFactor;

    MivoCommon::TextArray window;
    if (!LoadDBArray(MainIndex, tables, QStringLiteral("SELECT TOP %1 %2.BlockType, ").arg(step.count).arg(T) + H,
                     AsOfNow(), window, true, false, ViewAtDate))
        return defaultFactor;
    qint32 made = 0, rejected = 0;
    for (int row = 1; row <= window.UBound(2); ++row) {
        // Controls made under another factor still fill a place in the window but are not counted.
        // After a move from 0.40 to 0.65 with count 3, a window of 0.65, 0.65, 0.40 gives made =
        // 2, so the step stays.
        if (window.value(2, row) != last) continue;
        ++made;
        if (IsRejected(window.value(1, row))) ++rejected;
    }
    int next = current;
    // Rejections are tested first, so a full window with enough of them moves back, not on. The
    // first and the last step have no neighbour on that side and stay.
    if (rejected >= step.number)
        next = current > 0 ? current - 1 : current;
    else if (made >= step.count)
        next = current + 1 < static_cast<int>(list.size()) ? current + 1 : current;
    return next == current ? last : list[next].factor;
}

// Returns whether the step is due. The test key is unnamed since the latest control of the
// material counts under whichever test it was made.
bool GetPreliminaryStepResult(const QString &, const QString &supplierId, const QString &manufacturerId,
                              const QString &materialId, qint32 materialType, int historySource,
                              const TestSettingsArray &settings, Currency lotSize, Currency &sampleSize,
                              Currency &elapsed, qint32 &periodUnit, Currency &acceptance, Currency &rejection)
{
    // The step counts pieces: a lot of 12.5 (metres, kilograms) is sampled
    // as the 12 pieces its plan inspects, and a count is stored whole.
    const Currency pieces = Currency::fromInt(WholeLot(lotSize));
    // These values stand whenever the step is not due: a lot of 12.5 gives sample 12, acceptance
    // 11, rejection 12 and nothing elapsed.
    sampleSize = pieces;
    elapsed = Currency();
    periodUnit = 1;
    acceptance = pieces - Currency::fromInt(1);
    rejection = pieces;
    const qint32 count = WholeNumber(settings.value(SetPreliminaryCount), 1);
    const qint32 period = WholeNumber(settings.value(SetPreliminaryPeriod), 0);
    const qint32 unit = WholeNumber(settings.value(SetPreliminaryPeriodType), 1);
    if (period <= 0) return false;

    const HistoryTable history = HistoryOf(materialType);
    const QString &T = history.table;
    QVariantList params{KeyValue(materialId)};
    const QString date = history.dateColumn();
    QString sql = QStringLiteral("SELECT TOP 1 ") % T % u'.' % date % QStringLiteral(" AS PreviousDate FROM ") % T
                  % QStringLiteral(" WHERE ") % T % QStringLiteral(".MaterialID = ") % BoundKey();
    if (!history.productLot) sql += PartyConditions(T, historySource, supplierId, manufacturerId, params);
    sql += QStringLiteral(" ORDER BY ") % T % u'.' % date % QStringLiteral(" DESC");
    MivoCommon::TextList previousRow;
    const QString previousText =
        GetOneRowValue(MainIndex, sql, {T}, AsOfNow(), previousRow, QString(), QString(), false, params) == OneRow
                && previousRow.UBound() >= 1
            ? previousRow[1]
            : QString();
    if (previousText.isEmpty()) return false;
    QDateTime previous = Db::dbTextToDateTime(previousText);
    // A date that cannot be read counts as one long past, so the step comes due for any ordinary
    // period instead of being skipped.
    if (!previous.isValid()) previous = Db::dbTextToDateTime(QStringLiteral("1753-01-01 00:00:00"));
    const QDateTime now = GetServerDate(false);
    qint64 units = 0;
    switch (unit) {
    // Only dates are compared: a control at 23:59:59 thirty days ago is 30 days old at any hour of
    // today.
    case 1: units = previous.date().daysTo(now.date()); break;
    case 2:
        // Counts month changes, not full months: from 31 December to 1 January is 12 * 1 + 1 - 12
        // = 1.
        units = 12 * (now.date().year() - previous.date().year()) + now.date().month() - previous.date().month();
        break;
    case 3: units = now.date().year() - previous.date().year(); break;
    default: units = 0; break;
    }
    // An unknown unit is refused here as well, before periodUnit could take it over.
    if (unit < 1 || unit > 3 || units < period) return false;
    sampleSize = Currency::fromInt(count);
    if (pieces < sampleSize) sampleSize = pieces;
    elapsed = Currency::fromInt(units);
    periodUnit = unit;
    // The test's rejection number of the step, else the whole lot.
    constexpr qint32 none = std::numeric_limits<qint32>::min();
    // The smallest qint32 marks a setting without a number, which keeps it apart from an entered
    // 0.
    const qint32 rejectionNumber = WholeNumber(settings.value(SetPreliminaryRejection), none);
    rejection = rejectionNumber == none ? pieces : Currency::fromInt(rejectionNumber);
    // The rejection number may not exceed the sample. Count 5 and rejection 2 on a lot of 1 give
    // sample 1, rejection 1 and acceptance 0; acceptance is derived last so that no gap opens
    // between the two.
    if (sampleSize < rejection) rejection = sampleSize;
    acceptance = rejection - Currency::fromInt(1);
    return true;
}

} // namespace MivoDataBase
