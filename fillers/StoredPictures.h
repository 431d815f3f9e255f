#pragma once
// Pictures kept in the database in the stored-file format (the bytes, one
// zero byte, the extension right-aligned in six characters). They are
// decoded from memory, by their content and never by their extension, and
// only within limits of size; nothing stored is written out or opened.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace MivoDataBase {

// The largest picture file that is stored or shown, and the largest picture.
inline constexpr qint64 MaxPictureFileBytes = 64LL * 1024 * 1024;
inline constexpr int MaxPictureSide = 20000;
inline constexpr qint64 MaxPicturePixels = 50LL * 1000 * 1000;

// The picture of a picture file's bytes (BMP, GIF, JPEG or PNG, told by the
// content); format gets "bmp", "gif", "jpg" or "png". The null image for
// anything else, for damaged data and beyond the limits.
QImage DecodePicture(const QByteArray &content, QString *format = nullptr);
// The picture of a stored file (its extension is not looked at).
QImage DecodeStoredPicture(const QByteArray &stored);

// The stored form of the picture file at the path, with the extension of
// the format its content has; empty when there is no such plain file, it
// cannot be read, is too large or holds no picture that can be shown.
QByteArray StoredPictureFile(const QString &path);

} // namespace MivoDataBase
