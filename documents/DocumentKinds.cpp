/*
 * Describes the document manager to the shell: its record kinds, the form behind each, the layout
 * of the document history and the menu commands. RegisterDocumentForms completes each kind in a
 * local value before passing it to RegisterRecordKind; the document kind gets its history from
 * AddDocumentHistory on the way. Kinds, form factories and menu commands refer to forms by name,
 * so a name must be spelled alike in all of them.
 */
#include "documents/DocumentKinds.h"

#include "documents/frmDocument.h"
#include "documents/frmDocumentFile.h"
#include "documents/frmDocuments.h"
#include "documents/frmDocumentsReport.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoDocuments {

using namespace MivoForms;

namespace {

// The document history: the version's own fields, the document date as text
// and the linked category, employee, class, status and type as of that date.
void AddDocumentHistory(RecordKind &kind)
{
    kind.historyCaptionKey = QStringLiteral("DocumentHistory");
    // The order matters: the date column, the column list and the links below all address these
    // fields by position, counted from 0.
    kind.historySelect = QStringLiteral("Number, ObjectID, ParentID, ParentType, DocumentDate, CommonClassID, "
                                        "CommonStatusID, CommonTypeID, EmployeeID, Name");
    kind.historyDateColumn = 4;
    // The first ten entries follow the select's order; the eleven after them hold the date text
    // and a number and name for each link. An entry without a width stays in the grid at width 0,
    // so its value can still be read.
    kind.historyColumns = {
        {QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
        {}, // ObjectID
        {}, // ParentID: the category
        {}, // ParentType
        {}, // DocumentDate
        {}, // CommonClassID
        {}, // CommonStatusID
        {}, // CommonTypeID
        {}, // EmployeeID
        {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
        {QStringLiteral("StoreDate"), QStringLiteral("1000"), QStringLiteral("5"), QStringLiteral("date")},
        {QStringLiteral("CategoryNumber"), {}, {}, {}},
        {QStringLiteral("CategoryName"), QStringLiteral("1200"), {}, {}},
        {QStringLiteral("EmployeeNumber"), {}, {}, {}},
        {QStringLiteral("EmployeeName"), QStringLiteral("1200"), {}, {}},
        {QStringLiteral("CommonClassNumber"), {}, {}, {}},
        {QStringLiteral("CommonClassName"), QStringLiteral("1200"), {}, {}},
        {QStringLiteral("CommonStatusNumber"), {}, {}, {}},
        {QStringLiteral("CommonStatusName"), QStringLiteral("1200"), {}, {}},
        {QStringLiteral("CommonTypeNumber"), {}, {}, {}},
        {QStringLiteral("CommonTypeName"), QStringLiteral("1200"), {}, {}},
    };
    // Each link gives the column holding the key, the table to look it up in, and the columns
    // taking the number and name. For the category, the ParentID in column 2 fills 11 with "C-7"
    // and 12 with "Drafts".
    kind.historyLinks = {{2, QStringLiteral("DocumentCategory"), 11, 12},
                         {8, QStringLiteral("Employee"), 13, 14},
                         {5, QStringLiteral("CommonClass"), 15, 16},
                         {6, QStringLiteral("CommonStatus"), 17, 18},
                         {7, QStringLiteral("CommonType"), 19, 20}};
}

} // namespace

void RegisterDocumentForms()
{
    const QStringList documents{QStringLiteral("Documents")};
    RecordKind document = ListKind(1, QStringLiteral("Document"), QStringLiteral("frmDocument"), {}, {});
    document.sharedCard = true;
    document.cardTitleKey = QStringLiteral("Document");
    document.commands = documents;
    AddDocumentHistory(document);
    RegisterRecordKind(document);

    RecordKind file = ListKind(46, QStringLiteral("CommonFile"), QStringLiteral("frmDocumentFile"),
                               QStringLiteral("ChooseFile"), QStringLiteral("CommonFiles"));
    file.sharedCard = true;
    file.cardTitleKey = QStringLiteral("CommonFile");
    file.commands = documents;
    RegisterRecordKind(file);

    // The code lists share one card; a new entry belongs to the owner its list shows.
    const struct {
        int code;
        const char *table, *choose, *title, *card, *owner;
        bool filtered;
    } codeLists[] = {
        {45, "DocumentCategory", "", "", "Category", "ParentCategoryID", false},
        {53, "CommonStatus", "ChooseStatus", "CommonStatuses", "Status", "CommonStatusType", true},
        {54, "CommonType", "ChooseType", "CommonTypes", "Type", "CommonTypeType", true},
        {55, "CommonClass", "ChooseClass", "CommonClasses", "CommonClass", "CommonClassType", false},
    };
    for (const auto &c : codeLists) {
        RecordKind kind = ListKind(c.code, QString::fromLatin1(c.table), QStringLiteral("frmCommonSingle"),
                                   QString::fromLatin1(c.choose), QString::fromLatin1(c.title));
        kind.sharedCard = kind.cardTakesFormType = true;
        kind.cardTitleKey = QString::fromLatin1(c.card);
        kind.ownerColumn = QString::fromLatin1(c.owner);
        // A category's owner is another category, while the other lists are divided by a type
        // column, which they also show as third column and take from the open list for a new
        // entry.
        if (c.code != 45) {
            kind.thirdColumn = kind.ownerColumn;
            kind.ownerFromList = true;
        }
        // Statuses and types only: classes have an owner column too, but are not filtered by it.
        if (c.filtered) kind.statusFilterColumn = kind.ownerColumn;
        // Kept from the document manager, whose forms edit them.
        kind.commands = documents;
        RegisterRecordKind(kind);
    }

    RegisterForm(QStringLiteral("frmDocument"), [] { return new frmDocument; });
    RegisterForm(QStringLiteral("frmDocumentFile"), [] { return new frmDocumentFile; });
    RegisterForm(QStringLiteral("frmDocuments"), [] { return new frmDocuments; });
    RegisterForm(QStringLiteral("frmDocumentsReport"), [] { return new frmDocumentsReport; });
    RegisterMenuCommand({QStringLiteral("Documents"), QStringLiteral("frmDocuments"), 0, 0, 0, true});
    RegisterMenuCommand({QStringLiteral("DocumentsReport"), QStringLiteral("frmDocumentsReport")});
}

} // namespace MivoDocuments
