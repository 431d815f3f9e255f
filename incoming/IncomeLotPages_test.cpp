// The lot page and the lot dialog driven with keys and clicks: the default
// lots and the figures of a final inspection, a lot added with copies, a lot
// deleted with its values, a lot viewed read-only, barcodes scanned row after
// row, and the dialog's refusals and the width of what it hands back.
// Pictures of the page and the dialog go to the test's build folder.

#include "incoming/IncomeLotPages.h"

#include "common/ReturnArray.h"
#include "incoming/frmMaterialIncome.h"
#include "incoming/frmPartIncome.h"
#include "ui/FlexGrid.h"
#include "reference/ReferenceKinds.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/ShellRegistrations.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"
#include "testing/TypedNumberCases.h"
#include "testing/WorkAreaFit.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Testing::Click;
using Testing::Column;
using Testing::Type;

using MivoIncoming::IncomeLotPages;
using Platform::FlexGrid;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

// The wizard's part for the pages: what the earlier steps decided, the
// sampling counts, and the return of the dialogs it opened.
class LotHost : public MivoForms::StackedForm {
public:
    LotHost()
    {
        setObjectName(QStringLiteral("frmLotHost"));
        caption = new MivoForms::MivoCaption(this);
        caption->setCaption(QStringLiteral("WareIncomeInspectionWizard"));
        pages = new IncomeLotPages(
            this, [this] { return context; }, [this] { return sampling; });
        pages->PersonPage()->hide();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(caption);
        layout->addWidget(pages->LotPage(), 1);
        resize(840, 480);
        context.materialType = 1;
        context.materialId = QStringLiteral("1");
        context.materialNumber = QStringLiteral("A-1");
        context.materialName = QStringLiteral("Bolt");
        context.quantity = Currency::fromInt(100);
        context.testRow = context.testCount = 1;
        context.barcodeLength = 6;
    }
    bool SecondryFormReturn() override { return pages->SecondryFormReturn(); }

    MivoIncoming::IncomeContext context;
    MivoIncoming::SamplingCounts sampling{Currency::fromInt(3), Currency::fromInt(20)};
    IncomeLotPages *pages;
    MivoForms::MivoCaption *caption;
};

class LotPages : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoIncoming::RegisterIncomeForms();
    }
    void SetUp() override
    {
        FormTesting::FormFixture<Testing::TableTest>::SetUp();
        if (HasFatalFailure()) return;
        for (const char *t :
             {"ExtraInfo", "ExtraInfoRow", "Condition", "ConditionRow", "Article", "Product", "Warehouse"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + t));
        insertRow("ExtraInfo", 5, From, Open, "Number, Name", {"X-5", "Steel"});
        const char *cond = "Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        insertRow("Condition", 1, From, Open, cond, {"Colour", 1, 0, 0, 0, ""});
        insertRow("Condition", 3, From, Open, cond, {"Remark", 3, 0, 0, 0, "none"});
        insertRow("ConditionRow", 12, From, Open, "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow",
                  {1, "blue", "90", true, 1});
        insertRow("ExtraInfoRow", 21, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 1, 1});
        insertRow("ExtraInfoRow", 23, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 3, 2});
        insertRow("Article", 1, From, Open, "Number, Name, ExtraInfoID", {"A-1", "Bolt", 5});
        insertRow("Article", 2, From, Open, "Number, Name, ExtraInfoID", {"A-2", "Nut", 0});
        insertRow("Product", 8, From, Open, "Number, Name", {"P-1", "Car"});
        insertRow("Warehouse", 3, From, Open, "Number, Name", {"W-3", "Main"});
    }
    LotHost *Show()
    {
        auto *host = new LotHost;
        host->pages->LoadPages();
        host->pages->SetDefaultLot("8", "3", "8");
        MivoForms::TranslateChildForm(host, host->caption, false);
        EXPECT_TRUE(MivoForms::ShowMivoForm(host, nullptr, true));
        QApplication::processEvents();
        return host;
    }
    static QWidget *Top() { return FormStack::At(FormStack::Count()); }
    static QString Text(QWidget *w, const char *label) { return w->findChild<QLabel *>(label)->text(); }
    // The page or dialog at the work area's size on a small screen:
    // everything fits; then its picture.
    static void Picture(QWidget *w, const QString &name)
    {
        EXPECT_EQ(Testing::UnfitAt(w), "") << name.toStdString();
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/income-lots-") + name + ".png");
    }
    QStringList Boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
    // A box's text replaced as a person does it: clicked into, emptied with
    // Backspace, the new text typed.
    static void Retype(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The lot page's Add New clicked: the lot dialog on top and active, its
    // quantity retyped to 4; nullptr (a failure) when no dialog opens.
    static MivoIncoming::frmPartIncome *NewLotOfFour(LotHost *host)
    {
        Click(host->pages->LotPage(), "cmdAddNewBOM");
        auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->activateWindow();
        Retype(dialog->findChild<QLineEdit *>("txtQuantity"), "4");
        return dialog;
    }
    static QStringList KeysOf(const QList<MivoIncoming::ExtraInfoValue> &values)
    {
        QStringList out;
        for (const auto &v : values) out << v.value(MivoIncoming::InfoLotKey);
        return out;
    }
};

} // namespace

