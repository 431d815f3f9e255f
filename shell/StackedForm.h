#pragma once
// The base of child forms shown on the form stack: a load step that runs
// once (on the first show, or earlier when a property needs the controls),
// an invokable SecondryFormReturn, and the pop from the stack when it closes.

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
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace MivoForms
