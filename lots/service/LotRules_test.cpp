// The lot rules on both engines: the lookup of a lot or barcode with the
// operations it may pass next, the barcode checks of a lot, closing lots and
// barcodes, and the running number of passed operations.

#include "lots/service/LotData_test.h"
#include "lots/service/LotOperations.h"
#include "lots/service/LotRules.h"
#include "stock/service/LotClosing.h"

#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"

#include <QThread>
#include <functional>

using namespace LotTesting;
using MivoQuality::LotInfo;

namespace {

class LotRules : public LotData {
protected:
    // Plan 1: A (production, adds), B (production, adds, obligatory),
    // C (control, obligatory), D (production, adds). Products 40 (plan 1),
    // 41 (no plan), sub-module 50 (plan 1).
    void plan()
    {
        operation(1, 1, true);
        operation(2, 1, true);
        operation(3, 2, false);
        operation(4, 1, true);
        planRow(11, 1, 1, 1, false);
        planRow(12, 1, 2, 2, true);
        planRow(13, 1, 3, 3, true);
        planRow(14, 1, 4, 4, false);
        product(40, 1);
        product(41, 0);
        product(50, 1, 10);
    }
    // Runs the body in one database action; answers whether it committed.
    static bool inAction(const std::function<void()> &body)
    {
        return MivoDataBase::RunDBAction(MivoDataBase::MainIndex, body, false);
    }
};

TEST_P(LotRules, NextOperationsFollowTheLastPassedUpToTheFirstObligatory)
{
    plan();
    // The last operation is given as its key's text: blanks around it do not
    // count, other digits ("01", "1.0") name no operation of the plan.
    const struct {
        const char *last;
        int filter;
        bool adds;
        QStringList next;
    } cases[] = {
        {"", 1, true, {"1", "2"}}, {"1", 1, true, {"2"}}, {"2", 1, true, {}}, {"3", 1, true, {"4"}},
        {"4", 1, true, {}},        {"2", 2, true, {"3"}}, {"", 2, true, {}},  {"", 0, true, {"1", "2"}},
        {"2", 0, false, {"3"}},    {"", 1, false, {}},    {"9", 1, true, {}}, {" 1 ", 1, true, {"2"}},
        {"01", 1, true, {}},       {"1.0", 1, true, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MivoQuality::GetNextOperations("1", c.last, QDateTime(), c.filter, c.adds), c.next)
            << c.last << " filter " << c.filter;
    EXPECT_TRUE(MivoQuality::GetNextOperations("", "", QDateTime(), 1, true).isEmpty());
    EXPECT_TRUE(MivoQuality::GetNextOperations("77", "", QDateTime(), 1, true).isEmpty());
}

TEST_P(LotRules, FindsALotOrABarcodeWithItsOwnLastOperation)
{
    plan();
    lot(60, "L-60", 40, 8, "5", 2, 33);
    barcode(61, 60, "BC-61");
    barcode(62, 60, "BC-62");
    lot(63, "L-63", 50, 10, "7");
    lot(64, "TWICE", 40);
    lot(65, "TWICE", 50, 10);
    lot(66, "NO-PLAN", 41);
    // Barcode 62 has passed A and B; the lot itself nothing on its own.
    passed(1, 60, 62, 1, 1);
    passed(2, 60, 62, 2, 2);
    passed(3, 63, 0, 1, 3);

    LotInfo info;
    // By number the lot counts the newest operation of any of its barcodes.
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-60", 2, info, 1, true), QStringList());
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-60", 2, info, 2, true), QStringList({"3"}));
    EXPECT_EQ(info.lotId, "60");
    EXPECT_EQ(info.barcodeId, "0");
    EXPECT_EQ(info.lotNumber, "L-60");
    EXPECT_EQ(info.rest, "5");
    EXPECT_EQ(info.status, "2");
    EXPECT_EQ(info.materialId, "40");
    EXPECT_EQ(info.materialType, "8");
    EXPECT_EQ(info.customerOrderRowId, "33");
    EXPECT_EQ(info.operationPlanId, "1");
    // A barcode counts its own operations only, and hands back its own
    // quantities with the lot's status.
    EXPECT_EQ(MivoQuality::GetLotNextOperation("BC-61", 1, info, 1, true), QStringList({"1", "2"}));
    EXPECT_EQ(info.lotId, "60");
    EXPECT_EQ(info.barcodeId, "61");
    EXPECT_EQ(info.barcode, "BC-61");
    EXPECT_EQ(info.rest, "1");
    EXPECT_EQ(info.total, "1");
    EXPECT_EQ(info.status, "2");
    EXPECT_EQ(MivoQuality::GetLotNextOperation("BC-62", 1, info, 1, true), QStringList());
    EXPECT_EQ(info.barcodeId, "62");
    // A sub-module lot after A.
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-63", 2, info, 1, true), QStringList({"2"}));
    EXPECT_EQ(info.materialType, "10");

    // Not found: a shared number, an unknown one, a quote, a lot number
    // looked up as a barcode, an unknown kind.
    for (const auto &[text, kind] : std::initializer_list<std::pair<const char *, int>>{
             {"TWICE", 2}, {"NONE", 2}, {"L-60' OR '1'='1", 2}, {"L-60", 1}, {"L-60", 3}}) {
        EXPECT_TRUE(MivoQuality::GetLotNextOperation(text, kind, info, 0, true).isEmpty()) << text;
        EXPECT_FALSE(info.Found()) << text;
        EXPECT_EQ(info.rest, "0");
        EXPECT_EQ(info.materialType, "0");
    }
    // Found without a plan: the information is there, nothing may follow.
    EXPECT_TRUE(MivoQuality::GetLotNextOperation("NO-PLAN", 2, info, 0, true).isEmpty());
    EXPECT_EQ(info.lotId, "66");

    // The rest goes on in the program's form on every desktop: the forms
    // show it, and the bookings read it, as the number it is.
    lot(67, "HALF", 40, 8, "12.5");
    for (const char *desktop : {"C", "de_DE", "fr_FR"}) {
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(desktop))};
        MivoQuality::GetLotNextOperation("HALF", 2, info, 0, true);
        EXPECT_EQ(info.rest, "12.5") << desktop;
    }
}

