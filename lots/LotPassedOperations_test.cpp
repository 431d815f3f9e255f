// The passed operations of a lot or barcode and the view of one of them, on
// both engines: a lot booked through an operation, listed from its card and
// viewed; a lot and a barcode with equal keys each listing only their own
// bookings; the filters; every stored extra-information slot and the
// material kinds of the view; and what the view's grids open.

#include "lots/LotViewFixture_test.h"
#include "lots/frmLot.h"
#include "lots/frmLotPassedOperationView.h"
#include "testing/ScopedLocale.h"

#include <QHeaderView>
#include <QLineEdit>

using namespace LotTesting;

namespace {

using List = MivoLots::frmLotPassedOperations;
using View = MivoLots::frmLotPassedOperationView;

class PassedOperations : public LotViewForms {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        if (HasFatalFailure()) return;
        removalData();
        operation(3, 2, false);
        product(50, 0, 10);
        insertRow("Workplace", 8, Start, Open, "Number, Name", {"WP-8", "Testing"});
        insertRow("Condition", 91, Start, Open, "Name", {"Note"});
    }
    // A passed operation at a workplace, of a type, on a date.
    void passedAt(int id, int lot, int barcode, int operation, int order, int workplace, int type = 1,
                  const char *date = "2024-05-01 10:00:00")
    {
        insertRow("ProductLotOperation", id, Start, Open,
                  "ProductLotID, ProductLotBarcodeID, OperationID, OrderRow, OperationType, BarcodeType, "
                  "WorkplaceID, OperationDate, OperationObligatory, OperationPrice",
                  {lot, barcode, operation, order, type, barcode ? 1 : 2, workplace, date, false, "1.5"});
    }
    List *openList(const QString &id, int barcodeType, int action = 4)
    {
        auto *list = qobject_cast<List *>(MivoForms::NewForm(QStringLiteral("frmLotPassedOperations")));
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        list->setProperty("ID", id);
        list->setProperty("Action", action);
        list->setProperty("BarcodeType", barcodeType);
        EXPECT_TRUE(MivoForms::ShowMivoForm(list, nullptr, true));
        QCoreApplication::processEvents();
        return list;
    }
    static QStringList keys(List *list) { return column(list->Grid(), List::ColKey); }
};

// A lot booked through an operation: its card lists the operation, and the
// operation opens with what the booking took and recorded.
TEST_P(PassedOperations, LotBookedThenListedAndViewed)
{
    const QString key = bookFive();
    ASSERT_FALSE(key.isEmpty());

    auto *card = qobject_cast<MivoLots::frmLot *>(MivoForms::CreateFormByType(MivoLots::LotFormType));
    ASSERT_NE(card, nullptr);
    card->setProperty("ID", "1");
    card->setProperty("Action", 4);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    Testing::Click(card, "cmdPassedOperations");
    auto *list = qobject_cast<List *>(Testing::TopForm());
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *grid = list->Grid();
    ASSERT_EQ(keys(list), QStringList({key}));
    EXPECT_EQ(grid->TextMatrix(1, List::ColWorkplaceNumber), "WP-7");
    EXPECT_EQ(grid->TextMatrix(1, List::ColOperationName), "Operation 1");
    EXPECT_EQ(grid->TextMatrix(1, List::ColObligatoryText), "No");
    EXPECT_EQ(grid->TextMatrix(1, List::ColOperationTypeText), "Operation");
    EXPECT_EQ(grid->TextMatrix(1, List::ColPrice), "0");
    EXPECT_FALSE(grid->TextMatrix(1, List::ColDateText).isEmpty());
    list->resize(900, 450);
    shoot(list, "lot_passed_operations.png");

    Testing::Click(list, "cmdView");
    auto *view = qobject_cast<View *>(Testing::TopForm());
    ASSERT_NE(view, nullptr);
    auto *materials = view->findChild<Platform::FlexGrid *>("flexMaterial");
    EXPECT_EQ(column(materials, View::MatNumber), QStringList({"A-11"}));
    EXPECT_EQ(column(materials, View::MatTypeText), QStringList({"Article"}));
    EXPECT_EQ(column(materials, View::MatQuantity), QStringList({"5"}));
    EXPECT_EQ(column(materials, View::MatBarcode), QStringList({"SB-1"}));
    EXPECT_EQ(column(view->findChild<Platform::FlexGrid *>("flexEmployee"), 3), QStringList({"Ann"}));
    auto *info = view->findChild<Platform::FlexGrid *>("flexExtraInfo");
    EXPECT_EQ(column(info, View::InfoValue), QStringList({"red"}));
    view->resize(1000, 650);
    shoot(view, "lot_passed_operation_view.png");
    caption(view, "CaptionClose");
    // Back on the list, with its rows as they were.
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(keys(list), QStringList({key}));
}

