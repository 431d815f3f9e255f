// The department tree on both engines: maintained from the menu, chosen from
// a chooser, its first department added to an empty tree, and rows whose
// parent is missing or that hang in a circle shown at the top.

#include "reference/CardFixture_test.h"
#include "reference/frmDepartments.h"
#include "reference/ReferenceKinds.h"

#include "common/ReturnArray.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using MivoReference::ArrangeDepartments;
using MivoReference::DepartmentRow;

// The validity period given to the test rows. The far end date marks a row as still current.
const char *const kFrom = "2000-01-01 00:00:00";
const char *const kOpen = "9999-12-31 23:59:59";

// Adds to the shared card fixture what the tree tests need: department rows written straight to
// the table, the form opened by Action, and the tree flattened to a list of paths for comparing.
class DepartmentTree : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
    }
    // A parent of 0 means the top. The parent is written as given, so a test can name one that
    // does not exist or one that is added later.
    void department(int id, const char *number, const char *name, int parent)
    {
        insertRow("Department", id, kFrom, kOpen, "Number, Name, Description, MainDepartmentID",
                  {number, name, "", parent});
    }
    // Action and StartPosition are set before the form is shown, because loading depends on the
    // Action. The form is looked up as a shared one, so tests should set both on every opening.
    QWidget *open(int action, bool startPosition)
    {
        QWidget *form = MivoForms::SharedForm("frmDepartments");
        EXPECT_NE(form, nullptr);
        form->setProperty("Action", action);
        form->setProperty("StartPosition", startPosition);
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        QApplication::processEvents();
        return form;
    }
    static QTreeWidget *tree(QWidget *form) { return form->findChild<QTreeWidget *>("tvDepartment"); }
    // Every node as "name" or "parent/name", top down.
    static QStringList paths(QWidget *form)
    {
        QStringList out;
        // A std::function and not a plain lambda, because the walk has to call itself. It goes
        // depth first, so the children of a node come before its next sibling.
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *node,
                                                                           const QString &above) {
            const QString path = above.isEmpty() ? node->text(0) : above + "/" + node->text(0);
            out << path;
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), path);
        };
        for (int i = 0; i < tree(form)->topLevelItemCount(); ++i) walk(tree(form)->topLevelItem(i), QString());
        return out;
    }
};

// Goes through one session: the tree as loaded, an add that is first refused, the add accepted,
// and a rename. The later steps build on the rows the earlier ones left.
TEST_P(DepartmentTree, MaintainsTheTreeWithOrphansAndCirclesAtTheTop)
{
    department(1, "P", "Production", 0);
    department(2, "A", "Assembly", 1);
    department(3, "W", "Welding", 1);
    department(4, "Q", "Quality", 99); // its parent is gone
    department(5, "X", "Xray", 6);     // 5 and 6 hang on each other
    department(6, "Y", "Yard", 5);
    // Read by name, the rows are Assembly, Production, Quality, Welding, Xray, Yard. Production
    // and Quality go to the top, the latter because 99 is unknown, then Assembly and Welding go
    // under Production. Xray and Yard are left over; Xray comes first, so it goes to the top with
    // Yard under it.
    QWidget *form = open(2, true);
    EXPECT_EQ(paths(form),
              (QStringList{"Production", "Production/Assembly", "Production/Welding", "Quality", "Xray", "Xray/Yard"}));
    QTreeWidgetItem *first = tree(form)->topLevelItem(0);
    EXPECT_TRUE(first->font(0).bold());
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(tree(form)->currentItem(), first);
    EXPECT_TRUE(form->findChild<QPushButton *>("cmdAddNew")->isVisibleTo(form));
    EXPECT_FALSE(form->property("StartPosition").isNull());
    EXPECT_TRUE(form->property("StartPosition").toBool()) << "no OK in the working tree";
    form->resize(420, 360);
    form->grab().save(QDir::currentPath() + "/department_tree.png");

    // A new department under the selected one; a sibling's number is refused.
    Testing::Click(form, "cmdAddNew");
    QWidget *editor = Testing::TopForm();
    ASSERT_NE(editor, form);
    // Assembly, also under Production, already has the number A, so the first OK must bring one
    // message and leave the editor open.
    editor->findChild<QLineEdit *>("txtNumber")->setText("A");
    editor->findChild<QLineEdit *>("txtName")->setText("Painting");
    // Emptied so that the count below covers only the message of this OK.
    presenter->boxes.clear();
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), editor);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    editor->findChild<QLineEdit *>("txtNumber")->setText("C");
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), form);
    EXPECT_TRUE(paths(form).contains("Production/Painting")) << paths(form).join(", ").toStdString();
    // The department added is the one selected, so OK or Add New goes on from it.
    ASSERT_NE(tree(form)->currentItem(), nullptr);
    EXPECT_EQ(tree(form)->currentItem()->text(0), "Painting");

    // Renaming keeps the parent.
    tree(form)->setCurrentItem(tree(form)->topLevelItem(0)->child(0));
    Testing::Click(form, "cmdRename");
    editor = Testing::TopForm();
    ASSERT_NE(editor, form);
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtName")->text(), "Assembly");
    editor->findChild<QLineEdit *>("txtName")->setText("Final Assembly");
    ok(editor);
    EXPECT_TRUE(paths(form).contains("Production/Final Assembly")) << paths(form).join(", ").toStdString();
    // The rename rebuilt the tree too. The selection is found again by key, so it holds although
    // the name has changed.
    ASSERT_NE(tree(form)->currentItem(), nullptr);
    EXPECT_EQ(tree(form)->currentItem()->text(0), "Final Assembly") << "the renamed one stays selected";
}

