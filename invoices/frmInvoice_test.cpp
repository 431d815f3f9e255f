// The invoice forms at work: a purchase invoice made in its form with rows
// from the row editor, saved, viewed and cancelled; the delivery form with
// the invoice picker; the list's search. On both engines.

#include "invoices/InvoiceForms.h"
#include "invoices/InvoiceData.h"
#include "invoices/frmInvoiceRow.h"
#include "incoming/frmMaterialIncome.h"
#include "materials/types/MaterialTypes.h"
#include "reference/CardFixture_test.h"

#include "common/ReturnArray.h"
#include "core/Values.h"
#include "database/FieldText.h"
#include "database/Schema.h"
#include "fillers/Loaders.h"
#include "shell/SaveNotice.h"
#include "ui/AmountBox.h"
#include "ui/FlexGrid.h"
#include "testing/ChosenMaterial.h"
#include "testing/ScopedDesktopLocale.h"
#include "testing/ScopedLocale.h"
#include "testing/FormShots.h"
#include "testing/LocalNumbers.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using Platform::FlexGrid;

const QString Open = QStringLiteral("9999-12-31 23:59:59");
const QString Start = QStringLiteral("2020-01-01 00:00:00");

// The invoice list of its kind or the delivery list, shown as the menu
// shows it (null where it does not open).
QWidget *OpenInvoiceList(const char *form, bool outgoing)
{
    QWidget *list = MivoForms::NewForm(QString::fromLatin1(form));
    if (!list) return nullptr;
    if (QString::fromLatin1(form) == "frmInvoices") {
        list->setProperty("OutgoingInvoise", outgoing);
        list->setProperty("Action", 4);
    }
    return MivoForms::ShowMivoForm(list, nullptr, true) ? list : nullptr;
}

class InvoiceForms : public ReferenceTesting::CardTest {
protected:
    void Register() override
    {
        CardTest::Register();
        MivoInvoices::RegisterInvoiceForms();
    }
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        MivoDataBase::InstallComboServices();
        // The articles the rows are taken from, with their prices.
        const MivoDataBase::TableDecl articles{QStringLiteral("Article"),
                                               {MivoDataBase::Column("Number", MivoDataBase::ColumnKind::Text, 100),
                                                MivoDataBase::Column("Name", MivoDataBase::ColumnKind::Text, 100),
                                                MivoDataBase::Column("Unit"),
                                                MivoDataBase::Column("Price", MivoDataBase::ColumnKind::Currency)},
                                               true,
                                               {}};
        createTables({articles});
        if (!MivoDataBase::FindTableDecl(articles.name)) MivoDataBase::RegisterTables({articles});
        insertRow("Article", 11, Start, Open, "Number, Name, Unit, Price", {"A-11", "Bolt", 1, "2.3456"});
        insertRow("Article", 12, Start, Open, "Number, Name, Unit, Price", {"A-12", "Nut", 1, "0.1"});
        insertRow("Supplier", 7, Start, Open, "Number, Name", {"S-7", "Acme"});
        // Two currencies of its own in place of the installed ones.
        ASSERT_TRUE(direct->execute("DELETE FROM CurrencyType"));
        insertRow("CurrencyType", 1, Start, Open, "Abbreviation", {"EUR"});
        insertRow("CurrencyType", 2, Start, Open, "Abbreviation", {"USD"});
    }

    // A new row of customer 5's outgoing invoice (tax 10, row 3), shown;
    // nullptr (a failure) when it does not open.
    static MivoInvoices::frmInvoiceRow *openOutgoingRow()
    {
        auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(MivoForms::NewForm(QStringLiteral("frmInvoiceRow")));
        EXPECT_NE(editor, nullptr);
        if (!editor) return nullptr;
        editor->setProperty("Action", 1);
        editor->setProperty("OutgoingInvoise", true);
        editor->setProperty("CustomerID", "5");
        editor->setProperty("Tax", QVariant::fromValue(Currency::fromInt(10)));
        editor->setProperty("GreatNumber", 3);
        const bool shown = MivoForms::ShowMivoForm(editor, nullptr, true);
        EXPECT_TRUE(shown);
        return shown ? editor : nullptr;
    }
    static QWidget *openInvoice(int action, const QString &id)
    {
        QWidget *form = MivoForms::NewForm(QStringLiteral("frmInvoice"));
        EXPECT_NE(form, nullptr);
        form->setProperty("OutgoingInvoise", false);
        if (!id.isEmpty()) form->setProperty("ID", id);
        form->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        return form;
    }
    // OK of the caption clicked with the mouse, whichever of the two is shown.
    static void clickOK(QWidget *form)
    {
        for (const char *name : {"cmdOK", "cmdOKdb"})
            if (auto *b = form->findChild<QWidget *>("tcCaption")->findChild<QPushButton *>(name); b && b->isVisible())
                QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A new purchase invoice's keys filled as a person does: the supplier
    // taken from its chooser with OK, and tax 20 typed.
    void fillPurchaseInvoice(QWidget *card)
    {
        Testing::Click(card, "cmdChooseSupplier");
        QWidget *parties = Testing::TopForm();
        ASSERT_NE(parties, card);
        clickOK(parties);
        ASSERT_EQ(Testing::TopForm(), card);
        Testing::ClickAndType(card, "txtTax", "20");
    }
    static QString text(QWidget *form, const char *box) { return form->findChild<QLineEdit *>(box)->text(); }
    static FlexGrid *grid(QWidget *form) { return form->findChild<FlexGrid *>("flexInvoice"); }
    // A row through the editor, the article as its chooser hands it back.
    void addRow(QWidget *invoice, const char *id, const char *number, const char *name, const QString &quantity)
    {
        Testing::Click(invoice, "cmdAddNewRow");
        auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
        ASSERT_NE(editor, nullptr);
        editor->TakeMaterial(Testing::ChosenMaterial(id, number, "1", name));
        editor->findChild<QLineEdit *>("txtQuantity")->setText(quantity);
        ok(editor);
        ASSERT_EQ(Testing::TopForm(), invoice)
            << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
    }
};

} // namespace

