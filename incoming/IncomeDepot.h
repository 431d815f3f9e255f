#pragma once
// The open depot row of an invoice and material and the quantity still to
// inspect with the chosen test, read without widgets.

#include <QString>

namespace MivoIncoming {

struct DepotQuantity {
    bool found = false;
    // The depot row ("0" when none) and its values as read.
    QString depotId = QStringLiteral("0");
    QString totalQuantity = QStringLiteral("0"), restQuantity = QStringLiteral("0"), testQuantity = QStringLiteral("0");
    QString invoiceRowId = QStringLiteral("0"), pricePerUnit, unitType;
    // The quantity still to inspect with the test: for the first test of the
    // list (or no list) the part the first test has not inspected yet; for a
    // later test what the test above it accepted on this depot row less what
    // this test has inspected there already (cancelled incomes not counted).
    QString quantity = QStringLiteral("0");
};

// testRow: the chosen test's row in the material's test list (1 the first,
// 0 no list); previousTestId the test of the row above it. With
// showMessages a missing depot row says "NotFoundDepot".
DepotQuantity ReadDepotQuantity(int materialType, const QString &invoiceId, const QString &materialId, int testRow,
                                const QString &previousTestId, const QString &testId, bool showMessages);

} // namespace MivoIncoming
