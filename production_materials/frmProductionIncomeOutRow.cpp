/*
 * Shows one production row and, by the mode flags its opener sets, returns its rest, links a
 * calibration and a substitute, or only displays it. SetUpRow enables the controls for the mode
 * and selects default combo entries, so it has to run before ShowRow fills in the row. Most chosen
 * records live in a text box as shown text plus a "Key" property, and GetRow and Entry read those
 * keys back. Choose opens another form and notes its code in m_pendingReturn; SecondryFormReturn
 * uses that code to place the answer from the shared return array. CheckRow and Accept then work
 * from the same values.
 */
#include "production_materials/frmProductionIncomeOutRow.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "core/Values.h"
#include "database/Constants.h"
#include "database/Login.h"
#include "database/Schema.h"
#include "shell/FormStack.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "platform/DbConnection.h"
#include "production_materials/ProductionListQuery.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/SaveNotice.h"
#include "ui/ComboRoutines.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoProductionMaterials {

using namespace MivoForms;

namespace {

// The workplace and warehouse codes are also passed to OpenCommonChooser as the kind to open, so
// they cannot be renumbered here alone. The others only link Choose with SecondryFormReturn. None
// may be 0, which in m_pendingReturn means that no answer is awaited.
enum Chooser : qint32 {
    WorkplaceCode = 13,
    WarehouseCode = 14,
    MaterialCode = 30,
    ParentCode = 36,
    OrderCode = 40,
    SubstituteCode = 41,
    CalibrationCode = 42
};

// The day of a stored date in the desktop's format; empty for a text that is
// no date and for the open end (9999-12-31) that stands for no date made.
QString DayOf(const QString &text)
{
    // The database's own format is tried first; failing that, the first ten characters are read as
    // an ISO day, so "2024-05-01 xyz" still gives 1 May 2024.
    QDateTime d = Db::dbTextToDateTime(text.trimmed());
    if (!d.isValid()) d = QDateTime(QDate::fromString(text.trimmed().left(10), Qt::ISODate), QTime(0, 0));
    // The comparison is strict: 9999-12-30 would still be shown, 9999-12-31 gives an empty text.
    // ShowPeriod relies on that empty text to tell that no calibration was made.
    return d.isValid() && d.date() < QDate(9999, 12, 31) ? MivoDataBase::LocalDateText(d, false) : QString();
}

// "A1" and "Drill" give "A1  Drill". Two empty parts give an empty text instead of two bare
// spaces; if only one is empty, the spaces stay.
QString Joined(const QString &number, const QString &name)
{
    return number.isEmpty() && name.isEmpty() ? QString() : number + QStringLiteral("  ") + name;
}

// Keys travel as text, and a blank one or "0" means no record. Asking this first spares a query
// that could find nothing.
bool IsKey(const QString &key) { return !key.trimmed().isEmpty() && key.trimmed() != QStringLiteral("0"); }

} // namespace

// Only the widgets are made here. The material type and the mode flags arrive later as properties,
// so whatever depends on them waits for SetUpRow.
frmProductionIncomeOutRow::frmProductionIncomeOutRow(QWidget *parent)
    : RowEditorOf("frmProductionIncomeOutRow", QString(), QStringLiteral("MaterialInProduction"), 9000, 8000, parent)
{
    Build();
}

