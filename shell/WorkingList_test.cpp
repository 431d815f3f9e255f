// The working-list frame and its query builder on both engines: filters
// turned into bound values (typed texts, keys, days), a small list on the
// frame searched, reloaded keeping its row, totalled with and without
// "Out", its row opened, chosen as a chooser, and exported as CSV.

#include "testing/UserInput.h"
#include "shell/WorkingList.h"

#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "ui/SpreadsheetExport.h"
#include "core/Currency.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace MivoForms;
using MivoDataBase::ColumnKind;
using MivoDataBase::LikeText;
using Platform::FlexGrid;

const char *const From = "2020-01-01 00:00:00";
// Each row is a version that holds from one moment to another. One ending at this far moment is
// current; row 5 ends in 2021 instead and must stay out of each result.
const char *const Open = "9999-12-31 23:59:59";

class ListQueryTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(createTables({{"Gadget",
                                               {{"Number", ColumnKind::Text, 100},
                                                {"Name", ColumnKind::Text, 100},
                                                {"OwnerID", ColumnKind::Integer},
                                                {"Made", ColumnKind::DateTime},
                                                {"Weight", ColumnKind::Currency}},
                                               true,
                                               {}}}));
        // The Made times sit on both edges of 4 March 2026: G-1 on its first second, G-2 on its
        // last, G-4 one second before the day and H_3 at the start of the next. A day filter that
        // is off by a second at either end changes the result. Owner 1 has G-1 and H_3 (weights
        // 2.5 + 4 = 6.5), owner 2 has G-2 and G-4 (ids 2 + 4 = 6).
        gadget(1, "G-1", "Bolt", 1, "2026-03-04 00:00:00", "2.5");
        gadget(2, "G-2", "Nut 50%", 2, "2026-03-04 23:59:59", "1");
        gadget(3, "H_3", "O'Neil's clamp", 1, "2026-03-05 00:00:00", "4");
        gadget(4, "G-4", "Washer", 2, "2026-03-03 23:59:59", "0.5");
        // A closed version: never listed.
        insertRow("Gadget", 5, From, "2021-01-01 00:00:00", "Number, Name, OwnerID, Made, Weight",
                  {"G-5", "Gone", 1, "2026-03-04 00:00:00", "9"});
    }
    void gadget(int id, const char *number, const char *name, int owner, const char *made, const char *weight)
    {
        // The values go in the order of the column names in the string, so both lists have to
        // change together.
        insertRow("Gadget", id, From, Open, "Number, Name, OwnerID, Made, Weight", {number, name, owner, made, weight});
    }
    // The numbers the query lists, in its order.
    QStringList numbers(const ListQuery &query)
    {
        Db::Recordset rs;
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, query.tables, query.sql,
                                               MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, query.params))
            << query.sql.toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << MivoDataBase::GetFieldValue(rs.field(0), QString());
        return out;
    }
    static ListQuery gadgets(const ListConditions &where)
    {
        return MakeListQuery(QStringLiteral("SELECT Number, ObjectID, Name, Weight FROM Gadget"), where,
                             QStringLiteral(" ORDER BY Number"), {QStringLiteral("Gadget")});
    }
};

TEST_P(ListQueryTest, FiltersBecomeBoundValues)
{
    // The expected numbers follow from the fixture: g-% finds three rows because the match ignores
    // case, Nut% as plain text wants a percent sign straight after Nut and finds none, and Weight
    // > 0.75 keeps both rows of owner 1. An empty expected list means that the filter ran and
    // matched nothing, unlike an empty field, which drops its condition.
    const struct {
        const char *what;
        ListConditions where;
        QStringList expected;
    } cases[] = {
        {"no filter: every current record", ListConditions(), {"G-1", "G-2", "G-4", "H_3"}},
        {"empty fields add nothing",
         ListConditions().like("Number", "").key("OwnerID", " ").fromDay("Made", QDate()),
         {"G-1", "G-2", "G-4", "H_3"}},
        {"a typed pattern", ListConditions().like("Number", "g-%"), {"G-1", "G-2", "G-4"}},
        {"_ is a wildcard in a pattern", ListConditions().like("Number", "_-4"), {"G-4"}},
        {"plain text finds % as typed", ListConditions().like("Name", "Nut 50%", LikeText::Plain), {"G-2"}},
        {"plain text: % is no wildcard", ListConditions().like("Name", "Nut%", LikeText::Plain), {}},
        {"plain text finds _ as typed", ListConditions().like("Number", "H_3", LikeText::Plain), {"H_3"}},
        {"a quote is text", ListConditions().like("Name", "O'Neil%"), {"H_3"}},
        {"a quote cannot end the text", ListConditions().like("Name", "x' OR '1'='1"), {}},
        {"a key", ListConditions().key("OwnerID", "2"), {"G-2", "G-4"}},
        {"a key that is no number matches nothing", ListConditions().key("OwnerID", "1 OR 1=1"), {}},
        {"a day from its first second to its last",
         ListConditions().fromDay("Made", QDate(2026, 3, 4)).toDay("Made", QDate(2026, 3, 4)),
         {"G-1", "G-2"}},
        {"a condition of the list's own with bound values after it",
         ListConditions().add("Weight > 0.75").key("OwnerID", "1"),
         {"G-1", "H_3"}},
        {"a comparison", ListConditions().compare("OwnerID", ">=", 2).like("Name", "w%"), {"G-4"}},
    };
    for (const auto &c : cases) {
        const ListQuery query = gadgets(c.where);
        // The quote case searches for O'Neil%, and that text may appear in params only; finding it
        // in the SQL would mean the value was pasted into the statement.
        EXPECT_FALSE(query.sql.contains(QStringLiteral("Neil"))) << c.what;
        EXPECT_EQ(numbers(query), c.expected) << c.what << ": " << query.sql.toStdString();
    }
    // Values are bound in the order of their placeholders.
    const ListQuery query = gadgets(ListConditions().key("OwnerID", "1").like("Number", "G%"));
    EXPECT_EQ(query.sql, "SELECT Number, ObjectID, Name, Weight FROM Gadget WHERE OwnerID = ? AND Number LIKE ? "
                         "ESCAPE '\\' ORDER BY Number");
    // The key arrives as the whole number 1, not as text, and stands first because its condition
    // was added first.
    EXPECT_EQ(query.params, QVariantList({qint64(1), QStringLiteral("G%")}));
}

