#pragma once
// Message boxes as a person meets them on the desktop: each message in a
// modal window of its own that takes the focus until it is closed, so that
// the box the person was in is left as the window opens. The window closes
// itself once it has the focus, as a person reads and closes it.

#include "platform/MessagePresenter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace Testing {

class WindowPresenter : public Platform::MessagePresenter {
public:
    WindowPresenter() : m_previous(Platform::setMessagePresenter(this)) {}
    ~WindowPresenter() override { Platform::setMessagePresenter(m_previous); }
    WindowPresenter(const WindowPresenter &) = delete;
    WindowPresenter &operator=(const WindowPresenter &) = delete;

    int showMessage(const QString &text, const QString &, int) override
    {
        texts << text;
        QDialog window;
        window.setObjectName("messageWindow");
        auto *ok = new QPushButton("OK", &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(ok);
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            const bool focused = QApplication::focusWidget() && QApplication::focusWidget()->window() == &window;
            if (!focused && waited.elapsed() < 2000) return;
            tookFocus = tookFocus && focused;
            // Typed on at once, before the window was read.
            if (focused && !typeMeanwhile.isEmpty())
                QTest::keyClicks(QApplication::focusWidget(), std::exchange(typeMeanwhile, QString()));
            window.accept();
        });
        poll.start(5);
        window.exec();
        return Platform::vbOK;
    }
    void showReport(const QString &caption, const QString &, const std::function<bool(const QString &)> &) override
    {
        texts << caption;
    }
    QStringList texts;
    // Every window shown had the focus.
    bool tookFocus = true;
    // Typed while the next window shows (it has the focus then).
    QString typeMeanwhile;

private:
    Platform::MessagePresenter *m_previous;
};

} // namespace Testing
