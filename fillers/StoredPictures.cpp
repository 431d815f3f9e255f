/*
 * Turns picture bytes into images and picture files into their stored form. Both ways pass through
 * DecodePicture, so a file is stored only if it can also be shown. The checks run from cheap to
 * costly: byte count, format, claimed dimensions, then the pixels.
 */
#include "fillers/StoredPictures.h"

#include "database/StoredFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace MivoDataBase {

namespace {

constexpr int ExtensionWidth = 6;
// What one decoded picture may take in memory, in megabytes.
constexpr int AllocationLimitMB = 256;

} // namespace

QImage DecodePicture(const QByteArray &content, QString *format)
{
    if (format) format->clear();
    if (content.isEmpty() || content.size() > MaxPictureFileBytes) return {};
    QByteArray bytes = content;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(AllocationLimitMB);
    const QByteArray kind = reader.format().toLower();
    QString name;
    if (kind == "bmp" || kind == "gif" || kind == "png")
        name = QString::fromLatin1(kind);
    else if (kind == "jpg" || kind == "jpeg")
        name = QStringLiteral("jpg");
    else
        return {};
    // The size is asked for before the pixels are decoded: a tiny file claiming 10000 x 10000 is
    // 100 million pixels, over the limit of 50 million, and is refused here.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide
        || static_cast<qint64>(size.width()) * size.height() > MaxPicturePixels)
        return {};
    const QImage picture = reader.read();
    if (picture.isNull()) return {};
    if (format) *format = name;
    return picture;
}

QImage DecodeStoredPicture(const QByteArray &stored)
{
    if (stored.size() < 1 + ExtensionWidth) return {};
    // Seven bytes come off the end, the zero byte and the six of the extension.
    return DecodePicture(stored.left(stored.size() - 1 - ExtensionWidth));
}

QByteArray StoredPictureFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > MaxPictureFileBytes) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // One byte more than allowed is requested, so a file that grew after the size check is
    // noticed.
    const QByteArray content = file.read(MaxPictureFileBytes + 1);
    if (file.error() != QFileDevice::NoError || content.size() > MaxPictureFileBytes) return {};
    QString format;
    if (DecodePicture(content, &format).isNull()) return {};
    return StoredFileValue(content, format);
}

} // namespace MivoDataBase
