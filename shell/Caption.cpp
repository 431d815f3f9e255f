#include "shell/Caption.h"

#include "fillers/FormTranslation.h"
#include "shell/FormStack.h"
#include "shell/Icons.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace MivoForms {

// The progress box: white, a dark-blue bar up to the percent, the percent
// in the middle, white where the bar covers it.
class ProgressBox : public QWidget {
public:
    explicit ProgressBox(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("picProgress")); }
    int percent = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor fore(0, 0, 128);
        p.fillRect(rect(), Qt::white);
        const QString text = QString::number(percent) + u'%';
        p.setPen(fore);
        p.drawText(rect(), Qt::AlignCenter, text);
        if (percent > 0) {
            const QRect bar(0, 0, static_cast<int>(static_cast<qint64>(percent) * width() / 100), height());
            p.setClipRect(bar);
            p.fillRect(bar, fore);
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, text);
        }
        p.setClipping(false);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

namespace {

QPushButton *FlatButton(QWidget *parent, const QString &name, const QString &iconKey)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(ShellIcon(iconKey, 32));
    b->setIconSize(QSize(TwipsToPixels(535) - 6, TwipsToPixels(535) - 6));
    b->setGeometry(TwipsToPixels(4680), TwipsToPixels(-50), TwipsToPixels(735), TwipsToPixels(735));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

MivoCaption::MivoCaption(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tcCaption"));
    resize(TwipsToPixels(6345), TwipsToPixels(795));
    setMinimumHeight(TwipsToPixels(795));
    setFixedHeight(TwipsToPixels(795));

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSizeF(20.25);
    title.setBold(true);
    title.setItalic(true);
    title.setUnderline(true);
    m_caption->setFont(title);
    m_caption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));
    m_caption->move(TwipsToPixels(120), 0);

    m_subCaption = new QLabel(this);
    m_subCaption->setObjectName(QStringLiteral("lblSubCaption"));
    QFont sub(QStringLiteral("Times New Roman"));
    sub.setPointSizeF(14.25);
    sub.setBold(true);
    m_subCaption->setFont(sub);
    m_subCaption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));
    m_subCaption->move(TwipsToPixels(480), TwipsToPixels(480));
    m_subCaption->hide();

    m_flatOK = new QWidget(this);
    m_flatOK->setObjectName(QStringLiteral("picFlatOK"));
    m_flatOK->setGeometry(TwipsToPixels(4680), 0, TwipsToPixels(615), TwipsToPixels(615));
    m_flatOK->hide();
    m_flatClose = new QWidget(this);
    m_flatClose->setObjectName(QStringLiteral("picFlatClose"));
    m_flatClose->setGeometry(TwipsToPixels(5520), 0, TwipsToPixels(615), TwipsToPixels(615));
    m_flatClose->hide();

    m_okDbButton = FlatButton(this, QStringLiteral("cmdOKdb"), QStringLiteral("CaptionOKdb"));
    m_ok = FlatButton(this, QStringLiteral("cmdOK"), QStringLiteral("CaptionOK"));
    m_close = FlatButton(this, QStringLiteral("cmdClose"), QStringLiteral("CaptionClose"));
    m_close->move(TwipsToPixels(5520), TwipsToPixels(-50));

    m_progress = new ProgressBox(this);
    m_progress->setGeometry(TwipsToPixels(2400), TwipsToPixels(160), TwipsToPixels(2000), TwipsToPixels(255));
    m_progress->hide();

    connect(m_ok, &QPushButton::clicked, this, &MivoCaption::CaptionOK);
    connect(m_okDbButton, &QPushButton::clicked, this, &MivoCaption::CaptionOK);
    connect(m_close, &QPushButton::clicked, this, [this] {
        ClearReturnArray();
        emit CaptionClose();
    });
}

QString MivoCaption::CaptionText() const { return m_caption->text(); }
QString MivoCaption::SubCaptionText() const { return m_subCaption->text(); }
QString MivoCaption::Caption() const { return m_caption->property("Tag").toString(); }
void MivoCaption::setCaption(const QString &key) { m_caption->setProperty("Tag", key); }
QString MivoCaption::SubCaption() const { return m_subCaption->property("Tag").toString(); }
void MivoCaption::setSubCaption(const QString &key) { m_subCaption->setProperty("Tag", key); }

