#include "database/TextRules.h"

#include "common/ErrorLog.h"
#include "core/Characters.h"
#include "core/Currency.h"
#include "database/Connections.h"
#include "database/FirstFailure.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "platform/TextHolding.h"

#include <QHash>
#include <QLocale>

namespace MivoDataBase {

namespace {

// What the last refusal named: the field as declared, its table and length.
struct Refused {
    QString field, table;
    int length = 0;
    // A condition's refusal: its message key and parameters.
    QString conditionKey;
    QStringList conditionParameters;
};
// The limit of an amount as the messages name it: the amounts up to it
// pass, in the regional format ("99,999,999,999.9999").
QString AmountLimitText()
{
    const Currency largest = Currency::fromRaw(Currency::Limit * Currency::Scale - 1);
    return QLocale().toString(largest.toDouble(), 'f', 4);
}

Refused &LastRefusal()
{
    thread_local Refused refused;
    return refused;
}

// The column noted first by NoteTextLeftToServer (no table: none).
struct LeftToServer {
    QString table, column;
};
LeftToServer &FirstLeftToServer()
{
    thread_local LeftToServer left;
    return left;
}

const TableDecl *FindAnyTableDecl(const QString &table)
{
    if (const TableDecl *decl = FindTableDecl(table)) return decl;
    for (const TableDecl &decl : DictionaryTables())
        if (decl.name.compare(table, Qt::CaseInsensitive) == 0) return &decl;
    return nullptr;
}

// The text column of the declaration; `found` false when it has none of the name.
DeclaredText TextColumnOf(const TableDecl *decl, const QString &column, bool &found)
{
    found = false;
    if (!decl) return {};
    for (const ColumnDecl &c : decl->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        if (c.kind == ColumnKind::Text) {
            found = true;
            return {c.name, c.size > 0 ? c.size : 255};
        }
        if (c.kind == ColumnKind::LongText) {
            found = true;
            return {c.name, 0};
        }
        return {};
    }
    return {};
}

// The connection texts are written to now (none outside a database's use).
const Db::Connection *WrittenConnection() { return MivoCommon::GetOpenConnection(); }

// Whether the character set, by the server's name of it, holds every text.
bool UnicodeEncoding(const QString &encoding)
{
    // SQL_ASCII stores the bytes it is given, whatever they are.
    return encoding.isEmpty() || encoding == QLatin1String("UTF8") || encoding == QLatin1String("SQL_ASCII");
}

} // namespace

bool DatabaseHoldsEveryText()
{
    const Db::Connection *conn = WrittenConnection();
    return !conn || UnicodeEncoding(conn->textEncoding());
}

bool DatabaseHoldsText(const QString &text, bool *unasked)
{
    if (unasked) *unasked = false;
    // Every character set of the server holds ASCII.
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) return true;
    // Half of a character (a surrogate without its pair) has no form in any
    // character set: written, it would be stored as "?".
    if (MivoCommon::HasLoneSurrogate(text)) return false;
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!conn) return true;
    const QString encoding = conn->textEncoding();
    if (UnicodeEncoding(encoding)) return true;
    if (encoding == QLatin1String("LATIN1")) {
        for (const QChar c : text)
            if (c.unicode() > 0xFF) return false;
        return true;
    }
    // Any other set: the server's conversion decides, which no table of
    // our own follows in every character (the sign of the euro is in one
    // set and not in its namesake here, control characters map in one and
    // not in another).
    Db::TextHolding *holding = Db::TextHoldingOf(*conn);
    const Db::TextHeld held = holding ? holding->textHeld(text) : Db::TextHeld::Yes;
    if (unasked) *unasked = held == Db::TextHeld::Unasked;
    return held != Db::TextHeld::No;
}

bool LookupRefusedText(const QString &table, const QString &column)
{
    const Db::Connection *conn = WrittenConnection();
    if (!conn || conn->lastErrorKind() != Db::ErrorKind::TextNotHeld) return false;
    if (IsDBActionActive()) RecordTextRefusal(FailureTextNotHeld, table, column);
    return true;
}

const DeclaredText *DeclaredTextColumn(const QString &table, const QString &column)
{
    // Looked up once per table and column name as the writes spell them;
    // the declarations only grow (a subsystem or a test registers more).
    struct Known {
        bool found = false;
        DeclaredText text;
    };
    struct Cache {
        std::size_t registered = 0;
        QHash<QString, QHash<QString, Known>> tables;
    };
    thread_local Cache cache;
    if (cache.registered != RegisteredTables().size()) {
        cache.tables.clear();
        cache.registered = RegisteredTables().size();
    }
    QHash<QString, Known> &columns = cache.tables[table];
    auto hit = columns.constFind(column);
    if (hit == columns.constEnd()) {
        Known known;
        known.text = TextColumnOf(FindAnyTableDecl(table), column, known.found);
        hit = columns.insert(column, known);
    }
    return hit->found ? &hit->text : nullptr;
}

int TextRefusal(const QString &table, const QString &column, const QString &text)
{
    const DeclaredText *declared = DeclaredTextColumn(table, column);
    return TextRefusal(text, declared ? declared->length : 0);
}