// With nothing selected, Add New works only because the tree has no nodes. The editor then gets
// "0" as MainID and the new department appears at the top.
TEST_P(DepartmentTree, AnEmptyTreeGetsItsFirstDepartment)
{
    QWidget *form = open(2, true);
    EXPECT_EQ(tree(form)->topLevelItemCount(), 0);
    Testing::Click(form, "cmdAddNew");
    QWidget *editor = Testing::TopForm();
    ASSERT_NE(editor, form);
    editor->findChild<QLineEdit *>("txtNumber")->setText("HQ");
    editor->findChild<QLineEdit *>("txtName")->setText("Head Office");
    ok(editor);
    ASSERT_EQ(Testing::TopForm(), form);
    EXPECT_EQ(paths(form), QStringList{"Head Office"});
}

// No node is clicked: Assembly comes first by name and is selected on loading, so OK alone returns
// department 12.
TEST_P(DepartmentTree, ChoosesTheSelectedDepartment)
{
    department(12, "D-1", "Assembly", 0);
    department(13, "D-2", "Building", 0);
    QWidget *form = open(4, false);
    EXPECT_FALSE(form->property("StartPosition").toBool());
    // As every chooser of a kind: Add New unless the opener locks it.
    EXPECT_TRUE(form->findChild<QPushButton *>("cmdAddNew")->isVisibleTo(form));
    EXPECT_TRUE(form->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    // QWidget knows nothing of the ChooserButtons base, so the lock is reached by a cast across to
    // it, which gives null for a form without that role.
    auto *chooser = dynamic_cast<MivoForms::ChooserButtons *>(form);
    ASSERT_NE(chooser, nullptr);
    chooser->LockButtons(true);
    // Locking takes effect at once on the open form, without loading it again.
    EXPECT_FALSE(form->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton *>("cmdRename")->isEnabled());
    chooser->LockButtons(false);
    ok(form);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The bounds are the highest indexes and count from 1: three entries in a single column.
    ASSERT_EQ(answer.UBound(1), 3);
    ASSERT_EQ(answer.UBound(2), 1);
    EXPECT_EQ(answer(1, 1), "12");
    EXPECT_EQ(answer(2, 1), "D-1");
    EXPECT_EQ(answer(3, 1), "Assembly");

    // Closing chooses nothing.
    form = open(4, false);
    Testing::Click(form, "cmdClose");
    // The choice above had filled the array, so an upper bound of 0 shows that the old answer is
    // gone and that closing put no new one in.
    EXPECT_EQ(MivoCommon::ReturnArray().UBound(2), 0);
}

// Runs the DepartmentTree tests on both engines. The test below needs no database and runs once.
PELVARINE_BOTH_ENGINES(DepartmentTree);

// Checks the arranging alone. The rows carry only an id and a parent, since number and name play
// no part in it.
TEST(ArrangeDepartments, EveryRowGetsOneNode)
{
    const struct {
        const char *name;
        std::vector<DepartmentRow> rows;
        QStringList expected; // id>parent
    } cases[] = {
        {"children after their parent", {{"2", "", "", "1"}, {"1", "", "", "0"}}, {"1>", "2>1"}},
        {"missing and empty parents", {{"1", "", "", "7"}, {"2", "", "", ""}}, {"1>", "2>"}},
        {"a row of its own parent", {{"1", "", "", "1"}}, {"1>"}},
        {"a circle of three with a child",
         {{"1", "", "", "3"}, {"2", "", "", "1"}, {"3", "", "", "2"}, {"4", "", "", "2"}},
         {"1>", "2>1", "3>2", "4>2"}},
        {"a key read twice", {{"1", "", "", "0"}, {"1", "", "", "0"}}, {"1>"}},
    };
    // Each result is written as id, then ">", then parent, so "1>" is a top row and "2>1" hangs
    // under 1. The comparison covers the order as well, which the building of the tree relies on.
    // In the circle of three, row 1 is put at the top and a single further pass places 2, 3 and 4.
    for (const auto &c : cases) {
        QStringList got;
        for (const auto &[row, parent] : ArrangeDepartments(c.rows)) got << row.id + ">" + parent;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace
