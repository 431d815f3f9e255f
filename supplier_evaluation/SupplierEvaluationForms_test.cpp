// The supplier evaluation cards on both engines: criteria with their values
// and one default, rating schemes in rating order, evaluation schemes of at
// most ten weighted criteria, the criterion-value picker, and the right of
// the owning commands in the save.

#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "supplier_evaluation/frmSupplierCriterion.h"
#include "supplier_evaluation/frmSupplierEvaluationRow.h"

#include "common/ReturnArray.h"
#include "core/Currency.h"
#include "ui/FlexGrid.h"
#include "reference/ReferenceKinds.h"
#include "reference/ReferenceTables.h"
#include "supplier_evaluation/SupplierEvaluationTables.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/records/RecordKinds.h"
#include "shell/CardRows.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/LocalNumbers.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Platform::FlexGrid;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

class EvaluationCards : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::RegisterShell();
        MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
        MivoForms::SetCommandRightCheck([this](const QString &command) {
            asked << command;
            return allowed;
        });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    static QWidget *open(int kind, int action, const QString &id)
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
    static void type(QWidget *form, const char *box, const QString &text)
    {
        form->findChild<QLineEdit *>(box)->setText(text);
    }
    static FlexGrid *grid(QWidget *card) { return card->findChild<FlexGrid *>("flexValue"); }
    static QStringList column(QWidget *card, int c)
    {
        QStringList out;
        for (int r = 1; r < grid(card)->Rows(); ++r) out << grid(card)->TextMatrix(r, c);
        return out;
    }
    // The current rows of a query, fields joined by ':'.
    QStringList rows(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << sql.toStdString();
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QVariant v0 = rs.value(f);
                QString t =
                    v0.metaType() == QMetaType::fromType<Currency>() ? v0.value<Currency>().toString() : v0.toString();
                bool number = false;
                const double v = t.toDouble(&number);
                if (number) t = QString::number(v);
                fields << t;
            }
            out << fields.join(':');
        }
        return out;
    }
    int count(const QString &sql) { return rows(sql).value(0).toInt(); }
    QString lastBox() const { return presenter->boxes.empty() ? QString() : presenter->boxes.back().text; }

    bool allowed = true;
    QStringList asked;
};

// ---- all three cards ----

// Each card is captioned for its kind, in the window and in the step list,
// and a new record starts in its number, the field at the top.
TEST_P(EvaluationCards, CardsAreCaptionedAndStartInTheNumber)
{
    // The cards show (and load) in the host's work area.
    FormTesting::RecordingHost host;
    host.area.resize(900, 700);
    host.area.show();
    MivoForms::SetStackHost(&host);
    const std::shared_ptr<void> restore(nullptr, [](void *) { MivoForms::SetStackHost(nullptr); });
    const std::pair<int, const char *> cases[] = {
        {57, "Supplier evaluation method"}, {60, "Supplier evaluation rating"}, {61, "Supplier criterion"}};
    for (const auto &[kind, text] : cases) {
        QWidget *card = open(kind, 1, QString());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->findChild<QObject *>("tcCaption")->property("CaptionText").toString(), text) << kind;
        ASSERT_EQ(host.steps.size(), 1u) << kind;
        EXPECT_EQ(host.steps[0], text) << kind;
        EXPECT_EQ(card->focusWidget(), card->findChild<QWidget *>("txtNumber")) << kind;
        Testing::CaptionClose(card);
        EXPECT_TRUE(host.steps.empty()) << kind;
    }
}

// ---- criteria ----

