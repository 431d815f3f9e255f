/*
 * Carries out the three stock movements of nonconforming material: from BlockDepot into Isolator,
 * out of an Isolator row's rest by a decision, and from BlockedRejectedStore into RejectedStore.
 * Each save hands RunMove a body that works in two passes: the first parses the quantities and
 * gathers the refusals of all rows, the second writes, and only when nothing was refused and some
 * row has an amount. Refusals travel as message keys in the body's answer, failed writes through
 * the database failure code that Failed makes sure is set.
 */
#include "nonconforming/NonconformingMoves.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/DbConnection.h"

namespace MivoNonconforming {

namespace {

// A write that answered a failure without a failure code of its own still
// fails the action (and so rolls everything back).
QStringList Failed()
{
    // The empty list returned below carries no refusal, so the failure code is the only sign that
    // the write failed. A code the write has set itself is kept.
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
    return {};
}

// Adds the key once.
void Note(QStringList &keys, const QString &key)
{
    // An empty key means no refusal, so callers pass on a check's answer untested. Ten rows with
    // the same fault give one message.
    if (!key.isEmpty() && !keys.contains(key)) keys << key;
}

// Runs the save behind the right of the command. The body answers the
// message keys of a refusal; nothingKey is the refusal of a call with
// nothing to write.
bool RunMove(const QString &command, const QString &nothingKey, MoveAnswer *answer,
             const std::function<QStringList()> &body)
{
    // Kept outside the body because RunSave answers only how the run ended, while the caller also
    // needs the keys.
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave({{command}}, [&] {
        refused = body();
        return refused;
    });
    MoveAnswer result;
    result.end = end;
    if (end == MivoForms::SaveEnd::Refused) {
        result.refusals = refused;
        // True only when the nothing key stands alone; a list holding EnterDigitQuantity is a
        // refusal of a filled row.
        result.nothing = refused == QStringList{nothingKey};
    } else if (end == MivoForms::SaveEnd::NoRight) {
        result.refusals = {QStringLiteral("NoRight")};
    }
    // Written for every kind of end, so an answer object reused from an earlier call keeps no old
    // refusals.
    if (answer) *answer = result;
    return end == MivoForms::SaveEnd::Saved;
}

// The date column's text that the writers replace by the action's date.
QString ActionDateText() { return QStringLiteral("0100-01-01 00:00:00"); }

// The (name, value) array the writers take.
MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    MivoCommon::TextArray fields(2, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        fields(1, i + 1) = names[i];
        // Names and values are paired by position alone. value(i) gives an empty text past the
        // end, so a shorter values list stays in range.
        fields(2, i + 1) = values.value(i);
    }
    return fields;
}

// The code of a row's list (0 to last, at most 9): empty is none (0); -1
// for a text that is no code of the list.
int ListCode(const QString &text, int last)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    // Exactly one digit passes. With last 6, " 4 " gives 4, while "7", "-1", "06" and "1.5" all
    // give -1.
    if (t.size() != 1 || t[0] < u'0' || t[0] > QChar(u'0' + last)) return -1;
    return t[0].unicode() - u'0';
}
int DecisionCode(const QString &text) { return ListCode(text, LastDecision); }

} // namespace

bool ListedQuantity(const QString &text, Currency &out) { return MivoCommon::ProgramCurrency(text.trimmed(), out); }

QString RowQuantityRefusal(const QString &quantity, Currency &value)
{
    // Reset first, so that an empty text leaves 0 behind with no refusal, which is what the saves
    // test to skip a row.
    value = Currency();
    if (quantity.trimmed().isEmpty()) return QString();
    return MivoCommon::ProgramQuantityRefusal(quantity.trimmed(), QStringLiteral("EnterDigitQuantity"), value, true);
}

