// The stock list opened from the menu and worked with keys and clicks: the
// rows loaded and filtered, an issue from a row through the row editor, a
// block line added through its dialog, the rows read again after each, and
// the stock report of the kind. Each form shown is saved as a picture in the
// test's build folder.

#include "stock/frmStockIncomeOut.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/CurrentUser.h"
#include "materials/MaterialTables.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "stock/StockForms.h"
#include "stock/service/StockTestData_test.h"
#include "testing/LocalNumbers.h"
#include "testing/UserInput.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Testing::Caption;
using Testing::Click;
using Testing::Type;

using Platform::FlexGrid;
using StockTesting::From;
using StockTesting::Open;

class StockListForm : public FormTesting::FormFixture<StockTesting::StockData> {
protected:
    void Register() override
    {
        MivoForms::RegisterShell();
        MivoMaterials::RegisterMaterialLinkTables();
        MivoStock::RegisterStockForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
    }
    void Restore() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
    // The articles' stock list as its menu command opens it; nullptr when it opened none.
    static QWidget *OpenArticleStock()
    {
        QWidget *list = nullptr;
        const bool ran =
            MivoForms::RunMenuCommand("StoreArticle", nullptr, [&list](QWidget *form, int action, int type, int, bool) {
                form->setProperty("Action", action);
                form->setProperty("MaterialType", type);
                list = form;
                return MivoForms::ShowMivoForm(form, nullptr, true);
            });
        QApplication::processEvents();
        return ran ? list : nullptr;
    }
    static QString Text(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name)->text(); }
    static QString Amount(const QString &text)
    {
        Currency c;
        return Currency::parse(text, c) ? c.toString() : text;
    }
    static void Picture(QWidget *w, const QString &name)
    {
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/stock-") + name + ".png");
    }
    QStringList Boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
};

