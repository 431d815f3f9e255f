#pragma once
// A box a person types an amount into (a quantity, a price, a tax, a
// measured value). Its text is read once, by the strict reader of the
// person's locale (core/Numbers.h, Typed: digits, at most one regional
// decimal separator, no grouping), the first time its reading is asked for
// after the text changed; what the form hands on is the value the box
// answers, never its text. A value the program gives the box is shown by the
// Shown writers and known without a read.

#include "core/Currency.h"

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

namespace Platform {

class AmountBox : public QLineEdit {
    Q_OBJECT

public:
    // What the box's text is: blanks only, a number an amount holds (within
    // Currency::Limit), a number beyond that, or no number of the person's
    // locale.
    enum class Reading { Empty, Number, TooLarge, NotNumber };
    // What refuses a number the box holds: a message key, "" when it passes.
    using Condition = std::function<QString(Currency)>;

    explicit AmountBox(QWidget *parent = nullptr);

    Reading reading() const;
    // The amount typed or given: none for an empty box and for a text that
    // is no amount.
    std::optional<Currency> value() const;
    bool isBlank() const { return reading() == Reading::Empty; }
    // Shows the value as a person reads it ("12,5" on a desktop with a
    // decimal comma); none empties the box.
    void setValue(std::optional<Currency> value);
    // Shows an amount of money: rounded to cents, two decimals.
    void setMoney(std::optional<Currency> value);

    // The message keys of a refusal: a text that is no number, a number
    // beyond what an amount holds, and the condition of a number (none: any
    // number passes).
    void setRefusals(const QString &notNumberKey, const QString &tooLargeKey, Condition condition = {});
    // The key that refuses the box's text, "" when it passes; an empty box
    // passes here (the form says whether it needs a value).
    QString refusal() const;

    // The number of texts all boxes have read so far (the tests count the
    // reads of a walk).
    static int readsSoFar();

private:
    void Read() const;
    void Known(std::optional<Currency> value);

    mutable bool m_read = false;
    mutable Reading m_reading = Reading::Empty;
    mutable Currency m_value;
    QString m_notNumberKey, m_tooLargeKey;
    Condition m_condition;
};

} // namespace Platform