void MivoCaption::setSubCaptionVisible(bool visible)
{
    m_subCaptionVisible = visible;
    m_subCaption->setVisible(visible);
}

void MivoCaption::setOKvisible(bool visible)
{
    m_okVisible = visible;
    m_flatOK->setVisible(visible);
    if (m_framed) ArrangeControls();
}

void MivoCaption::setOKdb(bool okDb)
{
    m_okDb = okDb;
    m_okDbButton->setVisible(okDb);
    m_ok->setVisible(!okDb);
}

bool MivoCaption::ProgressVisible() const { return !m_progress->isHidden(); }
void MivoCaption::setProgressVisible(bool visible) { m_progress->setVisible(visible); }

bool MivoCaption::SetLanguage(bool okDbVisible)
{
    m_flatOK->setVisible(m_okVisible);
    // Each frame shows the middle of its button only: a flat square.
    const QRect okRect = m_ok->geometry();
    if (!m_framed) {
        m_flatOK->setGeometry(
            okRect.adjusted(TwipsToPixels(100), TwipsToPixels(100), -TwipsToPixels(100), -TwipsToPixels(100)));
        m_ok->setParent(m_flatOK);
        m_okDbButton->setParent(m_flatOK);
        m_ok->move(-TwipsToPixels(100), -TwipsToPixels(100));
        m_okDbButton->move(-TwipsToPixels(100), -TwipsToPixels(100));
        const QRect closeRect = m_close->geometry();
        m_flatClose->setGeometry(
            closeRect.adjusted(TwipsToPixels(100), TwipsToPixels(100), -TwipsToPixels(100), -TwipsToPixels(100)));
        m_close->setParent(m_flatClose);
        m_close->move(-TwipsToPixels(100), -TwipsToPixels(100));
        m_framed = true;
    }
    m_okDbButton->setVisible(okDbVisible);
    m_ok->setVisible(!okDbVisible);
    m_close->setVisible(true);
    m_flatClose->show();
    m_percent = 0;
    MivoDataBase::SetFormLanguage(QList<QWidget *>{m_caption, m_subCaption});
    m_caption->adjustSize();
    m_subCaption->adjustSize();
    ArrangeControls();
    DrawProgress();
    return true;
}

bool MivoCaption::UpdateStatus(double fraction)
{
    const double value = std::floor(fraction * 100.0 + 0.5);
    if (!std::isfinite(value) || value > std::numeric_limits<qint16>::max()
        || value < std::numeric_limits<qint16>::min())
        return false;
    m_percent = static_cast<qint16>(value);
    return DrawProgress();
}

bool MivoCaption::UpdateStatusInPercent(double percent) { return UpdateStatus(percent / 100.0); }

bool MivoCaption::DrawProgress()
{
    m_progress->percent = m_percent;
    m_progress->update();
    return true;
}

void MivoCaption::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

bool MivoCaption::ArrangeControls()
{
    // All in twips, as the layout was designed.
    const int width = PixelsToTwips(this->width());
    const int closeWidth = PixelsToTwips(m_flatClose->width());
    const int okWidth = PixelsToTwips(m_flatOK->width());
    int closeLeft = PixelsToTwips(m_flatClose->x());
    if (width > closeWidth + 200) {
        closeLeft = width - closeWidth - 200;
        m_flatClose->move(TwipsToPixels(closeLeft), m_flatClose->y());
    }
    if (closeLeft > okWidth + 200) m_flatOK->move(TwipsToPixels(closeLeft - okWidth - 200), m_flatOK->y());
    const int anchor = m_okVisible ? PixelsToTwips(m_flatOK->x()) : PixelsToTwips(m_flatClose->x());
    int room = anchor - (PixelsToTwips(m_caption->x()) + PixelsToTwips(m_caption->width()) + 200) - 200;
    room = std::clamp(room, 500, 2000);
    m_progress->setGeometry(TwipsToPixels(anchor - room - 200), m_progress->y(), TwipsToPixels(room),
                            m_progress->height());
    return true;
}

} // namespace MivoForms
