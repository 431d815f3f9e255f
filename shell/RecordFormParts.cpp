/*
 * Builds the common skeleton of the record forms: a caption bar on top, a scrollable pane under it
 * and the labelled boxes inside. A pane is filled in one of two ways: helpers that go through
 * Place set fixed positions in twips, while AddPaneRow gives the pane a grid on first use and
 * stacks rows in it. The grid's share of height is kept in its row stretches and one property on
 * the pane, so rows should be added through AddPaneRow and not straight to the grid.
 */
#include "shell/RecordFormParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Texts.h"
#include "ui/GridRoutines.h"
#include "ui/FlexGrid.h"
#include "fillers/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"
#include "ui/TextLimit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <QShowEvent>
#include <exception>

namespace MivoForms {

// Catches everything, so a failed translation is reported and answered as false instead of
// reaching the caller as an exception.
bool TranslateChildForm(QWidget *form, MivoCaption *caption, bool okDbVisible)
{
    try {
        caption->SetLanguage(okDbVisible);
        MivoDataBase::SetFormLanguage(form);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("TranslateChildForm", false);
    }
}

// Each menu action carries its key in the Tag property, and one whose key has no text keeps the
// text it has. The answer tells about the form alone. The popup must not be null.
bool TranslateChildForm(QWidget *form, MivoCaption *caption, bool okDbVisible, QMenu *popup)
{
    const bool ok = TranslateChildForm(form, caption, okDbVisible);
    for (QAction *action : popup->actions()) {
        QString tip;
        const QString text = MivoDataBase::GetControlCaption(action->property("Tag").toString(), tip);
        if (!text.isEmpty()) action->setText(text);
    }
    return ok;
}

void Place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QLineEdit *TaggedTextBox(QWidget *parent, const char *name, const QString &tag)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setProperty("Tag", tag);
    Platform::LimitCharacters(t, 100);
    return t;
}

QPushButton *TaggedButton(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    return b;
}

// Left edge and height are fixed at 120 and 315 twips; PaneTextBox uses the same height, so a
// label and a box given one top line up.
QLabel *PaneLabel(QWidget *pane, const char *name, const QString &text, const QString &tag, int top, int width)
{
    auto *l = new QLabel(text, pane);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", tag);
    Place(l, 120, top, width, 315);
    return l;
}

QLineEdit *PaneTextBox(QWidget *pane, const char *name, const QString &tag, int left, int top, int width)
{
    QLineEdit *t = TaggedTextBox(pane, name, tag);
    Place(t, left, top, width, 315);
    return t;
}

namespace {

// The record pane: its designed size until a layout fills it.
class RecordPane : public QWidget {
public:
    RecordPane(QWidget *parent, QSize designed) : QWidget(parent), m_designed(designed) {}
    // A plain QWidget without a layout has no size to suggest, so the designed one is given; once
    // PaneRows adds a grid, the content decides.
    QSize sizeHint() const override { return layout() ? QWidget::sizeHint() : m_designed; }
    QSize minimumSizeHint() const override { return layout() ? QWidget::minimumSizeHint() : m_designed; }

private:
    QSize m_designed;
};

// The rows of a laid-out pane, and whether one of them takes the height left.
constexpr const char *GrowingRowProperty = "paneGrowingRow";

// QScrollArea::setWidget puts the pane under the area's viewport, so the area is two parents up.
// Null when the pane stands elsewhere.
QScrollArea *PaneArea(QWidget *pane)
{
    QWidget *viewport = pane->parentWidget();
    return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
}

// Keeps one empty row with all the stretch under the rows, unless a row grows.
void CloseRows(QWidget *pane, QGridLayout *grid, int nextRow)
{
    if (pane->property(GrowingRowProperty).toBool()) return;
    // The row that was empty until now may hold a field, so its stretch is taken back before the
    // next row gets it.
    for (int r = 0; r < nextRow; ++r) grid->setRowStretch(r, 0);
    grid->setRowStretch(nextRow, 1);
}

} // namespace

