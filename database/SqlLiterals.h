#pragma once
// Dates, booleans and numbers as they enter SQL text, and code numbering.

#include <QDateTime>
#include <QString>

namespace MivoDataBase {

// True for the embedded dialect (the dictionary always; the main database
// when it is an embedded file).
bool IsJetConnection(int index);
class Dialect;
// The dialect of the connection (the dictionary's for any but the main one).
const Dialect &DialectAt(int index);
QString DateToSQL(const QDateTime &date, bool delimit, bool withTime, int index, bool compact);
QString DayToSQL(const QDateTime &date, bool endOfDay, int index);
QString DateToText(const QDateTime &date, bool withTime);
QString BoolToSQL(const QString &text, int index);
QString NumberToSQL(const QString &text);
QString GetNextID(const QString &code);

} // namespace MivoDataBase