// Lot 5 and barcode 5 (of lot 6) share a key; each lists its own bookings
// only, by running number whatever the dates, narrowed by the filters.
TEST_P(PassedOperations, LotAndBarcodeListTheirOwnBookings)
{
    lot(5, "L-5", 40);
    lot(6, "L-6", 40);
    barcode(5, 6, "BC-5");
    barcode(9, 5, "BC-9");
    passedAt(101, 5, 0, 1, 3, 7, 1, "2024-05-03 10:00:00"); // lot 5 as a whole
    passedAt(102, 5, 0, 2, 1, 8, 1, "2024-05-09 10:00:00");
    passedAt(103, 6, 5, 1, 2, 7);    // barcode 5 of lot 6
    passedAt(104, 5, 9, 1, 4, 7);    // barcode 9 of lot 5
    passedAt(105, 6, 0, 3, 5, 8, 2); // lot 6, a control
    const struct {
        const char *name, *id;
        int barcodeType;
        const char *workplace, *operation;
        QStringList keys;
    } cases[] = {
        {"the lot's own bookings by running number", "5", 2, "", "", {"102", "101"}},
        {"the barcode's own bookings", "5", 1, "", "", {"103"}},
        {"a barcode of the lot", "9", 1, "", "", {"104"}},
        {"a workplace", "5", 2, "7", "", {"101"}},
        {"an operation", "5", 2, "", "2", {"102"}},
        {"both filters", "5", 2, "8", "1", {}},
        {"no key", "", 2, "", "", {}},
        {"no kind", "5", 0, "", "", {}},
        {"a key that is no number", "5 OR 1=1", 2, "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        List *list = openList(QString::fromUtf8(c.id), c.barcodeType);
        ASSERT_NE(list, nullptr);
        auto *workplace = list->findChild<QLineEdit *>("txtWorkplace");
        auto *operation = list->findChild<QLineEdit *>("txtOperation");
        workplace->setProperty("Key", QString::fromUtf8(c.workplace));
        operation->setProperty("Key", QString::fromUtf8(c.operation));
        Testing::Click(list, "cmdResult");
        EXPECT_EQ(keys(list), c.keys);
        // Each row shows its own date.
        const QStringList dates = column(list->Grid(), List::ColDateText);
        EXPECT_EQ(dates, column(list->Grid(), List::ColDate));
        for (const QString &date : dates) EXPECT_FALSE(date.isEmpty());
        // Esc empties the filters; the list stays until Result.
        workplace->setFocus();
        QTest::keyClick(workplace, Qt::Key_Escape);
        EXPECT_EQ(workplace->property("Key").toString(), "");
        EXPECT_EQ(keys(list), c.keys);
        caption(list, "CaptionClose");
    }
    // Opened for another Action the list waits for Result.
    List *waiting = openList("5", 2, 2);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->Grid()->Rows(), 1);
    Testing::Click(waiting, "cmdResult");
    EXPECT_EQ(keys(waiting), QStringList({"102", "101"}));
    caption(waiting, "CaptionClose");

    // A control opens in the product control view only once it is there.
    List *controls = openList("6", 2);
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(keys(controls), QStringList({"105"}));
    controls->Grid()->SetRow(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controls->findChild<QPushButton *>("cmdView")->isEnabled());
    EXPECT_FALSE(controls->ShowPassedOperation());
    EXPECT_EQ(Testing::TopForm(), controls);
    caption(controls, "CaptionClose");
    MivoForms::RegisterForm(QStringLiteral("frmProductControlView"), [] {
        auto *stand = new MivoForms::StackedForm;
        stand->setObjectName(QStringLiteral("frmProductControlView"));
        return static_cast<QWidget *>(stand);
    });
    controls = openList("6", 2);
    ASSERT_NE(controls, nullptr);
    controls->Grid()->SetRow(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls->findChild<QPushButton *>("cmdView")->isEnabled());
    Testing::Click(controls, "cmdView");
    EXPECT_EQ(Testing::TopForm()->objectName(), "frmProductControlView");
    EXPECT_EQ(Testing::TopForm()->property("ID").toString(), "105");
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on the date header orders the operations by the day (a time
// included), each row keeping its own date.
TEST_P(PassedOperations, DateHeaderSortsByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    lot(5, "L-5", 40);
    passedAt(101, 5, 0, 1, 1, 7, 1, "2027-01-05 10:00:00");
    passedAt(102, 5, 0, 2, 2, 8, 1, "2026-12-15 09:30:00");
    passedAt(103, 5, 0, 1, 3, 8, 1, "2027-01-20 00:00:00");
    List *list = openList("5", 2);
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *grid = list->Grid();
    ASSERT_EQ(keys(list), QStringList({"101", "102", "103"}));
    EXPECT_EQ(column(grid, List::ColDateText),
              QStringList({"05.01.2027 10:00:00", "15.12.2026 09:30:00", "20.01.2027"}));
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionPressed", Q_ARG(int, List::ColDateText));
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionClicked", Q_ARG(int, List::ColDateText));
    QCoreApplication::processEvents();
    EXPECT_EQ(keys(list), QStringList({"102", "101", "103"}));
    EXPECT_EQ(column(grid, List::ColDateText),
              QStringList({"15.12.2026 09:30:00", "05.01.2027 10:00:00", "20.01.2027"}));
    EXPECT_EQ(column(grid, List::ColWorkplaceNumber), QStringList({"WP-8", "WP-7", "WP-8"}));
}

// The view shows every stored extra-information slot, the consumed
// materials and sub-modules and the machines and tools of their kinds, and
// opens what its rows name.
TEST_P(PassedOperations, ViewShowsWhatWasStoredAndOpensIt)
{
    lot(2, "SUB-L", 50, 10);
    barcode(21, 2, "SUB-B");
    passedAt(100, 1, 0, 1, 1, 7);
    passedAt(200, 2, 21, 1, 2, 7); // the consumed barcode's own operation
    passedAt(201, 2, 0, 2, 3, 7);  // the consumed lot's own operation
    insertRow("SubModule", 51, Start, Open, "Number, Name", {"S-51", "Valve"});
    insertRow("Machine", 61, Start, Open, "Number, Name", {"M-61", "Press"});
    insertRow("MachineSparePart", 62, Start, Open, "Number, Name", {"MS-62", "Spring"});
    const char *materialColumns = "ProductLotOperationID, MaterialID, MaterialType, MaterialIncomeID, UnitType, "
                                  "LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, ProductLotID, "
                                  "ProductLotBarcodeID";
    insertRow("ProductLotMaterial", 1, Start, Open, materialColumns, {100, 11, 1, 0, 1, "AL", "AB", 5, 3, 5, 0, 0});
    insertRow("ProductLotMaterial", 2, Start, Open, materialColumns,
              {100, 51, 10, 77, 1, "SUB-L", "SUB-B", 1, 1, 1, 2, 21});
    insertRow("ProductLotMaterial", 3, Start, Open, materialColumns, {100, 51, 10, 0, 1, "SUB-L", "", 1, 1, 1, 2, 0});
    const char *toolColumns = "ProductLotOperationID, MaterialID, MaterialType, UnitType, TimeValue, TimeUnitType, "
                              "TotalQuantity, RestQuantity, Quantity";
    insertRow("ProductLotMachineTool", 1, Start, Open, toolColumns, {100, 61, 5, 1, 30, 2, 1, 1, 1});
    insertRow("ProductLotMachineTool", 2, Start, Open, toolColumns, {100, 62, 6, 1, 30, 2, 1, 1, 1});
    insertRow("ProductLotEmployee", 1, Start, Open, "ProductLotOperationID, EmployeeID", {100, 5});
    // Slots 1 and 3 hold values, slot 2 is empty.
    insertRow("ProductLotExtraInfo", 1, Start, Open,
              "ProductLotOperationID, ExtraInfoID1, ConditionID1, ConditionType1, CurrentText1, ExtraInfoID3, "
              "ConditionID3, ConditionType3, CurrentText3",
              {100, 8, 90, 3, "red", 8, 91, 3, "after a gap"});

    List *list = openList("1", 2);
    ASSERT_NE(list, nullptr);
    list->Grid()->SetRow(1);
    Testing::Click(list, "cmdView");
    auto *view = qobject_cast<View *>(Testing::TopForm());
    ASSERT_NE(view, nullptr);
    auto *info = view->findChild<Platform::FlexGrid *>("flexExtraInfo");
    EXPECT_EQ(column(info, View::InfoName), QStringList({"Colour", "Note"}));
    EXPECT_EQ(column(info, View::InfoValue), QStringList({"red", "after a gap"}));
    auto *materials = view->findChild<Platform::FlexGrid *>("flexMaterial");
    ASSERT_EQ(column(materials, View::MatNumber), QStringList({"A-11", "S-51", "S-51"}));
    EXPECT_EQ(column(materials, View::MatQuantity), QStringList({"3", "1", "1"}));
    auto *tools = view->findChild<Platform::FlexGrid *>("flexMachineTool");
    EXPECT_EQ(column(tools, View::ToolNumber), QStringList({"M-61"}));
    EXPECT_EQ(column(tools, View::ToolTimeUnitText), QStringList({"Minute"}));

    // A consumed sub-module opens its barcode's operations, else its lot's,
    // never an inspection.
    const struct {
        int row;
        int barcodeType;
        QStringList keys;
    } subModules[] = {{2, 1, {"200"}}, {3, 2, {"201"}}};
    for (const auto &s : subModules) {
        SCOPED_TRACE(s.row);
        materials->SetRow(s.row);
        emit materials->DblClick();
        QCoreApplication::processEvents();
        auto *opened = qobject_cast<List *>(Testing::TopForm());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->BarcodeType(), s.barcodeType);
        EXPECT_EQ(keys(opened), s.keys);
        caption(opened, "CaptionClose");
        ASSERT_EQ(Testing::TopForm(), view);
    }
    // An article without an income opens nothing.
    materials->SetRow(1);
    emit materials->DblClick();
    EXPECT_EQ(Testing::TopForm(), view);
    // The employee's card and the value, read-only.
    auto *employees = view->findChild<Platform::FlexGrid *>("flexEmployee");
    employees->SetRow(1);
    emit employees->DblClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmEmployee");
    EXPECT_EQ(Testing::TopForm()->property("ID").toString(), "5");
    caption(Testing::TopForm(), "CaptionClose");
    ASSERT_EQ(Testing::TopForm(), view);
    info->SetRow(2);
    emit info->DblClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmExtraInfoRow");
    EXPECT_EQ(Testing::TopForm()->property("TextValue").toString(), "after a gap");
    EXPECT_EQ(Testing::TopForm()->property("ValueFrom").toString(), "0");
    EXPECT_EQ(Testing::TopForm()->property("Action").toInt(), 4);
}

} // namespace

PELVARINE_BOTH_ENGINES(PassedOperations);
