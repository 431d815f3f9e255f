#include "ui/WidgetFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace Platform {

namespace {

// The kinds the details list shows, in the desktop's language. A folder's
// kind is named by a part of Qt that some of its translations do not cover
// yet (French among them): there it is named in the file dialog's own words
// for a folder, which every translation of the dialog has.
class DesktopLanguageKinds final : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        const QString kind = QFileIconProvider::type(info);
        if (!info.isDir() || kind != QLatin1String("Folder")) return kind;
        return QCoreApplication::translate("QFileDialog", "Folder");
    }
};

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
        dialog.setIconProvider(&m_kinds);
        dialog.setNameFilters(NameFiltersFromDialogFilter(request.filter));
        if (request.kind == FileDialogKind::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
        }
        // The details list shows the size, type and date of every file
        // whole: each column as wide as its longest entry or its caption
        // (the dialog's own widths cut them off). The name takes the rest of
        // the width and no more, so that the list never scrolls sideways to
        // the date.
        if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
            QHeaderView *header = details->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        // Wide enough for a file's name beside its size, kind and date, as
        // far as the screen allows.
        QSize size = dialog.sizeHint().expandedTo(QSize(800, 500));
        if (const QScreen *screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size());
        dialog.resize(size);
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

private:
    DesktopLanguageKinds m_kinds;
};

} // namespace

FileChooser &widgetFileChooser()
{
    static WidgetChooser chooser;
    return chooser;
}

} // namespace Platform
