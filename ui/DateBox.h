#pragma once
// The date box of every form. It shows the desktop's short date format (with
// the year in full) and takes a whole date typed over its text, in that
// format, the desktop's long format or as yyyy-MM-dd, keeping exactly the day
// typed. Text that is no date is refused with a message when the box is left
// or Enter is pressed, and the box keeps its last date. The arrow keys step
// the part of the date under the cursor, the calendar opens from the button.

#include <QDateEdit>

namespace Platform {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The day a typed text names, or an invalid date.
    static QDate DateOfText(const QString &text);
    // The format every date box shows: the desktop's short format, year in full.
    static QString DisplayFormat();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dateTime) const override;

private:
    // Typing over the text: the box stops moving the cursor between the
    // parts of the date until the text is taken or given back.
    void StartTyping();
    // Takes the typed text: true when it was a date (or nothing was typed);
    // otherwise says so and gives back the last date.
    bool TakeTyped();

    bool m_typing = false;
    bool m_refusing = false;
};

} // namespace Platform
