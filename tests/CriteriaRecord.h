#pragma once
// The checks of a criterion without its widgets.

#include "shell/records/RecordSave.h"

#include <QString>
#include <QStringList>

namespace MivoTests {

// The record kind of criteria.
inline constexpr int CriteriaFormType = 18;

// The message keys of the failed checks of a criterion (adding and changing
// only), in order: name, number, the three numbers (From, To, Default), a
// newly chosen tool that is not in production any more, and From above To.
// storedToolId is the tool the stored criterion has ("0" for a new one): a
// tool kept unchanged is not asked again, so a criterion whose tool has left
// production can still be saved.
QStringList CriteriaChecks(qint32 action, const MivoForms::RecordValues &values, const QString &storedToolId);

// The stored type as the card shows and saves it: 1 value type, any other
// value 2 yes/no type.
QString CriteriaTypeOf(const QString &stored);

} // namespace MivoTests