TEST_P(InvoiceForms, PurchaseInvoiceMadeSavedViewedAndCancelled)
{
    QWidget *invoice = openInvoice(1, QString());
    EXPECT_FALSE(invoice->findChild<QPushButton *>("cmdAddNewRow")->isEnabled());
    EXPECT_FALSE(invoice->findChild<QPushButton *>("cmdCancel")->isVisibleTo(invoice));
    // OK without number and party: both keys in one box, the number's first.
    ok(invoice);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.startsWith("Please enter the invoice number."))
        << presenter->boxes[0].text.toStdString();
    EXPECT_TRUE(presenter->boxes[0].text.contains("supplier"));
    presenter->boxes.clear();

    Testing::Click(invoice, "cmdChooseSupplier");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, invoice);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), invoice);
    EXPECT_EQ(text(invoice, "txtSupplier").toStdString(), "S-7   Acme");
    ASSERT_TRUE(invoice->findChild<QPushButton *>("cmdAddNewRow")->isEnabled());

    invoice->findChild<QLineEdit *>("txtTax")->setText("20");
    addRow(invoice, "11", "A-11", "Bolt", "3");
    addRow(invoice, "12", "A-12", "Nut", "100");
    FlexGrid *g = grid(invoice);
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, 0).toStdString(), "A-11");
    EXPECT_EQ(g->TextMatrix(1, 2).toStdString(), "1");
    EXPECT_EQ(g->TextMatrix(2, 2).toStdString(), "2");
    EXPECT_EQ(g->TextMatrix(1, 6).toStdString(), "Piece");
    EXPECT_EQ(g->TextMatrix(1, 8), Testing::Local("2.3456"));
    EXPECT_EQ(g->TextMatrix(1, 9), Testing::Local("7.04"));
    EXPECT_EQ(g->TextMatrix(2, 9), Testing::Local("10.00"));
    EXPECT_EQ(text(invoice, "txtPrice"), Testing::Local("17.04"));
    EXPECT_EQ(text(invoice, "txtTotalPrice"), Testing::Local("20.45"));
    EXPECT_FALSE(invoice->findChild<QPushButton *>("cmdChooseSupplier")->isEnabled());
    invoice->findChild<QLineEdit *>("txtNumber")->setText("INV-77");
    EXPECT_EQ(Testing::UnfitAt(invoice), "");
    invoice->resize(900, 620);
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../invoice_form.png"));
    EXPECT_TRUE(invoice->grab().save(shot));

    // OK clicked: saved, and said so on the status bar.
    MivoForms::ClearSaveNotice();
    clickOK(invoice);
    EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.back().text.toStdString();
    ASSERT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(MivoForms::LastSaveNotice(),
              "The purchase invoice INV-77 was saved with 2 row(s), total " + Testing::Local("20.45") + " EUR.");
    const QString id = rows("SELECT ObjectID FROM Invoice").value(0);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(rows("SELECT Number, SupplierID, Price, TotalPrice, InvoiceStatus FROM Invoice"),
              QStringList({"INV-77|7|17.04|20.45|1"}));
    EXPECT_EQ(rows("SELECT MaterialID, TotalQuantity, RestQuantity FROM Depot ORDER BY MaterialID"),
              QStringList({"11|3|3", "12|100|100"}));

    // Viewed: everything shown, nothing to change.
    QWidget *view = openInvoice(4, id);
    EXPECT_EQ(text(view, "txtNumber").toStdString(), "INV-77");
    EXPECT_EQ(text(view, "txtSupplier").toStdString(), "S-7   Acme");
    ASSERT_EQ(grid(view)->Rows(), 3);
    EXPECT_EQ(grid(view)->TextMatrix(2, 5), "Nut");
    EXPECT_EQ(text(view, "txtTotalPrice"), Testing::Local("20.45"));
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdAddNewRow")->isEnabled());
    closeForm(view);

    // Cancelled from the cancelling mode.
    QWidget *cancel = openInvoice(3, id);
    QPushButton *button = cancel->findChild<QPushButton *>("cmdCancel");
    ASSERT_TRUE(button->isVisibleTo(cancel));
    ASSERT_TRUE(button->isEnabled());
    Testing::Click(cancel, "cmdCancel");
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(rows("SELECT InvoiceStatus FROM Invoice WHERE ObjectEndDate >= '9999-12-31 23:59:59'"),
              QStringList({"3"}));
    QWidget *again = openInvoice(3, id);
    EXPECT_FALSE(again->findChild<QPushButton *>("cmdCancel")->isEnabled());
}

// A stored row viewed on a desktop with a decimal comma: its parts show
// their quantities the way the person reads numbers, and the row's quantity
// and price are made of them.
TEST_P(InvoiceForms, AViewedRowShowsItsStoredPartsInTheDesktopsForm)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    QWidget *invoice = openInvoice(1, QString());
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
    ASSERT_NO_FATAL_FAILURE(addRow(invoice, "11", "A-11", "Bolt", "3"));
    invoice->findChild<QLineEdit *>("txtNumber")->setText("INV-5");
    clickOK(invoice);
    ASSERT_EQ(FormStack::Count(), 0) << Testing::BoxTexts(*presenter).join('|').toStdString();
    const QString invoiceId = rows("SELECT ObjectID FROM Invoice").value(0);
    const QString rowId = rows("SELECT ObjectID FROM InvoiceRow").value(0);
    insertRow("BillOfMaterial", 31, Start, Open, "Number, Name", {"B1", "Head"});
    insertRow("InvoiceBillOfMaterial", 41, Start, Open, "BillOfMaterialID, Quantity, InvoiceRowID",
              {31, "2.5", rowId.toInt()});

    QWidget *view = openInvoice(4, invoiceId);
    FlexGrid *g = grid(view);
    ASSERT_EQ(g->Rows(), 2);
    g->SetRow(1);
    emit g->DblClick();
    auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    auto *parts = editor->findChild<FlexGrid *>("flexBOM");
    ASSERT_EQ(parts->Rows(), 2);
    EXPECT_EQ(parts->TextMatrix(1, 5), "2,5");
    EXPECT_EQ(text(editor, "txtQuantity"), "2,5");
    EXPECT_EQ(text(editor, "txtPrice"), "5,86") << "2.5 at 2.3456";
}

// A row whose material has no price comes with a price per unit of 0: the
// invoice's price and total boxes stay empty, the invoice stores 0, and the
// save notice says the total of 0.00. A price per unit typed away is
// refused, as an empty tax is.
TEST_P(InvoiceForms, AnInvoiceOfNoPriceIsSavedWithItsTotalSaid)
{
    insertRow("Article", 13, Start, Open, "Number, Name, Unit", {"A-13", "Washer", 1});
    QWidget *invoice = openInvoice(1, QString());
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
    Testing::ClickAndType(invoice, "txtNumber", "PI-1");

    // The price per unit typed away: refused, the row not taken.
    Testing::Click(invoice, "cmdAddNewRow");
    auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    editor->TakeMaterial(Testing::ChosenMaterial("13", "A-13", "1", "Washer"));
    EXPECT_EQ(text(editor, "txtUnitPrice"), "0") << "no price: 0";
    Testing::ClickAndType(editor, "txtQuantity", "5");
    Testing::Type(editor, "txtUnitPrice", "", false);
    presenter->boxes.clear();
    clickOK(editor);
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(Testing::BoxTexts(*presenter), QStringList{"Please enter the price per unit as a number."});
    presenter->boxes.clear();
    // Given back its 0, the row is taken.
    Testing::ClickAndType(editor, "txtUnitPrice", "0");
    clickOK(editor);
    ASSERT_EQ(Testing::TopForm(), invoice) << Testing::BoxTexts(*presenter).join('|').toStdString();
    EXPECT_EQ(grid(invoice)->TextMatrix(1, 9), Testing::Local("0.00"));
    EXPECT_EQ(text(invoice, "txtTotalPrice"), "");

    MivoForms::ClearSaveNotice();
    clickOK(invoice);
    EXPECT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();
    ASSERT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(MivoForms::LastSaveNotice(),
              "The purchase invoice PI-1 was saved with 1 row(s), total " + Testing::Local("0.00") + " EUR.");
    EXPECT_EQ(rows("SELECT Number, Price, TotalPrice FROM Invoice"), QStringList({"PI-1|0|0"}));
}

