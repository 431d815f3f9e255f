/*
 * Checks the data-file dialogs and the reading and writing of text lines. The dialog tests put a
 * scripted chooser in place of the real one and a recording presenter in place of the message
 * boxes, so that they can compare what was asked and what was shown. The file tests write exact
 * bytes into a temporary folder, read them back through ReadTextLines and compare the lines, the
 * reason for a refusal and the line at fault. Limits are tested on both sides, with input that
 * just fits and input that is just over.
 */
#include "common/DataFiles.h"

#include "platform/FileChooser.h"
#include "testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

using MivoCommon::TextList;
using Platform::FileDialogAnswer;

// Answers file dialogs without showing one. It installs itself on construction and puts the
// previous chooser back on destruction, so it must live as long as the dialogs it answers, and
// nested ones must end in reverse order.
class ScriptedChooser : public Platform::FileChooser {
public:
    ScriptedChooser() : m_previous(Platform::setFileChooser(this)) {}
    ~ScriptedChooser() override { Platform::setFileChooser(m_previous); }
    FileDialogAnswer choose(const Platform::FileDialogRequest &request) override
    {
        // Recorded before the answer goes back, so a test can look at the request whatever the
        // outcome of the dialog was.
        requests.push_back(request);
        return answer;
    }
    std::vector<Platform::FileDialogRequest> requests;
    FileDialogAnswer answer;

private:
    Platform::FileChooser *m_previous;
};

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened from passing for an empty one where a test
    // expects no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The assertions need a function that returns void, and a failure leaves only this helper: the
// calling test goes on. The file is closed on return, so the bytes are on disk before the caller
// reads them.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(DataFileDialog, TitleFilterAndKindFollowTheMode)
{
    struct Case {
        int mode;
        QString title;
        Platform::FileDialogKind kind;
    };
    const std::vector<Case> cases = {
        {1, "Open", Platform::FileDialogKind::Open},
        {2, "Save As", Platform::FileDialogKind::Save},
        {3, "Kept title", Platform::FileDialogKind::Save}, // another mode keeps the dialog's title
    };
    for (const Case &c : cases) {
        // Made anew for each case, so that the count of one request below belongs to this case
        // alone.
        ScriptedChooser chooser;
        Testing::RecordingPresenter presenter;
        chooser.answer = {FileDialogAnswer::Chosen, "/data/m.td", 0, {}};
        Platform::CommonDialog dialog;
        dialog.setDialogTitle("Kept title");
        // Set to the opposite of what is expected, so the check below proves that the call itself
        // turned it off.
        dialog.setCancelError(true);
        EXPECT_EQ(MivoCommon::ChooseDataFile(dialog, c.mode), "/data/m.td");
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].title, c.title) << c.mode;
        EXPECT_EQ(chooser.requests[0].kind, c.kind) << c.mode;
        EXPECT_EQ(chooser.requests[0].filter, "Data File (*.td)|*.td");
        EXPECT_FALSE(dialog.CancelError());
        EXPECT_TRUE(presenter.boxes.empty());
    }
}

TEST(DataFileDialog, FilterTextFromTheFilterList)
{
    TextList two(2);
    two[0] = "Pictures";
    two[1] = "*.png";
    two[2] = "*.jpg";
    // An upper bound of 0 leaves room for the description only, which must give an empty filter
    // and not a description with empty brackets.
    TextList onlyDescription(0);
    onlyDescription[0] = "Nothing";
    EXPECT_EQ(MivoCommon::FileDialogFilter(two), "Pictures (*.png;*.jpg)|*.png;*.jpg");
    EXPECT_EQ(MivoCommon::FileDialogFilter(onlyDescription), "");
}

