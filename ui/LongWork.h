#pragma once
// A progress bar for long work on the user-interface thread: it appears only
// once the work has lasted more than half a second (short work shows
// nothing) and repaints the windows at each report. Work that may be
// stopped gives the caption of a cancel button; the bar is modal, so that
// button is all the user can press meanwhile.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace Platform {

class LongWorkProgress {
public:
    explicit LongWorkProgress(QWidget *parent = nullptr, const QString &cancelCaption = QString());
    ~LongWorkProgress();
    LongWorkProgress(const LongWorkProgress &) = delete;
    LongWorkProgress &operator=(const LongWorkProgress &) = delete;

    // The share done, 0 to 1.
    void report(double fraction);
    bool shown() const { return m_dialog != nullptr; }
    // Whether the user pressed the cancel button (or Escape).
    bool cancelled() const;

    // How long work may last before the bar appears.
    static constexpr qint64 ShowAfterMs = 500;

private:
    QPointer<QWidget> m_parent;
    QString m_cancelCaption;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace Platform
