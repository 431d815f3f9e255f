#pragma once
// The caller's text of a read as the engine runs it: each listed table's
// name made its view's name, then put in the engine's dialect. The result
// depends only on the engine, the lists and the text, never on a date, the
// clock, the parameters or the database, so the last few texts are kept.

#include "platform/DbTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace MivoDataBase {

struct ReadText {
    QString text;     // in the engine's dialect
    QStringList read; // the listed tables the text names, in list order, each once
};

// Each whole-word occurrence of tables[i] outside string literals becomes
// views[i] (see ReplaceTableNames); used learns the tables replaced at least once.
QString RewriteTableNames(const QStringList &tables, const QStringList &views, const QString &sql, QSet<QString> *used);

// The rewritten, translated text and the tables it reads. The last 256 texts
// of each engine are kept (the oldest goes first); safe on any thread.
ReadText TranslateRead(Db::Engine engine, const QStringList &tables, const QStringList &views, const QString &sql);
// The same, worked out afresh.
ReadText TranslateReadAfresh(Db::Engine engine, const QStringList &tables, const QStringList &views,
                             const QString &sql);

} // namespace MivoDataBase
