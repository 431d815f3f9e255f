#include "common/Openers.h"

#include "common/Messages.h"
#include "testing/TestEnvironment.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// Stands in for the desktop: records what would have been opened.
class Desktop : public QObject {
    Q_OBJECT
public:
    // ftp, javascript and smb are registered although OpenUrl refuses them: if such an address did
    // get through, it would be recorded here and fail the test instead of reaching the real
    // desktop.
    Desktop()
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Handlers are registered for the whole process, so they must be withdrawn before this object
    // dies; otherwise QDesktopServices would keep a pointer to it.
    ~Desktop() override
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name "open", so it has to remain a slot of a Q_OBJECT
    // class; the moc include at the end of the file supplies the code for that.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

TEST(Openers, OnlyWebAndMailAddressesOpen)
{
    Desktop desktop;
    struct Case {
        const char *address;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"mailto:support@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"/usr/bin/xterm", false},
        {"smb://server/share", false},
        {"", false},
        {"https://", false},
    };
    for (const Case &c : cases) {
        // One recorder serves the whole table, so it is emptied before each address.
        desktop.opened.clear();
        EXPECT_EQ(OpenUrl(QString::fromLatin1(c.address)), c.opens) << c.address;
        // The count is checked as well as the answer, since a false answer alone would not prove
        // that nothing was opened.
        EXPECT_EQ(desktop.opened.size(), c.opens ? 1 : 0) << c.address;
    }
}

TEST(Openers, FilesOpenInTheViewerButProgramsNever)
{
    Testing::RecordingPresenter presenter;
    // The lookup answers a key with the key itself, so the table below can name message keys
    // instead of texts.
    SetMessageLookup([](const QString &key) { return key == "pelvarine" ? QString() : key; });
    Desktop desktop;
    QTemporaryDir dir;
    // Creates a file and returns its full path. The permissions are set explicitly after writing,
    // so the execute bit depends on the argument alone.
    auto write = [&](const QString &name, const QByteArray &bytes, bool executable) {
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) p |= QFile::ExeOwner;
        f.setPermissions(p);
        return f.fileName();
    };
    struct Case {
        QString path;
        bool opens;
        const char *message;
    };
    // The refused files exercise different tests: "run.sh" and "launcher.desktop" fall to their
    // suffix, "innocent.txt" to its execute bit, and "script" to its content. The folder itself
    // counts as missing, because OpenFile looks for a file.
    const Case cases[] = {
        {write("report.txt", "plain text\n", false), true, ""},
        {write("drawing.pdf", "%PDF-1.4\n", false), true, ""},
        {write("run.sh", "#!/bin/sh\necho hi\n", false), false, "CannotOpenProgramFile"},
        {write("launcher.desktop", "[Desktop Entry]\nExec=xterm\n", false), false, "CannotOpenProgramFile"},
        {write("innocent.txt", "#!/bin/sh\nrm -rf ~\n", true), false, "CannotOpenProgramFile"},
        {write("script", "#!/bin/sh\necho\n", false), false, "CannotOpenProgramFile"},
        {dir.path() + "/missing.txt", false, "MissingFile"},
        {dir.path(), false, "MissingFile"},
    };
    for (const Case &c : cases) {
        desktop.opened.clear();
        presenter.boxes.clear();
        EXPECT_EQ(OpenFile(c.path), c.opens) << c.path.toStdString();
        EXPECT_EQ(desktop.opened.size(), c.opens ? 1 : 0) << c.path.toStdString();
        // A null text equals an empty one, so the "" of the files that open also passes when no
        // box was shown.
        EXPECT_EQ(presenter.boxes.empty() ? QString() : presenter.boxes[0].text, QString::fromLatin1(c.message))
            << c.path.toStdString();
    }
    // Takes the lookup away again so that it does not carry over into other tests of the process.
    SetMessageLookup({});
}

TEST(Openers, FileExtensionAndNumberSequences)
{
    struct Case {
        const char *name, *extension;
    };
    for (const Case &c : {Case{"report.tl", "tl"}, Case{"noext", ""}, Case{"trailing.", ""},
                          Case{"/a.b/file", "b/file"}, Case{"archive.tar.gz", "gz"}})
        EXPECT_EQ(GetFileExtension(c.name), QString::fromLatin1(c.extension)) << c.name;
    EXPECT_EQ(GetNumberSequence(1), (std::vector<qint16>{0, 1, 2, 3, 4}));
    EXPECT_EQ(GetNumberSequence(2), (std::vector<qint16>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(GetNumberSequence(3).empty());
}

#include "Openers_test.moc"
