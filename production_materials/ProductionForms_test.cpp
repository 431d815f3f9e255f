// The forms of materials in production driven with clicks on both engines:
// the list from the menu with a return through the row editor and the
// report; a tool calibrated twice through the editor, the history and the
// period dialog, with a substitute chosen from the list as a chooser; the
// chooser's one-piece check; the criteria card picking its tool from the
// list; the stock row's "Calibration" button opening the history of the
// record the booking of the tool wrote. Each form is saved as a picture.

#include "production_materials/ProductionFixture_test.h"
#include "production_materials/ToolCalibrationForms.h"
#include "production_materials/frmProductionIncomeOutRow.h"

#include "common/ReturnArray.h"
#include "lots/service/LotOperationLists.h"
#include "shell/HistoryGrid.h"
#include "stock/StockForms.h"
#include "stock/frmStockIncomeOutRow.h"
#include "stock/service/StockBooking.h"
#include "tests/TestKinds.h"
#include "tests/frmCriteria.h"
#include "core/DayTexts.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "shell/SaveNotice.h"
#include "shell/StackedForm.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace ProductionTesting;
using MivoProductionMaterials::frmProductionIncomeOutRow;
using MivoProductionMaterials::frmToolCalibrate;
using MivoProductionMaterials::frmToolCalibration;

class ProductionForms : public ProductionTest {
protected:
    // The calibration period dialog for the Action, one month from 31 Jan
    // 2024, shown on the stack; nullptr when it could not be shown.
    frmToolCalibrate *openPeriodDialog(int action)
    {
        auto *dialog = qobject_cast<frmToolCalibrate *>(MivoForms::NewForm("frmToolCalibrate"));
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->setProperty("Action", action);
        dialog->setProperty("ID", "0");
        dialog->SetPeriod("1");
        dialog->SetPeriodType("2");
        dialog->SetStartDate("2024-01-31");
        const bool shown = MivoForms::ShowMivoForm(dialog, nullptr, true);
        EXPECT_TRUE(shown);
        return shown ? dialog : nullptr;
    }
    void Register() override
    {
        ProductionTest::Register();
        MivoTests::RegisterTestForms();
        MivoStock::RegisterStockForms();
    }
    // Selects the list row of the production key.
    static bool selectKey(QWidget *list, const QString &key)
    {
        Platform::FlexGrid *g = grid(list);
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == key) return g->SetRow(r);
        return false;
    }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static QString cell(QWidget *w, int row, int column) { return grid(w)->TextMatrix(row, column); }
    // Row 1 of the return array: its width and the cells named.
    static void expectAnswer(int columns, std::initializer_list<std::pair<int, const char *>> cells)
    {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        ASSERT_EQ(answer.UBound(1), columns);
        ASSERT_GE(answer.UBound(2), 1);
        for (const auto &[column, text] : cells) EXPECT_EQ(answer(column, 1), text) << "column " << column;
    }
};

// A storekeeper on a desktop with a decimal comma returns the rest of 5
// bolts priced 2,50 from production: the editor shows the rest as that
// desktop writes it, takes the return, and the warehouse row stored is the
// one the same return stores under C.
TEST_P(ProductionForms, AReturnOnADecimalCommaDesktopStoresWhatItStoresUnderC)
{
    articleRow(1, "5.5", "5");
    articleRow(2, "5.5", "5");
    const struct {
        const char *locale, *key;
    } runs[] = {{"C", "1"}, {"de_DE", "2"}};
    QStringList stored[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].locale);
        {
            const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(runs[i].locale))};
            QWidget *list = Testing::OpenFromMenu("ProductionArticles");
            ASSERT_NE(list, nullptr);
            Testing::Click(list, "cmdResult");
            ASSERT_TRUE(selectKey(list, runs[i].key));
            Testing::Click(list, "cmdReturn");
            auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(text(editor, "txtRestQuantity"), "5");
            EXPECT_EQ(text(editor, "txtTotalQuantity"), Testing::Local("5.5"));
            editor->findChild<QPlainTextEdit *>("txtReason")->setPlainText("worn out");
            ok(editor);
            ASSERT_EQ(Testing::TopForm(), list) << boxes().join(' ').toStdString();
            EXPECT_TRUE(boxes().isEmpty());
            closeForm(list);
        }
        // Read back as values: the same texts whatever the desktop was.
        const Testing::ScopedLocale read{QLocale::c()};
        EXPECT_EQ(current("ArticleProduction", QString::fromLatin1(runs[i].key).toInt(), "RestQuantity"), "0");
        stored[i] = rows("SELECT Quantity, TotalQuantity, RestQuantity, PricePerUnit, MovementType FROM "
                         "ArticleEndStore WHERE ArticleStoreID = "
                         + QString::fromLatin1(runs[i].key));
    }
    EXPECT_EQ(stored[0], QStringList({"5|5|5|2.5|3"}));
    EXPECT_EQ(stored[1], stored[0]);
}

TEST_P(ProductionForms, ListReturnAndReportFromTheMenu)
{
    articleRow(1, "5", "5");
    articleRow(2, "4", "3", 0, 8, "L-2"); // at no workplace
    articleRow(3, "6", "0", 1, 8, "L-3");
    articleRow(4, "2", "2", 1, 10, "L-4"); // for a sub-module
    QWidget *list = Testing::OpenFromMenu("ProductionArticles");
    ASSERT_NE(list, nullptr);
    list->resize(1100, 700);
    ASSERT_EQ(grid(list)->Rows(), 1) << "empty until Result";
    EXPECT_FALSE(button(list, "cmdCalibrate")->isVisible()) << "tools only";
    EXPECT_TRUE(button(list, "cmdReturn")->isVisible());

    Testing::Click(list, "cmdResult");
    ASSERT_EQ(grid(list)->Rows(), 3);
    EXPECT_EQ(cell(list, 1, 1), "1");
    EXPECT_EQ(cell(list, 1, 22), "Bolt");
    EXPECT_EQ(cell(list, 1, 25), "WP-1");
    EXPECT_EQ(cell(list, 1, 29), MivoCommon::ShortDateText(QDate(2021, 3, 4)));
    EXPECT_EQ(cell(list, 2, 1), "2");
    EXPECT_EQ(cell(list, 2, 25), "") << "listed without a workplace";
    EXPECT_EQ(amount(text(list, "txtTotal")), "8");
    picture(list, "list");

    list->findChild<QCheckBox *>("chkOut")->setChecked(true);
    EXPECT_EQ(grid(list)->Rows(), 3) << "Out alone changes nothing";
    Testing::Click(list, "cmdResult");
    ASSERT_EQ(grid(list)->Rows(), 2);
    EXPECT_EQ(amount(text(list, "txtTotal")), "6") << "the issued quantity of the used-up rows";
    list->findChild<QCheckBox *>("chkOut")->setChecked(false);
    Testing::Click(list, "cmdResult");

    // The first row back to warehouse W-2 ... after its reason is given.
    ASSERT_TRUE(selectKey(list, "1"));
    Testing::Click(list, "cmdReturn");
    auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    editor->resize(800, 650);
    EXPECT_EQ(text(editor, "txtRestQuantity"), "5");
    EXPECT_EQ(text(editor, "txtMaterial"), "A-1  Bolt");
    EXPECT_TRUE(editor->findChild<QLineEdit *>("txtRestQuantity")->isReadOnly());
    EXPECT_FALSE(button(editor, "cmdChooseWorkplace")->isEnabled());
    EXPECT_FALSE(editor->findChild<QGroupBox *>("fraTool")->isVisible());
    ok(editor);
    EXPECT_EQ(boxes(), QStringList({"EnterReason"}));
    ASSERT_EQ(Testing::TopForm(), editor);
    editor->findChild<QPlainTextEdit *>("txtReason")->setPlainText("worn out");
    editor->findChild<QLineEdit *>("txtWarehouse")->setProperty("Key", "2");
    picture(editor, "row-editor");
    const QString direction = editor->findChild<QComboBox *>("cboDirection")->currentText();
    MivoForms::ClearSaveNotice();
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_TRUE(boxes().isEmpty());
    // The whole rest (5) went, and the status bar says so, with where it went.
    EXPECT_EQ(MivoForms::LastSaveNotice(),
              MivoForms::SaveNoticeText("ProductionRestReturned", {"A-1 Bolt", "5", direction}));
    EXPECT_EQ(current("ArticleProduction", 1, "RestQuantity"), "0");
    EXPECT_EQ(rows("SELECT ArticleStoreID, WarehouseID, MovementType FROM ArticleEndStore"), QStringList({"1|2|3"}));
    ASSERT_EQ(grid(list)->Rows(), 2) << "the returned row left the list";
    EXPECT_EQ(amount(text(list, "txtTotal")), "3");

    // A double click shows the row read-only.
    grid(list)->SetRow(1);
    QMetaObject::invokeMethod(grid(list), "DblClick");
    QApplication::processEvents();
    ASSERT_NE(Testing::TopForm(), list);
    EXPECT_FALSE(Testing::TopForm()->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    closeForm(Testing::TopForm());

    // The report sums the rest of the row without a workplace too.
    Testing::Click(list, "cmdReport");
    QWidget *report = Testing::TopForm();
    ASSERT_EQ(report->objectName(), "frmProductionIncomeOutReport");
    Testing::Click(report, "cmdResult");
    ASSERT_EQ(grid(report)->Rows(), 2);
    EXPECT_EQ(amount(text(report, "txtTotal")), "3");
    // Another product type takes the chosen parent away.
    auto *parent = report->findChild<QLineEdit *>("txtParent");
    parent->setText("P-1   Pump");
    parent->setProperty("Key", "1");
    auto *type = report->findChild<QComboBox *>("cboProductType");
    type->setCurrentIndex(type->currentIndex() == 0 ? 1 : 0);
    EXPECT_TRUE(parent->text().isEmpty());
    EXPECT_TRUE(parent->property("Key").toString().isEmpty());
    Testing::Click(report, "cmdResult");
    ASSERT_EQ(grid(report)->Rows(), 2);
    EXPECT_EQ(cell(report, 1, 6), "S-1");
    EXPECT_EQ(amount(text(report, "txtTotal")), "2");
    picture(report, "report");
    closeForm(report);
    EXPECT_EQ(Testing::TopForm(), list);
}

TEST_P(ProductionForms, AToolCalibratedTwiceWithItsSubstitute)
{
    toolRow(1, 1, "1");
    toolRow(2, 2, "1");
    QWidget *list = Testing::OpenFromMenu("ProductionTools");
    ASSERT_NE(list, nullptr);
    list->resize(1100, 700);
    Testing::Click(list, "cmdResult");
    ASSERT_EQ(grid(list)->Rows(), 3);
    EXPECT_TRUE(button(list, "cmdCalibrate")->isVisible());

    // No record yet: the history starts empty and proposes a month from today.
    ASSERT_TRUE(selectKey(list, "1"));
    Testing::Click(list, "cmdCalibrate");
    auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->findChild<QGroupBox *>("fraTool")->isVisible());
    ASSERT_TRUE(button(editor, "cmdCalibration")->isEnabled());
    Testing::Click(editor, "cmdCalibration");
    auto *history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->History()->FlexRows(), 1);
    Testing::Click(history, "cmdCalibrate");
    auto *dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Period(), "1");
    EXPECT_EQ(dialog->PeriodType(), "2");
    const QDate today = dialog->findChild<QDateEdit *>("dtpStartDate")->date();
    EXPECT_EQ(dialog->EndDate(), today.addMonths(1).toString("yyyy-MM-dd"));
    ok(dialog);
    ASSERT_EQ(Testing::TopForm(), history);
    ASSERT_EQ(history->History()->FlexRows(), 2);
    EXPECT_EQ(history->PendingRow(), 1);
    // The pending row shows its days in the desktop's format.
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 0), MivoCommon::ShortDateText(today));
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 8), MivoCommon::ShortDateText(today.addMonths(1)));
    // Calibrate again: the pending row's values, and the same row overwritten.
    Testing::Click(history, "cmdCalibrate");
    dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    dialog->SetPeriod("3");
    ok(dialog);
    ASSERT_EQ(history->History()->FlexRows(), 2);
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 6), "3");
    ok(history);
    ASSERT_EQ(Testing::TopForm(), editor);
    const QString calibration = editor->CalibrationKey();
    ASSERT_FALSE(calibration.isEmpty());
    ASSERT_NE(calibration, "0");

    // The substitute from the list of tools in production, then the links saved.
    Testing::Click(editor, "cmdToolSubstitution");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmProductionIncomeOut");
    Testing::Click(chooser, "cmdResult");
    ASSERT_TRUE(selectKey(chooser, "2"));
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(text(editor, "txtToolSubstitution"), "TB-2   Gauge");
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(current("ToolProduction", 1, "ToolCalibrationID"), calibration);
    EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), "2");

    // The second calibration: a new version of the same record.
    ASSERT_TRUE(direct->execute("UPDATE ToolCalibration SET ObjectDate = '2024-01-01 08:00:00'"));
    again();
    ASSERT_TRUE(selectKey(list, "1"));
    EXPECT_EQ(cell(list, grid(list)->Row(), 18), calibration);
    Testing::Click(list, "cmdCalibrate");
    editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(text(editor, "txtToolSubstitution"), "TB-2   Gauge");
    Testing::Click(editor, "cmdCalibration");
    history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->History()->FlexRows(), 2);
    EXPECT_EQ(history->PendingRow(), 0);
    Testing::Click(history, "cmdCalibrate");
    dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Period(), "3") << "the latest version proposed";
    dialog->SetPeriodType("3");
    ok(dialog);
    ASSERT_EQ(history->History()->FlexRows(), 3);
    EXPECT_EQ(history->PendingRow(), 2);
    history->History()->SetFlexRow(1);
    history->resize(700, 400);
    picture(history, "history");
    ok(history);
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(editor->CalibrationKey(), calibration) << "an update hands no new key back";
    // The substitute cleared.
    Testing::Click(editor, "cmdClearToolSubstitution");
    ok(editor);
    EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), "0");
    EXPECT_EQ(rows("SELECT Period, PeriodType FROM ToolCalibration ORDER BY ObjectDate"), QStringList({"3|2", "3|3"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// A tool booked without a calibration holds a record whose days are the open
// end (9999-12-31): the card and the history show no day for it, in each
// locale, and once a calibration is saved through them the card shows the
// calibration's start and period, the history its start and expiry. The
// card and the list caption a tool's parent its department.
TEST_P(ProductionForms, AToolNeverCalibratedShowsNoDayUntilItsCalibrationIsSaved)
{
    int id = 0;
    for (const char *name : {"C", "de_DE"}) {
        SCOPED_TRACE(name);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        ++id;
        const QString key = QString::number(10 + id);
        // As the booking of a tool without a start day writes them.
        insertRow("ToolCalibration", 10 + id, From, Open, "StartDate, Period, PeriodType, EndDate",
                  {"9999-12-31 23:59:59", 0, 1, "9999-12-31 00:00:00"});
        toolRow(id, id, "1", key.toLatin1().constData());
        ASSERT_TRUE(direct->execute("UPDATE ToolProduction SET StartDate = '9999-12-31 23:59:59', Period = 0, "
                                    "PeriodType = 1 WHERE ObjectID = "
                                    + QString::number(id)));
        QWidget *list = Testing::OpenFromMenu("ProductionTools");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->findChild<QLabel *>("lblParent")->text(), "Department");
        // Opened again, the list starts at its own total, not the last one's.
        EXPECT_EQ(amount(text(list, "txtTotal")), "0");
        Testing::Click(list, "cmdResult");
        ASSERT_TRUE(selectKey(list, QString::number(id)));
        Testing::Click(list, "cmdCalibrate");
        auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QLabel *>("lblParent")->text(), "Department");
        EXPECT_EQ(text(editor, "txtStartDate"), "");
        EXPECT_EQ(text(editor, "txtPeriod"), "");
        Testing::Click(editor, "cmdCalibration");
        auto *history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(history->History()->FlexRows(), 2);
        EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 0), "") << "no start made";
        EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 8), "") << "no expiry made";
        history->resize(1024, 400);
        picture(history, QStringLiteral("history-never-calibrated-%1").arg(name));

        // A month from today, through the period dialog.
        Testing::Click(history, "cmdCalibrate");
        auto *dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
        ASSERT_NE(dialog, nullptr);
        const QDate today = dialog->findChild<QDateEdit *>("dtpStartDate")->date();
        // The period typed over with 1 (months, its unit).
        auto *period = dialog->findChild<QLineEdit *>("txtPeriod");
        QTest::mouseClick(period, Qt::LeftButton, {}, QPoint(period->width() - 4, period->height() / 2));
        QTest::keyClick(period, Qt::Key_Backspace);
        QTest::keyClicks(period, "1");
        dialog->SetPeriodType("2");
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), history);
        ok(history);
        ASSERT_EQ(Testing::TopForm(), editor);
        const QString start = MivoCommon::ShortDateText(today);
        EXPECT_EQ(text(editor, "txtStartDate"), start) << "the calibration's start once saved";
        EXPECT_EQ(text(editor, "txtPeriod"), "1");
        EXPECT_FALSE(text(editor, "txtUnit").isEmpty());
        editor->resize(1024, 700);
        picture(editor, QStringLiteral("tool-calibrated-%1").arg(name));
        ok(editor);
        ASSERT_EQ(Testing::TopForm(), list);
        EXPECT_TRUE(boxes().isEmpty());

        // Opened again: the calibration's days, the first version's none.
        again();
        ASSERT_TRUE(selectKey(list, QString::number(id)));
        Testing::Click(list, "cmdCalibrate");
        editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(text(editor, "txtStartDate"), start);
        Testing::Click(editor, "cmdCalibration");
        history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
        ASSERT_NE(history, nullptr);
        QStringList starts, ends;
        for (int r = 1; r < history->History()->FlexRows(); ++r) {
            starts << history->History()->GetFlexTextMatrix(r, 0);
            ends << history->History()->GetFlexTextMatrix(r, 8);
        }
        EXPECT_EQ(starts, QStringList({"", start}));
        EXPECT_EQ(ends, QStringList({"", MivoCommon::ShortDateText(today.addMonths(1))}));
        closeForm(history);
        closeForm(editor);
        closeForm(list);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// A tool booked without a calibration holds period 0, which the period
// dialog refuses: Calibrate opens the dialog at the usual month, taken by OK
// clicked at once; the stored version, viewed, shows no period.
TEST_P(ProductionForms, ANeverCalibratedToolsPeriodDialogOpensWithAPeriodItTakes)
{
    insertRow("ToolCalibration", 11, From, Open, "StartDate, Period, PeriodType, EndDate",
              {"9999-12-31 23:59:59", 0, 1, "9999-12-31 00:00:00"});
    toolRow(1, 1, "1", "11");
    QWidget *list = Testing::OpenFromMenu("ProductionTools");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdResult");
    ASSERT_TRUE(selectKey(list, "1"));
    Testing::Click(list, "cmdCalibrate");
    auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    Testing::Click(editor, "cmdCalibration");
    auto *history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->History()->FlexRows(), 2);

    // Viewed: the stored version has no period to show.
    history->History()->SetFlexRow(1);
    QMetaObject::invokeMethod(history->History(), "HistoryDblClick");
    QApplication::processEvents();
    auto *dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "txtPeriod"), "");
    closeForm(dialog);
    ASSERT_EQ(Testing::TopForm(), history);

    Testing::Click(history, "cmdCalibrate");
    dialog = qobject_cast<frmToolCalibrate *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "txtPeriod"), "1");
    const QDate today = dialog->findChild<QDateEdit *>("dtpStartDate")->date();
    EXPECT_EQ(dialog->EndDate(), today.addMonths(1).toString(Qt::ISODate)) << "a month";
    EXPECT_EQ(Testing::UnfitAt(dialog), "");
    picture(dialog, "period-dialog-never-calibrated");
    Testing::ClickOK(dialog);
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_EQ(Testing::TopForm(), history);
    ASSERT_EQ(history->History()->FlexRows(), 3) << "the new period waits to be saved";
    ok(history);
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(text(editor, "txtPeriod"), "1");
    closeForm(editor);
    closeForm(list);
    EXPECT_TRUE(boxes().isEmpty());
}

// Each list of materials in production searches by what its kind is
// issued for: a product or a sub-module (the product type box beside it)
// or a department, which has no type and so no box; the list fits the work
// area of a 1024 x 768 window.
TEST_P(ProductionForms, EachListSearchesByWhatItsKindIsIssuedFor)
{
    const struct {
        const char *command, *parent;
        bool productType;
    } cases[] = {{"ProductionArticles", "Product", true},
                 {"ProductionSubModules", "Product", false},
                 {"ProductionTools", "Department", false},
                 {"ProductionMachines", "Department", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        QWidget *list = Testing::OpenFromMenu(c.command);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Testing::UnfitAt(list), "");
        EXPECT_EQ(list->findChild<QLabel *>("lblParent")->text(), c.parent);
        auto *type = list->findChild<QComboBox *>("cboProductType");
        EXPECT_EQ(type->isVisible(), c.productType);
        if (c.productType) { EXPECT_TRUE(type->isEnabled()); }
        picture(list, QStringLiteral("search-%1").arg(QString::fromLatin1(c.command)));
        closeForm(list);
    }
}

TEST_P(ProductionForms, TheChooserTakesOnePieceOfAToolAndHandsItsColumnsBack)
{
    toolRow(1, 1, "2");
    toolRow(2, 2, "1");
    QWidget *chooser = MivoForms::NewForm("frmProductionIncomeOut");
    ASSERT_NE(chooser, nullptr);
    chooser->setProperty("Action", 4);
    chooser->setProperty("MaterialType", 11);
    ASSERT_TRUE(MivoForms::ShowMivoForm(chooser, nullptr, true));
    EXPECT_FALSE(button(chooser, "cmdReturn")->isVisible());
    EXPECT_FALSE(button(chooser, "cmdCalibrate")->isVisible());
    ASSERT_EQ(grid(chooser)->Rows(), 1);
    Testing::Click(chooser, "cmdResult");
    ASSERT_TRUE(selectKey(chooser, "1"));
    ok(chooser);
    EXPECT_EQ(boxes(), QStringList({"RestQuantityDifferentThanOne"}));
    ASSERT_EQ(Testing::TopForm(), chooser);
    ASSERT_TRUE(selectKey(chooser, "2"));
    ok(chooser);
    EXPECT_NE(Testing::TopForm(), chooser);
    expectAnswer(34, {{1, "2"},
                      {2, "T-2"},
                      {3, "2"},
                      {6, "1"},
                      // The columns the lot operations read.
                      {7, "6"},
                      {11, "1"},
                      {17, "0"},
                      {18, "0"},
                      // The stored date, and the day as the list shows it.
                      {9, "2021-03-04"},
                      {31, "TL"},
                      {23, "Gauge"},
                      {32, "TB-2"}});
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    EXPECT_EQ(answer(30, 1), MivoCommon::ShortDateText(QDate(2021, 3, 4)));
    EXPECT_EQ(amount(answer(34, 1)), "1");
}

// Store dates show in the desktop's format (German here, where the text
// order of "05.01.2027" and "15.12.2026" is not their order in time): the list
// sorts them by the day from their header; the row editor and a lot
// operation choosing from the list after the sort get the row's own date.
TEST_P(ProductionForms, StoreDatesShowInTheDesktopsFormatAndSortByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char *lot, *stored;
    } stored[] = {{"L-1", "2027-01-05 00:00:00"}, {"L-2", "2026-12-15 09:30:00"}, {"L-3", "2027-01-20 00:00:00"}};
    int id = 0;
    for (const auto &r : stored) {
        articleRow(++id, "5", "5", 1, 8, r.lot);
        ASSERT_TRUE(direct->execute(
            QString("UPDATE ArticleProduction SET StoreDate = '%1' WHERE ObjectID = %2").arg(r.stored).arg(id)));
    }
    const auto shown = [](QWidget *list, int column) {
        QStringList texts;
        for (int r = 1; r < grid(list)->Rows(); ++r) texts << cell(list, r, column);
        return texts;
    };
    const auto sortByDate = [](QWidget *list) {
        QMetaObject::invokeMethod(grid(list)->horizontalHeader(), "sectionPressed", Q_ARG(int, 29));
        QMetaObject::invokeMethod(grid(list)->horizontalHeader(), "sectionClicked", Q_ARG(int, 29));
        QApplication::processEvents();
    };
    QWidget *list = Testing::OpenFromMenu("ProductionArticles");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdResult");
    ASSERT_EQ(grid(list)->Rows(), 4);
    QStringList listed = shown(list, 29);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"05.01.2027", "15.12.2026", "20.01.2027"}));
    sortByDate(list);
    EXPECT_EQ(shown(list, 29), QStringList({"15.12.2026", "05.01.2027", "20.01.2027"}));
    EXPECT_EQ(shown(list, 30), QStringList({"L-2", "L-1", "L-3"})) << "whole rows move";

    grid(list)->SetRow(1);
    QMetaObject::invokeMethod(grid(list), "DblClick");
    QApplication::processEvents();
    auto *editor = qobject_cast<frmProductionIncomeOutRow *>(Testing::TopForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(text(editor, "txtLotNumber"), "L-2");
    EXPECT_EQ(text(editor, "txtDate"), "15.12.2026");
    closeForm(editor);
    closeForm(list);

    // The list as a lot operation's chooser: the pick carries the stored date.
    QWidget *chooser = MivoForms::NewForm("frmProductionIncomeOut");
    ASSERT_NE(chooser, nullptr);
    chooser->setProperty("Action", 4);
    chooser->setProperty("MaterialType", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(chooser, nullptr, true));
    Testing::Click(chooser, "cmdResult");
    sortByDate(chooser);
    ASSERT_TRUE(grid(chooser)->SetRow(3));
    ok(chooser);
    MivoLots::ProductionRow picked;
    ASSERT_TRUE(MivoLots::ProductionRowFromChooser(1, MivoCommon::ReturnArray(), picked));
    EXPECT_EQ(picked.lotNumber, "L-3");
    EXPECT_EQ(picked.storeDate, "2027-01-20");
}

TEST_P(ProductionForms, TheCriteriaCardPicksItsToolFromTheList)
{
    toolRow(1, 1, "1");
    toolRow(4, 2, "1");
    QWidget *card = MivoForms::CreateFormByType(18);
    ASSERT_NE(card, nullptr);
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    Testing::Click(card, "cmdChooseTool");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmProductionIncomeOut");
    EXPECT_EQ(chooser->property("Action").toInt(), 4);
    EXPECT_EQ(chooser->property("MaterialType").toInt(), 11);
    EXPECT_FALSE(card->isEnabled());
    Testing::Click(chooser, "cmdResult");
    ASSERT_TRUE(selectKey(chooser, "4"));
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(text(card, "txtToolName"), "TB-4   Gauge");
    EXPECT_EQ(qobject_cast<MivoTests::frmCriteria *>(card)->ToolKey(), "4");
    // Close hands nothing back and the tool stays.
    Testing::Click(card, "cmdChooseTool");
    closeForm(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(qobject_cast<MivoTests::frmCriteria *>(card)->ToolKey(), "4");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(ProductionForms, TheStockRowsCalibrationShowsTheBookedFirstPeriod)
{
    using namespace MivoStock;
    insertRow("ToolStore", 5, From, Open,
              "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, PricePerUnit, UnitType, "
              "BarCode, TotalQuantity, RestQuantity, Quantity, WarehouseID, DepartmentID, StartDate, Period, "
              "PeriodType",
              {3, 1, 22, "T-LOT", From, 0, "100", 1, "", "1", "1", "1", 1, 1, "2010-01-15 00:00:00", 6, 2});
    BookingLine line = MakeBookingLine({});
    line[ColMaterialNumber] = "T-1";
    line[ColSourceID] = "5";
    line[ColMaterialID] = "1";
    line[ColParentID] = "1";
    line[ColWarehouseID] = "1";
    line[ColMaterialIncomeID] = "22";
    line[ColProductType] = "0";
    line[ColExpiryDate] = "2010-01-15";
    line[ColPeriod] = "6";
    line[ColPeriodUnitType] = "2";
    line[ColProductLotID] = "0";
    line[ColProductLotBarcodeID] = "0";
    line[ColMovementType] = "1";
    line[ColUnitType] = "1";
    line[ColPricePerUnit] = "100";
    line[ColMaterialName] = "Caliper";
    line[ColQuantity] = "1";
    line[ColBarCode] = "TB-9";
    line[ColLotNumber] = "T-LOT";
    ASSERT_TRUE(BookLines(11, {line}, true).saved);
    const QStringList booked = rows("SELECT ObjectID, ToolCalibrationID FROM ToolEndStore");
    ASSERT_EQ(booked.size(), 1);

    auto *row = qobject_cast<frmStockIncomeOutRow *>(MivoForms::NewForm("frmStockIncomeOutRow"));
    ASSERT_NE(row, nullptr);
    row->setProperty("Action", 4);
    row->setProperty("ChangeType", false);
    row->setProperty("MaterialType", 11);
    row->setProperty("Outgoing", false);
    StockRowView view;
    view.row.materialType = 11;
    view.row.id = booked[0].section('|', 0, 0);
    view.row.materialId = "1";
    view.row.toolCalibrationId = booked[0].section('|', 1);
    row->SetRow(view);
    ASSERT_TRUE(MivoForms::ShowMivoForm(row, nullptr, true));
    ASSERT_TRUE(button(row, "cmdCalibration")->isEnabled());
    Testing::Click(row, "cmdCalibration");
    auto *history = qobject_cast<frmToolCalibration *>(Testing::TopForm());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->property("Action").toInt(), 4);
    ASSERT_EQ(history->History()->FlexRows(), 2);
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 1), view.row.toolCalibrationId);
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 2), "2010-01-15");
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 3), "2010-07-15");
    // The days shown in the desktop's format.
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 0), MivoCommon::ShortDateText(QDate(2010, 1, 15)));
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 8), MivoCommon::ShortDateText(QDate(2010, 7, 15)));
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 6), "6");
    EXPECT_FALSE(button(history, "cmdCalibrate")->isEnabled()) << "viewed only";
    closeForm(history);
    EXPECT_EQ(Testing::TopForm(), row);
}

TEST_P(ProductionForms, ThePeriodDialogTakesAWholePeriodAndItsEndDayAsShown)
{
    frmToolCalibrate *dialog = openPeriodDialog(2);
    EXPECT_EQ(dialog->EndDate(), "2024-02-29");
    // Refused at OK, the dialog stays open with what was typed.
    for (const char *period : {"1.5", "0", "101", "", "-1"}) {
        SCOPED_TRACE(period);
        dialog->findChild<QLineEdit *>("txtPeriod")->setText(period);
        ok(dialog);
        EXPECT_EQ(boxes().size(), 1u);
        ASSERT_EQ(Testing::TopForm(), dialog);
    }
    // Typed without leaving the box: the end day follows it all the same.
    dialog->findChild<QLineEdit *>("txtPeriod")->setText("2");
    ok(dialog);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_NE(Testing::TopForm(), dialog);
    expectAnswer(9, {{1, "0"}, {3, "2024-01-31"}, {4, "2024-03-31"}, {5, "2"}, {7, "2"}});
    // A stored period is only shown, and its start cannot go back.
    dialog = openPeriodDialog(4);
    EXPECT_FALSE(dialog->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    EXPECT_EQ(dialog->findChild<QDateEdit *>("dtpStartDate")->minimumDate(), QDate(2024, 1, 31));
    closeForm(dialog);
    EXPECT_LT(MivoCommon::ReturnArray().UBound(2), 1) << "Close hands nothing back";
}

// The period dialog worked with the keyboard, in each locale: a start day
// typed over the date box's text, Tab on to the period (not through the
// day's parts), the period typed, Shift+Tab back to the start day, OK; the
// days shown with the year in four figures.
TEST_P(ProductionForms, ThePeriodDialogIsWorkedWithTabFromItsStartDay)
{
    const struct {
        const char *locale, *typed, *end;
        const char *shownEnd; // the end day as the dialog shows it, if checked
    } cases[] = {{"C", "16 Dec 2026", "2027-03-16", nullptr}, {"de_DE", "16.12.2026", "2027-03-16", "16.03.2027"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        frmToolCalibrate *dialog = openPeriodDialog(2);
        ASSERT_NE(dialog, nullptr);
        dialog->resize(1024, 400);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *start = dialog->findChild<QDateEdit *>("dtpStartDate");
        auto *period = dialog->findChild<QLineEdit *>("txtPeriod");
        // The dialog opens in its start day, the whole of it chosen.
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), start);
        EXPECT_EQ(start->findChild<QLineEdit *>()->selectedText(), start->findChild<QLineEdit *>()->text());
        QTest::keyClicks(start, QString::fromLatin1(c.typed));
        QTest::keyClick(start, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), period) << boxes().join("|").toStdString();
        QTest::keyClicks(period, "3");
        EXPECT_EQ(period->text(), "3") << "Tab chose the period's text, typed over";
        EXPECT_EQ(start->date(), QDate(2026, 12, 16));
        QTest::keyClick(period, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), start) << "Shift+Tab goes back to the start day";
        QTest::keyClick(start, Qt::Key_Backtab);
        EXPECT_NE(QApplication::focusWidget(), start) << "and on before it";
        EXPECT_EQ(dialog->EndDate(), c.end);
        // The end day shows its year in four figures, as the start day's box.
        if (c.shownEnd) {
            EXPECT_EQ(dialog->findChild<QLineEdit *>("txtEndDate")->text(), c.shownEnd);
            EXPECT_EQ(start->findChild<QLineEdit *>()->text(), "16.12.2026");
        }
        picture(dialog, QStringLiteral("period-dialog-tab-%1").arg(c.locale));
        ok(dialog);
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_NE(Testing::TopForm(), dialog);
        expectAnswer(9, {{3, "2026-12-16"}, {4, c.end}, {7, "3"}});
    }
}

