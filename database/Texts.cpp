/*
 * Looks up message texts and control captions of the dictionary by key, in the current language.
 * The two table lookups take the same path: they gather the caller's keys into one IN list, read
 * the rows ordered by name and ObjectID, note the first row of each key, then walk the caller's
 * table and pick the texts by row. The single-key routines wrap them with a table of one key, and
 * InstallMessageLookup hands the message lookup to the common routines.
 */
#include "database/Texts.h"

#include "common/Globals.h"
#include "common/Messages.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/Properties.h"
#include "database/SqlDialect.h"

#include <QHash>

namespace MivoDataBase {

namespace {

// ('A', 'B'): every key quoted, empty keys included.
QString KeyList(const QStringList &keys)
{
    QStringList quoted;
    for (const QString &k : keys) quoted << QuoteText(k);
    return u'(' + quoted.join(QStringLiteral(", ")) + u')';
}

// The first result row of each key; keys compare as the dictionary's columns
// do, without case.
QHash<QString, int> FirstRows(const Db::Recordset &rs, int keyField)
{
    // Keys that differ only in case share one entry, so callers must fold the case of a key before
    // they look it up here.
    QHash<QString, int> rows;
    for (int r = 0; r < rs.rawRowCount(); ++r) {
        const QString key = rs.rawValue(r, keyField).toString().toCaseFolded();
        if (!rows.contains(key)) rows.insert(key, r);
    }
    return rows;
}

// Moves the recordset's own position, which counts from 1 while row counts from 0: row 0 is
// position 1.
QString TextAt(Db::Recordset &rs, int row, int field)
{
    rs.setAbsolutePosition(row + 1);
    return GetFieldValue(rs.field(field), QString());
}

// Strips spaces only, unlike QString::trimmed: line breaks and tabs at the ends stay. For "
// padded  " from stops at 2 and to at 8, which leaves six characters; a text of blanks alone gives
// the empty text.
QString TrimBlanks(const QString &text)
{
    int from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    return text.mid(from, to - from);
}

} // namespace

QString ExpandLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("#%#"), QStringLiteral("\r\n"));
    return out;
}

QString GetMessagesByArray(const MivoCommon::TextArray &keys, MivoCommon::TextList &texts, const QString &separator)
{
    // Emptied before any return, so a caller's old entries never pass for an answer.
    texts = MivoCommon::TextList();
    const int columns = keys.UBound(1), rows = keys.UBound(2);
    if (columns < 1 || rows < 1) return QString();
    QStringList all;
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r) all << keys(c, r);
    // The order by ObjectID decides which text a key stored twice gets, as FirstRows keeps the
    // earlier row.
    const QString sql =
        QStringLiteral("SELECT MivoMessage.Name, MivoMessage.MessageText FROM MivoMessage WHERE MivoMessage.Name In ")
        + KeyList(all) + QStringLiteral(" AND MivoMessage.LanguageID = ") + QString::number(CurrentLanguageID())
        + QStringLiteral(" ORDER BY MivoMessage.Name, MivoMessage.ObjectID");
    Db::Recordset rs;
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoMessage")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
        || rs.eof())
        return QString();
    const int nameField = rs.fieldIndex(QStringLiteral("Name"));
    const int textField = rs.fieldIndex(QStringLiteral("MessageText"));
    const QHash<QString, int> first = FirstRows(rs, nameField);
    QString joined;
    for (int c = 1; c <= columns; ++c) {
        QString text;
        for (int r = 1; r <= rows; ++r) {
            const QString &key = keys(c, r);
            // Empty cells only fill up columns shorter than the longest one; they must not match a
            // row with an empty name.
            if (key.isEmpty()) continue;
            const auto it = first.constFind(key.toCaseFolded());
            if (it != first.constEnd()) text += ExpandLineBreaks(TextAt(rs, *it, textField));
        }
        // Grows the list by one position and keeps the texts of the columns before.
        texts.ReDim(c, true);
        texts[c] = text;
        joined += text + separator;
    }
    // Cuts the separator after the last column. A single column with an empty text leaves just the
    // separator, which is not longer than itself and so stays.
    if (joined.size() > separator.size()) joined.chop(separator.size());
    return joined;
}

QString GetMessageText(const QString &key)
{
    MivoCommon::TextArray keys(1, 1);
    keys(1, 1) = key;
    MivoCommon::TextList texts;
    return TrimBlanks(GetMessagesByArray(keys, texts, QString()));
}

QString GetControlsByArray(MivoCommon::TextArray &controls)
{
    const int rows = controls.UBound(2);
    if (rows < 1 || controls.UBound(1) < 3) return QString();
    QStringList all;
    for (int r = 1; r <= rows; ++r) all << controls(1, r);
    const QString sql =
        QStringLiteral("SELECT MivoControl.ControlName, MivoControl.Caption, MivoControl.ToolTipText FROM MivoControl "
                       "WHERE MivoControl.ControlName In ")
        + KeyList(all) + QStringLiteral(" AND MivoControl.LanguageID = ") + QString::number(CurrentLanguageID())
        + QStringLiteral(" ORDER BY MivoControl.ControlName, MivoControl.ObjectID");
    Db::Recordset rs;
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoControl")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
        || rs.eof())
        return QString();
    const int nameField = rs.fieldIndex(QStringLiteral("ControlName"));
    const int captionField = rs.fieldIndex(QStringLiteral("Caption"));
    const int tipField = rs.fieldIndex(QStringLiteral("ToolTipText"));
    const QHash<QString, int> first = FirstRows(rs, nameField);
    QString joined;
    for (int r = 1; r <= rows; ++r) {
        const auto it = first.constFind(controls(1, r).toCaseFolded());
        // The row keeps its caption and tool tip, and adds nothing to the joined captions.
        if (it == first.constEnd()) continue;
        controls(2, r) = TextAt(rs, *it, captionField);
        controls(3, r) = TextAt(rs, *it, tipField);
        joined += controls(2, r);
    }
    return joined;
}

QString GetControlCaption(const QString &key, QString &toolTip)
{
    // The table starts out empty, so a key that is not found clears toolTip instead of leaving the
    // caller's old value.
    MivoCommon::TextArray controls(3, 1);
    controls(1, 1) = key;
    GetControlsByArray(controls);
    toolTip = controls(3, 1);
    return controls(2, 1);
}

void InstallMessageLookup()
{
    MivoCommon::SetMessagesLookup([](const MivoCommon::TextArray &keys) {
        MivoCommon::TextList texts;
        // The joined answer is dropped here, so the separator does not matter; the receiver gets
        // the list, which holds only entry 0 when nothing was found.
        GetMessagesByArray(keys, texts, QStringLiteral("\r\n"));
        return texts;
    });
}

} // namespace MivoDataBase
