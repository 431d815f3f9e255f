#include "stock/frmStockIncomeOut.h"

#include "common/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "common/SpreadsheetExport.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Login.h"
#include "database/Scalars.h"
#include "database/Texts.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
#include "platform/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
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

QString CaptionKey(qint32 type)
{
    const QString &key = MivoCommon::MaterialTypeOf(type).stockCaption;
    return key.isEmpty() ? QStringLiteral("Store") : key;
}

// The local short date of the stored date, without time; empty when none.
void WriteDateText(Platform::FlexGrid &grid, int row)
{
    const QDateTime d = Db::dbTextToDateTime(grid.TextMatrix(row, 7));
    grid.SetTextMatrix(row, 24, d.isValid() ? MivoDataBase::LocalDateText(d, false) : QString());
}

QString Numeric(const QString &text, const QString &fallback)
{
    return MivoCommon::IsNumeric(text) ? text : fallback;
}

enum Code : qint32 { WarehouseCode = 14, MaterialCode = 30, EditorCode = 34, ParentCode = 36 };

} // namespace

frmStockIncomeOut::frmStockIncomeOut(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmStockIncomeOut"));
    resize(TwipsToPixels(12000), TwipsToPixels(8000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    auto label = [this](const char *name, const QString &text, const QString &tag, int left, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("Tag", tag);
        Place(l, left, top, 1100, 300);
    };
    auto chosen = [this](const char *name, int left, int top) {
        QLineEdit *box = TaggedTextBox(this, name, QString());
        box->setReadOnly(true);
        Place(box, left, top, 3200, 315);
        return box;
    };
    auto chooser = [this](const char *name, int left, int top) {
        QPushButton *b = TaggedButton(this, name, QStringLiteral("=>"), QString());
        Place(b, left, top, 450, 315);
        return b;
    };
    label("lblMaterial", tr("Material"), QStringLiteral("Material"), 120, 600);
    m_txtMaterial = chosen("txtMaterial", 1300, 600);
    m_cmdChooseMaterial = chooser("cmdChooseMaterial", 4550, 600);
    label("lblParent", tr("Parent"), QStringLiteral("Product"), 120, 1000);
    m_txtParent = chosen("txtParent", 1300, 1000);
    m_cmdChooseParent = chooser("cmdChooseParent", 4550, 1000);
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    Place(m_cboProductType, 5100, 1000, 1900, 315);
    label("lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse"), 120, 1400);
    m_txtWarehouse = chosen("txtWarehouse", 1300, 1400);
    m_cmdChooseWarehouse = chooser("cmdChooseWarehouse", 4550, 1400);
    label("lblLotNumber", tr("Lot Number"), QStringLiteral("Lot"), 7100, 600);
    m_txtLotNumber = TaggedTextBox(this, "txtLotNumber", QString());
    Place(m_txtLotNumber, 8250, 600, 2000, 315);
    label("lblBarCode", tr("BarCode"), QStringLiteral("Barcode"), 7100, 1000);
    m_txtBarCode = TaggedTextBox(this, "txtBarCode", QString());
    Place(m_txtBarCode, 8250, 1000, 2000, 315);
    m_chkOut = new QCheckBox(tr("Out"), this);
    m_chkOut->setObjectName(QStringLiteral("chkOut"));
    m_chkOut->setProperty("Tag", QStringLiteral("StoreOut"));
    Place(m_chkOut, 8250, 1400, 2000, 315);
    m_cmdResult = TaggedButton(this, "cmdResult", tr("Result"), QStringLiteral("Result"));
    Place(m_cmdResult, 10400, 600, 1400, 375);
    m_cmdClear = TaggedButton(this, "cmdClear", tr("Clear"), QStringLiteral("Clear"));
    Place(m_cmdClear, 10400, 1000, 1400, 375);
    m_cmdReport = TaggedButton(this, "cmdReport", tr("Report"), QStringLiteral("Report"));
    Place(m_cmdReport, 10400, 1400, 1400, 375);

    m_grid = new Platform::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("flexStockIncome"));
    m_grid->SetCols(StockListColumns);
    m_grid->SetRows(1);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Place(m_grid, 120, 1900, 11700, 4800);
    m_cmdOutgoing = TaggedButton(this, "cmdOutgoing", tr("Outgoing"), QStringLiteral("Outgoing"));
    m_cmdChange = TaggedButton(this, "cmdChange", tr("Change"), QStringLiteral("Change"));
    m_cmdBlock = TaggedButton(this, "cmdBlock", tr("Block"), QStringLiteral("BlockCommand"));
    m_txtTotal = TaggedTextBox(this, "txtTotal", QString());
    m_txtTotal->setReadOnly(true);
    m_txtTotal->setAlignment(Qt::AlignRight);
    m_lblTotal = new QLabel(tr("Total"), this);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblTotal->setProperty("Tag", QStringLiteral("Total"));

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuMivoMenuPopUp"));
    QAction *extract = m_popup->addAction(tr("Extract"));
    extract->setObjectName(QStringLiteral("mnuMivoMenuPopUp1"));
    extract->setProperty("Tag", QStringLiteral("Extract"));

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { close(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_cmdResult, &QPushButton::clicked, this, [this] { LoadRecordset(); });
    connect(m_cmdClear, &QPushButton::clicked, this, [this] { ClearFilters(); });
    connect(m_cmdReport, &QPushButton::clicked, this, [this] { OpenReport(); });
    connect(m_cmdOutgoing, &QPushButton::clicked, this, [this] { OpenStockRow(1); });
    connect(m_cmdChange, &QPushButton::clicked, this, [this] { OpenStockRow(2); });
    connect(m_cmdBlock, &QPushButton::clicked, this, [this] { OpenStockRow(3); });
    connect(m_grid, &Platform::FlexGrid::DblClick, this, [this] { OpenStockRow(4); });
    connect(m_grid, &Platform::FlexGrid::Click, this, [this] { MivoCommon::SortFlex(*m_grid, 1); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(extract, &QAction::triggered, this, [this] { Extract(); });
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] {
        m_txtParent->clear();
        SetKey(m_txtParent, QString());
    });
    auto choose = [this](QPushButton *button, qint32 code) {
        connect(button, &QPushButton::clicked, this, [this, code] {
            MivoCommon::ClearReturnArray();
            qint32 opened = 0;
            if (code == MaterialCode)
                opened = OpenMaterialChooser(this, m_materialType, true) ? MaterialCode : 0;
            else if (code == ParentCode)
                opened = OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true,
                                           true)
                             ? ParentCode
                             : 0;
            else
                opened = OpenCommonChooser(this, WarehouseCode, true, true, 0, QString(), QStringLiteral("0"));
            m_pendingReturn = opened;
        });
    };
    choose(m_cmdChooseMaterial, MaterialCode);
    choose(m_cmdChooseParent, ParentCode);
    choose(m_cmdChooseWarehouse, WarehouseCode);
}