// A German inspector's final inspection of 13 with 2,5 defective: the page
// proposes lots of 10,5 to keep and 2,5 to isolate and shows them, their
// figures and sums as the inspector reads them; the lots pass their check,
// and a lot of 0,5 typed in the dialog adds to them. The lots the page hands
// on to the save are worth what the same work gives under C.
TEST_P(LotPages, PartQuantitiesAreProposedAndSummedAlikeInGermanAndInC)
{
    QList<MivoIncoming::LotSums> sums;
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("de_DE"))}) {
        SCOPED_TRACE(locale.name().toStdString());
        const Testing::ScopedLocale scoped(locale);
        LotHost *host = Show();
        host->context.quantity = Currency::fromInt(13);
        host->sampling = {Currency::fromDouble(2.5), Currency::fromInt(20)};
        IncomeLotPages *pages = host->pages;
        ASSERT_TRUE(pages->PrepareLotPage());
        QWidget *page = pages->LotPage();
        EXPECT_EQ(Text(page, "lblCheckCountNormal"), Testing::Local("10.5"));
        EXPECT_EQ(Text(page, "lblCheckCountStop"), Testing::Local("2.5"));
        EXPECT_EQ(Column(pages->LotGrid(), MivoIncoming::LotQuantity),
                  (QStringList{Testing::Local("10.5"), Testing::Local("2.5")}));
        EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), Testing::Local("10.5"));
        EXPECT_EQ(Text(page, "lblBarCodeCountStop"), Testing::Local("2.5"));
        EXPECT_EQ(MivoIncoming::CheckLots(pages->Lots(), pages->LotExtraInfo(), false, 1), QStringList());

        auto *dialog = NewLotOfFour(host);
        ASSERT_NE(dialog, nullptr);
        Retype(dialog->findChild<QLineEdit *>("txtQuantity"), Testing::Local("0.5"));
        Testing::ClickOK(dialog);
        ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
        EXPECT_EQ(Column(pages->LotGrid(), MivoIncoming::LotQuantity).value(2), Testing::Local("0.5"));
        EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), Testing::Local("11"));
        EXPECT_EQ(MivoIncoming::CheckLots(pages->Lots(), pages->LotExtraInfo(), false, 1), QStringList());
        QStringList handed;
        for (const MivoIncoming::LotRow &lot : pages->Lots()) handed << lot.value(MivoIncoming::LotQuantity);
        EXPECT_EQ(handed, (QStringList{"10.5", "2.5", "0.5"})) << "the lots go on canonical";
        sums << MivoIncoming::CountBarCodeQuantities(pages->Lots());
        EXPECT_TRUE(Boxes().isEmpty());
    }
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0].kept, Currency::fromInt(11));
    EXPECT_EQ(sums[0].isolated, Currency::fromDouble(2.5));
    EXPECT_EQ(sums[1].kept, sums[0].kept);
    EXPECT_EQ(sums[1].isolated, sums[0].isolated);
}

