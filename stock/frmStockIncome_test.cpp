// The booking list opened from the menu and driven with keys and clicks:
// the accepted lots listed, barcodes and lot numbers scanned line by line (a
// barcode of the wrong length kept back), a save that books the complete
// lines and takes them out of the grid, a refused save that keeps every
// line, and lines made by hand added in copies. Each state is saved as a
// picture in the test's build folder.

#include "stock/frmStockIncome.h"
#include "stock/frmOutStockIncome.h"

#include "ui/ComboRoutines.h"
#include "common/Files.h"
#include "common/Messages.h"
#include "database/FieldText.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/Rights.h"
#include "materials/MaterialKinds.h"
#include "reference/ReferenceKinds.h"
#include "shell/SaveNotice.h"
#include "shell/ShellRegistrations.h"
#include "ui/DesktopOpen.h"
#include "database/Texts.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/TableFixture.h"
#include "testing/WorkAreaFit.h"
#include "testing/WorkbookCells.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using Testing::Click;
using Testing::TypeInto;

using Platform::FlexGrid;
using namespace MivoStock;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";
// The columns of a lot in store the tests write.
const char *const StoreColumns =
    "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, PricePerUnit, "
    "UnitType, BarCode, TotalQuantity, RestQuantity, Quantity, WarehouseID, ProductID, "
    "ExpiryDate, ProductType";

class BookingForm : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoMaterials::RegisterMaterialForms();
        RegisterStockIncomeForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    void Data()
    {
        insertRow("Article", 11, From, Open, "Number, Name, BarcodeLength, LotBarcodeLength, Unit, Price",
                  {"A-11", "Bolt", 4, 0, 1, "2.5"});
        insertRow("Product", 40, From, Open, "Number, Name", {"P-40", "Pump"});
        insertRow("Warehouse", 7, From, Open, "Number, Name", {"W-7", "Main store"});
        const char *columns = StoreColumns;
        insertRow("ArticleStore", 1, From, Open, columns,
                  {3, 11, 21, "", "2026-03-04 00:00:00", 0, "2.5", 1, "", 50, 50, 50, 7, 40, Open, 8});
        insertRow("ArticleStore", 2, From, Open, columns,
                  {3, 11, 22, "", "2026-03-05 00:00:00", 0, "2.5", 1, "", 20, 20, 20, 7, 40, Open, 8});
        insertRow("ArticleStore", 3, From, Open, columns,
                  {3, 11, 23, "", "2026-03-05 00:00:00", 0, "2.5", 1, "", 10, 0, -10, 7, 40, Open, 8});
    }

    QWidget *OpenBooking(const char *command)
    {
        QWidget *opened = nullptr;
        EXPECT_TRUE(
            MivoForms::RunMenuCommand(command, nullptr, [&opened](QWidget *form, int action, int material, int, bool) {
                form->setProperty("MaterialType", material);
                form->setProperty("Action", action);
                opened = form;
                return MivoForms::ShowMivoForm(form, nullptr, true);
            }));
        QApplication::processEvents();
        EXPECT_NE(opened, nullptr) << command;
        if (opened) opened->resize(1000, 600);
        QApplication::processEvents();
        return opened;
    }
    // The line of a box, or of the status bar, for a message key and its values.
    static QString Part(const QString &key, const QStringList &values)
    {
        return MivoCommon::FillParameters(MivoCommon::LookupMessage(key), MivoCommon::TextList::fromItems(values));
    }
    static QString Notice(const QString &key, const QStringList &values)
    {
        return MivoForms::SaveNoticeText(key, values);
    }
    QString TakeBox()
    {
        if (presenter->boxes.empty()) return QString();
        const QString text = presenter->boxes.front().text;
        presenter->boxes.clear();
        return text;
    }
    static QStringList Column(FlexGrid *grid, int c)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
    }
    // The list at the work area's size on a small screen: everything fits;
    // then its picture at the size the test gave it.
    static void Picture(QWidget *w, const QString &name)
    {
        const QSize size = w->size();
        EXPECT_EQ(Testing::UnfitAt(w), "") << name.toStdString();
        w->resize(size);
        QApplication::processEvents();
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/stock-booking-") + name + ".png");
    }
    // OK of the form's caption, as its chooser answers it.
    static void CaptionOk(QWidget *form)
    {
        Testing::CaptionOK(form);
        QApplication::processEvents();
    }
    // Chooses the row of the list on top that shows the text in any column.
    static void ChooseListed(const QString &text)
    {
        QWidget *chooser = Testing::TopForm();
        auto *list = chooser->findChild<FlexGrid *>("flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        for (int r = 1; r < list->Rows(); ++r)
            for (int c = 0; c < list->Cols(); ++c)
                if (list->TextMatrix(r, c) == text) {
                    list->SetRow(r);
                    CaptionOk(chooser);
                    return;
                }
        FAIL() << "not listed: " << text.toStdString();
    }
};

