#include "nonconforming/NonconformingMoves.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "common/Messages.h"
#include "database/Constants.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/DbConnection.h"
#include "platform/MessagePresenter.h"
#include "shell/records/Rights.h"

namespace MivoNonconforming {

namespace {

// The right of the menu command, asked where the write happens.
bool HasRight(const QString &command)
{
    if (MivoForms::UserHasCommandRight(command)) return true;
    MivoForms::ShowNoRight();
    return false;
}

// The rows as one action; a write that answered false without a failure
// code of its own still rolls everything back.
bool RunAction(const std::function<bool()> &writes)
{
    return MivoDataBase::RunDBAction(MivoDataBase::MainIndex, [&] {
        if (!writes() && !MivoDataBase::IsDBActionFailed())
            MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
    });
}

// A quantity as the writers read it: the regional decimal separator.
QString WrittenQuantity(Currency value)
{
    QString text = value.toString();
    const QChar sep = MivoCommon::DecimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}

// The date column's text that the writers replace by the action's date.
QString ActionDateText() { return QStringLiteral("0100-01-01 00:00:00"); }

// The (name, value) array the writers take.
MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    MivoCommon::TextArray fields(2, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        fields(1, i + 1) = names[i];
        fields(2, i + 1) = values.value(i);
    }
    return fields;
}

// The typed quantity when it is a number above zero.
bool MovedQuantity(const QString &text, Currency &out) { return TypedQuantity(text, out) && out > Currency(); }

} // namespace

bool TypedQuantity(const QString &text, Currency &out) { return MivoCommon::NumericCurrency(text.trimmed(), out); }

QStringList QuantityChecks(const QString &quantity, const QString &rest)
{
    Currency q, r;
    if (!TypedQuantity(quantity, q)) return {QStringLiteral("EnterDigitQuantity")};
    QStringList keys;
    if (q < Currency()) keys << QStringLiteral("QuantityGreaterThanZero");
    if (!TypedQuantity(rest, r))
        keys << QStringLiteral("EnterDigitQuantity");
    else if (q > r)
        keys << QStringLiteral("QuantityRestQuantity");
    return keys;
}

QString BlockedNoticeText(const std::vector<BlockedNotice> &rows)
{
    const QChar cr(13);
    QString text;
    auto part = [&](const QString &value, bool ended) {
        if (value.isEmpty()) return;
        text += value;
        if (ended) text += cr;
    };
    for (const BlockedNotice &row : rows) {
        part(row.materialNumber, false);
        text += QStringLiteral("   ");
        part(row.materialName, true);
        part(row.quantity, true);
        if (MivoCommon::IsNumeric(row.blockType))
            part(MivoDataBase::GetConstantCaption(QStringLiteral("BlockType"), row.blockType.trimmed().toInt()), true);
        part(row.blockText, true);
        part(row.remark, true);
        text += cr;
    }
    return text;
}

bool MoveToIsolator(const std::vector<BlockedMove> &rows)
{
    using namespace MivoDataBase;
    if (!HasRight(QStringLiteral("BlockedMaterials"))) return false;
    const QStringList names = {QStringLiteral("StoreDate"),    QStringLiteral("Quantity"),
                               QStringLiteral("RestQuantity"), QStringLiteral("TotalQuantity"),
                               QStringLiteral("BlockDepotID"), QStringLiteral("Remark"),
                               QStringLiteral("BlockText"),    QStringLiteral("DecisionID")};
    return RunAction([&] {
        // The blocked rows give their quantities together (each rest read
        // again under its row's lock; a smaller rest refuses the action),
        // then the isolator rows receive them.
        std::vector<StockQuantityChange> changes;
        std::vector<QStringList> isolated;
        for (const BlockedMove &row : rows) {
            Currency quantity;
            if (row.blockDepotId.trimmed().isEmpty() || !MovedQuantity(row.quantity, quantity)) continue;
            changes.push_back({row.blockDepotId, -quantity});
            const QString moved = WrittenQuantity(quantity);
            isolated.push_back({ActionDateText(), moved, moved, moved, row.blockDepotId, row.remark, row.blockText,
                                QStringLiteral("0")});
        }
        if (isolated.empty()) return true;
        if (ChangeDBStockQuantities(QStringLiteral("BlockDepot"), changes, QStringLiteral("StoreDate")) != 0)
            return false;
        MivoCommon::TextArray records(static_cast<int>(names.size()), static_cast<int>(isolated.size()));
        for (int c = 0; c < names.size(); ++c) records(c + 1, 0) = names[c];
        for (size_t r = 0; r < isolated.size(); ++r)
            for (int c = 0; c < names.size(); ++c) records(c + 1, static_cast<int>(r) + 1) = isolated[r][c];
        return InsertMultipleDBObject(records, QStringLiteral("Isolator"), MivoCommon::EmptyDate()) == 0;
    });
}

