/*
 * Refuses a database name that is not plain or is too long, giving the reason as text.
 */
#include "platform/ServerCatalog.h"

#include "platform/SqlText.h"

namespace Db {

QString CatalogNameProblem(const QString &catalog)
{
    if (!IsPlainName(catalog))
        return QStringLiteral("The database name may hold only letters, digits and '_', and may not begin with a "
                              "digit.");
    constexpr int serverKeeps = 63;
    // The check above lets only ASCII through, so this byte count is also the character count.
    if (catalog.toUtf8().size() > serverKeeps)
        return QStringLiteral("The database name has %1 characters, more than the %2 the server keeps.")
            .arg(catalog.toUtf8().size())
            .arg(serverKeeps);
    return QString();
}

} // namespace Db
