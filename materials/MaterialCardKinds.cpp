/*
 * Builds the table that describes each material kind and answers questions about it. Build makes a
 * kind by copying an earlier one and overwriting what differs, so the order of its statements
 * decides what a kind ends up with. MaterialCardKinds runs Build once and keeps the list, and
 * FindMaterialCardKind searches it and hands out pointers into it. ColumnConditions and PriceKey
 * work on one kind and derive the column limits and the price message that its card and its save
 * use.
 */
#include "materials/MaterialCardKinds.h"

namespace MivoMaterials {

namespace {

using Checks = std::vector<std::pair<QString, QString>>;

// Puts the checks in the order name, number, price. The price key is the same for the kinds that
// use this, so only the other two are passed in. A kind that needs another order or more checks
// writes its own list or appends to this one.
Checks Plain(const QString &name, const QString &number)
{
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("Number"), number},
            {QStringLiteral("Price"), QStringLiteral("EnterPrice")}};
}

// A change to machine also reaches tool, spare and the kinds made from byProduct, unless they
// overwrite the field. product starts afresh and is the base of other alone.
std::vector<MaterialCardKind> Build()
{
    std::vector<MaterialCardKind> kinds;

    // Fields not set below keep the defaults of the struct: inspection, description and
    // allQuantity are on, and the tab tag is the four-word one without Machines.
    MaterialCardKind machine;
    machine.formType = 25;
    machine.materialType = 5;
    machine.form = QStringLiteral("frmMachine");
    machine.captionKey = QStringLiteral("Machine");
    machine.parent = MaterialCardKind::Department;
    machine.numberLabel = QStringLiteral("MachineNumber");
    machine.numberBox = QStringLiteral("MachineNumberText");
    machine.nameLabel = QStringLiteral("MachineName");
    machine.nameBox = QStringLiteral("MachineNameText");
    machine.descriptionLabel = QStringLiteral("MachineDescription");
    machine.descriptionBox = QStringLiteral("PropertyDescriptionText");
    machine.unitsLabel = QStringLiteral("Units");
    machine.parentKey = QStringLiteral("Department");
    machine.parentText = QStringLiteral("Department");
    machine.checks = Plain(QStringLiteral("EnterName"), QStringLiteral("EnterNumber"));
    kinds.push_back(machine);

    // Copied once machine is complete, so the department as default parent and the Units label
    // come along and are not repeated here.
    MaterialCardKind tool = machine;
    tool.formType = 23;
    tool.materialType = 11;
    tool.form = QStringLiteral("frmTool");
    tool.captionKey = QStringLiteral("ToolGauge");
    tool.notification = true;
    tool.setPeriodTicked = true;
    // Replaces the default SetExpiryDate key and text, so the same flag reads as a period on this
    // card.
    tool.setPeriodKey = QStringLiteral("SetPeriod");
    tool.setPeriodText = QStringLiteral("Set Period");
    tool.numberLabel = QStringLiteral("ProductNumber");
    tool.numberBox = QStringLiteral("ProductNumberText");
    tool.nameLabel = QStringLiteral("ProductName");
    tool.nameBox = QStringLiteral("ProductNameText");
    tool.descriptionLabel = QStringLiteral("ProductDescription");
    tool.descriptionBox = QStringLiteral("ProductDescriptionText");
    tool.checks = Plain(QStringLiteral("EnterToolName"), QStringLiteral("EnterToolNumber"));
    kinds.push_back(tool);

    // Takes its description box, units label and check messages from machine. Only the parent, the
    // machines tab and the number and name texts are its own.
    MaterialCardKind spare = machine;
    spare.formType = 50;
    spare.materialType = 6;
    spare.form = QStringLiteral("frmMachineSparePart");
    spare.captionKey = QStringLiteral("MachineSparePart");
    spare.parent = MaterialCardKind::MachineParent;
    spare.machines = true;
    spare.linkAlwaysEditable = true;
    spare.numberLabel = QStringLiteral("MachineSparePartNumber");
    spare.numberBox = QStringLiteral("MachineSparePartNumberText");
    spare.nameLabel = QStringLiteral("MachineSparePartName");
    spare.nameBox = QStringLiteral("MachineSparePartNameText");
    spare.descriptionLabel = QStringLiteral("MachineSparePartDescription");
    spare.parentKey = QStringLiteral("Machine");
    spare.parentText = QStringLiteral("Machine");
    // Ends in Machines because this kind sets machines; the default tag names no such tab.
    spare.tabsTag = QStringLiteral("Article Tests Suppliers Manufacturers Machines");
    kinds.push_back(spare);

    // Articles, consumables and packing materials go by default under a
    // product or a sub-module.
    MaterialCardKind byProduct = machine;
    // A template that is never added to the list. It still carries form type 25 from machine, so
    // each copy must set its own codes before it is pushed.
    byProduct.parent = MaterialCardKind::ByProductType;
    byProduct.exactQuantity = true;
    byProduct.parentKey = QStringLiteral("Product");
    byProduct.parentText = QStringLiteral("Product");

    MaterialCardKind article = byProduct;
    article.formType = 47;
    article.materialType = 1;
    article.form = QStringLiteral("frmArticle");
    article.captionKey = QStringLiteral("Article");
    article.description = false;
    article.pilotRun = true;
    article.numberLabel = QStringLiteral("ArticleNumber");
    article.numberBox = QStringLiteral("ArticleNumberText");
    // Cleared on purpose: without this line the article would keep the MachineName label copied
    // from machine through byProduct.
    article.nameLabel = QString();
    article.nameBox = QStringLiteral("ArticleNameText");
    article.unitsLabel = QStringLiteral("ArticleUnit");
    // Replaces the copied list as a whole. The price stands before the number here, unlike in
    // Plain.
    article.checks = {{QStringLiteral("Name"), QStringLiteral("EnterArticleName")},
                      {QStringLiteral("Price"), QStringLiteral("EnterArticlePrice")},
                      {QStringLiteral("Number"), QStringLiteral("EnterArticleNumber")}};
    kinds.push_back(article);

    MaterialCardKind consumable = byProduct;
    consumable.formType = 48;
    consumable.materialType = 3;
    consumable.form = QStringLiteral("frmConsumable");
    consumable.captionKey = QStringLiteral("Consumable");
    consumable.numberLabel = QStringLiteral("ConsumableNumber");
    consumable.numberBox = QStringLiteral("ConsumableNumberText");
    consumable.nameLabel = QStringLiteral("Name");
    consumable.nameBox = QStringLiteral("ConsumableNameText");
    consumable.descriptionLabel = QStringLiteral("Description");
    consumable.descriptionBox = QStringLiteral("ConsumableDescriptionText");
    consumable.unitsLabel = QStringLiteral("ConsumableUnits");
    consumable.checks = {{QStringLiteral("Name"), QStringLiteral("EnterName")},
                         {QStringLiteral("Price"), QStringLiteral("EnterPrice")},
                         {QStringLiteral("Number"), QStringLiteral("EnterNumber")}};
    kinds.push_back(consumable);

    MaterialCardKind packing = byProduct;
    packing.formType = 49;
    packing.materialType = 4;
    packing.form = QStringLiteral("frmPackingMaterial");
    packing.captionKey = QStringLiteral("PackingMaterial");
    packing.packDimensions = true;
    packing.numberLabel = QStringLiteral("PackingMaterialNumber");
    packing.numberBox = QStringLiteral("PackingMaterialNumberText");
    packing.nameLabel = QStringLiteral("PackingMaterialName");
    packing.nameBox = QStringLiteral("PackingMaterialNameText");
    packing.descriptionLabel = QStringLiteral("PackingMaterialDescription");
    // Empties the Units label copied from machine, so the design text stays.
    packing.unitsLabel = QString();
    // The pack dimensions are checked along with the rest, with the price between width and
    // height. A test that wants the price refused alone must therefore fill in all three
    // dimensions.
    packing.checks = {{QStringLiteral("Name"), QStringLiteral("EnterName")},
                      {QStringLiteral("Number"), QStringLiteral("EnterNumber")},
                      {QStringLiteral("Length"), QStringLiteral("EnterLength")},
                      {QStringLiteral("Width"), QStringLiteral("EnterWidth")},
                      {QStringLiteral("Price"), QStringLiteral("EnterPrice")},
                      {QStringLiteral("Height"), QStringLiteral("EnterHeight")}};
    kinds.push_back(packing);

    // Products and other materials: plain cards without inspection settings.
    MaterialCardKind product;
    // Starts from the struct defaults and not from machine, so there is no default parent.
    product.formType = 41;
    product.materialType = 8;
    product.form = QStringLiteral("frmProduct");
    product.captionKey = QStringLiteral("Product");
    // With inspection and notification both off, ColumnConditions returns an empty list for this
    // kind and for other.
    product.inspection = false;
    product.pilotRun = true;
    product.operationPlan = true;
    product.allQuantity = false;
    product.numberLabel = QStringLiteral("Number");
    product.numberBox = QStringLiteral("PropertyNumberText");
    product.nameLabel = QStringLiteral("Name");
    product.nameBox = QStringLiteral("PropertyNameText");
    product.descriptionLabel = QStringLiteral("Description");
    product.descriptionBox = QStringLiteral("PropertyDescriptionText");
    product.unitsLabel = QStringLiteral("Units");
    product.checks = Plain(QStringLiteral("EnterProductName"), QStringLiteral("EnterProductNumber"));
    // Appended after Plain, which makes the plan the fourth and last check, matching operationPlan
    // above.
    product.checks.push_back({QStringLiteral("Plan"), QStringLiteral("EnterBillOfMaterail")});
    kinds.push_back(product);

    MaterialCardKind other = product;
    other.formType = 51;
    other.materialType = 12;
    other.form = QStringLiteral("frmOtherMaterial");
    other.captionKey = QStringLiteral("OtherMaterial");
    other.pilotRun = false;
    other.operationPlan = false;
    // Has to be switched on again because the copy brought along the false of product.
    other.allQuantity = true;
    other.numberBox = QStringLiteral("ProductNumberText");
    other.nameBox = QStringLiteral("ProductNameText");
    other.descriptionBox = QStringLiteral("ProductDescriptionText");
    // The list must be replaced, not extended: the one copied from product ends with the Plan
    // check, and this kind has no operation plan.
    other.checks = Plain(QStringLiteral("EnterName"), QStringLiteral("EnterNumber"));
    kinds.push_back(other);
    return kinds;
}

} // namespace