TEST_P(StockListForm, ListIssueBlockAndReportFromTheMenu)
{
    masterRows();
    insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable", {900, 1, true});
    stockRow(1, 1, 1, "L-1", "B-1", "20", "20");
    stockRow(2, 1, 2, "L-2", "B-2", "10", "10");
    stockRow(3, 1, 1, "L-3", "B-3", "7", "0");

    QWidget *list = OpenArticleStock();
    ASSERT_NE(list, nullptr);
    list->resize(1100, 700);
    auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
    ASSERT_EQ(grid->Rows(), 1) << "empty until Result";
    EXPECT_TRUE(list->findChild<QPushButton *>("cmdBlock")->isVisible());

    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, 0), "A-1");
    EXPECT_EQ(grid->TextMatrix(1, 19), "Bolt");
    EXPECT_EQ(grid->TextMatrix(1, 20), "P-1");
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "30");
    Picture(list, "list");

    // Filters: a typed lot number, then the used-up rows.
    Type(list, "txtLotNumber", "L-2");
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 23), "Annex");
    Click(list, "cmdClear");
    list->findChild<QCheckBox *>("chkOut")->setChecked(true);
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 25), "L-3");
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "7");
    list->findChild<QCheckBox *>("chkOut")->setChecked(false);
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);

    // An issue from the first row: nothing refused first, then 5 to the press.
    grid->SetRow(1);
    Click(list, "cmdOutgoing");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    editor->resize(900, 650);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(Amount(Text(editor, "txtRestQuantity")), "20");
    EXPECT_TRUE(editor->findChild<QWidget *>("fraOutgoing")->isVisible());
    EXPECT_FALSE(editor->findChild<QWidget *>("fraBlock")->isVisible());
    Type(editor, "txtQuantity", "0");
    Type(editor, "txtEmployee", "E-1");
    EXPECT_EQ(editor->findChild<QLabel *>("lblEmployeeInfo")->text(), "Ann");
    Testing::CaptionOK(editor);
    EXPECT_EQ(Boxes(), QStringList{"QuantityGreaterThanZero"});
    ASSERT_EQ(Testing::TopForm(), editor);
    Type(editor, "txtQuantity", "5");
    Type(editor, "txtWorkplace", "WP-1");
    EXPECT_EQ(editor->findChild<QLabel *>("lblWorkplaceInfo")->text(), "Press");
    Picture(editor, "issue");
    Testing::CaptionOK(editor);
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(Amount(grid->TextMatrix(1, 28)), "15") << "the row is read again";
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "25");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction WHERE EndStoreID = 1 AND WorkplaceID = 1"), 1);

    // A block line of 4 on the same row through its dialog.
    Click(list, "cmdBlock");
    editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    editor->resize(900, 650);
    EXPECT_TRUE(editor->findChild<QWidget *>("fraBlock")->isVisible());
    Click(editor, "cmdAdd");
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmStockIncomeBlock");
    Type(dialog, "txtQuantity", "4");
    EXPECT_EQ(Text(dialog, "txtTotalQuantity"), "4");
    EXPECT_EQ(Text(dialog, "txtQuantity"), "0");
    Picture(dialog, "block-line");
    Testing::CaptionOK(dialog);
    ASSERT_EQ(Testing::TopForm(), editor);
    auto *lines = editor->findChild<FlexGrid *>("flexBlock");
    ASSERT_EQ(lines->Rows(), 2);
    EXPECT_EQ(Amount(Text(editor, "txtBlockQuantity")), "4");
    EXPECT_EQ(Amount(Text(editor, "txtRestQuantity")), "11");
    Picture(editor, "block");
    Testing::CaptionOK(editor);
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(Amount(grid->TextMatrix(1, 28)), "11");
    EXPECT_EQ(Amount(grid->TextMatrix(1, 29)), "4");

    // A double click only shows the row: nothing to save, the material's
    // choosers locked, its block line listed.
    QMetaObject::invokeMethod(grid, "DblClick");
    QApplication::processEvents();
    editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    EXPECT_FALSE(editor->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    EXPECT_FALSE(editor->findChild<QPushButton *>("cmdChooseMaterial")->isEnabled());
    EXPECT_EQ(editor->findChild<FlexGrid *>("flexBlock")->Rows(), 2);
    Testing::CaptionClose(editor);
    ASSERT_EQ(Testing::TopForm(), list);

    // The report: one line for the material and its parent over both warehouses.
    Click(list, "cmdReport");
    QWidget *report = Testing::TopForm();
    ASSERT_EQ(report->objectName(), "frmStockIncomeOutReport");
    report->resize(1100, 700);
    auto *sums = report->findChild<FlexGrid *>("flexStockIncome");
    EXPECT_EQ(sums->Rows(), 1) << "empty until Result";
    Click(report, "cmdResult");
    ASSERT_EQ(sums->Rows(), 2);
    EXPECT_EQ(sums->TextMatrix(1, 0), "A-1");
    EXPECT_EQ(sums->TextMatrix(1, 8), "W-2");
    EXPECT_EQ(Amount(sums->TextMatrix(1, 10)), "21");
    EXPECT_EQ(Amount(Text(report, "txtTotal")), "21");
    Picture(report, "report");
    Testing::CaptionClose(report);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_TRUE(presenter->reports.empty());
}

// A German storekeeper issues 5 of 20 from a row priced 2,50 and blocks 2,5
// of what is left: the row editor shows the blocked quantity and the rest
// as the storekeeper reads them, and the issue and the block store what the
// same work stores under C.
TEST_P(StockListForm, AnIssueAndABlockOfAPricedRowAreStoredAlikeInGermanAndInC)
{
    masterRows();
    insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable", {900, 1, true});
    stockRow(1, 1, 1, "L-C", "B-1", "20", "20");
    stockRow(2, 1, 1, "L-D", "B-2", "20", "20");
    const struct {
        QLocale locale;
        const char *lot;
    } works[] = {{QLocale::c(), "L-C"}, {QLocale(QStringLiteral("de_DE")), "L-D"}};
    for (const auto &work : works) {
        SCOPED_TRACE(work.lot);
        const Testing::ScopedLocale scoped(work.locale);
        QWidget *list = OpenArticleStock();
        ASSERT_NE(list, nullptr);
        auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
        Click(list, "cmdResult");
        int row = 0;
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 25) == QString::fromLatin1(work.lot)) row = r;
        ASSERT_GT(row, 0);
        grid->SetRow(row);
        Click(list, "cmdOutgoing");
        QWidget *editor = Testing::TopForm();
        ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
        Type(editor, "txtQuantity", "5");
        Type(editor, "txtEmployee", "E-1");
        Type(editor, "txtWorkplace", "WP-1");
        Testing::CaptionOK(editor);
        EXPECT_TRUE(Boxes().isEmpty());
        ASSERT_EQ(Testing::TopForm(), list);

        grid->SetRow(row);
        Click(list, "cmdBlock");
        editor = Testing::TopForm();
        ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
        Click(editor, "cmdAdd");
        QWidget *dialog = Testing::TopForm();
        ASSERT_EQ(dialog->objectName(), "frmStockIncomeBlock");
        Type(dialog, "txtQuantity", Testing::Local("2.5"));
        Testing::CaptionOK(dialog);
        ASSERT_EQ(Testing::TopForm(), editor) << Boxes().join('|').toStdString();
        EXPECT_EQ(Text(editor, "txtBlockQuantity"), Testing::Local("2.5"));
        EXPECT_EQ(Text(editor, "txtRestQuantity"), Testing::Local("12.5"));
        Testing::CaptionOK(editor);
        EXPECT_TRUE(Boxes().isEmpty());
        ASSERT_EQ(Testing::TopForm(), list);
        Testing::CaptionClose(list);
    }
    const auto stored = [this](int id) {
        const QString row = QString::number(id);
        return rows("SELECT Quantity, PricePerUnit FROM ArticleProduction WHERE EndStoreID = " + row)
               + rows("SELECT RestQuantity, BlockedQuantity FROM ArticleEndStore WHERE ObjectEndDate >= "
                      "'9999-12-31 23:59:59' AND ObjectID = "
                      + row);
    };
    EXPECT_EQ(stored(1), QStringList({"5|2.5", "12.5|2.5"}));
    EXPECT_EQ(stored(2), stored(1));
}

// The list and its report are one form each, shown again at each opening:
// opened again from the menu, each starts at the total of its own empty
// grid, not at the total of the list shown before, until Result.
TEST_P(StockListForm, AListOpenedAgainStartsAtItsOwnTotal)
{
    masterRows();
    stockRow(1, 1, 1, "L-1", "B-1", "20", "20");
    stockRow(2, 1, 2, "L-2", "B-2", "10", "10");
    QWidget *list = OpenArticleStock();
    ASSERT_NE(list, nullptr);
    Click(list, "cmdResult");
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "30");
    Click(list, "cmdReport");
    QWidget *report = Testing::TopForm();
    ASSERT_EQ(report->objectName(), "frmStockIncomeOutReport");
    Click(report, "cmdResult");
    EXPECT_EQ(Amount(Text(report, "txtTotal")), "30");
    Testing::CaptionClose(report);
    Testing::CaptionClose(list);
    ASSERT_EQ(FormStack::Count(), 0);

    QWidget *again = OpenArticleStock();
    ASSERT_NE(again, nullptr);
    list = again;
    list->resize(1024, 600);
    ASSERT_EQ(list->findChild<FlexGrid *>("flexStockIncome")->Rows(), 1) << "empty until Result";
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "0");
    Picture(list, "list-opened-again");
    Click(list, "cmdReport");
    report = Testing::TopForm();
    ASSERT_EQ(report->objectName(), "frmStockIncomeOutReport");
    EXPECT_EQ(Amount(Text(report, "txtTotal")), "0");
    Click(report, "cmdResult");
    EXPECT_EQ(Amount(Text(report, "txtTotal")), "30");
    Testing::CaptionClose(report);
    Click(list, "cmdResult");
    EXPECT_EQ(Amount(Text(list, "txtTotal")), "30");
}

// The boxes of the row editor and the block line dialog refuse what they
// cannot take however the person goes on after typing: OK clicked with the
// mouse while the focus is still in the box, or Enter. The box's message
// shows once, the focus stays in the box and nothing is stored: an addition
// that is no number no longer lets the rest of the change be saved.
TEST_P(StockListForm, TypedValuesAreRefusedAtOkAsWhenLeft)
{
    masterRows();
    insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable", {900, 1, true});
    stockRow(1, 1, 1, "L-1", "B-1", "20", "20");
    QWidget *list = OpenArticleStock();
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 2);
    const auto retype = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    const QString stored = QStringLiteral("SELECT WarehouseID, RestQuantity, BlockedQuantity FROM ArticleEndStore "
                                          "WHERE ObjectID = 1 AND ObjectEndDate = '9999-12-31 23:59:59'");
    const QStringList before = rows(stored);
    enum Way { MouseOnOk, Enter };
    const struct {
        const char *button, *box, *typed, *message;
    } cases[] = {
        {"cmdChange", "txtAdditionQuantity", "x", "EnterDigitAdditionQuantity"},
        {"cmdOutgoing", "txtQuantity", "x", "EnterDigit"},
        {"cmdBlock", "txtQuantity", "x", "EnterDigit"},
    };
    for (const auto &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.button) + " " + c.box + (way == MouseOnOk ? " OK" : " Enter"));
            Boxes();
            grid->SetRow(1);
            Click(list, c.button);
            QWidget *editor = Testing::TopForm();
            ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
            QWidget *form = editor;
            if (QString::fromLatin1(c.button) == "cmdBlock") {
                Click(editor, "cmdAdd");
                form = Testing::TopForm();
                ASSERT_EQ(form->objectName(), "frmStockIncomeBlock");
            } else if (QString::fromLatin1(c.button) == "cmdChange") {
                // The change moves the row to the other warehouse.
                editor->findChild<QLineEdit *>("txtWarehouse")->setProperty("Key", "2");
            }
            form->activateWindow();
            QLineEdit *box = form->findChild<QLineEdit *>(c.box);
            retype(box, QString::fromLatin1(c.typed));
            if (way == MouseOnOk) Testing::ClickOK(form);
            if (way == Enter) QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
            // The box's refusal, with the form's own checks when OK joins them.
            const QStringList told = Boxes();
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QString::fromLatin1(c.message))) << told[0].toStdString();
            ASSERT_EQ(Testing::TopForm(), form);
            if (told[0] == QString::fromLatin1(c.message)) { EXPECT_EQ(QApplication::focusWidget(), box); }
            EXPECT_EQ(rows(stored), before);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction"), 0);
            if (form != editor) {
                // Mended and OK clicked at once: the line takes the quantity typed.
                retype(box, "4");
                Testing::ClickOK(form);
                ASSERT_EQ(Testing::TopForm(), editor) << Boxes().join('|').toStdString();
                EXPECT_EQ(editor->findChild<FlexGrid *>("flexBlock")->Rows(), 2);
                EXPECT_EQ(Amount(Text(editor, "txtBlockQuantity")), "4");
            }
            Testing::CaptionClose(editor);
            ASSERT_EQ(Testing::TopForm(), list);
        }
}

