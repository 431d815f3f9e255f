#pragma once
// The frame of every wizard: a caption bar over stacked pages, Back and Next,
// and OK on the last page, driven by a StepFlow (the pages of the wizard's
// kind, skips, can-leave checks, history). OK finishes through the wizard's
// saver; the main window's step list names the page shown.
//
// A wizard adds its pages with their rules and page lists, and supplies the
// saver; openers set WizardKind before it shows.

#include "shell/StackedForm.h"
#include "shell/StepFlow.h"

#include <QHash>
#include <QString>

class QPushButton;
class QStackedWidget;

namespace MivoForms {

class MivoCaption;

class WizardForm : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 WizardKind READ WizardKind WRITE SetWizardKind)
    Q_PROPERTY(QString StepText READ StepText)

public:
    WizardForm(const QString &objectName, const QString &captionKey, QWidget *parent = nullptr);

    qint32 WizardKind() const { return m_kind; }
    void SetWizardKind(qint32 kind) { m_kind = kind; }

    // A page with its rules; its windowTitle names it in the step list.
    void AddPage(const QString &key, QWidget *page, StepFlow::Page rules = {});
    void SetPageList(int kind, const QStringList &keys) { m_flow.SetPageList(kind, keys); }

    const StepFlow &Flow() const { return m_flow; }
    QString CurrentPageKey() const { return m_flow.Current(); }
    QWidget *CurrentPage() const;
    // The wizard's entry in the step list: its caption and the page shown.
    QString StepText() const;

    // What Next, Back and OK do; the checks' messages are shown.
    bool GoNext();
    bool GoBack();
    bool Finish();

    Q_INVOKABLE bool SetFormLanguage();

protected:
    // The wizard's save (one database action of its own); true when saved.
    virtual bool Save() = 0;
    void LoadForm() override;

private:
    void ShowCurrent();

    MivoCaption *m_caption;
    QStackedWidget *m_pages;
    QPushButton *m_back, *m_next;
    QHash<QString, QWidget *> m_pageWidgets;
    StepFlow m_flow;
    qint32 m_kind = 0;
};

} // namespace MivoForms
