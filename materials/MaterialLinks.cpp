/*
 * Loads the link grids of a material and turns the edited rows back into database writes. The
 * loaders run queries whose select order is the grid's column order, the row readers turn cells
 * into LinkRow values, LinkChanges compares the rows as loaded with the rows at save time, and
 * WriteLinkRows carries out the resulting steps. A caller therefore has to keep the loaded rows
 * until the save and call the writer inside a running database action. Value columns and row
 * values are matched by position alone.
 */
#include "materials/MaterialLinks.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "fillers/ListSavers.h"
#include "ui/FlexGrid.h"

#include <QHash>
#include <QWidget>
#include <stdexcept>

namespace MivoMaterials {

namespace {

MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    // Row 1 takes the column names and row 2 the values, both counted from 1; row 3 stays unset
    // here. A value list shorter than the names gives empty texts, because QStringList::value
    // answers an empty string past the end.
    MivoCommon::TextArray fields(3, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        fields(1, i + 1) = names.at(i);
        fields(2, i + 1) = values.value(i);
    }
    return fields;
}

// "True" or "False" of a fixed cell; anything that is no truth value is "False".
QString FlagText(const QString &cell)
{
    const QString t = cell.trimmed();
    bool number = false;
    const double value = MivoCommon::ProgramNumberValue(t, &number);
    const bool on = t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || (number && value != 0);
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// A lock code that is no number is "unlocked".
QString LockText(const QString &cell)
{
    bool number = false;
    const double value = MivoCommon::ProgramNumberValue(cell.trimmed(), &number);
    // Writing the parsed number back drops blanks around the code, so the text comparison in
    // LinkChanges sees a change only when the code itself differs.
    return number ? QString::number(value) : QStringLiteral("2");
}

// A key that is no whole number above 0 is no key ("0").
QString KeyText(const QString &cell)
{
    bool ok = false;
    const qlonglong key = cell.trimmed().toLongLong(&ok);
    // For example 007 becomes "7", while -3, letters and an empty cell become "0".
    return ok && key > 0 ? QString::number(key) : QStringLiteral("0");
}

} // namespace

// Two passes over a hash from link ObjectID to loaded index: the first sorts the current rows into
// new, kept and changed, the second reports loaded rows the first did not meet. With 101, 102 and
// 103 loaded at places 1 to 3 and 102 taken out, 103 now has place 2, so the answer is kept 0,
// changed 1, removed 1.
std::vector<LinkStep> LinkChanges(const std::vector<LinkRow> &loaded, const std::vector<LinkRow> &current)
{
    QHash<QString, int> loadedAt;
    for (int i = 0; i < static_cast<int>(loaded.size()); ++i)
        if (!loaded[i].linkId.isEmpty()) loadedAt.insert(loaded[i].linkId, i);
    std::vector<LinkStep> steps;
    QHash<QString, bool> kept;
    for (int r = 0; r < static_cast<int>(current.size()); ++r) {
        const LinkRow &row = current[r];
        const auto found = row.linkId.isEmpty() ? loadedAt.cend() : loadedAt.constFind(row.linkId);
        // A row of a stored link appears once; a second copy is a new row.
        if (found == loadedAt.cend() || kept.contains(row.linkId)) {
            steps.push_back({LinkChange::New, r, QString()});
            continue;
        }
        kept.insert(row.linkId, true);
        // The linked record's key takes no part in the comparison. A row that now points to
        // another record is stored as such only when its link ObjectID was emptied, which makes it
        // a new row and closes the old one.
        const bool same = loaded[found.value()].values == row.values;
        steps.push_back({same ? LinkChange::Kept : LinkChange::Changed, r, row.linkId});
    }
    for (int i = 0; i < static_cast<int>(loaded.size()); ++i)
        if (!loaded[i].linkId.isEmpty() && !kept.contains(loaded[i].linkId))
            steps.push_back({LinkChange::Removed, i, loaded[i].linkId});
    return steps;
}

LinkTable TestLinks()
{
    return {QStringLiteral("MaterialTest"), QStringLiteral("TestID"), {QStringLiteral("OrderRow")}};
}

// For "Supplier" this gives MaterialSupplier with SupplierID, SupplierNumber, SupplierLocked,
// SupplierFixed and TestID. OrganisationRows fills its values in this same order, so a column
// added or moved here must be added or moved there too.
LinkTable OrganisationLinks(const QString &kind)
{
    return {QStringLiteral("Material") + kind,
            kind + QStringLiteral("ID"),
            {kind + QStringLiteral("Number"), kind + QStringLiteral("Locked"), kind + QStringLiteral("Fixed"),
             QStringLiteral("TestID")},
            true};
}

// Without value columns a machine row can be new, kept or removed but never changed, so no update
// with an empty field list arises.
LinkTable MachineLinks() { return {QStringLiteral("MaterialMachine"), QStringLiteral("MachineID"), {}, true}; }

QString WriteLinkRows(const LinkTable &links, const QString &materialId, int materialType,
                      const std::vector<LinkRow> &loaded, const std::vector<LinkRow> &current, int action, int *written)
{
    using namespace MivoDataBase;
    const std::vector<LinkRow> none;
    // Comparing against an empty list turns each stored row into a removal, so deleting needs no
    // path of its own.
    const std::vector<LinkStep> steps = LinkChanges(loaded, action == 3 ? none : current);
    // A write the database refused has set the action's failure code, which
    // rolls the action back with its own message.
    const QString failed = QStringLiteral("CannotSaveData");
    for (const LinkStep &step : steps) {
        // Stops before writing when something earlier in the same action has already failed; the
        // empty answer leaves the message to the action's own failure code.
        if (IsDBActionFailed()) return QString();
        qint32 result = 0;
        switch (step.change) {
        case LinkChange::Kept: continue;
        case LinkChange::New: {
            const LinkRow &row = current[step.row];
            QStringList names{QStringLiteral("MaterialID"), QStringLiteral("MaterialType"), links.keyColumn};
            QStringList values{materialId, QString::number(materialType), row.key};
            if (links.obligatory) {
                names << QStringLiteral("Obligatory");
                values << QStringLiteral("True");
            }
            names << links.valueColumns;
            values << row.values;
            MivoCommon::TextArray fields = Fields(names, values);
            // The key of the inserted row is not handed back, so the caller's rows keep their
            // empty link ObjectID. Saving them again without reloading the grid would insert them
            // a second time.
            QString newKey;
            result = InsertDBObject(fields, links.table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                    QStringLiteral("0"));
            break;
        }
        case LinkChange::Changed:
            result = UpdateDBObject(Fields(links.valueColumns, current[step.row].values), links.table, step.linkId,
                                    MivoCommon::EmptyDate(), false);
            break;
        case LinkChange::Removed: result = DeleteDBObject(links.table, step.linkId, MivoCommon::EmptyDate()); break;
        }
        // The failure code is looked at before the result, so a refused write keeps its own
        // message and the general CannotSaveData answers just the remaining failures.
        if (IsDBActionFailed()) return QString();
        if (result != 0) return failed;
        if (written) ++*written;
    }
    return QString();
}

// Row 0 is the heading, so the row number is also the test's place, counted from 1. A test stored
// with order 3 that now stands in row 2 gives "3" as loaded and "2" as current, and is rewritten.
std::vector<LinkRow> TestRows(const Platform::FlexGrid &grid, bool asLoaded)
{
    std::vector<LinkRow> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows.push_back({KeyText(grid.TextMatrix(r, TestKeyCol)),
                        grid.TextMatrix(r, TestLinkCol).trimmed(),
                        {asLoaded ? grid.TextMatrix(r, TestStoredOrderCol) : QString::number(r)}});
    return rows;
}

std::vector<LinkRow> OrganisationRows(const Platform::FlexGrid &grid)
{
    // Loaded and current rows both pass through the same normalising, so an empty lock cell and a
    // "2" compare as equal, as do an empty test and "0". The article number is taken as it stands,
    // and even an added blank counts as a change.
    std::vector<LinkRow> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows.push_back({KeyText(grid.TextMatrix(r, OrgKeyCol)),
                        grid.TextMatrix(r, OrgLinkCol).trimmed(),
                        {grid.TextMatrix(r, OrgArticleNumberCol), LockText(grid.TextMatrix(r, OrgLockedCol)),
                         FlagText(grid.TextMatrix(r, OrgFixedCol)), KeyText(grid.TextMatrix(r, OrgTestCol))}});
    return rows;
}

std::vector<LinkRow> MachineRows(const Platform::FlexGrid &grid)
{
    std::vector<LinkRow> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows.push_back({KeyText(grid.TextMatrix(r, 1)), grid.TextMatrix(r, 2).trimmed(), {}});
    return rows;
}

// The grids are filled one after the other, so a failure at the manufacturers leaves the tests and
// suppliers already loaded. A missing grid and a failed read both travel as exceptions to the one
// handler, which reports them and answers false.
bool LoadMaterialFullInfo(QWidget *form, const QString &materialId, int materialType)
{
    using namespace MivoDataBase;
    try {
        if (materialId.isEmpty()) return true;
        auto grid = [form](const char *name) {
            auto *g = form ? form->findChild<Platform::FlexGrid *>(QString::fromLatin1(name)) : nullptr;
            if (!g) throw std::runtime_error(std::string("No grid ") + name);
            return g;
        };
        const QString id = IDToSQL(materialId), type = QString::number(materialType);
        // The selected columns must stay in the order of TestColumn, since the save reads the
        // cells by those positions. Equal order numbers are settled by the link's ObjectID, which
        // keeps the display stable.
        const QString tests =
            QStringLiteral("SELECT Test.Number, MaterialTest.TestID, MaterialTest.ObjectID, Test.Name, "
                           "MaterialTest.OrderRow FROM MaterialTest INNER JOIN Test ON Test.ObjectID = "
                           "MaterialTest.TestID WHERE MaterialTest.MaterialID = ")
            + id + QStringLiteral(" AND MaterialTest.MaterialType = ") + type
            + QStringLiteral(" ORDER BY MaterialTest.OrderRow, MaterialTest.ObjectID");
        if (LoadDBFlex(*grid("flexTest"), MainIndex, {QStringLiteral("MaterialTest"), QStringLiteral("Test")}, tests,
                       MivoCommon::EmptyDate(), true, false, ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The tests could not be read");
        for (const QString &kind : {QStringLiteral("Supplier"), QStringLiteral("Manufacturer")}) {
            const QString link = QStringLiteral("Material") + kind;
            // Here %1 is the organisation and %2 its link table. The test is joined with LEFT JOIN
            // because a link may store test 0, and an inner join would drop that organisation from
            // the grid. The two empty texts hold the places of columns 8 and 9, so that the test
            // number lands in column 10.
            const QString sql =
                QStringLiteral("SELECT %1.Number, %1.ObjectID, %2.ObjectID, %2.%1Locked, %2.%1Fixed, %2.TestID, "
                               "%1.Name, %2.%1Number, '' AS %1FixedText, '' AS %1LockedText, Test.Number AS "
                               "TestNumber, Test.Name AS TestName FROM (%2 LEFT JOIN Test ON Test.ObjectID = "
                               "%2.TestID) INNER JOIN %1 ON %1.ObjectID = %2.%1ID WHERE %2.MaterialID = ")
                    .arg(kind, link)
                + id + QStringLiteral(" AND %1.MaterialType = ").arg(link) + type
                + QStringLiteral(" ORDER BY %1.ObjectID").arg(link);
            Platform::FlexGrid *g = grid(kind == QStringLiteral("Supplier") ? "flexSupplier" : "flexManufacturer");
            if (LoadDBFlex(*g, MainIndex, {link, QStringLiteral("Test"), kind}, sql, MivoCommon::EmptyDate(), true,
                           false, ViewAtDate, -1, QString())
                < 0)
                throw std::runtime_error("The organisations could not be read");
            MivoCommon::PrepareSupplierFlexFlags(*g);
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadMaterialFullInfo"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool LoadMaterialMachines(Platform::FlexGrid &grid, const QString &materialId)
{
    using namespace MivoDataBase;
    if (materialId.isEmpty()) return true;
    // Type 6 is fixed here, as only spare parts have machine links. The key and the link ObjectID
    // must remain columns 1 and 2, where MachineRows reads them.
    const QString sql = QStringLiteral("SELECT Machine.Number, Machine.ObjectID, MaterialMachine.ObjectID, "
                                       "Machine.Name FROM MaterialMachine INNER JOIN Machine ON Machine.ObjectID = "
                                       "MaterialMachine.MachineID WHERE MaterialMachine.MaterialType = 6 AND "
                                       "MaterialMachine.MaterialID = ")
                        + IDToSQL(materialId) + QStringLiteral(" ORDER BY MaterialMachine.ObjectID");
    return LoadDBFlex(grid, MainIndex, {QStringLiteral("MaterialMachine"), QStringLiteral("Machine")}, sql,
                      MivoCommon::EmptyDate(), true, false, ViewAtDate, -1, QString())
           >= 0;
}

} // namespace MivoMaterials