// The lot dialog reads its quantity and count once, as the person of the
// desktop types them: a number grouped or with the other decimal separator
// is refused at its box with the quantity's message when the box is left,
// the focus kept there, and no lot is added; a German "12,5" is taken, and
// the dialog hands the lots on 12.5 in the canonical form, as many as the
// count says.
TEST_P(LotPages, ALotQuantityTypedAnotherWayIsRefusedAndTheLocalesWayHandedOn)
{
    for (const Testing::UnreadableNumber &c : Testing::UnreadableNumbers) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
        LotHost *host = Show();
        ASSERT_TRUE(host->pages->PrepareLotPage());
        const int lots = host->pages->LotGrid()->Rows();
        auto *dialog = NewLotOfFour(host);
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog->window());
        auto *box = dialog->findChild<QLineEdit *>("txtQuantity");
        Retype(box, QString::fromUtf8(c.typed));
        Boxes();
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(Boxes(), QStringList{"Please enter the quantity as a number."});
        EXPECT_EQ(QApplication::focusWidget(), box);
        Testing::ClickOK(dialog);
        EXPECT_EQ(Top(), dialog);
        EXPECT_EQ(Boxes(), QStringList{"Please enter the quantity as a number."});
        EXPECT_EQ(host->pages->LotGrid()->Rows(), lots) << "no lot added";
        host->close();
        QApplication::processEvents();
    }

    const Testing::ScopedLocale german(QLocale(QStringLiteral("de_DE")));
    LotHost *host = Show();
    ASSERT_TRUE(host->pages->PrepareLotPage());
    const int lots = static_cast<int>(host->pages->Lots().size());
    const Currency kept = MivoIncoming::CountBarCodeQuantities(host->pages->Lots()).kept;
    auto *dialog = NewLotOfFour(host);
    ASSERT_NE(dialog, nullptr);
    Retype(dialog->findChild<QLineEdit *>("txtQuantity"), "12,5");
    Retype(dialog->findChild<QLineEdit *>("txtCount"), "2");
    Testing::ClickOK(dialog);
    ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    EXPECT_EQ(answer(13, 1), "12.5") << "the quantity handed on in the canonical form";
    EXPECT_EQ(answer(15, 1), "2");
    EXPECT_EQ(Column(host->pages->LotGrid(), MivoIncoming::LotQuantity).mid(lots), (QStringList{"12,5", "12,5"}));
    EXPECT_EQ(MivoIncoming::CountBarCodeQuantities(host->pages->Lots()).kept, kept + Currency::fromInt(25));
}

