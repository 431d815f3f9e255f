/*
 * Checks form translation from end to end: the fixture writes its own keys into a dictionary
 * database, the tests build forms whose widgets carry Tags, run SetFormLanguage and compare what
 * the widgets show. The reader that fetches the texts can be swapped, which lets one test count
 * the queries and another pretend that nothing could be read. Further tests cover the key lookup
 * by itself, the message boxes that take their text from the same database, and the enumeration
 * keys in the shipped dictionary. The swapped reader is shared beyond a single test, so it is put
 * back after each fixture test.
 */
#include "fillers/FormTranslation.h"

#include "common/Enumerations.h"
#include "ui/ComboRoutines.h"
#include "common/Messages.h"
#include "database/Schema.h"
#include "database/Texts.h"
#include "dictionary/DictionaryFiles.h"
#include "testing/EngineTest.h"
#include "ui/FlexGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace MivoDataBase;
using MivoCommon::TextArray;
using MivoCommon::TextList;

namespace {

// A user control: it translates its own controls.
class SampleUserControl : public QWidget {
    Q_OBJECT
public:
    explicit SampleUserControl(QWidget *parent)
        : QWidget(parent), inner(new QLabel(QStringLiteral("inner design"), this))
    {
        // The key has a caption in the fixture's dictionary, so the label would change from "inner
        // design" if the outer form translated it by mistake.
        inner->setProperty("Tag", QStringLiteral("SampleLabel"));
    }
    // Being invokable is what marks this widget as a user control here, since the property
    // "UserControl" is not set. As a plain method it would not be in the meta-object.
    Q_INVOKABLE bool SetLanguage() { return MivoDataBase::SetFormLanguage({inner}); }
    QLabel *inner;
};

// Builds a child widget and puts it into the form's layout, so the form must have a layout before
// the first call. A null tag leaves the property unset, for combo boxes whose Tag is written later
// by SetComboTypeTag.
template <class W>
W *Add(QWidget *form, const char *name, const QString &tag)
{
    auto *w = new W(form);
    w->setObjectName(QString::fromLatin1(name));
    if (!tag.isNull()) w->setProperty("Tag", tag);
    form->layout()->addWidget(w);
    return w;
}

// Holds a connection of its own to the dictionary file, so a test can write texts and then let the
// translation read them by its normal way.
class FormTranslation : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // next lines would use an install folder that may not be there.
        if (HasFatalFailure()) return;
        Db::ConnectionSpec spec;
        spec.path = install->folder() + QStringLiteral("/dictionary.sqlite");
        dictionary = Db::Connection::create(spec);
        ASSERT_TRUE(dictionary->open());
        AddControl("SampleForm", "Translated form", "");
        AddControl("SampleLabel", "Label caption", "Label tip");
        AddControl("EmptyCaption", "", "Only a tip");
        AddControl("SampleGroup", "Group caption", "");
        AddControl("List", "", "List tip");
        AddControl("Number", "No.", "");
        AddControl("InvoiceDate", "Invoice date", "");
        AddControl("Documents", "", "Documents tip");
        AddControl("DocumentName", "Name", "");
        AddControl("DocumentStatus", "Status", "");
        AddControl("DocumentType", "Type", "");
        AddControl("Properties", "", "Settings tip");
        AddControl("PropertiesCommon", "Common", "");
        AddControl("AttributeSampling", "Attributes", "");
        AddControl("VariableSampling", "Variables", "");
        AddControl("Toolbar", "", "Toolbar tip");
        AddControl("BackTip", "Back", "Go back");
        AddControl("ForwardTip", "Forward", "");
        AddControl("NewCategoryTip", "New category", "Make a category");
        AddControl("Chart", "", "Chart tip");
        AddControl("RowOne", "First row", "");
        AddControl("RowTwo", "Second row", "");
        AddControl("ColumnTwo", "Second column", "");
        AddControl("Sample Key", "Looked up whole", ""); // never matched: a Tag with blanks is cut
    }
    void TearDown() override
    {
        // The counting reader captures the fixture, so it must be replaced before the fixture is
        // destroyed.
        SetControlTextReader({});
        // The database file lies in the install folder, so the connection is dropped before the
        // base class cleans up.
        dictionary.reset();
        EngineTest::TearDown();
    }
    // The test's own text of a key replaces whatever the shipped dictionary has.
    void AddControl(const QString &key, const QString &caption, const QString &tip, int language = 2)
    {
        // Deleting first leaves one row for the key in this language, so the test does not depend
        // on which of two rows would be read.
        ASSERT_TRUE(dictionary->execute(
            QStringLiteral("DELETE FROM MivoControl WHERE ControlName = ? AND LanguageID = ?"), {key, language}));
        // The row is valid from 2000 up to the open end date, so a lookup at the present moment
        // finds it.
        ASSERT_TRUE(dictionary->execute(QStringLiteral("INSERT INTO MivoControl (ObjectID, ObjectDate, ObjectEndDate, "
                                                       "ObjectUser, ControlName, Caption, ToolTipText, LanguageID) "
                                                       "VALUES (?, '2000-01-01 00:00:00', ?, 0, ?, ?, ?, ?)"),
                                        {++nextId, OpenEndDateText(), key, caption, tip, language}))
            << dictionary->lastError().toStdString();
    }
    void AddMessage(const QString &key, const QString &text)
    {
        // As in AddControl, but for messages and with the language fixed to 2, which is
        // AddControl's default.
        ASSERT_TRUE(
            dictionary->execute(QStringLiteral("DELETE FROM MivoMessage WHERE Name = ? AND LanguageID = 2"), {key}));
        ASSERT_TRUE(dictionary->execute(QStringLiteral("INSERT INTO MivoMessage (ObjectID, ObjectDate, ObjectEndDate, "
                                                       "ObjectUser, Name, MessageText, LanguageID) "
                                                       "VALUES (?, '2000-01-01 00:00:00', ?, 0, ?, ?, 2)"),
                                        {++nextId, OpenEndDateText(), key, text}))
            << dictionary->lastError().toStdString();
    }
    // Counts the dictionary queries of a translation.
    void CountQueries()
    {
        // Counts the call and then hands the table to the real dictionary lookup, so the texts are
        // the same as without counting.
        SetControlTextReader([this](TextArray &table) {
            ++queries;
            return GetControlsByArray(table);
        });
    }
    std::unique_ptr<Db::Connection> dictionary;
    // Raised before each use, so the first row gets 900001. Controls and messages draw from the
    // same counter.
    int nextId = 900000;
    int queries = 0;
};

// Gives each item as "text=data", so one comparison covers captions, codes and order. An item
// without a caption reads like "=7".
QStringList Items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i) + '=' + combo->itemData(i).toString();
    return out;
}

// Puts each kind of control on one form, with Tags that also hold surplus, incomplete or unknown
// tokens, so that both the texts set and the texts left alone are checked.
TEST_P(FormTranslation, EveryKindOfControlGetsItsTextsWithOneQuery)
{
    QWidget form;
    form.setWindowTitle("designed title");
    form.setProperty("Tag", "SampleForm");
    new QVBoxLayout(&form);
    auto *label = Add<QLabel>(&form, "lblName", "SampleLabel");
    // No row has this key, so the designed text must survive.
    auto *untranslated = Add<QLabel>(&form, "lblUnknown", "NoSuchKey");
    auto *blanks = Add<QLabel>(&form, "lblBlanks", "Sample Key");
    auto *filled = Add<QLineEdit>(&form, "txtFilled", "SampleLabel");
    auto *kept = Add<QLineEdit>(&form, "txtKept", "EmptyCaption");
    auto *group = Add<QGroupBox>(&form, "fraGroup", "SampleGroup");
    auto *check = Add<QCheckBox>(&form, "chkFlag", "SampleLabel");
    for (QLabel *l : {label, untranslated, blanks}) l->setText("designed");
    // The two line edits differ only in their keys: a caption replaces typed text, an empty
    // caption leaves it.
    filled->setText("typed");
    kept->setText("typed");

    auto *unit = Add<QComboBox>(&form, "cboUnit", QString());
    ASSERT_TRUE(MivoCommon::SetComboTypeTag(unit, 1));
    auto *enable = Add<QComboBox>(&form, "cboEnable", QString());
    ASSERT_TRUE(MivoCommon::SetComboTypeTag(enable, 27));
    // After the own key come the pairs x/UnitPiece and 7/NoSuchKey. The code x is no number and
    // ends up as item data 0; the unknown key gives an item with code 7 and no text.
    auto *odd = Add<QComboBox>(&form, "cboOdd", "UnitText x UnitPiece 7 NoSuchKey");

    // Three header keys for two columns: the third must neither be shown nor add a column.
    auto *list = Add<QTreeWidget>(&form, "lvwDocuments", "Documents DocumentName DocumentStatus DocumentType");
    list->setColumnCount(2);
    // The pairs are 0###0 Number, ###0 InvoiceDate, 0###2 InvoiceDate and 5###0 Number, then a
    // lone 1###1. The second has no row, the fourth lies outside two rows and the last has no key,
    // so only cells (0, 0) and (0, 2) change.
    auto *grid = Add<Platform::FlexGrid>(&form, "flxList",
                                         "List 0###0 Number ###0 InvoiceDate 0###2 InvoiceDate 5###0 Number 1###1");
    grid->SetRows(2);
    grid->SetCols(3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) grid->SetTextMatrix(r, c, "designed");
    // Again one key more than there are tabs, and the tab count must stay at 2.
    auto *tabs =
        Add<QTabWidget>(&form, "tabProperties", "Properties PropertiesCommon AttributeSampling VariableSampling");
    tabs->addTab(new QWidget, "t0");
    tabs->addTab(new QWidget, "t1");
    auto *onPage = new QLabel("designed", tabs->widget(1)); // controls on a page belong to the form
    onPage->setProperty("Tag", "SampleLabel");
    // The two blanks after ForwardTip make an empty token that uses up the separator's place.
    // Without it NewCategoryTip would fall on the separator and the fourth action would stay as
    // designed.
    auto *bar = Add<QToolBar>(&form, "tlbDocuments", "Toolbar BackTip ForwardTip  NewCategoryTip");
    QAction *back = bar->addAction("b");
    bar->addAction("f");
    QAction *separator = bar->addSeparator();
    QAction *newCategory = bar->addAction("n");
    newCategory->setToolTip("designed tip");

    // Of the four pairs only r1 and c2 are addresses. The capital R2 and the unknown x1 are passed
    // over, so the category "b" and the set "s1" keep their names.
    auto *chartView = Add<QChartView>(&form, "chtSample", "Chart r1 RowOne R2 RowTwo c2 ColumnTwo x1 RowTwo");
    auto *series = new QBarSeries;
    series->append(new QBarSet("s1"));
    series->append(new QBarSet("s2"));
    chartView->chart()->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append({"a", "b"});
    chartView->chart()->addAxis(axis, Qt::AlignBottom);

    auto *user = new SampleUserControl(&form);
    form.layout()->addWidget(user);

    // Counting starts once the form is complete, so the count covers the translation alone.
    CountQueries();
    EXPECT_TRUE(SetFormLanguage(&form));
    // One query serves the whole form, however many keys its Tags name.
    EXPECT_EQ(queries, 1);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());

    EXPECT_EQ(form.windowTitle(), "Translated form");
    EXPECT_EQ(label->text(), "Label caption");
    EXPECT_EQ(label->toolTip(), "Label tip");
    EXPECT_EQ(untranslated->text(), "designed");
    EXPECT_EQ(blanks->text(), "designed");
    EXPECT_EQ(filled->text(), "Label caption");
    EXPECT_EQ(kept->text(), "typed");
    EXPECT_EQ(kept->toolTip(), "Only a tip");
    EXPECT_EQ(group->title(), "Group caption");
    EXPECT_EQ(check->text(), "Label caption");

    EXPECT_EQ(Items(unit), QStringList({"Article=1", "Machine=5", "Machine spare part=6", "Packing material=4",
                                        "Consumable=3", "Tool=11", "Product=8", "Other material=12"}));
    // This tip and the item captions are not among the fixture's keys; they come from the
    // dictionary as installed.
    EXPECT_EQ(unit->toolTip(), "The kind of material");
    EXPECT_EQ(Items(enable), QStringList({"Enabled=-1", "Disabled=0"}));
    EXPECT_EQ(Items(odd), QStringList({"Piece=0", "=7"}));

    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "Status");
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->toolTip(), "Documents tip");

    // Only the cells named in full and inside the grid.
    const QMap<QPair<int, int>, QString> cells{{{0, 0}, "No."}, {{0, 2}, "Invoice date"}};
    // A cell missing from the map is expected to keep "designed", so a text written to a wrong
    // cell fails too.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grid->TextMatrix(r, c), cells.value({r, c}, "designed")) << r << " " << c;
    EXPECT_EQ(grid->toolTip(), "List tip");

    EXPECT_EQ(tabs->tabText(0), "Common");
    EXPECT_EQ(tabs->tabText(1), "Attributes");
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(onPage->text(), "Label caption");

    EXPECT_EQ(back->text(), "Back");
    EXPECT_EQ(back->toolTip(), "Go back");
    EXPECT_EQ(separator->text(), "");
    EXPECT_EQ(newCategory->text(), "New category");
    EXPECT_EQ(newCategory->toolTip(), "Make a category");
    EXPECT_EQ(bar->toolTip(), "Toolbar tip");

    EXPECT_EQ(axis->categories(), QStringList({"First row", "b"}));
    EXPECT_EQ(series->barSets().at(0)->label(), "s1");
    EXPECT_EQ(series->barSets().at(1)->label(), "Second column");

    // The user control is left to itself.
    EXPECT_EQ(user->inner->text(), "inner design");
    EXPECT_TRUE(user->SetLanguage());
    EXPECT_EQ(user->inner->text(), "Label caption");
    // The counting reader is still in place, so the user control's own translation adds the second
    // query.
    EXPECT_EQ(queries, 2);
}

