#pragma once
// The writes of nonconforming material, without widgets: blocked stock moved
// into the isolator, decisions taken on isolator rows, returned products
// booked into the store of rejected material; the quantity checks of their
// row editors and the notification text of a move.
//
// Each OK is one database action behind the right of its menu command,
// asked where it writes. Every row's quantity is read again and tested
// inside the action (a quantity that is no longer there refuses the whole
// action); any failure rolls every row back. A typed quantity is read once
// into a fixed-point value, and that value is what every row of the
// movement receives.

#include "core/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoNonconforming {

// The message keys of a moved or decided quantity against the rest, in the
// order the editors show them: a quantity that is no number stops at
// "EnterDigitQuantity"; below zero "QuantityGreaterThanZero"; above a
// numeric rest "QuantityRestQuantity"; a rest that is no number
// "EnterDigitQuantity". Zero and the whole rest pass.
QStringList QuantityChecks(const QString &quantity, const QString &rest);

// The typed quantity as a fixed-point value; false when it is no number.
bool TypedQuantity(const QString &text, Currency &out);

// One blocked row to move: the BlockDepot key, the quantity as typed, the
// remark and the block reason the isolator row keeps.
struct BlockedMove {
    QString blockDepotId, quantity, remark, blockText;
};

// What the notification text shows of one moved row.
struct BlockedNotice {
    QString materialNumber, materialName, quantity, blockType, blockText, remark;
};

// The notification of the moved rows: per row the material number, three
// blanks, the name, then the quantity, the caption of a numeric block type
// (group "BlockType"), the block text and the remark, each ended by a
// carriage return when given, and an empty line after the row.
QString BlockedNoticeText(const std::vector<BlockedNotice> &rows);

// Rows whose quantity is a number above zero are moved: the BlockDepot row
// loses the quantity (re-read and refused when its rest is smaller), a new
// Isolator row receives it (quantity, rest and total, decision 0). True when
// the action committed; nothing is written without the "BlockedMaterials"
// right.
bool MoveToIsolator(const std::vector<BlockedMove> &rows);

// One decision on an isolator row: the quantity decided now, the isolator
// decision code and the comment.
struct IsolatorDecision {
    QString isolatorId, quantity, decision, comment;
};

// Rows whose quantity is a number above zero leave the isolator's rest
// (re-read and refused when smaller), with the decision, the comment and the
// date; no other table changes. Needs the "Isolator" right.
bool SaveDecisions(const std::vector<IsolatorDecision> &rows);

// One returned-goods row to book: the BlockedRejectedStore key, the
// product, the responsible person, the purchase-invoice row, the rejection
// reason, the remark, the delivery date as listed and the quantity as typed.
struct RejectedBooking {
    QString id, productId, personId, depotId, rejectedType, remark, deliveryDate, quantity;
};

// The checks of the returned material editor: a person ("EnterPerson"),
// then the quantity against the rest as QuantityChecks.
QStringList RejectedChecks(const QString &personId, const QString &quantity, const QString &rest);

// Rows whose quantity is a number above zero are booked: the row must name
// a person (refused with "EnterPerson" otherwise, nothing written), its
// BlockedRejectedStore row loses the quantity (re-read and refused when
// smaller) and takes the person, reason, remark and the delivery day, and a
// RejectedStore row receives it. Needs the "RejectedMaterials" right.
bool BookRejectedRows(const std::vector<RejectedBooking> &rows);

} // namespace MivoNonconforming
