/*
 * Builds and shows a searchable list of production lots, each with its material and, where it has
 * one, its customer order. The search boxes feed Query, which hands their values to LotListQuery;
 * RecordQuery uses the same builder for one lot by its key, so both give the same columns in the
 * same order. After rows arrive, Loaded turns the stored dates into the shown ones. The grid works
 * by column position, so the SELECT, the widths, the heading tag and the column numbers must
 * change together.
 */
#include "lots/frmLots.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "lots/frmLot.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace MivoLots {

using namespace MivoForms;

// The SELECT yields 13 fields, matching gridColumns in the constructor; position 2 is
// CustomerOrderID, which Loaded tests, and the two stored dates come last. A field added in the
// middle would shift every position after it.
ListQuery LotListQuery(int materialType, const QString &number, const QString &productId, const QString &orderId,
                       const QDate &from, const QDate &to, const QString &key)
{
    // Material IDs are joined within this one table, so materialType must be right even when a key
    // is given: with another type's table the INNER JOIN would drop the lot or show a different
    // material that has the same ObjectID.
    const QString p = MivoCommon::MaterialTypeOf(materialType).materialTable;
    // A type without a material table has nothing to join, so the caller gets an empty query
    // instead of broken SQL.
    if (p.isEmpty()) return {};
    // Lots without an order row are listed beside those with one; a chosen
    // order keeps only its own.
    const QString head =
        QStringLiteral("SELECT ProductLot.Number AS LotNumber, ProductLot.ObjectID AS LotID, "
                       "COALESCE(CustomerOrderRow.CustomerOrderID, 0) AS CustomerOrderID, "
                       "ProductLot.CustomerOrderRowID AS CustomerOrderRowID, ProductLot.MaterialID AS MaterialID, "
                       "ProductLot.MaterialType AS MaterialType, ProductLot.LotStartDate AS LotStartDate, ")
        + p + QStringLiteral(".Number AS MaterialNumber, ") + p
        + QStringLiteral(".Name AS MaterialName, COALESCE(CustomerOrder.Number, '') AS OrderNumber, "
                         "CustomerOrder.OrderDate AS OrderDate, "
                         // Both dates again, as stored: the list sorts the shown dates by them.
                         "ProductLot.LotStartDate AS LotStartDateKey, CustomerOrder.OrderDate AS OrderDateKey "
                         "FROM ProductLot INNER JOIN ")
        + p + QStringLiteral(" ON ") + p
        + QStringLiteral(".ObjectID = ProductLot.MaterialID LEFT JOIN CustomerOrderRow ON CustomerOrderRow.ObjectID = "
                         "ProductLot.CustomerOrderRowID LEFT JOIN CustomerOrder ON CustomerOrder.ObjectID = "
                         "CustomerOrderRow.CustomerOrderID");
    ListConditions where;
    // A key replaces the whole search: number, dates, product and order are ignored, so a lot
    // outside the dates being searched can still be fetched.
    if (!key.trimmed().isEmpty())
        where.key(QStringLiteral("ProductLot.ObjectID"), key);
    else
        where.toDay(QStringLiteral("ProductLot.LotStartDate"), to)
            .fromDay(QStringLiteral("ProductLot.LotStartDate"), from)
            .like(QStringLiteral("ProductLot.Number"), number)
            .compare(QStringLiteral("ProductLot.MaterialType"), QStringLiteral("="), materialType)
            .key(QStringLiteral("ProductLot.MaterialID"), productId)
            .key(QStringLiteral("CustomerOrderRow.CustomerOrderID"), orderId);
    // ObjectID comes last in the ordering so that lots sharing number and start date keep a fixed
    // order between loads.
    return MakeListQuery(
        head, where, QStringLiteral(" ORDER BY ProductLot.Number, ProductLot.LotStartDate, ProductLot.ObjectID"),
        {QStringLiteral("ProductLot"), p, QStringLiteral("CustomerOrderRow"), QStringLiteral("CustomerOrder")});
}

