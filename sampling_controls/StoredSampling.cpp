/*
 * Reads a stored sampling back into the set-up from which it can be shown or continued. The header
 * row is found by income key and material type, and its test type then decides which info slots
 * are restored and which two limit columns are read from the steps. The steps come from one joined
 * query and are split by control step into main and preliminary ones, each kept both as text rows
 * and as an array laid out like the model's. Finding nothing is a normal result, told apart from
 * an error by the `found` flag.
 */
#include "sampling_controls/StoredSampling.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "sampling_controls/SamplingModel.h"

namespace MivoSamplingControls {

// These names serve both as fields to read from the header row and as keys of the `header` map, so
// they must match the names SamplingStore::Header writes. The preliminary step's settings are not
// among them.
QStringList StoredHeaderColumns()
{
    return {QStringLiteral("TestType"),
            QStringLiteral("AttributeAQLFactor"),
            QStringLiteral("AttributeSamplingPlan"),
            QStringLiteral("AttributeInspection"),
            QStringLiteral("AttributeInspectionLevel"),
            QStringLiteral("AttributeCodeLetter"),
            QStringLiteral("OrganizationDepend"),
            QStringLiteral("NoControlSubgroupSampleSize"),
            QStringLiteral("NoControlSubGroupsNumber"),
            QStringLiteral("DesignedDistribution"),
            QStringLiteral("DesignedAQL"),
            QStringLiteral("DesignedLTPD"),
            QStringLiteral("DesignedProducersRisk"),
            QStringLiteral("DesignedConsumersRisk"),
            QStringLiteral("DesignedAOQL"),
            QStringLiteral("DesignedAOQLprobability"),
            QStringLiteral("DesignedAlphaAQL"),
            QStringLiteral("DesignedBetaLTPD"),
            QStringLiteral("VariableSamplingPlan"),
            QStringLiteral("VariableMethod"),
            QStringLiteral("VariableSpecificationLimitType"),
            QStringLiteral("VariableInspection"),
            QStringLiteral("VariableInspectionLevel"),
            QStringLiteral("VariableCodeLetter"),
            QStringLiteral("VariableLowerAQL"),
            QStringLiteral("VariableUpperAQL"),
            QStringLiteral("VariableSigma"),
            QStringLiteral("ZeroAQLFactor"),
            QStringLiteral("ZeroLotSizeType")};
}

// Returns false only when an exception was caught, and `out` may then be partly filled. An empty
// or unusable key, a type without a sampling table and a missing header all return true with
// `found` left unset, so callers must check both.
bool LoadStoredSetup(qint32 materialType, const QString &incomeId, StoredSetup &out)
{
    // Clears whatever an earlier call left, then sizes the arrays before the first return, so that
    // a caller can read them even when nothing is found.
    out = StoredSetup();
    out.info = MivoCommon::TextList(InfoLastSlot);
    out.steps = MivoCommon::TextArray(StepLastColumn, 0);
    out.preliminarySteps = MivoCommon::TextArray(StepLastColumn, 0);
    // The key reaches the text only as a whole number.
    if (incomeId.isEmpty() || !IsKeyText(incomeId)) return true;
    const QString table = MivoCommon::MaterialTypeOf(materialType).samplingTable;
    const QString keyColumn = MivoCommon::MaterialTypeOf(materialType).samplingLinkColumn;
    const QString stepTable = MivoCommon::MaterialTypeOf(materialType).samplingStepTable;
    const QString linkColumn = MivoCommon::MaterialTypeOf(materialType).samplingStepLinkColumn;
    if (table.isEmpty()) return true;
    try {
        Db::Recordset header;
        const QString headerSql =
            QStringLiteral("SELECT %1.* FROM %1 WHERE %1.%2 = %3 AND %1.MaterialType = %4 ORDER BY %1.ObjectID")
                .arg(table, keyColumn, MivoDataBase::IDToSQL(incomeId))
                .arg(materialType);
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table}, headerSql, MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, header)
            || !header.isOpen() || header.eof())
            return true;
        out.found = true;
        out.samplingId = MivoDataBase::GetFieldValue(header.field(QStringLiteral("ObjectID")), QStringLiteral("0"));
        const QString typeText =
            MivoDataBase::GetFieldValue(header.field(QStringLiteral("TestType")), QStringLiteral("1"));
        out.testType = MivoCommon::ProgramWholeNumber(typeText, 1);
        for (const QString &c : StoredHeaderColumns())
            out.header.insert(c, MivoDataBase::GetFieldValue(header.field(c), QString()));
        // Stored as the parsed number, so the slot and `testType` cannot disagree.
        out.info[InfoTestType] = QString::number(out.testType);
        // The slot numbers are those from which SamplingStore::Header takes the same columns for
        // type 5, so the two places have to change together.
        if (out.testType == 5) {
            out.info[19] = out.header.value(QStringLiteral("DesignedAQL"));
            out.info[21] = out.header.value(QStringLiteral("DesignedLTPD"));
            out.info[25] = out.header.value(QStringLiteral("DesignedDistribution"));
            out.info[26] = out.header.value(QStringLiteral("DesignedAlphaAQL"));
            out.info[27] = out.header.value(QStringLiteral("DesignedBetaLTPD"));
        }
        // Test type 4 judges by variable constants and not by counts, so the same two positions in
        // the query, and later row[5] and row[6], hold different columns depending on the type.
        const bool variable = out.testType == 4;
        const QString first = variable ? QStringLiteral("LowerVariableConstant") : QStringLiteral("AcceptanceNumber");
        const QString second = variable ? QStringLiteral("UpperVariableConstant") : QStringLiteral("RejectionNumber");
        const QString stepSql =
            QStringLiteral(
                "SELECT %1.OrderRow, %1.SampleSize, %1.CumulativeSampleSize, %1.SubGroupSize, "
                "%1.SubGroupNumber, %1.%5, %1.%6, %1.LotSizeFrom, %1.LotSizeTo, %1.ControlStepNumber "
                "FROM %1 INNER JOIN %2 ON %2.ObjectID = %1.%3 WHERE %2.ObjectID = %4 AND %2.MaterialType = %7 "
                "ORDER BY %1.OrderRow, %1.ObjectID")
                .arg(stepTable, table, linkColumn, MivoDataBase::IDToSQL(out.samplingId), first, second)
                .arg(materialType);
        Db::Recordset steps;
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table, stepTable}, stepSql, MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, steps)
            || !steps.isOpen())
            return true;
        for (; !steps.eof(); steps.moveNext()) {
            QStringList row;
            // Takes the first seven selected columns by position, so their order in the query is
            // fixed: 1 is the sample size, 5 and 6 are the two limits. The lot sizes and the
            // control step come after them and are read by name.
            for (int c = 0; c < 7; ++c) row << MivoDataBase::GetFieldValue(steps.field(c), QString());
            // A row without a control step number counts as 2, the main sampling; only 1 sends it
            // to the preliminary arrays.
            const QString control =
                MivoDataBase::GetFieldValue(steps.field(QStringLiteral("ControlStepNumber")), QStringLiteral("2"));
            const bool preliminary = MivoCommon::ProgramWholeNumber(control, 2) == 1;
            MivoCommon::TextArray &target = preliminary ? out.preliminarySteps : out.steps;
            (preliminary ? out.preliminaryRows : out.stepRows) << row;
            // The arrays start with no rows, so the first step lands in row 1. Growing the last
            // dimension keeps the rows already filled, and each target counts its own steps.
            const int r = target.UBound(2) + 1;
            target.ReDimPreserve(StepLastColumn, r);
            target(StepSampleSize, r) = row[1];
            target(StepLotSizeFrom, r) =
                MivoDataBase::GetFieldValue(steps.field(QStringLiteral("LotSizeFrom")), QString());
            target(StepLotSizeTo, r) = MivoDataBase::GetFieldValue(steps.field(QStringLiteral("LotSizeTo")), QString());
            // For test type 4 these cells stay blank, because the two columns hold constants that
            // must not be taken for acceptance and rejection numbers; the constants remain
            // available in the text row.
            if (!variable) {
                target(StepAcceptance, r) = row[5];
                target(StepRejection, r) = row[6];
            }
        }
        return true;
    } catch (const std::exception &e) {
        // Database errors end here: they are reported and turned into a false result, so standard
        // exceptions do not reach the caller.
        MivoCommon::ReportError(QStringLiteral("LoadMaterialIncome"), QStringLiteral("1"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoSamplingControls
