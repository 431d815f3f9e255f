/*
 * Builds the search form of the document report and the query behind it. The constructor sets up
 * two date boxes, four key fields with their choosers and the Result and Clear buttons; Result
 * calls Load, while Query turns the current filter values into DocumentReportQuery. The select
 * list, the grid's widths, its header captions and the cells OpenRow reads all go by the same 15
 * column positions, so a column added or moved in one must be changed in the others.
 */
#include "documents/frmDocumentsReport.h"

#include "database/Connections.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/records/Rights.h"
#include "ui/DateBox.h"
#include "ui/FlexGrid.h"

#include <QDateEdit>
#include <QLineEdit>

namespace MivoDocuments {

using namespace MivoForms;

ListQuery DocumentReportQuery(const QDate &from, const QDate &to, const QString &classId, const QString &statusId,
                              const QString &typeId, const QString &employeeId)
{
    // The select order is the grid's column order: Number is column 0, DocumentID 1, ParentID 2,
    // and so on through DocumentDate at 8, Name at 9 and EmployeeName at 14. The inner joins drop
    // a document that lacks any of the four related rows, even when no filter is set on them.
    return MakeListQuery(
        QStringLiteral(
            "SELECT Document.Number, Document.ObjectID AS DocumentID, Document.ParentID, Document.ParentType,"
            " Document.CommonClassID, Document.CommonStatusID, Document.CommonTypeID, Document.EmployeeID,"
            " Document.DocumentDate, Document.Name, CommonClass.Name AS ClassName, CommonStatus.Name AS"
            " StatusName, CommonType.Name AS TypeName, Employee.Number AS EmployeeNumber, Employee.Name AS"
            " EmployeeName FROM ((((Document INNER JOIN CommonClass ON Document.CommonClassID ="
            " CommonClass.ObjectID) INNER JOIN CommonStatus ON Document.CommonStatusID ="
            " CommonStatus.ObjectID) INNER JOIN CommonType ON Document.CommonTypeID = CommonType.ObjectID)"
            " INNER JOIN Employee ON Document.EmployeeID = Employee.ObjectID)"),
        ListConditions()
            .fromDay(QStringLiteral("Document.DocumentDate"), from)
            .toDay(QStringLiteral("Document.DocumentDate"), to)
            .key(QStringLiteral("Document.CommonClassID"), classId)
            .key(QStringLiteral("Document.CommonStatusID"), statusId)
            .key(QStringLiteral("Document.CommonTypeID"), typeId)
            .key(QStringLiteral("Document.EmployeeID"), employeeId),
        QStringLiteral(" ORDER BY Document.ObjectID"),
        {QStringLiteral("Document"), QStringLiteral("CommonClass"), QStringLiteral("CommonStatus"),
         QStringLiteral("CommonType"), QStringLiteral("Employee")});
}

frmDocumentsReport::frmDocumentsReport(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmDocumentsReport"),
                   .gridName = QStringLiteral("flexMaterialIncome"),
                   .gridColumns = 15,
                   .widthTwips = 9600,
                   .heightTwips = 6600,
                   .localDates = false,
                   .keepSelection = false,
                   .chooser = false},
                  parent)
{
    auto date = [this](int row, const char *label, const QString &text, const QString &tag, const char *name) {
        AddSearchLabel(row, 0, label, text, tag);
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, row, 1);
        return box;
    };
    m_dtpFromDate = date(0, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"), "dtpFromDate");
    m_dtpToDate = date(1, "lblToDate", tr("To"), QStringLiteral("MivoTo"), "dtpToDate");
    // The class, status and type lists of documents (status type 1).
    auto chooser = [this](int formType, int statusType) {
        // The two numbers are captured by value because the returned function runs when the user
        // opens the chooser, long after this call's parameters are gone. A result of 0 from the
        // chooser counts as nothing chosen.
        return [this, formType, statusType] {
            return OpenCommonChooser(this, formType, !UserHasKindRight(formType), true, statusType, QString(),
                                     QStringLiteral("0"))
                   != 0;
        };
    };
    auto four = [] { return 4; };
    m_txtClass = AddChosenField(2, "lblClass", tr("Class"), QStringLiteral("CommonClass"), "txtClass", "cmdChooseClass",
                                chooser(55, 1), four);
    m_txtStatus = AddChosenField(3, "lblStatus", tr("Status"), QStringLiteral("DocumentStatus"), "txtStatus",
                                 "cmdChooseStatus", chooser(53, 1), four);
    m_txtType = AddChosenField(4, "lblType", tr("Type"), QStringLiteral("DocumentType"), "txtType", "cmdChooseType",
                               chooser(54, 1), four);
    m_txtEmployee = AddChosenField(5, "lblEmployee", tr("Employee"), QStringLiteral("Employee"), "txtEmployee",
                                   "cmdChooseEmployee", chooser(37, 0), four);
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("DocumentsResult"), [this] { Load(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
}

void frmDocumentsReport::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("DocumentsReport"));
    // The first word names the grid's own texts; then come pairs of a cell, written row###column,
    // and a text key. "0###9 DocumentName" puts that caption into header row 0 at column 9.
    // Columns 1 to 8 have no pair because LoadForm gives them no width.
    m_grid->SetTag(QStringLiteral("List 0###0 DocumentNumber 0###9 DocumentName 0###10 CommonClassName 0###11 "
                                  "CommonStatusName 0###12 CommonTypeName 0###13 EmployeeNumber 0###14 EmployeeName"));
}

