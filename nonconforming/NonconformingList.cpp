/*
 * Starts a list window in a fixed order: StartList prepares grid, texts and OK, then LoadForm
 * loads rows if the Action wants them.
 */
#include "nonconforming/NonconformingList.h"

#include "shell/Caption.h"
#include "ui/FlexGrid.h"

namespace MivoNonconforming {

NonconformingList::NonconformingList(const MivoForms::ListDescription &description, int lastHidden, QWidget *parent)
    : WorkingList(description, parent), m_lastHidden(lastHidden)
{
}

void NonconformingList::StartList(bool saves)
{
    m_grid->SetRows(1);
    for (int c = 1; c <= m_lastHidden; ++c) m_grid->SetColWidth(c, 0);
    SetFormLanguage();
    // A view (4) lists without OK; 1 starts empty.
    m_caption->setOKvisible(saves && m_action >= 1 && m_action <= 3);
}

void NonconformingList::LoadForm()
{
    // Has to precede Load, because cutting the grid to its header would drop loaded rows.
    StartList(true);
    if (ListsAtStart()) Load();
}

} // namespace MivoNonconforming
