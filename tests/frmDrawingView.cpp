#include "tests/frmDrawingView.h"

#include "common/ErrorLog.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <exception>
#include <stdexcept>

namespace MivoTests {

using namespace MivoForms;

frmDrawingView::frmDrawingView(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmDrawingView"));
    resize(TwipsToPixels(7200), TwipsToPixels(6600));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_imgDrawing = new QLabel(this);
    m_imgDrawing->setObjectName(QStringLiteral("imgDrawing"));
    m_imgDrawing->setFrameShape(QFrame::Box);
    m_imgDrawing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(m_imgDrawing, 0, 720, 7095, 5175);
    m_chkFitToWindow = new QCheckBox(tr("Fit to Window"), this);
    m_chkFitToWindow->setObjectName(QStringLiteral("chkFitToWindow"));
    m_chkFitToWindow->setProperty("Tag", QStringLiteral("FitToWindow"));
    Place(m_chkFitToWindow, 50, 6000, 2500, 285);
    connect(m_chkFitToWindow, &QCheckBox::toggled, this, [this](bool fit) {
        // The picture stays; only how it is drawn changes.
        m_imgDrawing->setScaledContents(fit);
        ArrangePicture();
        m_imgDrawing->update();
        update();
    });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

void frmDrawingView::SetID(const QString &id)
{
    m_id = id;
    m_imgDrawing->clear();
    try {
        Db::Recordset rs;
        if (!ReadCurrentRecord(QStringLiteral("Drawing"), id, rs) || rs.eof())
            throw std::runtime_error("The drawing was not found");
        if (!MivoDataBase::LoadDBImage(rs.field(QStringLiteral("DrawingFile")), m_imgDrawing))
            throw std::runtime_error("The picture of the drawing cannot be shown");
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
    }
}

void frmDrawingView::ShowPicture(const QPixmap &picture)
{
    m_id.clear();
    m_imgDrawing->setPixmap(picture);
}

bool frmDrawingView::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmDrawingView::LoadForm()
{
    m_caption->setCaption(QStringLiteral("Drawing"));
    m_caption->setOKvisible(false);
    SetFormLanguage();
}

void frmDrawingView::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    m_caption->setGeometry(0, 0, width(), m_caption->height());
    m_chkFitToWindow->move(m_chkFitToWindow->x(),
                           height() - m_chkFitToWindow->height() - TwipsToPixels(50));
    ArrangePicture();
}

void frmDrawingView::ArrangePicture()
{
    const int captionHeight = m_caption->height(), boxHeight = m_chkFitToWindow->height();
    QRect r = m_imgDrawing->geometry();
    r.moveLeft(TwipsToPixels(50));
    if (captionHeight + boxHeight + TwipsToPixels(200) < height())
        r.setHeight(height() - captionHeight - boxHeight - TwipsToPixels(200));
    if (width() > TwipsToPixels(100)) r.setWidth(width() - TwipsToPixels(100));
    m_imgDrawing->setGeometry(r);
}

} // namespace MivoTests
