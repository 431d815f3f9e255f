#include "shell/Caption.h"

#include "fillers/FormTranslation.h"
#include "shell/FormStack.h"
#include "shell/Icons.h"
#include "shell/StackedForm.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace MivoForms {

// The progress box: white, a dark-blue bar up to the percent, the percent
// in the middle, white where the bar covers it.
class ProgressBox : public QWidget {
public:
    explicit ProgressBox(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("picProgress")); }
    int percent = 0;
    // As wide as it may be; the bar's layout narrows it down to its least.
    QSize sizeHint() const override { return QSize(maximumWidth(), minimumHeight()); }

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

// A flat picture button filling its frame: the frame is the 535-twip square
// the user sees.
QPushButton *FlatButton(QWidget *frame, const QString &name, const QString &iconKey)
{
    auto *b = new QPushButton(frame);
    b->setObjectName(name);
    b->setIcon(ShellIcon(iconKey, 32));
    b->setIconSize(QSize(TwipsToPixels(535) - 6, TwipsToPixels(535) - 6));
    b->setFlat(true);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    b->setFocusPolicy(Qt::TabFocus);
    frame->layout()->addWidget(b);
    return b;
}

QWidget *FlatFrame(QWidget *parent, const QString &name)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(name);
    frame->setFixedSize(TwipsToPixels(535), TwipsToPixels(535));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

// A part of the bar that stands the given twips below its top.
QVBoxLayout *Below(int twips, QWidget *part)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, TwipsToPixels(twips), 0, 0);
    column->addWidget(part);
    column->addStretch(1);
    return column;
}

} // namespace

// Left to right: the title (the sub-title under it), the free space, the
// progress box (500 to 2000 twips, narrower when the room is short), the OK
// frame and the Close frame, 200 twips apart and from the right edge.
MivoCaption::MivoCaption(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tcCaption"));
    resize(TwipsToPixels(6345), TwipsToPixels(795));
    setFixedHeight(TwipsToPixels(795));
    const int gap = TwipsToPixels(200);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSizeF(20.25);
    title.setBold(true);
    title.setItalic(true);
    title.setUnderline(true);
    m_caption->setFont(title);
    m_caption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));

    m_subCaption = new QLabel(this);
    m_subCaption->setObjectName(QStringLiteral("lblSubCaption"));
    QFont sub(QStringLiteral("Times New Roman"));
    sub.setPointSizeF(14.25);
    sub.setBold(true);
    m_subCaption->setFont(sub);
    m_subCaption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));
    m_subCaption->setContentsMargins(TwipsToPixels(360), 0, 0, 0);
    m_subCaption->hide();

    m_flatOK = FlatFrame(this, QStringLiteral("picFlatOK"));
    m_flatOK->hide();
    m_flatClose = FlatFrame(this, QStringLiteral("picFlatClose"));
    m_okDbButton = FlatButton(m_flatOK, QStringLiteral("cmdOKdb"), QStringLiteral("CaptionOKdb"));
    m_ok = FlatButton(m_flatOK, QStringLiteral("cmdOK"), QStringLiteral("CaptionOK"));
    m_ok->hide();
    m_close = FlatButton(m_flatClose, QStringLiteral("cmdClose"), QStringLiteral("CaptionClose"));

    m_progress = new ProgressBox(this);
    m_progress->setMinimumWidth(TwipsToPixels(500));
    m_progress->setMaximumWidth(TwipsToPixels(2000));
    m_progress->setFixedHeight(TwipsToPixels(255));
    m_progress->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(TwipsToPixels(120), 0, gap, 0);
    row->setSpacing(0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_caption);
    titles->addWidget(m_subCaption);
    titles->addStretch(1);
    row->addLayout(titles);
    row->addSpacing(gap);
    row->addStretch(1);
    row->addLayout(Below(160, m_progress));
    row->addSpacing(gap);
    row->addLayout(Below(50, m_flatOK));
    m_okGap = new QSpacerItem(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_okGap);
    row->addLayout(Below(50, m_flatClose));

    connect(m_ok, &QPushButton::clicked, this, [this] { ConfirmOK(); });
    connect(m_okDbButton, &QPushButton::clicked, this, [this] { ConfirmOK(); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        ClearReturnArray();
        emit CaptionClose();
    });
}

bool MivoCaption::ConfirmOK()
{
    StackedForm *form = StackedForm::FormOf(this);
    if (!form) {
        emit CaptionOK();
        return true;
    }
    // The form's OK checks its boxes too, when it is reached some other way.
    return form->AcceptBoxesThen([this] { emit CaptionOK(); });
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
    // Without OK the progress box keeps its distance from Close.
    m_okGap->changeSize(visible ? TwipsToPixels(200) : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout()->invalidate();
}

void MivoCaption::setOKdb(bool okDb)
{
    m_okDb = okDb;
    m_okDbButton->setVisible(okDb);
    m_ok->setVisible(!okDb);
}

bool MivoCaption::ProgressVisible() const { return m_progressWanted; }

void MivoCaption::setProgressVisible(bool visible)
{
    m_progressWanted = visible;
    // On screen the box comes or goes when the events are next handled,
    // which is when it would first be drawn: a load that shows its progress
    // and hides it again meanwhile changes neither the bar's layout nor a
    // pixel.
    if (!isVisible()) {
        m_progress->setVisible(visible);
        return;
    }
    if (m_progressPending) return;
    m_progressPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_progressPending = false;
            m_progress->setVisible(m_progressWanted);
        },
        Qt::QueuedConnection);
}

bool MivoCaption::SetLanguage(bool okDbVisible)
{
    setOKvisible(m_okVisible);
    m_okDbButton->setVisible(okDbVisible);
    m_ok->setVisible(!okDbVisible);
    m_close->setVisible(true);
    m_flatClose->show();
    m_percent = 0;
    MivoDataBase::SetFormLanguage(QList<QWidget *>{m_caption, m_subCaption});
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

} // namespace MivoForms