// Each caption of the search and of the entry line keeps a gap to its box:
// the caption's right edge and the layout's spacing end before the box.
TEST_P(BookingForm, CaptionsKeepTheirDistanceFromTheirBoxes)
{
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    const struct {
        const char *caption, *box;
    } pairs[] = {{"lblMaterial", "txtMaterial"},
                 {"lblParent", "txtParent"},
                 {"lblWarehouse", "txtWarehouse"},
                 {"lblProductType", "cboProductType"},
                 {"lblBarCode", "txtBarcode"}};
    const int spacing = MivoForms::TwipsToPixels(120);
    for (const auto &p : pairs) {
        auto *caption = w->findChild<QLabel *>(p.caption);
        auto *box = w->findChild<QWidget *>(p.box);
        ASSERT_NE(caption, nullptr) << p.caption;
        ASSERT_NE(box, nullptr) << p.box;
        const QRect shown = caption->geometry();
        // Where the caption's text ends: its box may be wider than its text.
        const int textEnd = shown.left() + caption->contentsMargins().left()
                            + caption->fontMetrics().horizontalAdvance(caption->text());
        EXPECT_LE(std::max(shown.right() + 1, textEnd) + spacing, box->geometry().left())
            << p.caption << " ends at " << shown.right() << ", its box starts at " << box->geometry().left();
    }
    Picture(w, "captions");
}

TEST_P(BookingForm, ScanBarcodesAndLotsThenSave)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    auto *entry = w->findChild<QLineEdit *>("txtBarcode");
    auto *mode = w->findChild<QLineEdit *>("txtBarcodeType");
    Click(w, "cmdResult");
    // The two lots with a rest, each with its whole rest to book.
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(Column(grid, ColSourceID), QStringList({"1", "2"}));
    EXPECT_EQ(Column(grid, ColQuantity), QStringList({"50", "20"}));
    EXPECT_EQ(Column(grid, ColParentName), QStringList({"Pump", "Pump"}));
    EXPECT_EQ(Column(grid, ColWarehouseName), QStringList({"Main store", "Main store"}));
    EXPECT_FALSE(grid->TextMatrix(1, ColStoreDateText).isEmpty());
    Picture(w, "listed");

    // Barcode with lot: the barcode, then the lot number of the same line.
    const QString barcodeMode = mode->text();
    TypeInto(entry, "B-1"); // three characters where the material wants four: kept back
    EXPECT_EQ(grid->TextMatrix(1, ColBarCode), "");
    EXPECT_EQ(entry->text(), "B-1");
    TypeInto(entry, "B-01");
    EXPECT_EQ(grid->TextMatrix(1, ColBarCode), "B-01");
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_NE(mode->text(), barcodeMode) << "lot-number mode";
    TypeInto(entry, "L-7");
    EXPECT_EQ(grid->TextMatrix(1, ColLotNumber), "L-7");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(mode->text(), barcodeMode);
    Picture(w, "scanned");

    // Only the complete line is booked and leaves the grid; the status bar
    // tells it, and that the other line stays.
    MivoForms::ClearSaveNotice();
    Click(w, "cmdSave");
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(MivoForms::LastSaveNotice(), Notice("BookedIntoStoreLinesLeft", {"1", "1"}));
    EXPECT_EQ(Column(grid, ColSourceID), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT BarCode, LotNumber, Quantity, ArticleStoreID FROM ArticleEndStore"),
              QStringList({"B-01|L-7|50|1"}));
    EXPECT_EQ(
        rows("SELECT RestQuantity FROM ArticleStore WHERE ObjectID = 1 AND ObjectEndDate >= '9999-12-31 23:59:59'"),
        QStringList({"0"}));
    Picture(w, "saved");

    // The same barcode again is refused, and the line stays.
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
    grid->SetRow(1);
    TypeInto(entry, "B-01");
    TypeInto(entry, "L-8");
    MivoForms::ClearSaveNotice();
    Click(w, "cmdSave");
    EXPECT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(MivoForms::LastSaveNotice(), "") << "a refused save confirms nothing";
    EXPECT_EQ(Column(grid, ColBarCode), QStringList({"B-01"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"1"}));
    Picture(w, "refused");
}