void frmProductionIncomeOutRow::Build()
{
    QWidget *body = Body();
    auto box = [body](const char *name) {
        QLineEdit *edit = TaggedTextBox(body, name, QString());
        edit->setReadOnly(true);
        return edit;
    };
    auto chooser = [body](const char *name) {
        QPushButton *button = TaggedButton(body, name, QStringLiteral("=>"), QString());
        button->setFixedWidth(TwipsToPixels(450));
        return button;
    };
    m_txtMaterial = box("txtMaterial");
    m_cmdChooseMaterial = chooser("cmdChooseMaterial");
    AddRow(RowLabel("lblMaterial", tr("Material"), QStringLiteral("Material")),
           {Line({m_txtMaterial, m_cmdChooseMaterial}, m_txtMaterial)});
    m_txtParent = box("txtParent");
    m_cmdChooseParent = chooser("cmdChooseParent");
    // Kept in a member because SetUpRow changes its caption key with the material kind.
    m_lblParent = RowLabel("lblParent", tr("Product"), QStringLiteral("Product"));
    AddRow(m_lblParent, {Line({m_txtParent, m_cmdChooseParent}, m_txtParent)});
    m_lblProductType = RowLabel("lblProductType", tr("Product type"), QStringLiteral("ProductType"));
    m_cboProductType = new QComboBox(body);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    AddRow(m_lblProductType, {Line({m_cboProductType})});
    m_lblOrderRow = RowLabel("lblOrderRow", tr("Customer order"), QStringLiteral("CustomerOrder"));
    m_txtOrderRow = box("txtOrderRow");
    m_cmdChooseOrderRow = chooser("cmdChooseOrderRow");
    AddRow(m_lblOrderRow, {Line({m_txtOrderRow, m_cmdChooseOrderRow}, m_txtOrderRow)});
    m_txtLotNumber = box("txtLotNumber");
    m_txtBarCode = box("txtBarCode");
    AddRow(RowLabel("lblLotNumber", tr("Lot"), QStringLiteral("Lot")),
           {m_txtLotNumber, RowLabel("lblBarCode", tr("Barcode"), QStringLiteral("Barcode")), m_txtBarCode});
    m_txtTotalQuantity = box("txtTotalQuantity");
    m_txtRestQuantity = box("txtRestQuantity");
    for (QLineEdit *q : {m_txtTotalQuantity, m_txtRestQuantity}) q->setAlignment(Qt::AlignRight);
    AddRow(RowLabel("lblTotalQuantity", tr("Total quantity"), QStringLiteral("TotalQuantity")),
           {m_txtTotalQuantity, RowLabel("lblRestQuantity", tr("Rest quantity"), QStringLiteral("RestQuantity")),
            m_txtRestQuantity});
    m_txtDate = box("txtDate");
    m_txtStartDate = box("txtStartDate");
    AddRow(RowLabel("lblDate", tr("Store date"), QStringLiteral("StoreDate")),
           {m_txtDate, RowLabel("lblStartDate", tr("Start date"), QStringLiteral("StartDate")), m_txtStartDate});
    m_lblPeriod = RowLabel("lblPeriod", tr("Period"), QStringLiteral("Period"));
    m_txtPeriod = box("txtPeriod");
    m_txtPeriod->setAlignment(Qt::AlignRight);
    m_txtUnit = box("txtUnit");
    AddRow(m_lblPeriod, {Line({m_txtPeriod, m_txtUnit})});
    m_txtWorkplace = box("txtWorkplace");
    m_cmdChooseWorkplace = chooser("cmdChooseWorkplace");
    AddRow(RowLabel("lblWorkplace", tr("Workplace"), QStringLiteral("Workplace")),
           {Line({m_txtWorkplace, m_cmdChooseWorkplace}, m_txtWorkplace)});
    m_txtWarehouse = box("txtWarehouse");
    m_cmdChooseWarehouse = chooser("cmdChooseWarehouse");
    AddRow(RowLabel("lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")),
           {Line({m_txtWarehouse, m_cmdChooseWarehouse}, m_txtWarehouse)});
    m_cboDirection = new QComboBox(body);
    m_cboDirection->setObjectName(QStringLiteral("cboDirection"));
    AddRow(RowLabel("lblDirection", tr("Direction"), QStringLiteral("Direction")), {Line({m_cboDirection})});

    m_fraReason = new QGroupBox(tr("Reason"), body);
    m_fraReason->setObjectName(QStringLiteral("fraReason"));
    m_fraReason->setProperty("Tag", QStringLiteral("Reason"));
    auto *reasonLayout = new QVBoxLayout(m_fraReason);
    m_txtReason = new QPlainTextEdit(m_fraReason);
    m_txtReason->setObjectName(QStringLiteral("txtReason"));
    // Holds the reason to 250 characters while it is being entered, so neither the checks nor the
    // save meet a longer one from this box.
    Platform::LimitCharacters(m_txtReason, 250);
    reasonLayout->addWidget(m_txtReason);
    AddBelow(m_fraReason, 1);

    m_fraTool = new QGroupBox(tr("Calibration"), body);
    m_fraTool->setObjectName(QStringLiteral("fraTool"));
    m_fraTool->setProperty("Tag", QStringLiteral("Calibration"));
    auto *toolLayout = new QHBoxLayout(m_fraTool);
    m_cmdCalibration = TaggedButton(m_fraTool, "cmdCalibration", tr("Calibrate"), QStringLiteral("Calibrate"));
    auto *substitution = new QLabel(tr("Substitution"), m_fraTool);
    substitution->setObjectName(QStringLiteral("lblToolSubstitution"));
    substitution->setProperty("Tag", QStringLiteral("Substitution"));
    m_txtToolSubstitution = TaggedTextBox(m_fraTool, "txtToolSubstitution", QString());
    m_txtToolSubstitution->setReadOnly(true);
    m_cmdToolSubstitution = TaggedButton(m_fraTool, "cmdToolSubstitution", QStringLiteral("=>"), QString());
    m_cmdToolSubstitution->setFixedWidth(TwipsToPixels(450));
    m_cmdClearToolSubstitution =
        TaggedButton(m_fraTool, "cmdClearToolSubstitution", tr("Clear"), QStringLiteral("Clear"));
    toolLayout->addWidget(m_cmdCalibration);
    toolLayout->addWidget(substitution);
    toolLayout->addWidget(m_txtToolSubstitution, 1);
    toolLayout->addWidget(m_cmdToolSubstitution);
    toolLayout->addWidget(m_cmdClearToolSubstitution);
    AddBelow(m_fraTool, 0);

    m_cmdMaterialIncome =
        TaggedButton(body, "cmdMaterialIncome", tr("Material Income"), QStringLiteral("MaterialIncome"));
    AddBelow(Line({m_cmdMaterialIncome}), 0);

    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] { Choose(MaterialCode); });
    connect(m_cmdChooseParent, &QPushButton::clicked, this, [this] { Choose(ParentCode); });
    connect(m_cmdChooseOrderRow, &QPushButton::clicked, this, [this] { Choose(OrderCode); });
    connect(m_cmdChooseWorkplace, &QPushButton::clicked, this, [this] { Choose(WorkplaceCode); });
    connect(m_cmdChooseWarehouse, &QPushButton::clicked, this, [this] { Choose(WarehouseCode); });
    connect(m_cmdToolSubstitution, &QPushButton::clicked, this, [this] { Choose(SubstituteCode); });
    connect(m_cmdCalibration, &QPushButton::clicked, this, [this] { Choose(CalibrationCode); });
    // Text and key have to go together: SubstituteKey reads only the property, so clearing the
    // text alone would still save the old substitute.
    connect(m_cmdClearToolSubstitution, &QPushButton::clicked, this, [this] {
        m_txtToolSubstitution->clear();
        m_txtToolSubstitution->setProperty("Key", QString());
    });
    connect(m_cmdMaterialIncome, &QPushButton::clicked, this, [this] {
        // The income form is no chooser. Dropping a code still pending keeps its closing from
        // being taken as the answer to an earlier choice.
        m_pendingReturn = 0;
        if (IsKey(m_view.row.materialIncomeId))
            MivoCommon::ShowMaterialIncome(4, m_materialType, m_view.row.materialIncomeId, CaptionBar(), this);
    });
}

