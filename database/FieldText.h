#pragma once
// The one place where a database value becomes text.

#include "platform/Recordset.h"

#include <QString>

namespace MivoDataBase {

QString GetFieldValue(const Db::Field &field, const QString &defaultText);
// The same text from a column type and a value, without a Field to fill
// (for loops over many cells).
QString FieldValueText(int type, const QVariant &value, const QString &defaultText);
// The same with the regional decimal separator looked up once by the caller.
QString FieldValueText(int type, const QVariant &value, const QString &defaultText, QChar decimalSeparator);
// Numbers as the system writes them: regional separator, no trailing zeros.
QString NumberText(double value);

} // namespace MivoDataBase
