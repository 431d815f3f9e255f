/*
 * Saves one product control as a single action run by RunSave: the entered values are checked, the
 * lot is locked and read again, and only then are rows written. The lot operation comes first
 * because the control row stores its key, and the sampling rows in turn need the control's key.
 * Refusals travel back as message keys, while technical failures are marked on the database
 * action, so an empty key list alone does not mean success. The status rule and the entry and
 * closed-lot checks stand outside the anonymous namespace, so other code can apply the same rules.
 */
#include "product_control/save/ProductControlSave.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "lots/service/LotOperations.h"
#include "shell/records/RecordSave.h"
#include "shell/records/SaveRun.h"
#include "stock/service/LotClosing.h"

#include <utility>
#include <vector>

namespace MivoProductControl {

namespace {

using MivoLots::BarcodeOfLot;
using MivoLots::WholeLot;

// Keys use "0" for "no reference", so "0" counts as missing just like blank text; "21" is filled,
// " 0 " is not.
bool Filled(const QString &key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && k != QStringLiteral("0");
}

// Marks the running action as failed but keeps a failure code that is already set, so the first
// cause is not overwritten by the general run-time code.
void Fail()
{
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
}

// Text that does not parse as a number gives the fallback unchanged; text that does is written
// back in Currency's own form, not as the user typed it.
QString NumberOr(const QString &text, const QString &fallback)
{
    Currency value;
    return MivoCommon::ProgramCurrency(text, value) ? value.toString() : fallback;
}

// One value read on the action's connection as of now ("" when none).
QString ReadOne(const QString &sql, const QStringList &tables)
{
    return MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex, sql, tables, MivoCommon::EmptyDate(), QString(),
                                          QString(), QString(), false);
}

// The lot, its next control operations and the form's checks read again
// inside the action; the refusals' keys, in the order the user meets them.
QStringList CheckControl(const ProductControlInput &in, MivoQuality::LotInfo &lot)
{
    // Any type other than BarcodeOfLot is handled as a whole lot.
    const bool byLot = in.barcodeType != BarcodeOfLot;
    // These checks need only the entered values, so an incomplete entry is refused before any lock
    // is taken.
    QStringList keys =
        ControlEntryFindings(in.lotId, in.workplaceId, in.barcodeType, in.barcodeId, in.testId, in.quantity).Keys();
    if (!keys.isEmpty()) return keys;
    // The lot and barcode the wizard read are locked before they are read
    // again: a lot another workstation is closing is read once it
    // committed (and refused), and the status written below replaces the
    // one read here.
    if (!MivoQuality::LockProductLots({in.lotId}, byLot ? QStringList() : QStringList{in.barcodeId})) return {};
    // The call also fills lot, which the checks below and the later writes use in place of the
    // wizard's copy.
    const QStringList next =
        MivoQuality::GetLotNextOperation(in.number, in.barcodeType, lot, MivoQuality::ControlFilter, true);
    // The number must still name the lot (and barcode) the wizard read.
    if (!lot.Found() || lot.lotId != in.lotId.trimmed() || (!byLot && lot.barcodeId != in.barcodeId.trimmed()))
        return {byLot ? QStringLiteral("WrongLotNumber") : QStringLiteral("WrongBarcode")};
    // For a whole lot the barcode status stays empty, and ClosedLotFindings ignores it for that
    // type.
    const QString barcodeStatus =
        byLot ? QString()
              : ReadOne(QStringLiteral("SELECT LotBarcodeStatus FROM ProductLotBarcode WHERE ObjectID = ")
                            + MivoDataBase::IDToSQL(lot.barcodeId),
                        {QStringLiteral("ProductLotBarcode")});
    keys = ClosedLotFindings(lot, in.barcodeType, barcodeStatus);
    if (!keys.isEmpty()) return keys;
    // The operation may follow, through a row of the lot's own plan.
    const QString planRow =
        ReadOne(QStringLiteral("SELECT ObjectID FROM OperationPlanRow WHERE ObjectID = ")
                    + MivoDataBase::IDToSQL(in.planRowId.trimmed()) + QStringLiteral(" AND OperationPlanID = ")
                    + MivoDataBase::IDToSQL(lot.operationPlanId.trimmed()) + QStringLiteral(" AND OperationID = ")
                    + MivoDataBase::IDToSQL(in.operationId.trimmed()),
                {QStringLiteral("OperationPlanRow")});
    // Both conditions must hold: the operation is among the next ones, and the given plan row
    // belongs to this lot's plan and to this operation. If operation 2 stands in row 12 of plan 1
    // and row 21 of plan 2, a lot on plan 1 is refused with row 21.
    if (!next.contains(in.operationId.trimmed()) || planRow.isEmpty())
        return {byLot ? QStringLiteral("NotSuitableOperationForLotNumber")
                      : QStringLiteral("NotSuitableOperationForBarcode")};
    // Enough employees for the operation; ten extra-information conditions
    // fit the record.
    const QString needed = ReadOne(QStringLiteral("SELECT EmployeeCount FROM Operation WHERE ObjectID = ")
                                       + MivoDataBase::IDToSQL(in.operationId.trimmed()),
                                   {QStringLiteral("Operation")});
    // Blank entries in the employee list do not count towards the required number.
    qint64 listed = 0;
    for (const QString &employee : in.employees)
        if (!employee.trimmed().isEmpty()) ++listed;
    // More employees than needed are accepted: with 1 needed, 0 listed is refused and 2 pass. This
    // finding and the next can be reported together, whereas the earlier checks return at the
    // first group that fails.
    if (MivoCommon::ProgramAmount(needed) > Currency::fromInt(listed)) keys << QStringLiteral("WrongEmployeeCount");
    if (in.extraInfo.size() > 10) keys << QStringLiteral("TooManyExtraInfoConditions");
    return keys;
}

// The field/value array of one row (field names in column 1, values in 2).
MivoCommon::TextArray FieldArray(const std::vector<std::pair<QString, QString>> &fields)
{
    // Rows count from 1 here, so fields[0] lands in row 1 and the last pair in row fields.size().
    MivoCommon::TextArray array(3, static_cast<int>(fields.size()));
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        array(1, i + 1) = fields[i].first;
        array(2, i + 1) = fields[i].second;
    }
    return array;
}

