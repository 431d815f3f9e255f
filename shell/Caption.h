#pragma once
// The caption bar at the top of every child form (named "tcCaption" on its
// host): translated title and sub-title, an OK button in one of two pictures
// (plain OK, or OK that saves to the database), Close, and a progress box.

#include "fillers/LoadProgress.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QSpacerItem;

namespace MivoForms {

// Twips (1/1440 inch) and pixels at 96 dpi.
inline int TwipsToPixels(double twips) { return static_cast<int>(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
inline int PixelsToTwips(int pixels) { return pixels * 15; }

class ProgressBox;

class MivoCaption : public QWidget, public MivoDataBase::LoadProgress {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ isUserControl CONSTANT)
    Q_PROPERTY(QString CaptionText READ CaptionText)
    Q_PROPERTY(QString SubCaptionText READ SubCaptionText)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString SubCaption READ SubCaption WRITE setSubCaption)
    Q_PROPERTY(bool SubCaptionVisible READ SubCaptionVisible WRITE setSubCaptionVisible)
    Q_PROPERTY(bool OKvisible READ OKvisible WRITE setOKvisible)
    Q_PROPERTY(bool OKdb READ OKdb WRITE setOKdb)
    Q_PROPERTY(bool ProgressVisible READ ProgressVisible WRITE setProgressVisible)

public:
    explicit MivoCaption(QWidget *parent = nullptr);

    bool isUserControl() const { return true; }
    QString CaptionText() const;
    QString SubCaptionText() const;
    QString Caption() const;
    void setCaption(const QString &key);
    QString SubCaption() const;
    void setSubCaption(const QString &key);
    bool SubCaptionVisible() const { return m_subCaptionVisible; }
    void setSubCaptionVisible(bool visible);
    bool OKvisible() const { return m_okVisible; }
    void setOKvisible(bool visible);
    bool OKdb() const { return m_okDb; }
    void setOKdb(bool okDb);
    bool ProgressVisible() const;
    void setProgressVisible(bool visible) override;

    // Shows the flat buttons, the OK-to-database picture (true) or the plain
    // OK (false) and translates the title and sub-title.
    Q_INVOKABLE bool SetLanguage(bool okDbVisible = true);
    // A fraction 0..1 (percent = floor(fraction * 100 + 0.5)).
    Q_INVOKABLE bool UpdateStatus(double fraction);
    Q_INVOKABLE bool UpdateStatusInPercent(double percent) override;

    // OK as the person clicks it: the kept boxes of the form the bar sits
    // on are checked first (a click on the bar takes no focus from the box
    // typed into), and CaptionOK follows only when they all pass; they are
    // checked once, the form's own check at CaptionOK passing at once.
    Q_INVOKABLE bool ConfirmOK();

    // The progress value last drawn, in whole per cent.
    int percent() const { return m_percent; }

signals:
    void CaptionOK();
    void CaptionClose();

private:
    bool DrawProgress();

    QLabel *m_caption, *m_subCaption;
    QWidget *m_flatOK, *m_flatClose;
    QPushButton *m_ok, *m_okDbButton, *m_close;
    ProgressBox *m_progress;
    QSpacerItem *m_okGap;
    bool m_okVisible = false, m_okDb = true, m_subCaptionVisible = false;
    // The progress box as last asked for, and whether a change of it on
    // screen waits for the events to be handled.
    bool m_progressWanted = false, m_progressPending = false;
    qint16 m_percent = 0;
};

} // namespace MivoForms
