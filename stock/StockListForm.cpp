/*
 * Builds the search part shared by the stock list and the stock report, and turns what the person
 * chose into a StockFilter. The constructor lays out the fields while the material kind is still
 * unset. LoadStockForm then fits them to m_materialType, so the kind and the action must be set
 * before it runs. Result loads the grid afresh, and Filter reads the fields at the moment it is
 * called.
 */
#include "stock/StockListForm.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/MaterialType.h"
#include "ui/FlexGrid.h"
#include "shell/Openers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoStock {

using namespace MivoForms;

namespace {
enum Code : qint32 { WarehouseCode = 14 };
} // namespace

StockListForm::StockListForm(const QString &formName, int columns, int outRow, int outColumn, QWidget *parent)
    : WorkingList({.formName = formName,
                   .gridName = QStringLiteral("flexStockIncome"),
                   .gridColumns = columns,
                   .widthTwips = 12000,
                   .heightTwips = 8000,
                   .searchTitle = false,
                   .wholeRows = false,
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
        1, "lblParent", tr("Parent"), QStringLiteral("Product"), "txtParent", "cmdChooseParent",
        [this] {
            // The kind and the product type are read when the button is pressed, not here. The
            // combo box does not exist yet at this point; it is created a few lines further down.
            return OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true);
        },
        // Machines and tools have their parent's name in the third column.
        [this] { return MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4; });
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    AddSearchWidget(m_cboProductType, 1, 3);
    m_txtWarehouse = AddChosenField(
        2, "lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse"), "txtWarehouse", "cmdChooseWarehouse",
        [this] { return OpenCommonChooser(this, WarehouseCode, true, true, 0, QString(), QStringLiteral("0")) != 0; },
        byName);
    AddOutBox(outRow, outColumn);
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { LoadRecordset(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
    // A parent's key means something only within its own table, and the product type decides which
    // table that is. Key 5 chosen under type 8 would name a different parent under type 10, so a
    // change of type drops the choice.
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] { ClearChosen(m_txtParent); });
}

void StockListForm::LoadStockForm(const QString &gridTag)
{
    m_grid->SetTag(gridTag);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    // The parent box is captioned for what the kind's material belongs to.
    if (auto *parent = findChild<QLabel *>(QStringLiteral("lblParent")))
        parent->setProperty("Tag", MivoCommon::ParentCaptionKey(m_materialType));
    SetFormLanguage();
    ClearFilters();
    // A list opened afresh starts at the total of its own (empty) grid, not
    // at the total of the list the shared form showed before.
    ShowTotal();
    // Where the kind is not product typed, its parent table is fixed and the query ignores the
    // product type, so the box is locked.
    m_cboProductType->setEnabled(MivoCommon::MaterialTypeOf(m_materialType).productTyped);
    // Actions 3 and 4 fill the grid at once, with the filters just emptied; under other actions it
    // waits for Result.
    if (m_action == 3 || m_action == 4) LoadRecordset();
}

void StockListForm::ClearFilters()
{
    for (QLineEdit *box : {m_txtMaterial, m_txtParent, m_txtWarehouse}) ClearChosen(box);
    // An empty combo box has no entry to select. Otherwise the first entry is the default, and the
    // kind's own parent type replaces it if it has one.
    if (m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        const QString type = MivoCommon::MaterialTypeOf(m_materialType).parentType;
        if (!type.isEmpty()) MivoCommon::SelectComboByID(m_cboProductType, type.toInt(), false, QString());
    }
    ClearChosen(m_txtParent);
}

StockFilter StockListForm::Filter() const
{
    // The typed lot number and barcode stay empty here, so they narrow nothing unless an override
    // of this method fills them.
    StockFilter f;
    f.materialType = m_materialType;
    f.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    f.materialId = ChosenKey(m_txtMaterial);
    f.parentId = ChosenKey(m_txtParent);
    f.warehouseId = ChosenKey(m_txtWarehouse);
    f.out = Out();
    return f;
}

} // namespace MivoStock
