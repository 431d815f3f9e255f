// The removal wizard from the menu on both engines: its first step's
// checks, the lot looked up with the operations it may pass next that add
// no materials, the employees step's check, and 2 of 5 booked pieces given
// back, after which the lot goes on from the correcting operation.

#include "lots/LotViewFixture_test.h"
#include "shell/SaveNotice.h"
#include "testing/ScopedLocale.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace LotTesting;

namespace {

using Wizard = MivoLots::frmLotRemoveMaterials;

class RemoveMaterials : public LotViewForms {
protected:
    void SetUp() override
    {
        LotViewForms::SetUp();
        if (HasFatalFailure()) return;
        removalData();
        bookFive();
        // Operation 5 uses one press for 30 minutes; one is at workplace 7.
        insertRow("Machine", 61, Start, Open, "Number, Name", {"M-61", "Press"});
        insertRow("OperationMachineTool", 1, Start, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType", {5, 61, 5, 1, 30, 2});
        insertRow("MachineProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, StoreDate",
                  {61, 7, 9, 0, 1, "", "MB-1", 1, 1, 1, Start});
        again();
    }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
        QCoreApplication::processEvents();
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &box : presenter->boxes) texts << box.text;
        return texts;
    }
    // Lot L-1 at the assembly workplace, one employee, on to the page given.
    void goTo(Wizard *wizard, const QString &lastPage)
    {
        type(wizard, "txtLot", "L-1");
        Testing::Click(wizard, "cmdChooseWorkplace");
        choose("Assembly");
        ASSERT_EQ(Testing::TopForm(), wizard);
        for (const char *page : {"2", "3", "4", "5"}) {
            if (QString(page) == "4") {
                type(wizard, "txtEmployee", "E-5");
                Testing::Click(wizard, "cmdAddNewEmployee");
            }
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(wizard->CurrentPageKey(), page) << shown().join(" | ").toStdString();
            if (lastPage == page) return;
        }
    }
    Wizard *open()
    {
        auto *wizard = qobject_cast<Wizard *>(Testing::OpenFromMenu(QStringLiteral("LotRemoveMaterial")));
        EXPECT_NE(wizard, nullptr);
        if (wizard) wizard->resize(900, 600);
        return wizard;
    }
};

// On a desktop with a decimal comma the time an operation sets for a machine
// shows in the desktop's form.
TEST_P(RemoveMaterials, AMachinesTimeShowsInTheDesktopsForm)
{
    const Testing::ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    ASSERT_TRUE(direct->execute(QStringLiteral("UPDATE OperationMachineTool SET TimeValue = 1.5 WHERE ObjectID = 1")));
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    goTo(wizard, "2");
    if (HasFatalFailure()) return;
    auto *machines = wizard->findChild<Platform::FlexGrid *>("flexMachineTool");
    ASSERT_EQ(column(machines, 12), QStringList({"M-61"}));
    EXPECT_EQ(column(machines, 14), QStringList({"1,5"}));
}

