#pragma once
// The operation plan card: number, name and the ordered operations of a
// product's or sub-module's routing, each marked obligatory or not.
// Operations are added through the operation list as a chooser (each once),
// removed, marked and moved up and down; OK writes the plan and its rows in
// one database action, a new row for each added operation and a new version
// only of the rows whose place or mark changed.

#include "routing/RoutingRows.h"
#include "shell/RecordCard.h"

#include <vector>

class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoRouting {

class frmOperationPlan : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmOperationPlan(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    // The grids afresh from the stored rows of the record (the last step of
    // loading it); false when a read failed (logged).
    bool LoadRows();
    // The operations the chooser handed back (ObjectID, number, -, name),
    // appended in order; one already in the plan is refused with
    // "ExistingOperation", each with its own message.
    void TakeOperations(const MivoCommon::TextArray &answer);
    // The rows the grid shows, as the save writes them (place from 1).
    DetailRows Rows() const;
    // How many rows the last save wrote (for measurements).
    int RowsWritten() const { return m_written; }

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    // The status bar tells the plan saved with its operations.
    void CardSaved() override;

private:
    void WriteCaptions();
    void EnableMoves();
    bool ShownKnown() const;
    void Move(int distance);
    void ToggleObligatory();
    void DeleteOperation();
    void ViewOperation();

    bool m_locked = false;
    int m_pendingChooser = 0;
    mutable int m_written = 0;
    Platform::FlexGrid *m_flexOperation;
    QPushButton *m_cmdAddNewOperation, *m_cmdDeleteOperation, *m_cmdObligatoryOperation, *m_cmdOperationUp,
        *m_cmdOperationDown;
    DetailRows m_loaded; // as the card opened
    // Where each shown row came from, kept by the card's own changes of the
    // rows: the loaded row it still shows unchanged, or -1 (added, marked,
    // or not known) to be read from the grid. Valid while it has one entry
    // per shown row and no load refilled the grid since the card was set up.
    std::vector<int> m_shownFrom;
    bool m_shownKnown = false;
    MivoForms::RecordValues m_loadedValues; // the plan's values as read (change only)
};

} // namespace MivoRouting
