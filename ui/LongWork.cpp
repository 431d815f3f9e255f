#include "ui/LongWork.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace Platform {

LongWorkProgress::LongWorkProgress(QWidget *parent) : m_parent(parent) { m_clock.start(); }

LongWorkProgress::~LongWorkProgress() = default;

void LongWorkProgress::report(double fraction)
{
    // Widgets only exist in a widget application (not in command-line tools).
    if (!m_dialog) {
        if (m_clock.elapsed() <= ShowAfterMs || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        m_dialog = std::make_unique<QProgressDialog>(m_parent ? m_parent->window() : nullptr);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setRange(0, 1000);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->show();
    }
    m_dialog->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Platform