// A German clerk's purchase invoice: 10 at the article's own price of 12,5
// and 10 of another article at 12,5 typed, tax 20. The row card and the
// invoice show 125,00 and 150,00 as the clerk reads them, the notice says
// the total so, and the invoice stores what the same work stores under C.
TEST_P(InvoiceForms, TenAtTwelveFiftyIsStoredAlikeInGermanAndInC)
{
    insertRow("Article", 14, Start, Open, "Number, Name, Unit, Price", {"A-14", "Spring", 1, "12.5"});
    const auto work = [&](const QLocale &locale, const QString &number) {
        SCOPED_TRACE(locale.name().toStdString());
        const Testing::ScopedLocale scoped(locale);
        QWidget *invoice = openInvoice(1, QString());
        ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
        Testing::ClickAndType(invoice, "txtNumber", number);
        const struct {
            const char *id, *number, *name, *typedPrice;
        } lines[] = {{"14", "A-14", "Spring", nullptr}, {"12", "A-12", "Nut", "12.5"}};
        for (const auto &line : lines) {
            Testing::Click(invoice, "cmdAddNewRow");
            auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
            ASSERT_NE(editor, nullptr);
            editor->TakeMaterial(Testing::ChosenMaterial(line.id, line.number, "1", line.name));
            if (line.typedPrice)
                Testing::Type(editor, "txtUnitPrice", Testing::Local(line.typedPrice));
            else
                EXPECT_EQ(text(editor, "txtUnitPrice"), Testing::Local("12.5")) << "the article's own price";
            Testing::Type(editor, "txtQuantity", "10");
            EXPECT_EQ(text(editor, "txtPrice"), Testing::Local("125.00"));
            EXPECT_EQ(text(editor, "txtTotalPrice"), Testing::Local("150.00"));
            clickOK(editor);
            ASSERT_EQ(Testing::TopForm(), invoice) << Testing::BoxTexts(*presenter).join('|').toStdString();
        }
        EXPECT_EQ(grid(invoice)->TextMatrix(1, 8), Testing::Local("12.5"));
        EXPECT_EQ(grid(invoice)->TextMatrix(2, 9), Testing::Local("125.00"));
        EXPECT_EQ(text(invoice, "txtPrice"), Testing::Local("250.00"));
        EXPECT_EQ(text(invoice, "txtTotalPrice"), Testing::Local("300.00"));
        MivoForms::ClearSaveNotice();
        clickOK(invoice);
        EXPECT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();
        ASSERT_EQ(FormStack::Count(), 0);
        EXPECT_EQ(MivoForms::LastSaveNotice(), "The purchase invoice " + number + " was saved with 2 row(s), total "
                                                   + Testing::Local("300.00") + " EUR.");
    };
    ASSERT_NO_FATAL_FAILURE(work(QLocale::c(), "C-1"));
    ASSERT_NO_FATAL_FAILURE(work(QLocale(QStringLiteral("de_DE")), "DE-1"));
    const auto stored = [this](const char *number) {
        return rows(
            QStringLiteral("SELECT i.Price, i.TotalPrice, r.Quantity, r.PricePerUnit FROM Invoice i JOIN "
                           "InvoiceRow r ON r.InvoiceID = i.ObjectID WHERE i.Number = '%1' ORDER BY r.MaterialID")
                .arg(QString::fromLatin1(number)));
    };
    const QString line = QStringLiteral("250|300|10|12.5");
    EXPECT_EQ(stored("C-1"), QStringList({line, line}));
    EXPECT_EQ(stored("DE-1"), stored("C-1"));
}

// The quantity and the price per unit of a purchase row are read as the
// person of the desktop types them, however the person goes on from the box
// (Tab, OK clicked with the mouse, Enter): a number grouped or written with
// the other decimal separator is refused with the box's own message, the
// focus and the text's selection stay in that box (not in the price's box
// beside it), and nothing goes back to the invoice.
TEST_P(InvoiceForms, ARowNumberTypedAnotherWayIsRefusedAtItsOwnBox)
{
    const QString quantity = QStringLiteral("Please enter the quantity as a number.");
    const QString price = QStringLiteral("Please enter the price per unit as a number.");
    const struct {
        const char *locale, *box;
        QString typed, message;
    } cases[] = {
        {"de_DE", "txtQuantity", "1.000", quantity},
        {"de_DE", "txtQuantity", "12.5", quantity},
        {"de_DE", "txtUnitPrice", "1.250", price},
        {"de_DE", "txtUnitPrice", "12.5", price},
        {"fr_FR", "txtQuantity", QStringLiteral("1\u202F200"), quantity},
        {"fr_FR", "txtQuantity", QStringLiteral("1\u00A0200"), quantity},
        {"C", "txtQuantity", "12,5", quantity},
        {"C", "txtQuantity", "1,000", quantity},
        {"C", "txtUnitPrice", "1,250", price},
    };
    using Testing::Leave;
    for (const auto &c : cases)
        for (const Leave way : {Leave::Tab, Leave::MouseOnOk, Leave::Enter}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.box + " " + c.typed.toStdString() + " way "
                         + std::to_string(static_cast<int>(way)));
            const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
            auto *editor =
                qobject_cast<MivoInvoices::frmInvoiceRow *>(MivoForms::NewForm(QStringLiteral("frmInvoiceRow")));
            ASSERT_NE(editor, nullptr);
            editor->setProperty("Action", 1);
            editor->setProperty("OutgoingInvoise", false);
            editor->setProperty("Tax", QVariant::fromValue(Currency::fromInt(20)));
            editor->setProperty("GreatNumber", 1);
            int handedBack = 0;
            editor->SetHandBack([&handedBack](const MivoInvoices::InvoiceRowValue &) { ++handedBack; });
            ASSERT_TRUE(MivoForms::ShowMivoForm(editor, nullptr, true));
            editor->activateWindow();
            QApplication::setActiveWindow(editor->window());
            editor->TakeMaterial(Testing::ChosenMaterial("12", "A-12", "1", "Nut"));
            auto *box = editor->findChild<QLineEdit *>(c.box);
            ASSERT_NE(box, nullptr);
            // The other box holds a number of the locale, so only the case's box refuses.
            Testing::Type(editor, QString::fromLatin1(c.box) == "txtQuantity" ? "txtUnitPrice" : "txtQuantity",
                          Testing::Local("2"), false);
            Testing::Retype(box, c.typed);
            presenter->boxes.clear();
            Testing::LeaveBox(editor, box, way);
            ASSERT_EQ(Testing::TopForm(), editor);
            EXPECT_EQ(Testing::BoxTexts(*presenter), QStringList{c.message});
            EXPECT_EQ(QApplication::focusWidget(), box)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            EXPECT_EQ(box->selectedText(), c.typed) << "the refused text selected";
            EXPECT_EQ(handedBack, 0);
            closeForm(editor);
        }
}

