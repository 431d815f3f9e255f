/*
 * Exercises the stored-file functions with real files: the byte layout and the way back, the
 * refusals, the temporary copies, and the opening of database records. The StoredFile tests work
 * in a folder of their own and compare log counts before and after a call to tell a reported
 * failure from a silent one. The OpenStoredFile tests insert rows, call OpenDBFile and look at
 * what reached Viewer, which takes the place of the desktop for file URLs.
 */
#include "database/StoredFiles.h"

#include "common/Files.h"
#include "database/WriteFixture_test.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

using namespace MivoDataBase;

namespace {

// Hands the path back so that a call can be nested in the one under test; the file is closed by
// then, its content flushed.
QString WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one; otherwise the
    // "empty.txt" case would pass with no file there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The temporary folder lies inside dir, so it disappears with the fixture. TearDown resets the
// setting before dir is destroyed, and the next test starts with a new folder.
class StoredFile : public ::testing::Test {
protected:
    void SetUp() override { MivoCommon::SetTempFolder(dir.path() + "/temp"); }
    void TearDown() override { MivoCommon::SetTempFolder(QString()); }
    static int LogCount(const QString &procedure) { return WriteTesting::LogCount(procedure); }
    QTemporaryDir dir;
};

// Captures what would be handed to the desktop's viewer.
class Viewer : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name, so "open" must match the slot below and the class needs its
    // Q_OBJECT. The handler is registered for as long as the object lives.
    Viewer() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~Viewer() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toLocalFile(); }
};

} // namespace