// The control row, after the status of the lot or barcode.
qint32 WriteControl(const ProductControlInput &in, const MivoQuality::LotInfo &lot, const QString &operationKey,
                    QString &controlKey)
{
    using namespace MivoDataBase;
    // The same value goes into the lot or barcode row and into the control row's LotStatus, so the
    // control keeps the status it caused.
    const int status = ControlLotStatus(in.blockType);
    const bool byBarcode = in.barcodeType == BarcodeOfLot;
    // A barcode control changes only that barcode's status; the lot's own status is left alone. A
    // failed update returns before the control row is inserted.
    qint32 code = UpdateOneField(byBarcode ? QStringLiteral("LotBarcodeStatus") : QStringLiteral("LotStatus"),
                                 QString::number(status),
                                 byBarcode ? QStringLiteral("ProductLotBarcode") : QStringLiteral("ProductLot"),
                                 IDToSQL(byBarcode ? lot.barcodeId : lot.lotId), MivoCommon::EmptyDate());
    if (code != 0) return code;
    const QString quantity = NumberOr(in.quantity, QStringLiteral("0"));
    MivoCommon::TextArray fields = FieldArray({
        {QStringLiteral("ProductLotOperationID"), operationKey},
        {QStringLiteral("MaterialID"), IDToSQL(lot.materialId.trimmed())},
        {QStringLiteral("MaterialType"), lot.materialType.trimmed()},
        {QStringLiteral("TestID"), IDToSQL(in.testId.trimmed())},
        {QStringLiteral("Quantity"), quantity},
        {QStringLiteral("ControlDate"), GetActionDate().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("BlockType"), QString::number(in.blockType)},
        {QStringLiteral("BlockText"), in.blockText},
        {QStringLiteral("ControlStatus"), QStringLiteral("1")},
        {QStringLiteral("TestType"), QString::number(in.testType > 0 ? in.testType : 1)},
        {QStringLiteral("AcceptanceNumber"), NumberOr(in.accepted, QStringLiteral("0"))},
        {QStringLiteral("RejectionNumber"), NumberOr(in.rejected, QStringLiteral("0"))},
        {QStringLiteral("LotStatus"), QString::number(status)},
    });
    code = InsertDBObject(fields, QStringLiteral("ProductLotControl"), MivoCommon::EmptyDate(), controlKey,
                          QStringLiteral("ObjectID"), QStringLiteral("0"));
    // The caller also tests the key for being empty, so no key may remain after a failed insert.
    if (code != 0) controlKey.clear();
    return code;
}

} // namespace

// Block type 0 leaves the lot at the new status, the listed types give a warning, and every other
// value stops it. So 7 gives a warning and 3 a stop, and a type added later stops the lot until it
// is listed here.
int ControlLotStatus(int blockType)
{
    if (blockType == 0) return MivoLots::LotStatusNew;
    for (int warning : {1, 2, 7, 13, 16})
        if (blockType == warning) return MivoLots::LotStatusWarning;
    return MivoLots::LotStatusStop;
}

// A whole lot is judged by its own status alone; a barcode is refused when either the lot or the
// barcode itself is closed.
QStringList ClosedLotFindings(const MivoQuality::LotInfo &lot, int barcodeType, const QString &barcodeStatus)
{
    const QString closed = QString::number(MivoLots::LotStatusClosed);
    if (lot.status.trimmed() == closed || (barcodeType == BarcodeOfLot && barcodeStatus.trimmed() == closed))
        return {QStringLiteral("ClosedLotControl")};
    return {};
}

