#include "database/Properties.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"

namespace MivoDataBase {

int GetPropertyByArray(std::vector<PropertyRequest> &requests)
{
    QDateTime at = GetViewDate();
    if (MivoCommon::IsEmptyDate(at)) at = GetServerDate(false);
    const QString d = DateToSQL(at, true, true, MainIndex, true);
    const QString sql = QStringLiteral("SELECT Number, Name, Value FROM MivoProperty WHERE ObjectDate <= ") + d
                        + QStringLiteral(" AND ObjectEndDate >= ") + d;
    ConnectionUse use(MainIndex);
    Db::Recordset rs;
    if (!use.ok() || !RunQuery(use.connection(), sql, rs)) {
        MivoCommon::ReportError(QStringLiteral("GetPropertyByArray"), QStringLiteral("1"),
                                use.ok() ? use.connection()->lastError() : QStringLiteral("Connection is closed."),
                                QString(), false);
        return 1;
    }
    for (PropertyRequest &r : requests) {
        if (r.name.isEmpty()) continue;
        for (int row = 0; row < rs.rawRowCount(); ++row) {
            if (rs.rawValue(row, 1).toString() == r.name) {
                rs.setAbsolutePosition(row + 1);
                r.value = GetFieldValue(rs.field(2), QString());
                break;
            }
        }
    }
    return 0;
}

QString GetPropertyValue(const QString &name)
{
    std::vector<PropertyRequest> req{{name, QString()}};
    GetPropertyByArray(req);
    return req[0].value;
}

} // namespace MivoDataBase