// A period the box refuses is never handed back, however the person goes
// on from the box: OK clicked with the mouse (the focus stays in the box) or
// Enter. The box's message shows once and the focus stays in the box.
TEST_P(ProductionForms, ThePeriodBoxRefusesAtOkAndAtEnter)
{
    const struct {
        const char *typed, *key;
        QStringList parameters;
    } cases[] = {{"1.5", "EnterIntegerDigit", {}},
                 {"0", "CheckValueBetween", {"1", "100"}},
                 {"101", "CheckValueBetween", {"1", "100"}},
                 {"-1", "CheckValueBetween", {"1", "100"}},
                 {"", "EnterDigit", {}}};
    for (const auto &c : cases)
        for (const bool mouseOnOk : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (mouseOnOk ? " OK" : " Enter"));
            frmToolCalibrate *dialog = openPeriodDialog(2);
            ASSERT_NE(dialog, nullptr);
            MivoCommon::ClearReturnArray();
            // The box's message as the frame shows it.
            MivoForms::ShowRowMessages(nullptr, {{c.key, c.parameters, QString()}});
            const QStringList message = boxes();
            auto *period = dialog->findChild<QLineEdit *>("txtPeriod");
            // The fraction as the desktop writes it.
            typeOver(period, Testing::Local(c.typed));
            if (mouseOnOk)
                Testing::ClickOK(dialog);
            else
                QTest::keyClick(period, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(boxes(), message);
            ASSERT_EQ(Testing::TopForm(), dialog);
            EXPECT_EQ(QApplication::focusWidget(), period);
            EXPECT_LT(MivoCommon::ReturnArray().UBound(2), 1) << "nothing handed back";
            // Mended and OK clicked at once: the period typed is the one handed back.
            typeOver(period, "2");
            Testing::ClickOK(dialog);
            EXPECT_TRUE(boxes().isEmpty());
            EXPECT_NE(Testing::TopForm(), dialog);
            expectAnswer(9, {{4, "2024-03-31"}, {7, "2"}});
        }
}

// The focus comes back to a refused period with its text chosen whole,
// however the person went on from the box (OK clicked with the mouse, Enter,
// Tab), so that what they type next replaces it: "-1" refused, "3" typed
// reads "3", not "-13".
TEST_P(ProductionForms, ARefusedPeriodIsChosenWholeSoTypingReplacesIt)
{
    enum Way { MouseOnOk, Enter, Tab };
    for (const Way way : {MouseOnOk, Enter, Tab}) {
        SCOPED_TRACE(way);
        frmToolCalibrate *dialog = openPeriodDialog(2);
        ASSERT_NE(dialog, nullptr);
        MivoCommon::ClearReturnArray();
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *period = dialog->findChild<QLineEdit *>("txtPeriod");
        typeOver(period, "-1");
        if (way == MouseOnOk) Testing::ClickOK(dialog);
        if (way == Enter) QTest::keyClick(period, Qt::Key_Return);
        if (way == Tab) QTest::keyClick(period, Qt::Key_Tab);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(boxes().size(), 1u);
        ASSERT_EQ(Testing::TopForm(), dialog);
        ASSERT_EQ(QApplication::focusWidget(), period);
        EXPECT_EQ(period->selectedText(), "-1");
        QTest::keyClicks(period, "3");
        EXPECT_EQ(period->text(), "3");
        if (way == Tab) picture(dialog, QStringLiteral("period-dialog-refused-retyped"));
        Testing::ClickOK(dialog);
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_NE(Testing::TopForm(), dialog);
        expectAnswer(9, {{4, "2024-04-30"}, {7, "3"}});
    }
}

PELVARINE_BOTH_ENGINES(ProductionForms);

} // namespace
