#pragma once
// The record history viewer: every stored version of one record, one row
// each, with its linked records as they stood at the row's date. A double
// click opens the version read-only in a new instance of the record's own
// form, read as of the row's date. Its columns and linked records are those
// the record kind registered (a kind without them shows nothing).
//
// Openers set Action, then ID, then SecondryFormType (which builds the view)
// and show it through the form stack.

#include "core/TextArray.h"
#include "shell/RecordFormParts.h"
#include "shell/RecordKinds.h"

#include <QString>

class QLabel;

namespace MivoForms {

class MivoCaption;
class MivoHistoryShow;

class frmMivoHistory : public RecordForm {
    Q_OBJECT

public:
    explicit frmMivoHistory(QWidget *parent = nullptr);

    // Sets up the kind, loads the form and fills the history grid.
    void SetSecondryFormType(qint32 code) override;

    // The caption bar with the plain OK, then the form's own texts.
    Q_INVOKABLE bool SetFormLanguage();
    // The viewer does not reload when a version form above it closes.
    Q_INVOKABLE bool SecondryFormReturn() override;

    // Opens the version of the selected row (what a double click does); the
    // opened form, or nullptr when nothing was opened.
    QWidget *OpenSelectedVersion();

    // The query that lists the versions (empty for an unknown kind).
    QString HistoryQuery() const { return m_query; }

protected:
    void LoadForm() override;

private:
    bool SetHistoryInformation();
    void ShowHistory();
    void OnOK();

    MivoCaption *m_caption;
    QLabel *m_lblCaption;
    MivoHistoryShow *m_history;
    QString m_table, m_captionKey, m_query;
    int m_dateColumn = 0;
    MivoCommon::TextArray m_columns;
    std::vector<HistoryLink> m_links;
    int m_returnMarker = 0;
};

// Registers frmMivoHistory with the form registry (again does no harm).
void RegisterHistoryForm();

} // namespace MivoForms
