#pragma once
// Type codes that fields report, kept as the numbers the record forms and
// loaders were written against.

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

} // namespace Db
