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
    static void Click(QWidget *w, const char *name)
    {
        auto *button = w->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    static void Caption(QWidget *w, const char *signal)
    {
        QMetaObject::invokeMethod(w->findChild<QObject *>("tcCaption"), signal);
        QApplication::processEvents();
    }
    // Typed into a box and ended with Enter, as a user or a scanner does.
    static void Type(QWidget *w, const char *box, const QString &text)
    {
        auto *edit = w->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void Measure(MivoSamplingControls::MivoAcceptanceSampling *control, const char *text)
    {
        QLineEdit *box = control->ValueBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QStringList Column(Platform::FlexGrid *grid, int c)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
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
