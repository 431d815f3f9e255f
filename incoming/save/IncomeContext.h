#pragma once
// What the later steps of the incoming-inspection wizard (sampling, lots,
// save) read of the earlier ones, gathered in one value so that each part
// can be driven and tested without the others' widgets. The wizard fills it
// from its pages (frmMaterialIncome::Context()).

#include "core/Currency.h"

#include <QString>
#include <QStringList>

namespace MivoIncoming {

struct IncomeContext {
    int materialType = 0;
    // Step 1: material and invoice keys ("" none); the material's lot barcode
    // length (0: any length).
    QString materialId, invoiceId;
    int lotBarcodeLength = 0;
    // Step 1: the material's HistoryPriority1 to 4 (which earlier inspections
    // choose the inspection level of the sampling).
    QStringList historyPriorities;
    // Step 2: the chosen parties ("" none) and the MaterialSupplier /
    // MaterialManufacturer rows that tie them to the material ("" none).
    QString supplierId, manufacturerId;
    QString supplierLinkId, manufacturerLinkId;
    // Step 4: the open depot row ("0" when none was found), the inspected
    // quantity as the step read it from its box, and the depot row as read
    // then.
    QString depotId = QStringLiteral("0");
    Currency quantity;
    QString depotRestQuantity, depotTestQuantity, pricePerUnit, unitType;
    // Step 4: the chosen test ("" none), its row in the test list (1 for the
    // first test, 0 when the list is empty) and the number of tests listed;
    // the chosen test's result kind (1 normal, 2 destructive, 3 take all) and
    // NormalBlockType as listed.
    QString testId;
    int testRow = 0;
    int testCount = 0;
    int resultTestType = 1;
    QString normalBlockType;
    // The chosen test's TestType as listed (its kind of sampling; 1 when
    // there is no list).
    int testType = 1;
    // The block type of the inspection (0 not blocked) and the block text.
    int blockType = 0;
    QString blockText;
    // Steps visited so far, in the order reached (the current one last).
    QList<int> visitedSteps;
    // Read with the material (step 1): its number and name as shown, barcode
    // length (0: any length), whether its lots keep a date and a period, and
    // the default parent, warehouse and parent type of new lots.
    QString materialNumber, materialName;
    int barcodeLength = 0;
    bool setPeriod = false;
    QString defaultParent, defaultWarehouse, defaultParentType;
    // The criterion of a variable test.
    QString criteriaId;
};

// Final: blocked, or inspected with the last test of the list (an empty list
// counts as final). Only a final inspection books lots and empties the depot row.
inline bool IsIncomeFinal(const IncomeContext &context)
{
    return context.blockType != 0 || context.testRow >= context.testCount;
}

// The first test of the material's list (or no list): it lowers the depot
// row's test quantity.
inline bool IsFirstIncomeTest(const IncomeContext &context) { return context.testRow < 2; }

inline bool IsStepVisited(const IncomeContext &context, int step) { return context.visitedSteps.contains(step); }

} // namespace MivoIncoming
