// Pictures decoded from memory by their content, within limits, and picture
// files stored with the extension of what they hold.

#include "fillers/StoredPictures.h"

#include "database/StoredFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace MivoDataBase;

QByteArray Encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Empty when this Qt cannot write the format (GIF).
    return picture.save(&buffer, format) ? bytes : QByteArray();
}

QImage Red(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

// A BMP header that claims a picture of the size, without its pixels.
QByteArray BmpHeaderOnly(qint32 width, qint32 height)
{
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54 + 16, b.data() + 2);
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(width, b.data() + 18);
    qToLittleEndian<qint32>(height, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(24, b.data() + 28);
    return b + QByteArray(16, '\0');
}

TEST(StoredPictures, FormatsAreToldByTheContent)
{
    struct Case {
        const char *writeAs;
        QString format;
    };
    for (const Case &c : {Case{"PNG", "png"}, Case{"BMP", "bmp"}, Case{"JPG", "jpg"}, Case{"GIF", "gif"}}) {
        const QByteArray bytes = Encoded(Red(5, 3), c.writeAs);
        if (bytes.isEmpty()) continue; // a format this Qt cannot write
        QString format;
        const QImage picture = DecodePicture(bytes, &format);
        EXPECT_EQ(picture.size(), QSize(5, 3)) << c.writeAs;
        EXPECT_EQ(format, c.format);
        // The stored extension is not looked at.
        EXPECT_EQ(DecodeStoredPicture(StoredFileValue(bytes, "exe")).size(), QSize(5, 3)) << c.writeAs;
    }
}

TEST(StoredPictures, WhatIsNoPictureOrTooLargeIsRefused)
{
    QString format = "kept?";
    EXPECT_TRUE(DecodePicture("MZ\x90\x00 an executable", &format).isNull());
    EXPECT_TRUE(format.isEmpty());
    EXPECT_TRUE(DecodePicture("%PDF-1.4").isNull());
    EXPECT_TRUE(DecodePicture(QByteArray()).isNull());
    // A damaged picture: its first half.
    const QByteArray png = Encoded(Red(40, 40), "PNG");
    EXPECT_TRUE(DecodePicture(png.left(png.size() / 2)).isNull());
    // Beyond the side limit, and a small file claiming a huge picture.
    EXPECT_TRUE(DecodePicture(Encoded(Red(MaxPictureSide + 1, 1), "PNG")).isNull());
    EXPECT_FALSE(DecodePicture(Encoded(Red(2000, 1), "PNG")).isNull());
    EXPECT_TRUE(DecodePicture(BmpHeaderOnly(10000, 10000)).isNull());
    // Stored forms too short to hold anything.
    EXPECT_TRUE(DecodeStoredPicture("abc").isNull());
    EXPECT_TRUE(DecodeStoredPicture(StoredFileValue(QByteArray(), "png")).isNull());
}

TEST(StoredPictures, AFileIsStoredWithTheExtensionOfItsContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    const QByteArray png = Encoded(Red(4, 3), "PNG");
    const QByteArray jpg = Encoded(Red(4, 3), "JPG");
    struct Case {
        QString name;
        QByteArray bytes;
        QByteArray extension; // empty: refused
    };
    const std::vector<Case> cases = {
        {"plan.png", png, "   png"},         {"plan.exe", png, "   png"}, {"plan.jpeg", jpg, "   jpg"},
        {"plan.verylongext", jpg, "   jpg"}, {"plan", png, "   png"},     {"fake.jpg", "#!/bin/sh\nrm -rf /\n", ""},
        {"empty.bmp", QByteArray(), ""},
    };
    for (const Case &c : cases) {
        const QByteArray stored = StoredPictureFile(write(c.name, c.bytes));
        if (c.extension.isEmpty()) {
            EXPECT_TRUE(stored.isEmpty()) << c.name.toStdString();
            continue;
        }
        ASSERT_EQ(stored.size(), c.bytes.size() + 7) << c.name.toStdString();
        EXPECT_EQ(stored.left(c.bytes.size()), c.bytes);
        EXPECT_EQ(stored.at(c.bytes.size()), '\0');
        EXPECT_EQ(stored.right(6), c.extension) << c.name.toStdString();
    }
    EXPECT_TRUE(StoredPictureFile(dir.filePath("missing.png")).isEmpty());
    EXPECT_TRUE(StoredPictureFile(dir.path()).isEmpty());
    EXPECT_TRUE(StoredPictureFile(QString()).isEmpty());
}

} // namespace