// The locale's own way of writing a quantity and a price is taken and the
// invoice stores the same values whatever the desktop.
TEST_P(InvoiceForms, ARowNumberTypedTheLocalesWayIsStored)
{
    const struct {
        const char *locale, *number, *quantity, *price;
    } cases[] = {
        {"de_DE", "DE-1", "12,5", "1,25"},
        {"fr_FR", "FR-1", "12,5", "1,25"},
        {"C", "C-1", "12.5", "1.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
        QWidget *invoice = openInvoice(1, QString());
        ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
        Testing::ClickAndType(invoice, "txtNumber", QString::fromLatin1(c.number));
        Testing::Click(invoice, "cmdAddNewRow");
        auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
        ASSERT_NE(editor, nullptr);
        editor->TakeMaterial(Testing::ChosenMaterial("12", "A-12", "1", "Nut"));
        Testing::Type(editor, "txtQuantity", QString::fromLatin1(c.quantity), false);
        Testing::Type(editor, "txtUnitPrice", QString::fromLatin1(c.price), false);
        clickOK(editor);
        ASSERT_EQ(Testing::TopForm(), invoice) << Testing::BoxTexts(*presenter).join('|').toStdString();
        EXPECT_EQ(grid(invoice)->TextMatrix(1, 7), QString::fromLatin1(c.quantity)) << "shown as typed";
        EXPECT_EQ(grid(invoice)->TextMatrix(1, 9), Testing::Local("15.63"));
        clickOK(invoice);
        ASSERT_EQ(FormStack::Count(), 0) << Testing::BoxTexts(*presenter).join('|').toStdString();
    }
    // Every row stored alike: 12.5 at 1.25, and the delivery holds 12.5.
    QStringList stored;
    for (const QString &line : rows("SELECT r.Quantity, r.PricePerUnit, d.TotalQuantity FROM InvoiceRow r JOIN Depot d"
                                    " ON d.InvoiceRowID = r.ObjectID ORDER BY r.ObjectID")) {
        QStringList values;
        for (const QString &cell : line.split(u'|')) {
            Currency value;
            values << (MivoCommon::ProgramCurrency(cell, value) ? value.toString() : cell);
        }
        stored << values.join(u'|');
    }
    EXPECT_EQ(stored, QStringList({"12.5|1.25|12.5", "12.5|1.25|12.5", "12.5|1.25|12.5"}));
}

// The invoice's tax is read as the person of the desktop types it: a number
// grouped or with the other decimal separator is refused with the tax's own
// message, when the box is left and at OK, the focus back in the box, and no
// invoice is stored (a German "1.000" is no tax of 1); the locale's own
// "12,5" is taken, the total computed with it and 12.5 stored.
TEST_P(InvoiceForms, ATaxTypedAnotherWayIsRefusedAndTheLocalesWayStored)
{
    const QString message = QStringLiteral("Please enter the tax as a number.");
    for (const Testing::UnreadableNumber &c : Testing::UnreadableNumbers)
        for (const bool mouseOnOk : {false, true}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed + (mouseOnOk ? " OK" : " Tab"));
            const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
            QWidget *invoice = openInvoice(1, QString());
            ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
            Testing::ClickAndType(invoice, "txtNumber", "T-1");
            ASSERT_NO_FATAL_FAILURE(addRow(invoice, "12", "A-12", "Nut", "100"));
            auto *box = invoice->findChild<QLineEdit *>("txtTax");
            Testing::Retype(box, QString::fromUtf8(c.typed));
            presenter->boxes.clear();
            Testing::LeaveBox(invoice, box, mouseOnOk ? Testing::Leave::MouseOnOk : Testing::Leave::Tab);
            ASSERT_EQ(Testing::TopForm(), invoice);
            EXPECT_EQ(Testing::BoxTexts(*presenter), QStringList{message});
            EXPECT_EQ(QApplication::focusWidget(), box)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            EXPECT_NE(text(invoice, "txtTotalPrice"), Testing::Local("10.10")) << "no tax of 1 computed";
            closeForm(invoice);
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Invoice"), QStringList{"0"});
        }

    const Testing::ScopedLocale german(QLocale(QStringLiteral("de_DE")));
    QWidget *invoice = openInvoice(1, QString());
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
    Testing::ClickAndType(invoice, "txtNumber", "T-2");
    ASSERT_NO_FATAL_FAILURE(addRow(invoice, "12", "A-12", "Nut", "100"));
    auto *box = invoice->findChild<QLineEdit *>("txtTax");
    Testing::Retype(box, QStringLiteral("12,5"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(text(invoice, "txtTotalPrice"), "11,25");
    presenter->boxes.clear();
    clickOK(invoice);
    ASSERT_EQ(FormStack::Count(), 0) << Testing::BoxTexts(*presenter).join('|').toStdString();
    const QStringList stored = rows("SELECT Tax FROM Invoice WHERE Number = 'T-2'");
    ASSERT_EQ(stored.size(), 1);
    Currency tax;
    EXPECT_TRUE(MivoCommon::ProgramCurrency(stored.front(), tax)) << stored.front().toStdString();
    EXPECT_EQ(tax.toString(), "12.5");
}

// A tax with decimals typed on a German desktop before a row is added: the
// invoice hands it to the row as a value, and the row's total is computed
// with it (no shown "19,5" reaches a reader of the program's texts).
TEST_P(InvoiceForms, ARowIsHandedATaxWithDecimalsAsAValue)
{
    const Testing::ScopedLocale german(QLocale(QStringLiteral("de_DE")));
    QWidget *invoice = openInvoice(1, QString());
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
    auto *tax = invoice->findChild<QLineEdit *>("txtTax");
    Testing::Retype(tax, QStringLiteral("19,5"));
    QTest::keyClick(tax, Qt::Key_Tab);
    Testing::Click(invoice, "cmdAddNewRow");
    auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->property("Tax").value<Currency>(), Currency::fromRaw(195000));
    EXPECT_EQ(text(editor, "txtTax"), "19,5");
    editor->TakeMaterial(Testing::ChosenMaterial("12", "A-12", "1", "Nut"));
    Testing::Type(editor, "txtUnitPrice", "10", false);
    Testing::Type(editor, "txtQuantity", "3", false);
    QTest::keyClick(editor->findChild<QLineEdit *>("txtQuantity"), Qt::Key_Tab);
    EXPECT_EQ(text(editor, "txtPrice"), "30,00");
    EXPECT_EQ(text(editor, "txtTotalPrice"), "35,85"); // 30 x 1.195
    clickOK(editor);
    ASSERT_EQ(Testing::TopForm(), invoice) << Testing::BoxTexts(*presenter).join('|').toStdString();
    EXPECT_EQ(text(invoice, "txtTotalPrice"), "35,85");
    // Opened again from the grid, the row is handed the same tax.
    Testing::Click(invoice, "cmdAddNewRow");
    auto *second = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->property("Tax").value<Currency>(), Currency::fromRaw(195000));
    closeForm(second);
    closeForm(invoice);
}

