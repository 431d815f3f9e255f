/*
 * An event filter on the application sees ReadOnlyChange events and hands the widget to
 * ShowReadOnlyState, which can also be called directly. The editable brush and focus policy are
 * kept as dynamic properties on the box itself, so they go away with it. Their presence marks a
 * box already greyed, which makes repeated calls harmless.
 */
#include "ui/ReadOnlyLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Platform {

namespace {

// Where a box keeps what it had while it was editable.
const char *const EditableBase = "pelvarineEditableBase";
const char *const EditableFocus = "pelvarineEditableFocus";

// -1 for a widget that is not a box with a read-only state.
int ReadOnlyState(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object)) return line->isReadOnly() ? 1 : 0;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object)) return plain->isReadOnly() ? 1 : 0;
    if (const auto *text = qobject_cast<const QTextEdit *>(object)) return text->isReadOnly() ? 1 : 0;
    // Date and time edits land here too, as they derive from QAbstractSpinBox.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(object)) return spin->isReadOnly() ? 1 : 0;
    return -1;
}

class ReadOnlyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ReadOnlyChange && watched->isWidgetType())
            ShowReadOnlyState(static_cast<QWidget *>(watched));
        // False lets the event go on to the box itself.
        return false;
    }
};

} // namespace

void ShowReadOnlyState(QWidget *box)
{
    const int state = ReadOnlyState(box);
    if (state < 0) return;
    // Without this check a second read-only call would save the grey as the editable colour.
    const bool remembered = box->property(EditableFocus).isValid();
    if (state == 1 && !remembered) {
        box->setProperty(EditableFocus, static_cast<int>(box->focusPolicy()));
        box->setProperty(EditableBase, box->palette().brush(QPalette::Base));
        QPalette palette = box->palette();
        palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
        box->setPalette(palette);
        box->setFocusPolicy(Qt::ClickFocus);
    } else if (state == 0 && remembered) {
        QPalette palette = box->palette();
        palette.setBrush(QPalette::Base, box->property(EditableBase).value<QBrush>());
        box->setPalette(palette);
        box->setFocusPolicy(static_cast<Qt::FocusPolicy>(box->property(EditableFocus).toInt()));
        // An invalid QVariant removes the property, so the next read-only turn saves the then
        // current look.
        box->setProperty(EditableFocus, QVariant());
        box->setProperty(EditableBase, QVariant());
    }
}

void InstallReadOnlyLook()
{
    static ReadOnlyFilter *filter = nullptr;
    // Before the application object exists nothing is installed, and a later call can still do it.
    if (filter || !qApp) return;
    filter = new ReadOnlyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace Platform