int TextRefusal(const QString &text, int length)
{
    // A zero byte, and whether the characters are all ASCII (which every
    // character set holds).
    const MivoCommon::CharacterLook look = MivoCommon::LookAtCharacters(text);
    if (look.zero) return FailureTextZeroByte;
    const bool ascii = look.ascii;
    // Never fewer characters than UTF-16 units: only a text with more units
    // than the length is counted.
    if (length > 0 && text.size() > length && MivoCommon::CharacterCount(text) > length) return FailureTextTooLong;
    if (ascii) return 0;
    bool unasked = false;
    if (!DatabaseHoldsText(text, &unasked))
        return IsUnreadableText(text) ? FailureTextNotGivenBack : FailureTextNotHeld;
    return unasked ? FailureTextUnasked : 0;
}

bool IsUnreadableText(const QString &text)
{
    return !text.isEmpty() && text.front() == QChar(0xFFFD) && text == Db::unreadableText();
}

namespace {

// Why the text or amount of the code is refused, for the error log.
QString RefusalReportText(int code, int length)
{
    if (code == FailureTextTooLong)
        return QStringLiteral("The text is longer than the %1 characters the field holds.").arg(length);
    if (code == FailureAmountTooLarge)
        return QStringLiteral("The amount is beyond %1, the largest an amount holds either way.")
            .arg(AmountLimitText());
    if (code == FailureTextNotHeld)
        return QStringLiteral("The text holds characters the database's character set (%1) does not have.")
            .arg(WrittenConnection() ? WrittenConnection()->textEncoding() : QString());
    if (code == FailureTextNotGivenBack)
        return QStringLiteral("The text is one the database holds but cannot give back; it stays only where it is "
                              "stored.");
    if (code == FailureTextUnasked)
        return QStringLiteral("The server could not be asked whether the database's character set (%1) holds the "
                              "text.")
            .arg(WrittenConnection() ? WrittenConnection()->textEncoding() : QString());
    return QStringLiteral("The text holds a zero byte.");
}

// Makes the column the refused field of the messages and writes the
// refusal's report.
void NameRefusedField(int code, const QString &table, const QString &column, const DeclaredText *declared,
                      const QString &reportText)
{
    Refused &refused = LastRefusal();
    refused.field = declared ? declared->name : column;
    refused.table = table;
    refused.length = declared ? declared->length : 0;
    refused.conditionKey.clear();
    refused.conditionParameters.clear();
    MivoCommon::ReportError(QStringLiteral("UpdateCurrentDBFields"), QString::number(code), reportText,
                            table + QStringLiteral(", ") + refused.field, false);
}

} // namespace

bool RecordTextRefusal(int code, const QString &table, const QString &column)
{
    const DeclaredText *declared = DeclaredTextColumn(table, column);
    const QString text = RefusalReportText(code, declared ? declared->length : 0);
    // An earlier failure of the action keeps its code, its report and the
    // field its message names.
    if (RecordFirstFailure(code, text)) NameRefusedField(code, table, column, declared, text);
    return false;
}

bool RecordConditionRefusal(const QString &table, const QString &column, const QString &messageKey,
                            const QStringList &parameters)
{
    const QString text = QStringLiteral("The value is refused by the condition of the field (%1).").arg(messageKey);
    if (RecordFirstFailure(FailureColumnCondition, text)) {
        NameRefusedField(FailureColumnCondition, table, column, nullptr, text);
        Refused &refused = LastRefusal();
        refused.conditionKey = messageKey;
        refused.conditionParameters = parameters;
    }
    return false;
}

bool RecordFieldRefusal(const QString &table, const QString &column, const QString &messageKey,
                        const QString &reportText)
{
    if (RecordFirstFailure(FailureColumnCondition, reportText)) {
        NameRefusedField(FailureColumnCondition, table, column, nullptr, reportText);
        Refused &refused = LastRefusal();
        refused.conditionKey = messageKey;
        refused.conditionParameters = {refused.field, table};
    }
    return false;
}

void NoteTextLeftToServer(const QString &table, const QString &column)
{
    // Only an action's failure is named after its writes.
    LeftToServer &left = FirstLeftToServer();
    if (IsDBActionActive() && left.table.isEmpty()) left = {table, column};
}

void ForgetTextsLeftToServer() { FirstLeftToServer() = LeftToServer(); }

bool TextLeftToServerNoted() { return !FirstLeftToServer().table.isEmpty(); }

bool NameTextLeftToServer()
{
    const LeftToServer left = FirstLeftToServer();
    if (left.table.isEmpty()) return false;
    NameRefusedField(FailureTextNotHeld, left.table, left.column, DeclaredTextColumn(left.table, left.column),
                     RefusalReportText(FailureTextNotHeld, 0));
    return true;
}

QString TextRefusalMessageKey(int code)
{
    if (code == FailureTextTooLong) return QStringLiteral("TextTooLongForField");
    if (code == FailureTextZeroByte) return QStringLiteral("TextWithZeroByte");
    if (code == FailureTextNotHeld) return QStringLiteral("TextNotHeldByDatabase");
    if (code == FailureTextNotGivenBack) return QStringLiteral("TextNotGivenBackForField");
    if (code == FailureTextUnasked) return QStringLiteral("TextNotAskedForField");
    if (code == FailureAmountTooLarge) return QStringLiteral("AmountTooLargeForField");
    if (code == FailureColumnCondition) return LastRefusal().conditionKey;
    return QString();
}

QStringList TextRefusalParameters(int code)
{
    const Refused &refused = LastRefusal();
    if (code == FailureColumnCondition) return refused.conditionParameters;
    if (code == FailureAmountTooLarge) return {refused.field, refused.table, AmountLimitText()};
    if (code != FailureTextTooLong) return {refused.field, refused.table};
    return {refused.field, refused.table, QString::number(refused.length)};
}

} // namespace MivoDataBase
