#include "stock/StockReport.h"

#include "common/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "common/SpreadsheetExport.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "fillers/GridLoaders.h"
#include "platform/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <exception>

namespace MivoStock {

using namespace MivoForms;

namespace {
QString KeyOf(const QLineEdit *box) { return box->property("Key").toString(); }
void SetKey(QLineEdit *box, const QString &key) { box->setProperty("Key", key); }
enum Code : qint32 { WarehouseCode = 14, MaterialCode = 30, ParentCode = 36 };
} // namespace

frmStockIncomeOutReport::frmStockIncomeOutReport(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmStockIncomeOutReport"));
    resize(TwipsToPixels(12000), TwipsToPixels(8000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    auto label = [this](const char *name, const QString &text, const QString &tag, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("Tag", tag);
        Place(l, 120, top, 1100, 300);
    };
    auto chosen = [this](const char *name, int top) {
        QLineEdit *box = TaggedTextBox(this, name, QString());
        box->setReadOnly(true);
        Place(box, 1300, top, 3200, 315);
        return box;
    };
    auto chooser = [this](const char *name, int top, qint32 code) {
        QPushButton *b = TaggedButton(this, name, QStringLiteral("=>"), QString());
        Place(b, 4550, top, 450, 315);
        connect(b, &QPushButton::clicked, this, [this, code] {
            MivoCommon::ClearReturnArray();
            bool opened = false;
            if (code == MaterialCode)
                opened = OpenMaterialChooser(this, m_materialType, true) != 0;
            else if (code == ParentCode)
                opened = OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true,
                                           true);
            else
                opened = OpenCommonChooser(this, WarehouseCode, true, true, 0, QString(), QStringLiteral("0")) != 0;
            m_pendingReturn = opened ? code : 0;
        });
        return b;
    };
    label("lblMaterial", tr("Material"), QStringLiteral("Material"), 600);
    m_txtMaterial = chosen("txtMaterial", 600);
    chooser("cmdChooseMaterial", 600, MaterialCode);
    label("lblParent", tr("Parent"), QStringLiteral("Product"), 1000);
    m_txtParent = chosen("txtParent", 1000);
    chooser("cmdChooseParent", 1000, ParentCode);
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    Place(m_cboProductType, 5100, 1000, 1900, 315);
    label("lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse"), 1400);
    m_txtWarehouse = chosen("txtWarehouse", 1400);
    chooser("cmdChooseWarehouse", 1400, WarehouseCode);
    m_chkOut = new QCheckBox(tr("Out"), this);
    m_chkOut->setObjectName(QStringLiteral("chkOut"));
    m_chkOut->setProperty("Tag", QStringLiteral("StoreOut"));
    Place(m_chkOut, 7100, 600, 2000, 315);
    m_cmdResult = TaggedButton(this, "cmdResult", tr("Result"), QStringLiteral("Result"));
    Place(m_cmdResult, 10400, 600, 1400, 375);
    m_cmdClear = TaggedButton(this, "cmdClear", tr("Clear"), QStringLiteral("Clear"));
    Place(m_cmdClear, 10400, 1000, 1400, 375);
    m_grid = new Platform::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("flexStockIncome"));
    m_grid->SetCols(StockReportColumns);
    m_grid->SetRows(1);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Place(m_grid, 120, 1900, 11700, 4800);
    m_txtTotal = TaggedTextBox(this, "txtTotal", QString());
    m_txtTotal->setReadOnly(true);
    m_txtTotal->setAlignment(Qt::AlignRight);
    auto *total = new QLabel(tr("Total"), this);
    total->setObjectName(QStringLiteral("lblTotal"));
    total->setProperty("Tag", QStringLiteral("Total"));
    Place(total, 7900, 6800, 1000, 315);
    Place(m_txtTotal, 9000, 6800, 2000, 315);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuMivoMenuPopUp"));
    QAction *extract = m_popup->addAction(tr("Extract"));
    extract->setObjectName(QStringLiteral("mnuMivoMenuPopUp1"));
    extract->setProperty("Tag", QStringLiteral("Extract"));

    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_cmdResult, &QPushButton::clicked, this, [this] { LoadRecordset(); });
    connect(m_cmdClear, &QPushButton::clicked, this, [this] { ClearForm(); });
    connect(m_grid, &Platform::FlexGrid::Click, this, [this] { MivoCommon::SortFlex(*m_grid, 1); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(extract, &QAction::triggered, this, [this] { Extract(); });
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] {
        m_txtParent->clear();
        SetKey(m_txtParent, QString());
    });
}

bool frmStockIncomeOutReport::SetFormLanguage() { return TranslateChildForm(this, m_caption, false, m_popup); }

void frmStockIncomeOutReport::LoadForm()
{
    m_pendingReturn = 0;
    m_grid->SetRows(1);
    for (int c : {1, 2, 3, 4}) m_grid->SetColWidth(c, 0);
    for (int c : {5, 7}) m_grid->SetColWidth(c, 2000);
    m_caption->setCaption(QStringLiteral("StoreReport"));
    m_caption->setOKvisible(false);
    m_grid->SetTag(QStringLiteral("List 0###0 ArticleNumber 0###5 ArticleName 0###6 FullProductNumber 0###7 "
                                  "FullProductName 0###8 FullWarehouseNumber 0###9 FullWarehouseName 0###10 Quantity"));
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    SetFormLanguage();
    ClearForm();
    if (m_action == 3 || m_action == 4) LoadRecordset();
    m_cboProductType->setEnabled(MivoCommon::MaterialTypeOf(m_materialType).productTyped);
}

void frmStockIncomeOutReport::ClearForm()
{
    for (QLineEdit *box : {m_txtMaterial, m_txtParent, m_txtWarehouse}) {
        box->clear();
        SetKey(box, QString());
    }
    if (m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        const QString type = MivoCommon::MaterialTypeOf(m_materialType).parentType;
        if (!type.isEmpty()) MivoCommon::SelectComboByID(m_cboProductType, type.toInt(), false, QString());
    }
}

StockFilter frmStockIncomeOutReport::Filter() const
{
    StockFilter f;
    f.materialType = m_materialType;
    f.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    f.materialId = KeyOf(m_txtMaterial);
    f.parentId = KeyOf(m_txtParent);
    f.warehouseId = KeyOf(m_txtWarehouse);
    f.out = m_chkOut->isChecked();
    return f;
}

int frmStockIncomeOutReport::LoadRecordset()
{
    try {
        QStringList tables;
        const QString sql = BuildStockReportQuery(Filter(), tables);
        m_grid->SetRows(1);
        int loaded = -1;
        if (!sql.isEmpty())
            loaded = MivoDataBase::LoadDBFlex(*m_grid, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                              true, false, MivoDataBase::ViewAtDate, 1, QString());
        m_txtTotal->setText(MivoCommon::SumFlexColumn(*m_grid, 10).toString());
        return loaded;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return -1;
    }
}

bool frmStockIncomeOutReport::Extract() { return MivoCommon::ExportFlexToExcel(*m_grid); }

bool frmStockIncomeOutReport::SecondryFormReturn()
{
    const qint32 code = m_pendingReturn;
    m_pendingReturn = 0;
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    QLineEdit *box = code == WarehouseCode ? m_txtWarehouse
                     : code == MaterialCode ? m_txtMaterial
                     : code == ParentCode   ? m_txtParent
                                            : nullptr;
    if (!box) return true;
    const int name = code == ParentCode && MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
    box->setText(at(2) + QStringLiteral("   ") + at(name));
    SetKey(box, at(1));
    return true;
}

void frmStockIncomeOutReport::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    m_caption->setGeometry(0, 0, width(), m_caption->height());
    const int margin = TwipsToPixels(120);
    const int boxHeight = TwipsToPixels(315);
    const int top = m_grid->y();
    const int h = height() - top - boxHeight - TwipsToPixels(100) - margin;
    if (h > 0) m_grid->setGeometry(margin, top, std::max(0, width() - 2 * margin), h);
    m_txtTotal->move(m_txtTotal->x(), m_grid->y() + m_grid->height() + TwipsToPixels(50));
    if (QWidget *label = findChild<QWidget *>(QStringLiteral("lblTotal")))
        label->move(label->x(), m_txtTotal->y());
}

void RegisterStockReport()
{
    RegisterForm(QStringLiteral("frmStockIncomeOutReport"), [] { return new frmStockIncomeOutReport; });
}

} // namespace MivoStock
