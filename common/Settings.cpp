/*
 * Reads "key==> value" lines and turns them into the paths and names needed to connect to the
 * databases. The caller hands ReadIniFile a table of the keys it wants, and the reader fills in
 * values in place, leaving other keys of the file aside. LoadINIConnectionParameters then combines
 * folders and file names according to the database type. LoadINIParameters adds one step, letting
 * the user's stored Canvas override the file's. The file is read anew on each load.
 */
#include "common/Settings.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"

#include <QFile>
#include <QSettings>

namespace MivoCommon {

namespace {

// Bounds the memory one line can take, 65536 bytes; of a longer line just the first piece is used.
constexpr qint64 MaxLineLength = 64 * 1024;

// Applies the "./" and "../" rules (when asked) and drops one trailing separator.
QString NormalizeFolder(QString folder, bool relativeRules)
{
    const QString program = ProgramFolder();
    if (relativeRules) {
        // Only the exact texts "./" and "../" are replaced; "./data" passes unchanged.
        if (folder == QStringLiteral("./"))
            folder = program;
        else if (folder == QStringLiteral("../")) {
            // With the program in "/opt/app" the cut leaves "/opt/", and the chop below makes it
            // "/opt".
            int cut = program.lastIndexOf(PathSeparator);
            folder = cut >= 0 ? program.left(cut + 1) : program;
        }
    }
    // Callers put a separator between folder and file name themselves, so one at the end would be
    // doubled.
    if (folder.endsWith(PathSeparator)) folder.chop(1);
    return folder;
}

} // namespace

QString IniFilePath()
{
    // The whole command line is taken as the file name. Without a separator it names a file in the
    // program folder; with one it is used as it stands.
    const QString cmd = CommandLine();
    if (cmd.isEmpty()) return ProgramFolder() + PathSeparator + QStringLiteral("pelvarine.ini");
    if (!cmd.contains(PathSeparator)) return ProgramFolder() + PathSeparator + cmd;
    return cmd;
}

bool ReadIniFile(IniTable &table)
{
    const QString path = IniFilePath();
    // A missing file is logged but is no failure: the table keeps the values the caller put in.
    if (!FileExists(path)) {
        ReportError(QStringLiteral("LoadINIParameters"), QStringLiteral("0000"),
                    QStringLiteral("Could not find file '") + path + QStringLiteral("'."), QString(), false);
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(QStringLiteral("LoadINIParameters"), QString::number(static_cast<int>(file.error())),
                    file.errorString(), QString(), false);
        return false;
    }
    while (!file.atEnd()) {
        QByteArray raw = file.readLine(MaxLineLength);
        // A blank line still carries its line end here, so an empty result together with an error
        // is a failed read. Values filled before it stay in the table.
        if (raw.isEmpty() && file.error() != QFileDevice::NoError) {
            ReportError(QStringLiteral("LoadINIParameters"), QString::number(static_cast<int>(file.error())),
                        file.errorString(), QString(), false);
            return false;
        }
        // A line longer than the limit is read in pieces; the rest of such a
        // line carries no marker we could trust, so skip it.
        bool complete = raw.endsWith('\n') || file.atEnd();
        while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
        // The flag was taken before the line end was chopped off. A last line without a line end
        // counts as complete.
        if (!complete) {
            while (!file.atEnd()) {
                QByteArray more = file.readLine(MaxLineLength);
                if (more.endsWith('\n')) break;
            }
        }
        const QString line = QString::fromUtf8(raw);
        const int marker = line.indexOf(QStringLiteral("==>"));
        if (marker < 0) continue;
        const QString key = line.left(marker).trimmed().toLower();
        // The marker has three characters and a fourth is skipped: "==> /data" gives "/data".
        // Unlike the key, the value is not trimmed, so a second blank belongs to it.
        const QString value = line.mid(marker + 4); // the separator is skipped whatever it is
        // The first table row with the key takes the value. Reading goes on to the end of the
        // file, so a key given twice ends with its later value.
        for (auto &row : table) {
            if (row.first.toLower() == key) {
                row.second = value;
                break;
            }
        }
    }
    return true;
}

ConnectionSettings LoadINIConnectionParameters()
{
    IniTable t = {
        {QStringLiteral("SystemDBPath"), {}},    {QStringLiteral("MainDBPath"), {}},
        {QStringLiteral("SystemDBName"), {}},    {QStringLiteral("MainDBName"), {}},
        {QStringLiteral("WorkgroupDBName"), {}}, {QStringLiteral("DataBaseType"), {}},
        {QStringLiteral("CatalogName"), {}},     {QStringLiteral("MainCanvas"), {}},
        {QStringLiteral("MainDBUser"), {}},      {QStringLiteral("MainDBPassword"), {}},
    };
    // If the file is missing the values stay empty, and the steps below still give paths in the
    // program folder.
    ReadIniFile(t);
    // The indexes follow the order of the table above; a key inserted or moved there must be
    // followed here and in the assignments at the end.
    const QString &systemPath = t[0].second, &mainPath = t[1].second, &systemName = t[2].second,
                  &mainName = t[3].second, &workgroup = t[4].second, &type = t[5].second;
    ConnectionSettings s;
    const QString program = ProgramFolder();
    if (systemPath.isEmpty())
        s.SystemDBFile = program + PathSeparator + systemName;
    else
        s.SystemDBFile = NormalizeFolder(systemPath, true) + PathSeparator + systemName;

    if (mainPath.isEmpty()) {
        s.MainDataSource = program + PathSeparator + mainName;
        s.WorkgroupFile = program + PathSeparator + workgroup;
    } else {
        // Only type "4" has its main path read as a relative folder; for other types "./" merely
        // loses its separator and becomes ".".
        const QString folder = NormalizeFolder(mainPath, type == QStringLiteral("4"));
        // Without a database name the path stands alone, which is how a server is given. A path of
        // one blank is put before the name without a separator: " " and "m.db" give " m.db".
        if (mainName.isEmpty())
            s.MainDataSource = folder;
        else if (mainPath == QStringLiteral(" "))
            s.MainDataSource = QStringLiteral(" ") + mainName;
        else
            s.MainDataSource = folder + PathSeparator + mainName;
        s.WorkgroupFile = folder + PathSeparator + workgroup;
    }
    s.DataBaseType = type;
    s.CatalogName = t[6].second;
    s.Canvas = t[7].second;
    s.MainDBUser = t[8].second;
    s.MainDBPassword = t[9].second;
    return s;
}

ConnectionSettings LoadINIParameters()
{
    ConnectionSettings s = LoadINIConnectionParameters();
    // The file's value serves as the default, so it shows through only when the user has stored
    // none.
    s.Canvas = GetUserSetting(QStringLiteral("Canvas"), s.Canvas);
    return s;
}

QString GetUserSetting(const QString &name, const QString &defaultValue)
{
    QSettings settings(QStringLiteral("pelvarine"), QStringLiteral("pelvarine"));
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(name, defaultValue).toString();
}

void SaveUserSetting(const QString &name, const QString &value)
{
    // QSettings objects of the same organisation and application share their values within the
    // process, so GetUserSetting sees the new one at once.
    QSettings settings(QStringLiteral("pelvarine"), QStringLiteral("pelvarine"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(name, value);
}

} // namespace MivoCommon