// The reader leaves the table without captions. Title and label then keep their texts, while combo
// items and tab texts are written even when empty.
TEST_P(FormTranslation, UnreadableDictionaryEmptiesListsAndKeepsDesignedTexts)
{
    SetControlTextReader([](TextArray &) { return QString(); });
    QWidget form;
    form.setWindowTitle("designed title");
    form.setProperty("Tag", "SampleForm");
    new QVBoxLayout(&form);
    auto *label = Add<QLabel>(&form, "lblName", "SampleLabel");
    label->setText("designed");
    auto *unit = Add<QComboBox>(&form, "cboUnit", QString());
    MivoCommon::SetComboTypeTag(unit, 2);
    auto *tabs = Add<QTabWidget>(&form, "tabProperties", "Properties PropertiesCommon");
    tabs->addTab(new QWidget, "t0");
    EXPECT_TRUE(SetFormLanguage(&form));
    EXPECT_EQ(form.windowTitle(), "designed title");
    EXPECT_EQ(label->text(), "designed");
    // The codes come from the Tag and not from the dictionary, so the three items still appear,
    // without captions.
    EXPECT_EQ(Items(unit), QStringList({"=1", "=2", "=3"}));
    EXPECT_EQ(tabs->tabText(0), "");
}

// Translation adds combo items without clearing the list: three items become six, and index 3 is
// the first item of the second round.
TEST_P(FormTranslation, TranslatingTwiceAppendsTheItemsAgain)
{
    QWidget form;
    new QVBoxLayout(&form);
    auto *unit = Add<QComboBox>(&form, "cboUnit", QString());
    MivoCommon::SetComboTypeTag(unit, 2);
    SetFormLanguage(&form);
    SetFormLanguage(&form);
    EXPECT_EQ(unit->count(), 6);
    EXPECT_EQ(unit->itemText(3), "Piece");
}

TEST(FormTranslationTexts, FindControlTextsTakesTheFirstExactRow)
{
    TextArray table(3, 3);
    const char *rows[][3] = {{"Key", "first", "tip 1"}, {"key", "other case", "tip 2"}, {"Key", "second", "tip 3"}};
    // The first index of the table is the column and the second the row, both from 1, hence the
    // swapped order.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table(c + 1, r + 1) = rows[r][c];
    // Both start out filled, so the later empty results prove that a miss clears them.
    QString caption = "x", tip = "y";
    EXPECT_TRUE(FindControlTexts("Key", table, caption, tip));
    EXPECT_EQ(caption, "first");
    EXPECT_EQ(tip, "tip 1");
    // "KEY" differs in case from all three rows. The answer is still True, so a caller tells a
    // miss by the empty texts.
    EXPECT_TRUE(FindControlTexts("KEY", table, caption, tip));
    EXPECT_EQ(caption, "");
    EXPECT_EQ(tip, "");

    QLabel label;
    label.setToolTip("kept");
    EXPECT_FALSE(SetToolTip(&label, ""));
    EXPECT_EQ(label.toolTip(), "kept");
    EXPECT_TRUE(SetToolTip(&label, "new"));
    EXPECT_EQ(label.toolTip(), "new");
    // A bare QObject is neither widget nor action, so there is nothing to set a tip on.
    QObject plain;
    EXPECT_FALSE(SetToolTip(&plain, "tip"));
}

