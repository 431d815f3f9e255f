#pragma once

// The set-up both end-to-end walks share: every subsystem registered, the
// combo services installed, a storekeeper logged in with every command's
// right; all of it undone after the test.

#include "app/Subsystems.h"
#include "core/Currency.h"
#include "database/FieldText.h"
#include "database/CurrentUser.h"
#include "fillers/Loaders.h"
#include "incoming/frmMaterialIncome.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/Rights.h"
#include "testing/TableFixture.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <array>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace AppTesting {

inline const char *const From = "2000-01-01 00:00:00";
inline const char *const Open = "9999-12-31 23:59:59";

class EndToEndTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        App::RegisterSubsystems();
        MivoDataBase::InstallComboServices();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
    }
    void Restore() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
};

// A walk through the forms as a user makes it: menu commands, buttons,
// typed boxes and the inspection wizard's steps.
class WizardWalkTest : public EndToEndTest {
protected:
    // The menu command run as the main window runs it.
    QWidget *OpenCommand(const char *command)
    {
        QWidget *opened = nullptr;
        EXPECT_TRUE(MivoForms::RunMenuCommand(command, nullptr,
                                              [&opened](QWidget *form, int action, int materialType, int, bool) {
                                                  form->setProperty("MaterialType", materialType);
                                                  form->setProperty("Action", action);
                                                  opened = form;
                                                  return MivoForms::ShowMivoForm(form, nullptr, true);
                                              }));
        QApplication::processEvents();
        EXPECT_NE(opened, nullptr) << command;
        if (opened) opened->resize(1100, 680);
        QApplication::processEvents();
        return opened;
    }
    static QWidget *Top() { return FormStack::At(FormStack::Count()); }
    static int Step(QWidget *w) { return static_cast<MivoIncoming::frmMaterialIncome *>(w)->CurrentPageKey().toInt(); }
    // Typed into a box and ended with Enter, as a user or a scanner does.
    static void Measure(MivoSamplingControls::MivoAcceptanceSampling *control, const char *text)
    {
        QLineEdit *box = control->ValueBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Test 7 (its number and name given) with its one measured criterion 70
    // between from and to, and one sampling step for lots of 1 to 1,000; the
    // test asked for on the material's card.
    void MeasuredTest(int material, int materialType, const char *testName,
                      const std::array<const char *, 5> &criterion, const std::array<int, 3> &plan)
    {
        insertRow("Test", 7, From, Open, "Number, Name, TestType, ResultTestType, NormalBlockType",
                  {"T-7", testName, 6, 1, 0});
        insertRow("Criteria", 70, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue",
                  {criterion[0], criterion[1], 1, criterion[2], criterion[3], criterion[4]});
        insertRow("TestCriteria", 71, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {7, 70, 2, 1});
        insertRow("TestSamplingPlanStep", 13, From, Open,
                  "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                  "CumulativeSampleSize",
                  {7, 1, 1, 1000, plan[0], plan[1], plan[2], plan[0]});
        insertRow("MaterialTest", 81, From, Open, "MaterialID, MaterialType, TestID, OrderRow",
                  {material, materialType, 7, 1});
    }
    // Delivery 300 with supplier 1's purchase invoice 200 of the material,
    // its row 210 and the depot row 220 the invoice made; and employee 1 and
    // workplace 1, who take what is booked.
    void Delivered(int material, int materialType, const char *quantity, const char *price, int unit)
    {
        insertRow("Delivery", 300, From, Open, "Number, DeliveryDate", {"D-1", "2024-05-06 00:00:00"});
        insertRow("Invoice", 200, From, Open, "Number, InvoiceDate, SupplierID, InvoiceStatus",
                  {"INV-1", "2024-05-06 00:00:00", 1, 0});
        insertRow("DeliveryInvoice", 301, From, Open, "DeliveryID, InvoiceID", {300, 200});
        insertRow("InvoiceRow", 210, From, Open,
                  "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType",
                  {200, material, materialType, quantity, price, unit});
        insertRow("Depot", 220, From, Open,
                  "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, TotalQuantity,"
                  " RestQuantity, TestQuantity",
                  {210, material, materialType, quantity, price, unit, quantity, quantity, quantity});
        insertRow("Employee", 1, From, Open, "Number, Name", {"E-1", "Ann"});
        insertRow("Workplace", 1, From, Open, "Number, Name", {"WP-1", "Press"});
    }
    // The texts of the message boxes shown since the last call.
    QStringList Boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
    // The rows a query answers, the cells of a row joined by '|'; amounts
    // written without trailing zeros.
    QStringList rows(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << sql.toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QString text = MivoDataBase::GetFieldValue(rs.field(i), QString());
                Currency c;
                cells << (Currency::parse(text, c) ? c.toString() : text);
            }
            out << cells.join(u'|');
        }
        return out;
    }
};

} // namespace AppTesting
