#pragma once
// The base of child forms shown on the form stack: a load step that runs
// once (on the first show, or earlier when a property needs the controls),
// an invokable SecondryFormReturn, and the pop from the stack when it closes.
// A menu's shared instance may ask to load afresh at its next opening after
// it closed (not when a form it opened above itself hands the stack back).

#include <QWidget>

namespace MivoForms {

class StackedForm : public QWidget {
    Q_OBJECT

public:
    explicit StackedForm(QWidget *parent = nullptr);

    // Runs the load step unless it ran already; true once loaded.
    bool EnsureLoaded();
    bool IsLoaded() const { return m_loaded; }

    // Called on the form below when the form above it closes.
    Q_INVOKABLE virtual bool SecondryFormReturn() { return true; }

protected:
    // The form's own load step (controls filled, translated).
    virtual void LoadForm() {}
    // The load step runs again when the form shows after it was closed.
    void LoadAfreshWhenReopened() { m_reloadWhenReopened = true; }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    bool m_loading = false;
    bool m_reloadWhenReopened = false;
    bool m_closed = false;
};

} // namespace MivoForms
