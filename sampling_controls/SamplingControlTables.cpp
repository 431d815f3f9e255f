/*
 * Declares twenty tables and hands them over in a single registration call. Four local helpers
 * each turn a table name and a link column into a declaration, so tables of one shape differ in
 * those two strings alone. The results gather in one vector: the two headers, the two step tables,
 * then criteria and data tables in pairs. A column changed in a helper therefore changes in each
 * table that helper builds.
 */
#include "sampling_controls/SamplingControlTables.h"

#include "database/Schema.h"

namespace MivoSamplingControls {

// Keeps no state of its own: each call builds the whole list again and passes it on. At start it
// runs before the forms of the sampling controls are registered.
void RegisterSamplingControlTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    // Builds the one-row-per-sampling shape. The link column comes first and is used again in the
    // column group at the end, so both places follow the name the caller passes.
    auto header = [](const QString &table, const QString &link) {
        std::vector<ColumnDecl> c = {
            {link, ColumnKind::Integer, 0},
            {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
            {QStringLiteral("TestType"), ColumnKind::Integer, 0},
        };
        // These loops add columns that share a kind and size. QStringLiteral needs a literal in
        // place, so names taken from an array go through fromLatin1, which suits them because they
        // are plain ASCII.
        for (const char *name : {"AttributeAQLFactor", "VariableLowerAQL", "VariableUpperAQL"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Text, 10});
        for (const char *name : {"AttributeSamplingPlan", "AttributeInspection", "VariableSamplingPlan",
                                 "VariableMethod", "VariableSpecificationLimitType", "VariableInspection"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        c.push_back({QStringLiteral("AttributeInspectionLevel"), ColumnKind::Text, 10});
        c.push_back({QStringLiteral("VariableInspectionLevel"), ColumnKind::Text, 10});
        c.push_back({QStringLiteral("AttributeCodeLetter"), ColumnKind::Text, 2});
        c.push_back({QStringLiteral("VariableCodeLetter"), ColumnKind::Text, 2});
        for (const char *name :
             {"OrganizationDepend", "NoControlSubgroupSampleSize", "NoControlSubGroupsNumber", "DesignedDistribution"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        // The design figures are floating-point numbers, unlike the AQL factors above, which are
        // kept as text of size 10.
        for (const char *name : {"DesignedAQL", "DesignedLTPD", "DesignedProducersRisk", "DesignedConsumersRisk",
                                 "DesignedAOQL", "DesignedAOQLprobability", "DesignedAlphaAQL", "DesignedBetaLTPD"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Double, 0});
        c.push_back({QStringLiteral("VariableSigma"), ColumnKind::Single, 0});
        c.push_back({QStringLiteral("ZeroAQLFactor"), ColumnKind::Text, 10});
        for (const char *name :
             {"ZeroLotSizeType", "PreliminaryStepCount", "PreliminaryStepPeriod", "PreliminaryStepPeriodType",
              "PreliminaryStepAcceptanceNumber", "PreliminaryStepRejectionNumber"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        return MivoDataBase::TableDecl{table, c, true, {{link, QStringLiteral("MaterialType")}}};
    };
    // Builds the plan-step shape. The closing column group joins link, step number and OrderRow,
    // so rows of the same step are told apart by their OrderRow.
    auto steps = [](const QString &table, const QString &link) {
        std::vector<ColumnDecl> c = {{link, ColumnKind::Integer, 0},
                                     {QStringLiteral("ControlStepNumber"), ColumnKind::SmallInt, 0}};
        for (const char *name : {"SampleSize", "CumulativeSampleSize", "AcceptanceNumber", "RejectionNumber"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        for (const char *name : {"LowerVariableConstant", "UpperVariableConstant"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Single, 0});
        for (const char *name : {"SubGroupNumber", "SubGroupSize"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        for (const char *name : {"RangeConstant", "StandardDeviation"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Single, 0});
        for (const char *name : {"LotSizeFrom", "LotSizeTo", "OrderRow"})
            c.push_back({QString::fromLatin1(name), ColumnKind::Integer, 0});
        return MivoDataBase::TableDecl{
            table, c, true, {{link, QStringLiteral("ControlStepNumber"), QStringLiteral("OrderRow")}}};
    };
    // Builds the criteria shape, one row per criterion of a control step. The limits ValueFrom and
    // ValueTo are Currency, the type whose range also bounds a measured value when a data file is
    // read.
    auto criteria = [](const QString &table, const QString &link) {
        std::vector<ColumnDecl> c = {
            {link, ColumnKind::Integer, 0},
            {QStringLiteral("ControlStepNumber"), ColumnKind::SmallInt, 0},
            {QStringLiteral("CriteriaID"), ColumnKind::Integer, 0},
            {QStringLiteral("CriteriaType"), ColumnKind::SmallInt, 0},
            {QStringLiteral("ValueFrom"), ColumnKind::Currency, 0},
            {QStringLiteral("ValueTo"), ColumnKind::Currency, 0},
            {QStringLiteral("TestCriteriaBlockType"), ColumnKind::SmallInt, 0},
            {QStringLiteral("ToolProductionID"), ColumnKind::Integer, 0},
        };
        return MivoDataBase::TableDecl{
            table, c, true, {{link, QStringLiteral("ControlStepNumber"), QStringLiteral("ObjectID")}}};
    };
    // Builds the measured-values shape: four key columns, then a run of numbered slots, so that
    // one row holds the values of several criteria side by side.
    auto data = [](const QString &table, const QString &link) {
        std::vector<ColumnDecl> c = {
            {link, ColumnKind::Integer, 0},
            {QStringLiteral("StepNumber"), ColumnKind::SmallInt, 0},
            {QStringLiteral("ControlStepNumber"), ColumnKind::SmallInt, 0},
            {QStringLiteral("OrderRow"), ColumnKind::Integer, 0},
        };
        // Slots count from 1, and each adds five columns: slot 1 gives CriteriaID1, CriteriaType1,
        // CurrentValue1, YesNoValue1 and CriteriaBlockType1. The row thus has 4 + 5 *
        // SamplingDataSlots columns here, and a change of that constant changes each data table.
        for (int n = 1; n <= SamplingDataSlots; ++n) {
            const QString k = QString::number(n);
            c.push_back({QStringLiteral("CriteriaID") + k, ColumnKind::Integer, 0});
            c.push_back({QStringLiteral("CriteriaType") + k, ColumnKind::SmallInt, 0});
            c.push_back({QStringLiteral("CurrentValue") + k, ColumnKind::Text, 100});
            c.push_back({QStringLiteral("YesNoValue") + k, ColumnKind::Boolean, 0});
            c.push_back({QStringLiteral("CriteriaBlockType") + k, ColumnKind::SmallInt, 0});
        }
        return MivoDataBase::TableDecl{
            table,
            c,
            true,
            {{link, QStringLiteral("ControlStepNumber"), QStringLiteral("StepNumber"), QStringLiteral("OrderRow")}}};
    };
    // The purchased kinds link by the income, the product lot tables by the lot control. The step
    // tables below take neither: they link by the ID of their sampling header.
    const QString income = QStringLiteral("MaterialIncomeID"), lot = QStringLiteral("ProductLotControlID");
    std::vector<MivoDataBase::TableDecl> tables = {
        header(QStringLiteral("MaterialSampling"), income),
        header(QStringLiteral("ProductLotSampling"), lot),
        steps(QStringLiteral("MaterialSamplingStep"), QStringLiteral("MaterialSamplingID")),
        steps(QStringLiteral("ProductLotSamplingStep"), QStringLiteral("ProductLotSamplingID")),
    };
    // Six kinds give twelve tables; "Article" yields ArticleIncomeCriteria and ArticleIncomeData.
    // The kind is part of the table name, so a changed spelling here declares a different table.
    for (const char *kind : {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Tool"}) {
        tables.push_back(criteria(QString::fromLatin1(kind) + QStringLiteral("IncomeCriteria"), income));
        tables.push_back(data(QString::fromLatin1(kind) + QStringLiteral("IncomeData"), income));
    }
    // Gives ProductLotCriteria, ProductLotData, ProductLotControlCriteria and
    // ProductLotControlData. Both kinds use the same link column, so the table name is what
    // separates them.
    for (const char *kind : {"ProductLot", "ProductLotControl"}) {
        tables.push_back(criteria(QString::fromLatin1(kind) + QStringLiteral("Criteria"), lot));
        tables.push_back(data(QString::fromLatin1(kind) + QStringLiteral("Data"), lot));
    }
    MivoDataBase::RegisterTables(tables);
}

} // namespace MivoSamplingControls
