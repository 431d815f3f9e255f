/*
 * Opens the choosers behind a card's fields, builds the box and the "=>" button such a field
 * consists of, and takes the chosen record back. An opener shows the chooser; after the choice
 * TakeChosenRecord reads the key from the shared return array and fills the box. Box and button
 * each exist for a layout and for a fixed position, the second built on the first.
 */
#include "reference/CardChoosers.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "fillers/RowArrays.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/Caption.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/records/Rights.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

int OpenKindChooser(QWidget *card, int kind)
{
    return OpenCommonChooser(card, kind, !UserHasKindRight(kind), true, 0, QString(), QStringLiteral("0"));
}

// Prefers the department tree and falls back to the common chooser of kind 16 where the tree is
// not registered. The result is 0 if the tree cannot be shown or an exception was caught and
// reported.
int OpenDepartmentChooser(QWidget *card)
{
    try {
        if (!IsFormRegistered(QStringLiteral("frmDepartments"))) return OpenKindChooser(card, 16);
        QWidget *tree = SharedForm(QStringLiteral("frmDepartments"));
        // The tree is a shared form, so while it is already on the stack it cannot be opened again
        // as a chooser.
        if (!tree || FormStack::PositionOf(tree) > 0) return 0;
        tree->setProperty("Action", 4);
        // As every chooser of a kind: Add New as the user's right of the kind allows.
        if (auto *chooser = dynamic_cast<ChooserButtons *>(tree)) chooser->LockButtons(!UserHasKindRight(16));
        return ShowMivoForm(tree, card, false) ? 16 : 0;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenDepartmentChooser", 0);
    }
}

QLineEdit *ChosenBox(QWidget *pane, const char *name)
{
    auto *t = new QLineEdit(pane);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setBackgroundRole(QPalette::Midlight);
    t->setAutoFillBackground(true);
    return t;
}

QPushButton *ChooseButton(QWidget *pane, const char *name, const QString &tag)
{
    auto *b = new QPushButton(QStringLiteral("=>"), pane);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag); // a tool tip only: the caption stays "=>"
    // 375 twips, or the room "=>" needs in the style's margins.
    b->setFixedWidth(std::max(TwipsToPixels(375), b->fontMetrics().horizontalAdvance(b->text())
                                                      + b->style()->pixelMetric(QStyle::PM_ButtonMargin) + 8));
    return b;
}

QHBoxLayout *ChosenField(QLineEdit *box, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
}

QLineEdit *ChosenBox(QWidget *pane, const char *name, int left, int top, int width)
{
    QLineEdit *t = ChosenBox(pane, name);
    Place(t, left, top, width, 315);
    return t;
}

QPushButton *ChooseButton(QWidget *pane, const char *name, const QString &tag, int left, int top)
{
    QPushButton *b = ChooseButton(pane, name, tag);
    const int wide = b->width();
    // The fixed width from the layout version would keep Place from setting its own, so the limits
    // are lifted first. Afterwards the button grows back if needed: placed at 25 pixels with 40
    // needed for "=>", it ends at 40.
    b->setMinimumWidth(0);
    b->setMaximumWidth(QWIDGETSIZE_MAX);
    Place(b, left, top, 375, 335);
    b->resize(std::max(b->width(), wide), b->height());
    return b;
}

bool TakeChosenRecord(QLineEdit *box, const QString &table, const QString &first, const QString &second)
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // Without an answer the box keeps its record, and false tells the caller that nothing was
    // chosen.
    if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return false;
    const QString key = answer(1, 1);
    // The text comes from the row itself, whatever columns the chooser answered.
    MivoDataBase::SetDBTextBoxNameID(box, table, key, MivoCommon::EmptyDate(), first, second, QStringLiteral("   "),
                                     false);
    return true;
}

} // namespace MivoReference
