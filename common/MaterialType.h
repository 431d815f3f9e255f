#pragma once
// The description of each material type: its tables, key columns, message
// and translation keys, the pages of its inspection wizard and the traits
// that set its forms and queries apart. The subsystem that owns a type's
// material table registers its description at start; forms and queries read
// it instead of naming tables or testing type numbers. Pure code, no database.
//
// The texts used to be a list of 46 numbered slots; each field keeps its
// slot number in a comment so that the older numbering can be mapped.

#include <QString>
#include <QStringList>
#include <source_location>
#include <vector>

namespace MivoCommon {

// How the pieces of a type keep a period of use.
enum class MaterialPeriod {
    None,
    ServiceTime, // spare parts: a period in the units of the "TimeUnit" list
    Calibration, // tools: a calibration period in the units of the "PeriodUnit" list, counted from a start date
};

struct MaterialTypeInfo {
    qint32 type = 0;
    QString owner; // the subsystem that registered the type (for messages)

    // Forms.
    QString cardForm; // slot 1
    QString listForm; // slot 2

    // Tables and key columns; empty where the type has none.
    QString materialTable;               // slot 3: the type word W
    QString incomeTable;                 // slot 4: inspection records
    QString criteriaTable;               // slot 5: criteria used by one inspection
    QString criteriaLinkColumn;          // slot 6: how a criteria row names its inspection
    QString dataTable;                   // slot 7: measured values of one inspection
    QString dataLinkColumn;              // slot 8: how a data row names its inspection
    QString incomeDepartmentTable;       // slot 9
    QString incomeProductTable;          // slot 10
    QString incomeMachineTable;          // slot 11
    QString storeTable;                  // slot 12: accepted lots waiting to be booked
    QString endStoreTable;               // slot 13: warehouse stock
    QString blockStoreTable;             // slot 14: blocked stock
    QString storeIdColumn;               // slot 26: how a warehouse row names its store row
    QString inspectionTable;             // slot 27: the control history of the type
    QString productionTable;             // slot 28: stock issued into production
    QString notProductionTable;          // slot 29: stock issued elsewhere
    QString supplierEvaluationTable;     // slot 30
    QString manufacturerEvaluationTable; // slot 31
    QString extraInfoTable;              // slot 37: extra information of a stored lot
    QString extraInfoOwnerTable;         // slot 40: the row naming the extra-information set asked for
    QString samplingTable;               // slot 41
    QString samplingLinkColumn;          // slot 42: how a sampling row names its inspection
    QString samplingStepTable;           // slot 43
    QString samplingStepLinkColumn;      // slot 44: how a step row names its sampling

    // The record a material belongs to.
    QString parentType;     // slot 32: the default parent's product type as decimal text ("8", "0") or empty
    QString parentKey;      // slots 33 to 36: translation key of the parent's label and box
    QString parentIdColumn; // slot 38
    QString parentTable;    // slot 39

    // Message and translation keys (slot 15 was never set).
    QString notFoundKey;           // slot 16
    QString moreThanOneKey;        // slot 17
    QString chooseKey;             // slot 18
    QString noCriteriaKey;         // slot 19
    QString wrongKey;              // slot 20
    QString differentKey;          // slot 21
    QString materialLabelKey;      // slot 22: the wizard's material label
    QString incomeNumberKey;       // slot 23: the wizard's material number box
    QString incomeNameKey;         // slot 24: the wizard's material information label
    QString incomeChooseButtonKey; // slot 25: the wizard's material choose button

    // Captions and the menu command of the stock forms.
    QString stockCaption;    // the stock list ("ArticlesStore")
    QString stockRowCaption; // a stock row ("ArticleInStore")
    QString bookingCaption;  // booking into the warehouse ("BookArticlesInTheStore")
    QString bookingCommand;  // the right to book ("BookInTheStoreArticle")

    // The wizard's pages, index 0 first (0 is the position before the first
    // page); empty for a type without a wizard.
    std::vector<qint32> wizardSteps;
    // Six select-list columns of store and stock rows, in the order
    // ProductType, ExpiryDate, Period, PeriodUnitType, ProductLotID,
    // ProductLotBarcodeID: a column of the row's table (a name) or a literal
    // (a number or a quoted text). Empty for types without store rows.
    QStringList storeColumns;

    bool productLotControl = false;  // slot 45: its inspections are product-lot controls
    bool incomeWizard = false;       // inspected with the incoming-inspection wizard
    bool productTyped = false;       // records carry a product type and a typed parent (product or sub-module)
    bool orderRows = false;          // issues into production refer to a customer-order row
    bool exactQuantity = false;      // the material table carries the exact-quantity flag
    bool singlePieces = false;       // every piece is one unit: the quantity is fixed at 1
    bool productionColumn = false;   // a warehouse row records the production it went into (ProductionID)
    bool storedByProductLot = false; // warehouse rows come from product lots, without barcodes of their own
    bool returnedProducts = false;   // returned products: a fixed test, no sampling, rejected lots kept apart
    MaterialPeriod period = MaterialPeriod::None;

    // The parent is a department: its chooser is the department tree opened
    // read-only (Action 4), which answers the name in column 3, not 4.
    bool ParentIsDepartment() const { return parentTable == QLatin1String("Department"); }
    bool HasPeriod() const { return period != MaterialPeriod::None; }
    bool HasServiceTime() const { return period == MaterialPeriod::ServiceTime; }
    bool IsCalibrated() const { return period == MaterialPeriod::Calibration; }

    bool operator==(const MaterialTypeInfo &) const = default;
};

// Registers a description. A type is registered once: a second, different
// description of the same type from another place is refused (false),
// reported with both owners and kept as a duplicate registration, which
// stops the program's start; the same description again (a repeated start)
// changes nothing.
bool RegisterMaterialType(const MaterialTypeInfo &info, std::source_location where = std::source_location::current());
// The description of a type; nullptr for a type nobody registered.
const MaterialTypeInfo *FindMaterialType(qint32 materialType);
// The description of a type; for a type nobody registered, one whose texts
// and lists are all empty and whose traits are all false.
const MaterialTypeInfo &MaterialTypeOf(qint32 materialType);
// The registered types, lowest first.
std::vector<qint32> RegisteredMaterialTypes();
// Forgets every description (tests).
void ClearMaterialTypes();

// Names the tables shared by every type whose inspections are product-lot
// controls (the control history, sampling, extra information) and marks it so.
void SetProductLotControl(MaterialTypeInfo &info);

// The six store columns of the type (see storeColumns), each as expression,
// " AS ", name and ", "; the table name prefixes the type's own columns.
// Empty for a type without store columns.
QString GetMaterialSqlColumns(qint32 materialType, const QString &tableName);
// The caption keys of the columns whose meaning follows the type: the number
// and the name of the record a material belongs to ("FullProductNumber",
// "FullDepartmentName", "FullMachineNumber" …), and the date a stored row
// keeps in its second store column ("ExpiryDate"; "StartDate" where that
// column holds a calibration's start).
QString ParentNumberCaptionKey(qint32 materialType);
// The caption key of the parent's own box ("Product", "Department", "Machine").
QString ParentCaptionKey(qint32 materialType);
QString ParentNameCaptionKey(qint32 materialType);
QString StoreDateCaptionKey(qint32 materialType);
// Row colour of a criteria block type as a Windows colour value
// (blue * 65536 + green * 256 + red): 2 yellow, 3 red, others white.
qint32 GetCriteriaBlockTypeColor(qint32 criteriaBlockType);

} // namespace MivoCommon