// Turns the faults into message keys in a fixed order, which is the order they are shown in. The
// nothing-to-measure fault is reported only if the caller supplies a key for it.
QStringList ControlEntryFaults::Keys(const QString &nothingToMeasureKey) const
{
    QStringList keys;
    if (noLot) keys << QStringLiteral("EnterLotNumber");
    if (noWorkplace) keys << QStringLiteral("EnterWorkplace");
    if (noBarcode) keys << QStringLiteral("EnterBarcode");
    if (nothingToMeasure && !nothingToMeasureKey.isEmpty()) keys << nothingToMeasureKey;
    if (noTest) keys << QStringLiteral("ChooseTest");
    if (!quantityRefusal.isEmpty()) keys << quantityRefusal;
    return keys;
}

// Checks the entered values without reading the lot, and collects all faults instead of stopping
// at the first. A barcode is required only for BarcodeOfLot, and the test only has to be
// non-blank.
ControlEntryFaults ControlEntryFindings(const QString &lotId, const QString &workplaceId, int barcodeType,
                                        const QString &barcodeId, const QString &testId, const QString &quantity)
{
    ControlEntryFaults faults;
    faults.noLot = !Filled(lotId);
    faults.noWorkplace = !Filled(workplaceId);
    faults.noBarcode = barcodeType == BarcodeOfLot && !Filled(barcodeId);
    faults.noTest = testId.trimmed().isEmpty();
    Currency value;
    // Only the refusal key is kept; the parsed value is not used here.
    faults.quantityRefusal = MivoCommon::ProgramQuantityRefusal(quantity, QStringLiteral("EnterDigitCount"), value);
    return faults;
}

// The function passed to RunSave returns keys for a refusal, and an empty list both for success
// and for a failure marked on the action. With quiet set, refusals are only returned in the result
// and not shown.
ProductControlResult ProductControlDoAction(const ProductControlInput &in, bool quiet)
{
    ProductControlResult result;
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {{ProductControlCommand}},
        [&]() -> QStringList {
            // Cleared first, so a run that stops early leaves no keys behind.
            result.operationKey.clear();
            result.controlKey.clear();
            try {
                // One writer of passed operations at a time: the lot's last
                // operation and the running number read what committed before.
                if (!MivoLots::LockLotOperations()) return {};
                MivoQuality::LotInfo lot;
                const QStringList keys = CheckControl(in, lot);
                // An empty list is also returned when the lots could not be locked, so the failure
                // mark is checked too before anything is written.
                if (!keys.isEmpty() || MivoDataBase::IsDBActionFailed()) return keys;

                MivoLots::LotOperationRecord record;
                record.lotId = lot.lotId;
                // A whole lot is recorded with barcode "0", the key for no reference.
                record.barcodeId = in.barcodeType == BarcodeOfLot ? lot.barcodeId : QStringLiteral("0");
                record.planRowId = in.planRowId;
                record.operationId = in.operationId;
                record.workplaceId = in.workplaceId;
                record.obligatory = in.obligatory;
                record.operationType = MivoLots::ControlOperation;
                record.quantity = in.quantity;
                // The total comes from the lot as read under the lock, not from the total the
                // wizard handed over.
                record.total = lot.total;
                record.barcodeType = in.barcodeType == BarcodeOfLot ? BarcodeOfLot : WholeLot;
                record.price = in.price;
                QString operationKey;
                if (MivoLots::InsertLotOperation(record, operationKey) != 0 || operationKey.isEmpty())
                    return Fail(), QStringList();
                QString controlKey;
                if (WriteControl(in, lot, operationKey, controlKey) != 0 || controlKey.isEmpty())
                    return Fail(), QStringList();
                // The preliminary sampling joins the main one's header.
                QString samplingId;
                // Collects the outcome of the remaining writes, which are tested together after
                // the last one.
                bool written = true;
                if (in.sampling)
                    written = MivoSamplingControls::WriteSamplingRows(*in.sampling, controlKey, true, samplingId);
                if (in.preliminarySampling)
                    written =
                        MivoSamplingControls::WriteSamplingRows(*in.preliminarySampling, controlKey, true, samplingId)
                        && written;
                // The call stands before "&& written", so the details are attempted even after a
                // sampling failure, and an earlier failure is still kept.
                written = MivoLots::InsertLotOperationDetails(operationKey, in.extraInfo, in.employees) == 0 && written;
                if (!written || MivoDataBase::IsDBActionFailed()) return Fail(), QStringList();
                result.operationKey = operationKey;
                result.controlKey = controlKey;
            } catch (...) {
                // An exception is logged and becomes a failed action here, so it does not pass
                // through RunSave.
                MivoCommon::ReportCaught("ProductControlDoAction");
                Fail();
            }
            return {};
        },
        !quiet, &refused);
    result.refusals = refused;
    // A missing right replaces the list with its own key; the message call below is for refusals
    // only.
    if (end == MivoForms::SaveEnd::NoRight) result.refusals = {QStringLiteral("NoRight")};
    if (end == MivoForms::SaveEnd::Refused && !quiet) MivoForms::ShowCheckMessages(refused);
    result.saved = end == MivoForms::SaveEnd::Saved;
    // The keys were set before the action ended, so they are dropped if it did not end as saved;
    // callers get keys only for a stored control.
    if (!result.saved) result.operationKey.clear(), result.controlKey.clear();
    return result;
}

} // namespace MivoProductControl
