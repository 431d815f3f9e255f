#include "shell/RecordFormParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Texts.h"
#include "ui/GridRoutines.h"
#include "ui/FlexGrid.h"
#include "fillers/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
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
