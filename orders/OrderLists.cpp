/*
 * Shows the two searchable order lists. OrderSearchList lays out the search fields and turns them
 * into an OrderSearch; each list passes that to its query and opens the selected row's order
 * through OpenOrder. Grid columns are the query's columns by position, so the SELECT, gridColumns,
 * the widths, the header tag and the column given to OpenOrder have to change together.
 */
#include "orders/OrderLists.h"

#include "database/Connections.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace MivoOrders {

using namespace MivoForms;

OrderSearchList::OrderSearchList(const ListDescription &description, QWidget *parent) : WorkingList(description, parent)
{
    m_txtNumber = AddSearchText(0, "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                                QStringLiteral("OrdersNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    m_txtSpecialNumber = AddSearchText(0, "lblSpecialNumber", tr("Special number"), QStringLiteral("SpecialNumber"),
                                       "txtSpecialNumber", QStringLiteral("OrderNumberText"), 3);
    Platform::LimitCharacters(m_txtSpecialNumber, 100);
    // The field shows the product as text, while the search uses the key kept with it, read
    // through ChosenKey.
    m_txtProduct = AddChosenField(
        1, "lblProduct", tr("Product"), QStringLiteral("Product"), "txtProduct", "cmdChooseProduct",
        [this] { return OpenMaterialChooser(this, ProductType, true) != 0; }, [] { return 4; });
    // Makes a date field in the third search row (2, counted from 0). The object name is what
    // findChild looks the field up by.
    auto date = [this](const char *name, int column) {
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, 2, column);
        return box;
    };
    // The days are the delivery days of the orders' rows, not the order days.
    AddSearchLabel(2, 0, "lblFromDate", tr("Delivery from"), QStringLiteral("OrdersDeliveryFrom"));
    m_dtpFromDate = date("dtpFromDate", 1);
    AddSearchLabel(2, 3, "lblToDate", tr("Delivery to"), QStringLiteral("OrdersDeliveryTo"));
    m_dtpToDate = date("dtpToDate", 4);
    AddSearchButtons([this] { ClearSearch(); });
}

void OrderSearchList::ClearSearch()
{
    // Read once for both fields, so the range is a single day even if midnight passes in between.
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    m_txtNumber->clear();
    m_txtSpecialNumber->clear();
    // Not a plain clear(), because the chosen key has to go along with the text.
    ClearChosen(m_txtProduct);
}

OrderSearch OrderSearchList::Search() const
{
    // The values follow the member order of OrderSearch. Two dates or two texts exchanged here
    // would still compile and search wrongly.
    return {m_dtpFromDate->date(), m_dtpToDate->date(), m_txtNumber->text(), m_txtSpecialNumber->text(),
            ChosenKey(m_txtProduct)};
}

bool OrderSearchList::OpenOrder(int action, int orderColumn)
{
    const int row = m_grid->Row();
    // Row 0 holds the headers and Rows() counts it, so three orders give Rows() 4 and valid rows 1
    // to 3. Without a current row the key stays empty.
    const QString order = row >= 1 && row < m_grid->Rows() ? m_grid->TextMatrix(row, orderColumn) : QString();
    return OpenRecord(
        action, [] { return NewForm(QStringLiteral("frmOrder")); },
        [action, order](QWidget *form) {
            // A new order (1) must not take over the key of the row that happens to be selected.
            if (action != 1) form->setProperty("ID", order);
        });
}

// ---- frmOrders -------------------------------------------------------------

frmOrders::frmOrders(QWidget *parent)
    : OrderSearchList({.formName = QStringLiteral("frmOrders"),
                       .gridColumns = 7,
                       .widthTwips = 9000,
                       .heightTwips = 6825,
                       .chooseKey = QStringLiteral("ChooseOrder"),
                       .planEachLoad = true},
                      parent)
{
    AddOpenButtons();
    // An order is only added and viewed, never changed here.
    m_cmdUpdate->setVisible(false);
}

void frmOrders::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("CustomerOrders"));
    // Each pair names a header cell as row###column and its text key: 0###6 OrderDate captions
    // column 6. Columns 1 and 2 hold keys and get no caption.
    m_grid->SetTag(QStringLiteral(
        "OrdersList 0###0 Number 0###3 SpecialNumber 0###4 CustomerNumber 0###5 CustomerName 0###6 OrderDate"));
}

void frmOrders::LoadForm()
{
    m_caption->setOKvisible(true);
    // Has to come before Load, whose query reads the dates from these fields.
    ClearSearch();
    // The order key and customer key in columns 1 and 2 have no width but must stay: OpenOrder
    // reads column 1, and a chooser hands both back.
    ResetGrid({{0, 1000}, {1, 0}, {2, 0}, {3, 1000}, {4, 1000}, {5, 1500}, {6, 1500}});
    SetFormLanguage();
    Load();
}

ListQuery frmOrders::Query() const { return OrderListQuery(Search()); }

ListQuery frmOrders::RecordQuery(const QString &key) const { return OrderRecordQuery(key); }

bool frmOrders::OpenRow(int action)
{
    // Any action but adding (1) and viewing (4) is refused here too, so hiding the button is not
    // all that prevents a change.
    if (action != 1 && action != 4) return false;
    return OpenOrder(action, 1);
}

// ---- frmOrderRows ----------------------------------------------------------

frmOrderRows::frmOrderRows(QWidget *parent)
    : OrderSearchList({.formName = QStringLiteral("frmOrderRows"),
                       .gridColumns = 13,
                       .widthTwips = 11000,
                       .heightTwips = 6825,
                       .chooseKey = QStringLiteral("ChooseOrder"),
                       .planEachLoad = true},
                      parent)
{
    // This list gets only a view button, so no order can be added from it.
    m_cmdView = AddRowButton("cmdView", tr("Preview"), QStringLiteral("Preview"), [this] { OpenRow(4); });
    m_cmdView->setDefault(true);
}

void frmOrderRows::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("OrderParts"));
    m_grid->SetTag(QStringLiteral("OrdersList 0###0 Number 0###6 SpecialNumber 0###7 FullProductNumber 0###8 "
                                  "FullProductName 0###9 CustomerNumber 0###10 CustomerName 0###11 OrderDate "
                                  "0###12 DeliveryDate"));
}

void frmOrderRows::LoadForm()
{
    m_caption->setOKvisible(true);
    ClearSearch();
    // Columns 1 to 5 carry the row key, order key, customer key, material key and material type,
    // without width.
    ResetGrid({{0, 1000},
               {1, 0},
               {2, 0},
               {3, 0},
               {4, 0},
               {5, 0},
               {6, 1000},
               {7, 1000},
               {8, 1500},
               {9, 1000},
               {10, 1500},
               {11, 1200},
               {12, 1200}});
    SetFormLanguage();
    Load();
}

ListQuery frmOrderRows::Query() const { return OrderRowListQuery(Search()); }

bool frmOrderRows::OpenRow(int action)
{
    // The order that holds the row is viewed.
    if (action != 4) return false;
    // Column 2 is the order's key and column 1 the row's own: for row 21 of order 2 the card must
    // get 2, not 21.
    return OpenOrder(4, 2);
}

} // namespace MivoOrders