frmLots::frmLots(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmLots"),
                   .gridColumns = 13,
                   .widthTwips = 9000,
                   .heightTwips = 7000,
                   .localDates = false,
                   .chooseKey = QStringLiteral("ChooseLot")},
                  parent)
{
    m_txtNumber = AddSearchText(0, "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                                QStringLiteral("LotsNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    AddSearchLabel(1, 0, "lblType", tr("Type"), QStringLiteral("Type"));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    AddSearchWidget(m_cboType, 1, 1);
    // The type is read when the button is pressed, not when the form is built, so the chooser
    // follows the current selection.
    m_txtProduct = AddChosenField(
        2, "lblProduct", tr("Product"), QStringLiteral("Product"), "txtProduct", "cmdChooseProduct",
        [this] { return OpenMaterialChooser(this, MivoCommon::GetComboID(m_cboType, -1), true) != 0; },
        [] { return 4; });
    // The order list is a shared form, so it is switched to choosing each time just before it is
    // shown. False tells that no chooser could be opened.
    m_txtOrder = AddChosenField(
        3, "lblOrder", tr("Order"), QStringLiteral("CustomerOrder"), "txtOrder", "cmdChooseOrder",
        [this] {
            QWidget *orders = SharedForm(QStringLiteral("frmOrders"));
            if (!orders) return false;
            if (auto *chooser = dynamic_cast<ChooserButtons *>(orders)) chooser->LockButtons(true);
            return ShowMivoForm(orders, this, false);
        },
        [] { return 7; });
    auto date = [this](const char *name, int column) {
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, 4, column);
        return box;
    };
    AddSearchLabel(4, 0, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"));
    m_dtpFromDate = date("dtpFromDate", 1);
    AddSearchLabel(4, 2, "lblToDate", tr("To"), QStringLiteral("MivoTo"));
    m_dtpToDate = date("dtpToDate", 3);
    AddSearchButtons([this] { ClearSearch(); });
    AddOpenButtons();
    // The order chooser works once the customer orders are there.
    if (QPushButton *chooseOrder = findChild<QPushButton *>(QStringLiteral("cmdChooseOrder")))
        chooseOrder->setEnabled(IsFormRegistered(QStringLiteral("frmOrders")));
    // A chosen product belongs to the type it was picked under; kept after a change, its key would
    // be looked for among another type's materials. The activated signal comes only from the
    // user's choice, so ClearSearch, which sets the index in code, clears the product itself.
    connect(m_cboType, &QComboBox::activated, this, [this] { ClearChosen(m_txtProduct); });
    // Shown dates sort wrongly as text: "02.01.2025" would come before "31.12.2024". Each date
    // column therefore sorts by its hidden stored partner.
    m_grid->SetSortColumn(ColLotDate, ColLotDateKey);
    m_grid->SetSortColumn(ColOrderDate, ColOrderDateKey);
}

void frmLots::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Lots"));
    MivoCommon::SetComboTypeTag(m_cboType, 24);
    m_grid->SetTag(QStringLiteral("LotsList 0###0 LotNumber 0###6 LotDate 0###7 FullProductNumber 0###8 "
                                  "FullProductName 0###9 OrderNumber 0###10 OrderDate"));
}

// Both dates become the server's current day, so a fresh search covers only lots started today,
// whatever the desktop clock says.
void frmLots::ClearSearch()
{
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    m_txtNumber->clear();
    ClearChosen(m_txtOrder);
    ClearChosen(m_txtProduct);
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
}

void frmLots::LoadForm()
{
    // A chooser until told otherwise; loaded afresh when the menu opens it
    // again, it stays what its opener made it.
    if (!IsLoaded()) m_caption->setOKvisible(true);
    // Columns of width 0 stay in the grid for the code to read, such as the IDs and the stored
    // dates.
    ResetGrid({{0, 1000},
               {1, 0},
               {2, 0},
               {3, 0},
               {4, 0},
               {5, 0},
               {ColLotDate, 1000},
               {7, 1000},
               {8, 1500},
               {ColLotDateKey, 0},
               {ColOrderDateKey, 0}});
    SetFormLanguage();
    // Must come before LoadList, since Query reads the boxes this sets. Each load therefore drops
    // the previous search.
    ClearSearch();
    LoadList();
}

ListQuery frmLots::Query() const
{
    return LotListQuery(MivoCommon::GetComboID(m_cboType, -1), m_txtNumber->text(), ChosenKey(m_txtProduct),
                        ChosenKey(m_txtOrder), m_dtpFromDate->date(), m_dtpToDate->date());
}

// Gets one lot's row in the list's own layout. The type is looked up first because LotListQuery
// needs it to pick the material table.
ListQuery frmLots::RecordQuery(const QString &key) const
{
    // The lot's own kind, which the kind searched for need not be.
    const QString type = MivoDataBase::GetOneFieldDBObject(MivoDataBase::MainIndex, QStringLiteral("ProductLot"),
                                                           QStringLiteral("MaterialType"), key, MivoCommon::EmptyDate(),
                                                           QString(), QString(), QString());
    // No type found means no table to join, so no query is made.
    if (type.isEmpty()) return {};
    // The blank texts and null dates are placeholders; with a key given, LotListQuery doesn't read
    // them.
    return LotListQuery(type.toInt(), QString(), QString(), QString(), QDate(), QDate(), key);
}

// Row 0 holds the headings, so rows start at 1. A "0" in column 2 is what the query's COALESCE
// gives for a lot without an order; its stored order date must be blanked before the formatting
// below reads it.
void frmLots::Loaded()
{
    // A lot without an order row has no order date either.
    for (int r = 1; r < m_grid->Rows(); ++r)
        if (m_grid->TextMatrix(r, 2) == QStringLiteral("0")) m_grid->SetTextMatrix(r, ColOrderDateKey, QString());
    // The dates in the desktop's format from the stored ones beside them.
    MivoCommon::FormatFlexDateColumn(*m_grid, ColLotDateKey, ColLotDate, true, 0);
    MivoCommon::FormatFlexDateColumn(*m_grid, ColOrderDateKey, ColOrderDate, true, 0);
}

bool frmLots::OpenRow(int action)
{
    return OpenRecord(action, [] { return NewForm(QStringLiteral("frmLot")); });
}

} // namespace MivoLots
