// The customer card, opened as any record form by its ID and Action: its own
// title strip and OK / Cancel buttons, the organisation chosen, and the
// customer saved, changed, viewed and deleted, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/ReferenceTables.h"

#include "platform/TextHolding.h"
#include "testing/EngineTest.h"

#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CustomerCard : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        MivoReference::RegisterReferenceTables();
    }
    QWidget *open(int action, const QString &id)
    {
        QWidget *card = MivoForms::NewForm("frmCustomer");
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        if (!id.isEmpty()) card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    static QLineEdit *box(QWidget *card, const char *name) { return card->findChild<QLineEdit *>(name); }
    // The card's own buttons (the hidden caption bar has an OK of its own).
    static QPushButton *button(QWidget *card, const char *name)
    {
        return card->findChild<QWidget *>("picPane")->findChild<QPushButton *>(name);
    }
    static void press(QWidget *card, const char *name)
    {
        QTest::mouseClick(button(card, name), Qt::LeftButton);
        QApplication::processEvents();
    }
    int count(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs.eof() ? -1 : rs.value(0).toInt();
    }
};

TEST_P(CustomerCard, AddedWithItsOrganisationChangedViewedAndDeleted)
{
    insertRow("Organization", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"ORG-1", "Acme"});
    QWidget *card = open(1, QString());
    EXPECT_EQ(card->findChild<QLabel *>("lblCaption")->text(), "Customer");
    EXPECT_TRUE(card->findChild<QWidget *>("picTitle")->isVisibleTo(card));
    EXPECT_FALSE(card->findChild<QWidget *>("tcCaption")->isVisibleTo(card));
    EXPECT_EQ(button(card, "cmdOK")->text(), "Add New");
    EXPECT_EQ(button(card, "cmdCancel")->text(), "Cancel");

    // Name and number missing: one box with both.
    presenter->boxes.clear();
    press(card, "cmdOK");
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("Please enter the number."));
    box(card, "txtNumber")->setText(QString(100, '7')); // a number of 100 characters fits
    box(card, "txtName")->setText("Acme retail");
    Testing::Click(card, "cmdChooseOrganization");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, card);
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled()); // the right of organisations is held
    chooser->findChild<Platform::FlexGrid *>("flexCommon")->SetRow(1);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(box(card, "txtOrganization")->text(), "ORG-1   Acme");
    press(card, "cmdOK");
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE Name = 'Acme retail' AND OrganizationID = 1 AND Number = '"
                    + QString(100, '7') + "'"),
              1);
    const QString id = QString::number(count("SELECT ObjectID FROM Customer WHERE Name = 'Acme retail'"));

    // Changed: loaded with its organisation; Cancel keeps the stored row.
    card = open(2, id);
    EXPECT_EQ(button(card, "cmdOK")->text(), "Update");
    EXPECT_EQ(box(card, "txtName")->text(), "Acme retail");
    EXPECT_EQ(box(card, "txtOrganization")->text(), "ORG-1   Acme");
    box(card, "txtName")->setText("Cancelled");
    press(card, "cmdCancel");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE Name = 'Cancelled'"), 0);
    card = open(2, id);
    box(card, "txtName")->setText("Acme stores");
    press(card, "cmdOK");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE Name = 'Acme stores' AND OrganizationID = 1"), 1);

    // Viewed: only Cancel, nothing to change.
    card = open(4, id);
    EXPECT_FALSE(button(card, "cmdOK")->isVisibleTo(card));
    EXPECT_TRUE(box(card, "txtName")->isReadOnly());
    EXPECT_FALSE(button(card, "cmdChooseOrganization")->isEnabled());
    for (QWidget *w : card->findChildren<QWidget *>()) {
        QString shown = w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w)) shown += l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) shown += b->text();
        EXPECT_FALSE(shown.contains("Missing")) << w->objectName().toStdString();
    }
    card->grab().save(QDir::currentPath() + "/frmCustomer.png");
    press(card, "cmdCancel");

    // Deleted.
    card = open(3, id);
    EXPECT_EQ(button(card, "cmdOK")->text(), "Delete");
    press(card, "cmdOK");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 0);
}

PELVARINE_BOTH_ENGINES(CustomerCard);

// The supplier card on a server database made with another character set
// (LATIN1, WIN1252, EUC_TW, EUC_JP): a name holding a character the set lacks is refused as
// the name field's problem, naming the field, and the stored supplier keeps
// its name; a name the set holds is saved there as anywhere.
class SupplierCard : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        MivoReference::RegisterReferenceTables();
    }
    // The supplier's card as the list of suppliers opens it (the shared card
    // told its kind).
    static QWidget *supplierCard(int action, const QString &id)
    {
        QWidget *card = MivoForms::CreateFormByType(56);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        card->setProperty("SecondryFormType", 56);
        card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    // The card's name replaced as a person does: a click into it, the old
    // name deleted from its end, the new one typed, then OK.
    void rename(QWidget *card, const QString &name) { retype(card, "txtName", name); }
    // The same for the box of the name given.
    void retype(QWidget *card, const char *box, const QString &name)
    {
        auto *edit = card->findChild<QLineEdit *>(box);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_End);
        for (qsizetype i = edit->text().size(); i > 0; --i) QTest::keyClick(edit, Qt::Key_Backspace);
        // Each character as a key that types it (the keys of a keyboard
        // with the letters beyond ASCII).
        for (const uint code : name.toUcs4()) {
            const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            const int key = static_cast<int>(QChar::toUpper(code));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
        ASSERT_EQ(edit->text(), name);
        ok(card);
    }
};

