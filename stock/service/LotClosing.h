#pragma once
// Closing product lots when their products go out: the one rule every
// outgoing booking (the warehouse of sub-modules, the finished-product
// stock) follows inside its own database action.

#include <QString>
#include <QStringList>

namespace MivoQuality {

// Takes the locks of the lots and lot barcodes (keys as text) a booking is
// about to check and close, inside the running action on the server, lots
// before barcodes: every closing and every product control changes a lot's
// status under its lock, so the status read after this is the last one
// committed, and nothing changes it before this action ends. Keys that name
// no record are left out. False with the action's failure code set when a
// lock could not be taken.
bool LockProductLots(const QStringList &lotIds, const QStringList &barcodeIds);

// Closes (status 4) the lot barcode with the key (kind 1), and its lot once
// none of the lot's barcodes is open any more; or the whole lot (kind 2).
// Written at the running action's date; a lot already closed is not closed
// again. An empty key or "0", or another kind,
// writes nothing and succeeds; a failed write answers false with the
// action's failure code set.
bool CloseProductLot(const QString &id, int kind);
// The same for many lots or barcodes of one kind in a few statements: the
// barcodes closed together, then the lots of theirs that have no open
// barcode left; or the lots together.
bool CloseProductLots(const QStringList &ids, int kind);

} // namespace MivoQuality
