// On each engine of the run: loading the generic list with 100,000 records
// into its grid (query, rows into the model, the view ready to paint)
// against the as-of read alone of the same rows, on the same connection; and
// sorting the loaded list (on the rows the grid holds, no new query)
// against sorting its keys alone. Baseline and list work run in turns.

#include "bench/BenchSupport.h"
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
#include <algorithm>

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

bool AsOfRead()
{
    const QString sql = QStringLiteral("SELECT Number, ObjectID, '', Name FROM Organization ORDER BY Number");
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

bool Run(Db::Engine, const Testing::Installation &, const std::string &name)
{
    using namespace BenchSupport;
    bool ok = true;
    std::unique_ptr<MivoForms::frmCommon> list(OpenList());
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    ok = PrintComparison(name, "list of 100,000 records loaded into its grid / the as-of read alone",
                         Interleave(
                             AsOfRead,
                             [&] {
                                 const bool loaded = list->LoadList() && grid->Rows() == Records + 1;
                                 QApplication::processEvents(); // the view takes the new rows and is ready to paint
                                 return loaded;
                             },
                             5, 0.5),
                         2)
         && ok;

    // Sorting the loaded list by its name column, against sorting those
    // names alone in plain C++.
    // The keys in one buffer, folded to one case: the grid's order is without case.
    BenchSupport::CompactKeys compact;
    for (int r = 1; r < grid->Rows(); ++r) compact.add(grid->TextMatrix(r, 3).toCaseFolded().toStdString());
    compact.finish();
    bool gridUp = true;
    ok = PrintComparison(name,
                         "loaded list of 100,000 records sorted by a column / its case-folded keys in one buffer "
                         "sorted in plain C++",
                         Interleave([&] { return compact.sortInTurn(); },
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