TEST_P(SupplierCard, ANameTheCharacterSetLacksIsRefusedNamingTheField)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    insertRow("Organization", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"ORG-1", "Acme"});
    insertRow("Supplier", 5, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, OrganizationID",
              {"S-5", "Acme supplies", 1});
    const QString cyrillic = QString(QChar(0x0410)) + QChar(0x043A) + QChar(0x043C) + QChar(0x0435); // Акме
    const struct {
        const char *encoding;
        QString held;
        QStringList lacked;
    } sets[] = {
        {"LATIN1", QString("Acme M") + QChar(0x00FC) + "nchen", {QString("Acme ") + QChar(0x20AC), cyrillic}},
        {"WIN1252", QString("Acme ") + QChar(0x20AC), {QString("Acme ") + QChar(0x03A9), cyrillic}},
        // Taken in but not given back: 丄 is refused on the way out, ¦ comes back as ￤.
        {"EUC_TW", QString("Acme ") + QChar(0x4E2D), {QString("Gap-") + QChar(0x4E04)}},
        {"EUC_JP", QString("Acme ") + QChar(0x65E5), {QString("Acme ") + QChar(0x00A6)}},
    };
    const QStringList refused = {"The text for the field Name (Supplier) holds characters that the database's "
                                 "character set does not have, so nothing was saved."};
    for (const auto &set : sets) {
        OnCopyIn(set.encoding, [&] {
            for (const QString &name : set.lacked) {
                SCOPED_TRACE(name.toStdString());
                presenter->boxes.clear();
                presenter->reports.clear();
                QWidget *card = supplierCard(2, "5");
                ASSERT_NE(card, nullptr);
                rename(card, name);
                QStringList shown;
                for (const auto &b : presenter->boxes) shown << b.text;
                EXPECT_EQ(shown, refused) << shown.join(" | ").toStdString();
                EXPECT_TRUE(presenter->reports.empty());
                EXPECT_EQ(Testing::TopForm(), card) << "the card stays open to correct the name";
                closeForm(card);
                Db::Recordset rs;
                ASSERT_TRUE(direct->query("SELECT Name FROM Supplier WHERE ObjectEndDate = '9999-12-31 23:59:59'", rs));
                EXPECT_EQ(rs.value(0).toString(), "Acme supplies");
                ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM Supplier", rs));
                EXPECT_EQ(rs.value(0).toInt(), 1);
            }
            QWidget *card = supplierCard(2, "5");
            ASSERT_NE(card, nullptr);
            rename(card, set.held);
            Db::Recordset rs;
            ASSERT_TRUE(direct->query("SELECT Name FROM Supplier WHERE ObjectEndDate = '9999-12-31 23:59:59'", rs));
            EXPECT_EQ(rs.value(0).toString(), set.held);
            while (FormStack::Count() > 0) closeForm(Testing::TopForm());
        });
        if (HasFatalFailure()) return;
    }
}

// A supplier whose name the server took but cannot give back (stored by
// another client: "丄" goes into EUC_TW and is refused on the way out): its
// card shows the name as such, a save of its number keeps the name's stored
// bytes, and a save that replaces the name stores the new one.
TEST_P(SupplierCard, ANameTheServerCannotGiveBackIsKeptBySavesOfTheCard)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    const QString gap = QString("Gap-") + QChar(0x4E04), held = QString("Acme ") + QChar(0x4E2D); // 丄; 中
    OnCopyIn("EUC_TW", [&] {
        insertRow("Organization", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"ORG-1", "Acme"});
        insertRow("Supplier", 5, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, OrganizationID",
                  {"S-5", gap, 1});
        const auto current = [&](const QString &condition, const QVariantList &params = {}) {
            Db::Recordset rs;
            EXPECT_TRUE(direct->query("SELECT COUNT(*) FROM Supplier WHERE ObjectID = 5 AND ObjectEndDate = "
                                      "'9999-12-31 23:59:59' AND "
                                          + condition,
                                      rs, params))
                << direct->lastError().toStdString();
            return rs.value(0).toInt();
        };
        const auto shown = [&] {
            QStringList texts;
            for (const auto &b : presenter->boxes) texts << b.text;
            for (const auto &r : presenter->reports) texts << r.text;
            presenter->boxes.clear();
            presenter->reports.clear();
            return texts;
        };
        QWidget *card = supplierCard(2, "5");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->findChild<QLineEdit *>("txtName")->text(), Db::unreadableText());
        retype(card, "txtNumber", "S-6");
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(current("Number = 'S-6' AND Name = ?", {gap}), 1) << "the name's stored bytes kept";
        while (FormStack::Count() > 0) closeForm(Testing::TopForm());

        card = supplierCard(2, "5");
        ASSERT_NE(card, nullptr);
        rename(card, held);
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(current("Number = 'S-6' AND Name = ?", {held}), 1) << "the new name stored";
        while (FormStack::Count() > 0) closeForm(Testing::TopForm());
    });
}

PELVARINE_BOTH_ENGINES(SupplierCard);

} // namespace