// The combo type tags and the parent's caption key are set before SetFormLanguage and the base
// SetUpRow run, and the enabling comes after both, so that the state set here is the one that
// stands.
void frmProductionIncomeOutRow::SetUpRow()
{
    m_pendingReturn = 0;
    CaptionBar()->setCaption(ProductionRowCaption(m_materialType));
    MivoCommon::SetComboTypeTag(m_cboDirection, 28);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    // The parent is captioned for what the kind's material belongs to: a
    // tool's or a machine's department, a material's product.
    m_lblParent->setProperty("Tag", MivoCommon::ParentCaptionKey(m_materialType));
    SetFormLanguage();
    RowEditor::SetUpRow();
    // The row's values are shown, never typed.
    for (QLineEdit *box : Body()->findChildren<QLineEdit *>()) box->setReadOnly(true);
    // Gives both combos a definite start; an empty combo is left alone. ShowRow later selects the
    // row's own product type, while the direction stays on its first entry until the user changes
    // it.
    for (QComboBox *combo : {m_cboDirection, m_cboProductType})
        if (combo->count() > 0) combo->setCurrentIndex(0);

    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(m_materialType);
    // Actions 3 and 4 both lock the fields. CanConfirm in the header allows OK only for action 2.
    const bool locked = m_action == 3 || m_action == 4;
    // Only the direction, the warehouse and the reason change in a return;
    // only the calibration and the substitute in a calibration; nothing in a view.
    m_cmdChooseWorkplace->setEnabled(false);
    // Both tool buttons start disabled in every mode, and only the calibration branch below can
    // enable them.
    m_cmdCalibration->setEnabled(false);
    m_cmdToolSubstitution->setEnabled(false);
    // This flag is asked first, so with it set the calibrate flag no longer affects which buttons
    // are enabled.
    if (m_changeType) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_cmdChooseParent, m_cmdChooseMaterial, m_cmdChooseWarehouse,
                                                           m_cboDirection})
            w->setEnabled(!locked);
        // The order chooser is a form of its own that need not be registered; without it Choose
        // would have nothing to open.
        m_cmdChooseOrderRow->setEnabled(!locked && IsFormRegistered(QStringLiteral("frmOrderRows")));
        m_cboProductType->setEnabled(!locked && type.productTyped);
        m_txtReason->setReadOnly(true);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{m_cmdChooseParent, m_cboProductType, m_cmdChooseMaterial,
                                                           m_cmdChooseOrderRow})
            w->setEnabled(false);
        // The two tool actions have separate permissions: a user may be allowed to name a
        // substitute and yet not to open the calibration, or the other way round.
        if (m_calibrate) {
            m_cmdChooseWarehouse->setEnabled(false);
            m_cboDirection->setEnabled(false);
            m_txtReason->setReadOnly(true);
            // Asked again where the links are written.
            m_cmdCalibration->setEnabled(!locked && MivoDataBase::GetUserPermission(CalibratePermission)
                                         && IsFormRegistered(QStringLiteral("frmToolCalibration")));
            m_cmdToolSubstitution->setEnabled(!locked && MivoDataBase::GetUserPermission(SubstitutePermission));
        } else {
            m_cmdChooseWarehouse->setEnabled(!locked);
            m_cboDirection->setEnabled(!locked);
            m_txtReason->setReadOnly(locked);
        }
    }
    // Follows the choose button, so a user who may not name a substitute cannot remove one either.
    m_cmdClearToolSubstitution->setEnabled(m_cmdToolSubstitution->isEnabled());

    m_lblProductType->setVisible(type.productTyped);
    m_cboProductType->setVisible(type.productTyped);
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblOrderRow, m_txtOrderRow, m_cmdChooseOrderRow})
        w->setVisible(type.orderRows);
    // A kind stored by product lot shows the period fields even when it has no period of its own;
    // the same property hides the income button below.
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblPeriod, m_txtPeriod, m_txtUnit})
        w->setVisible(type.HasPeriod() || type.storedByProductLot);
    m_cmdMaterialIncome->setVisible(!type.storedByProductLot);
    m_cmdMaterialIncome->setEnabled(IsFormRegistered(QStringLiteral("frmMaterialIncomeView")));
    // Both conditions are needed: returning or viewing a tool without the calibrate flag hides the
    // whole frame.
    m_fraTool->setVisible(type.IsCalibrated() && m_calibrate);
}

