/*
 * Builds the filter of a file dialog, runs the dialog, and moves lists of text lines to and from
 * disk. ChooseDataFile passes a fixed filter list through ShowFileDialog to FileDialogFilter.
 * Reading is one loop that takes the file in pieces, looks for line ends byte by byte and decodes
 * a line only once it is whole, so a character or a CR LF split between two pieces still reads
 * correctly. Entry 0 of a list is never a line of text: in a filter list it is the description,
 * and the writer skips it.
 */
#include "common/DataFiles.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "platform/FileChooser.h"
#include "platform/MessagePresenter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace MivoCommon {

QString FileDialogFilter(const TextList &filterList)
{
    const int n = filterList.UBound();
    // Entry 0 is only the description, so an upper bound of 0 means there is no pattern to build a
    // filter from.
    if (n <= 0) return QString();
    QString joined;
    for (int i = 1; i <= n; ++i) joined += filterList[i] + u';';
    if (joined.size() > 1) joined.chop(1);
    return filterList[0] + QStringLiteral(" (") + joined + QStringLiteral(")|") + joined;
}

QString ShowFileDialog(Platform::CommonDialog &dialog, int mode, const TextList &filterList)
{
    const QString filter = FileDialogFilter(filterList);
    if (mode == 1)
        dialog.setDialogTitle(QStringLiteral("Open"));
    else if (mode == 2)
        dialog.setDialogTitle(QStringLiteral("Save As"));
    dialog.setCancelError(false);
    dialog.setFilter(filter);
    // Only mode 1 opens; every other mode, also one that set no title above, shows the save
    // dialog.
    const bool shown = mode == 1 ? dialog.ShowOpen() : dialog.ShowSave();
    if (!shown) {
        const int number = dialog.LastErrorNumber();
        ShowErrorMessage(number != 0 ? QString::number(number) : QStringLiteral("0000"), dialog.LastErrorText(),
                         Platform::vbExclamation);
        return QString();
    }
    return dialog.FileName();
}

QString ChooseDataFile(Platform::CommonDialog &dialog, int mode)
{
    TextList filters(1);
    filters[0] = QStringLiteral("Data File");
    filters[1] = QStringLiteral("*.td");
    return ShowFileDialog(dialog, mode, filters);
}

bool WriteTextLines(const TextList &lines, const QString &path)
{
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    static const QByteArray lineEnd("\r\n");
    for (int i = 1; i <= lines.UBound(); ++i) {
        const QByteArray bytes = lines[i].toUtf8() + lineEnd;
        if (file.write(bytes) != bytes.size()) return false;
    }
    // Written bytes may still wait in the buffer, so a full disk can show first when close flushes
    // them; the error is asked for after that.
    file.close();
    return file.error() == QFileDevice::NoError;
}

namespace {

// Turns the bytes of one line into text: UTF-8 when they are valid UTF-8,
// else the old single-byte code page, so that no byte of the line is lost.
class LineDecoder {
public:
    QString decode(QByteArrayView bytes)
    {
        bool ascii = true;
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) return QString::fromLatin1(bytes);
        // Stateless makes a sequence cut off by the end of the line an error at once, which sends
        // the line on to the old code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) return text;
        if (m_legacy.isValid()) {
            // One decoder serves all lines, so what an earlier line left in it, its error
            // included, is cleared first.
            m_legacy.resetState();
            text = m_legacy.decode(bytes);
            if (!m_legacy.hasError()) return text;
        }
        return QString::fromLatin1(bytes);
    }

private:
    QStringDecoder m_legacy{"windows-1252", QStringDecoder::Flag::Stateless};
};

} // namespace

TextFileLines ReadTextLines(const QString &path, const TextFileLimits &limits, const ReadProgress &progress)
{
    TextFileLines out;
    auto refuse = [&](TextFileRefusal refusal, int line) {
        out.lines = TextList();
        out.refusal = refusal;
        out.line = line;
        return out;
    };
    if (path.isEmpty() || !QFileInfo::exists(path) || !FileExists(path)) return out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    // The size first: a file that is too big is not read at all.
    const qint64 total = file.size();
    if (total > limits.maxFileBytes) return refuse(TextFileRefusal::TooBig, 0);

    TextList &lines = out.lines;
    LineDecoder decoder;
    QByteArray pending; // bytes of the line being read
    bool afterCR = false;
    bool first = true;
    bool open = false; // a line has begun and has not ended yet
    constexpr qint64 chunkSize = 256 << 10;
    qint64 done = 0;
    QByteArray chunk;
    // At the top of the loop done is at most the limit, so at least one byte is asked for. With a
    // limit of 40 the first read asks for 41 bytes, and getting all 41 proves the file too big.
    for (;;) {
        // A file that grew after its size was taken is not read beyond the limit.
        chunk = file.read(std::min(chunkSize, limits.maxFileBytes + 1 - done));
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) return refuse(TextFileRefusal::None, 0);
            break;
        }
        done += chunk.size();
        if (done > limits.maxFileBytes) return refuse(TextFileRefusal::TooBig, 0);
        qsizetype from = 0;
        if (first) {
            first = false;
            if (chunk.startsWith("\xEF\xBB\xBF")) from = 3; // a byte-order mark is not text
        }
        qsizetype start = from;
        for (qsizetype i = from; i < chunk.size(); ++i) {
            const char c = chunk[i];
            if (c == '\0') return refuse(TextFileRefusal::NulByte, lines.UBound() + 1);
            // The CR has already ended the line. The flag lives outside the loop over the pieces,
            // so the pair is also recognised when the LF is the first byte of the next piece.
            if (c == '\n' && afterCR) { // the LF of a CR LF
                afterCR = false;
                start = i + 1;
                continue;
            }
            afterCR = false;
            if (c != '\r' && c != '\n') {
                // Counts the bytes kept from earlier pieces plus this one's, the current byte
                // included: with a limit of 8 the ninth byte refuses the file.
                if (pending.size() + (i + 1 - start) > limits.maxLineBytes)
                    return refuse(TextFileRefusal::LineTooLong, lines.UBound() + 1);
                continue;
            }
            pending.append(chunk.constData() + start, i - start);
            lines.append(decoder.decode(pending));
            pending.clear();
            open = false;
            afterCR = c == '\r';
            start = i + 1;
        }
        // The rest of the piece is saved before the next read replaces it. A piece that ends
        // exactly at a line end leaves open false, so no empty line is added at the end of the
        // file.
        if (start < chunk.size()) {
            pending.append(chunk.constData() + start, chunk.size() - start);
            open = true;
        }
        if (progress && !progress(done, total)) return refuse(TextFileRefusal::Cancelled, 0);
    }
    if (open) lines.append(decoder.decode(pending));
    return out;
}

TextList ReadTextLines(const QString &path) { return ReadTextLines(path, TextFileLimits()).lines; }

QString GetTextOrDefault(const QString &text, const QString &defaultText)
{
    return text.isEmpty() ? defaultText : text;
}

} // namespace MivoCommon
