#pragma once
// The save of a record card without its widgets: the values the card's
// bindings read, the checks that answer message keys, and the write of the
// record in one database action behind the right of the kind's command.

#include "core/TextArray.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoForms {

// The columns of a record and the values to write, in order. A number is
// a value's canonical text (a point, no grouping: Currency::toString), never
// the form a person types or reads.
struct RecordValues {
    QStringList columns, values;
    // The columns whose typed text made no value (no number in the person's
    // form, or one finer than the column keeps): their value is empty, and
    // the checks refuse them with the column's message.
    QStringList refused;
    bool operator==(const RecordValues &other) const = default;
    void Set(const QString &column, const QString &value);
    // A column whose typed text its box refuses.
    void Refuse(const QString &column);
    QString Value(const QString &column) const;
    // The (name, value) array the versioned writers take.
    MivoCommon::TextArray FieldArray() const;
};

class RecordSave {
public:
    // A check of the values for the action; the message keys of what failed.
    using Check = std::function<QStringList(qint32 action, const RecordValues &values)>;

    // The save of a record of the kind with this form-type code.
    explicit RecordSave(int formType);

    QString Table() const { return m_table; }
    void AddCheck(Check check);
    // A further write of the same action, run after the record's own write
    // (the record's key is known then): the empty text when it wrote, else
    // the message key of why not; a refusal or a failed write rolls the
    // whole action back.
    using Writer = std::function<QString(qint32 action, const QString &id)>;
    void AddWriter(Writer writer);
    // The values of the record as the card read them: an update (2) whose
    // values are these writes no new version of the record, only the further
    // writers' rows (a card whose rows changed under an unchanged record).
    void SetStoredValues(const RecordValues &stored);
    // The version of the record the card showed (its MainID, as read): an
    // update (2) or a delete (3) then writes only while that version is
    // still the record's latest, checked under the record's lock inside the
    // action; when another user changed or removed the record since, the
    // save is refused ("RecordChangedMeanwhile") and writes nothing, as it
    // is when no version was shown (""). Without it the save writes over
    // whatever version is current. An update that leaves the record
    // unchanged under a checking writer writes nothing of the record and is
    // left to that writer's check.
    void SetShownVersion(const QString &mainId);
    // A writer that checks the record itself when an update leaves it
    // unchanged: told so by `unchanged`, it locks and locates the record
    // (failing the action when no version of it is valid any more) before it
    // writes anything, so that it can read the record with its own rows; the
    // save then does not locate it ahead. It runs before the writers added.
    using CheckingWriter = std::function<QString(qint32 action, const QString &id, bool unchanged)>;
    void SetCheckingWriter(CheckingWriter writer);
    // The new rows an adding save's writers insert, counts[i] of tables[i]:
    // their keys and the new record's are reserved together, on the server
    // in the round trip of the checks' first read.
    void SetNewRowKeys(const QStringList &tables, const std::vector<int> &counts);
    // The message keys of every failed check, in the order the checks were
    // added, then the message keys of the kind's column conditions the
    // values refuse (each once; a refused column's as for a text that is no
    // number); adding (1) and updating (2) are checked, other actions never.
    QStringList Checks(qint32 action, const RecordValues &values) const;
    // Writes in one database action: 1 inserts (the new key into id),
    // 2 updates, 3 deletes, 4 writes nothing. Without the right of the
    // kind's command nothing is written ("NoRight"). Every row a writer
    // inserts or updates in a table of a kind's rows is held, by the write
    // itself, to the conditions of that table's columns (HeldColumns.h): a
    // value they refuse is not written and the save fails with the
    // condition's message, naming the field. False when refused or a write
    // failed (rolled back, with its message).
    bool Save(qint32 action, const RecordValues &values, QString &id) const;

    // The checks of name and number: both given, and for a new record the
    // number not in use among the current rows the condition selects.
    static Check NumberAndName(const QString &table, const QString &condition);

private:
    int m_formType;
    QString m_table;
    std::vector<Check> m_checks;
    std::vector<Writer> m_writers;
    CheckingWriter m_checkingWriter;
    QStringList m_keyTables;
    std::vector<int> m_keyCounts;
    QString m_shownVersion;
    bool m_hasShown = false;
    bool m_hasStored = false;
    RecordValues m_stored;
};

// The number of current rows of the table with the number (and the further
// condition, when given); -1 when the count could not be read.
qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition);
// Shows the message keys of failed checks together; true when there are none.
bool ShowCheckMessages(const QStringList &keys);
// Reads the current version of the record; false when it could not be read.
bool ReadCurrentRecord(const QString &table, const QString &id, Db::Recordset &rs);

} // namespace MivoForms
