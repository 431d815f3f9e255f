#include "shell/RecordFormParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "database/Texts.h"
#include "platform/FlexGrid.h"
#include "fillers/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <exception>

namespace MivoForms {

void SharedRecordForm::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    // Only a form with the scrolled pane is laid out by it; the department
    // tree has none and keeps its own placement.
    if (findChild<QWidget *>(QStringLiteral("picPane"))) ResizeChildForm(this);
}

void SharedRecordForm::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    RecordForm::closeEvent(event);
}

void SharedRecordForm::showEvent(QShowEvent *event)
{
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    RecordForm::showEvent(event);
}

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
    t->setMaxLength(100);
    return t;
}

QPushButton *TaggedButton(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    return b;
}

ListFrame BuildListFrame(QWidget *form)
{
    ListFrame f;
    f.search = TaggedButton(form, "cmdSearch", QObject::tr("Search"), QStringLiteral("Search"));
    Place(f.search, 5640, 840, 1215, 375);
    f.grid = new Platform::FlexGrid(form);
    f.grid->setObjectName(QStringLiteral("flexCommon"));
    Place(f.grid, 120, 2040, 5415, 4095);
    f.grid->SetCols(4);
    f.grid->SetRows(1);
    f.grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    f.view = TaggedButton(form, "cmdView", QObject::tr("Preview"), QStringLiteral("Preview"));
    Place(f.view, 5640, 2160, 1215, 375);
    f.view->setDefault(true);
    f.addNew = TaggedButton(form, "cmdAddNew", QObject::tr("Add New"), QStringLiteral("AddNew"));
    Place(f.addNew, 5640, 2640, 1215, 375);
    f.update = TaggedButton(form, "cmdUpdate", QObject::tr("Update"), QStringLiteral("Update"));
    Place(f.update, 5640, 3120, 1215, 375);
    Platform::FlexGrid *grid = f.grid;
    QObject::connect(grid, &Platform::FlexGrid::Click, grid, [grid] { MivoCommon::SortFlex(*grid, 1); });
    return f;
}

QGroupBox *BuildSearchFrame(QWidget *form)
{
    auto *frame = new QGroupBox(QObject::tr("Search Criteria"), form);
    frame->setObjectName(QStringLiteral("fraSearchCriteria"));
    frame->setProperty("Tag", QStringLiteral("SearchCriteria"));
    Place(frame, 120, 600, 5415, 1335);
    return frame;
}

void ConnectListFrame(QWidget *form, const ListFrame &frame, MivoCaption *caption, const std::function<void()> &choose,
                      const std::function<void()> &search, const std::function<void(int action)> &open)
{
    QObject::connect(caption, &MivoCaption::CaptionOK, form, choose);
    QObject::connect(caption, &MivoCaption::CaptionClose, form, [form] { form->close(); });
    QObject::connect(frame.search, &QPushButton::clicked, form, search);
    QObject::connect(frame.view, &QPushButton::clicked, form, [open] { open(4); });
    QObject::connect(frame.addNew, &QPushButton::clicked, form, [open] { open(1); });
    QObject::connect(frame.update, &QPushButton::clicked, form, [open] { open(2); });
    Platform::FlexGrid *grid = frame.grid;
    QPushButton *view = frame.view;
    QObject::connect(grid, &Platform::FlexGrid::DblClick, form, [grid, view, open] {
        if (grid->MouseRow() > 0 && view->isEnabled()) open(4);
    });
}

void ArrangeListFrame(QWidget *form, const ListFrame &frame, const QList<QWidget *> &rightColumn,
                      const QList<QLineEdit *> &searchBoxes, QWidget *searchFrame, MivoCaption *caption)
{
    const int innerWidth = PixelsToTwips(form->width()), innerHeight = PixelsToTwips(form->height());
    auto left = [](QWidget *w) { return PixelsToTwips(w->x()); };
    auto wide = [](QWidget *w) { return PixelsToTwips(w->width()); };
    QWidget *view = frame.view;
    if (innerWidth > wide(view) + 100) {
        QList<QWidget *> right{frame.search, frame.view, frame.addNew, frame.update};
        right += rightColumn;
        for (QWidget *w : right) w->move(TwipsToPixels(innerWidth - wide(w) - 100), w->y());
    }
    for (QLineEdit *box : searchBoxes)
        if (left(box) + 200 < left(view)) box->resize(TwipsToPixels(left(view) - left(box) - 200), box->height());
    Platform::FlexGrid *grid = frame.grid;
    if (left(view) > 200) {
        grid->resize(TwipsToPixels(left(view) - 200), grid->height());
        if (searchFrame) searchFrame->resize(grid->width(), searchFrame->height());
    }
    const int gridTop = PixelsToTwips(grid->y());
    if (gridTop + 10 < innerHeight) grid->resize(grid->width(), TwipsToPixels(innerHeight - gridTop - 10));
    caption->setGeometry(0, 0, form->width(), caption->height());
}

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

void LimitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength) return;
        QSignalBlocker block(box);
        box->setPlainText(text.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
}

QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips)
{
    auto *left = new QWidget(form);
    left->setObjectName(QStringLiteral("picLeft"));
    auto *pane = new QWidget(form);
    pane->setObjectName(QStringLiteral("picPane"));
    Place(pane, 240, 600, paneWidthTwips, paneHeightTwips);
    auto *vsb = new QScrollBar(Qt::Vertical, form);
    vsb->setObjectName(QStringLiteral("vsbPane"));
    vsb->hide();
    auto *hsb = new QScrollBar(Qt::Horizontal, form);
    hsb->setObjectName(QStringLiteral("hsbPane"));
    hsb->hide();
    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("picBottom"));
    bottom->hide();
    QObject::connect(hsb, &QScrollBar::valueChanged, pane,
                     [pane, hsb](int value) { pane->move(GetHorizontalScrollOffset(hsb->x(), value), pane->y()); });
    QObject::connect(vsb, &QScrollBar::valueChanged, pane,
                     [pane, vsb](int value) { pane->move(pane->x(), GetVerticalScrollOffset(vsb->y(), value)); });
    return pane;
}

} // namespace MivoForms