// One dialog object serves both calls. After the first it has answered with /data/first.td, and a
// cancelled second call must not hand that name out again.
TEST(DataFileDialog, CancelAnswersEmptyWithoutAMessageEvenAfterAnEarlierChoice)
{
    ScriptedChooser chooser;
    Testing::RecordingPresenter presenter;
    Platform::CommonDialog dialog;
    chooser.answer = {FileDialogAnswer::Chosen, "/data/first.td", 0, {}};
    ASSERT_EQ(MivoCommon::ChooseDataFile(dialog, 1), "/data/first.td");
    chooser.answer = {FileDialogAnswer::Cancelled, {}, 0, {}};
    EXPECT_EQ(MivoCommon::ChooseDataFile(dialog, 1), "");
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST(DataFileDialog, FailureShowsTheErrorWithTheExclamationIcon)
{
    ScriptedChooser chooser;
    Testing::RecordingPresenter presenter;
    chooser.answer = {FileDialogAnswer::Failed, {}, 20476, "Buffer too small"};
    Platform::CommonDialog dialog;
    EXPECT_EQ(MivoCommon::ChooseDataFile(dialog, 2), "");
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // The number comes first in the text of the box, with the description somewhere after it.
    EXPECT_TRUE(presenter.boxes[0].text.startsWith("20476"));
    EXPECT_TRUE(presenter.boxes[0].text.contains("Buffer too small"));
    // The mask keeps bits 4 to 6 of the style, so other bits that are set do not disturb the
    // comparison.
    EXPECT_EQ(presenter.boxes[0].style & 0x70, Platform::vbExclamation);
}

TEST(TextLines, WrittenWithCrLfInUtf8AndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.td");
    const TextList lines = TextList::fromItems({"a", "", "Größe µm;12,5", "b"});
    ASSERT_TRUE(MivoCommon::WriteTextLines(lines, path));
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows: unsplit, 9F and e would be read as one number.
    EXPECT_EQ(readBytes(path), QByteArray("a\r\n\r\nGr\xC3\xB6\xC3\x9F"
                                          "e \xC2\xB5m;12,5\r\nb\r\n"));
    const TextList back = MivoCommon::ReadTextLines(path);
    // The empty second entry counts as a line of its own, so four entries come back as four.
    EXPECT_EQ(back.UBound(), 4);
    EXPECT_EQ(back[0], "");
    EXPECT_EQ(back.items(), lines.items());

    // Writing replaces the content; no lines make an empty file.
    ASSERT_TRUE(MivoCommon::WriteTextLines(TextList(), path));
    EXPECT_EQ(readBytes(path), QByteArray());
    EXPECT_EQ(MivoCommon::ReadTextLines(path).UBound(), 0);
}

// The three paths fail for different reasons: a folder that does not exist, a path that is itself
// a folder, and an empty path, which is turned down before a file is opened.
TEST(TextLines, WriteFailsWhereNoFileCanBeMade)
{
    QTemporaryDir dir;
    EXPECT_FALSE(MivoCommon::WriteTextLines(TextList::fromItems({"a"}), dir.filePath("missing/m.td")));
    EXPECT_FALSE(MivoCommon::WriteTextLines(TextList::fromItems({"a"}), dir.path()));
    EXPECT_FALSE(MivoCommon::WriteTextLines(TextList::fromItems({"a"}), ""));
}

TEST(TextLines, EveryLineEndAndStrayByteReadsWithoutLosingALine)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    // In the mixed case CR LF ends "a" and an empty line, LF ends "b", the CR after it ends
    // another empty line, a lone CR ends "c", and the CR LF after that ends a third empty line:
    // seven lines with "d". In the last case C3 begins a two-byte sequence that the line end cuts
    // off, so the line is read in the old code page, where C3 is the letter that UTF-8 writes as
    // C3 83.
    const std::vector<Case> cases = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"no end on the last line", "a\r\nb", {"a", "b"}},
        {"cr only", "a\rb\r", {"a", "b"}},
        {"lf only", "a\nb\nc", {"a", "b", "c"}},
        {"mixed ends and empty lines", "a\r\n\r\nb\n\rc\r\r\nd", {"a", "", "b", "", "c", "", "d"}},
        {"one empty line", "\r\n", {""}},
        {"blank line at the end", "a\r\n\r\n", {"a", ""}},
        {"byte-order mark", "\xEF\xBB\xBFx;1\r\n", {"x;1"}},
        {"valid utf-8", "\xC3\xA4\r\n", {QString::fromUtf8("\xC3\xA4")}},
        {"old code page",
         "Gr\xF6\xDF"
         "e\r\nok",
         {QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                            "e"),
          "ok"}},
        {"broken utf-8 sequence", "a\xC3\r\nb", {QString::fromUtf8("a\xC3\x83"), "b"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath("in.td");
        writeBytes(path, c.bytes);
        const TextList got = MivoCommon::ReadTextLines(path);
        EXPECT_EQ(got.items(), c.lines) << c.name;
        EXPECT_EQ(got[0], "") << c.name;
    }
}

