/*
 * Answers whether a tool has any rest left by reading its current record, parsing the stored
 * quantity and rounding it; an absent row, an absent column or an exception all end in the same
 * false.
 */
#include "database/StockQuantities.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"

#include <exception>

namespace MivoDataBase {

bool HasToolProductionRest(const QString &toolProductionId)
{
    try {
        if (toolProductionId.trimmed().isEmpty()) return false;
        Db::Recordset rs;
        if (!GetDBObject(QStringLiteral("ToolProduction"), toolProductionId, MivoCommon::EmptyDate(), ViewAtDate,
                         MainIndex, rs)
            || !rs.isOpen() || rs.eof() || rs.fieldIndex(QStringLiteral("RestQuantity")) < 0)
            return false;
        const QString rest = GetFieldValue(rs.field(QStringLiteral("RestQuantity")), QStringLiteral("0"));
        bool number = false;
        const double value = MivoCommon::ProgramNumberValue(rest, &number);
        // Rounding comes before the comparison: 0.5 goes to 0 and gives false, while 0.6 goes to 1
        // and 1.5 to 2, which give true.
        return number && MivoCommon::RoundHalfEven(value) > 0;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("HasToolProductionRest"), QStringLiteral("0"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

} // namespace MivoDataBase