TEST_P(RemoveMaterials, TwoOfFiveGivenBackThenTheLotGoesOn)
{
    ASSERT_TRUE(MivoForms::FindMenuCommand(QStringLiteral("LotRemoveMaterial")));
    EXPECT_FALSE(MivoForms::IsPlannedCommand(QStringLiteral("LotRemoveMaterial")));
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    // Nothing entered: one box with every missing entry.
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    for (const char *text : {"lot number", "workplace", "operation"})
        EXPECT_TRUE(presenter->boxes[0].text.contains(QString::fromLatin1(text), Qt::CaseInsensitive)) << text;
    EXPECT_EQ(wizard->CurrentPageKey(), "1");
    presenter->boxes.clear();

    type(wizard, "txtLot", "L-1");
    EXPECT_TRUE(presenter->boxes.empty()) << shown().join(" | ").toStdString();
    auto *operations = wizard->findChild<Platform::FlexGrid *>("flexOperation");
    // Operation 2 adds materials: only the correction is offered.
    EXPECT_EQ(column(operations, Wizard::OpNumber), QStringList({"OP-5", "OP-5"}));
    EXPECT_EQ(wizard->findChild<QLineEdit *>("txtRestQuantity")->text(), "10");
    EXPECT_EQ(wizard->findChild<QLabel *>("lblProductInfo")->text(), "P-40   Product 40");
    Testing::Click(wizard, "cmdChooseWorkplace");
    choose("Assembly");
    ASSERT_EQ(Testing::TopForm(), wizard);
    shoot(wizard, "lot_removal_step1.png");
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(wizard->CurrentPageKey(), "2") << shown().join(" | ").toStdString();
    // The press the operation needs is there at the workplace; taken off
    // the list it is missed, scanned again it is back.
    auto *machines = wizard->findChild<Platform::FlexGrid *>("flexMachineTool");
    ASSERT_EQ(column(machines, 12), QStringList({"M-61"}));
    shoot(wizard, "lot_removal_step2.png");
    machines->SetRow(1);
    Testing::Click(wizard, "cmdDeleteMachineTool");
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("M-61   Press"));
    presenter->boxes.clear();
    EXPECT_EQ(wizard->CurrentPageKey(), "2");
    type(wizard, "txtMachineTool", "MB-1");
    Testing::Click(wizard, "cmdAddNewMachineTool");
    EXPECT_EQ(column(machines, 12), QStringList({"M-61"}));
    EXPECT_EQ(column(machines, 15), QStringList({"Minute"}));
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(wizard->CurrentPageKey(), "3") << shown().join(" | ").toStdString();
    // The operation asks for one employee.
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(wizard->CurrentPageKey(), "3");
    presenter->boxes.clear();
    type(wizard, "txtEmployee", "E-5");
    Testing::Click(wizard, "cmdAddNewEmployee");
    Testing::Click(wizard, "cmdAddNewEmployee");
    ASSERT_EQ(presenter->boxes.size(), 1u) << "the same employee twice";
    presenter->boxes.clear();
    EXPECT_EQ(column(wizard->findChild<Platform::FlexGrid *>("flexEmployee"), 3), QStringList({"Ann"}));
    shoot(wizard, "lot_removal_step3.png");
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(wizard->CurrentPageKey(), "4");
    shoot(wizard, "lot_removal_step4.png");
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(wizard->CurrentPageKey(), "5");
    auto *materials = wizard->findChild<Platform::FlexGrid *>("flexMaterial");
    ASSERT_EQ(column(materials, Wizard::MatNumber), QStringList({"A-11"}));
    EXPECT_EQ(column(materials, Wizard::MatBooked), QStringList({"5"}));
    EXPECT_EQ(column(materials, Wizard::MatGiveBack), QStringList({"0"}));
    // Nothing given back yet; then more than is booked.
    Testing::CaptionOK(wizard);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    presenter->boxes.clear();
    auto *entry = wizard->findChild<QLineEdit *>("txtMaterial");
    entry->setText("6");
    emit entry->returnPressed();
    Testing::CaptionOK(wizard);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("A-11   Bolt"));
    presenter->boxes.clear();
    EXPECT_EQ(Testing::TopForm(), wizard);
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
    // A quantity that is no number is refused and changes nothing.
    entry->setText("x");
    emit entry->returnPressed();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    presenter->boxes.clear();
    EXPECT_EQ(column(materials, Wizard::MatGiveBack), QStringList({"6"}));
    entry->setText("2");
    emit entry->returnPressed();
    EXPECT_EQ(column(materials, Wizard::MatGiveBack), QStringList({"2"}));
    shoot(wizard, "lot_removal_step5.png");
    MivoForms::ClearSaveNotice();
    Testing::CaptionOK(wizard);
    EXPECT_TRUE(presenter->boxes.empty()) << shown().join(" | ").toStdString();
    EXPECT_NE(Testing::TopForm(), wizard);
    EXPECT_FALSE(MivoForms::LastSaveNotice().isEmpty()) << "the status bar tells what was given back";

    EXPECT_EQ(rows("SELECT MaterialID, TotalQuantity, RestQuantity, Quantity" + current("ProductLotMaterial")
                   + " AND Quantity < 0"),
              QStringList({"11|5|-2|-2"}));
    EXPECT_EQ(rows("SELECT RestQuantity" + current("ArticleProduction")), QStringList({"7"}));
    EXPECT_EQ(rows("SELECT OperationID, WorkplaceID, OrderRow" + current("ProductLotOperation") + " ORDER BY OrderRow"),
              QStringList({"1|7|1", "5|7|2"}));
    EXPECT_EQ(rows("SELECT MaterialID, MaterialType, TimeValue, TimeUnitType" + current("ProductLotMachineTool")),
              QStringList({"61|5|30|2"}));
    EXPECT_EQ(rows("SELECT EmployeeID" + current("ProductLotEmployee")
                   + " AND ProductLotOperationID = (SELECT MAX(ObjectID) FROM ProductLotOperation)"),
              QStringList({"5"}));
    // The lot goes on from the correction: operation 5 again or 2, with 3
    // left booked.
    MivoQuality::LotInfo info;
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-1", MivoLots::WholeLot, info, MivoQuality::AnyOperation, false),
              QStringList({"5", "2"}));
    std::vector<MivoLots::BookedMaterial> groups;
    ASSERT_TRUE(MivoLots::ReadBookedMaterials("1", groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].quantity, "3");
}

