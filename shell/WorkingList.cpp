/*
 * Lays out a list form, with a search area above a grid and buttons to the right, and runs its
 * traffic with the database and other forms. Load turns the list's Query into grid rows, then
 * calls Loaded and ShowTotal. Buttons and double-clicks go through OpenRow, and OpenRecord
 * prepares and shows a record's form above the list. When that form returns, SecondryFormReturn
 * uses m_pendingChosen and m_adding to tell whether to fill a search field or to reload and show
 * an added record.
 */
#include "shell/WorkingList.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Values.h"
#include "ui/DesktopOpen.h"
#include "ui/SpreadsheetExport.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "ui/GridsHeldBack.h"
#include "platform/FreshPlans.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <utility>

namespace MivoForms {

namespace {

// The right column's buttons are at least as wide as the lists' buttons were.
constexpr int ButtonWidthTwips = 1215;

// A minimum and not a fixed width, so a longer translated text can still widen the button.
void Ready(QPushButton *button) { button->setMinimumWidth(TwipsToPixels(ButtonWidthTwips)); }

} // namespace

WorkingList::WorkingList(const ListDescription &description, QWidget *parent)
    : StackedForm(parent), m_description(description)
{
    setObjectName(description.formName);
    resize(TwipsToPixels(description.widthTwips), TwipsToPixels(description.heightTwips));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    if (description.searchTitle) {
        auto *frame = new QGroupBox(tr("Search Criteria"), this);
        frame->setObjectName(QStringLiteral("fraSearchCriteria"));
        frame->setProperty("Tag", QStringLiteral("SearchCriteria"));
        m_searchFrame = frame;
    } else {
        m_searchFrame = new QWidget(this);
    }
    m_searchGrid = new QGridLayout(m_searchFrame);
    // The plain widget has no border or title, so the layout's own margins would only push the
    // search fields out of line with the grid below.
    if (!description.searchTitle) m_searchGrid->setContentsMargins(0, 0, 0, 0);
    m_grid = new Platform::FlexGrid(this);
    m_grid->setObjectName(description.gridName);
    m_grid->SetCols(description.gridColumns);
    // Row 0 is the heading, so one row means an empty list; the records start at row 1.
    m_grid->SetRows(1);
    if (description.wholeRows) m_grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_caption);
    auto *body = new QGridLayout;
    const int margin = TwipsToPixels(120);
    body->setContentsMargins(margin, margin / 2, margin, margin);
    outer->addLayout(body, 1);
    body->addWidget(m_searchFrame, 0, 0);
    m_searchColumn = new QVBoxLayout;
    // The stretch is the column's last item and takes the spare height. Buttons added later are
    // inserted before it and so stay at the top.
    m_searchColumn->addStretch(1);
    body->addLayout(m_searchColumn, 0, 1);
    body->addWidget(m_grid, 1, 0);
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->addStretch(1);
    body->addLayout(m_rowColumn, 1, 1);
    m_footer = new QHBoxLayout;
    // Here the stretch comes first, so what AddTotal appends ends up at the right edge.
    m_footer->addStretch(1);
    body->addLayout(m_footer, 2, 0);
    // Spare height and width go to the grid's cell; the search area and the right column keep the
    // size they need.
    body->setRowStretch(1, 1);
    body->setColumnStretch(0, 1);
    // Every list goes to a spreadsheet: a button below the right column and
    // "Extract" on the grid's pop-up menu.
    m_cmdExtract = TaggedButton(this, "cmdExtract", tr("Extract"), QStringLiteral("Extract"));
    Ready(m_cmdExtract);
    body->addWidget(m_cmdExtract, 2, 1);
    connect(m_cmdExtract, &QPushButton::clicked, this, [this] { ExportWorkbook(); });
    AddExtractMenu();

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Choose(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_grid, &Platform::FlexGrid::Click, this, [this] { MivoCommon::SortFlex(*m_grid, 1); });
    connect(m_grid, &Platform::FlexGrid::DblClick, this, [this] {
        // With a Preview button only on a row, and while Preview may act.
        if (!m_cmdView || (m_grid->MouseRow() > 0 && m_cmdView->isEnabled())) OpenRow(4);
    });
}

