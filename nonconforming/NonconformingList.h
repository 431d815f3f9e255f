#pragma once
// The start every list and report of nonconforming material shares: opened
// with an Action (2 a working list, 4 a view or a report), the grid cut to
// its header with the hidden key columns at width 0, translated, OK shown
// only where the list saves (Action 1 to 3), and for Action 2 to 4 listed at
// once.

#include "shell/WorkingList.h"

namespace MivoNonconforming {

class NonconformingList : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

protected:
    // Columns 1 to lastHidden of the grid are hidden.
    NonconformingList(const MivoForms::ListDescription &description, int lastHidden, QWidget *parent);

    // The grid emptied and translated; OK for a list that saves.
    void StartList(bool saves);
    bool ListsAtStart() const { return m_action >= 2 && m_action <= 4; }
    void LoadForm() override;

    qint32 m_action = 0;

private:
    int m_lastHidden;
    QString m_id;
};

} // namespace MivoNonconforming
