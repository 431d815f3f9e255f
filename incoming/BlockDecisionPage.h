#pragma once
// The page of a wizard's block decision: the options Normal, Blocked and
// Stopped (block types 0, 2 and 5), the caption of the decision in the
// colour of its level, and the reason. The decision is the wizard's own
// value: the page shows it and sets it when the inspector chooses an option.

#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace MivoIncoming {

class BlockDecisionPage : public QWidget {
    Q_OBJECT

public:
    // blockType is read and written by the page; it must outlive it.
    BlockDecisionPage(int &blockType, const QString &objectName, QWidget *parent);

    // The option of the decision's level (showing never changes the
    // decision), the reason locked and emptied for an accepted lot, the
    // caption; with enabling, the options enabled only for a decision the
    // inspector may change (0, 2, 5), so that a rejection by the sampling
    // or the checks cannot be overridden.
    void Show(bool enabling);
    QLineEdit *Reason() const { return m_txtBlocked; }

private:
    int &m_blockType;
    QRadioButton *m_optBlocked[3] = {};
    QLineEdit *m_txtBlocked;
    QLabel *m_lblBlockedInfo;
};

} // namespace MivoIncoming