bool frmStockIncomeOut::SetFormLanguage() { return TranslateChildForm(this, m_caption, false, m_popup); }

void frmStockIncomeOut::LoadForm()
{
    m_pendingReturn = 0;
    m_grid->SetRows(1);
    for (int c = 1; c <= 18; ++c) m_grid->SetColWidth(c, 0);
    // Names and quantities in full under their captions.
    for (int c : {23, 27, 28, 29}) m_grid->SetColWidth(c, 1800);
    m_caption->setCaption(CaptionKey(m_materialType));
    QString spec = QStringLiteral("List");
    const std::pair<int, const char *> headers[] = {
        {0, "ArticleNumber"},       {19, "ArticleName"},       {20, "FullProductNumber"}, {21, "FullProductName"},
        {22, "FullWarehouseNumber"}, {23, "FullWarehouseName"}, {24, "StoreDate"},         {25, "LotNumber"},
        {26, "Barcode"},            {27, "TotalQuantity"},     {28, "RestQuantity"},      {29, "BlockQuantity"}};
    for (const auto &[column, key] : headers)
        spec += QStringLiteral(" 0###") + QString::number(column) + u' ' + QString::fromLatin1(key);
    m_grid->SetTag(spec);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    SetFormLanguage();
    ClearFilters();
    SetButtons();
    if (m_action == 3 || m_action == 4) LoadRecordset();
}

