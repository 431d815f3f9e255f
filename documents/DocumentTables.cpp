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
    using MivoDataBase::Column;
    using MivoDataBase::ColumnNames;
    const auto number = Column("Number", ColumnKind::Text, 100);
    const auto name = Column("Name", ColumnKind::Text, 100);
    const auto description = Column("Description", ColumnKind::Text, 100);
    MivoDataBase::RegisterTables({
        {QStringLiteral("Document"),
         {name, number, description, Column("CommonClassID"), Column("CommonStatusID"), Column("CommonTypeID"),
          Column("EmployeeID"), Column("DocumentDate", ColumnKind::DateTime), Column("ParentID"), Column("ParentType")},
         true,
         // The report's class and status lists are small: the embedded
         // engine reads them first and finds each pair's documents of the
         // dates here, rather than the dates' documents again for each pair.
         {ColumnNames({"ParentType", "ParentID"}), ColumnNames({"DocumentDate"}),
          ColumnNames({"CommonClassID", "CommonStatusID", "DocumentDate"})}},
        {QStringLiteral("DocumentFile"),
         {Column("DocumentID"), Column("CommonFileID"), Column("FileOrder")},
         true,
         {ColumnNames({"DocumentID"}), ColumnNames({"CommonFileID"})}},
        // A file is kept as a path or, with LocationType set, stored in FileContent.
        {QStringLiteral("CommonFile"),
         {name, number, description, Column("FileLocation", ColumnKind::Text, 255),
          Column("LocationType", ColumnKind::Boolean), Column("FileContent", ColumnKind::Binary)},
         true,
         {}},
        codeList(QStringLiteral("DocumentCategory"), QStringLiteral("ParentCategoryID")),
        codeList(QStringLiteral("CommonStatus"), QStringLiteral("CommonStatusType")),
        codeList(QStringLiteral("CommonType"), QStringLiteral("CommonTypeType")),
        codeList(QStringLiteral("CommonClass"), QStringLiteral("CommonClassType")),
    });
}

} // namespace MivoDocuments
