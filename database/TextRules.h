#pragma once
// The rule every written text obeys, on both engines: it fits the length its
// column is declared with (the table's declaration, not what the engine
// enforces: a server column holds any length), holds no zero byte, and holds
// only characters the database's character set has (a server made with
// LATIN1 has no emoji). The field writer refuses a text that breaks it; the
// action then fails with one of the codes below, and its message names the
// field and the reason.

#include <QString>
#include <QStringList>

namespace MivoDataBase {

// Failure codes of a refused text, beside those of DBActionFailure.
inline constexpr int FailureTextTooLong = 16;
inline constexpr int FailureTextZeroByte = 17;
inline constexpr int FailureTextNotHeld = 18;
// An amount or quantity beyond Currency::Limit, refused as a text is: by
// the field writer, its message naming the field.
inline constexpr int FailureAmountTooLarge = 19;
// A value the condition its column is held to refuses (see HeldColumns.h),
// or its column's type (a number column given a text that is no number, a
// whole-number column a fraction), refused as a text is: by the field
// writer, with the condition's message, which names the field.
inline constexpr int FailureColumnCondition = 20;
// A stored text the server cannot give back (read as Db::unreadableText())
// written anywhere but back into the field it was read from, where it
// keeps what is stored.
inline constexpr int FailureTextNotGivenBack = 21;
// A text with characters the server could not be asked about (whether its
// character set holds them): never stored unasked.
inline constexpr int FailureTextUnasked = 22;
// Whether the code refuses a field's value (a text, an amount past the
// limit, a value its column's condition refuses): the message names the
// field.
inline bool IsTextRefusal(int code)
{
    return code == FailureTextTooLong || code == FailureTextZeroByte || code == FailureTextNotHeld
           || code == FailureAmountTooLarge || code == FailureColumnCondition || code == FailureTextNotGivenBack
           || code == FailureTextUnasked;
}

// Whether the text is the reading of a stored text the server cannot give
// back (Db::unreadableText()).
bool IsUnreadableText(const QString &text);

// Whether the database in use (the connection open now; true without one)
// can hold every character of the text in its character set. A text it
// cannot hold no stored text equals: a lookup of it finds nothing. A text
// the server could not be asked about (not even on the connection in use)
// passes, `unasked` telling so: a lookup's failure then decides; a write
// refuses it. No database holds a text with half a character (a surrogate
// without its pair).
bool DatabaseHoldsText(const QString &text, bool *unasked = nullptr);
// A lookup of a text in the column that failed after the text could not
// be asked about (DatabaseHoldsText's `unasked`): true when the server
// refused the text for its character set, so that no stored text equals
// it. Inside an action that refusal is the field's, recorded as its
// write's would be (the save's message names the field).
bool LookupRefusedText(const QString &table, const QString &column);
// Whether that database holds every text (its character set is Unicode).
bool DatabaseHoldsEveryText();

// A declared text column: its name as declared and its length (0: a long
// text, no length).
struct DeclaredText {
    QString name;
    int length = 0;
};
// The declaration of a text column of a registered or dictionary table (the
// names compare without case); nullptr for a column not declared as text.
// A text column declared without a size holds 255 characters.
const DeclaredText *DeclaredTextColumn(const QString &table, const QString &column);

// The failure code that refuses the text for the column (0 when it fits).
int TextRefusal(const QString &table, const QString &column, const QString &text);
// The same for a column of the declared length (0: any length). A text the
// server could not be asked about is refused (FailureTextUnasked).
int TextRefusal(const QString &text, int length);

// Records a refused text as the action's failure, with the field for the
// message; the answer is false.
bool RecordTextRefusal(int code, const QString &table, const QString &column);
// Records a value its column's condition refuses as the action's failure
// (FailureColumnCondition), with the condition's message key and
// parameters; the answer is false.
bool RecordConditionRefusal(const QString &table, const QString &column, const QString &messageKey,
                            const QStringList &parameters);
// Records a value its column's type refuses as the action's failure
// (FailureColumnCondition, see above), with the message key, which names
// the field and its table, and the report's text; the answer is false.
bool RecordFieldRefusal(const QString &table, const QString &column, const QString &messageKey,
                        const QString &reportText);
// A text written to the column that the server could not be asked about:
// should the server refuse a text of the running action for its character
// set, the first column noted since the action began (ForgetTextsLeftToServer)
// is the field its message names (NameTextLeftToServer).
void NoteTextLeftToServer(const QString &table, const QString &column);
void ForgetTextsLeftToServer();
bool TextLeftToServerNoted();
// Makes the column noted first the refused field of the messages and writes
// its report; false when none was noted.
bool NameTextLeftToServer();
// The message key of a text refusal and its parameters: the field and its
// table, for a text too long the length the field holds, for an amount the
// limit it stays within; for a condition's refusal its own key and
// parameters.
QString TextRefusalMessageKey(int code);
QStringList TextRefusalParameters(int code);

} // namespace MivoDataBase
