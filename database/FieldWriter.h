#pragma once
// The field writer: every value that a form hands to the record writes
// arrives as text and is turned here into the type of its column. Two loops
// feed it a whole record and stamp the system columns; the conditions of a
// checked update are tested against the version that is about to change.

#include "core/TextArray.h"
#include "platform/Recordset.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace MivoDataBase {

// The row that a write is building: the columns of its table with their
// values, and which of them were set. The record writes turn it into one
// INSERT or UPDATE with bound values.
class EditRow {
public:
    EditRow() = default;
    // The columns of a result, every value unset (a new row).
    static EditRow emptyOf(const Db::Recordset &shape);
    // The current row of a result, every value as read and none set yet.
    static EditRow fromCurrentRow(const Db::Recordset &rs);
    // The same, sharing the columns of `like` when the result has the very
    // same columns (a version read of the table `like` was made for).
    static EditRow fromCurrentRow(const Db::Recordset &rs, const EditRow &like);
    // A new row of this row's columns, every value unset (cheaper than a
    // copy of an empty row).
    EditRow emptyLike() const
    {
        EditRow row;
        row.m_shape = m_shape;
        row.m_values.resize(m_values.size());
        row.m_set.assign(m_values.size(), 0);
        return row;
    }

    int fieldCount() const { return static_cast<int>(m_values.size()); }
    int fieldIndex(const QString &name) const; // without case; -1 when missing
    // Column i with its value.
    Db::Field field(int i) const
    {
        const Db::Column &c = m_shape->columns.at(i);
        return {c.name, c.type, c.definedSize, m_values.at(i)};
    }
    const QString &name(int i) const { return m_shape->columns.at(i).name; }
    int type(int i) const { return m_shape->columns.at(i).type; }
    const QVariant &value(int i) const { return m_values.at(i); }
    bool isSet(int i) const { return m_set.at(i) != 0; }
    // Whether the two rows set the same columns.
    bool setsSameColumns(const EditRow &other) const { return m_set == other.m_set; }
    // Whether the two rows were made from one row of columns (emptyLike or a
    // copy of it): the same columns, in the same places.
    bool sameShape(const EditRow &other) const { return m_shape && m_shape == other.m_shape; }
    void setValue(int i, const QVariant &value);
    // The value is taken over: `value` is left with what the column held.
    void setValue(int i, QVariant &&value)
    {
        m_values.at(i).swap(value);
        m_set.at(i) = 1;
    }
    // The value made in the column's own place, without a value in between
    // to let go of (the commonest kinds of a write: a text, a whole number).
    template <typename T>
    void setValueOf(int i, const T &value)
    {
        QVariant &slot = m_values.at(i);
        slot.~QVariant();
        try {
            new (&slot) QVariant(value);
        } catch (...) {
            new (&slot) QVariant();
            throw;
        }
        m_set.at(i) = 1;
    }
    // Moves the value out of the row (which keeps a null in its place).
    QVariant takeValue(int i) { return std::exchange(m_values.at(i), QVariant()); }
    void markSet(int i) { m_set.at(i) = 1; }
    void clearSet() { m_set.assign(m_values.size(), 0); }

private:
    // The table's columns, shared by every row made from the same result
    // (a copy of a row copies only its values).
    struct Shape {
        std::vector<Db::Column> columns;
        QHash<QString, int> exact, lower; // name -> column
        // When every column name is ASCII (and no two fold to one key
        // unless they are one name), a name in another case is looked up by
        // its folded key without making its lower-case copy.
        QHash<quint64, int> folded;
        bool byFolded = false;
    };
    std::shared_ptr<const Shape> m_shape;
    std::vector<QVariant> m_values;
    std::vector<unsigned char> m_set; // a byte a column: rows compare whole
};

// Writes one value into the row by its column's type. Numbers: the
// program's canonical form only (a point, no grouping; a form hands on the
// canonical text of what the person typed); a text that is no number, the
// regional "12,5" of a desktop with a decimal comma among them, is refused
// naming the field (FailureColumnCondition, "NotANumberForField"),
// and so is a fraction for a whole-number column ("FractionForWholeField"),
// never rounded. The empty text leaves an amount column as it is (a new row:
// the column's default), and is 0 in other number columns. Dates: the date test; the empty date becomes the version date; the empty
// text leaves the column as it is. Bytes: the empty text is Null, the path of
// an existing file stores the file, the path of a missing file leaves the
// column as it is. Booleans: True/False (any case), -1, 1, 0. Texts: within
// the column's declared length and without a zero byte, else refused with
// the failure code of TextRules.h, which names the field. A value the
// condition its column is held to refuses (HeldColumns.h) is refused first,
// with FailureColumnCondition and the condition's message, whichever write
// stores it (a typed value as its text).
// Any other value that its column cannot take (a number beyond its column,
// a date or truth it cannot read), or a field the table lacks, records
// failure 12, is logged and answers false. An empty field name does nothing.
bool UpdateCurrentDBFields(EditRow &row, const QString &table, const QString &field, const QString &value,
                           const QDateTime &date);

