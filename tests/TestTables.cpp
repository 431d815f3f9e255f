/*
 * Declares the tables behind a test, its sampling steps, its criteria and their drawings, and
 * hands them to the schema registry in one call. The columns of Test are collected first in a
 * local list, partly by joining name parts in loops, because many differ only in a prefix or
 * suffix; the other five tables are written out in place. The child tables refer to their test
 * through TestID and keep their order in OrderRow. Code that later asks the registry for a table
 * or a column kind depends on this having run.
 */
#include "tests/TestTables.h"

#include "database/Schema.h"

namespace MivoTests {

// Does not look whether the tables are registered already; the test fixture asks for the
// declaration of Test first and calls this only when there is none.
void RegisterTestTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    // The finished list has 57 columns: 11 here, 24 from the attribute and variable loop, then 5,
    // 1, 4 and 12. Their names must match those of TestRecord::Columns(), so a column added to the
    // row has to be added in both places.
    std::vector<ColumnDecl> test = {
        {QStringLiteral("Name"), ColumnKind::Text, 100},
        {QStringLiteral("Number"), ColumnKind::Text, 100},
        {QStringLiteral("Description"), ColumnKind::Text, 100},
        {QStringLiteral("DocumentID"), ColumnKind::Integer, 0},
        {QStringLiteral("DocumentLink"), ColumnKind::Text, 100},
        {QStringLiteral("TestType"), ColumnKind::Integer, 0},
        {QStringLiteral("AttributeSamplingPlan"), ColumnKind::Integer, 0},
        {QStringLiteral("VariableSamplingPlan"), ColumnKind::Integer, 0},
        {QStringLiteral("AttributeAQLFactor"), ColumnKind::Text, 10},
        {QStringLiteral("VariableLowerAQL"), ColumnKind::Text, 10},
        {QStringLiteral("VariableUpperAQL"), ColumnKind::Text, 10},
    };
    // Gives both kinds the same twelve columns, 3 texts and 9 whole numbers; for example Attribute
    // and LockCount make AttributeLockCount. A suffix added here creates two columns.
    for (const char *kind : {"Attribute", "Variable"}) {
        const QString k = QString::fromLatin1(kind);
        // The levels themselves are texts, while the numbers and counts that control switching
        // between them are integers in the next loop.
        for (const char *suffix : {"InspectionLevel", "InspectionLevelUp", "InspectionLevelDown"})
            test.push_back({k + QString::fromLatin1(suffix), ColumnKind::Text, 10});
        for (const char *suffix :
             {"Inspection", "InspectionUp", "InspectionDown", "InspectionLevelUpNumber", "InspectionLevelUpCount",
              "InspectionLevelDownNumber", "InspectionLevelDownCount", "LockNumber", "LockCount"})
            test.push_back({k + QString::fromLatin1(suffix), ColumnKind::Integer, 0});
    }
    // This CriteriaID is a single reference in the test's own row, apart from the column of the
    // same name in TestCriteria, which holds one criterion per row.
    for (const char *name :
         {"VariableSpecificationLimitType", "VariableMethod", "CriteriaID", "VariableBlockType", "NormalBlockType"})
        test.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
    test.push_back({QStringLiteral("VariableAutomaticCalculation"), ColumnKind::Boolean, 0});
    // These four hold fractions from 0 to 1, such as 0.05, which an integer column could not keep.
    for (const char *name : {"DesignedSamplingAQL", "DesignedSamplingProducersRisk", "DesignedSamplingLTPD",
                             "DesignedSamplingConsumersRisk"})
        test.push_back({QString::fromLatin1(name), ColumnKind::Double, 0});
    // Mind the spelling: Subgroup in the sample size but SubGroups in the number. Column names are
    // compared with case elsewhere, so evening them out here alone would break the match.
    for (const char *name :
         {"DesignedSamplingDistribution", "ResultTestType", "CheckAllAcceptanceNumber", "CheckAllRejectionNumber",
          "NoControlSubgroupSampleSize", "NoControlSubGroupsNumber", "ZeroLotSizeType", "PreliminaryStepCount",
          "PreliminaryStepPeriod", "PreliminaryStepPeriodType", "PreliminaryStepAcceptanceNumber",
          "PreliminaryStepRejectionNumber"})
        test.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});

    // The column list is copied into the declaration, so the local one may end with this function.
    // Lot sizes and the criteria's limits are Currency, while sample sizes and acceptance numbers
    // are whole numbers. The last list of each table names columns that belong together: Number
    // for tests, criteria and drawings, and TestID with OrderRow for the child tables.
    MivoDataBase::RegisterTables({
        {QStringLiteral("Test"), test, true, {{QStringLiteral("Number")}}},
        {QStringLiteral("TestSamplingPlanStep"),
         {{QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0},
          {QStringLiteral("LotSizeFrom"), ColumnKind::Currency, 0},
          {QStringLiteral("LotSizeTo"), ColumnKind::Currency, 0},
          {QStringLiteral("SampleSize"), ColumnKind::Integer, 0},
          {QStringLiteral("AcceptanceNumber"), ColumnKind::Integer, 0},
          {QStringLiteral("RejectionNumber"), ColumnKind::Integer, 0},
          {QStringLiteral("CumulativeSampleSize"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("TestID"), QStringLiteral("OrderRow")}}},
        {QStringLiteral("TestZeroSamplingPlanStep"),
         {{QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0},
          {QStringLiteral("AttributeAQLFactor"), ColumnKind::Text, 10},
          {QStringLiteral("SwitchNumber"), ColumnKind::Integer, 0},
          {QStringLiteral("SwitchCount"), ColumnKind::Integer, 0},
          {QStringLiteral("DefaultValue"), ColumnKind::Boolean, 0}},
         true,
         {{QStringLiteral("TestID"), QStringLiteral("OrderRow")}}},
        {QStringLiteral("TestCriteria"),
         {{QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("CriteriaID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0},
          {QStringLiteral("TestCriteriaBlockType"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("TestID"), QStringLiteral("OrderRow")}}},
        {QStringLiteral("Criteria"),
         {{QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("Number"), ColumnKind::Text, 100},
          {QStringLiteral("Description"), ColumnKind::Text, 100},
          {QStringLiteral("ValueFrom"), ColumnKind::Currency, 0},
          {QStringLiteral("ValueTo"), ColumnKind::Currency, 0},
          {QStringLiteral("DefaultValue"), ColumnKind::Currency, 0},
          {QStringLiteral("DefaultYesNoValue"), ColumnKind::Boolean, 0},
          {QStringLiteral("CriteriaType"), ColumnKind::SmallInt, 0},
          {QStringLiteral("ToolID"), ColumnKind::Integer, 0},
          {QStringLiteral("DrawingID"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("Number")}}},
        {QStringLiteral("Drawing"),
         {{QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("Number"), ColumnKind::Text, 100},
          {QStringLiteral("Description"), ColumnKind::Text, 100},
          {QStringLiteral("DrawingFile"), ColumnKind::Binary, 0}},
         true,
         {{QStringLiteral("Number")}}},
    });
}

} // namespace MivoTests