QStringList QuantityChecks(const QString &quantity, const QString &rest)
{
    Currency q, r;
    const QString refusal =
        MivoCommon::ProgramQuantityRefusal(quantity.trimmed(), QStringLiteral("EnterDigitQuantity"), q, true);
    // Without a usable number there is nothing to compare with the rest, so these two keys end the
    // checks. A negative quantity goes on: -1 against a rest of -3 answers both
    // QuantityGreaterThanZero and QuantityRestQuantity.
    if (refusal == QLatin1String("EnterDigitQuantity") || refusal == QLatin1String("QuantityTooLarge"))
        return {refusal};
    QStringList keys;
    if (!refusal.isEmpty()) keys << refusal;
    // The rest comes as the editor shows it, hence a different reader than for the canonical
    // quantity. An empty rest counts as no number.
    if (!MivoCommon::NumericCurrency(rest.trimmed(), r))
        keys << QStringLiteral("EnterDigitQuantity");
    else if (q > r)
        keys << QStringLiteral("QuantityRestQuantity");
    return keys;
}

QStringList TypedQuantityChecks(const QString &typed, const QString &rest, QString &canonical)
{
    // Cleared before the check, so that an early return does not leave the text of a previous
    // call.
    canonical.clear();
    Currency q;
    const QString refusal = MivoCommon::QuantityRefusal(typed.trimmed(), QStringLiteral("EnterDigitQuantity"), q, true);
    if (refusal == QLatin1String("EnterDigitQuantity") || refusal == QLatin1String("QuantityTooLarge"))
        return {refusal};
    // A refusal for a negative quantity is not returned here, since QuantityChecks finds it again
    // in the canonical text. With a decimal comma in the locale, a typed 2,5 goes on as 2.5.
    canonical = q.toString();
    return QuantityChecks(canonical, rest);
}

QString ShownQuantity(const QString &quantity)
{
    Currency value;
    // A text that cannot be read comes back unchanged, so the person sees what is there and not a
    // blank.
    return ListedQuantity(quantity, value) ? MivoCommon::ShownAmount(value) : quantity;
}

QString BlockedNoticeText(const std::vector<BlockedNotice> &rows)
{
    const QChar cr(13);
    QString text;
    // An empty value adds neither its text nor its carriage return, so a row without a remark
    // leaves no gap.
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
        // The caption is looked up by whole number, so a type that is no number is left out of the
        // text.
        if (MivoCommon::IsProgramNumber(row.blockType))
            part(MivoDataBase::GetConstantCaption(QStringLiteral("BlockType"), row.blockType.trimmed().toInt()), true);
        part(row.blockText, true);
        part(row.remark, true);
        text += cr;
    }
    return text;
}

bool MoveToIsolator(const std::vector<BlockedMove> &rows, MoveAnswer *answer)
{
    using namespace MivoDataBase;
    const QStringList names = {QStringLiteral("StoreDate"),    QStringLiteral("Quantity"),
                               QStringLiteral("RestQuantity"), QStringLiteral("TotalQuantity"),
                               QStringLiteral("BlockDepotID"), QStringLiteral("Remark"),
                               QStringLiteral("BlockText"),    QStringLiteral("DecisionID")};
    const QString nothing = QStringLiteral("NothingToMove");
    return RunMove(QStringLiteral("BlockedMaterials"), nothing, answer, [&]() -> QStringList {
        // The blocked rows give their quantities together (each rest read
        // again under its row's lock; a smaller rest refuses the action),
        // then the isolator rows receive them.
        QStringList refused;
        std::vector<StockQuantityChange> changes;
        std::vector<QStringList> isolated;
        for (const BlockedMove &row : rows) {
            Currency quantity;
            const QString refusal = RowQuantityRefusal(row.quantity, quantity);
            Note(refused, refusal);
            // A refused row is skipped too, but the loop goes on, so the person gets the faults of
            // all rows at once.
            if (!refusal.isEmpty() || quantity == Currency()) continue;
            // One pass fills both lists, so each withdrawal has its receiving row: a quantity of 4
            // adds -4 here and 4 as quantity, rest and total below.
            changes.push_back({row.blockDepotId, -quantity});
            const QString moved = quantity.toString();
            // The values stand in the order of names, as the copy below pairs them by index; a
            // column added there needs its value at the same place here.
            isolated.push_back({ActionDateText(), moved, moved, moved, row.blockDepotId, row.remark, row.blockText,
                                QStringLiteral("0")});
        }
        // Tested before the empty case, so a call whose only filled row is wrong names that fault
        // and not NothingToMove.
        if (!refused.isEmpty()) return refused;
        if (isolated.empty()) return {nothing};
        if (ChangeDBStockQuantities(QStringLiteral("BlockDepot"), changes, QStringLiteral("StoreDate")) != 0)
            return Failed();
        // The first index is the column here, the other way round from Fields. Row 0 takes the
        // column names and the records start at 1, so two moved rows fill rows 0 to 2.
        MivoCommon::TextArray records(static_cast<int>(names.size()), static_cast<int>(isolated.size()));
        for (int c = 0; c < names.size(); ++c) records(c + 1, 0) = names[c];
        for (size_t r = 0; r < isolated.size(); ++r)
            for (int c = 0; c < names.size(); ++c) records(c + 1, static_cast<int>(r) + 1) = isolated[r][c];
        if (InsertMultipleDBObject(records, QStringLiteral("Isolator"), MivoCommon::EmptyDate()) != 0) return Failed();
        return {};
    });
}

