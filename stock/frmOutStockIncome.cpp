/*
 * Takes a stock line entered by hand and turns it into a booking line with a number of copies.
 * InitAction prepares the dialog for its action, ShowRow fills it from an existing entry,
 * CheckKeys lists what is wrong with the input and GetRow builds the entry to hand over. GetRow
 * refuses nothing itself, so CheckKeys has to come first. Keys, numbers and names of material,
 * parent and warehouse are held in members; their boxes only show the joined text.
 */
#include "stock/frmOutStockIncome.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "shell/Caption.h"
#include "stock/service/StockBooking.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <algorithm>

namespace MivoStock {

frmOutStockIncome::frmOutStockIncome(QWidget *parent) : StockLineDialog("frmOutStockIncome", true, parent) {}

// Stores the type before loading, so that the load already works with the new one. The fields are
// then refreshed once more, for a dialog that was loaded earlier under another type.
void frmOutStockIncome::SetMaterialType(qint32 type)
{
    m_materialType = type;
    EnsureLoaded();
    ShowTypeFields();
}

QString frmOutStockIncome::MaterialName() const { return m_txtMaterial->text(); }
// Changes only the text shown. GetRow takes the material from the members, so this setter alone
// does not choose another one.
void frmOutStockIncome::SetMaterialName(const QString &name)
{
    EnsureLoaded();
    m_txtMaterial->setText(name);
}
QString frmOutStockIncome::Quantity() const { return m_txtQuantity->text(); }
// Unlike the material name, this text counts: CheckKeys and GetRow both read the quantity from the
// box.
void frmOutStockIncome::SetQuantity(const QString &quantity)
{
    EnsureLoaded();
    m_txtQuantity->setText(quantity);
}
QString frmOutStockIncome::Barcode() const { return m_txtBarCode->text(); }
void frmOutStockIncome::SetBarcode(const QString &barcode)
{
    EnsureLoaded();
    m_txtBarCode->setText(barcode);
}
QString frmOutStockIncome::LotNumber() const { return m_txtLotNumber->text(); }
void frmOutStockIncome::SetLotNumber(const QString &lotNumber)
{
    EnsureLoaded();
    m_txtLotNumber->setText(lotNumber);
}

// Brings the dialog to the state its action needs and drops what an earlier line left behind.
void frmOutStockIncome::InitAction()
{
    ApplyDefaultStartDate();
    ClearForm(false);
    // The dialog has no box for the lot keys; they come in through ShowRow and would otherwise
    // pass from one line to the next.
    m_productLotId.clear();
    m_productLotBarcodeId.clear();
    // A new line keeps the period flag it has, while every other action starts without one.
    if (m_action != 1) m_periodFlag = QStringLiteral("False");
    LockForm(m_action >= 3);
    // Action 3 shows the line locked but can still be confirmed; from 4 on the line is locked and
    // OK is hidden.
    CaptionBar()->setOKvisible(m_action >= 1 && m_action <= 3);
    ShowTypeFields();
}

// Copies an entry into the members and boxes, the counterpart of GetRow, which puts them together
// again.
void frmOutStockIncome::ShowRow(const StockLineEntry &entry)
{
    const BookingLine &line = entry.line;
    const QString three = QStringLiteral("   ");
    m_materialId = line[ColMaterialID];
    m_materialNumber = line[ColMaterialNumber];
    m_materialName = line[ColMaterialName];
    m_txtMaterial->setText(m_materialNumber + three + m_materialName);
    // Needs the material key stored above, as it is not given one itself.
    ReadMaterialFlags(true);
    m_parentId = line[ColParentID];
    m_parentNumber = line[ColParentNumber];
    m_parentName = line[ColParentName];
    m_txtParent->setText(m_parentNumber + three + m_parentName);
    m_warehouseId = line[ColWarehouseID];
    m_warehouseNumber = line[ColWarehouseNumber];
    m_warehouseName = line[ColWarehouseName];
    m_txtWarehouse->setText(m_warehouseNumber + three + m_warehouseName);
    // A cell that holds no number leaves the product type as it was.
    m_lineProductType = CellNumberOr(line[ColProductType], m_lineProductType);
    m_productLotId = line[ColProductLotID];
    m_productLotBarcodeId = line[ColProductLotBarcodeID];
    m_txtQuantity->setText(line[ColQuantity]);
    m_txtBarCode->setText(line[ColBarCode]);
    m_txtLotNumber->setText(line[ColLotNumber]);
    m_txtPeriod->setText(line[ColPeriod]);
    // The number of copies stands beside the line in the entry, not in one of its cells.
    m_txtCount->setText(QString::number(entry.copies));
    LockForm(m_action >= 3);
}

QStringList frmOutStockIncome::CheckKeys() const
{
    // The barcode and lot number are checked together with the lengths held for them, and the
    // amounts as the boxes read them, not as raw text.
    QStringList keys = CheckManualLine(m_materialId, m_parentId, m_warehouseId, Typed(m_txtQuantity), Typed(m_txtCount),
                                       m_txtBarCode->text(), m_barcodeLength, m_txtLotNumber->text(), m_lotLength);
    // Added last, so a refused period is reported after all other messages.
    if (const QString period = PeriodRefusal(); !period.isEmpty()) keys << period;
    return keys;
}

// Builds the entry from the members and boxes and reads the unit and price fresh from the
// material's table.
StockLineEntry frmOutStockIncome::GetRow() const
{
    // Read once and used for both the time stamp and the local date, so the two cannot fall on
    // different days around midnight.
    const QDateTime now = MivoDataBase::GetServerDate(false);
    // The unit and price of the material.
    QString unit = QStringLiteral("0"), price = QStringLiteral("0");
    const QString table = MaterialTable();
    // Without a material or a table the query is skipped; unit and price then stay "0", as they do
    // when the read does not give one row.
    if (!m_materialId.isEmpty() && !table.isEmpty()) {
        MivoCommon::TextList values;
        if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                         QStringLiteral("SELECT Unit, Price FROM ") + table
                                             + QStringLiteral(" WHERE ObjectID = ")
                                             + MivoDataBase::IDToSQL(m_materialId),
                                         {table}, MivoCommon::EmptyDate(), values, QString(), QString(), false)
            == MivoDataBase::OneRow) {
            // The values count from 1 in the order of the SELECT: first the unit, then the price.
            // An empty price becomes "0".
            unit = QString::number(MivoCommon::ProgramWholeNumber(values[1], 1));
            price = values[2].isEmpty() ? QStringLiteral("0") : values[2];
        }
    }
    // The quantity as the booking list shows it, made of what the box read.
    const std::optional<Currency> typed = Typed(m_txtQuantity);
    // An unreadable quantity gives empty text instead of a zero that would look like a real
    // amount.
    const QString quantity = typed ? MivoCommon::ShownAmount(*typed) : QString();
    StockLineEntry entry;
    // The cells are filled by position and have to match the Col indexes through which ShowRow
    // reads a line. The typed quantity goes into three neighbouring cells alike, and lot keys that
    // are missing are handed over as "0".
    entry.line = MakeBookingLine({m_materialNumber,
                                  QStringLiteral("0"),
                                  m_materialId,
                                  m_parentId,
                                  m_warehouseId,
                                  QStringLiteral("0"),
                                  QString::number(m_lineProductType),
                                  StartDateText(),
                                  HandedPeriod(),
                                  SelectedPeriodUnit(QStringLiteral("0")),
                                  m_productLotId.isEmpty() ? QStringLiteral("0") : m_productLotId,
                                  m_productLotBarcodeId.isEmpty() ? QStringLiteral("0") : m_productLotBarcodeId,
                                  QString::number(MovementByHand),
                                  unit,
                                  price,
                                  MivoCommon::FormatDateTimeText(now),
                                  QString::number(m_barcodeLength),
                                  QString::number(m_lotLength),
                                  m_materialName,
                                  m_parentNumber,
                                  m_parentName,
                                  m_warehouseNumber,
                                  m_warehouseName,
                                  MivoDataBase::LocalDateText(QDateTime(now.date(), QTime()), false),
                                  quantity,
                                  quantity,
                                  quantity,
                                  m_txtBarCode->text(),
                                  m_txtLotNumber->text()});
    // A count that is no number adds one line (the checks refuse it first).
    const int copies = CopyCount(Typed(m_txtCount));
    // A negative copy count stands for text that could not be read and becomes 1; a typed 0 stays
    // 0 and a 3 stays 3.
    entry.copies = copies < 0 ? 1 : std::max(0, copies);
    return entry;
}

} // namespace MivoStock
