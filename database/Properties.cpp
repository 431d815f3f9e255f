/*
 * Reads the property table with one query per call and matches the wanted names in memory, so a
 * name never becomes part of the SQL text. The look-up of a single value is a request array of one
 * record, so both ways share the same matching and error numbers.
 */
#include "database/Properties.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"

namespace MivoDataBase {

int GetPropertyByArray(MivoCommon::TextArray &requests)
{
    // Names lie in column 1 and answers in column 2: with an upper bound of 1 there is no place
    // for a value, so the call ends before any query.
    if (requests.UBound(1) < 2) {
        MivoCommon::ReportError(QStringLiteral("GetPropertyByArray"), QStringLiteral("9"),
                                QStringLiteral("Subscript out of range"), QString(), false);
        return 9;
    }
    Db::Recordset rs;
    if (!GetDBObjects(
            MainIndex, {QStringLiteral("MivoProperty")},
            QStringLiteral("SELECT MivoProperty.Number, MivoProperty.Name, MivoProperty.Value FROM MivoProperty"),
            MivoCommon::EmptyDate(), ViewAtDate, rs)) {
        // The engine has logged the query; an unopened result is this routine's failure too.
        MivoCommon::ReportError(QStringLiteral("GetPropertyByArray"), QStringLiteral("91"),
                                QStringLiteral("Object variable or With block variable not set"), QString(), false);
        return 91;
    }
    if (rs.eof()) return 0;
    const int nameField = rs.fieldIndex(QStringLiteral("Name"));
    const int valueField = rs.fieldIndex(QStringLiteral("Value"));
    for (int i = 1; i <= requests.UBound(2); ++i) {
        const QString name = requests(1, i);
        if (name.isEmpty()) continue;
        // The first row of that name counts; names compare as the engines do, without case.
        for (int row = 0; row < rs.rawRowCount(); ++row) {
            if (rs.rawValue(row, nameField).toString().compare(name, Qt::CaseInsensitive) == 0) {
                // Raw rows count from 0, positions from 1: a match in raw row 0 is position 1.
                rs.setAbsolutePosition(row + 1);
                requests(2, i) = GetFieldValue(rs.field(valueField), QString());
                break;
            }
        }
    }
    return 0;
}

QString GetPropertyValue(const QString &name)
{
    MivoCommon::TextArray requests(2, 1);
    requests(1, 1) = name;
    // A missing name still answers 0, and the untouched element is returned.
    if (GetPropertyByArray(requests) != 0) return QString();
    return requests(2, 1);
}

} // namespace MivoDataBase