void frmStockIncomeOut::ClearFilters()
{
    for (QLineEdit *box : {m_txtMaterial, m_txtParent, m_txtWarehouse, m_txtLotNumber, m_txtBarCode}) {
        box->clear();
        SetKey(box, QString());
    }
    if (m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        const QString type = MivoCommon::MaterialTypeOf(m_materialType).parentType;
        if (!type.isEmpty()) MivoCommon::SelectComboByID(m_cboProductType, type.toInt(), false, QString());
    }
    m_txtParent->clear();
    SetKey(m_txtParent, QString());
}

void frmStockIncomeOut::SetButtons()
{
    m_cmdChange->setVisible(m_action == 2);
    // Blocking needs the user's permission of type 1 (asked again when saving).
    m_cmdBlock->setVisible(m_action == 2 && MivoDataBase::GetUserPermission(1));
    m_cboProductType->setEnabled(MivoCommon::MaterialTypeOf(m_materialType).productTyped);
}

StockFilter frmStockIncomeOut::Filter() const
{
    StockFilter f;
    f.materialType = m_materialType;
    f.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    f.materialId = KeyOf(m_txtMaterial);
    f.parentId = KeyOf(m_txtParent);
    f.warehouseId = KeyOf(m_txtWarehouse);
    f.lotNumber = m_txtLotNumber->text();
    f.barCode = m_txtBarCode->text();
    f.out = m_chkOut->isChecked();
    return f;
}

int frmStockIncomeOut::LoadRecordset()
{
    try {
        QStringList tables;
        const QString sql = BuildStockQuery(Filter(), QString(), tables);
        m_grid->SetRows(1);
        int loaded = -1;
        if (!sql.isEmpty())
            loaded = MivoDataBase::LoadDBFlexProgress(*m_grid, MivoDataBase::MainIndex, tables, sql,
                                                      MivoCommon::EmptyDate(), m_caption, 0, 100, true, false,
                                                      MivoDataBase::ViewAtDate);
        for (int r = 1; r < m_grid->Rows(); ++r) WriteDateText(*m_grid, r);
        ShowTotal();
        return loaded;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return -1;
    }
}

void frmStockIncomeOut::ShowTotal()
{
    m_txtTotal->setText(MivoCommon::SumFlexColumn(*m_grid, m_chkOut->isChecked() ? 27 : 28).toString());
}

bool frmStockIncomeOut::OpenStockRow(int mode)
{
    if (m_grid->Rows() < 2) return false;
    const int r = m_grid->Row() >= 1 ? m_grid->Row() : 1;
    auto cell = [this, r](int c) { return m_grid->TextMatrix(r, c); };
    MivoCommon::ClearReturnArray();
    QWidget *editor = NewForm(QStringLiteral("frmStockIncomeOutRow"));
    if (!editor) return false;
    const bool view = mode == 4;
    editor->setProperty("Action", view ? 4 : 2);
    editor->setProperty("ChangeType", mode == 2 || view);
    if (!cell(1).isEmpty()) editor->setProperty("ID", cell(1));
    editor->setProperty("MaterialType", m_materialType);
    editor->setProperty("Outgoing", mode == 1);
    editor->setProperty("MaterialFullName", cell(0) + QStringLiteral("  ") + cell(19));
    editor->setProperty("MaterialName", cell(19));
    editor->setProperty("MaterialNumber", cell(0));
    editor->setProperty("MaterialID", cell(2));
    editor->setProperty("MaterialType", m_materialType);
    editor->setProperty("ProductType", MivoCommon::IsNumeric(cell(10)) ? cell(10).toInt() : 0);
    editor->setProperty("Parent", cell(20) + QStringLiteral("  ") + cell(21));
    editor->setProperty("ParentNumber", cell(20));
    editor->setProperty("ParentName", cell(21));
    editor->setProperty("Warehouse", cell(22) + QStringLiteral("  ") + cell(23));
    editor->setProperty("WarehouseNumber", cell(22));
    editor->setProperty("WarehouseName", cell(23));
    editor->setProperty("ParentID", cell(3));
    editor->setProperty("WarehouseID", cell(4));
    editor->setProperty("LotNumber", cell(25));
    editor->setProperty("Barcode", cell(26));
    editor->setProperty("TotalQuantity", cell(27));
    editor->setProperty("RestQuantity", cell(28));
    editor->setProperty("BlockQuantity", cell(29));
    editor->setProperty("StoreDate", cell(7));
    editor->setProperty("StartDate", cell(11));
    editor->setProperty("Period", cell(12));
    editor->setProperty("PeriodType", cell(13));
    editor->setProperty("PartInfo", cell(5));
    editor->setProperty("MaterialIncomeID", cell(5));
    editor->setProperty("ToolCalibrationID", cell(16));
    editor->setProperty("ProductionID", cell(6));
    editor->setProperty("UnitType", MivoCommon::IsNumeric(cell(8)) ? cell(8).toInt() : 0);
    editor->setProperty("PricePerUnit", Numeric(cell(9), QStringLiteral("0")));
    editor->setProperty("ProductLotID", Numeric(cell(14), QStringLiteral("0")));
    editor->setProperty("ProductLotBarcodeID", Numeric(cell(15), QStringLiteral("0")));
    editor->setProperty("BarcodeBlockType", MivoCommon::IsNumeric(cell(17)) ? cell(17).toInt() : 1);
    editor->setProperty("LotBarcodeBlockType", MivoCommon::IsNumeric(cell(18)) ? cell(18).toInt() : 1);
    if (!ShowMivoForm(editor, this, false)) return false;
    m_pendingReturn = view ? 0 : EditorCode;
    return true;
}

