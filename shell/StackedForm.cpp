#include "shell/StackedForm.h"

#include "shell/FormStack.h"

#include <QCloseEvent>

namespace MivoForms {

StackedForm::StackedForm(QWidget *parent) : QWidget(parent) {}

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

void StackedForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    m_closed = m_reloadWhenReopened;
    ReturnToPreviousForm(this);
}

} // namespace MivoForms