// A quantity and a price typed on a German desktop are read once, by their
// boxes as they are left, and travel on as values: after the boxes took
// them the desktop's form of numbers changes, so that anything reading the
// typed "12,5" again would read no number, and yet the row, the invoice's
// totals, the save and the stored invoice shown again all hold 12.5 at 2.
TEST_P(InvoiceForms, ARowsTypedNumbersAreReadOnceByTheirBoxes)
{
    std::optional<Testing::ScopedLocale> german(std::in_place, QLocale(QStringLiteral("de_DE")));
    QWidget *invoice = openInvoice(1, QString());
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(invoice));
    Testing::ClickAndType(invoice, "txtNumber", "R-1");
    Testing::Click(invoice, "cmdAddNewRow");
    auto *editor = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    editor->TakeMaterial(Testing::ChosenMaterial("12", "A-12", "1", "Nut"));
    const int before = Platform::AmountBox::readsSoFar();
    Testing::Type(editor, "txtQuantity", "12,5", false);
    QTest::keyClick(editor->findChild<QLineEdit *>("txtQuantity"), Qt::Key_Tab);
    Testing::Type(editor, "txtUnitPrice", "2", false);
    QTest::keyClick(editor->findChild<QLineEdit *>("txtUnitPrice"), Qt::Key_Tab);
    EXPECT_EQ(text(editor, "txtPrice"), "25,00");
    EXPECT_EQ(Platform::AmountBox::readsSoFar() - before, 2) << "each typed text read once, as its box is left";

    german.reset();
    const Testing::ScopedLocale c(QLocale::c());
    const int typed = Platform::AmountBox::readsSoFar();
    clickOK(editor);
    ASSERT_EQ(Testing::TopForm(), invoice) << Testing::BoxTexts(*presenter).join('|').toStdString();
    EXPECT_EQ(grid(invoice)->TextMatrix(1, 7), "12.5");
    EXPECT_EQ(grid(invoice)->TextMatrix(1, 9), "25.00");
    EXPECT_EQ(text(invoice, "txtTotalPrice"), "30.00");
    clickOK(invoice);
    ASSERT_EQ(FormStack::Count(), 0) << Testing::BoxTexts(*presenter).join('|').toStdString();
    EXPECT_EQ(Platform::AmountBox::readsSoFar(), typed) << "no box read a text again";
    EXPECT_EQ(rows("SELECT r.Quantity, r.PricePerUnit, d.TotalQuantity FROM InvoiceRow r JOIN Depot d"
                   " ON d.InvoiceRowID = r.ObjectID"),
              QStringList({"12.5|2|12.5"}));
    EXPECT_EQ(rows("SELECT Price, TotalPrice FROM Invoice"), QStringList({"25|30"}));

    const QStringList id = rows("SELECT ObjectID FROM Invoice");
    ASSERT_EQ(id.size(), 1);
    QWidget *shown = openInvoice(4, id.front());
    EXPECT_EQ(grid(shown)->TextMatrix(1, 7), "12.5");
    EXPECT_EQ(text(shown, "txtTotalPrice"), "30.00");
    closeForm(shown);
}

// An outgoing row of a German clerk: the lots' quantity of 10 at 12,5 typed,
// tax 20, shows 125,00 and 150,00 and hands back its quantity and price as
// the card takes them.
TEST_P(InvoiceForms, AGermanOutgoingRowOfTenAtTwelveFifty)
{
    const Testing::ScopedLocale german(QLocale(QStringLiteral("de_DE")));
    MivoInvoices::frmInvoiceRow *editor = openOutgoingRow();
    ASSERT_NE(editor, nullptr);
    editor->setProperty("Tax", QVariant::fromValue(Currency::fromInt(20)));
    editor->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
    MivoCommon::TextArray chosen(12, 2);
    for (int r = 1; r <= 2; ++r) {
        chosen(1, r) = "3";
        chosen(4, r) = QString::number(900 + r);
        chosen(12, r) = r == 1 ? "-7.5" : "-2.5"; // the chooser's amounts, as the program hands them
    }
    editor->TakeChosenLots(chosen);
    EXPECT_EQ(text(editor, "txtQuantity"), "10");
    Testing::Type(editor, "txtUnitPrice", "12,5");
    EXPECT_EQ(text(editor, "txtPrice"), "125,00");
    EXPECT_EQ(text(editor, "txtTotalPrice"), "150,00");
    ok(editor);
    ASSERT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    EXPECT_EQ(answer.value(8, 1), "10");
    // What leaves the row is canonical, whatever the desktop.
    EXPECT_EQ(answer.value(9, 1), "12.5");
    EXPECT_EQ(answer.value(10, 1), "125.00");
    MivoInvoices::InvoiceData data;
    data.tax = Currency::fromInt(20);
    Currency quantity, price;
    ASSERT_TRUE(Currency::parse(answer.value(8, 1), quantity));
    ASSERT_TRUE(Currency::parse(answer.value(9, 1), price));
    data.rows.push_back({answer.value(3, 1), answer.value(1, 1), answer.value(2, 1), answer.value(4, 1),
                         answer.value(5, 1), answer.value(6, 1), answer.value(7, 1), quantity, price});
    MivoInvoices::CalculateAll(data);
    EXPECT_EQ(data.price, Currency::fromInt(125));
    EXPECT_EQ(data.totalPrice, Currency::fromInt(150));
}

// The delivery form picks invoices from the list, refuses one twice and
// saves its links; the delivery list finds it by number.
TEST_P(InvoiceForms, DeliveryPicksInvoicesAndSavesItsLinks)
{
    const QString today = MivoDataBase::GetServerDate(true).toString("yyyy-MM-dd 00:00:00");
    insertRow("Invoice", 40, Start, Open, "Number, InvoiceDate, InvoiceStatus, SupplierID, StoreDate",
              {"P-40", today, 1, 7, Start});
    QWidget *deliveries = MivoForms::SharedForm(QStringLiteral("frmDeliveries"));
    ASSERT_NE(deliveries, nullptr);
    deliveries->setProperty("StartPosition", true);
    ASSERT_TRUE(MivoForms::ShowMivoForm(deliveries, nullptr, true));
    Testing::Click(deliveries, "cmdView");
    ASSERT_EQ(presenter->boxes.size(), 1u); // "ChooseDelivery": the list is empty
    presenter->boxes.clear();
    Testing::Click(deliveries, "cmdAddNew");
    QWidget *delivery = Testing::TopForm();
    ASSERT_EQ(delivery->objectName(), "frmDelivery");
    ok(delivery);
    ASSERT_EQ(presenter->boxes.size(), 1u); // "EnterDeliveryNumber"
    presenter->boxes.clear();
    delivery->findChild<QLineEdit *>("txtNumber")->setText("D-9");
    for (int pick = 0; pick < 2; ++pick) {
        Testing::Click(delivery, "cmdAddNewInvoice");
        QWidget *picker = Testing::TopForm();
        ASSERT_EQ(picker->objectName(), "frmInvoices");
        ASSERT_EQ(picker->findChild<FlexGrid *>("flexCommon")->Rows(), 2);
        ok(picker);
        ASSERT_EQ(Testing::TopForm(), delivery);
    }
    ASSERT_EQ(presenter->boxes.size(), 1u); // "ExistingInvoice" for the second pick
    presenter->boxes.clear();
    ASSERT_EQ(delivery->findChild<FlexGrid *>("flexInvoice")->Rows(), 2);
    MivoForms::ClearSaveNotice();
    ok(delivery);
    ASSERT_EQ(Testing::TopForm(), deliveries);
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("DeliverySaved", {"D-9", "1"}));
    EXPECT_EQ(rows("SELECT d.Number, l.InvoiceID FROM Delivery d JOIN DeliveryInvoice l ON l.DeliveryID = d.ObjectID"),
              QStringList({"D-9|40"}));
    FlexGrid *list = deliveries->findChild<FlexGrid *>("flexCommon");
    ASSERT_EQ(list->Rows(), 2);
    EXPECT_EQ(list->TextMatrix(0, 2), "Delivery date");
    EXPECT_EQ(list->TextMatrix(1, 0), "D-9");
}