// There is no field for this state: a visible OK in the caption means the form is open for
// choosing, a hidden one means it is a working list.
bool WorkingList::StartPosition() const { return !m_caption->OKvisible(); }

void WorkingList::SetStartPosition(bool workingList)
{
    EnsureLoaded();
    m_caption->setOKvisible(!workingList);
}

// Empty when the grid has only its heading or when no record row is current. It reads the current
// row alone, even if several rows are selected.
QString WorkingList::GetID() const
{
    if (m_grid->Rows() < 2 || m_grid->Row() < 1) return QString();
    return m_grid->TextMatrix(m_grid->Row(), m_description.keyColumn);
}

bool WorkingList::SetFormLanguage()
{
    try {
        PrepareTexts();
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetFormLanguage"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
    return m_popup ? TranslateChildForm(this, m_caption, false, m_popup) : TranslateChildForm(this, m_caption, false);
}

bool WorkingList::LockButtons(bool blnLock)
{
    EnsureLoaded();
    // Remembered as well as applied, so that a later EnableButtons call gives the same result.
    m_buttonsLocked = blnLock;
    EnableButtons();
    return true;
}

// The buttons exist only after AddOpenButtons, hence the null checks. Preview is left alone: a
// locked list can still be looked at.
void WorkingList::EnableButtons()
{
    if (m_cmdAddNew) m_cmdAddNew->setEnabled(!m_buttonsLocked);
    if (m_cmdUpdate) m_cmdUpdate->setEnabled(!m_buttonsLocked);
}

// A waiting search field comes first and ends the matter without a reload. Otherwise the added key
// is taken from the form before Returned runs, and its row is shown only afterwards, because a
// reload rebuilds the rows and would lose the position.
bool WorkingList::SecondryFormReturn()
{
    QLineEdit *chosen = m_pendingChosen;
    m_pendingChosen = nullptr;
    if (chosen) return TakeChosen(chosen);
    const QString added = TakeAddedKey();
    const bool returned = Returned();
    if (!added.isEmpty()) ShowAdded(added);
    return returned;
}

// Load also answers -1 for an empty query, so this is false then too, not just after an error.
bool WorkingList::Returned() { return Load() >= 0; }

// An empty query here means that ShowAdded shows a new record only if the load has already brought
// it.
ListQuery WorkingList::RecordQuery(const QString &) const { return {}; }

QString WorkingList::TakeAddedKey()
{
    // Emptied while being read, so a later return does not pick up the same added record again.
    const QPointer<QWidget> form = std::exchange(m_adding, nullptr);
    return form ? form->property("AddedID").toString().trimmed() : QString();
}

void WorkingList::ShowAdded(const QString &key)
{
    const int column = m_description.keyColumn;
    int row = MivoCommon::FindFlexRow(*m_grid, column, key);
    // A hit in row 0 would be the heading, so it counts as not found.
    if (row < 1) {
        const ListQuery query = RecordQuery(key);
        if (query.isEmpty()) return;
        // Its row is made as the load makes the others.
        row = m_grid->Rows();
        // The row number was taken before appending: with 6 rows in the grid the new record must
        // land in row 6. Exactly one record with the wanted key is accepted; otherwise the grid is
        // cut back to its former 6 rows and the selection stays as it was.
        if (MivoDataBase::AppendDBFlexBound(*m_grid, MivoDataBase::MainIndex, query.tables, query.sql, query.params,
                                            MivoCommon::EmptyDate(), m_description.localDates, MivoDataBase::ViewAtDate,
                                            query.captions)
                != 1
            || m_grid->TextMatrix(row, column) != key) {
            // Not the one record: whatever came goes again.
            if (m_grid->Rows() > row) m_grid->SetRows(row);
            return;
        }
        // The same two steps as after a full load, so the added row gets the list's own treatment
        // and is counted in the total.
        Loaded();
        ShowTotal();
    }
    m_grid->SetRow(row);
    // Both ends of the selection are put on the one row, so no earlier range stays selected.
    m_grid->SetRowSel(row);
    m_grid->SetTopRow(row);
}

bool WorkingList::OpenRow(int) { return false; }

void WorkingList::Choose()
{
    // A list that does not choose has nothing to hand over, so OK just closes it.
    if (!m_description.chooser) {
        close();
        return;
    }
    // Without a copied selection the form stays open for another try.
    if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, m_description.keyColumn, 1, m_description.chooseKey)) return;
    // The form stack's copy of the answer is the same array.
    MivoForms::ReturnArray() = MivoCommon::ReturnArray();
    close();
}