TEST_P(EvaluationCards, CriterionWithValuesAndOneDefault)
{
    QWidget *card = open(61, 1, QString());
    type(card, "txtNumber", "K-1");
    type(card, "txtName", "Packaging");
    auto addValue = [&](const QString &number, const QString &name, const QString &percent, int blockType) {
        Testing::Click(card, "cmdAddNewItem");
        QWidget *dialog = Testing::TopForm();
        ASSERT_NE(dialog, card);
        type(dialog, "txtNumber", number);
        type(dialog, "txtName", name);
        type(dialog, "txtPercent", percent);
        dialog->setProperty("SupplierBlockType", blockType);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), card);
    };
    addValue("1", "Intact", "100", 1);
    addValue("2", "Damaged", "0", 2);
    // Closing the dialog adds nothing.
    Testing::Click(card, "cmdAddNewItem");
    Testing::CaptionClose(Testing::TopForm());
    EXPECT_EQ(column(card, 4), (QStringList{"Intact", "Damaged"}));
    EXPECT_EQ(column(card, 3), (QStringList{"True", "False"}));
    EXPECT_EQ(column(card, 6), (QStringList{"Normal", "Block"}));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    const QString id = QString::number(count("SELECT MAX(ObjectID) FROM SupplierCriteria"));
    const QString current = " AND ObjectEndDate = '9999-12-31 23:59:59' ORDER BY OrderRow";
    EXPECT_EQ(rows("SELECT CriteriaName, CriteriaPercent, CriteriaBlockType, OrderRow FROM SupplierCriteriaRow "
                   "WHERE SupplierCriteriaID = "
                   + id + current),
              (QStringList{"Intact:100:1:1", "Damaged:0:2:2"}));

    // The same number again is refused when adding.
    card = open(61, 1, QString());
    type(card, "txtNumber", "K-1");
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(lastBox().contains("already in use")) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains("name")) << lastBox().toStdString();
    Testing::CaptionClose(card);

    // Deleting the criterion ends it and its values in one action.
    QTest::qWait(1100);
    card = open(61, 3, id);
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierCriteriaRow WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierCriteria WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 0);
}

TEST_P(EvaluationCards, CriterionWithoutDefaultIsRefused)
{
    insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
    insertRow("SupplierCriteriaRow", 11, From, Open,
              "SupplierCriteriaID, CriteriaName, CriteriaPercent, CriteriaBlockType, DefaultValue, OrderRow",
              {1, "On time", "100", 1, false, 1});
    QWidget *card = open(61, 2, "1");
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(lastBox().contains("default")) << lastBox().toStdString();
    Testing::Click(card, "cmdDefault");
    ok(card);
    EXPECT_NE(Testing::TopForm(), card);
    EXPECT_EQ(rows("SELECT DefaultValue FROM SupplierCriteriaRow WHERE ObjectEndDate = '9999-12-31 23:59:59'").size(),
              1);
}

TEST_P(EvaluationCards, PercentsOfTheValueAndRateDialogs)
{
    // The criterion's percent is its kind's condition, empty refused; the
    // rating scheme's rate takes an empty percent.
    const struct {
        const char *percent;
        const char *criterion, *rate; // the message, "" accepted
    } cases[] = {{"0", "", ""},
                 {"100", "", ""},
                 {"12.5", "", ""},
                 {"", "from 0 to 100", ""},
                 {"-1", "from 0 to 100", "from 0 to 100"},
                 {"100.5", "from 0 to 100", "from 0 to 100"},
                 {"abc", "from 0 to 100", "from 0 to 100"}};
    for (int kind : {61, 60}) {
        QWidget *card = open(kind, 1, QString());
        int accepted = 0;
        for (const auto &c : cases) {
            const char *message = kind == 61 ? c.criterion : c.rate;
            Testing::Click(card, "cmdAddNewItem");
            QWidget *dialog = Testing::TopForm();
            ASSERT_NE(dialog, card);
            type(dialog, "txtName", "V");
            type(dialog, "txtPercent", Testing::Local(c.percent));
            presenter->boxes.clear();
            ok(dialog);
            if (QString(message).isEmpty()) {
                ++accepted;
                EXPECT_EQ(Testing::TopForm(), card) << kind << " " << c.percent;
                EXPECT_TRUE(presenter->boxes.empty()) << kind << " " << c.percent;
            } else {
                EXPECT_EQ(Testing::TopForm(), dialog) << kind << " " << c.percent;
                EXPECT_TRUE(lastBox().contains(message)) << lastBox().toStdString();
                Testing::CaptionClose(dialog);
            }
        }
        EXPECT_EQ(grid(card)->Rows(), 1 + accepted) << kind;
        Testing::CaptionClose(card);
    }
}

