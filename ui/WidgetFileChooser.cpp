#include "ui/WidgetFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

namespace Platform {

namespace {

class WidgetChooser final : public FileChooser {
public:
    FileDialogAnswer choose(const FileDialogRequest &request) override
    {
        FileDialogAnswer answer;
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            answer.status = FileDialogAnswer::Failed;
            answer.errorNumber = 0;
            answer.errorText = QStringLiteral("No window system for the file dialog");
            return answer;
        }
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        dialog.setNameFilters(NameFiltersFromDialogFilter(request.filter));
        if (request.kind == FileDialogKind::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
        }
        // The details list shows the size, type and date of every file
        // whole: each column as wide as its longest entry (the dialog's own
        // widths cut them off). The name keeps the rest of the width.
        if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
            QHeaderView *header = details->header();
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        if (!request.initialName.isEmpty()) {
            const QFileInfo fi(request.initialName);
            if (fi.dir().exists()) dialog.setDirectory(fi.dir());
            dialog.selectFile(fi.fileName());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
        answer.status = FileDialogAnswer::Chosen;
        answer.path = dialog.selectedFiles().constFirst();
        return answer;
    }
};

} // namespace

FileChooser &widgetFileChooser()
{
    static WidgetChooser chooser;
    return chooser;
}

} // namespace Platform