TEST(TextLines, NothingToReadGivesTheEmptyArray)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.td");
    writeBytes(empty, {});
    // An empty text, a missing file, a folder and a file of no bytes look the same to the caller
    // of the short form.
    for (const QString &path : {QString(), dir.filePath("missing.td"), dir.path(), empty})
        EXPECT_EQ(MivoCommon::ReadTextLines(path).UBound(), 0) << path.toStdString();
}

TEST(TextLines, LargeFileReadsEveryLineAcrossReadBoundaries)
{
    // About 50 MB of lines of varying length, so that line ends (and the CR of
    // a CR LF) fall on every side of the reader's buffer boundaries.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.td");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const qint64 target = 50LL * 1024 * 1024;
    int count = 0;
    QByteArray block;
    while (f.size() + block.size() < target) {
        ++count;
        // Each line starts with its own number and is filled with 0 to 96 letters, so a lost,
        // doubled or shifted line can be told from its text.
        block += QByteArray::number(count) + ';' + QByteArray(count % 97, 'x') + "\r\n";
        if (block.size() > (1 << 20)) {
            ASSERT_EQ(f.write(block), block.size());
            block.clear();
        }
    }
    block += "last line without an end";
    ASSERT_EQ(f.write(block), block.size());
    f.close();

    // Beyond the size of a data file: read with a limit to match.
    MivoCommon::TextFileLimits limits;
    // 64 MB leaves room for the 50 MB written; the default of 16 MB would refuse the file by its
    // size.
    limits.maxFileBytes = 64LL << 20;
    const MivoCommon::TextFileLines read = MivoCommon::ReadTextLines(path, limits);
    ASSERT_EQ(read.refusal, MivoCommon::TextFileRefusal::None);
    const TextList &lines = read.lines;
    // One more than count, for the last line that has no end.
    ASSERT_EQ(lines.UBound(), count + 1);
    for (int i : {1, 2, 96, 97, count / 2, count}) {
        const QString expected = QString::number(i) + u';' + QString(i % 97, u'x');
        ASSERT_EQ(lines[i], expected) << i;
    }
    for (int i = 1; i <= count; ++i)
        if (!lines[i].startsWith(QString::number(i) + u';'))
            FAIL() << "line " << i << ": " << lines[i].left(40).toStdString();
    EXPECT_EQ(lines[count + 1], "last line without an end");
}

