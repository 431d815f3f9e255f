#pragma once
// Customer orders and export shipments without widgets: the row an order
// takes from its row dialog, the checks and writes of an order's rows with
// their quantities still to invoice and to plan, and the queries of the
// order, order-row and export lists.

#include "core/Currency.h"
#include "shell/ListQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace MivoOrders {

// The material type of every row an order takes (products).
inline constexpr int ProductType = 8;

// One ordered row as the row dialog hands it back.
struct OrderRowEntry {
    QString materialId, materialNumber, materialName;
    QString materialType = QStringLiteral("8");
    QString unitType, unitName;
    QString quantity; // canonical (Currency::toString): read once where typed
    QDate deliveryDate;
};

// The message key that refuses the quantity an order row hands on (its
// canonical text, "" for a number above 0 that a quantity holds):
// "EnterDigitQuantity", "QuantityTooLarge" or "QuantityGreaterThanZero".
QString OrderQuantityRefusal(const QString &quantity);
// The same keys for the quantity as the person typed it, read once by the
// strict reader of the person's locale (no grouping: "1.000" is no number
// on a desktop with a decimal comma); its value then in value.
QString TypedOrderQuantityRefusal(const QString &typed, Currency &value);
// A quantity handed on (canonical, or a stored value's text) written as
// the canonical number ("1.5"); empty when it is no number.
QString CanonicalQuantity(const QString &quantity);

// Writes one row of the order inside the running database action: the
// CustomerOrderRow at its position (from 1) and its OrderInvoice and
// OrderPlanning with the whole quantity still to invoice and to plan.
void WriteOrderRow(const QString &orderId, const OrderRowEntry &row, int position);

// The statement that reads the rows of an order into the card's grid:
// number, material key, row key, type, unit type, delivery date, name,
// quantity, unit caption (empty), position; rows of every material type
// whose material has a current record, by position. tables: what it reads.
QString OrderRowsSQL(const QString &orderId, QStringList &tables);

// The search of the order lists: the delivery dates of the rows, number and
// special number patterns (% and _ are the user's wildcards) and a product.
struct OrderSearch {
    QDate from, to;
    QString number, specialNumber, productId;
};
// One row per order with a row that matches: number, key, customer key,
// special number, customer number and name, order date; by number.
MivoForms::ListQuery OrderListQuery(const OrderSearch &search);
// The order with the key as the order list shows it, with rows or without
// (the list shows an order added from it whatever its search).
MivoForms::ListQuery OrderRecordQuery(const QString &key);
// One row per matching order row: order number, row key, order key,
// customer key, material key and type, special number, product number and
// name, customer number and name, order date, delivery date; by number and
// order date.
MivoForms::ListQuery OrderRowListQuery(const OrderSearch &search);
// The shipments dated in the range whose number matches: number, key, date.
// With a key, only that shipment.
MivoForms::ListQuery ExportListQuery(const QDate &from, const QDate &to, const QString &number,
                                     const QString &key = QString());

} // namespace MivoOrders
