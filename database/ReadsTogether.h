#pragma once
// Reads at a date, as GetDBObjects makes them, that do not depend on each
// other's answers: on the server they go in one round trip, inside a
// database action or outside any transaction.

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
// "GetDBObjects" with its text. Inside an all-or-nothing transaction on the
// server the first failure fails them all (each closed, the first one's
// text logged). False when any failed.
bool GetDBObjectsTogether(int index, const std::vector<DBObjectsRead> &reads);

} // namespace MivoDataBase
