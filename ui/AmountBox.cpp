/*
 * Turns the text of a line edit into a reading and an amount, worked out on demand and cached
 * until the text changes. reading(), value() and refusal() all go through Read(), which parses and
 * fills the mutable cache. setValue() and setMoney() write the text and then fill the same cache
 * through Known(), without parsing.
 */
#include "ui/AmountBox.h"

#include "core/Numbers.h"

#include <atomic>

namespace Platform {

namespace {
std::atomic<int> g_reads{0};
}

AmountBox::AmountBox(QWidget *parent) : QLineEdit(parent)
{
    // Whatever changes the text (a key, a paste, the program), the next
    // question reads it again, once.
    connect(this, &QLineEdit::textChanged, this, [this] { m_read = false; });
}

void AmountBox::Read() const
{
    if (m_read) return;
    m_read = true;
    ++g_reads;
    const QString typed = text();
    // Reset first, so a text that is refused leaves no earlier amount behind.
    m_value = Currency();
    if (typed.trimmed().isEmpty()) {
        m_reading = Reading::Empty;
        return;
    }
    Currency value;
    if (MivoCommon::NumericCurrency(typed, value)) {
        m_reading = value.withinLimit() ? Reading::Number : Reading::TooLarge;
        if (m_reading == Reading::Number) m_value = value;
        return;
    }
    // A number of the locale that no amount holds, or no number at all.
    m_reading = MivoCommon::IsNumeric(typed) ? Reading::TooLarge : Reading::NotNumber;
}

AmountBox::Reading AmountBox::reading() const
{
    Read();
    return m_reading;
}

std::optional<Currency> AmountBox::value() const
{
    Read();
    if (m_reading != Reading::Number) return std::nullopt;
    return m_value;
}

void AmountBox::Known(std::optional<Currency> value)
{
    m_read = true;
    m_reading = value ? (value->withinLimit() ? Reading::Number : Reading::TooLarge) : Reading::Empty;
    m_value = value && value->withinLimit() ? *value : Currency();
}

void AmountBox::setValue(std::optional<Currency> value)
{
    // setText() can fire textChanged, which clears m_read, so Known() has to run after it.
    setText(value ? MivoCommon::ShownAmount(*value) : QString());
    Known(value);
}

void AmountBox::setMoney(std::optional<Currency> value)
{
    setText(value ? MivoCommon::ShownMoney(*value) : QString());
    if (!value) return Known(std::nullopt);
    // The value shown: rounded half away from zero to cents.
    const std::int64_t raw = value->raw();
    // Integer division drops the remainder, so the half is added away from zero first: 70350
    // (7.035) becomes 70400, and -70350 becomes -70400.
    Known(Currency::fromRaw((raw >= 0 ? raw + 50 : raw - 50) / 100 * 100));
}

void AmountBox::setRefusals(const QString &notNumberKey, const QString &tooLargeKey, Condition condition)
{
    m_notNumberKey = notNumberKey;
    m_tooLargeKey = tooLargeKey;
    m_condition = std::move(condition);
}

QString AmountBox::refusal() const
{
    switch (reading()) {
    case Reading::Empty: return QString();
    case Reading::NotNumber: return m_notNumberKey;
    case Reading::TooLarge: return m_tooLargeKey;
    // m_value is current here because reading() in the switch has already run Read().
    case Reading::Number: return m_condition ? m_condition(m_value) : QString();
    }
    return QString();
}

int AmountBox::readsSoFar() { return g_reads.load(); }

} // namespace Platform
