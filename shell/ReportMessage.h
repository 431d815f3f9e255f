#pragma once
// The report message (a modal box with a red message and the offer to save
// the day's error log as a report file) and the about box.

#include "shell/StackedForm.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace Platform {
class CommonDialog;
}

namespace MivoForms {

class MivoCaption;

// Shows the save dialog ("Save As", "Report File  (*.tl)|*.tl") and saves the
// day's log to the chosen file. False when cancelled or failed.
bool SaveReport(Platform::CommonDialog *dialog, const std::function<bool(const QString &)> &saveLog = {});

class frmReportMessage : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString MessageText READ MessageText WRITE setMessageText)
    Q_PROPERTY(QString MessageCaption READ MessageCaption WRITE setMessageCaption)

public:
    explicit frmReportMessage(QWidget *parent = nullptr);
    QString MessageText() const;
    // The box keeps its size for a short message; a longer one makes it
    // wider, up to two thirds of the screen, then taller, so that the whole
    // message shows.
    void setMessageText(const QString &text);
    QString MessageCaption() const { return windowTitle(); }
    void setMessageCaption(const QString &caption) { setWindowTitle(caption); }
    // How the report is saved (default: the day's error log copied there).
    void setSaveLog(std::function<bool(const QString &)> saveLog) { m_saveLog = std::move(saveLog); }

private:
    // Grows the box until its whole message shows (see setMessageText).
    void FitToMessage();

    QLabel *m_message;
    Platform::CommonDialog *m_dialog;
    std::function<bool(const QString &)> m_saveLog;
};

// Makes the report-message form the box the default presenter shows.
void InstallReportMessageForm();

class frmMivoAbout : public StackedForm {
    Q_OBJECT

public:
    explicit frmMivoAbout(QWidget *parent = nullptr);
    Q_INVOKABLE bool SecondryFormReturn() override { return true; }
    // "Version" and the program's major, minor and revision numbers.
    static QString VersionText(const QString &caption);

protected:
    void LoadForm() override;

private:
    MivoCaption *m_caption;
    QWidget *m_pane;
    QLabel *m_version;
    Platform::CommonDialog *m_dialog;
};

} // namespace MivoForms