// The tool gets the notification period first and then the barcode lengths, the other inspected
// kinds the lengths alone.
std::vector<MivoForms::ColumnCondition> ColumnConditions(const MaterialCardKind &kind)
{
    std::vector<MivoForms::ColumnCondition> conditions;
    // Whole days from 0 up pass, so 14 is stored while 2.5 and -3 are refused with the message of
    // this key.
    if (kind.notification)
        conditions.push_back({QStringLiteral("NotificationPeriod"),
                              MivoCommon::ValueCondition::WholeAtLeast(0, QStringLiteral("NotificationPeriodRefused")),
                              QStringLiteral("txtNotification"), QString()});
    if (kind.inspection)
        for (const MivoForms::ColumnCondition &length : MivoForms::BarcodeLengthConditions())
            conditions.push_back(length);
    return conditions;
}

// Takes the key of the first Price entry in the checks: EnterArticlePrice for the article,
// EnterPrice for the other kinds in the table.
QString PriceKey(const MaterialCardKind &kind)
{
    for (const auto &[what, key] : kind.checks)
        if (what == QStringLiteral("Price")) return key;
    return QString();
}

// The list is built on the first call and lives until the program ends. It is const and never
// grows, so references and pointers into it stay valid.
const std::vector<MaterialCardKind> &MaterialCardKinds()
{
    static const std::vector<MaterialCardKind> kinds = Build();
    return kinds;
}

// Compares form types, not material types: 47 finds the article, whose material type is 1. A code
// outside the table, such as 52 of the sub-module, gives nullptr, so a caller must test the
// result.
const MaterialCardKind *FindMaterialCardKind(int formType)
{
    for (const MaterialCardKind &kind : MaterialCardKinds())
        if (kind.formType == formType) return &kind;
    return nullptr;
}

} // namespace MivoMaterials
