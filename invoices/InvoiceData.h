#pragma once
// The invoice and delivery records without their widgets: the money
// arithmetic on the fixed-point currency type, the checks, the save of an
// invoice with everything its rows carry in one database action, the
// cancellation, the delivery save and the list queries.
#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace MivoInvoices {

// ---- money ---------------------------------------------------------------
// Rounded half away from zero to two decimals.
Currency RoundToCents(Currency value);
// The amount with two decimals ("7.04").
QString FormatAmount(Currency value);
// Quantity x price per unit, rounded and formatted; "" unless both are numbers.
QString RowPriceText(const QString &quantity, const QString &pricePerUnit);
// Price x (1 + tax / 100), rounded and formatted; "" unless both are numbers.
QString TotalWithTaxText(const QString &price, const QString &tax);
// The sum of the (already rounded) row prices, "" when it is 0.
QString PriceSumText(const QStringList &rowPrices);
// A tax percent the invoice accepts: a number of at least 0.
bool IsValidTax(const QString &tax);
// An amount of money the texts above made, as a person reads it in a box or
// a cell ("125,00" on a desktop with a decimal comma); "" stays "".
QString ShownPrice(const QString &amount);

// ---- the record ----------------------------------------------------------
// quantity and pricePerUnit are the program's canonical texts
// (Currency::toString): the row dialog reads what the person typed once and
// hands its value on in this form, LoadInvoice reads the stored ones so.
struct InvoiceRowData {
    QString key; // the stored row's key, or the row number given while unsaved
    QString materialId, materialNumber, materialType, unitType, materialName, unitName, quantity, pricePerUnit;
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
    QString partyId; // supplier or customer
    QString tax, price, totalPrice;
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
void CalculateAll(InvoiceData &data, QStringList *rowPrices = nullptr);

// The message keys of a new invoice that cannot be saved, in order.
QStringList CheckInvoice(const InvoiceData &data);
// The message keys of a row that cannot be saved, in order: material,
// quantity (a number a quantity holds, above 0), price per unit.
QStringList CheckInvoiceRowData(const InvoiceRowData &row);
// A row's quantity and price per unit as the person typed them, read once
// by the strict reader of the person's locale (digits, at most one regional
// decimal separator, no grouping): the message key that refuses the text
// (the same keys as CheckInvoiceRowData's), "" with its value in value.
QString TypedQuantityRefusal(const QString &typed, Currency &value);
QString TypedPricePerUnitRefusal(const QString &typed, Currency &value);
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
