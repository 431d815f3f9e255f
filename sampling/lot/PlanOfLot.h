#pragma once
// The sampling plan of one lot of one material under one test: what the
// sampling controls run during incoming inspection and product control. It
// reads the test's settings, the standard tables and the stored history of
// earlier controls, and writes nothing. No widgets: a caller shows the
// message key it hands back.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QString>

namespace MivoDataBase {

// Fields 1..50 of a test's sampling settings (index 0 empty), see GetTestInfo.
using TestSettingsArray = MivoCommon::TextList;
// Fields 1..36 describing the plan of a lot (index 0 empty).
using PlanInfoArray = MivoCommon::TextList;
// (field 0..15, step 0..n): the steps of a plan, steps from 1; no step is an empty plan.
using PlanStepArray = MivoCommon::TextArray;

enum SettingsField : int {
    SetTestType = 1,
    SetAttributePlan = 2,
    SetAttributeAQL = 3,
    SetAttributeLevel = 4,
    SetVariablePlan = 16,
    SetVariableMethod = 17,
    SetVariableLimitType = 18,
    SetVariableLowerAQL = 19,
    SetVariableUpperAQL = 20,
    SetVariableAutomatic = 21,
    SetVariableLevel = 22,
    SetDesignedAQL = 34,
    SetDesignedDistribution = 38,
    SetCheckAllRejection = 40,
    SetSubgroupSize = 41,
    SetSubgroups = 42,
    SetHistorySource = 43,
    SetZeroLotSizeType = 44,
    SetPreliminaryCount = 46,
    SetPreliminaryPeriod = 47,
    SetPreliminaryPeriodType = 48,
    SetPreliminaryRejection = 50,
};

// The message key a caller shows when the shipped standard tables hold no
// plan for the test (the whole lot is then inspected).
inline const char *const NoStandardPlanKey = "NoStandardSamplingPlan";

// The settings of the test as of the working date, each column's default
// where it is empty; all fields empty when the row cannot be read.
TestSettingsArray GetTestInfo(const QString &testId);

// HistorySource from the material's history priorities (elements from 1):
// 2 same supplier and manufacturer, 3 same supplier, 5 same manufacturer, 0 all.
int GetHistorySourceByPriority(const MivoCommon::TextList &priorities, const QString &supplierId,
                               const QString &manufacturerId);

// TestSource from the material's test priorities: 3 the supplier entry's
// test, 5 the manufacturer entry's, 0 the material's own list.
int GetTestSourceByPriority(const MivoCommon::TextList &priorities, const QString &supplierTest,
                            const QString &manufacturerTest);

// Inspection level and type for the next lot and the lock flags, from the
// newest earlier controls of the material under the test. A rule whose count
// of controls is 0 never fires.
bool GetTestInspectionLevel(const QString &testId, const QString &supplierId, const QString &manufacturerId,
                            const QString &materialId, qint32 materialType, const TestSettingsArray &settings,
                            QString &level, QString &inspectionType, bool &supplierLock, bool &manufacturerLock);

// The AQL factor of the next lot under a zero-acceptance test; empty when
// the test has no step or none can be chosen.
QString GetZeroAQLFactor(const QString &testId, const QString &supplierId, const QString &manufacturerId,
                         const QString &materialId, qint32 materialType, const TestSettingsArray &settings);

// Whether a preliminary step is due (elapsed above 0) and its sample size,
// acceptance and rejection numbers, all whole counts of pieces: the lot is
// counted in the whole pieces its plan inspects (WholeLot), so that a step
// not due gives that count, its less 1 and itself.
bool GetPreliminaryStepResult(const QString &testId, const QString &supplierId, const QString &manufacturerId,
                              const QString &materialId, qint32 materialType, int historySource,
                              const TestSettingsArray &settings, Currency lotSize, Currency &sampleSize,
                              Currency &elapsed, qint32 &periodUnit, Currency &acceptance, Currency &rejection);

// The plan of the lot by the test's TestType. True when the plan came from
// its source; messageKey (when given) receives NoStandardPlanKey when the
// standard tables hold no plan for the test, and is emptied otherwise.
bool GetTestAQLInfo(PlanInfoArray &info, const QString &testId, const QString &supplierId,
                    const QString &manufacturerId, Currency lotSize, const QString &materialId, qint32 materialType,
                    PlanStepArray &plan, PlanStepArray &preliminary, bool &supplierLock, bool &manufacturerLock,
                    const MivoCommon::TextList &historyPriorities, QString *messageKey = nullptr);

// The full plan: GetTestAQLInfo plus the check and rejection quantities and
// the description "level; AQL; code letter".
bool GetTestFullAQLInfo(PlanInfoArray &info, const QString &testId, const QString &supplierId,
                        const QString &manufacturerId, Currency lotSize, const QString &materialId, qint32 materialType,
                        QString &description, Currency &checkQuantity, Currency &rejectionQuantity, PlanStepArray &plan,
                        PlanStepArray &preliminary, bool &supplierLock, bool &manufacturerLock,
                        const MivoCommon::TextList &historyPriorities, QString *messageKey = nullptr);

// The whole plan of a lot in one call, for the sampling controls and the
// incoming-inspection wizard.
struct PlanOfLotRequest {
    QString testId, supplierId, manufacturerId, materialId;
    qint32 materialType = 0;
    Currency lotSize;
    MivoCommon::TextList historyPriorities;
};
struct PlanOfLot {
    bool ok = false; // the answer of GetTestFullAQLInfo
    PlanInfoArray info;
    PlanStepArray steps, preliminarySteps;
    QString description;
    Currency checkQuantity, rejectionQuantity;
    bool supplierLock = false, manufacturerLock = false;
    QString messageKey; // NoStandardPlanKey, or empty
    int testType() const { return info.value(12).toInt(); }
};
PlanOfLot ComputePlanOfLot(const PlanOfLotRequest &request);

} // namespace MivoDataBase
