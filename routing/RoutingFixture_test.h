/*
 * Registers what the routing tests need and fills their database, then lets tests read tables back
 * as text and work open forms through their widgets' object names. Register and SetUp both extend
 * those of CardTest. The rows inserted here end at Open, the same text current() looks for, so
 * they count as current until something ends them. Most static helpers take the form or grid to
 * act on, while choose() works on whichever form is on top.
 */
#pragma once
// The fixture of the routing forms' tests: the shell, the reference data,
// tests, material cards and the routing registered, every right granted;
// materials of every kind an operation takes, a test, an extra-information
// set and three operations on both engines.

#include "material_data/MaterialQueries.h"
#include "materials/MaterialKinds.h"
#include "reference/CardFixture_test.h"
#include "routing/RoutingKinds.h"
#include "routing/RoutingTables.h"
#include "shell/MenuDispatcher.h"
#include "testing/OpenFromMenu.h"
#include "tests/TestKinds.h"
#include "tests/frmTest.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace RoutingTesting {

constexpr const char *From = "2000-01-01 00:00:00";
constexpr const char *Open = "9999-12-31 23:59:59";

class RoutingTest : public ReferenceTesting::CardTest {
protected:
    void Register() override
    {
        // Cleared before anything registers: done later, it would also drop the commands the calls
        // below have just added.
        MivoForms::ClearMenuCommands();
        CardTest::Register();
        MivoTests::RegisterTestForms();
        MivoTests::RegisterTestEditor();
        MivoMaterials::RegisterMaterialForms();
        MivoRouting::RegisterRoutingTables();
        MivoRouting::RegisterRoutingForms();
        MivoDataBase::InstallMaterialSqlBuilder();
    }
    void SetUp() override
    {
        CardTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would run on a half-made database.
        if (HasFatalFailure()) return;
        auto material = [this](const char *table, int id, const char *number, const char *name, int unit) {
            insertRow(table, id, From, Open, "Number, Name, Unit", {QString(number), QString(name), unit});
        };
        // The ids differ across the tables, 1 to 7 and 11 to 13, so an id read back from a routing
        // table points to one object only.
        material("Article", 1, "A-1", "Bolt", 1);
        material("Consumable", 2, "C-1", "Oil", 3);
        material("Machine", 4, "M-1", "Press", 1);
        material("Tool", 5, "T-1", "Wrench", 1);
        insertRow("SubModule", 3, From, Open, "Number, Name", {"S-1", "Pump head"});
        insertRow("Test", 6, From, Open, "Number, Name", {"TS-1", "Visual check"});
        insertRow("ExtraInfo", 7, From, Open, "Number, Name", {"X-1", "Shift data"});
        operation(11, "O-1", "Cut");
        operation(12, "O-2", "Weld");
        operation(13, "O-3", "Paint");
    }

    void operation(int id, const char *number, const char *name)
    {
        insertRow("Operation", id, From, Open,
                  "Number, Name, Price, EmployeeCount, EmployeeTime, EmployeeTimeUnitType, Obligatory, "
                  "OperationType, AddMaterials",
                  {QString(number), QString(name), 3, 1, 90, 1, true, 1, false});
    }
    // The current rows of a table, "key|columns…" a line, by key.
    QStringList current(const QString &table, const QString &columns, const QString &where = QString())
    {
        // The condition goes in without brackets after AND, so one that holds an OR must bring its
        // own; otherwise ended versions would match too.
        return rows("SELECT ObjectID, " + columns + " FROM " + table + " WHERE ObjectEndDate = '" + Open + "'"
                    + (where.isEmpty() ? QString() : " AND " + where) + " ORDER BY ObjectID");
    }
    // Counts every version of every object, ended ones included, unlike current().
    int count(const QString &table) { return rows("SELECT COUNT(*) FROM " + table).value(0).toInt(); }
    static QLineEdit *box(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(name); }
    static void type(QWidget *form, const char *name, const QString &text) { box(form, name)->setText(text); }
    static void select(QWidget *form, const char *combo, const QString &text)
    {
        // The assertions end only this helper; the calling test goes on after a failure here.
        auto *c = form->findChild<QComboBox *>(combo);
        ASSERT_NE(c, nullptr) << combo;
        const int at = c->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        c->setCurrentIndex(at);
    }
    static Platform::FlexGrid *grid(QWidget *form, const char *name)
    {
        return form->findChild<Platform::FlexGrid *>(name);
    }
    // The cells of one column of a grid's data rows.
    static QStringList column(Platform::FlexGrid *g, int c)
    {
        QStringList out;
        // Row 0 is the header, so item 0 of the list is grid row 1.
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, c);
        return out;
    }
    // Chooses the rows of the generic list on top whose names are given.
    static void choose(const QStringList &names)
    {
        QWidget *chooser = Testing::TopForm();
        auto *list = grid(chooser, "flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        const QStringList shown = column(list, 3);
        int first = -1, last = -1;
        for (const QString &name : names) {
            // List index to grid row: the first name gives 0 + 1 = 1, and a missing one gives -1 +
            // 1 = 0, which the assertion refuses.
            const int at = shown.indexOf(name) + 1;
            ASSERT_GT(at, 0) << name.toStdString() << " in " << shown.join(',').toStdString();
            first = first < 0 ? at : std::min(first, at);
            last = std::max(last, at);
        }
        // One unbroken range is selected from the topmost to the lowest name. Names in rows 2 and
        // 4 would select row 3 as well, so the names given must be neighbours in the list.
        list->SetRow(first);
        list->SetRowSel(last);
        ok(chooser);
    }
    QStringList boxTexts() const
    {
        QStringList out;
        // Works on a copy, leaving the recorded box as it was; the plain line ends let expected
        // texts use "\n".
        for (const auto &b : presenter->boxes) out << QString(b.text).replace("\r\n", "\n");
        return out;
    }
    void screenshot(QWidget *form, const QString &name)
    {
        form->resize(1000, 720);
        // Lets the resize and its layout take effect before the picture is taken.
        QApplication::processEvents();
        form->grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
    }
};

} // namespace RoutingTesting
