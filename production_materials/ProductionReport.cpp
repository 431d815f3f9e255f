/*
 * Puts the grouped report on the list form's machinery: the constructor fixes the totalled column,
 * LoadForm lays out the grid and captions for the material kind shown before it loads the list,
 * and registration gives the form its name and factory.
 */
#include "production_materials/ProductionReport.h"

#include "common/MaterialType.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"

#include <QLineEdit>

namespace MivoProductionMaterials {

using namespace MivoForms;

frmProductionIncomeOutReport::frmProductionIncomeOutReport(QWidget *parent)
    : ProductionListForm(QStringLiteral("frmProductionIncomeOutReport"), ProductionReportColumns, parent)
{
    // Column 10 is the quantity, the last one the report query returns.
    AddTotal(10);
}

void frmProductionIncomeOutReport::LoadForm()
{
    // Columns 1 to 4 hold the row, material, parent and workplace keys, so they get width 0 and no
    // caption below.
    ResetGrid({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 2000}, {7, 2000}});
    m_caption->setCaption(QStringLiteral("ProductionReport"));
    m_caption->setOKvisible(false);
    LoadListForm(QStringLiteral("List 0###0 Number 0###5 Name 0###6 ")
                 + MivoCommon::ParentNumberCaptionKey(m_materialType) + QStringLiteral(" 0###7 ")
                 + MivoCommon::ParentNameCaptionKey(m_materialType)
                 + QStringLiteral(" 0###8 FullWorkplaceNumber 0###9 FullWorkplaceName 0###10 Quantity"));
}

void frmProductionIncomeOutReport::ClearFilters()
{
    ClearChosen(m_txtWorkplace);
    ProductionListForm::ClearFilters();
}

void RegisterProductionReport()
{
    RegisterForm(QStringLiteral("frmProductionIncomeOutReport"), [] { return new frmProductionIncomeOutReport; });
}

} // namespace MivoProductionMaterials
