#pragma once
// The one place where a database value becomes text.

#include "platform/Recordset.h"

#include <QString>

namespace MivoDataBase {

//
// What the program reads: a number in the canonical form (a point as the
// decimal separator, no grouping, no trailing zeros), which the program's
// readers read the same on every desktop. A person never reads this text:
// a box, label or cell filled from a value shows ShownFieldValue.
QString GetFieldValue(const Db::Field &field, const QString &defaultText);
// The same text from a column type and a value, without a Field to fill
// (for loops over many cells).
QString FieldValueText(int type, const QVariant &value, const QString &defaultText);
// The text a person reads: a number with this user's decimal separator, every
// other value as GetFieldValue gives it.
QString ShownFieldValue(const Db::Field &field, const QString &defaultText);
// The text with the given decimal separator: a point for the program's form,
// the regional one (looked up once by the caller) for cells a person reads.
QString FieldValueText(int type, const QVariant &value, const QString &defaultText, QChar decimalSeparator);
// A real number as GetFieldValue writes it: a point, no trailing zeros.
QString NumberText(double value);

} // namespace MivoDataBase