bool SaveDecisions(const std::vector<IsolatorDecision> &rows)
{
    using namespace MivoDataBase;
    if (!HasRight(QStringLiteral("Isolator"))) return false;
    return RunAction([&] {
        for (const IsolatorDecision &row : rows) {
            Currency quantity;
            if (row.isolatorId.trimmed().isEmpty() || !MovedQuantity(row.quantity, quantity)) continue;
            MivoCommon::TextArray fields = Fields(
                {QStringLiteral("Comment"), QStringLiteral("DecisionID")},
                {row.comment, MivoCommon::IsNumeric(row.decision) ? row.decision.trimmed() : QStringLiteral("0")});
            if (ChangeDBStockQuantityArray(MainIndex, fields, QStringLiteral("Isolator"), row.isolatorId,
                                           MivoCommon::EmptyDate(), -quantity, QStringLiteral("StoreDate"), false,
                                           false, false)
                != 0)
                return false;
        }
        return true;
    });
}

QStringList RejectedChecks(const QString &personId, const QString &quantity, const QString &rest)
{
    QStringList keys;
    if (personId.trimmed().isEmpty() || personId.trimmed() == QStringLiteral("0"))
        keys << QStringLiteral("EnterPerson");
    return keys + QuantityChecks(quantity, rest);
}

bool BookRejectedRows(const std::vector<RejectedBooking> &rows)
{
    using namespace MivoDataBase;
    if (!HasRight(QStringLiteral("RejectedMaterials"))) return false;
    // Every booked row answers for a person, as its editor asks.
    for (const RejectedBooking &row : rows) {
        Currency quantity;
        if (!row.id.trimmed().isEmpty() && MovedQuantity(row.quantity, quantity)
            && !RejectedChecks(row.personId, row.quantity, row.quantity).isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("EnterPerson"), Platform::vbExclamation);
            return false;
        }
    }
    return RunAction([&] {
        for (const RejectedBooking &row : rows) {
            Currency quantity;
            if (row.id.trimmed().isEmpty() || !MovedQuantity(row.quantity, quantity)) continue;
            QDateTime delivery = Db::dbTextToDateTime(row.deliveryDate.trimmed());
            if (!delivery.isValid())
                delivery = QDateTime(QDate::fromString(row.deliveryDate.trimmed().left(10), Qt::ISODate), QTime(0, 0));
            const QString day = delivery.isValid() ? delivery.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                   : QStringLiteral("1753-01-01 00:00:00");
            const QString reason =
                MivoCommon::IsNumeric(row.rejectedType) ? row.rejectedType.trimmed() : QStringLiteral("0");
            const QStringList names = {QStringLiteral("PersonID"), QStringLiteral("RejectedType"),
                                       QStringLiteral("Remark"), QStringLiteral("DeliveryDate")};
            const QStringList values = {row.personId, reason, row.remark, day};
            MivoCommon::TextArray source = Fields(names, values);
            if (ChangeDBStockQuantityArray(MainIndex, source, QStringLiteral("BlockedRejectedStore"), row.id,
                                           MivoCommon::EmptyDate(), -quantity, QStringLiteral("StoreDate"), false,
                                           false, false)
                != 0)
                return false;
            const QString booked = WrittenQuantity(quantity);
            const QStringList bookedNames = names
                                            + QStringList{QStringLiteral("StoreDate"),
                                                          QStringLiteral("Quantity"),
                                                          QStringLiteral("RestQuantity"),
                                                          QStringLiteral("TotalQuantity"),
                                                          QStringLiteral("DepotID"),
                                                          QStringLiteral("ProductID"),
                                                          QStringLiteral("BlockedRejectedStoreID")};
            const QStringList bookedValues =
                values + QStringList{ActionDateText(), booked, booked, booked, row.depotId, row.productId, row.id};
            MivoCommon::TextArray fields = Fields(bookedNames, bookedValues);
            QString key;
            if (InsertDBObject(fields, QStringLiteral("RejectedStore"), MivoCommon::EmptyDate(), key, QString(),
                               QString())
                != 0)
                return false;
        }
        return true;
    });
}

} // namespace MivoNonconforming