bool SaveDecisions(const std::vector<IsolatorDecision> &rows, MoveAnswer *answer)
{
    using namespace MivoDataBase;
    const QString nothing = QStringLiteral("NothingToDecide");
    return RunMove(QStringLiteral("Isolator"), nothing, answer, [&]() -> QStringList {
        // Every row checked before the first is written.
        QStringList refused;
        // The pointers aim into rows, which stays alive for the whole run, and the parsed quantity
        // is kept beside them so the second pass need not read it again.
        std::vector<std::pair<const IsolatorDecision *, Currency>> decided;
        for (const IsolatorDecision &row : rows) {
            Currency quantity;
            const QString refusal = RowQuantityRefusal(row.quantity, quantity);
            Note(refused, refusal);
            if (!refusal.isEmpty() || quantity == Currency()) continue;
            // Comes after the test for 0, so code 9 on a row left at 0 is ignored, while code 7
            // with a quantity of 2 is refused.
            if (DecisionCode(row.decision) < 0) Note(refused, QStringLiteral("ChooseDecision"));
            decided.push_back({&row, quantity});
        }
        if (!refused.isEmpty()) return refused;
        if (decided.empty()) return {nothing};
        // Rows are written one after the other, so an isolator row may come twice. From a rest of
        // 10, two decisions of 1 leave 8 and the later code; 4 and then 7 fail at the second, and
        // the first is undone as well.
        for (const auto &[row, quantity] : decided) {
            // The row is locked and its rest read under the lock.
            MivoCommon::TextArray fields = Fields({QStringLiteral("Comment"), QStringLiteral("DecisionID")},
                                                  {row->comment, QString::number(DecisionCode(row->decision))});
            // The amount goes in as a negative change: deciding 4 of 10 leaves a rest of 6, a
            // Quantity of -4 and the total at 10. Comment and decision are stored by the same
            // write.
            if (ChangeDBStockQuantityArray(MainIndex, fields, QStringLiteral("Isolator"), row->isolatorId,
                                           MivoCommon::EmptyDate(), -quantity, QStringLiteral("StoreDate"), false,
                                           false, false)
                != 0)
                return Failed();
        }
        return {};
    });
}

QStringList RejectedChecks(const QString &personId, const QString &quantity, const QString &rest)
{
    QStringList keys;
    // A key of 0 counts as no person, like an empty text. The quantity is still checked, so both
    // faults can be told together, the person first.
    if (personId.trimmed().isEmpty() || personId.trimmed() == QStringLiteral("0"))
        keys << QStringLiteral("EnterPerson");
    return keys + QuantityChecks(quantity, rest);
}