// The addition of a change is read the way the desktop writes numbers: on a
// German desktop "12,5" adds 12,5 to a rest of 4. A text that is no number
// there ("1.000", which once added 1) is refused by the addition's box with
// its own message, at OK clicked with the mouse and at Enter alike, the focus
// kept in the box, and the change stores nothing, as the quantity box of an
// issue refuses the same text.
TEST_P(StockListForm, AnAdditionIsReadTheWayTheDesktopWritesNumbers)
{
    masterRows();
    insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable", {900, 1, true});
    stockRow(1, 1, 1, "L-1", "B-1", "20", "4");
    const auto retype = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    const auto stored = [this] {
        return current("ArticleEndStore", 1, "RestQuantity") + "|" + current("ArticleEndStore", 1, "WarehouseID");
    };
    struct Case {
        const char *locale, *typed, *box; // the box to type in: the addition, or an issue's quantity
        bool enter;
        const char *stored; // the rest and warehouse after OK; nullptr: refused
    };
    std::vector<Case> cases;
    for (const Testing::UnreadableNumber &n : Testing::UnreadableNumbers)
        for (const char *box : {"txtAdditionQuantity", "txtQuantity"})
            for (const bool enter : {false, true}) cases.push_back({n.locale, n.typed, box, enter, nullptr});
    cases.push_back({"de_DE", "12,5", "txtAdditionQuantity", false, "16.5|2"});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed + " " + c.box + (c.enter ? " Enter" : " OK"));
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        const bool change = QString::fromLatin1(c.box) == "txtAdditionQuantity";
        QWidget *list = OpenArticleStock();
        ASSERT_NE(list, nullptr);
        auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
        Click(list, "cmdResult");
        ASSERT_EQ(grid->Rows(), 2);
        grid->SetRow(1);
        Boxes();
        Click(list, change ? "cmdChange" : "cmdOutgoing");
        QWidget *editor = Testing::TopForm();
        ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
        editor->activateWindow();
        if (change) {
            // The change moves the row to the other warehouse.
            editor->findChild<QLineEdit *>("txtWarehouse")->setProperty("Key", "2");
        } else {
            Type(editor, "txtEmployee", "E-1");
            Type(editor, "txtWorkplace", "WP-1");
        }
        QLineEdit *box = editor->findChild<QLineEdit *>(c.box);
        retype(box, QString::fromLatin1(c.typed));
        if (c.enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            Testing::ClickOK(editor);
        QApplication::processEvents();
        if (c.stored) {
            EXPECT_TRUE(Boxes().isEmpty());
            EXPECT_EQ(Testing::TopForm(), list);
            EXPECT_EQ(stored(), c.stored);
        } else {
            // The box's refusal, with the editor's own checks joined at OK.
            const QString message = change ? "EnterDigitAdditionQuantity" : "EnterDigit";
            const QStringList told = Boxes();
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(message)) << told[0].toStdString();
            ASSERT_EQ(Testing::TopForm(), editor);
            if (told[0] == message) { EXPECT_EQ(QApplication::focusWidget(), box); }
            EXPECT_EQ(stored(), "4|1");
            EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction"), 0);
            Testing::CaptionClose(editor);
            ASSERT_EQ(Testing::TopForm(), list);
        }
        Testing::CaptionClose(list);
        ASSERT_EQ(FormStack::Count(), 0);
    }
}

// Store dates show in the desktop's format (German here, where the text
// order of "05.01.2027" and "15.12.2026" is not their order in time): the list
// sorts them by the day from their header, and the row opened after the
// sort shows its own stored date.
TEST_P(StockListForm, StoreDatesShowInTheDesktopsFormatAndSortByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    masterRows();
    const struct {
        const char *lot, *barcode, *stored;
    } rows[] = {{"L-1", "B-1", "2027-01-05 00:00:00"},
                {"L-2", "B-2", "2026-12-15 09:30:00"},
                {"L-3", "B-3", "2027-01-20 00:00:00"}};
    int id = 0;
    for (const auto &r : rows) {
        stockRow(++id, 1, 1, r.lot, r.barcode, "5", "5");
        ASSERT_TRUE(direct->execute(
            QString("UPDATE ArticleEndStore SET StoreDate = '%1' WHERE ObjectID = %2").arg(r.stored).arg(id)));
    }
    QWidget *list = OpenArticleStock();
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 4);
    const auto shown = [grid](int column) {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r) texts << grid->TextMatrix(r, column);
        return texts;
    };
    QStringList listed = shown(24);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"05.01.2027", "15.12.2026", "20.01.2027"}));

    // A click on the date's header orders the rows by the day, whole rows moving.
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionPressed", Q_ARG(int, 24));
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionClicked", Q_ARG(int, 24));
    QApplication::processEvents();
    EXPECT_EQ(shown(24), QStringList({"15.12.2026", "05.01.2027", "20.01.2027"}));
    EXPECT_EQ(shown(25), QStringList({"L-2", "L-1", "L-3"}));

    // The row opened is the one shown, with its stored date and time.
    grid->SetRow(1);
    QMetaObject::invokeMethod(grid, "DblClick");
    QApplication::processEvents();
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    EXPECT_EQ(Text(editor, "txtLotNumber"), "L-2");
    EXPECT_EQ(Text(editor, "txtDate"), "15.12.2026 09:30:00");
    Testing::CaptionClose(editor);
    ASSERT_EQ(Testing::TopForm(), list);
}

PELVARINE_BOTH_ENGINES(StockListForm);

} // namespace