// OK on a list whose lines lack their barcode (one given only a lot number
// in the line editor) books nothing and says which line lacks what; the
// list stays open with every line. Once a line is complete OK books it,
// names the line left, and stays; OK closes only when every line was booked,
// and the status bar tells how many.
TEST_P(BookingForm, OkNamesTheLinesItCannotBook)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    auto ok = [](QWidget *form) {
        Testing::CaptionOK(form);
        QApplication::processEvents();
    };
    const QString bolt = "A-11  Bolt";
    Click(w, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);
    MivoForms::ClearSaveNotice();

    // Change: only a lot number for the first line.
    grid->SetRow(1);
    Click(w, "cmdChange");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeRow");
    editor->findChild<QLineEdit *>("txtLotNumber")->setText("L-1");
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), w);
    EXPECT_EQ(grid->TextMatrix(1, ColLotNumber), "L-1");

    ok(w);
    EXPECT_EQ(Testing::TopForm(), w) << "nothing booked: the list stays open";
    const QString nothing = TakeBox();
    for (const QString &part : {MivoCommon::LookupMessage("BookingNothingBooked"),
                                Part("BookingLineNoBarcode", {"1", bolt}), Part("BookingLineNoLotNumber", {"2", bolt})})
        EXPECT_TRUE(nothing.contains(part)) << nothing.toStdString() << " lacks " << part.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"0"}));
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    EXPECT_EQ(grid->Rows(), 3);
    Picture(w, "nothing-booked");

    // The first line complete: it is booked, the second named and kept.
    auto *entry = w->findChild<QLineEdit *>("txtBarcode");
    grid->SetRow(1);
    TypeInto(entry, "K-01");
    TypeInto(entry, "L-1");
    ASSERT_EQ(grid->TextMatrix(1, ColBarCode), "K-01");
    ok(w);
    EXPECT_EQ(Testing::TopForm(), w) << "a line is left: the list stays open";
    const QString left = TakeBox();
    EXPECT_TRUE(left.contains(Part("BookingLinesLeft", {"1"}))) << left.toStdString();
    EXPECT_TRUE(left.contains(Part("BookingLineNoLotNumber", {"1", bolt}))) << left.toStdString();
    EXPECT_EQ(Column(grid, ColSourceID), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT BarCode, LotNumber, Quantity FROM ArticleEndStore"), QStringList({"K-01|L-1|50"}));

    // The last line complete: OK books it, closes and tells it.
    grid->SetRow(1);
    TypeInto(entry, "K-02");
    TypeInto(entry, "L-2");
    ASSERT_EQ(grid->TextMatrix(1, ColLotNumber), "L-2");
    ok(w);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_NE(Testing::TopForm(), w) << "every line booked: closed";
    EXPECT_EQ(MivoForms::LastSaveNotice(), Notice("BookedIntoStore", {"1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"2"}));
}

// Two lines given one barcode: the save refuses both and keeps them; lines
// made by hand come back as many times as their count says.
TEST_P(BookingForm, DuplicateBarcodesAndManualCopies)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    auto *entry = w->findChild<QLineEdit *>("txtBarcode");
    auto *type = w->findChild<QComboBox *>("cboBarcodeType");
    Click(w, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);
    // Barcodes only, line after line.
    ASSERT_TRUE(MivoCommon::SelectComboByID(type, 1, false, QString()));
    emit type->activated(type->currentIndex());
    grid->SetRow(1);
    TypeInto(entry, "D-01");
    EXPECT_EQ(grid->Row(), 2);
    TypeInto(entry, "D-01");
    for (int r = 1; r <= 2; ++r) grid->SetTextMatrix(r, ColLotNumber, QStringLiteral("L"));
    Click(w, "cmdSave");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    presenter->boxes.clear();
    EXPECT_EQ(Column(grid, ColBarCode), QStringList({"D-01", "D-01"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"0"}));

    // The manual-line dialog hands back a line with the count 3.
    Click(w, "cmdAddNew");
    auto *dialog = qobject_cast<frmOutStockIncome *>(FormStack::At(FormStack::Count()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "frmOutStockIncome");
    Picture(dialog, "manual-line");
    StockLineEntry line;
    line.line = MakeBookingLine({"A-11", "0",   "11",         "40", "7",   "0", "8", Open, "0",    "0",
                                 "0",    "0",   "2",          "1",  "2.5", "",  "4", "0",  "Bolt", "P-40",
                                 "Pump", "W-7", "Main store", "",   "5",   "5", "5", "",   ""});
    line.copies = 3;
    dialog->SetRow(line);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtCount")->text(), "3");
    Testing::CaptionOK(dialog);
    QApplication::processEvents();
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(FormStack::At(FormStack::Count()), w) << "OK closed the dialog";
    EXPECT_EQ(Column(grid, ColQuantity), QStringList({"50", "20", "5", "5", "5"}));
    EXPECT_EQ(Column(grid, ColMovementType), QStringList({"1", "1", "2", "2", "2"}));
    Picture(w, "manual-copies");
}

// A line changed in the line editor: its values arrive, a quantity beyond
// the lot's rest is refused, and OK writes the line back in its place.
TEST_P(BookingForm, LineChangedInTheLineEditor)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    Click(w, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);
    grid->SetRow(2);
    QStringList before;
    for (int c = 0; c < BookingColumnCount; ++c) before << grid->TextMatrix(2, c);
    Click(w, "cmdChange");
    QWidget *editor = FormStack::At(FormStack::Count());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->objectName(), "frmStockIncomeRow");
    auto *quantity = editor->findChild<QLineEdit *>("txtQuantity");
    EXPECT_EQ(quantity->text(), "20");
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtRestQuantity")->text(), "20");
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtParent")->text(), "P-40  Pump");
    // The open end leaves the picker at the server's day.
    EXPECT_EQ(editor->findChild<QDateEdit *>("dtpStartDate")->date(), QDate::currentDate());
    Picture(editor, "line-editor");
    auto ok = [editor] {
        Testing::CaptionOK(editor);
        QApplication::processEvents();
    };
    quantity->setText("21");
    ok();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(FormStack::At(FormStack::Count()), editor) << "stays open";
    presenter->boxes.clear();
    quantity->setText("12");
    editor->findChild<QLineEdit *>("txtBarCode")->setText("E-12");
    editor->findChild<QLineEdit *>("txtLotNumber")->setText("L-12");
    ok();
    EXPECT_TRUE(presenter->boxes.empty());
    QStringList after;
    for (int c = 0; c < BookingColumnCount; ++c) after << grid->TextMatrix(2, c);
    QStringList expected = before;
    expected[ColQuantity] = "12";
    expected[ColBarCode] = "E-12";
    expected[ColLotNumber] = "L-12";
    expected[ColExpiryDate] = NoDateText(); // the material keeps no period
    EXPECT_EQ(after, expected);
    EXPECT_EQ(grid->Rows(), 3);
}

// A line made by hand through the dialog and its choosers, added three
// times; the three get their barcodes scanned and are booked as lines made
// by hand.
TEST_P(BookingForm, ManualLineThroughItsChoosers)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    auto ok = CaptionOk;
    auto choose = ChooseListed;
    Click(w, "cmdResult");
    Click(w, "cmdAddNew");
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOutStockIncome");
    // The lot button belongs to sub-modules only.
    EXPECT_TRUE(dialog->findChild<QPushButton *>("cmdLotNumber")->isHidden());
    Click(dialog, "cmdChooseMaterial");
    choose("Bolt");
    ASSERT_EQ(Testing::TopForm(), dialog);
    Click(dialog, "cmdChooseParent");
    choose("Pump");
    ASSERT_EQ(Testing::TopForm(), dialog);
    Click(dialog, "cmdChooseWarehouse");
    choose("Main store");
    ASSERT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtMaterial")->text(), "A-11   Bolt");
    dialog->findChild<QLineEdit *>("txtQuantity")->setText("5");
    auto *count = dialog->findChild<QLineEdit *>("txtCount");
    count->setText("0");
    ok(dialog);
    ASSERT_EQ(presenter->boxes.size(), 1u) << "count below 1";
    presenter->boxes.clear();
    count->setText("3");
    dialog->findChild<QLineEdit *>("txtLotNumber")->setText("H-1");
    Picture(dialog, "manual-chosen");
    ok(dialog);
    EXPECT_TRUE(presenter->boxes.empty());
    ASSERT_EQ(Testing::TopForm(), w);
    EXPECT_EQ(Column(grid, ColMovementType), QStringList({"1", "1", "2", "2", "2"}));
    EXPECT_EQ(Column(grid, ColSourceID), QStringList({"1", "2", "0", "0", "0"}));
    EXPECT_EQ(Column(grid, ColMaterialNumber).mid(2), QStringList({"A-11", "A-11", "A-11"}));
    EXPECT_EQ(Column(grid, ColPricePerUnit).mid(2), QStringList(3, "2.5"));
    EXPECT_EQ(Column(grid, ColExpiryDate).mid(2), QStringList({Open, Open, Open}));

    // Barcodes only, one per line, from the first line made by hand on.
    auto *type = w->findChild<QComboBox *>("cboBarcodeType");
    ASSERT_TRUE(MivoCommon::SelectComboByID(type, 1, false, QString()));
    emit type->activated(type->currentIndex());
    grid->SetRow(3);
    auto *entry = w->findChild<QLineEdit *>("txtBarcode");
    for (const char *barcode : {"H-01", "H-02", "H-03"}) TypeInto(entry, barcode);
    Click(w, "cmdSave");
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(Column(grid, ColSourceID), QStringList({"1", "2"}));
    EXPECT_EQ(rows("SELECT BarCode, LotNumber, Quantity, MovementType, MaterialIncomeID, ArticleStoreID, ProductID, "
                   "WarehouseID FROM ArticleEndStore ORDER BY BarCode"),
              QStringList({"H-01|H-1|5|2|0|0|40|7", "H-02|H-1|5|2|0|0|40|7", "H-03|H-1|5|2|0|0|40|7"}));
}