bool BookRejectedRows(const std::vector<RejectedBooking> &rows, MoveAnswer *answer)
{
    using namespace MivoDataBase;
    const QString nothing = QStringLiteral("NothingToBook");
    return RunMove(QStringLiteral("RejectedMaterials"), nothing, answer, [&]() -> QStringList {
        // Every booked row answers for a person, as its editor asks.
        QStringList refused;
        std::vector<std::pair<const RejectedBooking *, Currency>> booked;
        for (const RejectedBooking &row : rows) {
            Currency quantity;
            const QString refusal = RowQuantityRefusal(row.quantity, quantity);
            Note(refused, refusal);
            if (!refusal.isEmpty() || quantity == Currency()) continue;
            // A booking carries no rest, so its quantity stands in for one; the real rest is
            // tested by the withdrawal below.
            for (const QString &key : RejectedChecks(row.personId, row.quantity, row.quantity)) Note(refused, key);
            // The reasons end earlier than the decisions: 4 passes and 5 is refused here, though 5
            // is a valid decision code.
            if (ListCode(row.rejectedType, LastRejectedType) < 0) Note(refused, QStringLiteral("ChooseReason"));
            booked.push_back({&row, quantity});
        }
        if (!refused.isEmpty()) return refused;
        if (booked.empty()) return {nothing};
        for (const auto &[row, quantity] : booked) {
            QDateTime delivery = Db::dbTextToDateTime(row->deliveryDate.trimmed());
            // Second try for a listed date the first reader does not take: its first ten
            // characters as an ISO day.
            if (!delivery.isValid())
                delivery = QDateTime(QDate::fromString(row->deliveryDate.trimmed().left(10), Qt::ISODate), QTime(0, 0));
            // Only the day is written, any time of day is dropped. A text that neither attempt can
            // read is stored as 1753-01-01.
            const QString day = delivery.isValid() ? delivery.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                   : QStringLiteral("1753-01-01 00:00:00");
            // Written from the parsed code and not from the row's text, so an empty reason is
            // stored as 0.
            const QString reason = QString::number(ListCode(row->rejectedType, LastRejectedType));
            // These four fields go into both writes, so the returned row and the new RejectedStore
            // row agree on person, reason, remark and day.
            const QStringList names = {QStringLiteral("PersonID"), QStringLiteral("RejectedType"),
                                       QStringLiteral("Remark"), QStringLiteral("DeliveryDate")};
            const QStringList values = {row->personId, reason, row->remark, day};
            MivoCommon::TextArray source = Fields(names, values);
            // Withdrawing comes first, so a rest that is too small ends the action before a
            // RejectedStore row is inserted for it.
            if (ChangeDBStockQuantityArray(MainIndex, source, QStringLiteral("BlockedRejectedStore"), row->id,
                                           MivoCommon::EmptyDate(), -quantity, QStringLiteral("StoreDate"), false,
                                           false, false)
                != 0)
                return Failed();
            const QString quantityText = quantity.toString();
            const QStringList bookedNames = names
                                            + QStringList{QStringLiteral("StoreDate"),
                                                          QStringLiteral("Quantity"),
                                                          QStringLiteral("RestQuantity"),
                                                          QStringLiteral("TotalQuantity"),
                                                          QStringLiteral("DepotID"),
                                                          QStringLiteral("ProductID"),
                                                          QStringLiteral("BlockedRejectedStoreID")};
            // Appended in the order of the names added above. The last value, row->id, ties the
            // new row to the BlockedRejectedStore row it came from.
            const QStringList bookedValues =
                values + QStringList{ActionDateText(), quantityText,   quantityText, quantityText,
                                     row->depotId,     row->productId, row->id};
            MivoCommon::TextArray fields = Fields(bookedNames, bookedValues);
            QString key;
            if (InsertDBObject(fields, QStringLiteral("RejectedStore"), MivoCommon::EmptyDate(), key, QString(),
                               QString())
                != 0)
                return Failed();
        }
        return {};
    });
}

} // namespace MivoNonconforming