// A list of gadgets on the frame: search by name, "Out" lists those of
// owner 2 and totals another column, Preview opens a row.
class GadgetList : public WorkingList {
public:
    GadgetList() : WorkingList({.formName = QStringLiteral("frmGadgets"), .chooseKey = QStringLiteral("ChooseGadget")})
    {
        m_txtName = AddSearchText(0, "lblName", QStringLiteral("Name"), QStringLiteral("Name"), "txtName", {});
        AddOutBox(1, 1);
        // Clear empties the name only and leaves "Out" as it stands, which the chooser part of the
        // test below counts on.
        AddSearchButtons([this] { m_txtName->clear(); });
        AddOpenButtons();
        // Column 3 is Weight; with "Out" ticked the sum runs over column 1, the record keys, so a
        // total of the wrong column shows at once.
        AddTotal(3, 1);
    }
    QList<int> opened;

protected:
    void LoadForm() override
    {
        // ResetGrid() empties the grid, so it has to come before Load(). Width 0 hides column 1,
        // yet GetID() still reads the key from it.
        ResetGrid({{0, 1500}, {1, 0}, {2, 3000}, {3, 1000}});
        m_txtName->clear();
        Load();
    }
    ListQuery Query() const override
    {
        // The order of the selected columns is the order of the grid's: Number 0, ObjectID 1, Name
        // 2, Weight 3. The key column, the widths and the totals rely on it.
        return MakeListQuery(QStringLiteral("SELECT Number, ObjectID, Name, Weight FROM Gadget"),
                             ListConditions().like("Name", m_txtName->text()).key("OwnerID", Out() ? "2" : "1"),
                             QStringLiteral(" ORDER BY Number"), {QStringLiteral("Gadget")});
    }
    bool OpenRow(int action) override
    {
        // Adding needs no current row; viewing and updating without one are refused and leave the
        // record of opened rows unchanged.
        if (GetID().isEmpty() && action != 1) return false;
        opened << action;
        return true;
    }

private:
    QLineEdit *m_txtName;
};

