// On each engine of the run: loading the generic list with 100,000 records
// into its grid (query, rows into the model, the view ready to paint)
// against the raw client running the list's very statement (prepared once,
// every value taken out), and as a second line against our own as-of read
// alone; and sorting the loaded list by a column (on the rows the grid
// holds, no new query) against a plain program sorting the same rows: their
// keys folded to one case once, the rows' order sorted by them, the rows
// moved into it. Baseline and list work run in turns.

#include "bench/BenchSupport.h"
#include "bench/PlainSort.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/records/RecordKinds.h"
#include "shell/frmCommon.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <array>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Records = 100000;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString sql =
        QStringLiteral(
            "INSERT INTO Organization (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i, '2020-01-01 00:00:00', '%2', 1, 'O-' || i, 'Organisation number ' || ((i * 7919) % %1) FROM n")
            .arg(Records)
            .arg(OpenEndDateText());
    if (!conn.execute(sql)) return false;
    return conn.commit();
}

const QString ListSql = QStringLiteral("SELECT Number, ObjectID, '', Name FROM Organization ORDER BY Number");

bool AsOfRead()
{
    const QString &sql = ListSql;
    Db::Recordset rs;
    return GetDBObjects(MainIndex, {QStringLiteral("Organization")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
           && rs.recordCount() == Records;
}

MivoForms::frmCommon *OpenList()
{
    auto *list = new MivoForms::frmCommon;
    list->SetSecondryFormType(6);
    list->SetLoadFlexData(false);
    list->SetStartPosition(true);
    list->resize(800, 600);
    list->show();
    QApplication::processEvents();
    return list;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    bool ok = true;
    std::unique_ptr<MivoForms::frmCommon> list(OpenList());
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    const auto load = [&] {
        const bool loaded = list->LoadList() && grid->Rows() == Records + 1;
        QApplication::processEvents(); // the view takes the new rows and is ready to paint
        return loaded;
    };
    const auto raw = RawClientOf(install);
    RawRow values;
    const int statement = PrepareSameRead(*raw, {QStringLiteral("Organization")}, ListSql, {}, values);
    if (statement < 0) {
        std::printf("%s: the raw client could not prepare the list's statement: FAILED\n", name.c_str());
        return false;
    }
    ok = PrintComparison(name, "list of 100,000 records loaded into its grid / the raw client, same statement",
                         Interleave([&] { return raw->read(statement, values) == Records; }, load, 5, 0.5), 2)
         && ok;
    ok = PrintComparison(name, "list of 100,000 records loaded into its grid / the as-of read alone (our own layer)",
                         Interleave(AsOfRead, load, 5, 0.5), 2)
         && ok;

    // Sorting the loaded list by its name column, against a plain program
    // sorting the same rows.
    PlainRows<std::array<QString, 4>> plain(*grid, 3);
    bool gridUp = true;
    ok = PrintComparison(name,
                         "loaded list of 100,000 records sorted by a column / the same rows sorted by a plain "
                         "program",
                         Interleave([&] { return plain.sortInTurn(); },
                                    [&] {
                                        grid->SetRow(1);
                                        grid->SetCol(3);
                                        const bool sorted = grid->SetSort(gridUp ? 1 : 2);
                                        gridUp = !gridUp;
                                        QApplication::processEvents();
                                        return sorted;
                                    },
                                    7, 0.3),
                         2)
         && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The organisation list's kind, as its subsystem registers it (the list
    // form reads its table from there).
    MivoForms::RegisterRecordKind(
        MivoForms::ListKind(6, QStringLiteral("Organization"), QStringLiteral("frmOrganization"),
                            QStringLiteral("ChooseOrganization"), QStringLiteral("Organizations")));
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
