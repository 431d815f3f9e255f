#pragma once
// The set-up data of the document manager: a top category to file the first
// documents and categories under, and the class, statuses and types a
// document card chooses from (status type 1). A new installation gets them with its
// tables; the start of an installation made by an earlier version fills
// what it has none of.

#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>

namespace MivoDocuments {

// The names of the set-up rows, in the order of their keys.
QString SetUpCategoryName();
QString SetUpClassName();
QStringList SetUpStatusNames();
QStringList SetUpTypeNames();

// Fills what is missing: the top category when DocumentCategory holds no row
// at all (a tree the users emptied stays empty), the class when CommonClass
// holds none of status type 1, the statuses and types likewise. A database
// that has them all is only read; otherwise one transaction of its own
// unless one is open. False with the reason when a table cannot be read or
// written.
bool FillDocumentCodes(Db::Connection &conn, QString *error);

} // namespace MivoDocuments
