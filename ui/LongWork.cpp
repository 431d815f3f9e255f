/*
 * Each report first reads a clock started in the constructor; once that has run long enough it
 * builds the dialog, and from then on it moves the bar and runs pending events. Those events
 * deliver a press of the button, so the work has to keep reporting and ask cancelled() in between.
 */
#include "ui/LongWork.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace Platform {

LongWorkProgress::LongWorkProgress(QWidget *parent, const QString &cancelCaption)
    : m_parent(parent), m_cancelCaption(cancelCaption)
{
    m_clock.start();
}

// Defined here, where QProgressDialog is a complete type; the header only declares it.
LongWorkProgress::~LongWorkProgress() = default;

void LongWorkProgress::report(double fraction)
{
    // Widgets only exist in a widget application (not in command-line tools).
    if (!m_dialog) {
        if (m_clock.elapsed() <= ShowAfterMs || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        m_dialog = std::make_unique<QProgressDialog>(m_parent ? m_parent->window() : nullptr);
        if (m_cancelCaption.isEmpty())
            m_dialog->setCancelButton(nullptr);
        else
            m_dialog->setCancelButtonText(m_cancelCaption);
        m_dialog->setRange(0, 1000);
        m_dialog->setMinimumDuration(0);
        // Otherwise a report of 1.0, value 1000, would reset and hide the bar.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->show();
    }
    m_dialog->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
    // Only a bar that can be cancelled takes the user's input (its button).
    QCoreApplication::processEvents(m_cancelCaption.isEmpty() ? QEventLoop::ExcludeUserInputEvents
                                                              : QEventLoop::AllEvents);
}

bool LongWorkProgress::cancelled() const { return m_dialog && m_dialog->wasCanceled(); }

} // namespace Platform
