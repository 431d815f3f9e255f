#pragma once
// The file chooser that shows QFileDialog (the open or save dialog over the
// active window); the program and the test runner install it at start
// (InstallWidgetPresenters in ui/WidgetPresenter.h).

#include "platform/FileChooser.h"

namespace Platform {

FileChooser &widgetFileChooser();

} // namespace Platform
