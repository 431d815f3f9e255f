#pragma once
// What the rating report and the measured-value charts have alike: the
// caption bar over the form's rows, the Action and ID every form takes,
// captions, read-only boxes, day pickers, and "=>" choosers whose chosen row
// (key, number and name) goes into their box.

#include "shell/StackedForm.h"

#include <functional>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace MivoForms {
class MivoCaption;
}

namespace MivoIncomeReports {

class ReportForm : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    // A chooser closed: its first chosen row into the box it was opened for.
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The key of the record chosen into a box; empty without one.
    static QString ChosenKey(const QLineEdit *box);
    static void ClearChosen(QLineEdit *box);

protected:
    ReportForm(const char *name, const QString &captionKey, QWidget *parent);

    QLabel *Label(const char *name, const QString &text, const QString &tag);
    QLineEdit *Box(const char *name);
    QDateEdit *Day(const char *name);
    // "=>": open() opens the chooser and answers whether it opened.
    QPushButton *Chooser(const char *name, QLineEdit *box, std::function<bool()> open);
    // The caption bar at the top; the form's rows go below it.
    QVBoxLayout *Frame() const { return m_frame; }
    // "From" and "To" with their day pickers in a row of the grid.
    void AddDays(QGridLayout *grid, int row, int columnSpan);
    // The pages (the rest of the height), then Back and Next below them.
    void AddPages(QWidget *pages);
    int Margin() const;
    bool Translate();

    MivoForms::MivoCaption *m_caption;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QPushButton *m_cmdBack, *m_cmdNext;

private:
    qint32 m_action = 0;
    QString m_id;
    QVBoxLayout *m_frame;
    QLineEdit *m_pending = nullptr;
};

} // namespace MivoIncomeReports
