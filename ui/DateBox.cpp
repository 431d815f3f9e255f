#include "ui/DateBox.h"

#include "common/Messages.h"
#include "platform/MessagePresenter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace Platform {

namespace {

// The part of QAbstractSpinBox that moves the cursor onto a part of the date.
const char *const CursorSlot = SLOT(_q_editorCursorPositionChanged(int, int));

QString WithFullYear(QString format)
{
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QDate Typed(const QString &text, const QString &format)
{
    const QDate day = QLocale().toDate(text, format);
    // A year of fewer than four digits is a date begun, not a date.
    return day.isValid() && day.year() >= 1000 ? day : QDate();
}

bool IsTextKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(DisplayFormat());
    setCalendarPopup(true);
}

QString DateBox::DisplayFormat() { return WithFullYear(QLocale().dateFormat(QLocale::ShortFormat)); }

QDate DateBox::DateOfText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) return {};
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid()) return iso;
    const QLocale locale;
    for (const QString &format : {DisplayFormat(), locale.dateFormat(QLocale::ShortFormat),
                                  WithFullYear(locale.dateFormat(QLocale::LongFormat))}) {
        const QDate day = Typed(text, format);
        if (day.isValid()) return day;
    }
    return {};
}

QValidator::State DateBox::validate(QString &input, int &) const
{
    const QDate day = DateOfText(input);
    if (day.isValid() && day >= minimumDate() && day <= maximumDate()) return QValidator::Acceptable;
    // Anything may be on its way to a date; what is left that is none is
    // refused when the box is left.
    return QValidator::Intermediate;
}

void DateBox::fixup(QString &) const {}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    const QDate day = DateOfText(text);
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : dateTime();
}

QString DateBox::textFromDateTime(const QDateTime &dateTime) const
{
    return QLocale().toString(dateTime.date(), DisplayFormat());
}

void DateBox::StartTyping()
{
    if (m_typing) return;
    m_typing = true;
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, CursorSlot);
}

bool DateBox::TakeTyped()
{
    if (!m_typing) return true;
    m_typing = false;
    connect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, CursorSlot);
    const QString text = lineEdit()->text();
    if (text == textFromDateTime(dateTime())) return true;
    const QDate day = DateOfText(text);
    if (day.isValid() && day >= minimumDate() && day <= maximumDate()) {
        setDate(day);
        return true;
    }
    // Give the last date back before the message, so that the box never
    // holds a text it does not mean.
    const QDate kept = date();
    lineEdit()->setText(textFromDateTime(dateTime()));
    if (!m_refusing) {
        m_refusing = true;
        if (day.isValid())
            MivoCommon::ShowMessage(QStringLiteral("DateOutOfRange"), vbExclamation,
                                    {textFromDateTime(QDateTime(minimumDate(), QTime(0, 0))),
                                     textFromDateTime(QDateTime(maximumDate(), QTime(0, 0)))});
        else
            MivoCommon::ShowMessage(
                QStringLiteral("DateNotValid"), vbExclamation,
                {text.trimmed(), textFromDateTime(QDateTime(kept, QTime(0, 0))), kept.toString(Qt::ISODate)});
        m_refusing = false;
    }
    return false;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (IsTextKey(event) && !isReadOnly()) {
        // Typed text goes into the box as it is, without QDateTimeEdit's
        // parts: a whole date is typed over the selection.
        StartTyping();
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!TakeTyped()) {
            lineEdit()->selectAll();
            event->accept();
            return;
        }
    } else if (m_typing && !TakeTyped()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    TakeTyped();
    QDateEdit::focusOutEvent(event);
}

} // namespace Platform