void frmProductionIncomeOutRow::ShowRow(const ProductionRowView &view)
{
    // The whole view is kept, since it holds more than the fields show. GetRow starts from this
    // copy, and ShowPeriod and ShowOrderRow read it, so it must be set before they are called.
    m_view = view;
    const ProductionRow &row = view.row;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(m_materialType);
    // Sets text and key in one step, so a box never shows one record while holding the key of
    // another.
    auto show = [](QLineEdit *box, const QString &text, const QString &key) {
        box->setText(text);
        box->setProperty("Key", key);
    };
    show(m_txtMaterial, Joined(view.materialNumber, view.materialName), row.materialId);
    show(m_txtParent, Joined(view.parentNumber, view.parentName), row.parentId);
    show(m_txtWorkplace, Joined(view.workplaceNumber, view.workplaceName), row.workplaceId);
    show(m_txtWarehouse, Joined(view.warehouseNumber, view.warehouseName), row.warehouseId);
    if (type.productTyped && m_cboProductType->count() > 0)
        MivoCommon::SelectComboByID(m_cboProductType, row.productType, false, QString());
    m_txtLotNumber->setText(row.lotNumber);
    m_txtBarCode->setText(row.barCode);
    Currency c;
    // The total as the list shows it, the rest canonical: both shown as the
    // user reads amounts.
    m_txtTotalQuantity->setText(
        MivoCommon::NumericCurrency(view.totalQuantity.trimmed(), c) ? MivoCommon::ShownAmount(c) : QString());
    // An amount that cannot be read leaves its box empty instead of showing a misleading 0.
    m_txtRestQuantity->setText(MivoCommon::ProgramCurrency(row.restQuantity.trimmed(), c) ? MivoCommon::ShownAmount(c)
                                                                                          : QString());
    m_txtDate->setText(DayOf(view.storeDate));
    m_txtReason->setPlainText(view.reason);
    // Must be set before ShowPeriod, which looks the calibration up by this key.
    m_calibrationId = row.toolCalibrationId;
    ShowPeriod();
    ShowSubstitute(row.toolSubstituteId);
    ShowOrderRow();
}