// An invoice or a delivery added from its list whose search does not find
// it (another number) is listed all the same and selected; the search stays
// as typed.
TEST_P(InvoiceForms, ARecordAddedFromTheListIsShownAndSelectedThoughTheSearchHidesIt)
{
    const QString today = MivoDataBase::GetServerDate(true).toString("yyyy-MM-dd 00:00:00");
    insertRow("Customer", 5, Start, Open, "Number, Name", {"C-5", "Brill"});
    insertRow("Invoice", 41, Start, Open, "Number, InvoiceDate, InvoiceStatus, SupplierID, StoreDate",
              {"P-1", today, 1, 7, Start});
    insertRow("OutgoingInvoice", 42, Start, Open, "Number, InvoiceDate, InvoiceStatus, CustomerID, StoreDate",
              {"F-1", today, 1, 5, Start});
    insertRow("Delivery", 43, Start, Open, "Number, DeliveryDate", {"D-1", today});
    const struct {
        const char *what, *form, *table, *card, *number;
        bool outgoing;
        QString found;
    } cases[] = {
        {"purchase invoice", "frmInvoices", "Invoice", "frmInvoice", "INV-9", false, "P-1"},
        {"outgoing invoice", "frmInvoices", "OutgoingInvoice", "frmInvoice", "OUT-9", true, "F-1"},
        {"delivery", "frmDeliveries", "Delivery", "frmDelivery", "DEL-9", false, "D-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *list = OpenInvoiceList(c.form, c.outgoing);
        ASSERT_NE(list, nullptr);
        auto *g = list->findChild<FlexGrid *>("flexCommon");
        const QString pattern = c.found.left(2) + u'%';
        Testing::ClickAndType(list, "txtNumber", pattern);
        Testing::Click(list, "cmdSearch");
        ASSERT_EQ(Testing::Column(g, 0), QStringList{c.found});

        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), c.card);
        Testing::ClickAndType(card, "txtNumber", c.number);
        if (QString::fromLatin1(c.card) == "frmInvoice") { ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(card)); }
        clickOK(card);
        ASSERT_EQ(Testing::TopForm(), list) << Testing::BoxTexts(*presenter).join('|').toStdString();
        EXPECT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();

        EXPECT_EQ(Testing::Column(g, 0), (QStringList{c.found, c.number}));
        EXPECT_EQ(Testing::SelectedText(g, 0), c.number);
        EXPECT_EQ(Testing::SelectedText(g, 1),
                  rows(QStringLiteral("SELECT ObjectID FROM %1 WHERE Number = '%2'").arg(c.table, c.number)).value(0));
        EXPECT_EQ(Testing::SelectedText(g, 2), g->TextMatrix(1, 2)) << "dated today, as shown";
        EXPECT_EQ(list->findChild<QLineEdit *>("txtNumber")->text(), pattern);
        Testing::SaveScreenshot(list, QStringLiteral("invoice_lists_added_%1").arg(QString::fromLatin1(c.table)));
        closeForm(list);
    }
}

