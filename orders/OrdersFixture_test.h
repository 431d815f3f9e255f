#pragma once
// The fixture of the order tests: the card fixture of the reference data
// with the materials, stock, invoices and orders registered as well,
// message keys shown as they are, and rows written straight into the tables:
//   Customer 1 C-1 Acme, Customer 2 C-2 Brill; Product 40 P-40 Pump (unit 1),
//   Product 41 P-41 Valve (no unit).

#include "core/Numbers.h"
#include "common/Messages.h"
#include "core/Currency.h"
#include "database/CurrentUser.h"
#include "database/Texts.h"
#include "invoices/InvoiceForms.h"
#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"
#include "orders/OrderForms.h"
#include "reference/CardFixture_test.h"
#include "stock/StockForms.h"
#include "stock/service/StockTestData_test.h"
#include "ui/FlexGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace OrderTesting {

using StockTesting::From;
using StockTesting::Open;

class OrderTest : public ReferenceTesting::CardTest {
protected:
    void Register() override
    {
        CardTest::Register();
        MivoMaterials::RegisterMaterialLinkTables();
        MivoMaterials::RegisterMaterialForms();
        MivoStock::RegisterStockForms();
        MivoInvoices::RegisterInvoiceForms();
        MivoOrders::RegisterOrderForms();
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    void Restore() override
    {
        CardTest::Restore();
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
    void SetUp() override
    {
        CardTest::SetUp();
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

    // An article in stock (A-1 Bolt, 20 in warehouse W-1) with the employee
    // E-1 Ann and the workplace WP-1 Press that an issue names.
    void articleInStock()
    {
        insertRow("Article", 1, From, Open, "Number, Name, AllQuantity", {"A-1", "Bolt", false});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Frame"});
        insertRow("Warehouse", 1, From, Open, "Number, Name", {"W-1", "Main"});
        insertRow("Employee", 1, From, Open, "Number, Name", {"E-1", "Ann"});
        insertRow("Workplace", 1, From, Open, "Number, Name", {"WP-1", "Press"});
        insertRow("ArticleEndStore", 1, From, Open, StockTesting::ArticleStockColumns,
                  StockTesting::ArticleStockValues(1, 1, "L-1", "B-1", "20", "20", "0"));
    }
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
            // A stored amount as Currency::toString writes it, however the
            // engine handed it (a stored double's digits).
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
    // The program's own texts for what a save tells, instead of the bare keys.
    static void tellInEnglish() { MivoDataBase::InstallMessageLookup(); }
    static void tellKeys()
    {
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    static void screenshot(QWidget *form, const QString &name)
    {
        form->resize(1000, 700);
        QApplication::processEvents();
        form->grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
    }
};

} // namespace OrderTesting