// Starts from the values stored in the row and replaces them only if exactly one calibration
// record is found. It runs again after the calibration form returns, which refreshes the fields
// without loading the row anew.
void frmProductionIncomeOutRow::ShowPeriod()
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(m_materialType);
    QString start = m_view.row.startDate, period = m_view.row.period;
    auto unit = m_view.row.periodType;
    // A tool's period is its calibration's as it stands now (the row keeps
    // the one it was issued with).
    MivoCommon::TextList values;
    if (type.IsCalibrated() && IsKey(m_calibrationId)
        && MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                        QStringLiteral("SELECT StartDate, Period, PeriodType FROM ToolCalibration "
                                                       "WHERE ObjectID = ")
                                            + MivoDataBase::IDToSQL(m_calibrationId),
                                        {QStringLiteral("ToolCalibration")}, MivoCommon::EmptyDate(), values, QString(),
                                        QString(), false)
               == MivoDataBase::OneRow) {
        // The list counts from 1 in the order of the SELECT: StartDate is 1, Period 2, PeriodType
        // 3. A column added in front would shift them all.
        start = values.value(1);
        period = values.value(2);
        unit = values.value(3).toInt();
    }
    // Filled before the test below, which reads this box: a start of 9999-12-31 shows as empty and
    // so clears the period and the unit of a calibrated kind.
    m_txtStartDate->setText(DayOf(start));
    // No period where no calibration was made.
    const bool none = type.IsCalibrated() && m_txtStartDate->text().isEmpty();
    m_txtPeriod->setText(none ? QString() : period);
    // Service time is asked before calibration, so a kind with both takes its caption from
    // TimeUnit. A kind with neither shows a period without a unit.
    if (none)
        m_txtUnit->clear();
    else if (type.HasServiceTime())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("TimeUnit"), unit));
    else if (type.IsCalibrated())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("PeriodUnit"), unit));
    else
        m_txtUnit->clear();
}

// The box is cleared first, so every early exit and a failed lookup leave it empty rather than
// showing the order of the previous row.
void frmProductionIncomeOutRow::ShowOrderRow()
{
    m_txtOrderRow->clear();
    const QString id = m_view.row.orderRowId;
    // The order tables may not be declared in the schema, so this is checked before a statement
    // names them.
    if (!IsKey(id) || !MivoCommon::MaterialTypeOf(m_materialType).orderRows
        || !MivoDataBase::FindTableDecl(QStringLiteral("CustomerOrderRow")))
        return;
    MivoCommon::TextList values;
    // Column 1 is the row's key; the text is made of column 2, the order number, and column 3, the
    // delivery date.
    if (MivoDataBase::GetOneRowValue(
            MivoDataBase::MainIndex,
            QStringLiteral("SELECT CustomerOrderRow.ObjectID, CustomerOrder.Number, CustomerOrderRow.DeliveryDate"
                           " FROM CustomerOrderRow INNER JOIN CustomerOrder"
                           " ON CustomerOrderRow.CustomerOrderID = CustomerOrder.ObjectID"
                           " WHERE CustomerOrderRow.ObjectID = ")
                + MivoDataBase::IDToSQL(id),
            {QStringLiteral("CustomerOrderRow"), QStringLiteral("CustomerOrder")}, MivoCommon::EmptyDate(), values,
            QString(), QString(), true)
        == MivoDataBase::OneRow)
        m_txtOrderRow->setText(values.value(2) + QStringLiteral("   ") + values.value(3));
}

