#pragma once
// The working-list frame every list, report and chooser is described on:
// the caption bar, the search fields above the grid (which grows with the
// window), the buttons in a column at the right, a total below the grid.
// A list describes its search fields, buttons and columns and answers its
// query from the value of its search fields (a ListQuery with bound values);
// the frame loads the grid with its progress on the caption bar, loads
// afresh when the menu's shared instance opens again, opens the current
// row, shows and selects a record added from it (even one its search
// fields would not find), hands the selected rows back as a chooser (OK), sums the total
// (with "Out" another column) and exports the grid to a workbook or a CSV
// file.

#include "shell/FormRoles.h"
#include "shell/ListQuery.h"
#include "shell/StackedForm.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace Platform {
class FlexGrid;
}
namespace MivoCommon {
class GridSource;
}

namespace MivoForms {

class MivoCaption;

// What a list is made of, given to the frame when the list is built.
struct ListDescription {
    QString formName{};                              // the form's objectName
    QString gridName = QStringLiteral("flexCommon"); // the grid's objectName
    int gridColumns = 4;
    int widthTwips = 6960, heightTwips = 6225; // the form's first size
    bool searchTitle = true;                   // the search fields in the "Search Criteria" frame
    bool wholeRows = true;                     // a click selects whole rows
    bool progress = true;                      // loading shows its progress on the caption bar
    bool localDates = true;                    // dates in the local short form, else yyyy-mm-dd
    int keyColumn = 1;                         // the grid column of the record's key
    bool keepSelection = true;                 // a load selects again the row that was current
    // As a chooser, OK hands back the selected rows (the key into return
    // column 1, the other columns after it); without a chooser OK closes.
    bool chooser = true;
    QString chooseKey{}; // the message when OK or a row action finds no row
    // A list of a period or a search, whose values decide how many rows it
    // finds: on the server its read is planned for the values of each load,
    // not once for any values (a plan that guesses a handful of rows).
    bool planEachLoad = false;
};

class WorkingList : public StackedForm, public ChooserButtons {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)

public:
    // As a working list (True) the caption has no OK; as a chooser (False) it has.
    bool StartPosition() const;
    void SetStartPosition(bool workingList);

    // The key of the current row; empty without one.
    Q_INVOKABLE QString GetID() const;
    Q_INVOKABLE bool SetFormLanguage();
    // Locks (or unlocks) adding and changing records.
    Q_INVOKABLE bool LockButtons(bool blnLock) override;
    // A form above the list closed: a chooser of a search field hands its
    // choice to the field, anything else goes to Returned().
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The grid afresh from Query(): the rows loaded, -1 on failure or for a
    // list that cannot be read (its grid then empty).
    int Load();
    // The grid to a new workbook, opened in the spreadsheet program; the user
    // is told where it went and offered its folder.
    bool ExportWorkbook();
    // The grid's visible columns, header included, to a CSV file.
    bool ExportCsv(const QString &path) const;

    Platform::FlexGrid *Grid() const { return m_grid; }

protected:
    explicit WorkingList(const ListDescription &description, QWidget *parent = nullptr);

    // The query of the search fields as they stand.
    virtual ListQuery Query() const = 0;
    // After a load, before the total: cells the query does not give. It runs
    // again when a record added from the list is read into a row of its
    // own, so it fills them from the query's columns, whatever it filled before.
    virtual void Loaded() {}
    // Opens the current row: 1 add, 2 update, 4 view (Preview, a double click).
    virtual bool OpenRow(int action);
    // OK of the caption bar.
    virtual void Choose();
    // A form opened from the list closed; by default the list loads afresh.
    virtual bool Returned();
    // The row of one record as the list shows it, whatever its search fields
    // hold; empty where the list cannot read one record. A record added from
    // the list that its search does not find is shown with it.
    virtual ListQuery RecordQuery(const QString &key) const;
    // Before the texts are translated: caption, grid and label keys.
    virtual void PrepareTexts() {}
    // Add New and Update as locked and as the list allows.
    virtual void EnableButtons();

