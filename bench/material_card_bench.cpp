// Opening an article card with 20 tests, 50 suppliers and 50 manufacturers
// and saving it, unchanged and with one test moved down one place, as the
// user does it: the card loads its record and link grids, OK checks and
// saves in one database action. Prints, per engine, the median and minimum
// of each step over the repetitions and the link rows each save wrote: an
// unchanged save writes none, a move only the two rows whose order changed.

#include "bench/BenchSupport.h"
#include "database/CurrentUser.h"
#include "database/Transactions.h"
#include "materials/MaterialCard.h"
#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"
#include "ui/FlexGrid.h"
#include "reference/ReferenceTables.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "shell/records/RecordKinds.h"
#include "tests/TestTables.h"

#include <QApplication>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Tests must be at least 2, because the row to move is picked modulo Tests - 1. The seeding and
// the printed text use the same counts, so a change here reaches both.
constexpr int Tests = 20, Suppliers = 50, Manufacturers = 50, Repetitions = 7;
constexpr int ArticleId = 1;

// Gives seconds. The steady clock is used so that a change of the system time during a run cannot
// distort a measurement.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seeds all rows of the card in one transaction. Once an insert fails, `ok` keeps the later ones
// from running, and COMMIT is not sent.
bool Fill(Db::Connection &conn)
{
    // The values of the four Object columns: the key is filled in first, then the finished text
    // goes into the INSERT. The key 1 gives "1, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1".
    const QString head = QStringLiteral("%1, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1");
    auto insert = [&](const QString &table, const QString &columns, int id, const QString &values) {
        return conn.execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, %2) "
                                           "VALUES (%3, %4)")
                                .arg(table, columns, head.arg(id), values));
    };
    bool ok = conn.execute(QStringLiteral("BEGIN"));
    ok = ok
         && insert("Article",
                   "Number, Name, Price, Unit, TestPriority1, TestPriority2, TestPriority3, "
                   "HistoryPriority1, HistoryPriority2, HistoryPriority3, HistoryPriority4",
                   ArticleId, "'A-1', 'Bolt', 1, 1, 5, 3, 0, 5, 3, 2, 0");
    // Test i is linked with OrderRow i, so the order runs 1 to 20 without gaps. Moving a test down
    // one place then swaps the numbers of two neighbours, which is where the expected two written
    // rows come from.
    for (int i = 1; ok && i <= Tests; ++i)
        ok = insert("Test", "Number, Name", i, QStringLiteral("'T-%1', 'Test %1'").arg(i))
             && insert("MaterialTest", "MaterialID, MaterialType, TestID, OrderRow", i,
                       QStringLiteral("%1, 1, %2, %2").arg(ArticleId).arg(i));
    // One loop serves both kinds, since the table and column names are built from the kind:
    // "Supplier" gives MaterialSupplier with SupplierID, SupplierNumber and so on.
    for (const char *kind : {"Supplier", "Manufacturer"}) {
        const QString k = QString::fromLatin1(kind);
        const int count = k == QStringLiteral("Supplier") ? Suppliers : Manufacturers;
        // TestID goes round the seeded tests as i % 20 + 1: row 1 gets test 2, row 20 gets test 1
        // and row 50 gets test 11. The flags are written as true and false for PostgreSQL and as 1
        // and 0 otherwise.
        for (int i = 1; ok && i <= count; ++i)
            ok = insert(k, "Number, Name", i, QStringLiteral("'%1-%2', '%1 %2'").arg(k.left(1)).arg(i))
                 && insert("Material" + k,
                           QStringLiteral("MaterialID, MaterialType, %1ID, Obligatory, %1Number, %1Locked, %1Fixed, "
                                          "TestID")
                               .arg(k),
                           i,
                           QStringLiteral("%1, 1, %2, %3, 'N-%2', 2, %4, %5")
                               .arg(ArticleId)
                               .arg(i)
                               .arg(conn.engine() == Db::Engine::Postgres ? "true" : "1",
                                    conn.engine() == Db::Engine::Postgres ? "false" : "0")
                               .arg(i % Tests + 1));
    }
    return ok && conn.execute(QStringLiteral("COMMIT"));
}

// A `written` of -1 means that the save did not go through; 0 is a valid result for an unchanged
// card.
struct Turn {
    double open = 0, save = 0;
    int written = -1;
};

