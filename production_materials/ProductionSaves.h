#pragma once
// The saves of materials in production without widgets: the return of a
// production row's whole rest to a warehouse store or out of production,
// the calibration and substitute links of a tool in production, and a
// calibration period of a tool (a new ToolCalibration record, or a new
// version of it, so that its versions are the tool's history); with the
// checks the forms make before each.
//
// Every save is one database action behind the right of the kind's
// production command; the permissions to calibrate (2) and to name a
// substitute (3) are asked again inside the action where they are used.

#include "core/Currency.h"
#include "shell/RowChecks.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace MivoProductionMaterials {

// Permission types of tools in production.
inline constexpr qint32 CalibratePermission = 2;
inline constexpr qint32 SubstitutePermission = 3;

// A production row as the list hands it to the row editor.
struct ProductionRow {
    qint32 materialType = 0;
    QString id; // ObjectID of the <Type>Production row
    QString materialId, parentId, workplaceId, warehouseId, orderRowId;
    QString lotNumber, barCode;
    QString restQuantity; // the rest (canonical), the quantity a return moves
    QString startDate;    // expiry date (tools: calibration start) as stored
    QString period;
    qint32 periodType = 0;
    QString materialIncomeId; // the row's incoming inspection
    QString toolCalibrationId, toolSubstituteId;
    qint32 unitType = 0;
    Currency pricePerUnit;
    qint32 productType = 0;
    QString productLotId, productLotBarcodeId;
    qint32 barcodeType = 1, lotNumberType = 1;
};

// Where a returned rest goes (the direction list's codes).
enum ReturnDirection : qint32 { BackToStock = 1, OutOfProduction = 3 };

struct ReturnEntry {
    qint32 direction = BackToStock;
    QString warehouseId; // the editor's warehouse ("" that of the row)
    QString reason;
};

// The links a calibration writes: the calibration record as it is now (a
// new one made while the editor was open) and the substitute row ("" none).
struct CalibrationLinks {
    QString toolCalibrationId, toolSubstituteId;
};

// The message keys refusing a return: no reason ("EnterReason"); no rest to
// return, the rest being 0 or no number ("NoRestToReturn").
QStringList ReturnChecks(const ProductionRow &row, const ReturnEntry &entry);
// The message keys refusing the links: the tool named as its own substitute.
QStringList CalibrationChecks(const ProductionRow &row, const CalibrationLinks &links);

// Returns the row's whole rest: the production row loses it (with the
// reason and the day) and a new warehouse-store row or out-of-production
// row receives it. The checks are made again inside the action; a rest
// stored lower than the one shown is refused ("NotEnoughSystemQuantity").
bool SaveReturn(const ProductionRow &row, const ReturnEntry &entry);
// Writes the substitute and, when the tool had no calibration record when
// the editor opened and has one now, the calibration link, as a new version
// of the production row. A new link needs permission 2, a changed
// substitute permission 3 ("NoRight" otherwise).
bool SaveCalibrationLinks(const ProductionRow &row, const CalibrationLinks &links);

// One calibration period: the start and end day, the period as typed and
// its unit code (1 day, 2 month, 3 year).
struct CalibrationPeriod {
    QDate startDate, endDate;
    QString period;
    qint32 periodType = 2;
};

// The period must be a whole number from 1 to 100 ("EnterDigit",
// "EnterIntegerDigit", "CheckValueBetween" 1 100), focus on the field named.
MivoForms::RowMessages PeriodChecks(const QString &period, const QString &field = QString());
// The start plus the period in its unit (a month or year keeps the day of
// the month, else the month's last day); the start for a period that is no
// whole number.
QDate PeriodEndDate(const QDate &start, const QString &period, qint32 periodType);
// Saves the period: with a calibration key "0" or "" a new ToolCalibration
// record (its key into newId), else a new version of the record. Needs the
// right of the tools' stock or production command and permission 2; the
// period is checked again and the end date computed from it.
bool SaveToolCalibration(const QString &calibrationId, const CalibrationPeriod &period, QString &newId);

} // namespace MivoProductionMaterials
