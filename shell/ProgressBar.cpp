/*
 * Draws a progress bar with its percentage into an off-screen image and shows that image in a
 * child widget. An update fits the image to the control, paints the label in navy on white and
 * then lays the bar over it with an inverting operation. Repaints only copy from the image, so the
 * drawing lasts until the next update; a resize keeps what still fits.
 */
#include "shell/ProgressBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace MivoForms {

namespace {

const QColor ForeColour(0, 0, 128);
const QColor BackColour(255, 255, 255);
constexpr int TwipsPerPixel = 15;
constexpr int DesignWidthTwips = 3855;
constexpr int DesignHeightTwips = 390;

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    // Two colours only, so that the inverting bar turns the label white.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Rounds halves upward: 0.456 gives 46 and 0.005 gives 1. NaN, infinity and values outside int are
// refused, which keeps the later cast to a whole number in range.
bool labelValue(float sngPercent, double &value)
{
    const float scaled = sngPercent * 100.0f;
    if (!std::isfinite(scaled)) return false;
    value = std::floor(static_cast<double>(scaled) + 0.5);
    return value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max();
}

} // namespace

ProgressPicture::ProgressPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picProgress"));
    // Qt then skips clearing the background, which works because the image is kept at the widget's
    // size and covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressPicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

void ProgressPicture::fit(const QSize &size)
{
    // At least one pixel each way, since a painter cannot open on an empty image.
    const QSize target = size.expandedTo(QSize(1, 1));
    if (geometry() != QRect(QPoint(0, 0), size)) setGeometry(QRect(QPoint(0, 0), size));
    if (m_image.size() == target) return;
    QImage resized(target, QImage::Format_RGB32);
    resized.fill(palette().color(QPalette::Window));
    if (!m_image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_image);
    }
    m_image = resized;
}

MivoProgressBar::MivoProgressBar(QWidget *parent) : QWidget(parent), m_picture(new ProgressPicture(this))
{
    setFont(labelFont());
    m_picture->setFont(labelFont());
    resize(sizeHint());
    // A hidden widget gets its resize event only when shown, so the picture is fitted here by
    // hand.
    m_picture->fit(size());
}

QSize MivoProgressBar::sizeHint() const
{
    return {DesignWidthTwips / TwipsPerPixel, DesignHeightTwips / TwipsPerPixel};
}

void MivoProgressBar::resizeEvent(QResizeEvent *event)
{
    m_picture->fit(size());
    QWidget::resizeEvent(event);
}

QString MivoProgressBar::PercentLabel(float sngPercent)
{
    double value = 0;
    if (!labelValue(sngPercent, value)) return QString();
    return QString::number(static_cast<qint64>(value)) + u'%';
}

bool MivoProgressBar::UpdateStatus(float sngPercent)
{
    double value = 0;
    if (!labelValue(sngPercent, value)) return false;
    const QString label = QString::number(static_cast<qint64>(value)) + u'%';

    m_picture->fit(size());
    QImage &image = m_picture->image();
    image.fill(BackColour);
    QPainter painter(&image);
    painter.setFont(labelFont());
    const QFontMetrics metrics(painter.font());
    const int labelWidth = metrics.horizontalAdvance(label);
    const int labelHeight = metrics.height();
    // Whole numbers rounded half to even, as the old drawing rounded them.
    const int x = static_cast<int>(std::nearbyint(image.width() / 2.0 - labelWidth / 2.0));
    const int y = static_cast<int>(std::nearbyint(image.height() / 2.0 - labelHeight / 2.0));
    const QRect box(x, y, labelWidth, labelHeight);
    painter.fillRect(box, BackColour);
    painter.setPen(ForeColour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);

    if (sngPercent > 0) {
        // Inverted exclusive-or: white under the bar turns navy, the navy
        // label turns white.
        const double barWidth = static_cast<double>(sngPercent) * image.width();
        // Clipped before rounding, so a fraction past 1 just fills the image; 0.25 of 300 pixels
        // gives 75, columns 0 to 74.
        const int w = barWidth >= image.width() ? image.width() : qRound(barWidth);
        // Navy 000080 over white FFFFFF gives 000080, and over navy it gives FFFFFF; the label
        // must therefore be drawn first.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.fillRect(QRect(0, 0, w, image.height()), ForeColour);
    }
    painter.end();
    m_picture->update();
    return true;
}

bool MivoProgressBar::UpdateStatusInPercent(float sngPercent) { return UpdateStatus(sngPercent / 100.0f); }

} // namespace MivoForms