// Opens the article for a change, lets `change` work on it, then OK.
Turn OpenAndSave(Db::Connection &direct, const std::function<void(QWidget *)> &change)
{
    Turn turn;
    // Saves may follow each other within a second: the stamp of the last commit is set back (untimed).
    direct.execute(QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
    auto start = std::chrono::steady_clock::now();
    // The cast is unchecked, so this type number must be the one registered for the material card.
    QWidget *form = MivoForms::CreateFormByType(47);
    auto *card = static_cast<MivoMaterials::MaterialCard *>(form);
    // Both properties are set before the form is shown, because the card needs them to load the
    // article for a change.
    card->setProperty("ID", QString::number(ArticleId));
    card->setProperty("Action", 2);
    if (!MivoForms::ShowMivoForm(card, nullptr, true)) return turn;
    turn.open = Since(start);
    // The change runs between the two timed stretches, so its cost counts neither as opening nor
    // as saving.
    change(card);
    start = std::chrono::steady_clock::now();
    // The slot is called by name on the same thread, so the check and the save are over before the
    // time is taken.
    QMetaObject::invokeMethod(card->findChild<QObject *>(QStringLiteral("tcCaption")), "CaptionOK");
    turn.save = Since(start);
    // An empty stack shows that OK closed the card. If the card stays open, `written` keeps its
    // -1. The count is read before the stack is cleared and pending events run.
    if (FormStack::Count() == 0) turn.written = card->LinkRowsWritten();
    FormStack::Clear();
    QApplication::processEvents();
    return turn;
}

// Sorts its own copy and needs at least one time. The median is the element at size / 2: the
// fourth of 7 saves, and the upper middle one of 14 openings.
void Report(const std::string &engine, const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: %s: median %s, minimum %s (%d repetitions)\n", engine.c_str(), what,
                BenchSupport::Duration(times[times.size() / 2]).c_str(), BenchSupport::Duration(times.front()).c_str(),
                static_cast<int>(times.size()));
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    // An already chosen platform is kept, so the card can also be watched on screen. This must
    // come before QApplication, which reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Collects the message boxes, so that their texts can be printed when a save fails.
    Testing::RecordingPresenter presenter;
    MivoReference::RegisterReferenceTables();
    MivoMaterials::RegisterMaterialLinkTables();
    MivoTests::RegisterTestTables();
    MivoForms::RegisterShell();
    MivoMaterials::RegisterMaterialForms();
    // Every command is allowed, as the seeded data holds no rights for the bench user.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    bool ok = true;
    ok = BenchSupport::ForEachEngine(
        Fill, [&](Db::Engine, const Testing::Installation &install, const std::string &engine) {
            MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
            auto direct = install.connectMain();
            std::vector<double> opens, unchanged, moved;
            int writtenUnchanged = -1, writtenMoved = -1;
            for (int r = 0; r < Repetitions; ++r) {
                const Turn same = OpenAndSave(*direct, [](QWidget *) {});
                // One test moved down one place (alternating rows, so every turn moves one).
                const Turn move = OpenAndSave(*direct, [r](QWidget *card) {
                    auto *grid = card->findChild<Platform::FlexGrid *>(QStringLiteral("flexTest"));
                    // The repetitions 0 to 6 pick rows 1 to 7. The modulo keeps the row at 19 or
                    // less, so the last test, which has no place below it, is not picked.
                    grid->SetRow(1 + (r % (Tests - 1)));
                    card->findChild<QPushButton *>(QStringLiteral("cmdTestDown"))->click();
                });
                if (same.written < 0 || move.written < 0) {
                    std::fprintf(stderr, "%s: a save failed\n", engine.c_str());
                    for (const auto &b : presenter.boxes) std::fprintf(stderr, "message: %s\n", qPrintable(b.text));
                    return false;
                }
                // Both turns open the card in the same way, so the openings get two times per
                // repetition.
                opens.push_back(same.open);
                opens.push_back(move.open);
                unchanged.push_back(same.save);
                moved.push_back(move.save);
                // The highest count is kept, so a single save that writes too many rows is enough
                // to fail the run.
                writtenUnchanged = std::max(writtenUnchanged, same.written);
                writtenMoved = std::max(writtenMoved, move.written);
            }
            char what[200];
            std::snprintf(what, sizeof what, "opening the article (%d tests, %d suppliers, %d manufacturers)", Tests,
                          Suppliers, Manufacturers);
            Report(engine, what, opens);
            Report(engine, "saving it unchanged", unchanged);
            Report(engine, "saving it with one test moved", moved);
            std::printf("%s: link rows written: unchanged %d (expected 0), one test moved %d (expected 2)\n",
                        engine.c_str(), writtenUnchanged, writtenMoved);
            // The result depends on the row counts alone; the times are only printed.
            return writtenUnchanged == 0 && writtenMoved == 2;
        });
    MivoForms::ClearFormRegistry();
    return ok ? 0 : 1;
}