// Message boxes read the dictionary: parameters, line breaks, the title and
// the stand-in for a key without text.
TEST_P(FormTranslation, MessageBoxShowsDictionaryTextWithParameters)
{
    // Each ### takes the next parameter, here 12 and then 10, and #%# becomes a line break.
    AddMessage("SampleLimit", "Value ### is above ###.#%#Please check.");
    // The title of both boxes is read from this message, so it is set to a known text first.
    ASSERT_TRUE(dictionary->execute("UPDATE MivoMessage SET MessageText = 'pelvarine QM' WHERE Name = 'pelvarine'"));
    presenter->answers = {Platform::vbNo};
    TextList parameters = TextList::fromItems({"12", "10"});
    TextArray keys(1, 1);
    keys(1, 1) = "SampleLimit";
    EXPECT_EQ(MivoCommon::ShowMessagesWithParameters(keys, parameters, Platform::vbYesNoCancel), Platform::vbNo);
    MivoCommon::ShowMessage("NoTextForThisKey", Platform::vbExclamation);
    ASSERT_EQ(presenter->boxes.size(), 2u);
    EXPECT_EQ(presenter->boxes[0].text, "Value 12 is above 10.\r\nPlease check.");
    EXPECT_EQ(presenter->boxes[0].title, "pelvarine QM");
    // The style is the button constant passed in: vbYesNoCancel is 3, and vbExclamation below is
    // 48.
    EXPECT_EQ(presenter->boxes[0].style, 3);
    EXPECT_EQ(presenter->boxes[1].text, "Missing text.");
    EXPECT_EQ(presenter->boxes[1].title, "pelvarine QM");
    EXPECT_EQ(presenter->boxes[1].style, 48);
}

// Every key the enumerations name has an English caption in the dictionary.
TEST(FormTranslationTexts, EveryEnumerationKeyHasAnEnglishCaption)
{
    // Column 0 of a row is the key and column 1 its caption; rows without a caption do not count.
    QSet<QString> captioned;
    for (const QStringList &row : Dictionary::Rows("controls"))
        if (!row.value(1).isEmpty()) captioned.insert(row.value(0));
    for (qint32 number = 1; number <= 38; ++number) {
        const auto definition = MivoCommon::EnumerationDefinition(number);
        // Numbers without a definition are skipped, so gaps in the range do not fail the test.
        if (!definition || definition->isEmpty()) continue;
        const QStringList tokens = definition->split(' ');
        // Token 0 is the list's own key, then codes and keys alternate, so the keys stand at 2, 4
        // and so on.
        QStringList keys{tokens[0]};
        for (int i = 2; i < tokens.size(); i += 2) keys << tokens[i];
        for (const QString &key : keys) EXPECT_TRUE(captioned.contains(key)) << number << " " << key.toStdString();
    }
}

// The TEST_P cases need an instantiation to run; the plain TEST cases run without it.
PELVARINE_BOTH_ENGINES(FormTranslation);

} // namespace

#include "FormTranslation_test.moc"
