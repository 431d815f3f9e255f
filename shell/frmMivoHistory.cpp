/*
 * Lists the stored versions of one record in a grid and opens a selected version as it stood at
 * that row's date. Setting the form type drives the whole build: the registered kind supplies the
 * query and the columns, the form loads, and the grid is filled, with linked numbers and names
 * added last. Opening a version moves the global view date for a moment and puts it back
 * afterwards. The record's ID must be set before the form type, because the query is built with
 * it.
 */
#include "shell/frmMivoHistory.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/FieldWriter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/HistoryGrid.h"
#include "shell/RecordKinds.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>
#include <exception>
#include <stdexcept>

namespace MivoForms {

namespace {

void SetByName(QWidget *form, const char *name, const QVariant &value)
{
    // The property is looked up first because setProperty on an undeclared name would attach a
    // dynamic property to the form. A missing property or a refused value ends the opening through
    // the exception.
    if (form->metaObject()->indexOfProperty(name) < 0 || !form->setProperty(name, value))
        throw std::runtime_error(std::string("Object doesn't support this property or method: ") + name);
}

// Puts the working as-of date back however the opening ends.
class ViewDateKeeper {
public:
    ViewDateKeeper() : m_kept(MivoDataBase::GetViewDate()) {}
    ~ViewDateKeeper() { MivoDataBase::SetViewDate(m_kept); }
    // A copy would restore the date a second time, when it is destroyed, so copying is ruled out.
    ViewDateKeeper(const ViewDateKeeper &) = delete;
    ViewDateKeeper &operator=(const ViewDateKeeper &) = delete;

private:
    QDateTime m_kept;
};

} // namespace

void RegisterHistoryForm()
{
    if (!IsFormRegistered(QStringLiteral("frmMivoHistory")))
        RegisterForm(QStringLiteral("frmMivoHistory"), [] { return new frmMivoHistory; });
}

frmMivoHistory::frmMivoHistory(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmMivoHistory"));
    resize(TwipsToPixels(9000), TwipsToPixels(6000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_lblCaption = new QLabel(tr("History"), this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setProperty("Tag", QStringLiteral("History"));
    m_history = new MivoHistoryShow(this);
    m_history->setObjectName(QStringLiteral("thsHistory"));
    // The caption bar across the top, the "History" title, the versions under it.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, TwipsToPixels(100));
    frame->setSpacing(TwipsToPixels(60));
    frame->addWidget(m_caption);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(TwipsToPixels(50), 0, TwipsToPixels(50), 0);
    body->addWidget(m_lblCaption);
    body->addWidget(m_history, 1);
    frame->addLayout(body, 1);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_history, &MivoHistoryShow::HistoryDblClick, this, [this] {
        // With a row count of 1 or less there is no version to open, and the double click is
        // ignored.
        if (m_history->FlexRows() > 1) OpenSelectedVersion();
    });
}

bool frmMivoHistory::SetHistoryInformation()
{
    const RecordKind *kind = FindRecordKind(m_formType);
    // A kind without a history query is not an error. Nothing is set, so in a new viewer the query
    // stays empty.
    if (!kind || kind->historySelect.isEmpty()) return true;
    m_table = kind->table;
    m_captionKey = kind->historyCaptionKey;
    m_dateColumn = kind->historyDateColumn;
    m_links = kind->historyLinks;
    // The key is a whole number or nothing; the versions in the order they were valid.
    m_query = QStringLiteral("SELECT ") + kind->historySelect + QStringLiteral(" FROM ") + m_table
              + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(m_id)
              + QStringLiteral(" ORDER BY ObjectDate, ObjectEndDate");
    // The grid description counts from 1 and the registered list from 0: grid column 1 comes from
    // historyColumns[0]. The four rows hold key, width, source and kind, in that order.
    const int n = static_cast<int>(kind->historyColumns.size());
    m_columns = MivoCommon::TextArray(4, n);
    for (int c = 1; c <= n; ++c) {
        const HistoryColumn &d = kind->historyColumns[c - 1];
        m_columns(1, c) = d.key;
        m_columns(2, c) = d.width;
        m_columns(3, c) = d.source;
        m_columns(4, c) = d.kind;
    }
    return true;
}

void frmMivoHistory::SetSecondryFormType(qint32 code)
{
    m_formType = code;
    // Must come before loading, because LoadForm puts the caption key found here into the caption
    // bar, and ShowHistory needs the table, columns and query.
    SetHistoryInformation();
    EnsureLoaded();
    ShowHistory();
}

void frmMivoHistory::ShowHistory()
{
    m_history->SetColumns(m_columns);
    MivoCommon::TextList tables(1);
    tables[1] = m_table;
    m_history->LoadHistory(tables, m_query);
    // The linked columns come after LoadHistory because they are worked out from the key and the
    // date that the loaded rows contain.
    for (const HistoryLink &link : m_links) {
        // Pairs a field of the linked table with the grid column that receives it: a numberColumn
        // of 5 becomes "Number" with "5".
        MivoCommon::TextArray fields(2, 2);
        fields(1, 1) = QStringLiteral("Number");
        fields(2, 1) = QString::number(link.numberColumn);
        fields(1, 2) = QStringLiteral("Name");
        fields(2, 2) = QString::number(link.nameColumn);
        m_history->SetHistoryColumnByDate(link.idColumn, m_dateColumn, link.table, fields);
    }
}

void frmMivoHistory::LoadForm()
{
    m_returnMarker = 0;
    m_caption->setCaption(m_captionKey);
    SetFormLanguage();
}

bool frmMivoHistory::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

bool frmMivoHistory::SecondryFormReturn()
{
    m_returnMarker = 0;
    return true;
}

QWidget *frmMivoHistory::OpenSelectedVersion()
{
    // Declared outside the try block so that the old date returns on each way out, including the
    // early returns and the exception path, and not before the new form has been shown.
    ViewDateKeeper keeper;
    QWidget *form = nullptr;
    try {
        if (m_id.isEmpty()) return nullptr;
        // Always a new instance: the record's shared form may be the one
        // that opened this viewer and is already on the stack.
        form = NewForm(FormNameByType(m_formType));
        if (!form) return nullptr;
        QDateTime date;
        // The date is moved before the form gets its ID and is shown, so that what it reads on
        // opening is the version of that date. A text that cannot be read as a date leaves the
        // view date unchanged.
        if (MivoDataBase::ReadDateText(m_history->GetFlexTextMatrix(m_history->FlexRowSel(), m_dateColumn), date))
            MivoDataBase::SetViewDate(date);
        SetByName(form, "ID", m_id);
        // Action 4 opens the record for viewing.
        SetByName(form, "Action", 4);
        if (!ShowMivoForm(form, this, false)) throw std::runtime_error("The form could not be shown");
        return form;
    } catch (const std::exception &) {
        // A form that is not on the stack still belongs to this method and is deleted here. One
        // that did reach the stack must not be deleted under it.
        if (form && FormStack::PositionOf(form) == 0) delete form;
        return nullptr;
    }
}

void frmMivoHistory::OnOK()
{
    // OK works for actions 1 to 3 and does nothing for others, such as 4 for viewing. The return
    // data is emptied before closing, so the opener does not find rows left from an earlier
    // choice.
    if (m_action < 1 || m_action > 3) return;
    MivoCommon::ClearReturnArray();
    ClearReturnArray();
    close();
}

} // namespace MivoForms