// The incoming wizard's invoice chooser adds and changes no invoice, for
// the wizard takes only an invoice of a delivery: a line under its search
// says where one is made. Made there (a delivery, its Invoices' Add New,
// the list's Add New), the invoice is taken by the wizard without a word;
// one of no delivery is refused with the same way told.
TEST_P(InvoiceForms, TheWizardsInvoiceChooserIsLockedAndSaysWhereAnInvoiceIsMade)
{
    MivoMaterials::RegisterMaterialTypes();
    MivoIncoming::RegisterIncomeForms();
    const QString today = MivoDataBase::GetServerDate(true).toString("yyyy-MM-dd 00:00:00");
    insertRow("Invoice", 40, Start, Open, "Number, InvoiceDate, InvoiceStatus, SupplierID, StoreDate",
              {"P-40", today, 1, 7, Start});
    QWidget *w = MivoForms::NewForm(QStringLiteral("frmMaterialIncome"));
    ASSERT_NE(w, nullptr);
    w->setProperty("MaterialType", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(w, nullptr, true));
    QApplication::processEvents();

    // From the wizard: locked, though the user may add invoices; the line says where.
    Testing::Click(w, "cmdInvoice");
    QWidget *list = Testing::TopForm();
    ASSERT_EQ(list->objectName(), "frmInvoices");
    EXPECT_FALSE(list->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    auto *hint = list->findChild<QLabel *>("lblDeliveredOnly");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisibleTo(list));
    EXPECT_TRUE(hint->text().contains("Orders and deliveries → Deliveries")) << hint->text().toStdString();
    EXPECT_EQ(Testing::UnfitAt(list), "");
    list->grab().save(QCoreApplication::applicationDirPath() + "/wizard_invoice_chooser_locked.png");
    closeForm(list);
    ASSERT_EQ(Testing::TopForm(), w);

    // The way the line tells: a delivery, Add New under its Invoices, Add New in that list.
    QWidget *deliveries = OpenInvoiceList("frmDeliveries", false);
    ASSERT_NE(deliveries, nullptr);
    Testing::Click(deliveries, "cmdAddNew");
    QWidget *delivery = Testing::TopForm();
    ASSERT_EQ(delivery->objectName(), "frmDelivery");
    Testing::ClickAndType(delivery, "txtNumber", "D-9");
    Testing::Click(delivery, "cmdAddNewInvoice");
    QWidget *picker = Testing::TopForm();
    ASSERT_EQ(picker->objectName(), "frmInvoices");
    EXPECT_FALSE(picker->findChild<QLabel *>("lblDeliveredOnly")->isVisibleTo(picker));
    ASSERT_TRUE(picker->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    Testing::Click(picker, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmInvoice");
    Testing::ClickAndType(card, "txtNumber", "INV-9");
    ASSERT_NO_FATAL_FAILURE(fillPurchaseInvoice(card));
    clickOK(card);
    ASSERT_EQ(Testing::TopForm(), picker) << Testing::BoxTexts(*presenter).join('|').toStdString();
    EXPECT_EQ(Testing::SelectedText(picker->findChild<FlexGrid *>("flexCommon"), 0), "INV-9");
    clickOK(picker);
    ASSERT_EQ(Testing::TopForm(), delivery);
    clickOK(delivery);
    ASSERT_EQ(Testing::TopForm(), deliveries) << Testing::BoxTexts(*presenter).join('|').toStdString();
    closeForm(deliveries);
    ASSERT_EQ(Testing::TopForm(), w);
    EXPECT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();

    // Chosen in the wizard: taken without a word.
    Testing::Click(w, "cmdInvoice");
    list = Testing::TopForm();
    ASSERT_EQ(list->objectName(), "frmInvoices");
    auto *g = list->findChild<FlexGrid *>("flexCommon");
    const int row = Testing::Column(g, 0).indexOf("INV-9") + 1;
    ASSERT_GT(row, 0);
    g->SetRow(row);
    g->SetRowSel(row);
    clickOK(list);
    ASSERT_EQ(Testing::TopForm(), w);
    const QString id = rows("SELECT ObjectID FROM Invoice WHERE Number = 'INV-9'").value(0);
    EXPECT_EQ(w->findChild<QLineEdit *>("txtInvoice")->text(), "INV-9");
    EXPECT_EQ(static_cast<MivoIncoming::frmMaterialIncome *>(w)->Context().invoiceId, id);
    EXPECT_TRUE(presenter->boxes.empty()) << Testing::BoxTexts(*presenter).join('|').toStdString();

    // One of no delivery typed: refused, and told where it gets its delivery.
    Testing::Type(w, "txtInvoice", "P-40");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    const QString told = Testing::BoxTexts(*presenter).value(0);
    EXPECT_TRUE(told.startsWith("The invoice belongs to no delivery.")) << told.toStdString();
    EXPECT_TRUE(told.contains("Orders and deliveries → Deliveries")) << told.toStdString();
    presenter->boxes.clear();
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on the date header of the purchase and outgoing invoice
// lists and the delivery list orders the rows by the day (a time included),
// and as a chooser a row still hands back its day as shown.
TEST_P(InvoiceForms, DateHeadersSortByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const char *days[] = {"2027-01-05 00:00:00", "2026-12-15 09:30:00", "2027-01-20 00:00:00"};
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(5 + i);
        insertRow("Invoice", 50 + i, Start, Open, "Number, InvoiceDate, InvoiceStatus, SupplierID, StoreDate",
                  {"P-" + number, days[i], 1, 7, Start});
        insertRow("OutgoingInvoice", 60 + i, Start, Open, "Number, InvoiceDate, InvoiceStatus, CustomerID, StoreDate",
                  {"F-" + number, days[i], 1, 1, Start});
        insertRow("Delivery", 70 + i, Start, Open, "Number, DeliveryDate", {"D-" + number, days[i]});
    }
    const struct {
        const char *what, *form;
        bool outgoing;
        QString prefix;
    } cases[] = {
        {"purchase invoices", "frmInvoices", false, "P-"},
        {"outgoing invoices", "frmInvoices", true, "F-"},
        {"deliveries", "frmDeliveries", false, "D-"},
    };
    const auto numbers = [](FlexGrid *g) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, 0);
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *list = OpenInvoiceList(c.form, c.outgoing);
        ASSERT_NE(list, nullptr);
        list->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2026, 12, 1));
        list->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2027, 1, 31));
        Testing::Click(list, "cmdSearch");
        auto *g = list->findChild<FlexGrid *>("flexCommon");
        ASSERT_EQ(numbers(g), QStringList({c.prefix + "5", c.prefix + "6", c.prefix + "7"}));
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionPressed", Q_ARG(int, 2));
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionClicked", Q_ARG(int, 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(numbers(g), QStringList({c.prefix + "6", c.prefix + "5", c.prefix + "7"}));
        g->SetRow(1);
        MivoCommon::ClearReturnArray();
        ok(list);
        const MivoCommon::TextArray &back = MivoCommon::ReturnArray();
        ASSERT_GE(back.UBound(1), 3);
        EXPECT_EQ(QStringList({back(2, 1), back(3, 1)}), QStringList({c.prefix + "6", "15.12.2026 09:30:00"}));
    }
}