void frmStockIncomeOut::RefreshRow()
{
    const int r = m_grid->Row();
    if (r < 1 || r >= m_grid->Rows()) return;
    QStringList tables;
    const QString sql = BuildStockQuery(Filter(), m_grid->TextMatrix(r, 1), tables);
    if (!sql.isEmpty())
        MivoDataBase::LoadDBFlexRow(*m_grid, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), r, true,
                                    false, MivoDataBase::ViewAtDate);
    if (r < m_grid->Rows() && m_grid->Rows() > 1) WriteDateText(*m_grid, r);
    ShowTotal();
}

void frmStockIncomeOut::OpenReport()
{
    m_pendingReturn = 0;
    QWidget *report = NewForm(QStringLiteral("frmStockIncomeOutReport"));
    if (!report) return;
    report->setProperty("MaterialType", m_materialType);
    ShowMivoForm(report, this, false);
}

bool frmStockIncomeOut::Extract() { return MivoCommon::ExportFlexToExcel(*m_grid); }

bool frmStockIncomeOut::SecondryFormReturn()
{
    const qint32 code = m_pendingReturn;
    m_pendingReturn = 0;
    if (code == EditorCode) {
        RefreshRow();
        return true;
    }
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    const QString three = QStringLiteral("   ");
    QLineEdit *box = code == WarehouseCode ? m_txtWarehouse
                     : code == MaterialCode ? m_txtMaterial
                     : code == ParentCode   ? m_txtParent
                                            : nullptr;
    if (!box) return true;
    const int name = code == ParentCode && MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
    box->setText(at(2) + three + at(name));
    SetKey(box, at(1));
    return true;
}

void frmStockIncomeOut::showEvent(QShowEvent *event)
{
    // The menu's shared instance starts afresh at each opening.
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

void frmStockIncomeOut::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmStockIncomeOut::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    const int captionHeight = m_caption->height();
    m_caption->setGeometry(0, 0, width(), captionHeight);
    const int margin = TwipsToPixels(120);
    const int buttonHeight = TwipsToPixels(375);
    const int top = m_grid->y();
    const int gridHeight = std::max(TwipsToPixels(600), height() - top - buttonHeight - 3 * margin);
    m_grid->setGeometry(margin, top, std::max(0, width() - 2 * margin), gridHeight);
    const int below = top + gridHeight + margin / 2;
    int left = margin;
    for (QPushButton *b : {m_cmdOutgoing, m_cmdChange, m_cmdBlock}) {
        b->setGeometry(left, below, TwipsToPixels(1400), buttonHeight);
        left += TwipsToPixels(1500);
    }
    m_txtTotal->setGeometry(width() - margin - TwipsToPixels(2000), below, TwipsToPixels(2000), TwipsToPixels(315));
    m_lblTotal->setGeometry(m_txtTotal->x() - TwipsToPixels(1000), below, TwipsToPixels(950), TwipsToPixels(315));
}

void RegisterStockList()
{
    RegisterForm(QStringLiteral("frmStockIncomeOut"), [] { return new frmStockIncomeOut; });
}

} // namespace MivoStock
