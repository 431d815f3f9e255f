/*
 * Answers whether a button counts as ticked, reading a QCheckBox by its three-way state and other
 * buttons by isChecked.
 */
#include "ui/CheckBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace MivoCommon {

bool IsChecked(const QAbstractButton *checkBox)
{
    if (!checkBox) return false;
    if (const auto *box = qobject_cast<const QCheckBox *>(checkBox)) return box->checkState() != Qt::Unchecked;
    return checkBox->isChecked();
}

} // namespace MivoCommon