void frmDocumentsReport::LoadForm()
{
    m_caption->setOKvisible(false);
    // The zero-width columns still carry data: OpenRow takes the document's key from column 1 and
    // its parent's key from column 2, so they are hidden and not left out.
    ResetGrid({{0, 1500},
               {1, 0},
               {2, 0},
               {3, 0},
               {4, 0},
               {5, 0},
               {6, 0},
               {7, 0},
               {8, 0},
               {9, 2500},
               {10, 1500},
               {11, 1500},
               {12, 1500},
               {13, 1200},
               {14, 2000}});
    SetFormLanguage();
    // Sets the starting filters only; this method does not itself fill the grid, which the Result
    // button does through Load.
    ClearFilters();
}

void frmDocumentsReport::ClearFilters()
{
    for (QLineEdit *box : {m_txtClass, m_txtStatus, m_txtType, m_txtEmployee}) ClearChosen(box);
    // The day comes from the database layer and not from the local clock. It is read once for both
    // boxes, so the range cannot straddle midnight and covers exactly one day.
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
}

ListQuery frmDocumentsReport::Query() const
{
    // The boxes are read afresh at each call, so a changed filter takes effect with the next query
    // and needs no handler of its own. A cleared field passes an empty key, which sets no limit.
    return DocumentReportQuery(m_dtpFromDate->date(), m_dtpToDate->date(), ChosenKey(m_txtClass),
                               ChosenKey(m_txtStatus), ChosenKey(m_txtType), ChosenKey(m_txtEmployee));
}

bool frmDocumentsReport::OpenRow(int)
{
    // The document of the current line, read-only; the list is not read again.
    if (m_grid->Rows() < 2) return false;
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    const QString id = m_grid->TextMatrix(row, 1);
    if (id.isEmpty()) return false;
    QWidget *form = NewForm(QStringLiteral("frmDocument"));
    if (!form) return false;
    // NewForm returns a plain QWidget, so the values are handed over by property name. Qt does not
    // stop on a misspelt name but stores it as a dynamic property, so the names must match those
    // the form declares. They are set before ShowAbove so that the form has them when it is shown.
    form->setProperty("ID", id);
    form->setProperty("Action", 4);
    form->setProperty("ParentID", m_grid->TextMatrix(row, 2));
    form->setProperty("ParentType", 2);
    return ShowAbove(form);
}

} // namespace MivoDocuments
