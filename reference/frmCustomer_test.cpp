// The customer card, opened as any record form by its ID and Action: its own
// title strip and OK / Cancel buttons, the organisation chosen, and the
// customer saved, changed, viewed and deleted, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/ReferenceTables.h"

#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"

#include <QApplication>
#include <QDir>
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
    EXPECT_EQ(top(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("Please enter the number."));
    box(card, "txtNumber")->setText(QString(100, '7')); // a number of 100 characters fits
    box(card, "txtName")->setText("Acme retail");
    click(card, "cmdChooseOrganization");
    QWidget *chooser = top();
    ASSERT_NE(chooser, card);
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled()); // the right of organisations is held
    chooser->findChild<Platform::FlexGrid *>("flexCommon")->SetRow(1);
    ok(chooser);
    ASSERT_EQ(top(), card);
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

} // namespace
