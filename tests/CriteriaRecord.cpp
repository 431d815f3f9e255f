/*
 * Checks a criterion from its column texts and collects message keys, so that one pass reports
 * every failed check instead of stopping at the first. IsGiven decides for the chosen and the
 * stored tool alike whether there is one at all. The database is asked only when a tool is given
 * and differs from the stored one.
 */
#include "tests/CriteriaRecord.h"

#include "core/Numbers.h"
#include "core/Values.h"
#include "database/StockQuantities.h"

namespace MivoTests {

namespace {

bool IsGiven(const QString &key) { return !key.isEmpty() && key != QStringLiteral("0"); }

} // namespace

QStringList CriteriaChecks(qint32 action, const MivoForms::RecordValues &values, const QString &storedToolId)
{
    QStringList keys;
    if (action != 1 && action != 2) return keys;
    if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterCriteriaName");
    if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterCriteriaNumber");
    Currency from, to, defaultValue;
    const bool hasFrom = MivoCommon::ProgramCurrency(values.Value(QStringLiteral("ValueFrom")), from);
    const bool hasTo = MivoCommon::ProgramCurrency(values.Value(QStringLiteral("ValueTo")), to);
    const bool hasDefault = MivoCommon::ProgramCurrency(values.Value(QStringLiteral("DefaultValue")), defaultValue);
    if (!hasFrom) keys << QStringLiteral("EnterCriteriaValueFrom");
    if (!hasTo) keys << QStringLiteral("EnterCriteriaValueTo");
    if (!hasDefault) keys << QStringLiteral("EnterCriteriaDefaultValue");
    const QString tool = values.Value(QStringLiteral("ToolID"));
    const QString stored = IsGiven(storedToolId) ? storedToolId : QStringLiteral("0");
    if (IsGiven(tool) && tool != stored && !MivoDataBase::HasToolProductionRest(tool))
        keys << QStringLiteral("ToolIsNotInProduction");
    // Compared only when all three numbers could be read: From 9, To 0 and Default "x" give the
    // key for Default alone.
    if (hasFrom && hasTo && hasDefault && from > to) keys << QStringLiteral("CheckFromToValue");
    return keys;
}

QString CriteriaTypeOf(const QString &stored)
{
    // Text that is no number falls back to 0 and so to type 2.
    return MivoCommon::ProgramWholeNumber(stored, 0) == 1 ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace MivoTests
