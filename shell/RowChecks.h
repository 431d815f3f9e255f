#pragma once
// The checks of a row dialog without widgets: each failed check is a
// message key with its parameters and the field that takes the focus, so a
// dialog's checks are plain functions of its row, tested without a form. A
// typed value's condition is a MivoCommon::ValueCondition (ColumnChecks.h).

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

// A text that must be given: the key when it is empty.
RowMessages Required(const QString &text, const QString &key, const QString &field);
// Message keys of a check that names no field, in their order.
RowMessages FromKeys(const QStringList &keys);

} // namespace MivoForms
