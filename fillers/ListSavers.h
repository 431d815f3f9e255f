#pragma once
// The supplier, manufacturer and test grids of the material record cards:
// kept consistent on screen, shown in the card's edit controls, and saved by
// difference into the link tables MaterialSupplier, MaterialManufacturer and
// MaterialTest inside the card's database action. Also the required barcode
// lengths of a material.
//
// Organisation grid columns: 1 the organisation's ObjectID (the row key), 2
// the link row's ObjectID (empty when added on screen), 3 the lock code (1
// locked, 2 not locked), 4 the fixed flag ("True"/"False"), 5 the TestID,
// Cols - 5 the material's number at the organisation, 8 the fixed caption, 9
// the lock caption. Test grid: 1 the TestID, 2 the link row's ObjectID ("0"
// when added on screen); the row order is the test order.

#include "core/TextArray.h"

#include <QDateTime>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Platform {
class FlexGrid;
}

namespace MivoCommon {

// kind: "Supplier" or "Manufacturer". True when every write answered 0.
bool SaveMaterialOrganizations(const Platform::FlexGrid &grid, const TextArray &snapshot, const QString &kind,
                               const QString &materialId, qint32 materialType);
// True unless the routine itself fails; the writes record their own failures.
bool SaveMaterialTests(const Platform::FlexGrid &grid, const TextArray &snapshot, const QString &materialId,
                       qint32 materialType);
// A lock cell that is no number becomes "2", a fixed cell that is no Boolean
// "False"; then the captions of both into columns 9 and 8.
bool PrepareSupplierFlexFlags(Platform::FlexGrid &grid);
// Shows the current row's number, lock code and fixed flag in the controls;
// nothing happens on a row without an organisation.
bool ShowSupplierRowInfo(Platform::FlexGrid &grid, QLineEdit *numberBox, QComboBox *lockCombo, QCheckBox *fixedBox);
// The material's required barcode lengths; False (lengths unchanged) when it
// is not found.
bool GetBarcodeLengths(qint32 materialType, const QString &materialId, const QDateTime &date, qint32 &barcodeLength,
                       qint32 &lotBarcodeLength);

} // namespace MivoCommon