TEST_P(LotRules, BarcodeChecksOfALot)
{
    lot(60, "L-60", 40);
    barcode(61, 60, "OWN");
    lot(70, "L-70", 40);
    barcode(71, 70, "TAKEN");
    barcode(72, 70, "GONE", 1, "2021-01-01 00:00:00"); // removed from its lot
    barcode(73, 70, "W \"q\" \\ {x},y\t1");            // what an array value must escape
    // What a JSON array must escape or keep as text.
    barcode(74, 70, "00123");
    barcode(75, 70, QStringLiteral("line\nbreak\x1f end"));
    barcode(76, 70, QStringLiteral(u"Grüße \U0001F600"));
    barcode(77, 70, "50%_off");
    using R = MivoLots::LotRefusal;
    const QString e = QStringLiteral("ExistingBarcode");
    const struct {
        const char *name;
        const char *lot;
        QStringList barcodes;
        std::vector<R> refusals;
    } cases[] = {
        {"new barcodes", "", {"N-1", "N-2", "GONE"}, {}},
        {"empty and repeated, the database not asked",
         "",
         {"A", "", "A", "A", "TAKEN"},
         {{e, "\"A\""}, {e, "\"A\""}, {e, "\"\""}, {e, "\"A\""}}},
        {"held by another lot", "", {"N-1", "TAKEN", "OWN"}, {{e, "\"TAKEN\""}, {e, "\"OWN\""}}},
        {"the lot's own barcodes do not count", "60", {"OWN", "taken"}, {{e, "\"taken\""}}},
        {"quotes, backslashes, braces, commas and tabs are compared as typed",
         "",
         {"NULL", "w \"Q\" \\ {X},Y\t1", "W \"q\" \\ {x}", "{x},y\t1"},
         {{e, "\"w \"Q\" \\ {X},Y\t1\""}}},
        {"numbers, control characters, letters beyond ASCII and wildcards are compared as text",
         "",
         {"123", "00123", "50%", "LINE\nBREAK\x1f END", QStringLiteral(u"Grüße \U0001F600"), "line\nbreak", "50%_off",
          "50__off"},
         {{e, "\"00123\""},
          {e, "\"LINE\nBREAK\x1f END\""},
          {e, QStringLiteral(u"\"Grüße \U0001F600\"")},
          {e, "\"50%_off\""}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MivoLots::BarcodeRefusals(QString::fromLatin1(c.lot), c.barcodes), c.refusals) << c.name;
}

TEST_P(LotRules, LotChecks)
{
    const struct {
        const char *number, *product, *quantity;
        QStringList keys;
    } cases[] = {
        {"L", "40", "3", {}},
        {"", "0", "0", {"EnterNumber", "ChooseProduct", "LotQuantityRefused"}},
        {"L", "", "-2", {"ChooseProduct", "LotQuantityRefused"}},
        {"L", "40", "2.5", {"LotQuantityRefused"}},
        {"L", "40", "x", {"LotQuantityRefused"}},
        // Written as the quantity box asks, or refused as the box refuses it.
        {"L", "40", "1.0", {"LotQuantityRefused"}},
        {"L", "40", "05", {"LotQuantityRefused"}},
        {"L", "40", " 5", {"LotQuantityRefused"}},
        {"L", "40", "2147483648", {"LotQuantityRefused"}},
        {"L", "40", "2147483647", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(MivoLots::LotChecks(c.number, c.product, c.quantity), c.keys) << c.quantity;
}

TEST_P(LotRules, ClosingLotsAndBarcodes)
{
    const QString status = "SELECT ObjectID, LotStatus" + current("ProductLot") + " ORDER BY ObjectID";
    const QString barcodes = "SELECT ObjectID, LotBarcodeStatus" + current("ProductLotBarcode") + " ORDER BY ObjectID";
    const struct {
        const char *name;
        QString id;
        int kind;
        QStringList lots, barcodes;
    } cases[] = {
        {"a barcode of three, one closed: the lot stays", "81", 1, {"80|1", "90|1"}, {"81|4", "82|4", "83|2", "91|1"}},
        {"the last open barcode closes its lot", "91", 1, {"80|1", "90|4"}, {"81|1", "82|4", "83|2", "91|4"}},
        {"a whole lot", "80", 2, {"80|4", "90|1"}, {"81|1", "82|4", "83|2", "91|1"}},
        {"no key", "0", 2, {"80|1", "90|1"}, {"81|1", "82|4", "83|2", "91|1"}},
        {"empty key", "", 1, {"80|1", "90|1"}, {"81|1", "82|4", "83|2", "91|1"}},
        {"another kind", "80", 3, {"80|1", "90|1"}, {"81|1", "82|4", "83|2", "91|1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"ProductLot", "ProductLotBarcode"});
        again();
        lot(80, "L-80", 40);
        barcode(81, 80, "B-81");
        barcode(82, 80, "B-82", 4);
        barcode(83, 80, "B-83", 2); // a control's warning keeps the lot open
        lot(90, "L-90", 40);
        barcode(91, 90, "B-91");
        bool closed = false;
        EXPECT_TRUE(inAction([&] { closed = MivoQuality::CloseProductLot(c.id, c.kind); }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(rows(status), c.lots);
        EXPECT_EQ(rows(barcodes), c.barcodes);
    }
}

// Closing writes the new versions at the action's date, the one date every
// write of the action stamps: also when the clock has moved on since that
// date was taken (a caller's own writes first, a busy server), a barcode and
// the lot it closes, a whole lot, one record or several.
TEST_P(LotRules, ClosingStampsEveryVersionWithTheActionsDate)
{
    const struct {
        const char *name;
        QStringList barcodes, lots; // closed as barcodes (kind 1) and as lots (kind 2)
        bool together;              // the barcodes closed in one call
        QStringList closedLots;
    } cases[] = {
        {"the last open barcode and its lot", {"91"}, {}, false, {"90"}},
        {"a whole lot", {}, {"80"}, false, {"80"}},
        {"a barcode, its lot and a whole lot", {"91"}, {"80"}, false, {"80", "90"}},
        {"the last barcodes of a lot together", {"81", "83"}, {}, true, {"80"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"ProductLot", "ProductLotBarcode"});
        again();
        lot(80, "L-80", 40);
        barcode(81, 80, "B-81");
        barcode(82, 80, "B-82", 4);
        barcode(83, 80, "B-83");
        lot(90, "L-90", 40);
        barcode(91, 90, "B-91");
        QDateTime date;
        bool closed = true;
        ASSERT_TRUE(inAction([&] {
            date = MivoDataBase::GetActionDate();
            // The clock turns a second and more past the action's date.
            QThread::msleep(1100);
            if (c.together)
                closed = MivoQuality::CloseProductLots(c.barcodes, 1);
            else
                for (const QString &id : c.barcodes) closed = MivoQuality::CloseProductLot(id, 1) && closed;
            for (const QString &id : c.lots) closed = MivoQuality::CloseProductLot(id, 2) && closed;
        }));
        EXPECT_TRUE(closed);
        ASSERT_FALSE(MivoCommon::IsEmptyDate(date));
        for (const auto &[table, ids] :
             {std::pair{QString("ProductLotBarcode"), c.barcodes}, std::pair{QString("ProductLot"), c.closedLots}}) {
            Db::Recordset rs;
            ASSERT_TRUE(direct->query("SELECT ObjectID, ObjectDate FROM " + table + " WHERE ObjectDate > '" + Start
                                          + "' ORDER BY ObjectID",
                                      rs));
            QStringList written;
            for (; !rs.eof(); rs.moveNext()) {
                written << rs.value(0).toString();
                EXPECT_EQ(rs.value(1).toDateTime(), date)
                    << table.toStdString() << " " << rs.value(0).toString().toStdString();
            }
            EXPECT_EQ(written, ids) << table.toStdString();
        }
    }
}

TEST_P(LotRules, RunningNumberCountsEveryRowOfTheTable)
{
    QString first, second;
    ASSERT_TRUE(inAction([&] {
        MivoLots::LotOperationRecord record;
        record.lotId = "60";
        record.quantity = "5";
        MivoLots::InsertLotOperation(record, first);
    }));
    EXPECT_EQ(rows("SELECT ObjectID, OrderRow, ProductLotBarcodeID, BarcodeType, OperationObligatory, OperationType"
                   + current("ProductLotOperation")),
              QStringList({first + "|1|0|2|False|1"}));
    // A later operation whose row has ended (and one beyond any working
    // date) still holds its number.
    passed(50, 60, 0, 1, 7, "2021-01-01 00:00:00");
    insertRow("ProductLotOperation", 51, "2999-01-01 00:00:00", Open, "OrderRow", {9});
    again();
    ASSERT_TRUE(inAction([&] {
        MivoLots::LotOperationRecord record;
        record.lotId = "60";
        record.barcodeId = "61";
        record.barcodeType = MivoLots::BarcodeOfLot;
        record.obligatory = "True";
        record.price = "2.5";
        MivoLots::InsertLotOperation(record, second);
    }));
    EXPECT_EQ(rows("SELECT OrderRow, ProductLotBarcodeID, BarcodeType, OperationObligatory, OperationPrice FROM "
                   "ProductLotOperation WHERE ObjectID = "
                   + second),
              QStringList({"10|61|1|True|2.5"}));
}

} // namespace

PELVARINE_BOTH_ENGINES(LotRules);
