/*
 * Serves the .tsv texts from the program's Qt resources, as rows or raw bytes, registering the
 * resources before each read.
 */
#include "dictionary/DictionaryFiles.h"

#include <QFile>

// Stays outside the namespace, because Q_INIT_RESOURCE declares a function that must be global.
static void InitDictionaryResources() { Q_INIT_RESOURCE(dictionary); }

namespace Dictionary {

std::vector<QStringList> Rows(const QString &file)
{
    InitDictionaryResources();
    std::vector<QStringList> rows;
    QFile f(QStringLiteral(":/dictionary/") + file + QStringLiteral(".tsv"));
    if (!f.open(QIODevice::ReadOnly)) return rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        // A line of nothing but tabs is dropped too.
        if (line.trimmed().isEmpty()) continue;
        // Empty fields are kept, so two tabs in a row still hold a column's place.
        rows.push_back(QString::fromUtf8(line).split(u'\t'));
    }
    return rows;
}

QByteArray FileBytes(const QString &file)
{
    InitDictionaryResources();
    QFile f(QStringLiteral(":/dictionary/") + file + QStringLiteral(".tsv"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray TextsDigest() { return QByteArray::fromHex(PELVARINE_DICTIONARY_DIGEST); }

} // namespace Dictionary
