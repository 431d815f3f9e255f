#pragma once
// The reviewed dictionary texts, built into the program.

#include <QString>
#include <QStringList>
#include <vector>

namespace Dictionary {

// Rows of one file (languages, messages, controls, constants), split at tabs.
std::vector<QStringList> Rows(const QString &file);

} // namespace Dictionary
