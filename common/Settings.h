#pragma once
// The settings file: where the two databases are and what kind the main one is.

#include <QString>
#include <utility>
#include <vector>

namespace MivoCommon {

struct ConnectionSettings {
    QString SystemDBFile;   // 1 dictionary database file
    QString MainDataSource; // 2 main database file, or the server
    QString WorkgroupFile;  // 3 workgroup file (kept, no meaning for our engines)
    QString DataBaseType;   // 4 "4" embedded file, "25"/"28" server
    QString CatalogName;    // 5 database on the server
    QString Canvas;         // 6 background picture setting ("no" hides it)
    // Server login, from keys of our own ("MainDBUser", "MainDBPassword");
    // empty lets the server client take its own environment and password file.
    QString MainDBUser;
    QString MainDBPassword;
};

using IniTable = std::vector<std::pair<QString, QString>>;

// Fills the values of the keys it finds. True when read or when missing.
bool ReadIniFile(IniTable &table);
// The path ReadIniFile reads.
QString IniFilePath();
ConnectionSettings LoadINIParameters();
// The same as the settings file alone gives it: Canvas is the file's own,
// not the user's setting, whose store is not opened (the databases and
// their connection do not depend on it).
ConnectionSettings LoadINIConnectionParameters();

// Per-user settings store (organisation and application "pelvarine", group "Settings").
QString GetUserSetting(const QString &name, const QString &defaultValue);
void SaveUserSetting(const QString &name, const QString &value);

} // namespace MivoCommon