// A file that breaks a limit is refused as soon as it does, with the line
// at fault; a NUL byte anywhere refuses it too.
TEST(TextLines, LimitsAndNulBytesRefuseTheFile)
{
    using MivoCommon::TextFileRefusal;
    struct Case {
        const char *name;
        QByteArray bytes;
        TextFileRefusal refusal;
        int line;
        QStringList lines;
    };
    MivoCommon::TextFileLimits limits;
    limits.maxFileBytes = 40;
    limits.maxLineBytes = 8;
    // Sizes are chosen around the limits of 40 and 8 bytes. Four letters and 18 line ends of two
    // bytes make exactly 40 and pass, while 14 times three bytes make 42 and do not. Lines of 8
    // bytes pass and 9 are refused. The NUL case gives its length of 9, since the text would
    // otherwise end at the NUL.
    const std::vector<Case> cases = {
        {"fine", "11\r\n0##1##25\r\n", TextFileRefusal::None, 0, {"11", "0##1##25"}},
        {"lines of the limit", "12345678\r\n12345678", TextFileRefusal::None, 0, {"12345678", "12345678"}},
        {"a line too long", "1\r\n123456789\r\n2", TextFileRefusal::LineTooLong, 2, {}},
        {"a last line too long", "1\r\n2\n123456789", TextFileRefusal::LineTooLong, 3, {}},
        {"a file of the limit", QByteArray(4, 'x') + QByteArray("\r\n").repeated(18), TextFileRefusal::None, 0, {}},
        {"a file too big", QByteArray("1\r\n").repeated(14), TextFileRefusal::TooBig, 0, {}},
        {"a NUL byte in a separator", QByteArray("11\r\n0#\0#1", 9), TextFileRefusal::NulByte, 2, {}},
        {"a NUL byte first", QByteArray(1, '\0'), TextFileRefusal::NulByte, 1, {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath("in.td");
        writeBytes(path, c.bytes);
        const MivoCommon::TextFileLines got = MivoCommon::ReadTextLines(path, limits);
        EXPECT_EQ(got.refusal, c.refusal) << c.name;
        EXPECT_EQ(got.line, c.line) << c.name;
        // A refused file must give no lines, not even the good ones before the fault. A case that
        // passes but lists no lines is checked for its refusal and line number only.
        if (c.refusal != TextFileRefusal::None) {
            EXPECT_EQ(got.lines.UBound(), 0) << c.name;
        } else if (!c.lines.isEmpty()) {
            EXPECT_EQ(got.lines.items(), c.lines) << c.name;
        }
    }
}

// A file of 64 MB in one line is refused by its size, before any of it is
// read; one under the size limit stops at the line limit, within the first
// piece read.
TEST(TextLines, ALargeOneLineFileIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    std::vector<std::pair<qint64, qint64>> reports;
    // Always answers true, so a stop in this test can come from the limits alone.
    auto progress = [&](qint64 done, qint64 total) {
        reports.emplace_back(done, total);
        return true;
    };
    const QString huge = dir.filePath("huge.td");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, '7');
        for (int i = 0; i < 64; ++i) ASSERT_EQ(f.write(block), block.size());
    }
    MivoCommon::TextFileLines got = MivoCommon::ReadTextLines(huge, MivoCommon::TextFileLimits(), progress);
    EXPECT_EQ(got.refusal, MivoCommon::TextFileRefusal::TooBig);
    EXPECT_TRUE(reports.empty()) << "refused by its size, nothing read";
    EXPECT_EQ(MivoCommon::ReadTextLines(huge).UBound(), 0);

    const QString longLine = dir.filePath("long.td");
    // 8 MB is under the 16 MB for a file, but the line limit of 65536 bytes is passed inside the
    // first piece of 256 KB. The progress is told only after a piece has been worked through, so
    // it hears nothing.
    writeBytes(longLine, QByteArray(8 << 20, '7'));
    got = MivoCommon::ReadTextLines(longLine, MivoCommon::TextFileLimits(), progress);
    EXPECT_EQ(got.refusal, MivoCommon::TextFileRefusal::LineTooLong);
    EXPECT_EQ(got.line, 1);
    EXPECT_TRUE(reports.empty()) << "refused within the first piece";
}

// The progress hears of every piece read, of the file's size, and stops the
// reading when it answers false.
TEST(TextLines, ProgressFollowsTheReadingAndCanStopIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("many.td");
    QByteArray bytes;
    // At least 3 MB, which is twelve pieces of 256 KB, so the progress is sure to be called more
    // than twice.
    for (int i = 0; bytes.size() < (3 << 20); ++i) bytes += QByteArray::number(i) + "##1.5##True\r\n";
    writeBytes(path, bytes);
    std::vector<qint64> done;
    auto all = MivoCommon::ReadTextLines(path, MivoCommon::TextFileLimits(), [&](qint64 d, qint64 total) {
        EXPECT_EQ(total, bytes.size());
        done.push_back(d);
        return true;
    });
    EXPECT_EQ(all.refusal, MivoCommon::TextFileRefusal::None);
    // Each line was written with exactly one LF, so counting them gives the number of lines.
    EXPECT_EQ(all.lines.UBound(), bytes.count('\n'));
    ASSERT_GT(done.size(), 2u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), bytes.size());

    int calls = 0;
    // Answers true to the first piece and false to the second. The count of 2 shows that the
    // progress is not asked again after it has stopped the reading, and the lines of both pieces
    // are dropped.
    auto stopped =
        MivoCommon::ReadTextLines(path, MivoCommon::TextFileLimits(), [&](qint64, qint64) { return ++calls < 2; });
    EXPECT_EQ(stopped.refusal, MivoCommon::TextFileRefusal::Cancelled);
    EXPECT_EQ(stopped.lines.UBound(), 0);
    EXPECT_EQ(calls, 2);
}

TEST(TextLines, TextOrDefault)
{
    EXPECT_EQ(MivoCommon::GetTextOrDefault("", "0"), "0");
    EXPECT_EQ(MivoCommon::GetTextOrDefault("12", "0"), "12");
    // A blank is text: only a text of length 0 is replaced by the default.
    EXPECT_EQ(MivoCommon::GetTextOrDefault(" ", "0"), " ");
}

} // namespace
