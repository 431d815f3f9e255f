#pragma once
// The fixture of the order tests: the shell, the reference data, the
// materials, stock, invoices and orders registered, every right granted
// unless a test asks the database, message keys shown as they are, and
// rows written straight into the tables:
//   Customer 1 C-1 Acme, Customer 2 C-2 Brill; Product 40 P-40 Pump (unit 1),
//   Product 41 P-41 Valve (no unit).

#include "common/Messages.h"
#include "core/Currency.h"
#include "database/CurrentUser.h"
#include "invoices/InvoiceForms.h"
#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"
#include "orders/OrderForms.h"
#include "reference/ReferenceKinds.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/ShellRegistrations.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "stock/StockForms.h"
#include "stock/service/StockTestData_test.h"
#include "ui/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace OrderTesting {

using StockTesting::From;
using StockTesting::Open;

class OrderTest : public FormTesting::FormFixture<StockTesting::StockData> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoMaterials::RegisterMaterialLinkTables();
        MivoMaterials::RegisterMaterialForms();
        MivoStock::RegisterStockForms();
        MivoInvoices::RegisterInvoiceForms();
        MivoOrders::RegisterOrderForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    void Restore() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
    void SetUp() override
    {
        FormFixture::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Customer", 1, From, Open, "Number, Name", {"C-1", "Acme"});
        insertRow("Customer", 2, From, Open, "Number, Name", {"C-2", "Brill"});
        insertRow("Product", 40, From, Open, "Number, Name, Unit", {"P-40", "Pump", 1});
        insertRow("Product", 41, From, Open, "Number, Name", {"P-41", "Valve"});
    }

    // An order and a row of it written straight into the tables.
    void order(int id, const char *number, int customer, const char *date, const char *special = "")
    {
        insertRow("CustomerOrder", id, From, Open, "Number, SpecialNumber, CustomerID, OrderDate, Status, DocumentType",
                  {number, special, customer, date, 1, 4});
    }
    void orderRow(int id, int orderId, int product, const char *delivery, int position, int type = 8)
    {
        insertRow("CustomerOrderRow", id, From, Open,
                  "CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, DeliveryDate, MaterialOrder",
                  {orderId, product, type, 1, "3", delivery, position});
    }

    static QWidget *top() { return FormStack::At(FormStack::Count()); }
    static void click(QWidget *form, const char *name)
    {
        auto *button = form->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    static void caption(QWidget *form, const char *method)
    {
        QMetaObject::invokeMethod(form->findChild<QObject *>("tcCaption"), method);
        QApplication::processEvents();
    }
    static void ok(QWidget *form) { caption(form, "CaptionOK"); }
    static void closeForm(QWidget *form) { caption(form, "CaptionClose"); }
    static QLineEdit *box(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(name); }
    static Platform::FlexGrid *grid(QWidget *form, const char *name)
    {
        return form->findChild<Platform::FlexGrid *>(name);
    }
    // The cells of the grid's data rows, joined by '|', of the columns given.
    static QStringList cells(Platform::FlexGrid *g, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList row;
            for (const int c : columns) row << g->TextMatrix(r, c);
            out << row.join(u'|');
        }
        return out;
    }
    // The rows of a query, quantities as fixed point, cells joined by '|'.
    QStringList fixedRows(const QString &sql)
    {
        QStringList out;
        for (const QString &line : rows(sql)) {
            QStringList parts = line.split(u'|');
            for (QString &cell : parts) {
                Currency c;
                if (cell.contains(u'.') && !cell.contains(u'-') && Currency::parse(cell, c)) cell = c.toString();
            }
            out << parts.join(u'|');
        }
        return out;
    }
    static QString current(const char *table)
    {
        return QStringLiteral(" FROM ") + QString::fromLatin1(table)
               + QStringLiteral(" WHERE ObjectEndDate = '9999-12-31 23:59:59'");
    }
    QStringList boxes()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << QString(b.text).replace("\r\n", "\n");
        presenter->boxes.clear();
        return out;
    }
    static void screenshot(QWidget *form, const QString &name)
    {
        form->resize(1000, 700);
        QApplication::processEvents();
        form->grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
    }
};

} // namespace OrderTesting
