#pragma once
// What tells the material kinds apart on their one record card: table and
// codes, the texts of the fields, which fields and tabs the kind has, its
// default parent and the checks of OK in their order.

#include "shell/records/RecordKinds.h"

#include <QString>
#include <utility>
#include <vector>

namespace MivoMaterials {

struct MaterialCardKind {
    int formType = 0, materialType = 0;
    QString form, captionKey;
    // The default parent of incoming lots: none, a department, a product or
    // sub-module by the product-type combo, a machine.
    enum Parent { NoParent, Department, ByProductType, MachineParent } parent = NoParent;
    bool inspection = true; // the incoming-inspection tabs and settings
    bool description = true, pilotRun = false, exactQuantity = false, packDimensions = false, notification = false,
         machines = false, operationPlan = false, allQuantity = true, setPeriodTicked = false,
         linkAlwaysEditable = false;
    // Translation keys: label and box of number, name and description, the
    // units label ("" keeps the design text), the default parent's label, the
    // period flag and the tab control.
    QString numberLabel, numberBox, nameLabel, nameBox, descriptionLabel, descriptionBox, unitsLabel;
    QString parentKey, parentText, setPeriodKey = QStringLiteral("SetExpiryDate"),
                                   setPeriodText = QStringLiteral("Set Expiry Date");
    QString tabsTag = QStringLiteral("WareIncomeInspection Tests Suppliers Manufacturers");
    // The checks of OK in order: what is checked ("Name", "Number",
    // "Price", "Length", "Width", "Height", "Plan") and its message key.
    std::vector<std::pair<QString, QString>> checks;
};

// The conditions every save of the kind holds its typed columns to (the
// barcode lengths, the notification days), registered with its record kind;
// the card keeps them on its boxes.
std::vector<MivoForms::ColumnCondition> ColumnConditions(const MaterialCardKind &kind);
// The message key that refuses the kind's price ("" when it has none).
QString PriceKey(const MaterialCardKind &kind);

// Every kind, and the kind of a form-type code (nullptr for none).
const std::vector<MaterialCardKind> &MaterialCardKinds();
const MaterialCardKind *FindMaterialCardKind(int formType);

} // namespace MivoMaterials