TEST_P(LotPages, DefaultLotsCopiesDeleteAndView)
{
    LotHost *host = Show();
    IncomeLotPages *pages = host->pages;
    ASSERT_TRUE(pages->PrepareLotPage());
    FlexGrid *grid = pages->LotGrid();
    QWidget *page = pages->LotPage();
    // Normal test, 3 defective of 100: 97 to keep, 3 to isolate, proposed as two lots.
    EXPECT_EQ(Text(page, "lblCheckCountNormal"), "97");
    EXPECT_EQ(Text(page, "lblCheckCountStop"), "3");
    EXPECT_EQ(Column(grid, MivoIncoming::LotQuantity), (QStringList{"97", "3"}));
    EXPECT_EQ(Column(grid, MivoIncoming::LotIsolator), (QStringList{"False", "True"}));
    EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), "97");
    EXPECT_EQ(Text(page, "lblBarCodeCountStop"), "3");
    EXPECT_EQ(KeysOf(pages->LotExtraInfo()), (QStringList{"1", "1", "2", "2"}));
    Picture(host, "page-defaults");

    // Add New: the dialog proposes the default parent and warehouse and the
    // material's values under the next key; two copies of 10.
    Click(page, "cmdAddNewBOM");
    QWidget *dialog = Top();
    ASSERT_NE(dialog, host);
    EXPECT_EQ(dialog->objectName(), "frmPartIncome");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtParent")->text(), "P-1   Car");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtWarehouse")->text(), "W-3   Main");
    auto *info = dialog->findChild<FlexGrid *>("flexExtraInfo");
    ASSERT_EQ(info->Rows(), 3);
    EXPECT_EQ(Column(info, 2), (QStringList{"3", "3"}));
    EXPECT_EQ(Column(info, 8), (QStringList{"blue", "none"}));
    // A value changed through the extra-information editor replaces the row it was opened for.
    info->SetRow(2);
    Click(dialog, "cmdChange");
    QWidget *editor = Top();
    ASSERT_NE(editor, dialog);
    EXPECT_EQ(editor->objectName(), "frmExtraInfoRow");
    editor->setProperty("TextValue", QStringLiteral("scratched"));
    Click(editor->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), dialog);
    EXPECT_EQ(Column(info, 8), (QStringList{"blue", "scratched"}));
    EXPECT_EQ(Column(info, 2), (QStringList{"3", "3"}));
    Type(dialog, "txtQuantity", "10", false);
    Type(dialog, "txtCount", "2", false);
    Type(dialog, "txtBarCode", "123456", false);
    Picture(dialog, "dialog-add");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
    EXPECT_EQ(MivoCommon::ReturnArray().UBound(1), 15 + 2 * 9 * 2) << "the width of the dialog's answer";
    EXPECT_EQ(Column(grid, MivoIncoming::LotKey), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(grid, MivoIncoming::LotQuantity), (QStringList{"97", "3", "10", "10"}));
    EXPECT_EQ(Column(grid, MivoIncoming::LotParentName), (QStringList{"Car", "Car", "Car", "Car"}));
    EXPECT_EQ(grid->TextMatrix(3, MivoIncoming::LotDate), "9999-12-31 23:59:59") << "no date without periods";
    EXPECT_EQ(grid->TextMatrix(4, MivoIncoming::LotBarcode), "123456");
    EXPECT_EQ(KeysOf(pages->LotExtraInfo()), (QStringList{"1", "1", "2", "2", "3", "3", "4", "4"}));
    EXPECT_EQ(pages->LotExtraInfo().last().value(MivoIncoming::InfoValue), "scratched") << "each copy keeps the change";
    EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), "117");
    Picture(host, "page-added");

    // Deleting lot 4 takes its values with it; the next lot gets key 4 afresh.
    grid->SetRow(4);
    Click(page, "cmdDeleteBOM");
    EXPECT_EQ(Column(grid, MivoIncoming::LotKey), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(KeysOf(pages->LotExtraInfo()), (QStringList{"1", "1", "2", "2", "3", "3"}));
    EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), "107");

    // A double click shows lot 2 read-only with its own values only.
    grid->SetRow(2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    QApplication::processEvents();
    dialog = Top();
    ASSERT_NE(dialog, host);
    EXPECT_TRUE(dialog->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    EXPECT_FALSE(dialog->findChild<QWidget *>("tcCaption")->findChild<QPushButton *>("cmdOK")->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtQuantity")->text(), "3");
    EXPECT_TRUE(dialog->findChild<QCheckBox *>("chkIsolator")->isChecked());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtWarehouse")->text(), "W-3   Main");
    info = dialog->findChild<FlexGrid *>("flexExtraInfo");
    EXPECT_EQ(Column(info, 2), (QStringList{"2", "2"}));
    Picture(dialog, "dialog-view");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdClose");
    ASSERT_EQ(Top(), host);
    EXPECT_EQ(grid->Rows(), 4) << "viewing adds nothing";

    // Going through the page again starts afresh from the default lots.
    pages->PrepareLotPage();
    EXPECT_EQ(Column(grid, MivoIncoming::LotKey), (QStringList{"1", "2"}));
    EXPECT_EQ(pages->LotExtraInfo().size(), 4);
}

TEST_P(LotPages, BarcodesRowAfterRow)
{
    LotHost *host = Show();
    IncomeLotPages *pages = host->pages;
    pages->PrepareLotPage();
    FlexGrid *grid = pages->LotGrid();
    QWidget *page = pages->LotPage();
    grid->SetRow(1);
    auto *box = page->findChild<QLineEdit *>("txtBarCode");
    // Five characters where the material wants six: kept in the box, not written.
    Type(page, "txtBarCode", "12345");
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(box->text(), "12345");
    EXPECT_EQ(Column(grid, MivoIncoming::LotBarcode), (QStringList{"", ""}));
    Type(page, "txtBarCode", "100001");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(box->text(), "");
    Type(page, "txtBarCode", "100002");
    EXPECT_EQ(grid->Row(), 1) << "after the last row the first";
    EXPECT_EQ(box->text(), "100001");
    EXPECT_EQ(Column(grid, MivoIncoming::LotBarcode), (QStringList{"100001", "100002"}));
    Picture(host, "page-barcodes");

    // Any length without a barcode length.
    host->context.barcodeLength = 0;
    Type(page, "txtBarCode", "7");
    EXPECT_EQ(grid->TextMatrix(1, MivoIncoming::LotBarcode), "7");

    // Deleting every lot leaves the box empty and both sums 0.
    grid->SetRow(1);
    Click(page, "cmdDeleteBOM");
    Click(page, "cmdDeleteBOM");
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(Text(page, "lblBarCodeCountNormal"), "0");
    EXPECT_EQ(Text(page, "lblBarCodeCountStop"), "0");
    EXPECT_EQ(pages->LotQuantityNormal(), Currency());
    EXPECT_TRUE(pages->LotExtraInfo().isEmpty());
}

TEST_P(LotPages, NotFinalOrBlocked)
{
    LotHost *host = Show();
    IncomeLotPages *pages = host->pages;
    QWidget *page = pages->LotPage();
    // Not the last test of the list: no lots, no figures, no buttons.
    host->context.testCount = 2;
    pages->PrepareLotPage();
    EXPECT_EQ(pages->LotGrid()->Rows(), 1);
    EXPECT_FALSE(page->findChild<QPushButton *>("cmdAddNewBOM")->isEnabled());
    EXPECT_FALSE(page->findChild<QPushButton *>("cmdDeleteBOM")->isEnabled());
    EXPECT_TRUE(page->findChild<QLabel *>("lblCheckCountNormal")->isHidden());
    Picture(host, "page-not-final");

    // Blocked: everything to the isolator; the dialog ticks the isolator and keeps it so.
    host->context.blockType = 2;
    pages->PrepareLotPage();
    EXPECT_EQ(Text(page, "lblCheckCountNormal"), "0");
    EXPECT_EQ(Text(page, "lblCheckCountStop"), "100");
    EXPECT_EQ(Column(pages->LotGrid(), MivoIncoming::LotIsolator), QStringList{"True"});
    Click(page, "cmdAddNewBOM");
    QWidget *dialog = Top();
    ASSERT_NE(dialog, host);
    auto *isolator = dialog->findChild<QCheckBox *>("chkIsolator");
    EXPECT_TRUE(isolator->isChecked());
    EXPECT_FALSE(isolator->isEnabled());
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdClose");
    EXPECT_EQ(pages->LotGrid()->Rows(), 2);

    // Without a default parent nothing is proposed.
    pages->SetDefaultLot("", "3", "8");
    pages->PrepareLotPage();
    EXPECT_EQ(pages->LotGrid()->Rows(), 1);
}

TEST_P(LotPages, DialogRefusesWhatCannotBeStored)
{
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    host->context.setPeriod = true;
    host->context.materialType = 11;
    host->context.materialId = QStringLiteral("0");
    Click(host->pages->LotPage(), "cmdAddNewBOM");
    auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    // A tool: one piece, the period with its unit, the start date.
    EXPECT_EQ(dialog->Quantity(), "1");
    EXPECT_TRUE(dialog->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    EXPECT_FALSE(dialog->findChild<QWidget *>("cboPeriodUnit")->isHidden());
    EXPECT_TRUE(dialog->findChild<QWidget *>("cboProductType")->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel *>("lblStartDate")->property("Tag").toString(), "StartDate");
    Picture(dialog, "dialog-tool");
    // The open end of a validity shows today.
    dialog->SetStartDate(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(dialog->StartDate().date(), QDate::currentDate());
    dialog->SetStartDate(QDateTime(QDate(2031, 5, 6), QTime(0, 0)));

    struct Case {
        const char *name, *quantity, *count, *barcode, *period;
        QStringList keys;
    } cases[] = {
        {"all good", "1", "1", "", "12", {}},
        {"quantity 0", "0", "1", "", "0", {"QuantityGreaterThanZero"}},
        {"quantity no number", "x", "1", "", "0", {"EnterDigitQuantity"}},
        {"short barcode", "1", "1", "12345", "0", {"BarcodeLengthRequired"}},
        {"period with decimals", "1", "1", "", "1.5", {"LotPeriodNotWhole"}},
        {"negative period", "1", "1", "", "-2", {"LotPeriodNotWhole"}},
    };
    for (const Case &c : cases) {
        dialog->SetQuantity(QString::fromLatin1(c.quantity));
        dialog->findChild<QLineEdit *>("txtCount")->setText(QString::fromLatin1(c.count));
        dialog->SetBarcode(QString::fromLatin1(c.barcode));
        dialog->SetPeriod(QString::fromLatin1(c.period));
        EXPECT_EQ(dialog->CheckForm(), c.keys) << c.name;
    }
    // Refused at OK with the keys in one box; the dialog stays.
    dialog->SetQuantity("0");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    EXPECT_EQ(Top(), dialog);
    EXPECT_EQ(Boxes().size(), 1);
    // A tool with periods hands back its start date, period and period unit.
    dialog->SetQuantity("1");
    dialog->SetPeriod("6");
    dialog->SetUnitType(2);
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
    const QStringList tool = host->pages->Lots().last();
    EXPECT_EQ(tool.value(MivoIncoming::LotDate), "2031-05-06");
    EXPECT_EQ(tool.value(MivoIncoming::LotPeriod), "6");
    EXPECT_EQ(tool.value(MivoIncoming::LotPeriodUnit), "2");

    // An article without extra information; choosing another parent kind empties the parent.
    host->context.materialType = 1;
    host->context.materialId = QStringLiteral("2");
    Click(host->pages->LotPage(), "cmdAddNewBOM");
    dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<FlexGrid *>("flexExtraInfo")->Rows(), 1) << "a material without extra information";
    EXPECT_EQ(dialog->ParentID(), "8");
    dialog->SetProductType(10);
    EXPECT_EQ(dialog->ParentID(), "");
    EXPECT_TRUE(dialog->CheckForm().contains("ChooseLotProduct"));
    dialog->SetParentID("0");
    EXPECT_TRUE(dialog->CheckForm().contains("ChooseLotProduct")) << "no parent chosen on the article's card";
    dialog->SetProductType(8);
    dialog->SetParentID("8");
    dialog->SetQuantity("4");
    dialog->findChild<QLineEdit *>("txtCount")->setText("3");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), host);
    EXPECT_EQ(MivoCommon::ReturnArray().UBound(1), 15) << "no values: fifteen columns";
    EXPECT_EQ(Column(host->pages->LotGrid(), MivoIncoming::LotKey), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

// The count and quantity boxes of the lot dialog refuse what they cannot
// take however the person goes on after typing: OK clicked with the mouse
// while the focus is still in the box, or Enter. The box's own message shows
// once, the focus stays in the box, no lot is handed back; mended, the same
// OK hands back the lots typed.
TEST_P(LotPages, TheLotDialogsBoxesRefuseAtOkAndEnter)
{
    enum Way { MouseOnOk, Enter };
    const struct {
        const char *box, *typed, *message;
    } cases[] = {
        {"txtCount", "2.5", "Please enter a whole number."},
        {"txtCount", "0", "The value must be greater than 0."},
        {"txtCount", "x", "Please enter a number."},
        {"txtQuantity", "x", "Please enter the quantity as a number."},
    };
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    const int lots = host->pages->LotGrid()->Rows();
    for (const auto &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.box) + " " + c.typed + (way == MouseOnOk ? " OK" : " Enter"));
            Boxes();
            auto *dialog = NewLotOfFour(host);
            ASSERT_NE(dialog, nullptr);
            QLineEdit *box = dialog->findChild<QLineEdit *>(c.box);
            Retype(box, Testing::Local(c.typed));
            Testing::OkOrEnter(dialog, box, way == MouseOnOk);
            EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8(c.message)});
            ASSERT_EQ(Top(), dialog);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(host->pages->LotGrid()->Rows(), lots) << "no lot handed back";
            Click(dialog->findChild<QWidget *>("tcCaption"), "cmdClose");
            ASSERT_EQ(Top(), host);
        }
    // Typed and OK clicked at once: the lots as typed.
    auto *dialog = NewLotOfFour(host);
    ASSERT_NE(dialog, nullptr);
    Retype(dialog->findChild<QLineEdit *>("txtCount"), "2");
    Testing::ClickOK(dialog);
    ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
    EXPECT_EQ(host->pages->LotGrid()->Rows(), lots + 2);
    EXPECT_EQ(Column(host->pages->LotGrid(), MivoIncoming::LotQuantity).mid(lots - 1), (QStringList{"4", "4"}));
}

