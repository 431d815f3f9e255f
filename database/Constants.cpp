/*
 * Looks up the captions of numbered constants in the dictionary database. ConstantGroupSQL builds
 * the query, GetConstantByArray runs it once for a whole table of numbers and matches the rows in
 * memory, and GetConstantCaption passes it a table with a single number. The language is taken
 * when the query is built, so a language change affects only later calls.
 */
#include "database/Constants.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlDialect.h"

namespace MivoDataBase {

QString ConstantGroupSQL(const QString &group, bool captionFirst)
{
    // The inner join drops a constant that has no caption row in the current language, so its
    // number looks the same as one missing from the group.
    return (captionFirst ? QStringLiteral("SELECT MivoControl.Caption, MivoConstant.ConstantNumber")
                         : QStringLiteral("SELECT MivoConstant.ConstantNumber, MivoControl.Caption"))
           + QStringLiteral(
               " FROM MivoControl INNER JOIN MivoConstant ON MivoControl.ControlName = MivoConstant.ConstantName"
               " WHERE MivoConstant.ConstantMain = ")
           + QuoteText(group) + QStringLiteral(" AND MivoControl.LanguageID = ") + QString::number(CurrentLanguageID())
           + QStringLiteral(" ORDER BY MivoConstant.ConstantNumber");
}

void GetConstantByArray(const QString &group, MivoCommon::TextArray &constants)
{
    // Item 2 is written below, so a table without it is reported and left as it was.
    if (constants.UBound(1) < 2) {
        MivoCommon::ReportError(QStringLiteral("GetConstantByArray"), QStringLiteral("9"),
                                QStringLiteral("Subscript out of range"), QString(), false);
        return;
    }
    Db::Recordset rs;
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoControl"), QStringLiteral("MivoConstant")},
                      ConstantGroupSQL(group, false), MivoCommon::EmptyDate(), ViewAtDate, rs)
        || rs.eof())
        return;
    const int numberField = rs.fieldIndex(QStringLiteral("ConstantNumber"));
    const int captionField = rs.fieldIndex(QStringLiteral("Caption"));
    for (int i = 1; i <= constants.UBound(2); ++i) {
        const QString numberText = constants(1, i);
        if (!MivoCommon::IsNumeric(numberText)) continue;
        const double number = MivoCommon::NumericValue(numberText);
        for (int r = 0; r < rs.rawRowCount(); ++r) {
            bool ok = false;
            const double value = rs.rawValue(r, numberField).toDouble(&ok);
            if (!ok || value != number) continue;
            // Raw rows count from 0 and record positions from 1: a match at r = 0 moves to record
            // 1 before its caption is read.
            rs.setAbsolutePosition(r + 1);
            constants(2, i) = GetFieldValue(rs.field(captionField), QString());
            break;
        }
    }
}

QString GetConstantCaption(const QString &group, qint32 number)
{
    MivoCommon::TextArray constants(2, 1);
    constants(1, 1) = QString::number(number);
    GetConstantByArray(group, constants);
    return constants(2, 1);
}

} // namespace MivoDataBase
