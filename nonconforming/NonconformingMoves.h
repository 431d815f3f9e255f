#pragma once
// The writes of nonconforming material, without widgets: blocked stock moved
// into the isolator, decisions taken on isolator rows, returned products
// booked into the store of rejected material; the quantity checks of their
// row editors and the notification text of a move.
//
// Each OK is one save run (MivoForms::RunSave) behind the right of its menu
// command, asked inside the action, so that a lost server is told as such.
// The quantities are checked inside the action as the row editors check
// them (the editors' message keys, naming the quantity); a row left at 0 or
// empty is left alone, and a call that leaves every row alone writes nothing
// and says so. Every row's quantity is read again and tested under its lock
// (a quantity that is no longer there refuses the whole action); any failure
// rolls every row back. A typed quantity is read once into a fixed-point
// value, and that value is what every row of the movement receives.

#include "core/Currency.h"
#include "shell/records/SaveRun.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoNonconforming {

// The message keys of a moved or decided quantity against the rest, in the
// order the editors show them: a quantity that is no number stops at
// "EnterDigitQuantity", one beyond what a quantity holds at
// "QuantityTooLarge"; below zero "QuantityGreaterThanZero"; above a numeric
// rest "QuantityRestQuantity"; a rest that is no number "EnterDigitQuantity".
// Zero and the whole rest pass. The quantity is canonical, the rest as the
// editor shows it.
QStringList QuantityChecks(const QString &quantity, const QString &rest);
// The same keys for the quantity as the person typed it in an editor's box,
// read once by the strict reader of the person's locale (digits, at most
// one regional decimal separator, no grouping); the canonical text the
// editor hands on in canonical ("" when it is no number).
QStringList TypedQuantityChecks(const QString &typed, const QString &rest, QString &canonical);
// A canonical quantity as the person reads it in a box or cell.
QString ShownQuantity(const QString &quantity);

// The editors' refusal of a quantity handed to a save, without the rest
// (the saves read it again under the row's lock): "EnterDigitQuantity",
// "QuantityTooLarge" or "QuantityGreaterThanZero"; "" with the value
// otherwise. An empty text passes as 0: the row is left alone.
QString RowQuantityRefusal(const QString &quantity, Currency &value);

// How a move, the decisions or a booking ended: the end of its save run;
// for a refusal the message keys shown, and whether the only refusal was
// that no row had a quantity above 0 ("NothingToMove", "NothingToDecide",
// "NothingToBook").
struct MoveAnswer {
    MivoForms::SaveEnd end = MivoForms::SaveEnd::Failed;
    QStringList refusals;
    bool nothing = false;
};

// A quantity the program wrote in the canonical form as a fixed-point value;
// false when it is no number. What a list's cell or a box shows is read by
// MivoCommon::NumericCurrency, what a person types by TypedQuantityChecks.
bool ListedQuantity(const QString &text, Currency &out);

// One blocked row to move: the BlockDepot key, the quantity (canonical,
// Currency::toString), the remark and the block reason the isolator row
// keeps.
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
// right, with a quantity the editor refuses, or when no row has a quantity
// ("NothingToMove"). answer, when given, receives how it ended.
bool MoveToIsolator(const std::vector<BlockedMove> &rows, MoveAnswer *answer = nullptr);

// One decision on an isolator row: the quantity decided now (canonical),
// the isolator decision code and the comment.
struct IsolatorDecision {
    QString isolatorId, quantity, decision, comment;
};

// The isolator decision codes (IsolatorType) a row can be given.
constexpr int LastDecision = 6;

// Rows whose quantity is a number above zero leave the isolator's rest
// (re-read and refused when smaller), with the decision, the comment and the
// date; no other table changes. Needs the "Isolator" right; refused as
// MoveToIsolator is, a decision that is no code of the list with
// "ChooseDecision" (empty counts as 0, none), and with "NothingToDecide"
// when no row has a quantity.
bool SaveDecisions(const std::vector<IsolatorDecision> &rows, MoveAnswer *answer = nullptr);

// The rejection reason codes (RejectedType) a returned row can be given.
constexpr int LastRejectedType = 4;

// One returned-goods row to book: the BlockedRejectedStore key, the
// product, the responsible person, the purchase-invoice row, the rejection
// reason, the remark, the delivery date as listed and the quantity (canonical).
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
// RejectedStore row receives it. Needs the "RejectedMaterials" right;
// refused as MoveToIsolator is, a reason that is no code of the list with
// "ChooseReason" (empty counts as 0, none), and with "NothingToBook" when no
// row has a quantity.
bool BookRejectedRows(const std::vector<RejectedBooking> &rows, MoveAnswer *answer = nullptr);

} // namespace MivoNonconforming
