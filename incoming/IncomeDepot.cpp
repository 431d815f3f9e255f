/*
 * Finds the open depot row of an invoice and material and works out how much the chosen test still
 * has to inspect. One query reads the row. For the first test its TestQuantity is the answer,
 * while a later test needs two sums over the income table of the material type.
 */
#include "incoming/IncomeDepot.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Currency.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Scalars.h"

namespace MivoIncoming {

DepotQuantity ReadDepotQuantity(int materialType, const QString &invoiceId, const QString &materialId, int testRow,
                                const QString &previousTestId, const QString &testId, bool showMessages)
{
    using namespace MivoDataBase;
    DepotQuantity depot;
    const QString invoice = IDToSQL(invoiceId), material = IDToSQL(materialId);
    const QString type = QString::number(materialType);
    MivoCommon::TextList row;
    // Several open rows of the invoice: the oldest first.
    const QString sql = QStringLiteral("SELECT TOP 1 Depot.ObjectID, Depot.TotalQuantity, Depot.RestQuantity,"
                                       " Depot.InvoiceRowID, Depot.PricePerUnit, Depot.UnitType, Depot.TestQuantity"
                                       " FROM Depot INNER JOIN InvoiceRow ON InvoiceRow.ObjectID = Depot.InvoiceRowID"
                                       " WHERE InvoiceRow.InvoiceID = %1 AND Depot.MaterialID = %2"
                                       " AND Depot.MaterialType = %3 AND Depot.RestQuantity > 0"
                                       " ORDER BY Depot.ObjectID")
                            .arg(invoice, material, type);
    // Anything but exactly one row returns the defaults: found false, depotId and quantity "0".
    if (GetOneRowValue(MainIndex, sql, {QStringLiteral("Depot"), QStringLiteral("InvoiceRow")}, MivoCommon::EmptyDate(),
                       row, showMessages ? QStringLiteral("NotFoundDepot") : QString(),
                       showMessages ? QStringLiteral("MoreThanOneDepot") : QString(), false)
        != OneRow)
        return depot;
    depot.found = true;
    // Values count from 1, in the order of the SELECT list, so a column inserted there shifts the
    // ones after it.
    depot.depotId = row.value(1);
    depot.totalQuantity = row.value(2);
    depot.restQuantity = row.value(3);
    depot.invoiceRowId = row.value(4);
    depot.pricePerUnit = row.value(5);
    depot.unitType = row.value(6);
    depot.testQuantity = row.value(7);
    const QString incomeTable = MivoCommon::MaterialTypeOf(materialType).incomeTable;
    // Also taken for a later test when the material type has no income table, as there is nothing
    // to sum.
    if (testRow < 2 || incomeTable.isEmpty()) {
        depot.quantity = depot.testQuantity;
        return depot;
    }
    // Adds up what one test inspected on this depot row, leaving out status 3. With acceptedOnly
    // just block type 0 counts.
    auto sum = [&](const QString &test, bool acceptedOnly) {
        QString q = QStringLiteral("SELECT SUM(Quantity) FROM %1 WHERE InvoiceID = %2 AND MaterialID = %3"
                                   " AND DepotID = %4 AND MaterialType = %5")
                        .arg(incomeTable, invoice, material, IDToSQL(depot.depotId), type);
        if (acceptedOnly) q += QStringLiteral(" AND BlockType = 0");
        q += QStringLiteral(" AND IncomeStatus <> 3 AND TestID = ") + IDToSQL(test);
        return MivoCommon::ProgramAmount(GetOneValueBySQL(MainIndex, q, {incomeTable}, MivoCommon::EmptyDate(),
                                                          QString(), QString(), QStringLiteral("0"), false));
    };
    // If the previous test accepted 20 and 10 and this one inspected 12, 18 remain. Blocked lots
    // count on the right-hand side too, since they have been inspected. The difference may be
    // negative: 0 accepted less 12 gives -12, which the caller must expect.
    depot.quantity = (sum(previousTestId, true) - sum(testId, false)).toString();
    return depot;
}

} // namespace MivoIncoming
