#include "ui/ZeroSelection.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace Platform {

namespace {

bool SelectsItsZero(QObject *object)
{
    if (auto *line = qobject_cast<QLineEdit *>(object))
        return !line->isReadOnly() && line->echoMode() == QLineEdit::Normal && ShowsZero(line->text());
    // Date and time boxes show no number.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(object))
        return !spin->isReadOnly() && !qobject_cast<QDateTimeEdit *>(spin) && ShowsZero(spin->text());
    return false;
}

class ZeroFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The focus coming, or a click into a box that has it already.
        const QEvent::Type type = event->type();
        if ((type != QEvent::FocusIn && type != QEvent::MouseButtonPress) || !watched->isWidgetType()
            || !SelectsItsZero(watched))
            return false;
        // After the event that brought the focus: a click places the cursor
        // first, and the selection must follow it.
        QPointer<QWidget> box = static_cast<QWidget *>(watched);
        QTimer::singleShot(0, box, [box] {
            if (!box || !box->hasFocus() || !SelectsItsZero(box)) return;
            if (auto *line = qobject_cast<QLineEdit *>(box.data()))
                line->selectAll();
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box.data()))
                spin->selectAll();
        });
        return false;
    }
};

} // namespace

bool ShowsZero(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+')) t.remove(0, 1);
    if (!t.contains(u'0')) return false;
    int separators = 0;
    for (const QChar c : t) {
        if (c == u'.' || c == u',')
            ++separators;
        else if (c != u'0')
            return false;
    }
    return separators <= 1;
}

void InstallZeroSelection()
{
    static ZeroFilter *filter = nullptr;
    if (filter || !qApp) return;
    filter = new ZeroFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace Platform