// The quantity of a line made by hand is read the way the desktop writes
// numbers. A text that is no number there ("1.000" on a German desktop, once
// booked as 1) is refused by the quantity's box with its own message at OK
// clicked with the mouse, the focus kept in the box, and no line is added;
// "12,5" there is booked as 12.5.
TEST_P(BookingForm, AManualQuantityIsReadTheWayTheDesktopWritesNumbers)
{
    Data();
    QWidget *w = OpenBooking("BookInTheStoreArticle");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
    auto choose = ChooseListed;
    Click(w, "cmdResult");
    const int lines = grid->Rows();
    Click(w, "cmdAddNew");
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOutStockIncome");
    for (const auto &[chooser, row] : {std::pair{"cmdChooseMaterial", "Bolt"}, std::pair{"cmdChooseParent", "Pump"},
                                       std::pair{"cmdChooseWarehouse", "Main store"}}) {
        Click(dialog, chooser);
        choose(row);
        ASSERT_EQ(Testing::TopForm(), dialog);
    }
    dialog->findChild<QLineEdit *>("txtLotNumber")->setText("H-1");
    dialog->activateWindow();
    auto *quantity = dialog->findChild<QLineEdit *>("txtQuantity");
    for (const Testing::UnreadableNumber &c : Testing::UnreadableNumbers) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        presenter->boxes.clear();
        TypeInto(quantity, QString::fromLatin1(c.typed), false);
        Testing::ClickOK(dialog);
        ASSERT_EQ(presenter->boxes.size(), 1u);
        EXPECT_TRUE(presenter->boxes[0].text.contains(MivoDataBase::GetMessageText("EnterDigitQuantity")))
            << presenter->boxes[0].text.toStdString();
        ASSERT_EQ(Testing::TopForm(), dialog);
        EXPECT_EQ(grid->Rows(), lines);
    }
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    presenter->boxes.clear();
    TypeInto(quantity, QStringLiteral("12,5"), false);
    Testing::ClickOK(dialog);
    EXPECT_TRUE(presenter->boxes.empty());
    ASSERT_EQ(Testing::TopForm(), w);
    ASSERT_EQ(grid->Rows(), lines + 1);
    EXPECT_EQ(grid->TextMatrix(lines, ColQuantity), "12,5");
    auto *type = w->findChild<QComboBox *>("cboBarcodeType");
    ASSERT_TRUE(MivoCommon::SelectComboByID(type, 1, false, QString()));
    emit type->activated(type->currentIndex());
    grid->SetRow(lines);
    TypeInto(w->findChild<QLineEdit *>("txtBarcode"), "H-01");
    Click(w, "cmdSave");
    EXPECT_TRUE(presenter->boxes.empty());
    const Testing::ScopedLocale read{QLocale::c()};
    EXPECT_EQ(rows("SELECT BarCode, Quantity FROM ArticleEndStore"), QStringList({"H-01|12.5"}));
}

