#include "shell/StackedForm.h"

#include "common/Messages.h"
#include "core/TextArray.h"
#include "platform/MessagePresenter.h"
#include "shell/FormStack.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace MivoForms {

bool ShowRowMessages(QWidget *form, const RowMessages &messages)
{
    if (messages.isEmpty()) return true;
    MivoCommon::TextArray keys(static_cast<int>(messages.size()), 1);
    QStringList parameters;
    for (int i = 0; i < messages.size(); ++i) {
        keys(i + 1, 1) = messages[i].key;
        parameters << messages[i].parameters;
    }
    if (parameters.isEmpty())
        MivoCommon::ShowMessages(keys, Platform::vbExclamation);
    else
        MivoCommon::ShowMessagesWithParameters(keys, MivoCommon::TextList::fromItems(parameters),
                                               Platform::vbExclamation);
    if (form && !messages.first().field.isEmpty())
        if (auto *field = form->findChild<QWidget *>(messages.first().field)) field->setFocus();
    return false;
}

StackedForm::StackedForm(QWidget *parent) : QWidget(parent) {}

StackedForm::~StackedForm()
{
    // A box that has the focus as the form goes is left once more, when
    // the form is no more than a widget.
    for (const KeptBox &kept : m_kept)
        if (kept.box) disconnect(kept.box, nullptr, this, nullptr);
}

bool StackedForm::EnsureLoaded()
{
    if (m_loaded || m_loading) return m_loaded;
    m_loading = true;
    LoadForm();
    m_loading = false;
    m_loaded = true;
    return true;
}

void StackedForm::showEvent(QShowEvent *event)
{
    if (m_closed && m_loaded) LoadForm();
    m_closed = false;
    EnsureLoaded();
    QWidget::showEvent(event);
}

StackedForm *StackedForm::FormOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *form = qobject_cast<StackedForm *>(w)) return form;
    return nullptr;
}

void StackedForm::KeepBox(QLineEdit *box, BoxCondition condition, BoxTaken taken)
{
    // A box gone leaves its condition behind.
    std::erase_if(m_kept, [](const KeptBox &kept) { return kept.box.isNull(); });
    m_kept.push_back({box, std::move(condition), std::move(taken)});
    connect(box, &QLineEdit::editingFinished, this, [this, box] {
        // A form closing takes the focus from its boxes: that is no leaving.
        if (m_showingRefusal || !isVisible() || !TakesInput(box)) return;
        const auto at = std::find_if(m_kept.begin(), m_kept.end(), [box](const KeptBox &k) { return k.box == box; });
        if (at == m_kept.end()) return;
        // A copy: what the box does may keep or drop boxes.
        const KeptBox kept = *at;
        if (!CheckKeptBox(kept, true)) return;
        // What the box does may ask whether it was typed into.
        if (kept.taken) kept.taken();
        if (kept.box) kept.box->setModified(false);
    });
}

bool StackedForm::KeepsBox(const QWidget *box) const
{
    return std::any_of(m_kept.begin(), m_kept.end(), [box](const KeptBox &kept) { return kept.box == box; });
}

bool StackedForm::TakesInput(const QLineEdit *box) const
{
    return !box->isReadOnly() && box->isEnabledTo(const_cast<StackedForm *>(this))
           && box->isVisibleTo(const_cast<StackedForm *>(this));
}

bool StackedForm::CheckKeptBox(const KeptBox &kept, bool focusLater)
{
    const RowMessages messages = kept.condition ? kept.condition() : RowMessages{};
    if (messages.isEmpty()) return true;
    // The focus coming back to the refused box takes it from another box:
    // that box is not left in the person's sense, and is not checked.
    auto refocus = [this](QLineEdit *box) {
        m_showingRefusal = true;
        box->setFocus();
        m_showingRefusal = false;
    };
    m_showingRefusal = true;
    ShowRowMessages(nullptr, messages);
    m_showingRefusal = false;
    // Leaving, the focus is on its way to another widget: it comes back
    // once it got there.
    QPointer<QLineEdit> box = kept.box;
    if (focusLater)
        QTimer::singleShot(0, this, [box, refocus] {
            if (box) refocus(box);
        });
    else
        refocus(box);
    return false;
}

bool StackedForm::AcceptBoxes()
{
    if (m_showingRefusal) return false;
    // A copy: what a box does with its text may keep or drop boxes.
    const std::vector<KeptBox> kept = m_kept;
    for (const KeptBox &k : kept)
        if (k.box && TakesInput(k.box) && !CheckKeptBox(k, false)) return false;
    for (const KeptBox &k : kept) {
        if (!k.box || !TakesInput(k.box) || !k.box->isModified()) continue;
        if (k.taken) k.taken();
        k.box->setModified(false);
    }
    return true;
}

void StackedForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    m_closed = m_reloadWhenReopened;
    ReturnToPreviousForm(this);
}

} // namespace MivoForms