// A percent the box refuses is never handed back, however the person goes
// on from the box: OK clicked with the mouse (the focus stays in the box) or
// Enter. The box's message shows once, the focus stays; mended, the value
// typed and not left is the one handed back.
TEST_P(EvaluationCards, ThePercentBoxRefusesAtOkAndAtEnter)
{
    const QString percent = "The percent must be a number from 0 to 100.";
    const struct {
        const char *typed;
        QString criterion, rate;
    } cases[] = {{"-1", percent, percent}, {"100.5", percent, percent}, {"abc", percent, percent}};
    for (int kind : {61, 60}) // the criterion's value dialog, the rating scheme's rate dialog
        for (const auto &c : cases)
            for (const bool mouseOnOk : {true, false}) {
                SCOPED_TRACE(std::to_string(kind) + " " + c.typed + (mouseOnOk ? " OK" : " Enter"));
                QWidget *card = open(kind, 1, QString());
                Testing::Click(card, "cmdAddNewItem");
                QWidget *dialog = Testing::TopForm();
                ASSERT_NE(dialog, card);
                type(dialog, "txtName", "V");
                auto *box = dialog->findChild<QLineEdit *>("txtPercent");
                presenter->boxes.clear();
                dialog->activateWindow();
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_End);
                for (qsizetype i = box->text().size(); i > 0; --i) QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, c.typed);
                if (mouseOnOk)
                    Testing::ClickOK(dialog);
                else
                    QTest::keyClick(box, Qt::Key_Return);
                QApplication::processEvents();
                ASSERT_EQ(presenter->boxes.size(), 1u);
                EXPECT_EQ(lastBox(), kind == 61 ? c.criterion : c.rate);
                EXPECT_EQ(Testing::TopForm(), dialog);
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(grid(card)->Rows(), 1) << "nothing handed back";
                QTest::keyClick(box, Qt::Key_End);
                for (qsizetype i = box->text().size(); i > 0; --i) QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, "40");
                Testing::ClickOK(dialog);
                EXPECT_EQ(presenter->boxes.size(), 1u);
                ASSERT_EQ(Testing::TopForm(), card);
                ASSERT_EQ(grid(card)->Rows(), 2);
                QStringList cells;
                for (int col = 0; col < grid(card)->Cols(); ++col) cells << grid(card)->TextMatrix(1, col);
                EXPECT_TRUE(cells.join(QLatin1Char('|')).contains("40")) << cells.join('|').toStdString();
                Testing::CaptionClose(card);
            }
}

// A value whose percent its box refuses, put in the list without the box
// (as an opener that takes the dialog's returned row does), is refused by
// the criterion's save with the box's message, and nothing is stored; a
// percent from 0 to 100 is stored as typed.
TEST_P(EvaluationCards, TheCriterionSaveRefusesAPercentTheBoxRefuses)
{
    int n = 0;
    for (const char *percent : {"abc", "150", "-1", "", "12.5"}) {
        SCOPED_TRACE(percent);
        const bool refused = QString::fromLatin1(percent) != "12.5";
        QWidget *card = open(61, 1, QString());
        type(card, "txtNumber", QStringLiteral("P-%1").arg(++n));
        type(card, "txtName", "Packaging");
        // The row as the criterion's dialog hands it back: its box's text.
        Testing::PutOnlyRow(grid(card), {"1", "", "1", "True", "Intact", Testing::Local(percent)});
        presenter->boxes.clear();
        ok(card);
        if (refused) {
            EXPECT_EQ(lastBox(), "The percent must be a number from 0 to 100.");
            EXPECT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierCriteria"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierCriteriaRow"), 0);
            presenter->answers.push_back(Platform::vbYes);
            Testing::CaptionClose(card);
        } else {
            EXPECT_TRUE(presenter->boxes.empty()) << lastBox().toStdString();
            EXPECT_NE(Testing::TopForm(), card);
            EXPECT_EQ(rows("SELECT CriteriaName, CriteriaPercent FROM SupplierCriteriaRow"),
                      QStringList{"Intact:12.5"});
        }
    }
}

