// No save is silent: the card of every record kind of the program, opened
// on a stored record as its list opens it and saved with its OK button,
// leaves a line on the main window's status bar (the shared save notice) or
// says in a message of its own why it did not save. A kind added later
// with a card that tells nothing fails here.

#include "app/EndToEndFixture_test.h"
#include "app/SaveServices_test.h"
#include "database/Texts.h"
#include "testing/FormShots.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/SaveNotice.h"
#include "shell/records/RecordKinds.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SaveNotices : public AppTesting::EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SaveTesting::SeedRows(*direct)) << direct->lastError().toStdString();
    }
    static QWidget *Top() { return FormStack::At(FormStack::Count()); }
    // The caption bar's OK as a user clicks it: its plain or its OK-to-database button.
    static bool ClickOK(QWidget *form)
    {
        QWidget *bar = form->findChild<QWidget *>("tcCaption");
        if (!bar) return false;
        for (const char *name : {"cmdOK", "cmdOKdb"})
            if (auto *button = bar->findChild<QPushButton *>(name); button && button->isVisibleTo(bar)) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                return true;
            }
        return false;
    }
};

TEST_P(SaveNotices, EveryRecordCardSavedWithOKSaysSo)
{
    int saved = 0, views = 0;
    for (const auto &[code, values] : SaveTesting::KindSaves()) {
        const MivoForms::RecordKind *kind = MivoForms::FindRecordKind(code);
        if (!kind || kind->cardForm.isEmpty() || !MivoForms::IsFormRegistered(kind->cardForm)) continue;
        SCOPED_TRACE(QStringLiteral("kind %1, card %2").arg(code).arg(kind->cardForm).toStdString());
        // A record of the kind stored long ago, as its list shows it.
        const int id = 7000 + code;
        const bool inserted =
            values.columns.isEmpty()
                ? direct->execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser) "
                                                 "VALUES (?, ?, ?, 1)")
                                      .arg(kind->table),
                                  QVariantList{id, AppTesting::From, AppTesting::Open})
                : SaveTesting::Insert(*direct, kind->table, id, values.columns.join(QStringLiteral(", ")),
                                      QVariantList(values.values.begin(), values.values.end()));
        ASSERT_TRUE(inserted) << direct->lastError().toStdString();
        presenter->boxes.clear();
        MivoForms::ClearSaveNotice();
        // A view that opens no record for a change saves nothing (the
        // production plan's view: its plan saves on its own form).
        if (MivoForms::OpenRecordCard(nullptr, code, QString::number(id), 2) == 0) {
            ++views;
            continue;
        }
        QWidget *card = Top();
        ASSERT_NE(card, nullptr);
        const bool clicked = ClickOK(card);
        EXPECT_TRUE(clicked) << "no OK to save with";
        const bool told = !MivoForms::LastSaveNotice().isEmpty() || !presenter->boxes.empty();
        EXPECT_TRUE(told) << "saved without a word";
        if (Top() != card) ++saved;
        // A card that refused (its own message) or asks more is left with Close.
        while (FormStack::Count() > 0) {
            QWidget *top = Top();
            presenter->answers.push_back(Platform::vbYes);
            top->close();
            QApplication::processEvents();
            if (Top() == top) break;
        }
        presenter->answers.clear();
    }
    // Most cards save the stored record unchanged.
    EXPECT_GT(saved, 20);
    EXPECT_LE(views, 1);
}

// The cards named by users as silent tell what they stored, each in its own words.
TEST_P(SaveNotices, TheLotExportPlanAndOrganisationCardsTellWhatTheyStored)
{
    MivoDataBase::InstallMessageLookup();
    const struct {
        int code;
        const char *table, *columns;
        QVariantList values;
        QString notice;
    } cards[] = {
        {70, "ProductLot", "Number, LotStatus, MaterialType, MaterialID, TotalQuantity, RestQuantity, Quantity",
         QVariantList{"L-70", 1, 8, 1, "5", "5", "5"}, "The lot L-70 was saved with a quantity of 5."},
        {171, "Export", "Number, ExportDate", QVariantList{"EX-1", "2024-05-06 00:00:00"},
         "The export EX-1 was saved with 0 invoice(s)."},
        {8, "OperationPlan", "Number, Name", QVariantList{"OP-1", "Pump routing"},
         "The operation plan OP-1 was saved with 0 operation(s)."},
        {6, "Organization", "Number, Name", QVariantList{"ORG-1", "Acme"},
         "The organisation ORG-1 Acme was saved with 0 person(s)."},
    };
    for (const auto &c : cards) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(SaveTesting::Insert(*direct, c.table, 9000 + c.code, c.columns, c.values))
            << direct->lastError().toStdString();
        presenter->boxes.clear();
        MivoForms::ClearSaveNotice();
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, c.code, QString::number(9000 + c.code), 2), 0);
        QWidget *card = Top();
        ASSERT_TRUE(ClickOK(card));
        EXPECT_NE(Top(), card) << Testing::BoxTexts(*presenter).join('|').toStdString();
        EXPECT_EQ(MivoForms::LastSaveNotice(), c.notice);
        FormStack::Clear();
    }
}

// One card's notice is never taken for the next card's: cards saved one
// after another, each telling in its own words or in the common line, each
// leave their own line on the status bar.
TEST_P(SaveNotices, EachCardSavedAfterAnotherTellsItsOwnSave)
{
    MivoDataBase::InstallMessageLookup();
    const struct {
        int code;
        const char *table;
        QVariantList values;
    } cards[] = {
        {6, "Organization", QVariantList{"ORG-2", "Acme"}},
        {14, "Warehouse", QVariantList{"W-2", "Yard"}},
        {14, "Warehouse", QVariantList{"W-3", "Shed"}},
    };
    MivoForms::ClearSaveNotice();
    QString previous;
    int id = 9500;
    for (const auto &c : cards) {
        const QString number = c.values[0].toString();
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(SaveTesting::Insert(*direct, c.table, ++id, "Number, Name", c.values))
            << direct->lastError().toStdString();
        ASSERT_NE(MivoForms::OpenRecordCard(nullptr, c.code, QString::number(id), 2), 0);
        QWidget *card = Top();
        ASSERT_TRUE(ClickOK(card));
        EXPECT_NE(Top(), card) << Testing::BoxTexts(*presenter).join('|').toStdString();
        const QString notice = MivoForms::LastSaveNotice();
        EXPECT_TRUE(notice.contains(number)) << notice.toStdString();
        EXPECT_NE(notice, previous);
        previous = notice;
        FormStack::Clear();
    }
}

PELVARINE_BOTH_ENGINES(SaveNotices);

} // namespace
