#include "platform/SqlText.h"

namespace Db {

bool IsPlainName(QStringView name)
{
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9')) return false;
    }
    return true;
}

namespace {
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The end (one past the closing quote) of a quoted text whose first
// character after the opening quote is at `from`; a doubled quote stands for
// itself, and with escapes a backslash takes the next character along. An
// unclosed text runs to the end.
qsizetype QuotedEnd(QStringView sql, qsizetype from, QChar quote, bool escapes)
{
    const qsizetype n = sql.size();
    qsizetype end = from;
    while (end < n) {
        if (escapes && sql[end] == u'\\') {
            end += 2;
            continue;
        }
        if (sql[end] == quote) {
            if (end + 1 < n && sql[end + 1] == quote) {
                end += 2;
                continue;
            }
            return end + 1;
        }
        ++end;
    }
    return n;
}
} // namespace

std::vector<SqlPiece> ScanSql(QStringView sql)
{
    std::vector<SqlPiece> pieces;
    const qsizetype n = sql.size();
    qsizetype plainStart = 0, i = 0;
    auto closePlain = [&](qsizetype end) {
        if (end > plainStart) pieces.push_back({SqlPiece::Plain, plainStart, end - plainStart});
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'"') {
            closePlain(i);
            const qsizetype end = QuotedEnd(sql, i + 1, u'"', false);
            pieces.push_back({SqlPiece::QuotedName, i, end - i});
            i = plainStart = end;
            continue;
        }
        if (c == u'\'') {
            // E'…' (an E standing alone before the quote) reads backslash escapes.
            qsizetype start = i;
            bool escapes = false;
            if (i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') && (i == 1 || !IsNameChar(sql[i - 2]))) {
                escapes = true;
                start = i - 1;
            }
            closePlain(start);
            const qsizetype end = QuotedEnd(sql, i + 1, u'\'', escapes);
            pieces.push_back({SqlPiece::Literal, start, end - start});
            i = plainStart = end;
            continue;
        }
        ++i;
    }
    closePlain(n);
    return pieces;
}

QString MapOutsideLiterals(QStringView sql, const std::function<QString(QStringView)> &fn)
{
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype runStart = 0;
    bool inRun = false;
    for (const SqlPiece &p : ScanSql(sql)) {
        if (p.kind == SqlPiece::Literal) {
            out += fn(sql.mid(runStart, inRun ? p.start - runStart : 0));
            out += sql.mid(p.start, p.length);
            runStart = p.start + p.length;
            inRun = false;
            continue;
        }
        if (!inRun) {
            runStart = p.start;
            inRun = true;
        }
    }
    out += fn(sql.mid(runStart, inRun ? sql.size() - runStart : 0));
    return out;
}

} // namespace Db