// A rate whose percent its box refuses, put in the list without the box, is
// refused by the rating scheme's save with the box's message naming the
// field, and nothing is stored; 0 and 100 are stored. A save of the kind
// built without the card, whose writer inserts such a rate, is refused the
// same: the save holds every row it writes to the kind's condition.
TEST_P(EvaluationCards, TheRateSaveRefusesAPercentTheBoxRefuses)
{
    int n = 0;
    for (const char *percent : {"-50", "150", "0", "100"}) {
        SCOPED_TRACE(percent);
        const bool refused = QString::fromLatin1(percent).toInt() % 100 != 0;
        QWidget *card = open(60, 1, QString());
        type(card, "txtNumber", QStringLiteral("R-%1").arg(++n));
        type(card, "txtName", "Grades");
        Testing::PutOnlyRow(grid(card), {QString::fromLatin1(percent), "", "", "A"});
        presenter->boxes.clear();
        ok(card);
        if (refused) {
            ASSERT_EQ(presenter->boxes.size(), 1u) << lastBox().toStdString();
            EXPECT_EQ(lastBox(), "The percent must be a number from 0 to 100.");
            EXPECT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluationRate"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluationRateRow"), 0);
            presenter->answers.push_back(Platform::vbYes);
            Testing::CaptionClose(card);
        } else {
            EXPECT_TRUE(presenter->boxes.empty()) << lastBox().toStdString();
            EXPECT_NE(Testing::TopForm(), card);
            EXPECT_EQ(rows(QStringLiteral("SELECT SupplierEvaluationRatePercent FROM SupplierEvaluationRateRow WHERE "
                                          "Name = 'A' AND SupplierEvaluationRateID = (SELECT ObjectID FROM "
                                          "SupplierEvaluationRate WHERE Number = 'R-%1')")
                               .arg(n)),
                      QStringList{QString::fromLatin1(percent)});
        }
    }
    // The kind's save without the card.
    for (const char *percent : {"-50", "150", "100"}) {
        SCOPED_TRACE(percent);
        MivoForms::RecordSave save(60);
        save.AddWriter([percent](qint32, const QString &id) {
            MivoForms::InsertCardRow("SupplierEvaluationRateRow",
                                     {"SupplierEvaluationRateID", "SupplierEvaluationRatePercent", "Name"},
                                     {id, QString::fromLatin1(percent), "Direct"});
            return QString();
        });
        MivoForms::RecordValues values;
        values.Set("Number", QStringLiteral("D-%1").arg(percent));
        values.Set("Name", "Direct");
        QString id;
        presenter->boxes.clear();
        const bool saved = save.Save(1, values, id);
        const int stored = count("SELECT COUNT(*) FROM SupplierEvaluationRateRow WHERE Name = 'Direct'");
        if (QString::fromLatin1(percent) == "100") {
            EXPECT_TRUE(saved) << lastBox().toStdString();
            EXPECT_EQ(stored, 1);
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(lastBox(), "The percent must be a number from 0 to 100.");
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM SupplierEvaluationRate WHERE Number = 'D-%1'").arg(percent)),
                0);
        }
    }
}

// ---- rating schemes ----

TEST_P(EvaluationCards, RatingSchemeInRatingOrder)
{
    QWidget *card = open(60, 1, QString());
    type(card, "txtNumber", "R-1");
    type(card, "txtName", "Grades");
    auto addRate = [&](const QString &percent, const QString &name) {
        Testing::Click(card, "cmdAddNewItem");
        QWidget *dialog = Testing::TopForm();
        type(dialog, "txtPercent", percent);
        type(dialog, "txtName", name);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), card);
    };
    addRate("50", "C");
    addRate("90", "A");
    addRate("70", "B");
    EXPECT_EQ(column(card, 3), (QStringList{"A", "B", "C"}));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    const QString id = QString::number(count("SELECT MAX(ObjectID) FROM SupplierEvaluationRate"));

    QTest::qWait(1100);
    card = open(60, 2, id);
    EXPECT_EQ(column(card, 3), (QStringList{"A", "B", "C"}));
    addRate("80", "B+");
    EXPECT_EQ(column(card, 3), (QStringList{"A", "B+", "B", "C"}));
    grid(card)->SetRow(4);
    Testing::Click(card, "cmdDeleteItem");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(rows("SELECT Name FROM SupplierEvaluationRateRow WHERE ObjectEndDate = '9999-12-31 23:59:59' "
                   "ORDER BY SupplierEvaluationRatePercent DESC"),
              (QStringList{"A", "B+", "B"}));
    // The kept rows are not written again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluationRateRow WHERE Name = 'A'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluationRateRow"), 4);
}

// ---- evaluation schemes ----