TEST_F(StoredFile, TheStoredLayoutAndTheWayBack)
{
    struct Case {
        const char *name;
        QByteArray content;
        const char *extension;
    };
    // Each case has its own edge: a zero byte inside the content and no extension, two dots in the
    // name, a large file, an empty file, and an extension that fills all six places without
    // padding.
    const std::vector<Case> cases = {
        {"drawing.pdf", "0123456789", "pdf"},
        {"noextension", QByteArray("a\0b", 3), ""},
        {"archive.tar.GZ", QByteArray(70000, 'x'), "GZ"},
        {"empty.txt", "", "txt"},
        {"six.abcdef", "z", "abcdef"},
    };
    for (const Case &c : cases) {
        const QString source = WriteFile(dir.path() + "/" + c.name, c.content);
        Db::Field field{"FileContent", Db::adLongVarBinary, 0, {}};
        ASSERT_TRUE(SaveFileToDB(field, source)) << c.name;
        const QByteArray value = field.value.toByteArray();
        // Seven is the zero byte plus the six places of the extension: "drawing.pdf" has 10 bytes
        // of content, so 17 in all, with the zero at index 10.
        ASSERT_EQ(value.size(), c.content.size() + 7) << c.name;
        EXPECT_EQ(value.left(c.content.size()), c.content) << c.name;
        EXPECT_EQ(value.at(c.content.size()), '\0') << c.name;
        EXPECT_EQ(value.right(6), QByteArray(c.extension).rightJustified(6, ' ')) << c.name;

        // Written back twice to one path: the read-only copy is replaced.
        for (int round = 0; round < 2; ++round) {
            // Set anew in each round because the load appends the extension; reused, it would
            // become "back.pdf.pdf" and nothing would be replaced.
            QString path = dir.path() + "/back";
            ASSERT_TRUE(LoadFileFromDB(field, path)) << c.name;
            // Without an extension the dot is still added, so that case ends in "back.".
            EXPECT_EQ(path, dir.path() + "/back." + c.extension) << c.name;
            EXPECT_EQ(ReadFile(path), c.content) << c.name;
            EXPECT_EQ(QFileInfo(path).permissions()
                          & (QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther),
                      QFileDevice::Permissions())
                << c.name;
        }
        // The last copy is read-only, so write permission comes back before the removal.
        QFile::setPermissions(dir.path() + "/back." + c.extension, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(dir.path() + "/back." + c.extension);
    }
}

TEST_F(StoredFile, WhatCannotBeStoredOrWrittenBack)
{
    const int before = LogCount("SaveFileToDB");
    Db::Field field{"FileContent", Db::adLongVarBinary, 0, QByteArray("keep")};
    // Three silent refusals: no such file, a name hidden by its leading dot, and a folder.
    EXPECT_FALSE(SaveFileToDB(field, dir.path() + "/missing.pdf"));
    EXPECT_FALSE(SaveFileToDB(field, WriteFile(dir.path() + "/.hidden", "h")));
    EXPECT_FALSE(SaveFileToDB(field, dir.path()));
    EXPECT_EQ(LogCount("SaveFileToDB"), before); // not reported
    // "extension" has nine characters, over the limit of six, and this refusal is logged.
    EXPECT_FALSE(SaveFileToDB(field, WriteFile(dir.path() + "/long.extension", "l")));
    EXPECT_EQ(LogCount("SaveFileToDB"), before + 1);
    // None of the four refused calls may touch the value already in the field.
    EXPECT_EQ(field.value.toByteArray(), QByteArray("keep"));

    const int loads = LogCount("LoadFileFromDB");
    // A Null and a value of five bytes, below the minimum of seven; each adds one report and
    // leaves the path alone.
    for (const QVariant &value : {QVariant(), QVariant(QByteArray("short"))}) {
        QString path = dir.path() + "/out";
        EXPECT_FALSE(LoadFileFromDB({"FileContent", Db::adLongVarBinary, 0, value}, path));
        EXPECT_EQ(path, dir.path() + "/out");
    }
    EXPECT_EQ(LogCount("LoadFileFromDB"), loads + 2);
}

// A stored extension that no file name can end with (written by another
// program or damaged) is refused when the file is read back: no file is
// left behind and no path is handed on.
TEST_F(StoredFile, AnExtensionNoFileNameCanHoldIsRefusedOnTheWayBack)
{
    const QByteArray content("bytes");
    // The lengths are given because a literal would end at its first zero byte. In "txt\0" the
    // zero comes last, and trimming removes blanks but not a NUL.
    const QList<QByteArray> extensions = {QByteArray("pd\0f", 4), QByteArray("\0\0\0\0\0\0", 6), QByteArray("txt\0", 4),
                                          QByteArray("/../x", 5)};
    for (const QByteArray &extension : extensions) {
        // Put together by hand, so the bytes tested do not depend on StoredFileValue.
        const QByteArray value = content + '\0' + extension.rightJustified(6, ' ');
        ASSERT_EQ(value.size(), content.size() + 7);
        const Db::Field field{"FileContent", Db::adLongVarBinary, 0, value};
        const int loads = LogCount("LoadFileFromDB");
        QString path = dir.path() + "/out";
        EXPECT_FALSE(LoadFileFromDB(field, path)) << extension.toHex().toStdString();
        EXPECT_EQ(path, dir.path() + "/out");
        EXPECT_EQ(WriteTemporaryCopy(field, "TempDocument"), QString()) << extension.toHex().toStdString();
        // Two reports: one from the direct call, one from the load inside WriteTemporaryCopy.
        EXPECT_EQ(LogCount("LoadFileFromDB"), loads + 2);
        // Nothing written, here or in the private temporary folder (which holds the error log).
        const auto written = [](const QString &folder, const QString &pattern) {
            // Hidden and system entries are listed too, so that a leftover with an odd name or a
            // broken link would show.
            return QDir(folder)
                .entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)
                .join(u' ')
                .toStdString();
        };
        EXPECT_EQ(written(dir.path(), "out*"), "") << extension.toHex().toStdString();
        EXPECT_EQ(written(MivoCommon::GetTempFolder(), "TempDocument*"), "") << extension.toHex().toStdString();
    }
}

