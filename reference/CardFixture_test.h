#pragma once
// The fixture of the reference cards' form tests: the shell and the reference
// data registered, every right granted (the rights themselves are tested with
// the lists), and the card of a kind opened for an Action.

#include "reference/ReferenceKinds.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"
#include "testing/TopForm.h"
#include "testing/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace ReferenceTesting {

class CardTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    static QWidget *openCard(int kind, int action, const QString &id)
    {
        QWidget *card = MivoForms::CreateFormByType(kind);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        if (!id.isEmpty()) card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    static void caption(QWidget *form, const char *method) { Testing::Caption(form, method); }
    static void ok(QWidget *form) { Testing::CaptionOK(form); }
    // A person's typing: the box clicked into (its window active), what it
    // holds deleted with Backspace, the text typed; the focus stays in it.
    static void typeOver(QLineEdit *box, const QString &text)
    {
        box->window()->activateWindow();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        for (qsizetype i = box->text().size(); i > 0; --i) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void closeForm(QWidget *form) { Testing::CaptionClose(form); }
};

} // namespace ReferenceTesting
