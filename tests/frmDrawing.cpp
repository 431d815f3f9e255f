/*
 * Edits a drawing's number, name and description together with its picture. The picture's state is
 * held in m_picture: FillCard sets the stored key, ChangeDrawing sets the path of a newly chosen
 * file, and ClearCard empties both. On saving, AddChecks and AddWrites pass that state on, and
 * ViewDrawing prefers the chosen file to the stored picture.
 */
#include "tests/frmDrawing.h"

#include "common/Messages.h"
#include "database/FieldText.h"
#include "fillers/RowArrays.h"
#include "fillers/StoredPictures.h"
#include "platform/FileChooser.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "tests/frmDrawingView.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace MivoTests {

using namespace MivoForms;

frmDrawing::frmDrawing(QWidget *parent) : RecordCard(QStringLiteral("frmDrawing"), 6960, 5400, 6375, 4575, parent)
{
    SetSecondryFormType(DrawingFormType);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("DrawingNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("DrawingNameText"));
    AddDescriptionField(QStringLiteral("Description"), QString(), 795);

    // Change in the captions' column, the drawing in the fields' column.
    m_cmdChangeDrawing = TaggedButton(Pane(), "cmdChangeDrawing", tr("Change"), QStringLiteral("ChangeDrawing"));
    auto *frame = new QGroupBox(tr("Drawing"), Pane());
    frame->setObjectName(QStringLiteral("fraDrawing"));
    frame->setProperty("Tag", QStringLiteral("Drawing"));
    auto *inside = new QHBoxLayout(frame);
    m_imgDrawing = new QLabel(frame);
    m_imgDrawing->setObjectName(QStringLiteral("imgDrawing"));
    m_imgDrawing->setFrameShape(QFrame::Box);
    m_imgDrawing->setScaledContents(true);
    m_imgDrawing->setCursor(Qt::PointingHandCursor);
    // A label sends no click signal, so eventFilter watches for the mouse release that opens the
    // viewer.
    m_imgDrawing->installEventFilter(this);
    // The picture keeps the drawing's box size, centred in the frame.
    m_imgDrawing->setFixedSize(TwipsToPixels(2895), TwipsToPixels(1935));
    inside->addWidget(m_imgDrawing, 0, Qt::AlignCenter);
    AddPaneRow(Pane(), m_cmdChangeDrawing, frame, 1);

    m_dlgDrawing = new Platform::CommonDialog(this);
    m_dlgDrawing->setObjectName(QStringLiteral("dlgDrawing"));
    connect(m_cmdChangeDrawing, &QPushButton::clicked, this, [this] { ChangeDrawing(); });
}

bool frmDrawing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgDrawing && event->type() == QEvent::MouseButtonRelease) ViewDrawing();
    return RecordCard::eventFilter(watched, event);
}

void frmDrawing::ClearCard()
{
    m_imgDrawing->clear();
    m_picture = {};
}

void frmDrawing::FillCard(Db::Recordset &record)
{
    // The key is noted only when the stored picture could be shown. A drawing whose picture cannot
    // be loaded thus counts as having none, and a click on the empty box does nothing.
    if (MivoDataBase::LoadDBImage(record.field(QStringLiteral("DrawingFile")), m_imgDrawing))
        m_picture.storedId = MivoDataBase::GetFieldValue(record.field(QStringLiteral("ObjectID")), QString());
}

void frmDrawing::LockCard(bool locked) { m_cmdChangeDrawing->setEnabled(!locked); }

void frmDrawing::AddChecks(RecordSave &save) const
{
    // The check works on a copy of the picture's state, taken when the save is put together, and
    // needs no pointer to the card.
    const DrawingPicture picture = m_picture;
    save.AddCheck(
        [picture](qint32 action, const RecordValues &values) { return DrawingChecks(action, values, picture); });
}

void frmDrawing::AddWrites(RecordSave &save) const
{
    // The picture goes in after the row, in the same database action.
    save.AddWriter(DrawingPictureWriter(m_picture.chosenPath));
}

void frmDrawing::ChangeDrawing()
{
    m_dlgDrawing->setDialogTitle(tr("Open"));
    m_dlgDrawing->setFilter(QStringLiteral("All Picture Files  (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg"));
    // With this off, a cancelled dialog makes ShowOpen return false. The card then keeps its
    // earlier picture and path.
    m_dlgDrawing->setCancelError(false);
    m_dlgDrawing->setFileName(QString());
    if (!m_dlgDrawing->ShowOpen()) return;
    const QString path = m_dlgDrawing->FileName();
    if (path.isEmpty()) return;
    // The file is decoded before anything changes, so its content decides and not its extension: a
    // text file named .jpg gives a null image and is refused, leaving the picture shown before in
    // place.
    const QImage picture = MivoDataBase::DecodeStoredPicture(MivoDataBase::StoredPictureFile(path));
    if (picture.isNull()) {
        MivoCommon::ShowMessage(QStringLiteral("NotAPictureFile"), Platform::vbExclamation);
        return;
    }
    m_imgDrawing->setPixmap(QPixmap::fromImage(picture));
    // Only the path is kept, and the writer in AddWrites gets it on saving. storedId stays as it
    // was, so both can be set at once.
    m_picture.chosenPath = path;
}

void frmDrawing::ViewDrawing()
{
    // Nothing stored and nothing chosen means there is no picture to open.
    if (m_picture.storedId.isEmpty() && m_picture.chosenPath.isEmpty()) return;
    auto *viewer = qobject_cast<frmDrawingView *>(NewForm(QStringLiteral("frmDrawingView")));
    if (!viewer) return;
    // A picture chosen but not stored yet is shown as chosen.
    if (!m_picture.chosenPath.isEmpty())
        viewer->ShowPicture(m_imgDrawing->pixmap());
    else
        viewer->SetID(m_picture.storedId);
    ShowMivoForm(viewer, this, false);
}

} // namespace MivoTests
