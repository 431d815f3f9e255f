/*
 * Turns message keys into texts and shows them as message boxes or report messages. The showing
 * functions that take keys first make sure the error log has an entry if the message points there,
 * then fetch all texts, title included, through Compose, and hand the result to the platform
 * layer. Texts come from one of two installed lookups, of which at most one is set at a time.
 * Exceptions derived from std::exception are logged here and do not reach the caller, who gets a
 * neutral answer instead.
 */
#include "common/Messages.h"

#include "common/ErrorLog.h"
#include "platform/MessagePresenter.h"

#include <algorithm>
#include <exception>

namespace MivoCommon {

namespace {

MessageLookup g_lookup;
MessagesLookup g_tableLookup;

const QString LineBreak = QStringLiteral("\r\n");
const QString TitleKey = QStringLiteral("pelvarine");
const QString MissingKey = QStringLiteral("Missing");

// The texts of every column of a key table (entry c for column c). With only
// a single-key lookup installed, the texts are put together key by key.
TextList ColumnTexts(const TextArray &keys)
{
    if (g_tableLookup) return g_tableLookup(keys);
    TextList texts;
    if (!g_lookup) return texts;
    bool found = false;
    for (int c = 1; c <= keys.UBound(1); ++c) {
        QString line;
        for (int r = 1; r <= keys.UBound(2); ++r) {
            if (keys(c, r).isEmpty()) continue;
            const QString piece = g_lookup(keys(c, r));
            found = found || !piece.isEmpty();
            line += piece;
        }
        // The marks are replaced after the row texts are joined, so one pass covers the whole
        // line.
        texts.append(QString(line).replace(QStringLiteral("#%#"), LineBreak));
    }
    return found ? texts : TextList();
}

struct BoxTexts {
    QString text; // the lines of the keys, or the text of "Missing"
    bool found = false;
    QString title;
};

// One look-up for the message, its title and the stand-in text: the keys of
// the title and of "Missing" ride along as two further columns.
BoxTexts Compose(const TextArray &keys)
{
    const int lines = keys.UBound(1) < 0 ? 0 : keys.UBound(1);
    // At least one row is needed even for an empty table, since the two extra keys stand in row 1.
    const int rows = std::max(1, keys.UBound(2));
    TextArray all(lines + 2, rows);
    for (int c = 1; c <= lines; ++c)
        for (int r = 1; r <= keys.UBound(2); ++r) all(c, r) = keys(c, r);
    all(lines + 1, 1) = TitleKey;
    all(lines + 2, 1) = MissingKey;
    const TextList texts = ColumnTexts(all);

    BoxTexts box;
    QStringList body;
    for (int c = 1; c <= lines; ++c) {
        body << texts.value(c);
        // One line with a text is enough. The lines without text then stay in the body as empty
        // lines, so the positions of the others do not shift.
        box.found = box.found || !texts.value(c).isEmpty();
    }
    box.title = texts.value(lines + 1).trimmed();
    // The key itself serves as title when the dictionary has none, and likewise the word "Missing"
    // below, so a box is never blank without a dictionary.
    if (box.title.isEmpty()) box.title = TitleKey;
    if (box.found) {
        box.text = body.join(LineBreak);
    } else {
        box.text = texts.value(lines + 2);
        if (box.text.isEmpty()) box.text = MissingKey;
    }
    return box;
}

TextArray OneKey(const QString &key)
{
    TextArray keys(1, 1);
    keys(1, 1) = key;
    return keys;
}

// A message that points to today's log has its entry there: one of its own
// when nothing was logged since the mark (what failed logged nothing, or
// told nothing the person could be pointed to). The mark is set again, so
// that the next such message needs an entry of its own.
void LogWhatTheMessagePointsTo(const TextArray &keys)
{
    QStringList pointing;
    for (int c = 1; c <= keys.UBound(1); ++c)
        for (int r = 1; r <= keys.UBound(2); ++r)
            if (PointsToErrorLog(keys(c, r))) pointing << keys(c, r);
    // Other messages leave before the mark is touched, so they do not use up an entry that a later
    // message may point to.
    if (pointing.isEmpty()) return;
    if (!ReportedSinceMark())
        ReportError(QStringLiteral("ShowMessage"), QStringLiteral("0"),
                    QStringLiteral("The message %1 was shown, and what it reports wrote no entry of its own.")
                        .arg(pointing.join(QStringLiteral(", "))),
                    QString(), false);
    MarkReports();
}

} // namespace

// The comparison is exact, including upper and lower case. A new message whose text sends the
// reader to the log must be added here, or no entry is ensured for it.
bool PointsToErrorLog(const QString &key)
{
    static const QStringList keys = {QStringLiteral("CannotSaveData"),     QStringLiteral("GenerateReport"),
                                     QStringLiteral("LastChangeMissing"),  QStringLiteral("NumberCheckFailed"),
                                     QStringLiteral("UserRightsNotSaved"), QStringLiteral("LoginUsersUnreadable")};
    return keys.contains(key);
}

void SetMessageLookup(MessageLookup lookup)
{
    g_lookup = std::move(lookup);
    // ColumnTexts asks the table lookup first, so one left behind would hide the new single-key
    // lookup.
    g_tableLookup = nullptr;
}

void SetMessagesLookup(MessagesLookup lookup)
{
    g_tableLookup = std::move(lookup);
    // LookupMessage asks the single-key lookup first, so it has to go once a table lookup is
    // installed.
    if (g_tableLookup) g_lookup = nullptr;
}

// A single-key lookup's answer is returned as it came; the other path goes through a table of one
// cell and is trimmed.
QString LookupMessage(const QString &key)
{
    if (g_lookup) return g_lookup(key);
    return ColumnTexts(OneKey(key)).value(1).trimmed();
}

QString MessageTitle()
{
    const QString title = LookupMessage(TitleKey).trimmed();
    return title.isEmpty() ? TitleKey : title;
}

int ShowMessages(const TextArray &keys, int style)
{
    try {
        // This runs before the box opens, so the entry is already in the log while the person
        // reads the message.
        LogWhatTheMessagePointsTo(keys);
        const BoxTexts box = Compose(keys);
        return Platform::MsgBox(box.text, style, box.title);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ShowMessages"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        // 0 stands for "no button": callers that test for a certain button see none pressed.
        return 0;
    }
}

int ShowMessage(const QString &key, int style) { return ShowMessages(OneKey(key), style); }

int ShowMessagesWithParameters(const TextArray &keys, const TextList &parameters, int style)
{
    try {
        LogWhatTheMessagePointsTo(keys);
        const BoxTexts box = Compose(keys);
        const QString text = box.found ? FillParameters(box.text, parameters) : box.text;
        return Platform::MsgBox(text, style, box.title);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ShowMessagesWithParameters"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return 0;
    }
}

int ShowMessageWithParameter(const QString &key, const QString &parameter, int style)
{
    return ShowMessagesWithParameters(OneKey(key), TextList::fromItems({parameter}), style);
}

// An empty parameter list still empties each "###", whereas the form without a list leaves them as
// written.
int ShowMessage(const QString &key, int style, const QStringList &parameters)
{
    return ShowMessagesWithParameters(OneKey(key), TextList::fromItems(parameters), style);
}

void ShowReportMessages(const TextArray &keys)
{
    try {
        LogWhatTheMessagePointsTo(keys);
        const BoxTexts box = Compose(keys);
        ShowReportMessageText(box.title, box.text);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ShowReportMessages"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
    }
}

void ShowReportMessage(const QString &key) { ShowReportMessages(OneKey(key)); }

void ShowGenerateReportMessage() { ShowReportMessage(QStringLiteral("GenerateReport")); }

// Needs no dictionary, so it also works before a lookup is installed. The presenter gets a
// function that saves the log under the path it passes.
void ShowReportMessageText(const QString &caption, const QString &text)
{
    Platform::messagePresenter().showReport(caption, text, [](const QString &path) { return SaveErrorLogAs(path); });
}

QString FillParameters(const QString &text, const TextList &parameters)
{
    try {
        // Two places give three pieces: "From ", " to " and "." with 7 and 9 become "From 7 to
        // 9.". The text is cut before anything is filled in, so a "###" inside a parameter is not
        // taken for a place.
        const TextList pieces = SplitText(text, QStringLiteral("###"));
        QString out;
        for (int i = 1; i <= pieces.UBound(); ++i) {
            out += pieces[i];
            // The last piece has no place behind it, yet takes a parameter too: "Count: " with 10
            // and 11 gives "Count: 10", and 11 is dropped.
            if (i <= parameters.UBound()) out += parameters[i];
        }
        return out;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("FillParameters"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return QString();
    }
}

TextList SplitText(const QString &text, const QString &separator, int wanted)
{
    try {
        TextList pieces(0); // position 0 only; the pieces follow from 1
        if (separator.isEmpty()) {
            pieces.append(text); // nothing to cut at: the whole text is the one piece
        } else {
            qsizetype from = 0;
            while (true) {
                const qsizetype at = text.indexOf(separator, from);
                if (at < 0) {
                    // The rest is added even when empty, so there is one piece more than
                    // separators: "a###b###" gives "a", "b" and "".
                    pieces.append(text.mid(from));
                    break;
                }
                pieces.append(text.mid(from, at - from));
                from = at + separator.size();
            }
        }
        // Cuts off or pads at the end and keeps the pieces before it; 0 leaves position 0 alone,
        // and a negative count leaves the list as it is.
        if (wanted >= 0) pieces.ReDim(wanted, true);
        return pieces;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SplitText"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        // A failure is told by the text "ERROR" at position 1, not by an empty list.
        TextList error(1);
        error[1] = QStringLiteral("ERROR");
        return error;
    }
}

} // namespace MivoCommon