// The caption bar must already be a direct child named tcCaption, or it is left out of the layout.
// The pane is answered without a layout of its own.
QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips)
{
    // The caption bar across the top, a strip at the left, and the pane in a
    // scroll area that shows its bars only when the pane does not fit.
    auto *frame = new QVBoxLayout(form);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(TwipsToPixels(100));
    if (auto *caption = form->findChild<MivoCaption *>(QStringLiteral("tcCaption"), Qt::FindDirectChildrenOnly))
        frame->addWidget(caption);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *left = new QWidget(form);
    left->setObjectName(QStringLiteral("picLeft"));
    left->setFixedWidth(TwipsToPixels(100));
    body->addWidget(left);
    auto *area = new QScrollArea(form);
    area->setObjectName(QStringLiteral("scrPane"));
    area->setFrameShape(QFrame::NoFrame);
    area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area->verticalScrollBar()->setObjectName(QStringLiteral("vsbPane"));
    area->horizontalScrollBar()->setObjectName(QStringLiteral("hsbPane"));
    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("picBottom"));
    area->setCornerWidget(bottom);
    auto *pane = new RecordPane(form, QSize(TwipsToPixels(paneWidthTwips), TwipsToPixels(paneHeightTwips)));
    pane->setObjectName(QStringLiteral("picPane"));
    // The area does not resize its widget until PaneRows tells it to, so the pane gets its size
    // here.
    pane->resize(pane->sizeHint());
    area->setWidget(pane);
    body->addWidget(area, 1);
    frame->addLayout(body, 1);
    return pane;
}

QGridLayout *PaneRows(QWidget *pane)
{
    if (auto *grid = qobject_cast<QGridLayout *>(pane->layout())) return grid;
    auto *grid = new QGridLayout(pane);
    grid->setContentsMargins(TwipsToPixels(120), 0, TwipsToPixels(120), TwipsToPixels(120));
    grid->setHorizontalSpacing(TwipsToPixels(120));
    grid->setVerticalSpacing(TwipsToPixels(120));
    grid->setColumnStretch(1, 1);
    // From now on the pane fills the form's width and grows with it.
    if (QScrollArea *area = PaneArea(pane)) area->setWidgetResizable(true);
    CloseRows(pane, grid, 0);
    return grid;
}

namespace {

// A new grid has one row, the empty one, so the first field goes to row 0. CloseRows then
// stretches row 1, rowCount() is 2, and the next field goes to row 1. Once a row grows there is no
// empty row: with three rows in use the next is row 3.
int NextPaneRow(QWidget *pane, QGridLayout *grid)
{
    // The empty row that holds the stretch is reused unless a row grows.
    return std::max(0, grid->rowCount() - (pane->property(GrowingRowProperty).toBool() ? 0 : 1));
}

void AddRowLabel(QGridLayout *grid, QWidget *label, int row, bool tall)
{
    if (label) grid->addWidget(label, row, 0, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
}

// The property is set before CloseRows, which would otherwise put the new row's stretch back to 0.
// It stays set, so later rows go below the growing one.
void FinishRow(QWidget *pane, QGridLayout *grid, int row, int stretch)
{
    if (stretch > 0) {
        pane->setProperty(GrowingRowProperty, true);
        grid->setRowStretch(row, stretch);
    }
    CloseRows(pane, grid, row + 1);
}

} // namespace

int AddPaneRow(QWidget *pane, QWidget *label, QWidget *field, int stretch)
{
    QGridLayout *grid = PaneRows(pane);
    const int row = NextPaneRow(pane, grid);
    // Beside a field of several lines the label stands at the top instead of halfway down.
    const bool tall = qobject_cast<QAbstractScrollArea *>(field) || qobject_cast<QGroupBox *>(field);
    AddRowLabel(grid, label, row, tall);
    if (field) grid->addWidget(field, row, label ? 1 : 0, 1, label ? 1 : 2);
    FinishRow(pane, grid, row, stretch);
    return row;
}

// For several fields side by side. Their margins are removed so that they line up with the other
// rows; the grid takes the layout over, which must not be null.
int AddPaneRow(QWidget *pane, QWidget *label, QLayout *fields, int stretch)
{
    QGridLayout *grid = PaneRows(pane);
    const int row = NextPaneRow(pane, grid);
    AddRowLabel(grid, label, row, false);
    fields->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(fields, row, label ? 1 : 0, 1, label ? 1 : 2);
    FinishRow(pane, grid, row, stretch);
    return row;
}

// The frame must not have a layout yet. The grid takes the spare height, and the stretch ahead of
// the buttons pushes them to the right.
void LayOutGridFrame(QGroupBox *frame, QWidget *grid, const QList<QWidget *> &buttons, int gridHeightTwips)
{
    auto *inside = new QVBoxLayout(frame);
    inside->addWidget(grid, 1);
    grid->setMinimumHeight(TwipsToPixels(gridHeightTwips));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget *button : buttons) row->addWidget(button);
    inside->addLayout(row);
}

QLabel *CaptionLabel(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", tag);
    return l;
}

} // namespace MivoForms
