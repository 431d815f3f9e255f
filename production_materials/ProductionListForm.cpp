#include "production_materials/ProductionListForm.h"

#include "common/MaterialType.h"
#include "shell/Openers.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace MivoProductionMaterials {

using namespace MivoForms;

namespace {
enum Code : qint32 { WorkplaceCode = 13 };
} // namespace

ProductionListForm::ProductionListForm(const QString &formName, int columns, QWidget *parent)
    : WorkingList({.formName = formName,
                   .gridName = QStringLiteral("flexStockIncome"),
                   .gridColumns = columns,
                   .widthTwips = 12000,
                   .heightTwips = 8000,
                   .searchTitle = false,
                   .localDates = false,
                   .keepSelection = false,
                   .chooser = false},
                  parent)
{
    auto byName = [] { return 4; };
    m_txtMaterial = AddChosenField(
        0, "lblMaterial", tr("Material"), QStringLiteral("Material"), "txtMaterial", "cmdChooseMaterial",
        [this] { return OpenMaterialChooser(this, m_materialType, true) != 0; }, byName);
    m_txtParent = AddChosenField(
        1, "lblParent", tr("Product"), QStringLiteral("Product"), "txtParent", "cmdChooseParent",
        [this] {
            return OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true);
        },
        // Machines and tools have their parent's name in the third column.
        [this] { return MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4; });
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    AddSearchWidget(m_cboProductType, 1, 3);
    m_txtWorkplace = AddChosenField(
        2, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace"), "txtWorkplace", "cmdChooseWorkplace",
        [this] { return OpenCommonChooser(this, WorkplaceCode, false, true, 0, QString(), QStringLiteral("0")) != 0; },
        byName);
    AddOutBox(2, 3);
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { LoadRecordset(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
    // The parent table follows the product type: a parent of the other kind goes.
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] { ClearChosen(m_txtParent); });
}

void ProductionListForm::LoadListForm(const QString &gridTag)
{
    m_grid->SetTag(gridTag);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    // The parent box is captioned for what the kind's material belongs to:
    // a tool's or a machine's department, a material's product.
    if (auto *parent = findChild<QLabel *>(QStringLiteral("lblParent")))
        parent->setProperty("Tag", MivoCommon::ParentCaptionKey(m_materialType));
    SetFormLanguage();
    ClearFilters();
    // A list opened afresh starts at the total of its own (empty) grid.
    ShowTotal();
    // Only a kind issued for a product or a sub-module is searched by that
    // type: for the others (a tool's department) the box has nothing to offer.
    m_cboProductType->setVisible(MivoCommon::MaterialTypeOf(m_materialType).productTyped);
}

void ProductionListForm::ClearFilters()
{
    for (QLineEdit *box : {m_txtMaterial, m_txtParent}) ClearChosen(box);
    if (m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        const QString type = MivoCommon::MaterialTypeOf(m_materialType).parentType;
        if (!type.isEmpty()) MivoCommon::SelectComboByID(m_cboProductType, type.toInt(), false, QString());
    }
    ClearChosen(m_txtParent);
}

ProductionFilter ProductionListForm::Filter() const
{
    ProductionFilter f;
    f.materialType = m_materialType;
    f.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    f.materialId = ChosenKey(m_txtMaterial);
    f.parentId = ChosenKey(m_txtParent);
    f.workplaceId = ChosenKey(m_txtWorkplace);
    f.out = Out();
    return f;
}

} // namespace MivoProductionMaterials