class SchemeCard : public EvaluationCards {
protected:
    void SetUp() override
    {
        EvaluationCards::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 11; ++i)
            insertRow("SupplierCriteria", i, From, Open, "Number, Name",
                      {QString("K-%1").arg(i, 2, 10, QChar('0')), QString("Criterion %1").arg(i)});
        insertRow("SupplierEvaluationRate", 1, From, Open, "Number, Name", {"R-1", "Grades"});
    }
    // Chooses the list rows first..last of the criterion chooser.
    void choose(QWidget *card, int first, int last)
    {
        Testing::Click(card, "cmdAddNewItem");
        QWidget *chooser = Testing::TopForm();
        ASSERT_NE(chooser, card);
        auto *list = chooser->findChild<FlexGrid *>("flexCommon");
        list->SetRow(first);
        list->SetRowSel(last);
        ok(chooser);
        ASSERT_EQ(Testing::TopForm(), card);
    }
    static void weigh(QWidget *card, int row, const QString &percent)
    {
        grid(card)->SetRow(row);
        auto *box = card->findChild<QLineEdit *>("txtPercent");
        box->setText(Testing::Local(percent)); // as a person of the desktop types it
        emit box->editingFinished();
    }
};

TEST_P(SchemeCard, WeightsAddUpToExactly100)
{
    QWidget *card = open(57, 1, QString());
    type(card, "txtNumber", "E-1");
    type(card, "txtName", "Standard");
    // An empty scheme adds up to 0.
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(lastBox().contains("100")) << lastBox().toStdString();

    choose(card, 1, 3);
    EXPECT_EQ(column(card, 3), (QStringList{"1", "1", "1"})); // before the measurements
    // A criterion already there is refused.
    presenter->boxes.clear();
    choose(card, 2, 2);
    EXPECT_EQ(grid(card)->Rows(), 4);
    EXPECT_TRUE(lastBox().contains("already")) << lastBox().toStdString();

    for (int r = 1; r <= 3; ++r) weigh(card, r, "33.33");
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(lastBox().contains("100")) << lastBox().toStdString();
    weigh(card, 3, "33.3334");
    weigh(card, 1, "33.3333");
    weigh(card, 2, "33.3333");
    // The third criterion is evaluated after the measurements.
    grid(card)->SetRow(3);
    auto *position = card->findChild<QComboBox *>("cboVisible");
    position->setCurrentIndex(1);
    emit position->activated(1);
    EXPECT_EQ(grid(card)->TextMatrix(3, 3), "2");
    // The rating scheme through its chooser.
    Testing::Click(card, "cmdChooseRate");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, card);
    chooser->findChild<FlexGrid *>("flexCommon")->SetRow(1);
    ok(chooser);
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtRate")->text().startsWith("R-1"));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(rows("SELECT SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow FROM "
                   "SupplierEvaluationRow WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY OrderRow"),
              (QStringList{"1:33.3333:1:1", "2:33.3333:1:2", "3:33.3334:2:3"}));
    EXPECT_EQ(rows("SELECT Number, SupplierEvaluationRateID FROM SupplierEvaluation"), QStringList{"E-1:1"});

    // Removing a stored criterion and adding it again ends the stored row and
    // writes a new one; the order is renumbered without gaps.
    QTest::qWait(1100);
    card = open(57, 2, "1");
    EXPECT_EQ(column(card, 4), (QStringList{"Criterion 1", "Criterion 2", "Criterion 3"}));
    grid(card)->SetRow(1);
    Testing::Click(card, "cmdDeleteItem");
    choose(card, 1, 1);
    weigh(card, 3, "33.3333");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(rows("SELECT SupplierCriteriaID, OrderRow FROM SupplierEvaluationRow "
                   "WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY OrderRow"),
              (QStringList{"2:1", "3:2", "1:3"}));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ObjectID) FROM SupplierEvaluationRow"), 4);
}