// A stored extension with a folder separator would write the file into a
// folder whose name is the path and a dot, where one exists: refused, and
// nothing written there either.
TEST_F(StoredFile, AnExtensionWithAFolderSeparatorWritesNoFileIntoTheFolderOfTheDottedName)
{
    // With this folder in place, "out" plus a dot plus "/x" would be a valid path to a file "x"
    // inside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out."));
    for (const QByteArray &extension : {QByteArray("/x"), QByteArray("/../y"), QByteArray("a/b")}) {
        SCOPED_TRACE(extension.toStdString());
        const Db::Field field{"FileContent", Db::adLongVarBinary, 0,
                              QByteArray("bytes") + '\0' + extension.rightJustified(6, ' ')};
        const int loads = LogCount("LoadFileFromDB");
        QString path = dir.path() + "/out";
        EXPECT_FALSE(LoadFileFromDB(field, path));
        EXPECT_EQ(path, dir.path() + "/out");
        EXPECT_EQ(LogCount("LoadFileFromDB"), loads + 1);
        EXPECT_EQ(QDir(dir.path() + "/out.").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        // "/../y" would land here, beside "out." and not in it. Only files are listed, so the
        // folders themselves do not count.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(StoredFile, TemporaryCopiesArePrivateAndReplaceTheirPredecessor)
{
    const Db::Field first{"F", Db::adLongVarBinary, 0, StoredFileValue("one", "txt")};
    const Db::Field second{"F", Db::adLongVarBinary, 0, StoredFileValue("two", "txt")};
    const QString a = WriteTemporaryCopy(first, "TempDocument");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a.startsWith(MivoCommon::GetTempFolder() + "TempDocument"));
    EXPECT_TRUE(a.endsWith(".txt"));
    // Every permission except reading by the owner.
    const auto others = QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                        | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(a).permissions() & others, QFileDevice::Permissions());
    // Same base name and extension as the first copy, so this one takes its place: the names
    // differ by their random part and the first file is gone.
    const QString b = WriteTemporaryCopy(second, "TempDocument");
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(ReadFile(b), QByteArray("two"));
}

namespace {

// Reads the installed CommonFile, DocumentFile and Document tables.
class OpenStoredFile : public WriteTesting::WriteTest {};

} // namespace

TEST_P(OpenStoredFile, FromTheDatabaseOrFromItsPath)
{
    const QString onDisk = WriteFile(install->folder() + "/plan.txt", "on disk");
    // Row 1 holds its content, row 2 names a file that exists and row 3 one that does not.
    // Document 8 is tied to row 1 through DocumentFile.
    row("CommonFile", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "LocationType, FileContent",
        {true, StoredFileValue("held inside", "txt")});
    row("CommonFile", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "LocationType, FileLocation", {false, onDisk});
    row("CommonFile", 3, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "LocationType, FileLocation",
        {false, install->folder() + "/gone.txt"});
    row("Document", 8, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"Manual"});
    row("DocumentFile", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "CommonFileID, DocumentID", {1, 8});

    Viewer viewer;
    EXPECT_TRUE(OpenDBFile("1", MivoCommon::EmptyDate(), 5));
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_TRUE(viewer.opened[0].startsWith(MivoCommon::GetTempFolder() + "TempDocument"));
    // Read before the document is opened below, because that copy has the same base name and
    // extension and replaces this one.
    EXPECT_EQ(ReadFile(viewer.opened[0]), QByteArray("held inside"));

    EXPECT_TRUE(OpenDBFile("2", MivoCommon::EmptyDate(), 5));
    ASSERT_EQ(viewer.opened.size(), 2);
    EXPECT_EQ(viewer.opened[1], QFileInfo(onDisk).absoluteFilePath());

    // Any kind other than 5 takes the id as a document's: 8 leads to CommonFile 1 and so to the
    // same content.
    EXPECT_TRUE(OpenDBFile("8", MivoCommon::EmptyDate(), 3)); // the document's file
    ASSERT_EQ(viewer.opened.size(), 3);
    EXPECT_EQ(ReadFile(viewer.opened[2]), QByteArray("held inside"));

    // The record is found and its path is not empty, so the refusal comes from opening the file
    // and shows a message box.
    EXPECT_FALSE(OpenDBFile("3", MivoCommon::EmptyDate(), 5)); // the path names no file
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "The file cannot be found.");
    EXPECT_FALSE(OpenDBFile("99", MivoCommon::EmptyDate(), 5));
    // Put into the query unchanged, this text would match document 8; it must open nothing.
    EXPECT_FALSE(OpenDBFile("1 OR 1=1", MivoCommon::EmptyDate(), 3));
    // The unknown id and the malformed one end without a file opened and without a further box.
    EXPECT_EQ(viewer.opened.size(), 3);
    EXPECT_EQ(presenter->boxes.size(), 1u);
}

PELVARINE_BOTH_ENGINES(OpenStoredFile);

#include "StoredFiles_test.moc"
