/*
 * Shows and edits a block decision that lives in the wizard, held here by reference. A click
 * writes the block type through that reference and then calls Show, which derives option, reason
 * and caption from the value again. The constructor does not call Show, so the owner has to do so
 * once the value is known.
 */
#include "incoming/BlockDecisionPage.h"

#include "incoming/frmMaterialIncomeParts.h"
#include "ui/ComboRoutines.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace MivoIncoming {

using namespace Parts;

namespace {
// The decisions the inspector chooses: normal, blocked, stopped.
constexpr int UserBlockTypes[3] = {0, 2, 5};
} // namespace

BlockDecisionPage::BlockDecisionPage(int &blockType, const QString &objectName, QWidget *parent)
    : QWidget(parent), m_blockType(blockType)
{
    setObjectName(objectName);
    auto *grid = new QGridLayout(this);
    auto *options = new QWidget(this);
    auto *optionList = new QVBoxLayout(options);
    optionList->setContentsMargins(0, 0, 0, 0);
    const char *const keys[3] = {"Normal", "Blocked", "Stoped"};
    for (int i = 0; i < 3; ++i) {
        m_optBlocked[i] = Option(options, QStringLiteral("optBlocked%1").arg(i), QString::fromLatin1(keys[i]));
        optionList->addWidget(m_optBlocked[i]);
        // The clicked signal is emitted for user clicks but not for setChecked, so Show can select
        // an option without writing back to the decision.
        connect(m_optBlocked[i], &QRadioButton::clicked, this, [this, i] {
            m_blockType = UserBlockTypes[i];
            Show(false);
        });
    }
    grid->addWidget(options, 0, 0);
    m_lblBlockedInfo = Label(this, "lblBlockedInfo", QString(), QString());
    m_lblBlockedInfo->setWordWrap(true);
    grid->addWidget(m_lblBlockedInfo, 0, 1, Qt::AlignTop);
    m_txtBlocked = TextBox(this, "txtBlocked", 6600);
    grid->addWidget(m_txtBlocked, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
}

void BlockDecisionPage::Show(bool enabling)
{
    const int state = m_blockType;
    const int level = MivoCommon::GetBlockTypeLevel(state);
    // Levels 1 to 3 map to options 0 to 2; a level outside is clamped, so 4 would select the last
    // option instead of reading past the array.
    m_optBlocked[std::clamp(level, 1, 3) - 1]->setChecked(true);
    m_txtBlocked->setReadOnly(state == 0);
    if (state == 0) m_txtBlocked->clear();
    if (enabling) {
        // A block type such as 7 disables all three options.
        const bool userState = state == 0 || state == 2 || state == 5;
        for (QRadioButton *option : m_optBlocked) option->setEnabled(userState);
    }
    MivoCommon::SetBlockTypeLabel(state, m_lblBlockedInfo, true);
}

} // namespace MivoIncoming
