#include "documents/DocumentTables.h"

#include "database/Schema.h"

namespace MivoDocuments {

void RegisterDocumentTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    auto codeList = [](const QString &table, const QString &owner) {
        return MivoDataBase::TableDecl{table,
                                       {ColumnDecl{QStringLiteral("Number"), ColumnKind::Text, 100},
                                        ColumnDecl{QStringLiteral("Name"), ColumnKind::Text, 100},
                                        ColumnDecl{QStringLiteral("Description"), ColumnKind::Text, 100},
                                        ColumnDecl{owner, ColumnKind::Integer, 0}},
                                       true,
                                       {{owner}}};
    };
    MivoDataBase::RegisterTables({
        codeList(QStringLiteral("DocumentCategory"), QStringLiteral("ParentCategoryID")),
        codeList(QStringLiteral("CommonStatus"), QStringLiteral("CommonStatusType")),
        codeList(QStringLiteral("CommonType"), QStringLiteral("CommonTypeType")),
        codeList(QStringLiteral("CommonClass"), QStringLiteral("CommonClassType")),
    });
}

} // namespace MivoDocuments
