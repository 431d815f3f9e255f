#include "sampling_controls/SamplingControlTables.h"

#include "database/Schema.h"

namespace MivoSamplingControls {

void RegisterSamplingControlTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    auto header = [](const QString &table, const QString &link) {
        std::vector<ColumnDecl> c = {
            {link, ColumnKind::Integer, 0},
            {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
            {QStringLiteral("TestType"), ColumnKind::Integer, 0},
        };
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
    MivoDataBase::RegisterTables({
        header(QStringLiteral("MaterialSampling"), QStringLiteral("MaterialIncomeID")),
        header(QStringLiteral("ProductLotSampling"), QStringLiteral("ProductLotControlID")),
    });
}

} // namespace MivoSamplingControls
