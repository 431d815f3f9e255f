#include "ui/DateBox.h"

#include "common/Messages.h"
#include "core/DayTexts.h"
#include "platform/MessagePresenter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace Platform {

namespace {

QString WithFullYear(QString format)
{
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// A year of fewer than four figures is a date begun, not a date, also when
// it is written with leading zeros ("0027"): every reading of a typed text
// passes through here.
bool FullYear(const QDate &day) { return day.isValid() && day.year() >= 1000; }

QDate Typed(const QString &text, const QString &format)
{
    const QDate day = QLocale().toDate(text, format);
    return FullYear(day) ? day : QDate();
}

QDateTime TypedWithTime(const QString &text, const QString &format)
{
    const QDateTime value = QLocale().toDateTime(text, format);
    return FullYear(value.date()) ? value : QDateTime();
}

// The desktop's time format without the time zone the long one ends with.
QString TimeFormat(QLocale::FormatType type)
{
    QString format = QLocale().timeFormat(type);
    format.remove(QStringLiteral(" t"));
    return format.trimmed();
}

bool IsTextKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

template <class Edit>
TypedDateEdit<Edit>::TypedDateEdit(QWidget *parent) : Edit(parent)
{
    this->lineEdit()->installEventFilter(this);
}

template <class Edit>
bool TypedDateEdit<Edit>::InRange(const QDateTime &value) const
{
    return value.isValid() && value >= this->minimumDateTime() && value <= this->maximumDateTime();
}

template <class Edit>
QValidator::State TypedDateEdit<Edit>::validate(QString &input, int &) const
{
    // While typing, anything may be on its way to a value, and a value begun
    // ("31.01.2027" of "31.01.2027 14:30") is not taken: the text is taken as
    // a whole, or refused, when the box is left or Enter is pressed.
    if (!m_typing && InRange(ValueOfText(input))) return QValidator::Acceptable;
    return QValidator::Intermediate;
}

template <class Edit>
void TypedDateEdit<Edit>::fixup(QString &) const
{
}

template <class Edit>
QDateTime TypedDateEdit<Edit>::dateTimeFromText(const QString &text) const
{
    const QDateTime value = ValueOfText(text);
    return value.isValid() ? value : this->dateTime();
}

template <class Edit>
QString TypedDateEdit<Edit>::textFromDateTime(const QDateTime &dateTime) const
{
    return TextOfValue(dateTime);
}

template <class Edit>
void TypedDateEdit<Edit>::StartTyping()
{
    if (m_typing) return;
    m_typing = true;
    // QDateTimeEdit follows its text box's cursor and text to move between
    // the parts of the value and to take a part typed: while a whole value is
    // typed it hears neither.
    this->lineEdit()->blockSignals(true);
}

template <class Edit>
void TypedDateEdit<Edit>::StopTyping()
{
    if (!m_typing) return;
    m_typing = false;
    this->lineEdit()->blockSignals(false);
}

template <class Edit>
bool TypedDateEdit<Edit>::TakeTyped()
{
    if (!m_typing) return true;
    StopTyping();
    const QString text = this->lineEdit()->text();
    if (text == TextOfValue(this->dateTime())) return true;
    const QDateTime value = ValueOfText(text);
    if (InRange(value)) {
        // The value is what the box shows of it: seconds the desktop's time
        // format leaves out are not kept out of sight.
        const QDateTime shown = ValueOfText(TextOfValue(value));
        this->setDateTime(shown.isValid() ? shown : value);
        return true;
    }
    // Give the last value back before the message, so that the box never
    // holds a text it does not mean.
    const QDateTime kept = this->dateTime();
    this->lineEdit()->setText(TextOfValue(kept));
    if (!m_refusing) {
        m_refusing = true;
        if (value.isValid())
            MivoCommon::ShowMessage(QStringLiteral("DateOutOfRange"), vbExclamation,
                                    {TextOfValue(this->minimumDateTime()), TextOfValue(this->maximumDateTime())});
        else
            MivoCommon::ShowMessage(QStringLiteral("DateNotValid"), vbExclamation,
                                    {text.trimmed(), TextOfValue(kept), IsoTextOfValue(kept)});
        m_refusing = false;
    }
    return false;
}

template <class Edit>
bool TypedDateEdit<Edit>::TakeTypedText()
{
    if (TakeTyped()) return true;
    // The wrong text given back and chosen, to be typed over.
    this->lineEdit()->selectAll();
    return false;
}

template <class Edit>
void TypedDateEdit<Edit>::keyPressEvent(QKeyEvent *event)
{
    if (IsTextKey(event) && !this->isReadOnly()) {
        // Typed text goes into the box as it is, without QDateTimeEdit's
        // parts: a whole value is typed over the selection.
        StartTyping();
        QAbstractSpinBox::keyPressEvent(event);
        // What the held-back cursor signal would have told the input method.
        this->updateMicroFocus();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!TakeTyped()) {
            this->lineEdit()->selectAll();
            event->accept();
            return;
        }
    } else if (m_typing && !TakeTyped()) {
        event->accept();
        return;
    }
    Edit::keyPressEvent(event);
}

template <class Edit>
bool TypedDateEdit<Edit>::focusNextPrevChild(bool next)
{
    if (m_typing && !TakeTyped()) {
        // The wrong text given back and chosen, to be typed over.
        this->lineEdit()->selectAll();
        return true;
    }
    // The field's own move, past QDateTimeEdit's steps between the parts.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

template <class Edit>
void TypedDateEdit<Edit>::focusInEvent(QFocusEvent *event)
{
    // QDateTimeEdit selects the first part of the value on Tab and places the
    // cursor where a click fell: a date typed then lands beside the old one.
    Edit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        m_selectOnRelease = true;
    else
        this->selectAll();
}

template <class Edit>
void TypedDateEdit<Edit>::focusOutEvent(QFocusEvent *event)
{
    m_selectOnRelease = false;
    TakeTyped();
    Edit::focusOutEvent(event);
}

template <class Edit>
void TypedDateEdit<Edit>::mousePressEvent(QMouseEvent *event)
{
    if (this->calendarPopup() && event->button() == Qt::LeftButton) {
        // The box draws itself as a combo box: where its calendar button is.
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.frame = this->hasFrame();
        option.subControls = QStyle::SC_All;
        const QStyle::SubControl hit =
            this->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, event->position().toPoint(), this);
        if (hit != QStyle::SC_ComboBoxArrow) {
            event->accept();
            // Nothing to drag over beside the text: a click chooses it whole.
            if (m_selectOnRelease) {
                m_selectOnRelease = false;
                this->selectAll();
            }
            return;
        }
    }
    Edit::mousePressEvent(event);
}

template <class Edit>
bool TypedDateEdit<Edit>::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this->lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
        m_selectOnRelease = false;
        // A drag that chose part of the text keeps its choice.
        if (!this->lineEdit()->hasSelectedText()) this->selectAll();
    }
    return Edit::eventFilter(watched, event);
}

