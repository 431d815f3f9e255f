#pragma once
// System settings kept as named properties in MivoProperty.

#include <QString>
#include <vector>

namespace MivoDataBase {

struct PropertyRequest {
    QString name;
    QString value;
};

// Fills the value of each named request that exists; 0, or an error number.
int GetPropertyByArray(std::vector<PropertyRequest> &requests);
QString GetPropertyValue(const QString &name);

} // namespace MivoDataBase
