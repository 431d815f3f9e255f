/*
 * Puts widgets around a StepFlow: the flow decides which page is current, and the form shows it.
 * Loading starts the flow; afterwards the Back and Next buttons move it, and ShowCurrent brings
 * the page stack, the buttons, OK and the step list into line. OK runs the last page's check and
 * then Save, and closes the form on success. Page widgets are found by the same keys the flow
 * uses.
 */
#include "shell/WizardForm.h"

#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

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
    // The caption bar across the top, the pages under it, Back and Next at
    // the lower right.
    const int margin = TwipsToPixels(120);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, margin);
    frame->setSpacing(margin);
    frame->addWidget(m_caption);
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(margin, 0, margin, 0);
    pages->addWidget(m_pages);
    frame->addLayout(pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(margin, 0, margin, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    frame->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Finish(); });
    // Closing from the caption goes straight to close(), past the page check and Save in Finish.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// The key ties the widget to its rules, so both are registered here together; the stack becomes
// the widget's parent and thereby its owner.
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
    // The result is not needed: if no page applies, CurrentPage is null and ShowCurrent leaves
    // Back, Next and OK unavailable.
    m_flow.Start(m_kind);
    ShowCurrent();
}

// To be called after every move of the flow, as nothing else here updates the buttons and the step
// name.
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
    // A page without a title is named by its place in the walk, without the
    // gaps of the pages this walk passes over.
    if (QWidget *page = CurrentPage())
        step += QStringLiteral(" - ")
                + (page->windowTitle().isEmpty() ? QString::number(m_flow.History().size() + 1) : page->windowTitle());
    return step;
}

bool WizardForm::GoNext()
{
    // Runs before the page's check, and a refusal here leaves the flow untouched.
    if (!AcceptBoxes()) return false;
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

// Going back asks neither AcceptBoxes nor the page's check, so a half-filled page can be left this
// way.
bool WizardForm::GoBack()
{
    if (!m_flow.Back()) return false;
    ShowCurrent();
    return true;
}

bool WizardForm::Finish()
{
    if (!AcceptBoxes()) return false;
    QStringList keys;
    // When Save itself answers false the key list is empty, so this form has no check message to
    // name the reason; the wizard stays open.
    if (!m_flow.Finish([this] { return Save(); }, &keys)) {
        ShowCheckMessages(keys);
        return false;
    }
    close();
    return true;
}

} // namespace MivoForms
