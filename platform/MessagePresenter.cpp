/*
 * Sends message boxes through one replaceable process-wide presenter, looked up anew at each call,
 * with a silent fallback.
 */
#include "platform/MessagePresenter.h"

namespace Platform {

namespace {

// Answers every box as a box without a window system does.
class SilentPresenter final : public MessagePresenter {
public:
    int showMessage(const QString &, const QString &, int) override { return vbCancel; }
    // Returns without calling saveLog, so no log is saved.
    void showReport(const QString &, const QString &, const std::function<bool(const QString &)> &) override {}
};

SilentPresenter &silentPresenter()
{
    static SilentPresenter p;
    return p;
}

// Not owned: whoever installs a presenter keeps it alive until it is replaced.
MessagePresenter *g_presenter = nullptr;

} // namespace

MessagePresenter &messagePresenter() { return g_presenter ? *g_presenter : silentPresenter(); }

MessagePresenter *setMessagePresenter(MessagePresenter *presenter)
{
    // Null if the silent one was in force; passing it back restores that.
    MessagePresenter *old = g_presenter;
    g_presenter = presenter;
    return old;
}

int MsgBox(const QString &text, int style, const QString &title)
{
    return messagePresenter().showMessage(text, title, style);
}

} // namespace Platform
