// The organisation card with its persons: choosing persons (one already
// listed is refused), removing one, and the links that saving and deleting
// end, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/frmOrganization.h"
#include "reference/ReferenceKinds.h"

#include "database/Connections.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OrganisationCard : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        const QString from = "2000-01-01 00:00:00", open = "9999-12-31 23:59:59";
        insertRow("Person", 1, from, open, "FirstName, LastName", {"Ada", "Lovelace"});
        insertRow("Person", 2, from, open, "FirstName, LastName", {"Alan", "Turing"});
        insertRow("Organization", 1, from, open, "Number, Name", {"O-1", "Acme"});
        insertRow("OrganizationPerson", 1, from, open, "OrganizationID, PersonID", {1, 1});
    }
    QWidget *open(int action, const QString &id) { return openCard(6, action, id); }
    static QStringList lastNames(QWidget *card)
    {
        auto *grid = card->findChild<Platform::FlexGrid *>("flexPerson");
        QStringList names;
        for (int r = 1; r < grid->Rows(); ++r) names << grid->TextMatrix(r, 3);
        return names;
    }
    // The persons linked now, and how many links were ever made.
    QStringList linked(int organisation)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(QString("SELECT PersonID FROM OrganizationPerson WHERE OrganizationID = %1 AND "
                                          "ObjectEndDate = '9999-12-31 23:59:59' ORDER BY PersonID")
                                      .arg(organisation),
                                  rs));
        QStringList ids;
        for (; !rs.eof(); rs.moveNext()) ids << rs.value(0).toString();
        return ids;
    }
};

TEST_P(OrganisationCard, ChoosesRemovesAndEndsItsPersons)
{
    QWidget *card = open(2, "1");
    EXPECT_EQ(card->findChild<QLineEdit *>("txtName")->text(), "Acme");
    EXPECT_EQ(lastNames(card), QStringList{"Lovelace"});

    // Both persons chosen: the one already listed is refused, the other added.
    Testing::Click(card, "cmdAddNewPerson");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, card);
    auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
    ASSERT_EQ(list->Rows(), 3);
    list->SetRow(1);
    list->SetRowSel(2);
    presenter->boxes.clear();
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "This person is already in the list.");
    EXPECT_EQ(lastNames(card), (QStringList{"Lovelace", "Turing"}));

    // Ada leaves, Alan stays: one link ended, one made.
    card->findChild<Platform::FlexGrid *>("flexPerson")->SetRow(1);
    Testing::Click(card, "cmdDeletePerson");
    EXPECT_EQ(lastNames(card), QStringList{"Turing"});
    ok(card);
    EXPECT_NE(Testing::TopForm(), card);
    EXPECT_EQ(linked(1), QStringList{"2"});

    // Deleting the organisation ends it and every link; the persons stay.
    QTest::qWait(1100);
    card = open(3, "1");
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdAddNewPerson")->isEnabled());
    ok(card);
    EXPECT_TRUE(linked(1).isEmpty());
    Db::Recordset rs;
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM Organization WHERE ObjectEndDate = '9999-12-31 23:59:59'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM Person WHERE ObjectEndDate = '9999-12-31 23:59:59'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 2);

    // A new card without name and number says both at once and stays.
    card = open(1, QString());
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].style, 48);
    EXPECT_TRUE(presenter->boxes[0].text.contains("name") && presenter->boxes[0].text.contains("number"))
        << presenter->boxes[0].text.toStdString();
}

PELVARINE_BOTH_ENGINES(OrganisationCard);

} // namespace
