#pragma once
// Reads at a date, as GetDBObjects makes them, that do not depend on each
// other's answers: inside a database action on the server they go in one
// round trip.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace Db {
class Recordset;
}

namespace MivoDataBase {

struct DBObjectsRead {
    QStringList tables;
    QString sql;
    QDateTime date;
    int viewMode = 1; // ViewAtDate
    QVariantList params;
    Db::Recordset *out = nullptr;
};

// Runs each read as GetDBObjects runs it: its answer in its recordset, which
// is closed (isOpen() false) when the read failed, the failure logged under
// "GetDBObjects" with its text. False when any failed.
bool GetDBObjectsTogether(int index, const std::vector<DBObjectsRead> &reads);

} // namespace MivoDataBase