// The key is stored before the lookup. If the lookup finds nothing the box stays blank, but
// SubstituteKey still returns the key, so saving does not silently drop the link.
void frmProductionIncomeOutRow::ShowSubstitute(const QString &key)
{
    m_txtToolSubstitution->clear();
    m_txtToolSubstitution->setProperty("Key", key.trimmed());
    if (!IsKey(key)) return;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(m_materialType);
    // Both table names come from the material kind; with either one missing no statement can be
    // built.
    if (type.productionTable.isEmpty() || type.materialTable.isEmpty()) return;
    MivoCommon::TextList values;
    const QString &p = type.productionTable, &m = type.materialTable;
    // The substitute is itself a row of the same kind's production table. The join to the material
    // table supplies its name, as the production row holds only the material's key.
    if (MivoDataBase::GetOneRowValue(
            MivoDataBase::MainIndex,
            QStringLiteral("SELECT ") + p + QStringLiteral(".BarCode, ") + m + QStringLiteral(".Name FROM ") + p
                + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + p + QStringLiteral(".MaterialID = ") + m
                + QStringLiteral(".ObjectID WHERE ") + p + QStringLiteral(".ObjectID = ") + MivoDataBase::IDToSQL(key),
            {p, m}, MivoCommon::EmptyDate(), values, QString(), QString(), false)
        == MivoDataBase::OneRow)
        m_txtToolSubstitution->setText(values.value(1) + QStringLiteral("   ") + values.value(2));
}

// Read from the box and not from m_view, so that a substitute chosen or cleared since ShowRow
// counts.
QString frmProductionIncomeOutRow::SubstituteKey() const { return m_txtToolSubstitution->property("Key").toString(); }

// The pending code and the return array are emptied before anything opens; otherwise a form closed
// without a choice could leave an older answer to be taken as its own.
void frmProductionIncomeOutRow::Choose(qint32 code)
{
    m_pendingReturn = 0;
    MivoCommon::ClearReturnArray();
    bool opened = false;
    switch (code) {
    case WorkplaceCode:
    case WarehouseCode:
        opened = OpenCommonChooser(this, code, true, true, 0, QString(), QStringLiteral("0")) != 0;
        break;
    case MaterialCode: opened = OpenMaterialChooser(this, m_materialType, true) != 0; break;
    case ParentCode:
        opened = OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true);
        break;
    case OrderCode:
        if (QWidget *orders = NewForm(QStringLiteral("frmOrderRows"))) opened = ShowMivoForm(orders, this, false);
        break;
    case SubstituteCode:
        // Opens the list of materials in production as a chooser for this row's material kind.
        // Action and kind are set before the form is shown, so it comes up in that mode.
        if (QWidget *tools = NewForm(QStringLiteral("frmProductionIncomeOut"))) {
            tools->setProperty("Action", 4);
            tools->setProperty("MaterialType", m_materialType);
            opened = ShowMivoForm(tools, this, false);
        }
        break;
    case CalibrationCode:
        // With a blank key nothing opens, and the code reset above stays 0.
        if (m_calibrationId.trimmed().isEmpty()) return;
        opened = MivoCommon::OpenToolCalibration(2, m_calibrationId, this);
        break;
    default: return;
    }
    // Noted only once the form has really opened. This relies on the opening call returning before
    // the user answers; a blocking call would deliver the answer while the code is still 0.
    if (opened) m_pendingReturn = code;
}