// The weight and the position wait for a criterion: nothing typed before
// the first Add New is lost. The criterion added is the row the weight
// typed next is for, clicked into and typed as a person does.
TEST_P(SchemeCard, WeightWaitsForACriterion)
{
    QWidget *card = open(57, 1, QString());
    type(card, "txtNumber", "E-3");
    type(card, "txtName", "Single");
    auto *percent = card->findChild<QLineEdit *>("txtPercent");
    auto *position = card->findChild<QComboBox *>("cboVisible");
    EXPECT_FALSE(percent->isEnabled()) << "no criterion yet";
    EXPECT_FALSE(position->isEnabled());
    // The card is the window in front, as the form stack shows it.
    auto activate = [card] {
        QApplication::setActiveWindow(card->window());
        QApplication::processEvents();
    };
    activate();
    QTest::mouseClick(percent, Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), percent);

    choose(card, 2, 2);
    EXPECT_EQ(grid(card)->Row(), 1) << "the criterion added is current";
    EXPECT_TRUE(percent->isEnabled());
    EXPECT_TRUE(position->isEnabled());
    activate();
    QTest::mouseClick(percent, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), percent);
    QTest::keyClicks(percent, "100");
    QTest::keyClick(percent, Qt::Key_Tab);
    EXPECT_EQ(grid(card)->TextMatrix(1, 6), "100");
    card->resize(710, 690);
    QApplication::processEvents();
    card->grab().save(QCoreApplication::applicationDirPath() + "/scheme-weight-of-the-criterion-added.png");
    // A second criterion becomes current; the first keeps its weight.
    choose(card, 3, 3);
    EXPECT_EQ(grid(card)->Row(), 2);
    EXPECT_EQ(percent->text(), "");
    grid(card)->SetRow(1);
    EXPECT_EQ(percent->text(), "100");
    grid(card)->SetRow(2);
    Testing::Click(card, "cmdDeleteItem");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card) << lastBox().toStdString();
    EXPECT_EQ(rows("SELECT SupplierCriteriaID, SupplierEvaluationPercent FROM SupplierEvaluationRow"),
              QStringList{"2:100"});
}

// An evaluation method without a rate is warned of at OK (the supplier
// report names no type for it): No keeps the card open and writes nothing;
// with its rate chosen it saves without a box.
TEST_P(SchemeCard, WithoutARateTheSaveAsksFirst)
{
    QWidget *card = open(57, 1, QString());
    QApplication::setActiveWindow(card->window());
    for (auto [name, text] : {std::pair{"txtNumber", "E-7"}, {"txtName", "Unrated"}}) {
        auto *box = card->findChild<QLineEdit *>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, text);
    }
    choose(card, 1, 1);
    // The card is the window in front again, as the form stack shows it.
    QApplication::setActiveWindow(card->window());
    QApplication::processEvents();
    auto *percent = card->findChild<QLineEdit *>("txtPercent");
    QTest::mouseClick(percent, Qt::LeftButton);
    QTest::keyClicks(percent, "100");
    QTest::keyClick(percent, Qt::Key_Tab);
    presenter->boxes.clear();
    presenter->answers.push_back(Platform::vbNo);
    Testing::ClickOK(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(lastBox().contains("no rate")) << lastBox().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluation"), 0);

    presenter->boxes.clear();
    Testing::Click(card, "cmdChooseRate");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, card);
    chooser->findChild<FlexGrid *>("flexCommon")->SetRow(1);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), card);
    Testing::ClickOK(card);
    EXPECT_NE(Testing::TopForm(), card) << lastBox().toStdString();
    EXPECT_TRUE(presenter->boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(rows("SELECT Number, SupplierEvaluationRateID FROM SupplierEvaluation"), QStringList{"E-7:1"});
}

// The weight typed and not left goes with OK into the criterion's row; one
// the box refuses is refused at OK and at Enter alike with the box's message,
// once, the focus kept in the box and nothing stored.
TEST_P(SchemeCard, AWeightTypedAndNotLeftGoesWithOk)
{
    QWidget *card = open(57, 1, QString());
    type(card, "txtNumber", "E-4");
    type(card, "txtName", "Typed");
    choose(card, 2, 2);
    QApplication::setActiveWindow(card->window());
    QApplication::processEvents();
    auto *percent = card->findChild<QLineEdit *>("txtPercent");
    const auto retype = [percent](const QString &text) {
        QTest::mouseClick(percent, Qt::LeftButton);
        QTest::keyClick(percent, Qt::Key_End);
        while (!percent->text().isEmpty()) QTest::keyClick(percent, Qt::Key_Backspace);
        QTest::keyClicks(percent, text);
    };
    enum Way { MouseOnOk, Enter };
    const struct {
        const char *typed, *message;
    } cases[] = {
        {"150", "The percent must be a number from 0 to 100."},
        {"-1", "The percent must be a number from 0 to 100."},
        {"x", "The percent must be a number from 0 to 100."},
    };
    for (const auto &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.typed) + (way == MouseOnOk ? " OK" : " Enter"));
            presenter->boxes.clear();
            retype(QString::fromLatin1(c.typed));
            if (way == MouseOnOk) Testing::ClickOK(card);
            if (way == Enter) QTest::keyClick(percent, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(presenter->boxes.size(), 1u) << lastBox().toStdString();
            EXPECT_EQ(presenter->boxes[0].text, QString::fromLatin1(c.message));
            ASSERT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(QApplication::focusWidget(), percent);
            EXPECT_EQ(grid(card)->TextMatrix(1, 6), "");
            EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluation"), 0);
        }
    presenter->boxes.clear();
    retype("100");
    Testing::ClickOK(card);
    ASSERT_NE(Testing::TopForm(), card) << lastBox().toStdString();
    EXPECT_EQ(rows("SELECT SupplierCriteriaID, SupplierEvaluationPercent FROM SupplierEvaluationRow"),
              QStringList{"2:100"});
}

