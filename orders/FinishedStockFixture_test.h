#pragma once
// The fixture of the finished-product tests: the order fixture with product
// lots and barcodes written straight into the lot tables, and the lines a
// booking takes for them.
//   lot(id, product, status, rest): number "PL-<id>", made for order row 7
//   barcode(id, lot, status, rest): barcode "PB-<id>"

#include "orders/FinishedStock.h"
#include "orders/OrdersFixture_test.h"

namespace OrderTesting {

class FinishedTest : public OrderTest {
protected:
    void lot(int id, int product, int status, const char *rest)
    {
        insertRow("ProductLot", id, From, Open,
                  "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                  "RestQuantity, Quantity",
                  {QStringLiteral("PL-%1").arg(id), From, status, 8, product, 7, rest, rest, rest});
    }
    void barcode(int id, int lotId, int status, const char *rest)
    {
        insertRow("ProductLotBarcode", id, From, Open,
                  "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                  {lotId, QStringLiteral("PB-%1").arg(id), rest, rest, rest, status});
    }
    // The line of a lot (barcode 0: the whole lot) as the line dialog makes it.
    static MivoOrders::FinishedLine line(int product, int lotId, int barcodeId, const QString &quantity,
                                         const QString &serial)
    {
        MivoOrders::FinishedLine l;
        l.productId = QString::number(product);
        l.productNumber = product == 40 ? "P-40" : "P-41";
        l.productName = product == 40 ? "Pump" : "Valve";
        l.customerOrderRowId = "7";
        l.lotId = QString::number(lotId);
        l.lotNumber = QStringLiteral("PL-%1").arg(lotId);
        if (barcodeId) {
            l.barcodeId = QString::number(barcodeId);
            l.barcode = QStringLiteral("PB-%1").arg(barcodeId);
        }
        l.quantity = quantity;
        l.serialNumber = serial;
        return l;
    }
    // Saves may follow each other within one second: the last commit's stamp is set back.
    void again()
    {
        ASSERT_TRUE(direct->execute(
            QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")));
    }
    // Everything a booking writes or changes, to see that a refused one wrote nothing.
    QStringList written()
    {
        QStringList out;
        for (const char *table : {"OutgoingStock", "ReadyProduction", "ProductSerialNumber"})
            out << rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
        out << rows("SELECT ObjectID, LotStatus" + current("ProductLot") + " ORDER BY ObjectID");
        out << rows("SELECT ObjectID, LotBarcodeStatus" + current("ProductLotBarcode") + " ORDER BY ObjectID");
        return out;
    }
};

} // namespace OrderTesting
