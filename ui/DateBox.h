#pragma once
// The date boxes of every form. A date box shows the desktop's short date
// format (with the year in full) and takes a whole date typed over its text,
// in that format, the desktop's long format or as yyyy-MM-dd, keeping exactly
// the day typed. A date-and-time box shows the same date and the desktop's
// short time and takes a date and time typed in that format or as ISO
// (yyyy-MM-dd HH:mm or yyyy-MM-ddTHH:mm:ss); a date typed alone stands for
// midnight of that day. Text that is none is refused with a message when the
// box is left or Enter is pressed, and the box keeps its last value. A box that
// takes the focus (by Tab, a click or the program) selects its whole text, so
// that a date typed replaces it. The arrow keys step the part under the
// cursor, Tab and Shift+Tab go on to the next and the previous field, the
// calendar opens from the button.

#include <QDateEdit>

namespace Platform {

// A box that takes a text typed over it as a whole when it is left or Enter
// is pressed: the frame of its form has it take the text at every OK, Enter
// and Next too, as if it had been left.
class TypedValueBox {
public:
    // Takes the text typed and not yet taken: true when it names a value or
    // nothing was typed; otherwise the box says so in its message and gives
    // back its last value.
    virtual bool TakeTypedText() = 0;

protected:
    ~TypedValueBox() = default;
};

// What both boxes share: typed text goes into the box as it is and is taken
// as a whole when the box is left or Enter is pressed. Edit is QDateEdit or
// QDateTimeEdit; the box says what a text means and how a value is shown.
template <class Edit>
class TypedDateEdit : public Edit, public TypedValueBox {
public:
    explicit TypedDateEdit(QWidget *parent = nullptr);

    bool TakeTypedText() override;

protected:
    // The value a typed text names, or an invalid date and time.
    virtual QDateTime ValueOfText(const QString &text) const = 0;
    // A value as the box shows it, and as ISO for the message on a wrong text.
    virtual QString TextOfValue(const QDateTime &value) const = 0;
    virtual QString IsoTextOfValue(const QDateTime &value) const = 0;

    // Tab and Shift+Tab leave the box for the next and the previous field
    // from every part of the value (QDateTimeEdit steps through the parts);
    // a typed text that is no value is refused first and the box kept.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A press on the box beside its text (its frame) is no step: with the
    // calendar button QAbstractSpinBox would read it as its up or down arrow
    // and step the part under the cursor. Only the calendar button opens.
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dateTime) const override;

private:
    bool InRange(const QDateTime &value) const;
    // Typing over the text: the box stops moving the cursor between the
    // parts of the value (its text box's signals are held back) until the
    // text is taken or given back.
    void StartTyping();
    void StopTyping();
    // Takes the typed text: true when it was a value (or nothing was typed);
    // otherwise says so and gives back the last value.
    bool TakeTyped();

    bool m_typing = false;
    bool m_refusing = false;
    // The focus came with a click: the click's own press still places the
    // cursor, so the text is selected when the button is released.
    bool m_selectOnRelease = false;
};

extern template class TypedDateEdit<QDateEdit>;
extern template class TypedDateEdit<QDateTimeEdit>;

class DateBox : public TypedDateEdit<QDateEdit> {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The day a typed text names, or an invalid date.
    static QDate DateOfText(const QString &text);
    // The format every date box shows: the desktop's short format, year in full.
    static QString DisplayFormat();

protected:
    QDateTime ValueOfText(const QString &text) const override;
    QString TextOfValue(const QDateTime &value) const override;
    QString IsoTextOfValue(const QDateTime &value) const override;
};

class DateTimeBox : public TypedDateEdit<QDateTimeEdit> {
    Q_OBJECT
public:
    explicit DateTimeBox(QWidget *parent = nullptr);

    // The date and time a typed text names (a date alone: its midnight), or
    // an invalid date and time.
    static QDateTime DateTimeOfText(const QString &text);
    // The date box's format followed by the desktop's short time format.
    static QString DisplayFormat();

protected:
    QDateTime ValueOfText(const QString &text) const override;
    QString TextOfValue(const QDateTime &value) const override;
    QString IsoTextOfValue(const QDateTime &value) const override;
};

} // namespace Platform
