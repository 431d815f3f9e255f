/*
 * Declares the tables of the material master data and hands them to the schema registry. The
 * record tables are put together from shared column lists plus what is special to a kind, and the
 * link tables follow, with suppliers and manufacturers built from one pattern. One public function
 * registers both groups, so a caller needs no second call for the record tables. The column names
 * are the ones the link code writes and queries by text, so a renamed column has to be changed in
 * both places.
 */
#include "materials/MaterialTables.h"

#include "database/Schema.h"

namespace MivoMaterials {

namespace {

using MivoDataBase::Column;
using MivoDataBase::ColumnDecl;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

// The eight material tables: the columns every kind has, the incoming
// inspection settings of the six inspected kinds and each kind's own.
void RegisterMaterialRecordTables()
{
    const std::vector<ColumnDecl> common = {
        Column("Name", ColumnKind::Text, 100),
        Column("Number", ColumnKind::Text, 100),
        Column("Unit"),
        Column("Price", ColumnKind::Currency),
        Column("DocumentID"),
        Column("DocumentLink", ColumnKind::Text, 100),
    };
    // Added to a kind's columns when its inspectedKind flag is set; Product and OtherMaterial do
    // without them.
    const std::vector<ColumnDecl> inspected = {
        Column("AllQuantity", ColumnKind::Boolean),
        Column("SetPeriod", ColumnKind::Boolean),
        Column("ExtraInfoID"),
        Column("TestPriority1"),
        Column("TestPriority2"),
        Column("TestPriority3"),
        Column("ObligatoryInvoice", ColumnKind::Boolean),
        Column("ObligatorySupplier", ColumnKind::Boolean),
        Column("ObligatoryManufacturer", ColumnKind::Boolean),
        Column("HistoryPriority1"),
        Column("HistoryPriority2"),
        Column("HistoryPriority3"),
        Column("HistoryPriority4"),
        Column("ParentID"),
        Column("WarehouseID"),
        Column("BarcodeLength"),
        Column("LotBarcodeLength"),
    };
    // The columns from here to PilotRun belong to several kinds but not to a whole group, so they
    // are declared once and picked by name in the list below. Article, for example, takes the
    // other three but has no Description.
    const ColumnDecl description = Column("Description", ColumnKind::Text, 100);
    const ColumnDecl parentType = Column("ParentType");
    const ColumnDecl exact = Column("ExactQuantity", ColumnKind::Boolean);
    const ColumnDecl pilot = Column("PilotRun", ColumnKind::Boolean);
    struct Kind {
        const char *table;
        bool inspectedKind;
        std::vector<ColumnDecl> own;
    };
    // OtherMaterial lists AllQuantity itself because it does not get the inspection columns.
    // Setting its flag to true without removing that entry would declare the column twice.
    const std::vector<Kind> kinds = {
        {"Article", true, {pilot, exact, parentType}},
        {"Consumable", true, {description, exact, parentType}},
        {"PackingMaterial",
         true,
         {description, exact, parentType, Column("PackLength", ColumnKind::Currency),
          Column("PackWidth", ColumnKind::Currency), Column("PackHeight", ColumnKind::Currency)}},
        {"Machine", true, {description}},
        {"MachineSparePart", true, {description}},
        {"Tool", true, {description, Column("NotificationPeriod")}},
        {"Product", false, {description, pilot, Column("OperationPlanID")}},
        {"OtherMaterial", false, {description, Column("AllQuantity", ColumnKind::Boolean)}},
    };
    std::vector<MivoDataBase::TableDecl> tables;
    for (const Kind &kind : kinds) {
        // Starts from a fresh copy of the common columns for each kind, then appends the
        // inspection columns and the kind's own. Article thus gets 6 + 17 + 3 = 26 columns,
        // OtherMaterial 6 + 0 + 2 = 8.
        std::vector<ColumnDecl> columns = common;
        if (kind.inspectedKind) columns.insert(columns.end(), inspected.begin(), inspected.end());
        columns.insert(columns.end(), kind.own.begin(), kind.own.end());
        tables.push_back({QString::fromLatin1(kind.table), columns, true, {ColumnNames({"Number"})}});
    }
    // The machines a spare part belongs to.
    tables.push_back(
        {QStringLiteral("MaterialMachine"),
         {Column("MaterialID"), Column("MachineID"), Column("MaterialType"), Column("Obligatory", ColumnKind::Boolean)},
         true,
         {ColumnNames({"MaterialID", "MaterialType"})}});
    MivoDataBase::RegisterTables(tables);
}

} // namespace

void RegisterMaterialLinkTables()
{
    RegisterMaterialRecordTables();
    // The kind is the prefix of four names: "Supplier" gives the table MaterialSupplier with
    // SupplierID, SupplierNumber, SupplierLocked and SupplierFixed. OrganisationLinks forms its
    // names by the same rule, and the two have to agree or the writes would name columns that are
    // not declared.
    auto organisationLinks = [](const QString &kind) {
        return MivoDataBase::TableDecl{QStringLiteral("Material") + kind,
                                       {ColumnDecl{QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
                                        ColumnDecl{QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
                                        ColumnDecl{kind + QStringLiteral("ID"), ColumnKind::Integer, 0},
                                        ColumnDecl{QStringLiteral("Obligatory"), ColumnKind::Boolean, 0},
                                        ColumnDecl{kind + QStringLiteral("Number"), ColumnKind::Text, 255},
                                        ColumnDecl{kind + QStringLiteral("Locked"), ColumnKind::Integer, 0},
                                        ColumnDecl{kind + QStringLiteral("Fixed"), ColumnKind::Boolean, 0},
                                        ColumnDecl{QStringLiteral("TestID"), ColumnKind::Integer, 0}},
                                       true,
                                       {{QStringLiteral("MaterialID"), QStringLiteral("MaterialType")}}};
    };
    // MaterialTest has no Obligatory column, which is why TestLinks leaves its obligatory flag
    // off. Its column group of material, type and order matches the filter and sorting with which
    // the tests grid is read.
    MivoDataBase::RegisterTables({
        organisationLinks(QStringLiteral("Supplier")),
        organisationLinks(QStringLiteral("Manufacturer")),
        {QStringLiteral("MaterialTest"),
         {{QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
          {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
          {QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("MaterialID"), QStringLiteral("MaterialType"), QStringLiteral("OrderRow")}}},
    });
}

} // namespace MivoMaterials