// The seven booking commands share one form: each opening, also after
// another kind's, is captioned for its own kind, in the window and in the
// step list.
// Extract, clicked under the listed lots, writes each lot's store moment as
// the list shows it: a day with its time is a date cell whose fraction is
// that time, under a format that shows it; a day at midnight stays a day.
// The list is loaded and extracted under each desktop form of a day.
TEST_P(BookingForm, ExtractKeepsTheStoreTimeTheListShows)
{
    Data();
    const char *columns = StoreColumns;
    insertRow("ArticleStore", 4, From, Open, columns,
              {3, 11, 24, "", "2026-12-17 23:05:32", 0, "2.5", 1, "", 5, 5, 5, 7, 40, Open, 8});
    insertRow("ArticleStore", 5, From, Open, columns,
              {3, 11, 25, "", "2026-12-18 00:00:01", 0, "2.5", 1, "", 6, 6, 6, 7, 40, Open, 8});
    const QTemporaryDir folder;
    MivoCommon::SetTempFolder(folder.path());
    QString written;
    const MivoCommon::SpreadsheetOpener before = MivoCommon::SetSpreadsheetOpener([&](const QString &path) {
        written = path;
        return true;
    });
    const std::shared_ptr<void> restore(nullptr, [before](void *) {
        MivoCommon::SetSpreadsheetOpener(before);
        MivoCommon::SetTempFolder(QString());
    });
    // The store moment of each lot, by the lot's row key.
    const std::map<QString, QDateTime> stored = {
        {"1", QDateTime(QDate(2026, 3, 4), QTime(0, 0))},
        {"2", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"4", QDateTime(QDate(2026, 12, 17), QTime(23, 5, 32))},
        {"5", QDateTime(QDate(2026, 12, 18), QTime(0, 0, 1))},
    };
    for (const char *name : {"C", "de_DE", "fr_FR", "tr_TR"}) {
        SCOPED_TRACE(name);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        QWidget *w = OpenBooking("BookInTheStoreArticle");
        ASSERT_NE(w, nullptr);
        auto *grid = w->findChild<FlexGrid *>("flexStockIncome");
        Click(w, "cmdResult");
        ASSERT_EQ(grid->Rows(), 5);
        written.clear();
        presenter->answers.push_back(Platform::vbNo); // the folder is not opened
        Click(w, "cmdExtract");
        ASSERT_FALSE(written.isEmpty()) << TakeBox().toStdString();
        presenter->boxes.clear();
        const Testing::Workbook book = Testing::ReadWorkbook(written);
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        // The sheet column of the shown store date: the shown columns before it, plus one.
        int sheetColumn = 0;
        for (int c = 0; c <= ColStoreDateText; ++c) sheetColumn += grid->ColWidth(c) > 0 ? 1 : 0;
        ASSERT_GT(grid->ColWidth(ColStoreDateText), 0);
        for (int r = 1; r < grid->Rows(); ++r) {
            const QDateTime moment = stored.at(grid->TextMatrix(r, ColSourceID));
            const QString shown = grid->TextMatrix(r, ColStoreDateText);
            const bool withTime = moment.time() != QTime(0, 0);
            EXPECT_EQ(shown.contains(moment.time().toString("HH:mm:ss")), withTime) << shown.toStdString();
            const QString ref = QChar(u'A' + sheetColumn - 1) + QString::number(r + 1);
            const auto cell = book.cells.find(ref);
            ASSERT_NE(cell, book.cells.end()) << ref.toStdString();
            EXPECT_FALSE(Testing::IsTextCell(cell->second)) << shown.toStdString();
            const double serial =
                QDate(1899, 12, 30).daysTo(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0;
            EXPECT_NEAR(cell->second.value.toDouble(), serial, 1e-9)
                << shown.toStdString() << " written " << cell->second.value.toStdString();
            EXPECT_EQ(cell->second.format.contains("hh:mm:ss"), withTime)
                << shown.toStdString() << " under " << cell->second.format.toStdString();
        }
        w->close();
        QApplication::processEvents();
    }
}

TEST_P(BookingForm, EachKindHasItsOwnCaption)
{
    // The form shows (and loads) in the host's work area.
    FormTesting::RecordingHost host;
    host.area.resize(1000, 600);
    host.area.show();
    MivoForms::SetStackHost(&host);
    const std::shared_ptr<void> restore(nullptr, [](void *) { MivoForms::SetStackHost(nullptr); });
    const std::pair<const char *, const char *> cases[] = {
        {"BookInTheStoreArticle", "Book articles into the store"},
        {"BookInTheStoreConsumable", "Book consumables into the store"},
        {"BookInTheStorePackingMaterial", "Book packing materials into the store"},
        {"BookInTheStoreMachine", "Book machines into the store"},
        {"BookInTheStoreMachineSparePart", "Book spare parts into the store"},
        {"BookInTheStoreTool", "Book tools into the store"},
        {"BookInTheStoreSubModule", "Book sub-modules into the store"},
        {"BookInTheStoreArticle", "Book articles into the store"},
    };
    for (const auto &[command, caption] : cases) {
        QWidget *w = OpenBooking(command);
        ASSERT_NE(w, nullptr) << command;
        EXPECT_EQ(w->findChild<QObject *>("tcCaption")->property("CaptionText").toString(), caption) << command;
        ASSERT_EQ(host.steps.size(), 1u) << command;
        EXPECT_EQ(host.steps[0], caption) << command;
        w->close();
        QApplication::processEvents();
        EXPECT_TRUE(host.steps.empty()) << command;
    }
}

} // namespace

PELVARINE_BOTH_ENGINES(BookingForm);