// A barcode typed and not left goes into its lot with the wizard's OK, as
// leaving the box writes it; one of the wrong length stays unwritten.
TEST_P(LotPages, ABarcodeTypedAndNotLeftGoesWithOk)
{
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    host->activateWindow();
    FlexGrid *grid = host->pages->LotGrid();
    grid->SetRow(1);
    auto *box = host->pages->LotPage()->findChild<QLineEdit *>("txtBarCode");
    Retype(box, "12345");
    Testing::CaptionOK(host);
    EXPECT_EQ(grid->TextMatrix(1, MivoIncoming::LotBarcode), "");
    EXPECT_EQ(Boxes(), QStringList{"The barcode must be 6 characters long, as the material asks for."});
    Retype(box, "100001");
    Testing::CaptionOK(host);
    EXPECT_EQ(grid->TextMatrix(1, MivoIncoming::LotBarcode), "100001");
    EXPECT_TRUE(Boxes().isEmpty());
}

// A box of the lot dialog left empty for a chooser ("=>") asks for nothing
// then; OK clicked with the mouse refuses it with the box's message and the
// focus in it, and hands back no lot; filled, the same OK hands the lot back.
TEST_P(LotPages, AnEmptyBoxLeftForAChooserIsRefusedAtOk)
{
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    const int lots = host->pages->LotGrid()->Rows();
    for (const char *name : {"txtQuantity", "txtCount"}) {
        SCOPED_TRACE(name);
        Boxes();
        auto *dialog = NewLotOfFour(host);
        ASSERT_NE(dialog, nullptr);
        QLineEdit *box = dialog->findChild<QLineEdit *>(name);
        Retype(box, QString());
        Click(dialog, "cmdChooseWarehouse");
        EXPECT_EQ(Boxes(), QStringList());
        QWidget *list = Top();
        ASSERT_NE(list, dialog) << "the warehouses' chooser opens";
        list->close();
        QApplication::processEvents();
        ASSERT_EQ(Top(), dialog);
        dialog->activateWindow();
        QApplication::processEvents();
        Picture(dialog, QStringLiteral("dialog-empty-") + name);
        Testing::ClickOK(dialog);
        EXPECT_EQ(Boxes(),
                  QStringList{QString::fromLatin1(name) == "txtQuantity" ? "Please enter the quantity as a number."
                                                                         : "Please enter a number."});
        ASSERT_EQ(Top(), dialog);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(host->pages->LotGrid()->Rows(), lots) << "no lot handed back";
        Retype(box, "2");
        Testing::ClickOK(dialog);
        ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
        EXPECT_GT(host->pages->LotGrid()->Rows(), lots);
        host->pages->PrepareLotPage();
    }
}

