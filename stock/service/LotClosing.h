#pragma once
// Closing product lots when their products go out: the one rule every
// outgoing booking (the warehouse of sub-modules, the finished-product
// stock) follows inside its own database action.

#include <QString>
#include <QStringList>

namespace MivoQuality {

// Closes (status 4) the lot barcode with the key (kind 1), and its lot once
// none of the lot's barcodes is open any more; or the whole lot (kind 2).
// Written as of the running action. An empty key or "0", or another kind,
// writes nothing and succeeds; a failed write answers false with the
// action's failure code set.
bool CloseProductLot(const QString &id, int kind);
// The same for many lots or barcodes of one kind in a few statements: the
// barcodes closed together, then the lots of theirs that have no open
// barcode left; or the lots together.
bool CloseProductLots(const QStringList &ids, int kind);

} // namespace MivoQuality
