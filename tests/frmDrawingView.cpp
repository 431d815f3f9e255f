/*
 * Shows one drawing in a window of its own. The picture arrives either by key through SetID, which
 * reads it from the database, or directly through ShowPicture. LoadForm sets only the caption and
 * language and leaves the picture alone, so callers can supply it before the form is shown.
 */
#include "tests/frmDrawingView.h"

#include "common/ErrorLog.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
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
    // Unscaled, a large picture is anchored at its top left corner and loses its right and lower
    // edges.
    m_imgDrawing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box takes the room it is given, whatever the picture's size.
    m_imgDrawing->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_chkFitToWindow = new QCheckBox(tr("Fit to Window"), this);
    m_chkFitToWindow->setObjectName(QStringLiteral("chkFitToWindow"));
    m_chkFitToWindow->setProperty("Tag", QStringLiteral("FitToWindow"));
    // The caption bar across the top, the picture filling the window 50
    // twips from its sides, the check box under it.
    auto *form = new QVBoxLayout(this);
    const int margin = TwipsToPixels(50);
    form->setContentsMargins(0, 0, 0, margin);
    form->setSpacing(TwipsToPixels(100));
    form->addWidget(m_caption);
    auto *picture = new QVBoxLayout;
    picture->setContentsMargins(margin, 0, margin, 0);
    picture->addWidget(m_imgDrawing, 1);
    picture->addWidget(m_chkFitToWindow);
    form->addLayout(picture, 1);
    connect(m_chkFitToWindow, &QCheckBox::toggled, this, [this](bool fit) {
        // The picture stays; only how it is drawn changes.
        m_imgDrawing->setScaledContents(fit);
        m_imgDrawing->update();
    });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

void frmDrawingView::SetID(const QString &id)
{
    m_id = id;
    // Emptied first, so that a failed load leaves an empty box and not the previous drawing under
    // the new key.
    m_imgDrawing->clear();
    try {
        // A missing record and an unreadable picture both throw, so that they end in the same
        // report below and the caller of SetID sees no exception from them.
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
    // This picture has no stored drawing behind it, so a key left from an earlier SetID must not
    // remain.
    m_id.clear();
    m_imgDrawing->setPixmap(picture);
}

bool frmDrawingView::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmDrawingView::LoadForm()
{
    m_caption->setCaption(QStringLiteral("Drawing"));
    // The viewer has nothing to save, so the caption offers only closing.
    m_caption->setOKvisible(false);
    SetFormLanguage();
}

} // namespace MivoTests
