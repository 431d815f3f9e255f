#include "shell/WizardForm.h"

#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>

namespace MivoForms {

WizardForm::WizardForm(const QString &objectName, const QString &captionKey, QWidget *parent) : StackedForm(parent)
{
    setObjectName(objectName);
    resize(TwipsToPixels(9000), TwipsToPixels(6000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_caption->setCaption(captionKey);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stkPages"));
    m_back = new QPushButton(tr("Back"), this);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setProperty("Tag", QStringLiteral("Back"));
    m_next = new QPushButton(tr("Next"), this);
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_next->setProperty("Tag", QStringLiteral("Next"));
    connect(m_back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Finish(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

void WizardForm::AddPage(const QString &key, QWidget *page, StepFlow::Page rules)
{
    page->setParent(m_pages);
    m_pages->addWidget(page);
    m_pageWidgets.insert(key, page);
    m_flow.AddPage(key, std::move(rules));
}

QWidget *WizardForm::CurrentPage() const { return m_pageWidgets.value(m_flow.Current()); }

bool WizardForm::SetFormLanguage() { return TranslateChildForm(this, m_caption, true); }

void WizardForm::LoadForm()
{
    SetFormLanguage();
    m_flow.Start(m_kind);
    ShowCurrent();
}

void WizardForm::ShowCurrent()
{
    QWidget *page = CurrentPage();
    if (page) m_pages->setCurrentWidget(page);
    m_back->setEnabled(m_flow.CanGoBack());
    m_next->setEnabled(m_flow.HasNext());
    m_caption->setOKvisible(page && !m_flow.HasNext());
    RenameStep(this, StepText());
}

QString WizardForm::StepText() const
{
    QString step = m_caption->CaptionText();
    if (QWidget *page = CurrentPage())
        step += QStringLiteral(" - ") + (page->windowTitle().isEmpty() ? m_flow.Current() : page->windowTitle());
    return step;
}

bool WizardForm::GoNext()
{
    QStringList keys;
    const bool moved = m_flow.Next(&keys);
    if (!moved) {
        keys.removeAll(QString()); // the check has shown its own message
        ShowCheckMessages(keys);
        return false;
    }
    ShowCurrent();
    return true;
}

bool WizardForm::GoBack()
{
    if (!m_flow.Back()) return false;
    ShowCurrent();
    return true;
}

bool WizardForm::Finish()
{
    QStringList keys;
    if (!m_flow.Finish([this] { return Save(); }, &keys)) {
        ShowCheckMessages(keys);
        return false;
    }
    close();
    return true;
}

void WizardForm::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    const int buttonWidth = TwipsToPixels(1215), buttonHeight = TwipsToPixels(375), margin = TwipsToPixels(120);
    m_caption->setGeometry(0, 0, width(), m_caption->height());
    const int top = m_caption->height() + margin;
    const int buttonsTop = std::max(top, height() - buttonHeight - margin);
    m_pages->setGeometry(margin, top, std::max(0, width() - 2 * margin), std::max(0, buttonsTop - top - margin));
    m_next->setGeometry(width() - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    m_back->setGeometry(width() - 2 * (margin + buttonWidth), buttonsTop, buttonWidth, buttonHeight);
}

} // namespace MivoForms