template class TypedDateEdit<QDateEdit>;
template class TypedDateEdit<QDateTimeEdit>;

DateBox::DateBox(QWidget *parent) : TypedDateEdit<QDateEdit>(parent)
{
    setDisplayFormat(DisplayFormat());
    setCalendarPopup(true);
}

QString DateBox::DisplayFormat() { return MivoCommon::ShortDateFormat(); }

QDate DateBox::DateOfText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) return {};
    // Qt's ISO reading passes over what follows the date; a date box takes
    // the date alone.
    const QDate iso = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (iso.isValid()) return FullYear(iso) ? iso : QDate();
    const QLocale locale;
    // The desktop's short format itself is not read: where it has a year of
    // two digits, "31.01.27" would be taken as 1927.
    for (const QString &format : {DisplayFormat(), WithFullYear(locale.dateFormat(QLocale::LongFormat))}) {
        const QDate day = Typed(text, format);
        if (day.isValid()) return day;
    }
    return {};
}

QDateTime DateBox::ValueOfText(const QString &text) const
{
    const QDate day = DateOfText(text);
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

QString DateBox::TextOfValue(const QDateTime &value) const { return QLocale().toString(value.date(), DisplayFormat()); }

QString DateBox::IsoTextOfValue(const QDateTime &value) const { return value.date().toString(Qt::ISODate); }

DateTimeBox::DateTimeBox(QWidget *parent) : TypedDateEdit<QDateTimeEdit>(parent)
{
    setDisplayFormat(DisplayFormat());
    setCalendarPopup(true);
}

QString DateTimeBox::DisplayFormat()
{
    return DateBox::DisplayFormat() + QLatin1Char(' ') + TimeFormat(QLocale::ShortFormat);
}

QDateTime DateTimeBox::DateTimeOfText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) return {};
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid() && FullYear(iso.date())) return iso;
    for (const QString &time : {TimeFormat(QLocale::ShortFormat), TimeFormat(QLocale::LongFormat)}) {
        const QDateTime value = TypedWithTime(text, DateBox::DisplayFormat() + QLatin1Char(' ') + time);
        if (value.isValid()) return value;
    }
    // A date alone is the start of its day.
    const QDate day = DateBox::DateOfText(text);
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

QDateTime DateTimeBox::ValueOfText(const QString &text) const { return DateTimeOfText(text); }

QString DateTimeBox::TextOfValue(const QDateTime &value) const { return QLocale().toString(value, DisplayFormat()); }

QString DateTimeBox::IsoTextOfValue(const QDateTime &value) const
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace Platform