    // Search fields, in the rows and columns of the search frame.
    QLabel *AddSearchLabel(int row, int column, const char *name, const QString &text, const QString &tag);
    QLineEdit *AddSearchText(int row, const char *label, const QString &text, const QString &labelTag, const char *box,
                             const QString &boxTag, int column = 0);
    void AddSearchWidget(QWidget *widget, int row, int column, int columnSpan = 1);
    // A read-only field filled by a chooser ("=>"): open() opens the chooser
    // and answers whether it opened; its first chosen row gives the key
    // (return column 1), the number (2) and the name (nameColumn()).
    QLineEdit *AddChosenField(int row, const char *label, const QString &text, const QString &tag, const char *box,
                              const char *button, std::function<bool()> open, std::function<int()> nameColumn);
    static QString ChosenKey(const QLineEdit *box);
    static void ClearChosen(QLineEdit *box);
    // "Out": the list shows what went out instead of what is there.
    QCheckBox *AddOutBox(int row, int column);
    bool Out() const;

    // Buttons of the right column: beside the search fields, beside the grid.
    QPushButton *AddSearchButton(const char *name, const QString &text, const QString &tag,
                                 const std::function<void()> &clicked);
    void AddToSearchColumn(QWidget *widget);
    QPushButton *AddRowButton(const char *name, const QString &text, const QString &tag,
                              const std::function<void()> &clicked);
    // Search, or Search and Clear.
    void AddSearchButtons(const std::function<void()> &clear = {});
    // Preview (the default button), Add New and Update: OpenRow(4 / 1 / 2).
    void AddOpenButtons();
    // The total of a column below the grid (with "Out" of outColumn); a
    // list whose total is not that of the whole column shows its own (each
    // load ends with it).
    void AddTotal(int column, int outColumn = -1);
    virtual void ShowTotal();

    // Empties the grid and sets column widths (twips).
    void ResetGrid(std::initializer_list<std::pair<int, int>> widths);
    // Opens a form above the list (not a chooser of a search field).
    bool ShowAbove(QWidget *form);
    // Opens a record form for the current row (none needed to add): the
    // message of chooseKey without a row, else the form created, ID (not
    // when adding) and Action set, then prepare(); a form already on the
    // stack is not opened twice. A form opened to add starts with ID and
    // AddedID empty; the record it reports in AddedID as it closes is shown
    // and selected, whatever the list's search fields hold.
    bool OpenRecord(int action, const std::function<QWidget *()> &create,
                    const std::function<void(QWidget *)> &prepare = {});
    // The message key of a list whose kind is set later.
    void SetChooseKey(const QString &key) { m_description.chooseKey = key; }

    MivoCaption *m_caption;
    Platform::FlexGrid *m_grid;
    QWidget *m_searchFrame;
    QPushButton *m_cmdSearch = nullptr, *m_cmdClear = nullptr, *m_cmdView = nullptr, *m_cmdAddNew = nullptr,
                *m_cmdUpdate = nullptr, *m_cmdExtract = nullptr;
    bool m_buttonsLocked = false;

private:
    bool TakeChosen(QLineEdit *box);
    // The key of the record the form opened to add has saved (its AddedID);
    // empty when none was opened or nothing was added.
    QString TakeAddedKey();
    // Selects the record's row, reading it with RecordQuery() into a new
    // last row, made as a load makes its rows, when the list's search does
    // not find it.
    void ShowAdded(const QString &key);
    // The pop-up menu of the grid with "Extract" (the workbook export).
    void AddExtractMenu();

    ListDescription m_description;
    QGridLayout *m_searchGrid;
    QVBoxLayout *m_searchColumn, *m_rowColumn;
    QHBoxLayout *m_footer;
    QCheckBox *m_chkOut = nullptr;
    QLineEdit *m_txtTotal = nullptr;
    QMenu *m_popup = nullptr;
    QLineEdit *m_pendingChosen = nullptr;
    // The form opened to add a record.
    QPointer<QWidget> m_adding;
    std::vector<std::pair<QLineEdit *, std::function<int()>>> m_nameColumns;
    int m_totalColumn = -1, m_outTotalColumn = -1;
};

// The visible columns (width above 0) of every row, header included, as
// CSV: fields separated by commas, quoted when they hold a comma, a quote
// or a line break (a quote doubled), lines ended by CRLF, UTF-8.
QString GridCsvText(const MivoCommon::GridSource &grid);

} // namespace MivoForms
