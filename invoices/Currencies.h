#pragma once
// The currencies invoices are written in: set-up data of the CurrencyType
// table, filled by the set-up of a new installation and, when the table is
// still empty, by the start of an existing one. Their keys follow the order
// of their abbreviations (1 for the first), so a currency's key and its place
// in the list agree.

#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>

namespace MivoInvoices {

// The current ISO 4217 currency codes, in alphabetical order (funds, precious
// metals, bond units and the testing and "no currency" codes left out).
QStringList CurrentCurrencyCodes();

// Fills CurrencyType with the current currencies when it holds no row, in
// one transaction of its own unless one is open; a table with rows is left
// as it is. False with the reason when the table cannot be read or written.
bool FillCurrencies(Db::Connection &conn, QString *error);

} // namespace MivoInvoices
