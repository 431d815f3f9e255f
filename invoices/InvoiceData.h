#pragma once
// The invoice and delivery records without their widgets: the money
// arithmetic on the fixed-point currency type, the checks, the save of an
// invoice with everything its rows carry in one database action, the
// cancellation, the delivery save and the list queries.
#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace MivoInvoices {

// ---- money ---------------------------------------------------------------
// Rounded half away from zero to two decimals.
Currency RoundToCents(Currency value);
// The amount with two decimals ("7.04").
QString FormatAmount(Currency value);
// Quantity x price per unit, rounded to cents; none unless both are given.
std::optional<Currency> RowPrice(std::optional<Currency> quantity, std::optional<Currency> pricePerUnit);
// Price x (1 + tax / 100), rounded to cents; none unless both are given.
std::optional<Currency> TotalWithTax(std::optional<Currency> price, std::optional<Currency> tax);
// The sum of the (already rounded) row prices, none when it is 0.
std::optional<Currency> PriceSum(const std::vector<std::optional<Currency>> &rowPrices);
// A tax percent the invoice accepts: a number of at least 0 an amount holds.
bool IsValidTax(std::optional<Currency> tax);

// ---- the record ----------------------------------------------------------
// quantity and pricePerUnit are values (none: not given): the row dialog's
// boxes read what the person typed once and hand on their values, LoadInvoice
// reads the stored columns; the writer makes their canonical texts.
struct InvoiceRowData {
    QString key; // the stored row's key, or the row number given while unsaved
    QString materialId, materialNumber, materialType, unitType, materialName, unitName;
    std::optional<Currency> quantity, pricePerUnit;
};
struct BillOfMaterialEntry {
    QString number, billOfMaterialId, storedId, rowKey, name, quantity;
};
struct OrderAllocation {
    QString orderInvoiceId, rowKey, quantity;
};
struct ChosenLot {
    QString rowKey, productNumber, productId, lotId, productName, lotNumber, barCode, totalQuantity, restQuantity,
        amount;
};

struct InvoiceData {
    bool outgoing = false;
    QDate invoiceDate;
    QString number;
    QString currencyType = QStringLiteral("-1");
    QString partyId;                           // supplier or customer
    std::optional<Currency> tax;               // none: no tax the invoice takes was given
    std::optional<Currency> price, totalPrice; // made by CalculateAll; none when 0 or not computable
    QString documentType = QStringLiteral("1");
    int status = 0;
    std::vector<InvoiceRowData> rows;
    std::vector<BillOfMaterialEntry> billOfMaterials;
    std::vector<OrderAllocation> allocations;
    std::vector<ChosenLot> lots;
};

QString HeaderTable(bool outgoing);
QString RowTable(bool outgoing);
QString PartyColumn(bool outgoing);

// Recomputes every row price and the header's price and total.
void CalculateAll(InvoiceData &data, std::vector<std::optional<Currency>> *rowPrices = nullptr);

// The message keys of a new invoice that cannot be saved, in order.
QStringList CheckInvoice(const InvoiceData &data);
// The message keys of a row that cannot be saved, in order: material,
// quantity (a number a quantity holds, above 0), price per unit.
QStringList CheckInvoiceRowData(const InvoiceRowData &row);
// The message key that refuses a row's quantity (the same keys as
// CheckInvoiceRowData's: none given, beyond the amount limit, not above 0),
// "" when it passes; and the same for a price per unit.
QString QuantityRefusalOf(std::optional<Currency> quantity);
QString PricePerUnitRefusalOf(std::optional<Currency> pricePerUnit);
// The menu commands whose right keeps invoices of the kind: purchase
// invoices are kept from the deliveries and the purchase-invoice list,
// outgoing ones from the exports.
QStringList InvoiceCommands(bool outgoing);
// The menu command whose right keeps deliveries.
QString DeliveryCommand();

// Saves a new invoice in one database action, behind the kind's right and
// the checks of CheckInvoice and CheckInvoiceRowData (made inside it): the header, its rows, for a
// purchase row its bill-of-materials rows and its depot row (other material:
// its store row), for an outgoing row its lot takes, then the order
// allocations. True with the new key in id; false when refused (the
// refusals are shown with the rows' number and name) or a write failed.
bool SaveInvoice(const InvoiceData &data, QString &id);

// Reads an invoice as of the working date; false when it could not be read.
bool LoadInvoice(bool outgoing, const QString &id, InvoiceData &data);

enum class CancelAnswer { Cancelled, MissingQuantity, NotInForce, Failed };
// Cancels an invoice in force whose goods nobody has inspected or booked:
// its status becomes 3 and its depot and other-material store rows are
// closed, all in one action and checked under the rows' locks.
CancelAnswer CancelInvoice(bool outgoing, const QString &id);

// ---- deliveries ----------------------------------------------------------
struct DeliveryLink {
    QString invoiceId, linkId;
};
// Inserts (1) or updates (2) the delivery and writes its links as the grid
// holds them against the snapshot taken when the form was loaded, behind the
// right of the deliveries' command; a delivery needs its number
// ("EnterDeliveryNumber").
bool SaveDelivery(int action, QString &id, const QDate &date, const QString &number,
                  const std::vector<DeliveryLink> &grid, const std::vector<DeliveryLink> &snapshot);

// ---- lists ---------------------------------------------------------------
// The open order rows of the customer for the product an outgoing row may serve.
QString OrderRowsSQL(const QString &customerId, const QString &materialId, bool view, const QString &rowId);

} // namespace MivoInvoices
