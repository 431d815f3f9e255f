/*
 * Runs the settings reader against small files written into a temporary folder. The fixture's
 * write creates a file and points the command line at it, which is how ReadIniFile finds it. The
 * tests then compare the loaded settings with paths worked out by hand, covering line syntax,
 * folder rules, a missing file, oversized and binary input, and the user's own Canvas. Command
 * line, temporary folder and user settings outlive a single test, so the fixture and the tests
 * reset what they change.
 */
#include "common/Settings.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTempFolder(dir.filePath("temp"));
        // A Canvas stored by an earlier run would win over the file's value and upset the tests
        // that expect the latter.
        QSettings(QStringLiteral("pelvarine"), QStringLiteral("pelvarine")).remove(QStringLiteral("Settings/Canvas"));
    }
    // Both settings point into dir, which is deleted along with the fixture, so they are reset
    // while it still exists.
    void TearDown() override
    {
        SetCommandLine(QString());
        SetTempFolder(QString());
    }
    QString write(const QByteArray &content, const QString &name = QStringLiteral("pelvarine.ini"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        // The full path contains a separator, so IniFilePath uses it unchanged and does not look
        // in the program folder.
        SetCommandLine(path);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SettingsFile, BuildsTheConnectionSettingsFromTheLines)
{
    // The lines end in CR LF, and one key has odd case and blanks around it; both must make no
    // difference. The folders end in a separator, which is dropped before the name is joined:
    // "/data/main/" and "main.sqlite" give "/data/main/main.sqlite".
    write("SystemDBPath==> /data/dict/\r\n"
          "  mainDBpath  ==> /data/main/\r\n"
          "SystemDBName==> dict.sqlite\r\n"
          "MainDBName==> main.sqlite\r\n"
          "WorkgroupDBName==> wg\r\n"
          "DataBaseType==> 4\r\n"
          "CatalogName==> Quality Plant\r\n"
          "a line without the marker\r\n"
          "UnknownKey==> ignored\r\n"
          "MainCanvas==> No"); // no line end at the end of the file
    const ConnectionSettings s = LoadINIParameters();
    EXPECT_EQ(s.SystemDBFile, "/data/dict/dict.sqlite");
    EXPECT_EQ(s.MainDataSource, "/data/main/main.sqlite");
    EXPECT_EQ(s.WorkgroupFile, "/data/main/wg");
    EXPECT_EQ(s.DataBaseType, "4");
    EXPECT_EQ(s.CatalogName, "Quality Plant");
    EXPECT_EQ(s.Canvas, "No");
}

TEST_F(SettingsFile, LineRules)
{
    const QString program = ProgramFolder();
    // Keeps the separator at its end, as the "../" rule does before trimming; the case that uses
    // it chops it off.
    const QString parent = program.left(program.lastIndexOf('/') + 1);
    struct Case {
        QByteArray ini;
        QString expectedMain;
        QString expectedDict;
    };
    // Where a case sets no dictionary keys, folder and name are both empty and the result is the
    // program folder plus a separator. The "../" case shows the same for the main database.
    const Case cases[] = {
        // no blank after the marker: the separator swallows the first character
        {"MainDBPath==>X/data\nMainDBName==> m.db\nDataBaseType==> 4\n", "/data/m.db", program + "/"},
        // "./" applies to the embedded kind only; the trailing separator still goes
        {"MainDBPath==> ./\nDataBaseType==> 25\n", ".", program + "/"},
        {"MainDBPath==> ./\nMainDBName==> m.db\nDataBaseType==> 4\n", program + "/m.db", program + "/"},
        // "../" for the dictionary folder: the parent with its separator, then trimmed
        {"SystemDBPath==> ../\nSystemDBName==> d.db\n", program + "/", parent.chopped(1) + "/d.db"},
        // two blanks after the marker: the value is one blank, then no separator
        {"MainDBPath==>  \nMainDBName==> m.db\n", " m.db", program + "/"},
        // a key given twice: the later line wins
        {"MainDBPath==> /a\nMainDBPath==> /b\nMainDBName==> m.db\n", "/b/m.db", program + "/"},
        // server kind: no file name, the folder is the server
        {"MainDBPath==> db.example:5433\nDataBaseType==> 28\n", "db.example:5433", program + "/"},
    };
    for (const Case &c : cases) {
        // Each write truncates the file, so no line of the previous case remains.
        write(c.ini);
        const ConnectionSettings s = LoadINIParameters();
        EXPECT_EQ(s.MainDataSource, c.expectedMain) << c.ini.toStdString();
        EXPECT_EQ(s.SystemDBFile, c.expectedDict) << c.ini.toStdString();
    }
}

TEST_F(SettingsFile, CommandLineWithoutSeparatorNamesAFileInTheProgramFolder)
{
    // No such file is needed: IniFilePath builds the path without looking at the disk.
    SetCommandLine(QStringLiteral("other.ini"));
    EXPECT_EQ(IniFilePath(), ProgramFolder() + "/other.ini");
    SetCommandLine(QString());
    EXPECT_EQ(IniFilePath(), ProgramFolder() + "/pelvarine.ini");
}

TEST_F(SettingsFile, MissingFileIsLoggedAndLeavesEverySettingEmpty)
{
    SetCommandLine(dir.filePath("absent.ini"));
    // The preset value shows that a missing file leaves the caller's table alone instead of
    // clearing it.
    IniTable t = {{QStringLiteral("MainDBPath"), QStringLiteral("kept")}};
    EXPECT_TRUE(ReadIniFile(t));
    EXPECT_EQ(t[0].second, "kept");
    QFile log(ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The entry is expected to hold the routine's name, the number and the text, each on a line
    // ended by CR LF.
    EXPECT_TRUE(
        text.contains("LoadINIParameters\r\n0000\r\nCould not find file '" + dir.filePath("absent.ini") + "'.\r\n"));
}

TEST_F(SettingsFile, GarbageHugeLinesAndNoFinalNewlineDoNotBreakTheReader)
{
    QByteArray junk;
    // Holds each byte value once, including the line end, so it splits into two lines. Two equal
    // signs cannot stand side by side in it, so it contains no marker.
    for (int i = 0; i < 256; ++i) junk += char(i);
    // 10 MiB is 160 times the reader's line limit. The marker after it lies in a later piece and
    // is skipped with the rest of the line, and reading must resume exactly at the CatalogName
    // line.
    QByteArray huge(10 * 1024 * 1024, 'x');
    write(junk + "\n" + huge + "==> swallowed\nCatalogName==> after the long line\n" + junk + "\nDataBaseType==> 4");
    const ConnectionSettings s = LoadINIParameters();
    EXPECT_EQ(s.CatalogName, "after the long line");
    EXPECT_EQ(s.DataBaseType, "4");
}

TEST_F(SettingsFile, UserSettingCanvasWinsOverTheFile)
{
    write("MainCanvas==> No\n");
    SaveUserSetting(QStringLiteral("Canvas"), QStringLiteral("yes"));
    EXPECT_EQ(LoadINIParameters().Canvas, "yes");
    // Removing the stored value shows that the file's value comes back, and leaves nothing behind
    // for other tests.
    QSettings(QStringLiteral("pelvarine"), QStringLiteral("pelvarine")).remove(QStringLiteral("Settings/Canvas"));
    EXPECT_EQ(LoadINIParameters().Canvas, "No");
}

// The file's parameters alone: the same connection as LoadINIParameters
// gives, and the file's own canvas whatever the user set.
TEST_F(SettingsFile, TheFileAloneGivesTheSameConnectionAndItsOwnCanvas)
{
    write("MainDBPath==> /data/main\nMainDBName==> main.sqlite\nSystemDBName==> dict.sqlite\n"
          "DataBaseType==> 4\nCatalogName==> c\nMainDBUser==> u\nMainDBPassword==> p\nMainCanvas==> No\n");
    SaveUserSetting(QStringLiteral("Canvas"), QStringLiteral("yes"));
    const ConnectionSettings full = LoadINIParameters(), file = LoadINIConnectionParameters();
    // Both results have been taken by now, so the stored value can go before the checks.
    QSettings(QStringLiteral("pelvarine"), QStringLiteral("pelvarine")).remove(QStringLiteral("Settings/Canvas"));
    EXPECT_EQ(full.Canvas, "yes");
    EXPECT_EQ(file.Canvas, "No");
    EXPECT_EQ(file.SystemDBFile, full.SystemDBFile);
    EXPECT_EQ(file.MainDataSource, full.MainDataSource);
    EXPECT_EQ(file.WorkgroupFile, full.WorkgroupFile);
    EXPECT_EQ(file.DataBaseType, full.DataBaseType);
    EXPECT_EQ(file.CatalogName, full.CatalogName);
    EXPECT_EQ(file.MainDBUser, full.MainDBUser);
    EXPECT_EQ(file.MainDBPassword, full.MainDBPassword);
    // Comparing the two results would miss a mistake they share, so one path is also checked
    // against its literal value.
    EXPECT_EQ(file.MainDataSource, "/data/main/main.sqlite");
}
