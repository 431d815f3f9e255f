// The code-list card keeps a number unique among the records of one owner:
// a department's number among the departments of the same parent. The
// department tree is opened from the menu and each card is one use of the
// card, opened by Add New (the selected department is the new one's parent)
// or Rename (a stored department, whose parent is its own) and driven as a
// person does: the number typed over, Tab, OK clicked with the mouse. What
// was stored is read back after each save.

#include "app/EndToEndFixture_test.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using AppTesting::From;
using AppTesting::Open;

class CodeListOwners : public AppTesting::WizardWalkTest {
protected:
    void department(int id, const char *number, const char *name, int parent)
    {
        insertRow("Department", id, From, Open, "Number, Name, Description, MainDepartmentID",
                  {number, name, "", parent});
    }
    // The department's node clicked in the tree (its parent opened first, as
    // a click on the arrow does).
    static void select(QWidget *tree, const char *name)
    {
        auto *view = qobject_cast<QTreeWidget *>(tree);
        ASSERT_NE(view, nullptr);
        const QList<QTreeWidgetItem *> found = view->findItems(QString::fromLatin1(name), Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name;
        for (QTreeWidgetItem *up = found[0]->parent(); up; up = up->parent()) up->setExpanded(true);
        QApplication::processEvents();
        view->scrollToItem(found[0]);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(found[0]).center());
        QApplication::processEvents();
        ASSERT_EQ(view->currentItem(), found[0]) << name;
    }
    // The box's text replaced by typing and left with Tab.
    static void typeOver(QWidget *card, const char *box, const QString &text)
    {
        auto *edit = card->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The department's version in force: "number|parent", versions apart by ';'.
    std::string stored(const char *name)
    {
        return rows(QStringLiteral("SELECT Number, MainDepartmentID FROM Department WHERE Name = '%1'")
                        .arg(QString::fromLatin1(name))
                    + Now)
            .join(u';')
            .toStdString();
    }
    static constexpr const char *Now = " AND ObjectEndDate = '9999-12-31 23:59:59'";

    // One use of the card: the department's node clicked, then the command.
    QWidget *cardFor(QWidget *form, QWidget *tree, const char *node, const char *command)
    {
        select(tree, node);
        Testing::Click(form, command);
        QWidget *card = Top();
        EXPECT_NE(card, form) << command << " on " << node;
        return card;
    }
    // The number (and the name, when given) typed over and OK clicked: the
    // boxes shown, the card left open or closed.
    QStringList save(QWidget *card, const char *number, const char *name = nullptr)
    {
        typeOver(card, "txtNumber", QString::fromLatin1(number));
        if (name) typeOver(card, "txtName", QString::fromLatin1(name));
        Testing::ClickOK(card);
        return Boxes();
    }
};

TEST_P(CodeListOwners, ANumberIsCheckedAmongTheDepartmentsOfTheSameParent)
{
    department(1, "A", "Assembly", 0);
    department(2, "B", "Building", 0);
    department(11, "X-1", "Presses", 1);
    department(12, "A-2", "Lathes", 1);
    department(21, "B-1", "Roofs", 2);
    const QStringList used{QStringLiteral("This number is already in use.")};

    QWidget *form = OpenCommand("Departments");
    ASSERT_NE(form, nullptr);
    QWidget *tree = form->findChild<QTreeWidget *>("tvDepartment");
    ASSERT_NE(tree, nullptr);
    Boxes();

    // A first use for Assembly: its child's number is refused, naming the
    // number, and the card stays; another number is saved under Assembly.
    QWidget *card = cardFor(form, tree, "Assembly", "cmdAddNew");
    EXPECT_EQ(save(card, "X-1", "Welding"), used);
    EXPECT_EQ(Top(), card);
    EXPECT_EQ(save(card, "A-3"), QStringList());
    ASSERT_EQ(Top(), form);
    EXPECT_EQ(stored("Welding"), "A-3|1");

    // A new use on Building's stored department: Assembly's number is saved
    // and the department stays under Building.
    card = cardFor(form, tree, "Roofs", "cmdRename");
    EXPECT_EQ(card->findChild<QLineEdit *>("txtNumber")->text(), "B-1");
    EXPECT_EQ(save(card, "X-1"), QStringList());
    EXPECT_EQ(Top(), form);
    EXPECT_EQ(stored("Roofs"), "X-1|2");

    // A stored department of Assembly takes its sibling's number: an update
    // is not tested for uniqueness, and the parent stays.
    card = cardFor(form, tree, "Lathes", "cmdRename");
    EXPECT_EQ(save(card, "X-1"), QStringList());
    EXPECT_EQ(Top(), form);
    EXPECT_EQ(stored("Lathes"), "X-1|1");

    // A new use for Building after the card was on Assembly's department:
    // Building's own number is refused, Assembly's is free there.
    card = cardFor(form, tree, "Building", "cmdAddNew");
    EXPECT_EQ(save(card, "X-1", "Walls"), used);
    EXPECT_EQ(Top(), card);
    EXPECT_EQ(save(card, "A-3"), QStringList());
    ASSERT_EQ(Top(), form);
    EXPECT_EQ(stored("Walls"), "A-3|2");
    EXPECT_EQ(rows(QStringLiteral("SELECT MainDepartmentID FROM Department WHERE Number = 'X-1'") + Now
                   + " ORDER BY MainDepartmentID"),
              (QStringList{"1", "1", "2"}));
    Testing::Caption(form, "CaptionClose");
}

PELVARINE_BOTH_ENGINES(CodeListOwners);

} // namespace
