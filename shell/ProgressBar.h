#pragma once
// A horizontal progress bar with the percentage written in its middle.

#include <QImage>
#include <QWidget>

namespace MivoForms {

// The picture that fills the control and keeps its drawing between repaints.
class ProgressPicture : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPicture(QWidget *parent = nullptr);
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    // Takes the given size; the drawing stays where it was and new space
    // shows the window background.
    void fit(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

class MivoProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit MivoProgressBar(QWidget *parent = nullptr);

    // Draws the bar for a fraction (0 nothing done, 1 all done) with its
    // percentage; false when the fraction cannot be drawn.
    Q_INVOKABLE bool UpdateStatus(float sngPercent);
    // The same for a percentage (0 to 100).
    Q_INVOKABLE bool UpdateStatusInPercent(float sngPercent);

    // The drawing as it stands.
    QImage Picture() const { return m_picture->image(); }
    // The label drawn for a fraction: "46%" for 0.456.
    static QString PercentLabel(float sngPercent);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgressPicture *m_picture;
};

} // namespace MivoForms