// Takes the answer of the form that Choose opened. The code is read and reset at once, so one
// answer is applied once, and a return with no code pending changes no field.
bool frmProductionIncomeOutRow::SecondryFormReturn()
{
    const qint32 code = m_pendingReturn;
    m_pendingReturn = 0;
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    // Handled before the test for an empty array, because here an empty answer still matters: the
    // record may have changed under the same key, and ShowPeriod has to read it again.
    if (code == CalibrationCode) {
        // A new record hands its key back; a new version of the record none.
        if (r.UBound(1) >= 1 && r.UBound(2) >= 1) m_calibrationId = r(1, 1);
        ShowPeriod();
        return true;
    }
    // An empty array means that nothing was chosen, so the fields keep what they had.
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    // The first index is the column and the second the row. A column the chooser did not supply
    // gives an empty text instead of a read beyond the array.
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    auto take = [&](QLineEdit *box, int name) {
        box->setText(at(2) + QStringLiteral("   ") + at(name));
        box->setProperty("Key", at(1));
    };
    switch (code) {
    // The number and name are copied to m_view as well, because GetRow takes only the key from the
    // box; otherwise it would pair the new key with the old texts.
    case MaterialCode:
        take(m_txtMaterial, 4);
        m_view.materialNumber = at(2);
        m_view.materialName = at(4);
        break;
    case ParentCode: {
        // The chooser for departments answers the name in column 3, the one for products in column
        // 4.
        const int name = MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
        take(m_txtParent, name);
        m_view.parentNumber = at(2);
        m_view.parentName = at(name);
        break;
    }
    case WarehouseCode:
        take(m_txtWarehouse, 4);
        m_view.warehouseNumber = at(2);
        m_view.warehouseName = at(4);
        break;
    case WorkplaceCode: take(m_txtWorkplace, 4); break;
    case OrderCode:
        // The order row's key is held in m_view and not on the box, so GetRow carries it along
        // with the copy.
        m_view.row.orderRowId = at(1);
        m_txtOrderRow->setText(at(2) + QStringLiteral("   ") + at(12));
        break;
    case SubstituteCode:
        // The list answers its column c in array column c + 1, hence the added 1. The text is for
        // display; Accept saves by the key.
        m_txtToolSubstitution->setText(at(ColBarCode + 1) + QStringLiteral("   ") + at(ColName + 1));
        m_txtToolSubstitution->setProperty("Key", at(1));
        break;
    default: break;
    }
    return true;
}

// Begins with the view as shown and lays the editable fields over it, so values without an input,
// such as the lot number or the rest, pass through unchanged. The new calibration and substitute
// keys are not put into the row: the checks and the save receive them separately, next to the
// links the row came with.
ProductionRowView frmProductionIncomeOutRow::GetRow() const
{
    ProductionRowView view = m_view;
    ProductionRow &row = view.row;
    row.materialType = m_materialType;
    row.materialId = m_txtMaterial->property("Key").toString();
    row.parentId = m_txtParent->property("Key").toString();
    row.warehouseId = m_txtWarehouse->property("Key").toString();
    row.workplaceId = m_txtWorkplace->property("Key").toString();
    // For other kinds the combo is hidden and its selection means nothing, so the stored product
    // type is kept.
    if (MivoCommon::MaterialTypeOf(m_materialType).productTyped)
        row.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    view.reason = m_txtReason->toPlainText();
    return view;
}

ReturnEntry frmProductionIncomeOutRow::Entry() const
{
    ReturnEntry entry;
    // Any id other than BackToStock is taken as OutOfProduction, so the checks and the save meet
    // only these two directions.
    entry.direction = MivoCommon::GetComboID(m_cboDirection, -1) == BackToStock ? BackToStock : OutOfProduction;
    entry.warehouseId = m_txtWarehouse->property("Key").toString();
    entry.reason = m_txtReason->toPlainText();
    return entry;
}

// Must pass the same arguments as Accept, or the user would be checked on one thing and save
// another. Both ask the calibrate flag first, so it wins if the outgoing flag is set too; with
// neither set there is nothing to check.
RowMessages frmProductionIncomeOutRow::CheckRow(const ProductionRowView &view) const
{
    if (m_calibrate) return FromKeys(CalibrationChecks(view.row, {m_calibrationId, SubstituteKey()}));
    if (m_outgoing) return FromKeys(ReturnChecks(view.row, Entry()));
    return {};
}

// A failed save returns false before TellSaved, so the notice appears only for something written.
// With neither flag set it succeeds without writing.
bool frmProductionIncomeOutRow::Accept()
{
    const ProductionRowView view = GetRow();
    if (m_calibrate) {
        if (!SaveCalibrationLinks(view.row, {m_calibrationId, SubstituteKey()})) return false;
        TellSaved(QStringLiteral("ToolCalibrationSaved"),
                  {view.materialNumber + QStringLiteral("   ") + view.materialName});
        return true;
    }
    if (m_outgoing) {
        if (!SaveReturn(view.row, Entry())) return false;
        // A return moves the whole rest: said, with where it went.
        TellSaved(QStringLiteral("ProductionRestReturned"),
                  {m_txtMaterial->text().simplified(), m_txtRestQuantity->text(), m_cboDirection->currentText()});
        return true;
    }
    return true;
}

void RegisterProductionRowEditor()
{
    // Registers a way to make the form, not a form: each call builds a new editor whose mode is
    // still to be set.
    RegisterForm(QStringLiteral("frmProductionIncomeOutRow"), [] { return new frmProductionIncomeOutRow; });
}

} // namespace MivoProductionMaterials