TEST_P(SchemeCard, AtMostTenCriteria)
{
    QWidget *card = open(57, 1, QString());
    type(card, "txtNumber", "E-2");
    type(card, "txtName", "Long");
    choose(card, 1, 9);
    EXPECT_TRUE(card->findChild<QPushButton *>("cmdAddNewItem")->isEnabled());
    // A choice beyond ten is cut, with a word why.
    presenter->boxes.clear();
    choose(card, 10, 11);
    EXPECT_EQ(grid(card)->Rows(), 11);
    EXPECT_TRUE(lastBox().contains("ten")) << lastBox().toStdString();
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdAddNewItem")->isEnabled());
    grid(card)->SetRow(10);
    Testing::Click(card, "cmdDeleteItem");
    EXPECT_TRUE(card->findChild<QPushButton *>("cmdAddNewItem")->isEnabled());
    for (int r = 1; r <= 9; ++r) weigh(card, r, r == 9 ? "20" : "10");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluationRow"), 9);
}

// Weights the box refuses, put in the criteria's rows without the box (they
// add up to 100), are refused by the scheme's save with the box's message
// naming the field, and nothing is stored; 0 and 100 are stored.
TEST_P(SchemeCard, TheSaveRefusesAWeightTheBoxRefuses)
{
    const struct {
        const char *first, *second;
        bool refused;
    } cases[] = {{"150", "-50", true}, {"-50", "150", true}, {"0", "100", false}, {"100", "0", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        QWidget *card = open(57, 1, QString());
        type(card, "txtNumber", QStringLiteral("W-%1").arg(++n));
        type(card, "txtName", "Weighed");
        choose(card, 1, 2);
        ASSERT_EQ(grid(card)->Rows(), 3);
        grid(card)->SetTextMatrix(1, 6, QString::fromLatin1(c.first));
        grid(card)->SetTextMatrix(2, 6, QString::fromLatin1(c.second));
        presenter->boxes.clear();
        presenter->answers.push_back(Platform::vbYes); // saved without a rate
        ok(card);
        const QStringList stored = rows(QStringLiteral("SELECT SupplierEvaluationPercent FROM SupplierEvaluationRow "
                                                       "WHERE SupplierEvaluationID = (SELECT ObjectID FROM "
                                                       "SupplierEvaluation WHERE Number = 'W-%1') ORDER BY OrderRow")
                                            .arg(n));
        if (c.refused) {
            EXPECT_EQ(lastBox(), "The percent must be a number from 0 to 100.");
            EXPECT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierEvaluation WHERE Number = 'W-%1'").arg(n)), 0);
            EXPECT_TRUE(stored.isEmpty());
            presenter->answers.push_back(Platform::vbYes);
            Testing::CaptionClose(card);
        } else {
            EXPECT_NE(Testing::TopForm(), card) << lastBox().toStdString();
            EXPECT_EQ(stored, (QStringList{QString::fromLatin1(c.first), QString::fromLatin1(c.second)}));
        }
    }
}

TEST_P(SchemeCard, SavedOnlyWithTheRightOfTheOwningCommands)
{
    insertRow("SupplierEvaluation", 5, From, Open, "Number, Name", {"E-5", "Old"});
    allowed = false;
    // Without the right the card only shows the scheme.
    QWidget *card = open(57, 3, "5");
    presenter->boxes.clear();
    ok(card);
    EXPECT_TRUE(asked.contains("Suppliers"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluation WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 1);
    FormTesting::CloseStackedForms();
    Register();
    allowed = true;
    QTest::qWait(1100);
    card = open(57, 3, "5");
    ok(card);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplierEvaluation WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 0);
}

// ---- the picker ----

TEST_P(EvaluationCards, PickerHandsBackOneEvaluationRow)
{
    insertRow("SupplierCriteriaRow", 11, From, Open,
              "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, OrderRow",
              {7, "1", "On time", "100", 1, 1});
    insertRow("SupplierCriteriaRow", 12, From, Open,
              "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, OrderRow",
              {7, "2", "Late", "20", 3, 2});
    auto openPicker = [&](int action, const QString &chosen, int position) {
        MivoCommon::ClearReturnArray();
        QWidget *picker = MivoForms::NewForm("frmSupplierEvaluationRow");
        picker->setProperty("SupplierCriteriaID", "7");
        picker->setProperty("Action", action);
        picker->setProperty("SupplierEvaluationID", "3");
        picker->setProperty("SupplierEvaluationRowID", "4");
        picker->setProperty("SupplierCriteriaName", "Delivery");
        picker->setProperty("SupplierEvaluationPercent", "40");
        picker->setProperty("SupplierCriteriaRowID", chosen);
        if (position) picker->setProperty("SupplierEvaluationPositionType", position);
        EXPECT_TRUE(MivoForms::ShowMivoForm(picker, nullptr, true));
        return picker;
    };
    QWidget *picker = openPicker(2, "12", 2);
    EXPECT_EQ(grid(picker)->Row(), 2);
    ok(picker);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    ASSERT_EQ(answer.UBound(1), 10);
    QStringList got;
    for (int c = 1; c <= 10; ++c) got << answer(c, 1);
    ASSERT_EQ(got.size(), 10);
    EXPECT_EQ(got.mid(0, 8), (QStringList{"3", "Delivery", "4", "7", "12", "3", "2", "40"}));
    EXPECT_EQ(got[8], "Late");
    EXPECT_DOUBLE_EQ(got[9].toDouble(), 20);

    // A key that is not listed leaves the selection; no position gives "0".
    picker = openPicker(2, "99", 0);
    EXPECT_EQ(grid(picker)->Row(), 1);
    ok(picker);
    EXPECT_EQ(MivoCommon::ReturnArray()(5, 1), "11");
    EXPECT_EQ(MivoCommon::ReturnArray()(7, 1), "0");

    // Looking only: the list cannot be used and Close hands back nothing.
    picker = openPicker(4, "12", 1);
    EXPECT_FALSE(grid(picker)->isEnabled());
    Testing::CaptionClose(picker);
    EXPECT_TRUE(MivoCommon::ReturnArray().isEmpty());
}

// ---- the role editor ----

TEST_P(SchemeCard, SupplierGetsItsSchemeThroughTheRoleCard)
{
    // The role card shows the scheme of the kinds whose table has the column.
    MivoReference::RegisterReferenceTables();
    MivoSupplierEvaluation::RegisterSupplierEvaluationTables();
    MivoReference::RegisterReferenceForms();
    MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
    insertRow("SupplierEvaluation", 1, From, Open, "Number, Name", {"E-1", "Standard"});
    insertRow("Organization", 1, From, Open, "Number, Name", {"ORG-1", "Acme"});
    insertRow("Supplier", 1, From, Open, "Number, Name, OrganizationID", {"S-1", "Steel works", 1});
    // The role card serves several kinds: its opener names the kind first.
    QWidget *role = MivoForms::CreateFormByType(56);
    ASSERT_NE(role, nullptr);
    role->setProperty("SecondryFormType", 56);
    role->setProperty("ID", "1");
    role->setProperty("Action", 2);
    ASSERT_TRUE(MivoForms::ShowMivoForm(role, nullptr, true));
    Testing::Click(role, "cmdChooseSupplierEvaluation");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, role);
    // The scheme list's buttons are usable from here.
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    chooser->findChild<FlexGrid *>("flexCommon")->SetRow(1);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), role);
    EXPECT_TRUE(role->findChild<QLineEdit *>("txtSupplierEvaluation")->text().startsWith("E-1"));
    ok(role);
    ASSERT_NE(Testing::TopForm(), role);
    EXPECT_EQ(rows("SELECT SupplierEvaluationID FROM Supplier WHERE ObjectEndDate = '9999-12-31 23:59:59'"),
              QStringList{"1"});
}

PELVARINE_BOTH_ENGINES(EvaluationCards);
PELVARINE_BOTH_ENGINES(SchemeCard);

} // namespace
