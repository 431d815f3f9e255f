/*
 * Shows messages and reports as modal Qt widgets and hands back Visual Basic style answers.
 * InstallWidgetPresenters registers the shared presenter and the file chooser, after which
 * showMessage turns a style number into a message box and the pressed button into an answer.
 * Reports go to the form held in g_reportForm when one is set, otherwise to a plain dialog built
 * on the spot.
 */
#include "ui/WidgetPresenter.h"

#include "ui/WidgetFileChooser.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Platform {

namespace {

ReportForm g_reportForm;

class WidgetPresenter final : public MessagePresenter {
public:
    int showMessage(const QString &text, const QString &title, int style) override
    {
        // The cast also fails for a plain QCoreApplication, under which no widget may be created.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return vbCancel;
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        switch (style & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B {
            QMessageBox::StandardButton button;
            int answer;
        };
        // The order matters twice: the default button is picked by its position here, and the
        // pressed button is looked up in the same list. Style 0x24 masks to 0x20 for the icon and
        // to 4 for the buttons.
        std::vector<B> buttons;
        switch (style & 0x7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const B &b : buttons) set |= b.button;
        box.setStandardButtons(set);
        // A position past the end is ignored: the second button asked for in a box with OK alone
        // gives def 1 against a size of 1, so Qt chooses the default.
        size_t def = (style & vbDefaultButton3) ? 2 : ((style & vbDefaultButton2) ? 1 : 0);
        if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
        int pressed = box.exec();
        for (const B &b : buttons)
            if (pressed == b.button) return b.answer;
        // Reached when exec returns something outside the list.
        return (style & 0x7) == vbOKOnly ? vbOK : vbCancel;
    }

    void showReport(const QString &caption, const QString &text,
                    const std::function<bool(const QString &)> &saveLog) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        if (g_reportForm) {
            g_reportForm(caption, text, saveLog);
            return;
        }
        QDialog dlg;
        dlg.setWindowTitle(caption);
        auto *layout = new QVBoxLayout(&dlg);
        auto *label = new QLabel(text, &dlg);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
        // ActionRole triggers neither accept nor reject, so the report stays open after saving.
        QPushButton *save = buttons->addButton(QObject::tr("Save report..."), QDialogButtonBox::ActionRole);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        // Capturing by reference holds because exec below blocks until the dialog closes, while
        // both objects still live.
        QObject::connect(save, &QPushButton::clicked, &dlg, [&dlg, &saveLog] {
            QString path = QFileDialog::getSaveFileName(&dlg, QString(), QString(), QStringLiteral("Report (*.tl)"));
            if (!path.isEmpty()) saveLog(path);
        });
        dlg.exec();
    }
};

} // namespace

MessagePresenter &widgetPresenter()
{
    static WidgetPresenter p;
    return p;
}

void setDefaultReportForm(ReportForm form) { g_reportForm = std::move(form); }

void InstallWidgetPresenters()
{
    setMessagePresenter(&widgetPresenter());
    setFileChooser(&widgetFileChooser());
}

} // namespace Platform