// An outgoing row: its quantity from the chosen lots, its allocations to the
// customer's open order rows (oldest delivery first) checked against it,
// and both handed back with the row.
TEST_P(InvoiceForms, OutgoingRowTakesLotsAndAllocatesOrders)
{
    for (int i = 1; i <= 3; ++i) {
        insertRow("CustomerOrder", 500 + i, Start, Open, "Number, CustomerID, OrderDate",
                  {QStringLiteral("O%1").arg(i), 5, QStringLiteral("2026-01-0%1 00:00:00").arg(4 - i)});
        insertRow("CustomerOrderRow", 600 + i, Start, Open, "CustomerOrderID, MaterialID, MaterialType, DeliveryDate",
                  {500 + i, 40, 8, "2026-02-01 00:00:00"});
        insertRow("OrderInvoice", i, Start, Open,
                  "CustomerOrderRowID, TotalQuantity, RestQuantity, OutgoingInvoiceRowID",
                  {600 + i, "8", i == 2 ? "0" : "8", 0});
    }
    MivoInvoices::frmInvoiceRow *editor = openOutgoingRow();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->property("MaterialType").toInt(), 8);
    EXPECT_TRUE(editor->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    editor->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
    // The finished-product chooser is not built into these tests: nothing to open.
    EXPECT_FALSE(editor->findChild<QPushButton *>("cmdSelectQuantity")->isEnabled());
    // The open order rows only, the older order first on one delivery date.
    FlexGrid *orders = editor->findChild<FlexGrid *>("flexOrders");
    ASSERT_EQ(orders->Rows(), 3);
    EXPECT_EQ(orders->TextMatrix(1, 0), "O3");
    EXPECT_EQ(orders->TextMatrix(2, 0), "O1");
    // Two lots chosen: -2 and -3 make the quantity 5.
    MivoCommon::TextArray chosen(12, 2);
    for (int r = 1; r <= 2; ++r) {
        chosen(1, r) = "3";
        chosen(4, r) = QString::number(900 + r);
        chosen(12, r) = r == 1 ? "-2" : "-3";
    }
    editor->TakeChosenLots(chosen);
    EXPECT_EQ(editor->property("Quantity").value<Currency>(), Currency::fromInt(5));
    editor->findChild<QLineEdit *>("txtUnitPrice")->setText("2");
    orders->SetTextMatrix(1, 13, "4");
    orders->SetTextMatrix(2, 13, "2");
    editor->resize(1024, 768);
    editor->grab().save(QDir::currentPath() + "/invoice_row_outgoing.png");
    // On a small screen the order grid shows every column, its captions whole,
    // and the rows need no scrolling sideways.
    QApplication::processEvents(); // the dialog settles at the size it opens with first
    EXPECT_EQ(Testing::UnfitAt(editor), "");
    EXPECT_EQ(orders->horizontalScrollBar()->maximum(), 0) << "the orders scroll sideways";
    const int last = orders->horizontalHeader()->logicalIndexAt(orders->viewport()->width() - 1);
    EXPECT_EQ(last < 0 ? 13 : last, 13);
    EXPECT_LE(orders->columnViewportPosition(13) + orders->columnWidth(13), orders->viewport()->width());
    auto *pane = editor->findChild<QScrollArea *>("picPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0)
        << pane->widget()->minimumSizeHint().width() << " px wide in " << pane->viewport()->width();
    editor->grab().save(QDir::currentPath() + "/invoice_row_outgoing_small.png");
    ok(editor);
    ASSERT_EQ(presenter->boxes.size(), 1u); // 6 allocated of 5: "WrongQuantity"
    EXPECT_TRUE(presenter->boxes[0].text.contains("add up")) << presenter->boxes[0].text.toStdString();
    presenter->boxes.clear();
    orders->SetTextMatrix(2, 13, "-1");
    ok(editor);
    ASSERT_TRUE(presenter->boxes.empty()) << presenter->boxes.back().text.toStdString();
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    EXPECT_EQ(answer.value(3, 1), "3");
    EXPECT_EQ(answer.value(8, 1), "5");
    EXPECT_EQ(answer.value(10, 1), "10.00");
    // Allocations 4 and -1 on order rows 3 and 1; the lots in row 2.
    EXPECT_EQ(answer.value(11, 1), "3");
    EXPECT_EQ(answer.value(13, 1), "4");
    EXPECT_EQ(answer.value(14, 1), "1");
    EXPECT_EQ(answer.value(16, 1), "-1");
    EXPECT_EQ(answer.value(4, 2), "901");
    EXPECT_EQ(answer.value(10, 2), "-2");
    EXPECT_EQ(answer.value(14, 2), "902");
    EXPECT_EQ(answer.value(20, 2), "-3");
}

// The quantity given to an order row is refused outside 0 to the row's rest
// however the person goes on after typing it: OK clicked with the mouse
// while the focus is still in the box, or Enter. The row stays open with the
// allocation it had, the box's message shows once and the focus stays in the
// box; mended, OK hands the row back with the quantity typed.
TEST_P(InvoiceForms, ARefusedOrderQuantityKeepsTheRowOpen)
{
    insertRow("CustomerOrder", 501, Start, Open, "Number, CustomerID, OrderDate", {"O1", 5, "2026-01-03 00:00:00"});
    insertRow("CustomerOrderRow", 601, Start, Open, "CustomerOrderID, MaterialID, MaterialType, DeliveryDate",
              {501, 40, 8, "2026-02-01 00:00:00"});
    insertRow("OrderInvoice", 1, Start, Open, "CustomerOrderRowID, TotalQuantity, RestQuantity, OutgoingInvoiceRowID",
              {601, "8", "8", 0});
    MivoInvoices::frmInvoiceRow *editor = openOutgoingRow();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
    MivoCommon::TextArray chosen(12, 1);
    chosen(1, 1) = "3";
    chosen(4, 1) = "901";
    chosen(12, 1) = "-5";
    editor->TakeChosenLots(chosen);
    FlexGrid *orders = editor->findChild<FlexGrid *>("flexOrders");
    ASSERT_EQ(orders->Rows(), 2);
    const auto retype = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    retype(editor->findChild<QLineEdit *>("txtUnitPrice"), "2");
    auto *given = editor->findChild<QLineEdit *>("txtOrderQuantity");
    const QString allocated = orders->TextMatrix(1, 13);
    enum Way { MouseOnOk, Enter };
    for (const char *typed : {"9", "-1", "x"})
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(typed) + (way == MouseOnOk ? " OK" : " Enter"));
            presenter->boxes.clear();
            orders->SetRow(1);
            retype(given, QString::fromLatin1(typed));
            if (way == MouseOnOk) Testing::ClickOK(editor);
            if (way == Enter) QTest::keyClick(given, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(Testing::TopForm(), editor);
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, QString::fromLatin1(typed) == "x"
                                                    ? "Please enter a number."
                                                    : "The value must be between 0 and 8.");
            EXPECT_EQ(QApplication::focusWidget(), given);
            EXPECT_EQ(orders->TextMatrix(1, 13), allocated) << "nothing given to the order row";
        }
    presenter->boxes.clear();
    retype(given, "5");
    Testing::ClickOK(editor);
    ASSERT_NE(Testing::TopForm(), editor)
        << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    EXPECT_EQ(answer.value(10, 1), "10.00") << "the price of the unit price typed";
    EXPECT_EQ(answer.value(11, 1), "1");
    EXPECT_EQ(answer.value(13, 1), "5");
}

// A new invoice preselects the currency the settings show: the stored
// default, or with none stored the desktop locale's currency when the list
// has it, else the first of the list, as the settings form shows it.
TEST_P(InvoiceForms, NewInvoicesPreselectTheSettingsCurrency)
{
    const auto shown = [](QWidget *form) { return form->findChild<QComboBox *>("cboCurrency")->currentText(); };
    // The settings list the currencies of the program's tables.
    if (!MivoDataBase::FindTableDecl(QStringLiteral("CurrencyType")))
        MivoDataBase::RegisterTables({{QStringLiteral("CurrencyType"),
                                       {MivoDataBase::Column("Abbreviation", MivoDataBase::ColumnKind::Text, 10)},
                                       true,
                                       {}}});
    const QLocale us(QLocale::English, QLocale::UnitedStates), japan(QLocale::Japanese, QLocale::Japan);
    const struct {
        const char *what, *stored;
        QLocale desktop;
        const char *currency;
    } cases[] = {
        {"none stored, the desktop's listed", "", us, "USD"},
        {"none stored, the desktop's not listed: the first", "", japan, "EUR"},
        {"the stored one before the desktop's", "1", us, "EUR"},
        {"the stored one", "2", japan, "USD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Testing::ScopedDesktopLocale desktop(c.desktop);
        ASSERT_TRUE(direct->execute("DELETE FROM MivoProperty WHERE Name = 'DefaultCurrency'"));
        if (*c.stored)
            insertRow("MivoProperty", 900, Start, Open, "Number, Name, Value", {"", "DefaultCurrency", c.stored});
        QWidget *settings = MivoForms::SharedForm(QStringLiteral("frmProperty"));
        ASSERT_NE(settings, nullptr);
        settings->setProperty("Action", 2);
        ASSERT_TRUE(MivoForms::ShowMivoForm(settings, nullptr, true));
        EXPECT_EQ(shown(settings), c.currency);
        closeForm(settings);
        QWidget *invoice = openInvoice(1, QString());
        EXPECT_EQ(shown(invoice), c.currency);
        EXPECT_EQ(invoice->findChild<QLabel *>("lblTotalPriceCurrency")->text(), c.currency);
        if (c.desktop == us && !*c.stored) {
            invoice->resize(1024, 768);
            invoice->grab().save(QCoreApplication::applicationDirPath() + "/invoice_desktop_currency.png");
        }
        closeForm(invoice);
    }
}

PELVARINE_BOTH_ENGINES(InvoiceForms);