// A barcode typed on the lot page that no lot holds yet goes into the lot
// added next; a barcode of another length is refused, on the page and in
// the dialog, with the length the material asks for.
TEST_P(LotPages, TheBarcodeTypedOnThePageGoesIntoTheNewLot)
{
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    host->activateWindow();
    FlexGrid *grid = host->pages->LotGrid();
    // The lots proposed deleted: no lot to write a barcode into.
    while (grid->Rows() > 1) {
        grid->SetRow(1);
        Click(host->pages->LotPage(), "cmdDeleteBOM");
    }
    const QString refusal = QStringLiteral("The barcode must be 6 characters long, as the material asks for.");
    auto *box = host->pages->LotPage()->findChild<QLineEdit *>("txtBarCode");
    Retype(box, "12345");
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Boxes(), QStringList{refusal});
    EXPECT_EQ(box->text(), "12345");

    Retype(box, "123456");
    Click(host->pages->LotPage(), "cmdAddNewBOM");
    EXPECT_EQ(Boxes(), QStringList());
    auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Barcode(), "123456");
    dialog->activateWindow();
    Retype(dialog->findChild<QLineEdit *>("txtQuantity"), "4");
    Retype(dialog->findChild<QLineEdit *>("txtBarCode"), "1234567");
    Testing::ClickOK(dialog);
    EXPECT_EQ(Boxes(), QStringList{refusal});
    ASSERT_EQ(Top(), dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<QLineEdit *>("txtBarCode"));
    Retype(dialog->findChild<QLineEdit *>("txtBarCode"), "123456");
    Picture(dialog, "dialog-barcode-from-page");
    Testing::ClickOK(dialog);
    ASSERT_EQ(Top(), host) << Boxes().join('|').toStdString();
    EXPECT_EQ(Column(grid, MivoIncoming::LotBarcode), QStringList{"123456"});

    // Held by a lot now: the next lot does not take it.
    Click(host->pages->LotPage(), "cmdAddNewBOM");
    dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Barcode(), "");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdClose");
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_P(LotPages, MoreThanTenValuesAreRefused)
{
    for (int i = 0; i < 10; ++i) {
        insertRow("Condition", 100 + i, From, Open, "Name, ConditionType, DefaultText",
                  {QString("Note %1").arg(i), 3, "-"});
        insertRow("ExtraInfoRow", 200 + i, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 100 + i, 10 + i});
    }
    LotHost *host = Show();
    host->pages->PrepareLotPage();
    EXPECT_EQ(MivoIncoming::CheckLots(host->pages->Lots(), host->pages->LotExtraInfo(), false, 1),
              QStringList{"TooManyLotExtraInfo"});
    Click(host->pages->LotPage(), "cmdAddNewBOM");
    auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    dialog->SetQuantity("1");
    EXPECT_EQ(dialog->CheckForm(), QStringList{"TooManyLotExtraInfo"});
}

