#pragma once
// The base of a subsystem's form-test fixture: the shell and the reference
// data registered, then what the subsystem registers (registerForms), every
// right granted unless a test puts its command into `denied`, and the
// helpers its tests read the tables and forms with. The rows each fixture
// writes stay in its own fixture.

#include "core/Numbers.h"
#include "core/Currency.h"
#include "reference/CardFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "testing/FormShots.h"
#include "testing/OpenFromMenu.h"

#include <set>

namespace Testing {

class SubsystemFormTest : public ReferenceTesting::CardTest {
protected:
    // What the subsystem registers over the shell and the reference data.
    virtual void registerForms() = 0;

    void Register() override
    {
        MivoForms::ClearMenuCommands();
        CardTest::Register();
        registerForms();
        MivoForms::SetCommandRightCheck([this](const QString &command) { return !denied.count(command); });
    }
    // The rows of a query with its quantities as fixed point, cells joined by '|'.
    QStringList fixedRows(const QString &sql)
    {
        QStringList out;
        for (const QString &line : rows(sql)) {
            QStringList cells = line.split(u'|');
            // A stored amount in the canonical form, however the engine
            // handed it ("0.4000" from the server, "0,4" as a stored double's
            // regional text on a desktop with a decimal comma).
            const QChar sep = MivoCommon::DecimalSeparator();
            for (QString &cell : cells) {
                Currency c;
                if ((cell.contains(u'.') || cell.contains(sep)) && Currency::parse(cell, c)) cell = c.toString();
            }
            out << cells.join(u'|');
        }
        return out;
    }
    QWidget *openFromMenu(const QString &command)
    {
        QWidget *opened = OpenFromMenu(command);
        QApplication::processEvents();
        return opened;
    }
    QStringList boxTexts() const { return BoxTexts(*presenter); }
    static void screenshot(QWidget *form, const QString &name) { SaveScreenshot(form, name); }

    std::set<QString> denied;
};

} // namespace Testing