// Gives the loader's answer, or -1 when the query is empty or something throws. An exception is
// reported here and does not reach the caller.
int WorkingList::Load()
{
    try {
        // The grid is drawn once, filled, at the end of the load.
        const Platform::GridsHeldBack held({m_grid});
        // Held in an optional so that it exists only for lists that ask for it, and then lasts
        // until the load is over, covering both Query and the reload.
        std::optional<Db::FreshPlans> planned;
        if (m_description.planEachLoad) planned.emplace();
        const ListQuery query = Query();
        // Stays -1 if Query gives nothing to run; the grid is then cut down to its heading.
        int loaded = -1;
        if (query.isEmpty())
            m_grid->SetRows(1);
        else
            loaded = MivoDataBase::ReloadDBFlexBound(
                *m_grid, MivoDataBase::MainIndex, query.tables, query.sql, query.params, MivoCommon::EmptyDate(),
                m_description.keepSelection ? m_description.keyColumn : -1, m_description.localDates,
                MivoDataBase::ViewAtDate, m_description.progress ? m_caption : nullptr, query.captions);
        // Runs after an empty query as well. The total comes second because it sums the cells as
        // Loaded leaves them.
        Loaded();
        ShowTotal();
        return loaded;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("Load"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        return -1;
    }
}

bool WorkingList::ExportWorkbook() { return MivoCommon::ExportFlexAndTell(*m_grid); }

// Replaces a file that is already there. A file that cannot be opened or takes fewer bytes than
// given makes the answer false.
bool WorkingList::ExportCsv(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const MivoCommon::GridSourceOf<Platform::FlexGrid> source(*m_grid);
    const QByteArray bytes = GridCsvText(source).toUtf8();
    return file.write(bytes) == bytes.size();
}

QLabel *WorkingList::AddSearchLabel(int row, int column, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, m_searchFrame);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    m_searchGrid->addWidget(label, row, column);
    return label;
}

QLineEdit *WorkingList::AddSearchText(int row, const char *label, const QString &text, const QString &labelTag,
                                      const char *box, const QString &boxTag, int column)
{
    AddSearchLabel(row, column, label, text, labelTag);
    // The box goes one column to the right of its label, and that column takes the spare width: a
    // label in column 0 has its box in column 1.
    QLineEdit *edit = TaggedTextBox(m_searchFrame, box, boxTag);
    m_searchGrid->addWidget(edit, row, column + 1);
    m_searchGrid->setColumnStretch(column + 1, 1);
    return edit;
}

void WorkingList::AddSearchWidget(QWidget *widget, int row, int column, int columnSpan)
{
    widget->setParent(m_searchFrame);
    m_searchGrid->addWidget(widget, row, column, 1, columnSpan);
}

// Adds a read-only box that another form fills. The text is for the reader only; the chosen
// record's key sits in the box's "Key" property, where ChosenKey reads it.
QLineEdit *WorkingList::AddChosenField(int row, const char *label, const QString &text, const QString &tag,
                                       const char *box, const char *button, std::function<bool()> open,
                                       std::function<int()> nameColumn)
{
    QLineEdit *edit = AddSearchText(row, label, text, tag, box, QString());
    edit->setReadOnly(true);
    QPushButton *chooser = TaggedButton(m_searchFrame, button, QStringLiteral("=>"), QString());
    chooser->setFixedWidth(TwipsToPixels(450));
    m_searchGrid->addWidget(chooser, row, 2);
    connect(chooser, &QPushButton::clicked, this, [this, edit, open = std::move(open)] {
        // Cleared before opening, so that a form closed without a choice leaves an empty array and
        // not the answer of an earlier one.
        MivoCommon::ClearReturnArray();
        // Set after open() has returned, because ShowAbove resets m_pendingChosen; set before, the
        // mark would be lost and the return would reload the list instead of filling the box.
        m_pendingChosen = open() ? edit : nullptr;
    });
    m_nameColumns.emplace_back(edit, std::move(nameColumn));
    return edit;
}