// Cancel on a lot card whose quantity or count box was left empty (the
// focus in it) closes the card without asking for a number.
TEST_P(LotPages, CancelOnAnEmptyLotCardChecksNothing)
{
    QWidget *w = MivoForms::NewForm(QStringLiteral("frmMaterialIncome"));
    ASSERT_NE(w, nullptr);
    w->setProperty("MaterialType", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(w, nullptr, true));
    QApplication::processEvents();
    IncomeLotPages *pages = static_cast<MivoIncoming::frmMaterialIncome *>(w)->LotPages();
    ASSERT_NE(pages, nullptr);
    pages->SetDefaultLot("8", "3", "8");
    pages->PrepareLotPage();
    for (const char *box : {"txtQuantity", "txtCount"}) {
        ASSERT_TRUE(pages->OpenLotDialog(1));
        QWidget *dialog = Top();
        ASSERT_EQ(dialog->objectName(), "frmPartIncome");
        Type(dialog, box, QString(), false);
        ASSERT_TRUE(dialog->findChild<QLineEdit *>(box)->hasFocus()) << box;
        Click(dialog->findChild<QWidget *>("tcCaption"), "cmdClose");
        EXPECT_EQ(Boxes(), QStringList()) << box;
        EXPECT_EQ(Top(), w) << box;
    }
    EXPECT_EQ(pages->LotGrid()->Rows(), 1);
}

