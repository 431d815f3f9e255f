#pragma once
// The checks of a row dialog without widgets: each failed check is a
// message key with its parameters and the field that takes the focus, so a
// dialog's checks are plain functions of its row, tested without a form.

#include <QList>
#include <QString>
#include <QStringList>

namespace MivoForms {

struct RowMessage {
    QString key;
    QStringList parameters; // fill the "###" places of the key's text in order
    QString field;          // objectName of the field that takes the focus ("" none)
    bool operator==(const RowMessage &o) const
    {
        return key == o.key && parameters == o.parameters && field == o.field;
    }
};
using RowMessages = QList<RowMessage>;

// A typed number from low to high (both included): "EnterDigit" for text
// that is no number, "CheckValueBetween" with both limits outside them.
RowMessages NumberBetween(const QString &text, const QString &low, const QString &high, const QString &field);
// A text that must be given: the key when it is empty.
RowMessages Required(const QString &text, const QString &key, const QString &field);
// A typed value against a condition of MivoCommon::ValueConditionRefusal
// (a whole number when asked; the operator against the limit or limits),
// the refusal naming the field.
RowMessages ValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                           const QString &secondLimit, const QString &field);
// Message keys of a check that names no field, in their order.
RowMessages FromKeys(const QStringList &keys);

} // namespace MivoForms
