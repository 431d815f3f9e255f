/*
 * Writes status 4 to product lots and lot barcodes, and takes the record locks that go with it.
 * Closing whole lots is one write. Closing barcodes is a chain: the barcodes are written first,
 * their lots are looked up and locked, and lots that are already closed or still have an open
 * barcode drop out of a shrinking list; what is left is closed. The order matters, since each
 * query relies on the writes and locks before it. Failures come back as false, not as exceptions.
 */
#include "stock/service/LotClosing.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"

#include <limits>
#include <vector>

namespace MivoQuality {

namespace {

// The keys as stored: whole numbers of the key column's range, each once.
std::vector<qlonglong> StoredKeys(const QStringList &ids)
{
    std::vector<qlonglong> keys;
    for (const QString &id : ids) {
        bool whole = false;
        const qlonglong key = MivoDataBase::IDToSQL(id.trimmed()).toLongLong(&whole);
        // Zero, text that is no number and values beyond 32 bits are dropped, not reported:
        // 2147483647 is kept, 2147483648 is not. Negative keys pass.
        if (whole && key != 0 && key >= std::numeric_limits<qint32>::min() && key <= std::numeric_limits<qint32>::max())
            keys.push_back(key);
    }
    return keys;
}

} // namespace

bool LockProductLots(const QStringList &lotIds, const QStringList &barcodeIds)
{
    using namespace MivoDataBase;
    LockSet *locks = ActionLocks();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!locks || !conn) return true; // outside an action nothing is held
    for (const auto &[table, ids] : {std::pair{QStringLiteral("ProductLot"), &lotIds},
                                     std::pair{QStringLiteral("ProductLotBarcode"), &barcodeIds}}) {
        const std::vector<qlonglong> keys = StoredKeys(*ids);
        // An empty list takes no lock, so a caller can pass {} for the barcodes and lock lots
        // alone.
        if (!keys.empty() && !locks->takeAll(conn, table, keys)) {
            RecordStatementFailure(conn, FailureRunTime);
            return false;
        }
    }
    return true;
}

bool CloseProductLot(const QString &id, int kind) { return CloseProductLots({id}, kind); }

bool CloseProductLots(const QStringList &ids, int kind)
{
    using namespace MivoDataBase;
    if (kind != 1 && kind != 2) return true;
    QStringList keys;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        if (trimmed.isEmpty() || trimmed == QStringLiteral("0")) continue;
        const QString key = IDToSQL(trimmed);
        // Compared after trimming and conversion, so {" 12", "12", "0", ""} leaves the single key
        // 12.
        if (!keys.contains(key)) keys << key;
    }
    if (keys.isEmpty()) return true;
    try {
        // Row 1 holds the field name, row 2 its new value. The value stays 4 for both tables;
        // close() fills in the name before each write.
        MivoCommon::TextArray closed(3, 1);
        closed(2, 1) = QStringLiteral("4");
        // As of the action's date, the one date all its writes stamp (not
        // the clock, which moves on between the barcode and its lot).
        auto close = [&closed](const QString &field, const QString &table, const QStringList &records) {
            closed(1, 1) = field;
            if (records.size() == 1)
                return UpdateDBObject(closed, table, records.front(), MivoCommon::EmptyDate(), false) == 0;
            return UpdateDBObjects(closed, table, records) == 0;
        };
        // Closing by lot ends here: the status of the lot's barcodes is not touched.
        if (kind == 2) return close(QStringLiteral("LotStatus"), QStringLiteral("ProductLot"), keys);
        // Must come before the queries below, which would otherwise still find these barcodes open
        // and keep their lots from closing.
        if (!close(QStringLiteral("LotBarcodeStatus"), QStringLiteral("ProductLotBarcode"), keys)) return false;
        // Read on the action's connection: the barcodes just closed count as
        // closed. The lots are locked before they are read: a lot closed
        // meanwhile by another workstation is not closed a second time.
        Db::Recordset rs;
        if (!GetDBObjects(MainIndex, {QStringLiteral("ProductLotBarcode")},
                          QStringLiteral("SELECT DISTINCT ProductLotID FROM ProductLotBarcode WHERE ObjectID IN (")
                              + keys.join(QStringLiteral(", ")) + u')',
                          MivoCommon::EmptyDate(), ViewAtDate, rs))
            return false;
        QStringList lots;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString lot = IDToSQL(GetFieldValue(rs.field(QStringLiteral("ProductLotID")), QString()));
            // A barcode that belongs to no lot yields "0" and has nothing further to close.
            if (lot != QStringLiteral("0") && !lots.contains(lot)) lots << lot;
        }
        if (lots.isEmpty()) return true;
        if (!LockProductLots(lots, {})) return false;
        if (!GetDBObjects(MainIndex, {QStringLiteral("ProductLot")},
                          QStringLiteral("SELECT ObjectID FROM ProductLot WHERE ObjectID IN (")
                              + lots.join(QStringLiteral(", ")) + QStringLiteral(") AND LotStatus = 4"),
                          MivoCommon::EmptyDate(), ViewAtDate, rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lots.removeAll(IDToSQL(GetFieldValue(rs.field(QStringLiteral("ObjectID")), QString())));
        if (lots.isEmpty()) return true;
        // Finds the lots that must stay open. If lot 9 has barcodes 5 and 6 and only 5 was closed,
        // 6 brings back lot 9 and it leaves the list; if both were closed, no row comes back and
        // lot 9 is closed below.
        if (!GetDBObjects(MainIndex, {QStringLiteral("ProductLotBarcode")},
                          QStringLiteral("SELECT DISTINCT ProductLotID FROM ProductLotBarcode WHERE ProductLotID IN (")
                              + lots.join(QStringLiteral(", ")) + QStringLiteral(") AND LotBarcodeStatus <> 4"),
                          MivoCommon::EmptyDate(), ViewAtDate, rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lots.removeAll(IDToSQL(GetFieldValue(rs.field(QStringLiteral("ProductLotID")), QString())));
        return lots.isEmpty() || close(QStringLiteral("LotStatus"), QStringLiteral("ProductLot"), lots);
    } catch (...) {
        // The barcodes may already be written when something throws, so the whole action is marked
        // as failed besides answering false.
        MivoCommon::ReportCaught("CloseProductLot");
        SetDBActionFailureCode(FailureRunTime);
        return false;
    }
}

} // namespace MivoQuality
