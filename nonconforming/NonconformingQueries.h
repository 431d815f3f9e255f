#pragma once
// The queries of the nonconforming lists, without widgets: one SELECT per
// inspected material kind (articles, consumables, machines, machine spare
// parts, packing materials, tools, in this order), each over the kind's
// material, parent and inspection tables, joined by UNION ALL. A row is
// listed only when its material, its parent and its inspection exist; each
// kind's rows come in the order of their keys.

#include "shell/ListQuery.h"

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

} // namespace MivoNonconforming