TEST_P(LotPages, WizardHandsTheDialogsAnswerToItsLots)
{
    QWidget *w = MivoForms::NewForm(QStringLiteral("frmMaterialIncome"));
    ASSERT_NE(w, nullptr);
    w->setProperty("MaterialType", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(w, nullptr, true));
    QApplication::processEvents();
    IncomeLotPages *pages = static_cast<MivoIncoming::frmMaterialIncome *>(w)->LotPages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(w->findChild<QWidget *>("picStep11"), pages->LotPage());
    EXPECT_EQ(w->findChild<QWidget *>("picStep10"), pages->PersonPage());
    pages->SetDefaultLot("8", "3", "8");
    pages->PrepareLotPage();
    ASSERT_TRUE(pages->OpenLotDialog(1));
    auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ParentFullName(), "P-1   Car");
    dialog->SetQuantity("5");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), w);
    EXPECT_EQ(Column(pages->LotGrid(), MivoIncoming::LotQuantity), QStringList{"5"});
    EXPECT_EQ(pages->LotQuantityNormal(), Currency::fromInt(5));

    // The person of returned goods comes back from the persons' chooser.
    EXPECT_TRUE(pages->DeliveryDate().isValid());
    Click(pages->PersonPage(), "cmdChoosePerson");
    QWidget *chooser = Top();
    ASSERT_NE(chooser, w);
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(4, 1);
    answer(1, 1) = "17";
    answer(2, 1) = "E-17";
    answer(4, 1) = "Ann Smith";
    chooser->close();
    QApplication::processEvents();
    ASSERT_EQ(Top(), w);
    EXPECT_EQ(pages->PersonId(), "17");
    EXPECT_EQ(pages->PersonText(), "E-17   Ann Smith");
}

PELVARINE_BOTH_ENGINES(LotPages);