// With Auto ticked an employee typed and left is listed at once; the box
// then emptied by hand and left with Tab lets the focus go on without a
// word and lists nothing more.
TEST_P(RemoveMaterials, AnEmptiedEmployeeBoxWithAutoLetsTheFocusGo)
{
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    goTo(wizard, "3");
    if (HasFatalFailure()) return;
    QApplication::setActiveWindow(wizard->window());
    auto *autoBox = wizard->findChild<QCheckBox *>("chkEmployeeAuto");
    ASSERT_NE(autoBox, nullptr);
    QTest::mouseClick(autoBox, Qt::LeftButton, {}, QPoint(autoBox->height() / 2, autoBox->height() / 2));
    ASSERT_TRUE(autoBox->isChecked());
    auto *box = wizard->findChild<QLineEdit *>("txtEmployee");
    auto *employees = wizard->findChild<Platform::FlexGrid *>("flexEmployee");
    Testing::TypeInto(box, "E-5");
    EXPECT_EQ(column(employees, 3), QStringList({"Ann"}));
    EXPECT_NE(QApplication::focusWidget(), box);
    Testing::EmptyAndTab(box);
    if (HasFatalFailure()) return;
    EXPECT_NE(QApplication::focusWidget(), box) << "the emptied box kept the focus";
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(presenter->boxes.empty()) << shown().join(" | ").toStdString();
    EXPECT_EQ(column(employees, 3), QStringList({"Ann"}));
}

