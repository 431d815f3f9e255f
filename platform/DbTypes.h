#pragma once
// Type codes that fields report, kept as the numbers the record forms and
// loaders were written against.

#include <QVariant>

namespace Db {

enum AdoType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adBinary = 128,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

enum class Engine { Sqlite, Postgres };

inline bool isNumberType(int t)
{
    return (t >= adSmallInt && t <= adCurrency) || t == adDecimal || (t >= adTinyInt && t <= adUnsignedBigInt);
}
inline bool isDateType(int t) { return t == adDate || (t >= adDBDate && t <= adDBTimeStamp); }

// Whether a value is null as QVariant::isNull tells it (no value, a null of
// a type, a null pointer), read in place: the write paths ask it of every
// value they bind.
inline bool isNullValue(const QVariant &v)
{
    const QVariant::Private &held = v.data_ptr();
    const QMetaType type = held.type();
    return held.is_null || !type.isValid() || ((type.flags() & QMetaType::IsPointer) && !held.get<void *>());
}

} // namespace Db