QString WorkingList::ChosenKey(const QLineEdit *box) { return box->property("Key").toString(); }

// Text and key go together: with the text alone gone, a search would still use the old key.
void WorkingList::ClearChosen(QLineEdit *box)
{
    box->clear();
    box->setProperty("Key", QString());
}

bool WorkingList::TakeChosen(QLineEdit *box)
{
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    // Nothing was chosen: the box keeps its former record, and this still counts as a good return.
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    // The array is read column first, then row 1. A column beyond its bounds reads as empty text,
    // so a short answer is no error.
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    // The name is in column 4 unless the field came with its own nameColumn, which is asked at
    // this moment. With "17" in column 1, "A5" in column 2 and "Pump" in column 4, the box shows
    // "A5   Pump" and keeps "17" as its key.
    int name = 4;
    for (const auto &[edit, column] : m_nameColumns)
        if (edit == box && column) name = column();
    box->setText(at(2) + QStringLiteral("   ") + at(name));
    box->setProperty("Key", at(1));
    return true;
}

QCheckBox *WorkingList::AddOutBox(int row, int column)
{
    m_chkOut = new QCheckBox(tr("Out"), m_searchFrame);
    m_chkOut->setObjectName(QStringLiteral("chkOut"));
    m_chkOut->setProperty("Tag", QStringLiteral("StoreOut"));
    m_searchGrid->addWidget(m_chkOut, row, column);
    return m_chkOut;
}

// A list without the box counts as not ticked.
bool WorkingList::Out() const { return m_chkOut && m_chkOut->isChecked(); }

QPushButton *WorkingList::AddSearchButton(const char *name, const QString &text, const QString &tag,
                                          const std::function<void()> &clicked)
{
    QPushButton *button = TaggedButton(this, name, text, tag);
    Ready(button);
    // The last place belongs to the stretch. The first button finds a count of 1 and goes to 0,
    // the second finds 2 and goes to 1, so the buttons stand in the order of the calls.
    m_searchColumn->insertWidget(m_searchColumn->count() - 1, button);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
}

void WorkingList::AddToSearchColumn(QWidget *widget)
{
    widget->setParent(this);
    m_searchColumn->insertWidget(m_searchColumn->count() - 1, widget);
}

QPushButton *WorkingList::AddRowButton(const char *name, const QString &text, const QString &tag,
                                       const std::function<void()> &clicked)
{
    QPushButton *button = TaggedButton(this, name, text, tag);
    Ready(button);
    m_rowColumn->insertWidget(m_rowColumn->count() - 1, button);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
}

void WorkingList::AddSearchButtons(const std::function<void()> &clear)
{
    m_cmdSearch = AddSearchButton("cmdSearch", tr("Search"), QStringLiteral("Search"), [this] { Load(); });
    // Without a clear routine there is no Clear button, and m_cmdClear is not set here.
    if (clear) m_cmdClear = AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), clear);
}

// The numbers handed to OpenRow are the actions: 4 previews, 1 adds and 2 updates. A double-click
// on the grid uses 4 as well.
void WorkingList::AddOpenButtons()
{
    m_cmdView = AddRowButton("cmdView", tr("Preview"), QStringLiteral("Preview"), [this] { OpenRow(4); });
    m_cmdView->setDefault(true);
    m_cmdAddNew = AddRowButton("cmdAddNew", tr("Add New"), QStringLiteral("AddNew"), [this] { OpenRow(1); });
    m_cmdUpdate = AddRowButton("cmdUpdate", tr("Update"), QStringLiteral("Update"), [this] { OpenRow(2); });
}

// A negative outColumn means there is no separate column for the "Out" state, and the ordinary one
// is then summed whether the box is ticked or not.
void WorkingList::AddTotal(int column, int outColumn)
{
    m_totalColumn = column;
    m_outTotalColumn = outColumn;
    auto *label = new QLabel(tr("Total"), this);
    label->setObjectName(QStringLiteral("lblTotal"));
    label->setProperty("Tag", QStringLiteral("Total"));
    m_txtTotal = TaggedTextBox(this, "txtTotal", QString());
    m_txtTotal->setReadOnly(true);
    m_txtTotal->setAlignment(Qt::AlignRight);
    m_txtTotal->setFixedWidth(TwipsToPixels(2000));
    m_footer->addWidget(label);
    m_footer->addWidget(m_txtTotal);
}

void WorkingList::ShowTotal()
{
    if (!m_txtTotal) return;
    // With column 5 as the total and 7 as the out total, a ticked box sums 7 and an unticked one
    // sums 5.
    const int column = Out() && m_outTotalColumn >= 0 ? m_outTotalColumn : m_totalColumn;
    // The total is read beside the cells it adds up: in the person's form.
    m_txtTotal->setText(MivoCommon::ShownAmount(MivoCommon::SumFlexColumn(*m_grid, column)));
}

void WorkingList::AddExtractMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuMivoMenuPopUp"));
    QAction *extract = m_popup->addAction(tr("Extract"));
    extract->setObjectName(QStringLiteral("mnuMivoMenuPopUp1"));
    extract->setProperty("Tag", QStringLiteral("Extract"));
    // Makes the grid emit a signal for a right-click in place of showing a menu itself. The
    // position comes in the viewport's coordinates, so it is the viewport that maps it to the
    // screen.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(extract, &QAction::triggered, this, [this] { ExportWorkbook(); });
}

// Leaves just the heading row and sets the widths of the columns named; the others keep theirs. A
// width of 0 also keeps a column out of the CSV text.
void WorkingList::ResetGrid(std::initializer_list<std::pair<int, int>> widths)
{
    m_grid->SetRows(1);
    for (const auto &[column, width] : widths) m_grid->SetColWidth(column, width);
}

bool WorkingList::ShowAbove(QWidget *form)
{
    // A field still waiting from an earlier chooser must not receive the return of this form. A
    // chooser's own button sets the mark again once the form is open.
    m_pendingChosen = nullptr;
    return form && ShowMivoForm(form, this, false);
}

bool WorkingList::OpenRecord(int action, const std::function<QWidget *()> &create,
                             const std::function<void(QWidget *)> &prepare)
{
    try {
        const QString id = GetID();
        // Action 1 adds a record and so needs no row; the other actions stop here with the message
        // that asks for a choice.
        if (id.isEmpty() && action != 1) {
            MivoCommon::ShowMessage(m_description.chooseKey, Platform::vbOKOnly);
            return false;
        }
        QWidget *form = create();
        // A form already above position 0 in the stack is refused before its properties are
        // touched, so the record it is working on is not switched.
        if (!form || FormStack::PositionOf(form) > 0) return false;
        // A form opened to add holds no record, nor the record it added at a
        // previous opening (a shared form keeps both).
        form->setProperty("ID", action == 1 ? QString() : id);
        if (action == 1) form->setProperty("AddedID", QString());
        form->setProperty("Action", action);
        // Called after the common properties are set and before the form is shown, so it can read
        // or override them in time for the opening.
        if (prepare) prepare(form);
        if (!ShowAbove(form)) return false;
        // Remembered only once the form is really shown; on its return TakeAddedKey asks it for
        // the key of the new record.
        if (action == 1) m_adding = form;
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("OpenRecord"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

QString GridCsvText(const MivoCommon::GridSource &grid)
{
    auto field = [](const QString &text) {
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
        // Quotes inside are doubled and the whole is enclosed: 5" pipe becomes "5"" pipe". Text
        // without a comma, quote or line break goes out as it is.
        return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    };
    QString out;
    // Starts at row 0, so the headings become the first line; the loop below leaves out columns of
    // zero width.
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            if (grid.ColWidth(c) > 0) cells << field(grid.TextMatrix(r, c));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace MivoForms