// Next refuses the first step with one box that tells each missing entry of
// the step's own boxes (the lot, the workplace, the operation) on a line of
// its own, and nothing of a quantity, which the step does not ask for.
TEST_P(RemoveMaterials, TheLotStepTellsEachMissingEntryOnItsOwnLine)
{
    const QString lot = "Enter the lot number or the barcode.", workplace = "Choose the workplace.",
                  operation = "Please choose an operation.";
    const struct {
        const char *name;
        const char *typed; // into the lot box, Tab after it
        bool chooseWorkplace;
        QStringList lines;
    } cases[] = {
        {"nothing entered", nullptr, false, {lot, workplace, operation}},
        {"only the lot", "L-1", false, {workplace}},
        {"only the workplace", nullptr, true, {lot, operation}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        Wizard *wizard = open();
        ASSERT_NE(wizard, nullptr);
        wizard->show();
        QApplication::setActiveWindow(wizard->window());
        QCoreApplication::processEvents();
        if (c.typed) {
            auto *box = wizard->findChild<QLineEdit *>("txtLot");
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        if (c.chooseWorkplace) {
            Testing::Click(wizard, "cmdChooseWorkplace");
            choose("Assembly");
            ASSERT_EQ(Testing::TopForm(), wizard);
        }
        ASSERT_TRUE(presenter->boxes.empty()) << shown().join(" | ").toStdString();
        Testing::Click(wizard, "cmdNext");
        ASSERT_EQ(presenter->boxes.size(), 1u) << shown().join(" | ").toStdString();
        const QString text = presenter->boxes[0].text;
        EXPECT_EQ(text.split(QRegularExpression("\\r?\\n")), c.lines) << text.toStdString();
        EXPECT_FALSE(text.contains("quantity", Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(wizard->CurrentPageKey(), "1");
        if (QByteArray(c.name) == "nothing entered") shoot(wizard, "lot_removal_step1_refused.png");
        Testing::CaptionClose(wizard);
    }
}

// The booked materials' step heads its two quantity columns apart: what is
// booked to the lot, and what is to be given back of it.
TEST_P(RemoveMaterials, TheMaterialStepHeadsTheBookedAndTheGivenBackQuantityApart)
{
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    goTo(wizard, "5");
    if (HasFatalFailure()) return;
    auto *materials = wizard->findChild<Platform::FlexGrid *>("flexMaterial");
    EXPECT_EQ(materials->TextMatrix(0, Wizard::MatBooked), "Booked");
    EXPECT_EQ(materials->TextMatrix(0, Wizard::MatGiveBack), "To give back");
    EXPECT_EQ(column(materials, Wizard::MatBooked), QStringList({"5"}));
    EXPECT_EQ(column(materials, Wizard::MatGiveBack), QStringList({"0"}));
    shoot(wizard, "lot_removal_step5_headings.png");
    // The list scrolled to its quantities, in a picture of its own.
    QCoreApplication::processEvents();
    materials->horizontalScrollBar()->setValue(materials->horizontalScrollBar()->maximum());
    materials->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("lot_removal_step5_quantities.png"));
    Testing::CaptionClose(wizard);
}

// The quantity typed and not left is given back by OK clicked with the
// mouse (the click takes no focus from the box), as Enter would have put it
// into its row; a refused one is told once and nothing is saved.
TEST_P(RemoveMaterials, AQuantityTypedAndNotLeftIsTakenByOk)
{
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    wizard->activateWindow();
    goTo(wizard, "5");
    if (HasFatalFailure()) return;
    presenter->boxes.clear();
    auto *entry = wizard->findChild<QLineEdit *>("txtMaterial");
    Testing::TypeInto(entry, "x", false);
    Testing::ClickOK(wizard);
    EXPECT_EQ(shown().size(), 1) << shown().join(" | ").toStdString();
    EXPECT_EQ(Testing::TopForm(), wizard);
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
    presenter->boxes.clear();
    Testing::TypeInto(entry, "2", false);
    Testing::ClickOK(wizard);
    EXPECT_TRUE(presenter->boxes.empty()) << shown().join(" | ").toStdString();
    EXPECT_NE(Testing::TopForm(), wizard);
    EXPECT_EQ(rows("SELECT MaterialID, Quantity" + current("ProductLotMaterial") + " AND Quantity < 0"),
              QStringList({"11|-2"}));
}

// The wizard opened again from the menu after a give-back, or after it was
// closed on a later step, is at its first step with nothing of the last use:
// OK at once stores nothing, and the give-back is stored once.
TEST_P(RemoveMaterials, OpenedAgainItStartsEmptyAndNeverGivesBackTwice)
{
    auto expectFirstStep = [](Wizard *wizard) {
        EXPECT_EQ(wizard->CurrentPageKey(), "1");
        for (const char *box : {"txtLot", "txtWorkplace", "txtMaterial", "txtEmployee"})
            if (auto *edit = wizard->findChild<QLineEdit *>(box)) { EXPECT_EQ(edit->text(), "") << box; }
        for (const char *grid : {"flexOperation", "flexMaterial", "flexMachineTool", "flexEmployee"})
            if (auto *rows = wizard->findChild<Platform::FlexGrid *>(grid)) { EXPECT_EQ(rows->Rows(), 1) << grid; }
    };
    const QString giveBacks = "SELECT COUNT(*)" + current("ProductLotMaterial") + " AND Quantity < 0";

    // Closed by the caption on step 2.
    Wizard *wizard = open();
    ASSERT_NE(wizard, nullptr);
    goTo(wizard, "2");
    if (HasFatalFailure()) return;
    Testing::CaptionClose(wizard);
    presenter->boxes.clear();
    wizard = open();
    ASSERT_NE(wizard, nullptr);
    expectFirstStep(wizard);

    // Two of five given back and saved.
    goTo(wizard, "5");
    if (HasFatalFailure()) return;
    Testing::TypeInto(wizard->findChild<QLineEdit *>("txtMaterial"), "2", false);
    Testing::ClickOK(wizard);
    ASSERT_NE(Testing::TopForm(), wizard) << shown().join(" | ").toStdString();
    ASSERT_EQ(rows(giveBacks), QStringList({"1"}));

    // Opened again from the menu and OK at once.
    presenter->boxes.clear();
    wizard = open();
    ASSERT_NE(wizard, nullptr);
    expectFirstStep(wizard);
    shoot(wizard, "lot_removal_opened_again.png");
    // OK is offered on the last step only; asked for at once, it saves nothing.
    for (const char *ok : {"cmdOKdb", "cmdOK"})
        if (auto *button = wizard->findChild<QWidget *>(ok)) { EXPECT_FALSE(button->isVisible()) << ok; }
    Testing::CaptionOK(wizard);
    presenter->boxes.clear();
    EXPECT_EQ(rows(giveBacks), QStringList({"1"}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"2"}));
    Testing::CaptionClose(wizard);
}

// The lot step refuses what it cannot treat, and says why a lot found may
// pass no operation that gives materials back, as the lot's control does.
TEST_P(RemoveMaterials, LotStepRefusals)
{
    // Product 41 starts with the obligatory operation 1, which adds materials.
    planRow(21, 2, 1, 1, true);
    product(41, 2);
    lot(2, "L-2", 41, 8, "3");
    // L-3 passed the whole plan and went into the finished store (closed);
    // L-4 passed the plan's last operation and is still open.
    lot(3, "L-3", 40, 8, "10", MivoLots::LotStatusClosed);
    passed(101, 3, 0, 1, 101);
    passed(102, 3, 0, 5, 102);
    passed(103, 3, 0, 2, 103);
    lot(4, "L-4", 40, 8, "10");
    passed(104, 4, 0, 2, 104);
    // Product 42 has no plan; product 43 passes the obligatory 2 before 5.
    product(42, 0);
    lot(5, "L-5", 42, 8, "3");
    planRow(31, 3, 2, 1, true);
    planRow(32, 3, 5, 2, false);
    product(43, 3);
    lot(6, "L-6", 43, 8, "3");
    const struct {
        const char *name;
        int typeIndex; // 0 lot number, 1 barcode
        const char *number;
        const char *message; // a word of the box shown
        const char *reason;  // the reason told after it, if any
    } cases[] = {
        {"no such lot", 0, "NONE", "lot", nullptr},
        {"a lot number typed as a barcode", 1, "L-1", "barcode", nullptr},
        {"only operations that add materials", 0, "L-2", "may not", "holds no operation that gives materials back"},
        {"in the finished store", 0, "L-3", "may not", "gone into the finished store"},
        {"past the plan's last operation", 0, "L-4", "may not", "holds no operation that gives materials back"},
        {"a product without a plan", 0, "L-5", "may not", "product has no operation plan"},
        {"an obligatory operation first", 0, "L-6", "may not",
         "obligatory operation OP-2   Operation 2 comes before the next operation that gives materials back"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        Wizard *wizard = open();
        ASSERT_NE(wizard, nullptr);
        wizard->findChild<QComboBox *>("cboBarcodeType")->setCurrentIndex(c.typeIndex);
        // Typed and left with Tab, as a person does.
        wizard->show();
        QApplication::setActiveWindow(wizard->window());
        QCoreApplication::processEvents();
        auto *box = wizard->findChild<QLineEdit *>("txtLot");
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.number));
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(presenter->boxes.size(), 1u);
        const QString text = presenter->boxes[0].text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.message), Qt::CaseInsensitive)) << text.toStdString();
        if (c.reason) { EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString(); }
        EXPECT_EQ(wizard->findChild<Platform::FlexGrid *>("flexOperation")->Rows(), 1);
        if (QByteArray(c.number) == "L-3") shoot(wizard, "lot_removal_finished_lot.png");
        Testing::CaptionClose(wizard);
    }
}

} // namespace

PELVARINE_BOTH_ENGINES(RemoveMaterials);