// Every field of the FieldValueArray ((1, i) name, (2, i) value), then
// ObjectDate (with stamp) and ObjectUser (when a user is logged in).
bool WriteFieldValues(EditRow &row, const MivoCommon::TextArray &fields, const QString &table, const QDateTime &date,
                      bool stamp);
// How a column takes a value, found from its type (and, for a text, from
// its table's declaration) once: the single field write finds it on each
// call, the records of one write once for all of them (RowStamp), and both
// write by it alike.
struct ColumnWrite {
    enum Kind : unsigned char {
        Refused, // the row's own auto-numbered key, never written
        Whole,   // a whole number of its type's width
        Amount,  // currency and decimal
        Float,   // single and double
        Date,
        Bytes,
        Truth,
        Text,
    };
    Kind kind = Refused;
    int length = 0; // a text's declared length (0: any length)
};
// How column i of the row takes a value.
ColumnWrite ColumnWriteOf(const EditRow &row, int i, const QString &table);

// ObjectDate and ObjectUser as WriteFieldValuesOfRow stamps them on every
// record of one write, converted once for all of them, and how each column
// of the table takes a value, found once for all of them.
struct RowStamp {
    bool ready = false; // false: each record converts them itself
    int dateColumn = -1, userColumn = -1;
    QVariant date, user;
    std::vector<ColumnWrite> columns; // by column of the row
};
RowStamp StampOfRecords(const EditRow &blank, const QString &table, const QDateTime &date);
// The same with how each column takes a value (RowStamp::columns) known from
// an earlier stamp of the same table.
RowStamp StampOfRecords(const EditRow &blank, const QString &table, const QDateTime &date,
                        const std::vector<ColumnWrite> &columns);

// A column of ColumnsOfRecords that WriteFieldValuesOfRow leaves alone (the
// caller writes it).
inline constexpr int SkippedColumn = -2;

// Record i of a FieldValueTable ((f, 0) names, (f, i) values), then
// ObjectDate and ObjectUser, the latter always. `columns`, when given, holds
// ColumnsOfRecords of the table: the names are then not looked up again.
// `stamp`, when ready, gives ObjectDate and ObjectUser.
bool WriteFieldValuesOfRow(EditRow &row, const MivoCommon::TextArray &records, int record, const QString &table,
                           const QDateTime &date, const std::vector<int> *columns = nullptr,
                           const RowStamp *stamp = nullptr);
// The row's column of each field name of a FieldValueTable (element f - 1
// for field f; -1 for a name the row lacks): looked up once for many
// records.
std::vector<int> ColumnsOfRecords(const EditRow &row, const MivoCommon::TextArray &records);

// A field's value handed over in its own type by a caller that holds it so
// (a key as a whole number, a quantity as Currency): written as the field
// writer writes the text the forms would give for it, with the same checks
// and the same stored value, without the text made and read back. A whole
// number into a whole-number column, a Currency into a currency or decimal
// column and a date into a date column (the empty date: the version date)
// are taken as they are; a text, a null (the empty text) and every other
// pairing go the text's way (a number as its regional text).
struct TypedField {
    QString name;
    QVariant value;
};
using TypedFields = std::vector<TypedField>;
// As WriteFieldValues, of typed fields.
bool WriteTypedFieldValues(EditRow &row, const TypedFields &fields, const QString &table, const QDateTime &date,
                           bool stamp);
// As WriteFieldValuesOfRow with its columns and stamp, of a record of typed
// values: values[f] is the value of field names[f], written into
// columns[f] (ColumnsOfNames), which takes it as stamp.columns says.
bool WriteTypedValuesOfRow(EditRow &row, const QStringList &names, const std::vector<QVariant> &values,
                           const std::vector<int> &columns, const QString &table, const QDateTime &date,
                           const RowStamp &stamp);
// ColumnsOfRecords of field names.
std::vector<int> ColumnsOfNames(const EditRow &row, const QStringList &names);

// Conditions ((1, i) field, (2, i) given text, (3, i) operator) against the
// first row of the result; a condition on a column the row lacks holds.
bool CheckFieldConditions(Db::Recordset &rs, const MivoCommon::TextArray &conditions);
// Whether the result has the column (names compare without case, as the
// engines fold them).
bool RecordHasField(const Db::Recordset &rs, const QString &name);
// The current text against the given one, compared as texts by character code.
bool CompareFieldValue(const QString &op, const QString &given, const QString &current);

// The date test of the writer: the canonical forms and the regional ones.
bool ReadDateText(const QString &text, QDateTime &out);

} // namespace MivoDataBase
