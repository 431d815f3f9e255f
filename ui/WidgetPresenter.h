#pragma once
// The message presenter that shows QMessageBox (and the report message as a
// dialog), and the installation of the widget presenters at start: the
// program's main and the widget test runner call InstallWidgetPresenters.

#include "platform/MessagePresenter.h"

#include <functional>

namespace Platform {

// The QMessageBox presenter (a box without a QApplication answers Cancel).
MessagePresenter &widgetPresenter();

// The form the widget presenter shows as the report message; the shell
// installs its own at start (an empty function restores the plain dialog).
using ReportForm = std::function<void(const QString &caption, const QString &text,
                                      const std::function<bool(const QString &)> &saveLog)>;
void setDefaultReportForm(ReportForm form);

// Installs the widget presenter and the QFileDialog chooser.
void InstallWidgetPresenters();

} // namespace Platform
