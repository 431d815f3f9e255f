#pragma once
// The standard sampling tables: code letters by lot size (InspectionLevel)
// and the plans of each code letter (AcceptanceSampling). Their rows are
// shipped with the program as data files (see data/README.md) and loaded
// when a new installation is set up; the program only reads them.

#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoSamplingLot {

void RegisterStandardTableDecls();

// One shipped data file: its column names and rows (texts as written).
struct StandardFile {
    QString name;  // file name, e.g. "inspection_level_mil105e.csv"
    QString table; // the table its rows go to
    QStringList header;
    std::vector<QStringList> rows;
};

// Reads and checks every shipped file against the manifest (row count and
// SHA-256); false with the reason when a file is missing, altered or holds a
// row that cannot be read.
bool ReadStandardFiles(std::vector<StandardFile> &files, QString *error);

// Fills InspectionLevel and AcceptanceSampling on a connection that has the
// tables (inside the caller's transaction) and checks that every row arrived.
bool LoadStandardTables(Db::Connection &conn, QString *error);

} // namespace MivoSamplingLot
