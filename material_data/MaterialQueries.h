#pragma once
// Query templates over the material kinds: a caller writes one SELECT with
// per-kind names as placeholders ("###MaterialTableName###", …) or as
// leading-dot shorthands, and gets the text of each material type; the union
// over all kinds is built by MivoDataBase::GetAllMaterialsSQL, which asks
// GetMaterialSQL once per type. Nothing here touches the database.

#include "database/AsOf.h"

#include <QString>

namespace MivoDataBase {

// The text with every placeholder of the type replaced; parentTable gets the
// type's parent table when the text names "###ParentTableName###", else "".
QString ReplaceMaterialPlaceholders(qint32 materialType, const QString &text, QString &parentTable);

// The SELECT of one material type for the template in the request; "" when
// the type contributes nothing. The request's table list may grow by the
// table the text adds (the extra per-kind table or the material table).
QString GetMaterialSQL(MaterialSqlRequest &request);

// Makes GetAllMaterialsSQL build its parts with GetMaterialSQL.
void InstallMaterialSqlBuilder();

} // namespace MivoDataBase
