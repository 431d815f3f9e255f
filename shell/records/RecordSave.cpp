#include "shell/records/RecordSave.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "platform/MessagePresenter.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"

#include <QLocale>
#include <algorithm>
#include <exception>

namespace MivoForms {

void RecordValues::Set(const QString &column, const QString &value)
{
    const qsizetype at = columns.indexOf(column);
    if (at >= 0) {
        values[at] = value;
        return;
    }
    columns << column;
    values << value;
}

void RecordValues::Refuse(const QString &column)
{
    Set(column, QString());
    if (!refused.contains(column)) refused << column;
}

QString RecordValues::Value(const QString &column) const
{
    const qsizetype at = columns.indexOf(column);
    return at >= 0 ? values.at(at) : QString();
}

MivoCommon::TextArray RecordValues::FieldArray() const
{
    MivoCommon::TextArray fields(3, static_cast<int>(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        fields(1, i + 1) = columns.at(i);
        fields(2, i + 1) = values.at(i);
    }
    return fields;
}

RecordSave::RecordSave(int formType) : m_formType(formType)
{
    if (const RecordKind *kind = FindRecordKind(formType)) m_table = kind->table;
}

void RecordSave::AddCheck(Check check) { m_checks.push_back(std::move(check)); }

void RecordSave::AddWriter(Writer writer) { m_writers.push_back(std::move(writer)); }

void RecordSave::SetStoredValues(const RecordValues &stored)
{
    m_stored = stored;
    m_hasStored = true;
}

void RecordSave::SetShownVersion(const QString &mainId)
{
    m_shownVersion = mainId;
    m_hasShown = true;
}

void RecordSave::SetCheckingWriter(CheckingWriter writer) { m_checkingWriter = std::move(writer); }

void RecordSave::SetNewRowKeys(const QStringList &tables, const std::vector<int> &counts)
{
    m_keyTables = QStringList{m_table} + tables;
    m_keyCounts = {1};
    m_keyCounts.insert(m_keyCounts.end(), counts.begin(), counts.end());
}

QStringList RecordSave::Checks(qint32 action, const RecordValues &values) const
{
    QStringList keys;
    if (action != 1 && action != 2) return keys;
    for (const Check &check : m_checks) keys << check(action, values);
    // The kind's own conditions, whoever built the values (a card hands its
    // boxes' numbers in the canonical form, as any caller does); a card's
    // check that refuses the same field names it once.
    const RecordKind *kind = FindRecordKind(m_formType);
    if (kind)
        for (const ColumnCondition &c : kind->columnConditions) {
            if (!c.rowTable.isEmpty() || !values.columns.contains(c.column)) continue;
            // A refused typed text is refused as a text that is no number
            // (the empty text, which an empty-passing condition takes, is
            // only what the value holds for it).
            const QString key = values.refused.contains(c.column)
                                    ? c.condition.ProgramRefusal(QStringLiteral("-")).key
                                    : c.condition.ProgramRefusal(values.Value(c.column)).key;
            if (!key.isEmpty() && !keys.contains(key)) keys << key;
        }
    // A refused text of a column without a condition of the kind is never
    // saved either: when no check named it already, it is no number.
    if (keys.isEmpty())
        for (const QString &column : values.refused) {
            const bool worded = kind
                                && std::any_of(kind->columnConditions.cbegin(), kind->columnConditions.cend(),
                                               [&column](const ColumnCondition &c) {
                                                   return c.rowTable.isEmpty() && c.column == column;
                                               });
            if (!worded) {
                keys << QStringLiteral("EnterDigit");
                break;
            }
        }
    return keys;
}

bool RecordSave::Save(qint32 action, const RecordValues &values, QString &id) const
{
    using namespace MivoDataBase;
    if (action == 4) return true;
    if (action < 1 || action > 3 || m_table.isEmpty()) return false;
    const RecordKind *kind = FindRecordKind(m_formType);
    if (!kind) return false;
    // Run again by the action when another user's change held a lock: each
    // attempt starts from the key the card had.
    const QString keptId = id;
    const MivoCommon::TextArray fields = values.FieldArray();
    const bool unchanged = action == 2 && m_hasStored && values == m_stored;
    // The writes of one attempt, after the checks.
    const auto body = [&]() -> QStringList {
        const bool reserve = action == 1 && !m_keyTables.isEmpty();
        if (reserve) ReserveActionKeysWithNext(m_keyTables, m_keyCounts);
        const QStringList refused = Checks(action, values);
        if (!refused.isEmpty()) return refused;
        // A failed reservation has set the action's failure and its cause.
        if (reserve && !ReserveActionKeys(m_keyTables, m_keyCounts)) return {};
        MivoCommon::TextArray written = fields;
        // A change or removal of the version the card showed: the record is
        // locked and read first, and when another user changed or removed
        // it since, nothing is written (their change stays as it is).
        RecordVersion shown;
        // An unchanged record whose checking writer locates it with its rows
        // is not written at all: nothing of another user's change to it is
        // undone, and the writer fails the action when it is no longer valid.
        const bool guarded = (action == 2 || action == 3) && m_hasShown && !HasSystemFields(written)
                             && !(action == 2 && unchanged && m_checkingWriter);
        if (guarded) {
            bool changed = false;
            if (LocateShownVersion(m_table, id, m_shownVersion, shown, changed) != FailureNone)
                return changed ? QStringList{QStringLiteral("RecordChangedMeanwhile")} : QStringList{};
        }
        if (action == 1) {
            QString newKey;
            InsertDBObject(written, m_table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                           QStringLiteral("0"));
            id = newKey;
        } else if (action == 2 && guarded) {
            // The version located is the one written over (the record stays
            // locked); an unchanged record gets no new version.
            if (!unchanged) WriteRecordVersion(written, m_table, shown, QStringLiteral("UpdateDBObject"));
        } else if (action == 2) {
            if (!unchanged) {
                UpdateDBObject(written, m_table, id, MivoCommon::EmptyDate(), false);
            } else if (!m_checkingWriter) {
                // No new version, but the record is still locked and must
                // still be valid: rows are never written under a record
                // another user closed meanwhile.
                RecordVersion current;
                LocateRecordVersion(m_table, id, MivoCommon::EmptyDate(), false, current,
                                    QStringLiteral("UpdateDBObject"));
            }
        } else {
            DeleteDBObject(m_table, id, MivoCommon::EmptyDate());
        }
        if (m_checkingWriter && !IsDBActionFailed()) {
            const QString refusal = m_checkingWriter(action, id, unchanged);
            if (!refusal.isEmpty()) return {refusal};
        }
        for (const Writer &writer : m_writers) {
            if (IsDBActionFailed()) break;
            const QString refusal = writer(action, id);
            if (!refusal.isEmpty()) return {refusal};
        }
        return {};
    };
    // The right of the kind's command and the card's checks are asked here,
    // inside the action, whatever form or caller asked for the save.
    const SaveEnd end = RunSave({kind->commands}, [&]() -> QStringList {
        id = keptId;
        // The conditions of the rows' columns are held by the writes of the
        // rows themselves (see RegisterRecordKind): a refused row fails the
        // action, its message naming the field.
        return body();
    });
    if (end != SaveEnd::Saved) id = keptId;
    return end == SaveEnd::Saved;
}

RecordSave::Check RecordSave::NumberAndName(const QString &table, const QString &condition)
{
    return [table, condition](qint32 action, const RecordValues &values) {
        const QString name = values.Value(QStringLiteral("Name")), number = values.Value(QStringLiteral("Number"));
        QStringList keys;
        if (name.isEmpty()) keys << QStringLiteral("EnterName");
        if (number.isEmpty()) keys << QStringLiteral("EnterNumber");
        if (action == 1 && !number.isEmpty()) {
            const qint32 count = CountExistingNumber(table, number, condition);
            if (count < 0)
                keys << QStringLiteral("NumberCheckFailed");
            else if (count > 0)
                keys << QStringLiteral("ExistingNumber");
        }
        return keys;
    };
}

qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition)
{
    // No stored number holds a zero byte or a character the database's
    // character set does not have (the writes refuse such a text, naming the
    // field): the number is free, and its write says why not.
    bool unasked = false;
    if (number.contains(QChar(0)) || !MivoDataBase::DatabaseHoldsText(number, &unasked)) return 0;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + table
                        + QStringLiteral(".Number = ") + MivoDataBase::QuoteText(number)
                        + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    MivoCommon::TextList values;
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(), values, QString(),
                                     QString(), false)
        != MivoDataBase::OneRow)
        return unasked && MivoDataBase::LookupRefusedText(table, QStringLiteral("Number")) ? 0 : -1;
    bool ok = false;
    const qint32 count = values.value(1).toInt(&ok);
    return ok ? count : -1;
}

bool ShowCheckMessages(const QStringList &keys)
{
    if (keys.isEmpty()) return true;
    MivoCommon::TextArray table(static_cast<int>(keys.size()), 1);
    for (int i = 0; i < keys.size(); ++i) table(i + 1, 1) = keys.at(i);
    MivoCommon::ShowMessages(table, Platform::vbExclamation);
    return false;
}

bool ReadCurrentRecord(const QString &table, const QString &id, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObject(table, id, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                     MivoDataBase::MainIndex, rs)
           && rs.isOpen();
}

} // namespace MivoForms
