#include "materials/MaterialTables.h"

#include "database/Schema.h"

namespace MivoMaterials {

void RegisterMaterialLinkTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    auto organisationLinks = [](const QString &kind) {
        return MivoDataBase::TableDecl{QStringLiteral("Material") + kind,
                                       {ColumnDecl{QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
                                        ColumnDecl{QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
                                        ColumnDecl{kind + QStringLiteral("ID"), ColumnKind::Integer, 0},
                                        ColumnDecl{QStringLiteral("Obligatory"), ColumnKind::Boolean, 0},
                                        ColumnDecl{kind + QStringLiteral("Number"), ColumnKind::Text, 255},
                                        ColumnDecl{kind + QStringLiteral("Locked"), ColumnKind::Integer, 0},
                                        ColumnDecl{kind + QStringLiteral("Fixed"), ColumnKind::Boolean, 0},
                                        ColumnDecl{QStringLiteral("TestID"), ColumnKind::Integer, 0}},
                                       true,
                                       {{QStringLiteral("MaterialID"), QStringLiteral("MaterialType")}}};
    };
    MivoDataBase::RegisterTables({
        organisationLinks(QStringLiteral("Supplier")),
        organisationLinks(QStringLiteral("Manufacturer")),
        {QStringLiteral("MaterialTest"),
         {{QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
          {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
          {QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("MaterialID"), QStringLiteral("MaterialType"), QStringLiteral("OrderRow")}}},
    });
}

} // namespace MivoMaterials
