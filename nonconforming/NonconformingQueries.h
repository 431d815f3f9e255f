#pragma once
// The queries of the nonconforming lists, without widgets: one SELECT per
// inspected material kind (articles, consumables, machines, machine spare
// parts, packing materials, tools, in this order), each over the kind's
// material, parent and inspection tables, joined by UNION ALL. A row is
// listed only when its material, its parent and its inspection exist; each
// kind's rows come in the order of their keys.

#include "shell/ListQuery.h"

#include <QDate>

namespace MivoNonconforming {

// The blocked stock with a rest, 19 columns: material number, BlockDepot
// key, material key, material type, parent key, unit, block type, block
// reason, remark (empty), material name, parent number and name, price,
// unit caption (empty), batch number, barcode, total, rest and the quantity
// to move (the rest).
MivoForms::ListQuery BlockedMaterialsQuery();

// The isolator rows with a rest, 22 columns: material number, Isolator key,
// BlockDepot key, material key, material type, parent key, unit, block type,
// block reason, remark, comment (empty), decision ("0"), material name,
// parent number and name, price, unit caption (empty), batch number,
// barcode, total, rest and the quantity decided now ("0").
MivoForms::ListQuery IsolatorQuery();

// The isolator report: the Isolator rows of one material type whose
// StoreDate lies from the first second of one day to the last of the other,
// narrowed to one material and to one parent (a record of the type's parent
// table: a product, a department or a machine) when their keys are given;
// decided rows and rows without a rest too. The 22 columns of IsolatorQuery,
// with the isolator row's own comment, decision and last movement in place
// of the entries and the unit's caption, then the decision's caption. A row
// is listed only when its material and its parent exist; an unregistered
// type lists nothing (an empty query).
MivoForms::ListQuery IsolatorReportQuery(qint32 materialType, const QDate &from, const QDate &to,
                                         const QString &materialId, const QString &parentId);

// The returned material report: the RejectedStore rows booked from the
// first second of one day to the last of the other, of one product when its
// key is given, 16 columns: product number, RejectedStore key, product key,
// person key, purchase-invoice row, reason, remark, the person's first and
// last name, delivery date, product name, delivery day (empty, filled by the
// list), reason caption, total, rest and booked quantity. Rows
// without a person are listed; a row whose product is missing is not.
MivoForms::ListQuery RejectedMaterialReportQuery(const QDate &from, const QDate &to, const QString &productId);

} // namespace MivoNonconforming