TEST_P(ListQueryTest, AListOnTheFrame)
{
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    GadgetList list;
    list.resize(700, 500);
    list.SetStartPosition(false);
    list.show();
    QApplication::processEvents();
    FlexGrid *grid = list.Grid();
    // Row 0 is the header, so three rows mean the two gadgets of owner 1, G-1 and H_3.
    ASSERT_EQ(grid->Rows(), 3) << "loaded when opened";
    EXPECT_EQ(grid->TextMatrix(1, 0), "G-1");
    auto total = [&list] {
        Currency c;
        const QString text = list.findChild<QLineEdit *>("txtTotal")->text();
        // The total line as the person reads it.
        return MivoCommon::NumericCurrency(text, c) ? c.toString() : text;
    };
    EXPECT_EQ(total(), "6.5");

    // The search fields grow with the form, the buttons keep to the right.
    auto *search = list.findChild<QPushButton *>("cmdSearch");
    const int searchRight = search->geometry().right();
    list.resize(1000, 600);
    QApplication::processEvents();
    // The window went from 700 to 1000, so a button that keeps its distance to the right edge
    // moves by exactly 300.
    EXPECT_EQ(search->geometry().right() - searchRight, 300);
    EXPECT_GT(grid->height(), 300);

    // A reload keeps the current row; "Out" lists other rows and totals another column.
    grid->SetRow(2);
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(list.GetID(), "3");
    list.findChild<QCheckBox *>("chkOut")->setChecked(true);
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(2, 0), "G-4");
    // Ids 2 and 4 add up to 6; the weights of the same rows would give 1.5.
    EXPECT_EQ(total(), "6") << "the keys of the rows";
    list.findChild<QLineEdit *>("txtName")->setText("nut%");
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_EQ(grid->Rows(), 2);

    // Preview, Add New, Update open the row; locked, adding and changing wait.
    grid->SetRow(1);
    QTest::mouseClick(list.findChild<QPushButton *>("cmdView"), Qt::LeftButton);
    QTest::mouseClick(list.findChild<QPushButton *>("cmdAddNew"), Qt::LeftButton);
    QTest::mouseClick(list.findChild<QPushButton *>("cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(list.opened, QList<int>({4, 1, 2}));
    list.LockButtons(true);
    EXPECT_FALSE(list.findChild<QPushButton *>("cmdAddNew")->isEnabled());
    EXPECT_FALSE(list.findChild<QPushButton *>("cmdUpdate")->isEnabled());
    EXPECT_TRUE(list.findChild<QPushButton *>("cmdView")->isEnabled());

    // The grid as CSV: the visible columns, header first.
    QTemporaryDir dir;
    ASSERT_TRUE(list.ExportCsv(dir.filePath("list.csv")));
    QFile file(dir.filePath("list.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // The header and the one row each end in CRLF, so splitting gives a third, empty piece after
    // the last line.
    ASSERT_EQ(lines.size(), 3);
    // The name follows the number directly because the hidden key column is left out. The weight
    // is not compared, as its form can depend on the locale.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("G-2,Nut 50%,"))) << lines[1].toStdString();

    // Clear empties the search fields; as a chooser OK hands the row back:
    // the key first, the other columns after it.
    QTest::mouseClick(list.findChild<QPushButton *>("cmdClear"), Qt::LeftButton);
    EXPECT_TRUE(list.findChild<QLineEdit *>("txtName")->text().isEmpty());
    QTest::mouseClick(search, Qt::LeftButton);
    // "Out" is still ticked, so the search gives owner 2 again: row 1 is G-2 and row 2 is G-4.
    grid->SetRow(2);
    MivoCommon::ClearReturnArray();
    Testing::CaptionOK(&list);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    ASSERT_EQ(answer.UBound(2), 1);
    EXPECT_EQ(answer.value(1, 1), "4");
    EXPECT_EQ(answer.value(2, 1), "G-4");
    EXPECT_EQ(answer.value(3, 1), "Washer");
    EXPECT_FALSE(list.isVisible()) << "OK closes the chooser";
    MivoCommon::SetMessageLookup({});
}

// The total line is read beside the cells it adds up: rests of 1,5 and
// 1,625 total "3,125" on a German desktop, "3.125" under C.
TEST_P(ListQueryTest, TheTotalIsShownInThePersonsForm)
{
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    // Both new gadgets belong to owner 1, which the list shows while "Out" is unticked, and both
    // names begin with Spring, so the search finds just these two. S-6 sorts first and gives the
    // cell checked in row 1.
    gadget(6, "S-6", "Spring", 1, "2026-03-04 00:00:00", "1.5");
    gadget(7, "S-7", "Spring coil", 1, "2026-03-04 00:00:00", "1.625");
    const struct {
        const char *locale, *cell, *total;
    } cases[] = {{"de_DE", "1,5", "3,125"}, {"C", "1.5", "3.125"}};
    for (const auto &c : cases) {
        // The locale is set before the list is built and outlives it, since the list, declared
        // later, is destroyed first; loading and totalling both run under it.
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        GadgetList list;
        list.SetStartPosition(false);
        list.show();
        // LoadForm() clears this field when the list opens, so a text set before show() would be
        // lost.
        list.findChild<QLineEdit *>("txtName")->setText("Spring%");
        QTest::mouseClick(list.findChild<QPushButton *>("cmdSearch"), Qt::LeftButton);
        ASSERT_EQ(list.Grid()->Rows(), 3) << c.locale;
        EXPECT_EQ(list.Grid()->TextMatrix(1, 3), c.cell) << c.locale;
        EXPECT_EQ(list.findChild<QLineEdit *>("txtTotal")->text(), c.total) << c.locale;
    }
    MivoCommon::SetMessageLookup({});
}

PELVARINE_BOTH_ENGINES(ListQueryTest);

TEST(GridCsv, FieldsQuotedWhereTheyMustBe)
{
    // GridCsvText() needs just sizes, widths and texts, so a plain object serves as the grid and
    // no window or database is used.
    struct Grid final : MivoCommon::GridSource {
        int Rows() const override { return 2; }
        int Cols() const override { return 4; }
        int ColWidth(int col) const override { return col == 1 ? 0 : 1000; }
        QString TextMatrix(int row, int col) const override
        {
            static const QString cells[2][4] = {{"Number", "Key", "Name", "Note"},
                                                {"A,1", "7", "say \"hi\"", "two\nlines"}};
            return cells[row][col];
        }
    } grid;
    // Key and 7 vanish with the column of width 0. The line break inside the last cell stays a
    // bare LF within its quotes, while rows end in CRLF.
    EXPECT_EQ(MivoForms::GridCsvText(grid), "Number,Name,Note\r\n\"A,1\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
}

} // namespace
