/*
 * Builds the report message box and the about box, which share one routine that saves the day's
 * error log to a file the user picks. InstallReportMessageForm registers a function that makes a
 * fresh modal box for each message, fills in caption, text and save routine, and runs it until it
 * closes. The box's report button closes it only when the save answers true; the about box stays
 * open whatever the answer. Setting the message text also resizes the box, so the size follows the
 * latest text. The about box is laid out once in its constructor, and its version line is
 * completed when the form loads, after translation.
 */
#include "shell/ReportMessage.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Messages.h"
#include "common/Openers.h"
#include "fillers/FormTranslation.h"
#include "platform/FileChooser.h"
#include "ui/WidgetPresenter.h"
#include "shell/Caption.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#ifndef PELVARINE_VERSION
// Used when the build sets no version of its own. It must be a string literal, because VersionText
// passes it to QStringLiteral.
#define PELVARINE_VERSION "0.1.0"
#endif

namespace MivoForms {

namespace {

const char *const MakerSite = "https://pelvarine.example.org";

// The tag is the key the translation works by. A label made without one, such as the program's
// name, gets no Tag property at all.
QLabel *Label(QWidget *parent, const QString &name, const QString &text, const QString &tag = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (!tag.isEmpty()) l->setProperty("Tag", tag);
    return l;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &text, const QString &tag)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    return b;
}

// A label that opens an address when clicked.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); text-decoration: underline;"));
    }

protected:
    // The label's own handling of the release comes first, then the action. An empty function is
    // skipped, since calling one would throw.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_onClick) m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// True means the caller may close: the log was saved, or there was none for today and the user has
// been told. False means no file was written as asked, so the report box stays open for another
// try.
bool SaveReport(Platform::CommonDialog *dialog, const std::function<bool(const QString &)> &saveLog)
{
    try {
        // Nothing to save: say so before asking for a file name.
        if (!MivoCommon::FileExists(MivoCommon::ErrorLogPath(QDate::currentDate()))) {
            MivoCommon::ShowMessage(QStringLiteral("CannotGenerateReport"), Platform::vbInformation);
            return true;
        }
        dialog->setDialogTitle(QStringLiteral("Save As"));
        dialog->setCancelError(false);
        dialog->setFilter(QStringLiteral("Report File  (*.tl)|*.tl"));
        // A failed dialog shows its own error number and text. An empty name further down returns
        // false without any message.
        if (!dialog->ShowSave()) {
            MivoCommon::ShowErrorMessage(QString::number(dialog->LastErrorNumber()), dialog->LastErrorText(),
                                         Platform::vbExclamation);
            return false;
        }
        QString name = dialog->FileName();
        if (name.isEmpty()) return false;
        // A report file carries its extension, whatever was typed.
        if (!name.endsWith(QStringLiteral(".tl"), Qt::CaseInsensitive)) name += QStringLiteral(".tl");
        // An empty function counts as false here, so a caller that passes none gets the plain copy
        // of the day's log.
        return saveLog ? saveLog(name) : MivoCommon::SaveErrorLogAs(name);
    } catch (const std::exception &e) {
        MivoCommon::ShowErrorMessage(QStringLiteral("5"), QString::fromLatin1(e.what()), Platform::vbExclamation);
        return false;
    }
}

frmReportMessage::frmReportMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportMessage"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(TwipsToPixels(5070), TwipsToPixels(2205));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgExclamation"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    // Literal texts: the report message also serves before the dictionary can be read.
    auto *send = new QLabel(QStringLiteral("Please send the report file to your support: ")
                                + QStringLiteral("support@pelvarine.example.org"),
                            this);
    send->setObjectName(QStringLiteral("lblSend"));
    send->setWordWrap(true);
    send->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdCancel"));
    // Enter closes the box. The report button has autoDefault off, so it does not take over as the
    // default button when it gets the focus.
    close->setDefault(true);
    close->setAutoDefault(true);
    auto *report = new QPushButton(QStringLiteral("Report File"), this);
    report->setObjectName(QStringLiteral("cmdReport"));
    report->setAutoDefault(false);
    m_dialog = new Platform::CommonDialog(this);
    m_dialog->setObjectName(QStringLiteral("dlgReport"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(m_message, 0, 1);
    grid->addWidget(send, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(report);
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(report, &QPushButton::clicked, this, [this] {
        // Accept follows a true answer only. That includes the case of no log today, where the box
        // closes after the user has read the notice.
        if (SaveReport(m_dialog, m_saveLog)) accept();
    });
}

QString frmReportMessage::MessageText() const { return m_message->text(); }
void frmReportMessage::setMessageText(const QString &text)
{
    m_message->setText(text);
    FitToMessage();
}

// Finds the narrowest width, from the starting width in steps of eight average characters, at
// which the message fits two thirds of the screen's height. It stops at two thirds of the screen's
// width even if the text is still too tall. With the fallback room of 1024 x 768 the limits are
// 682 wide and 512 high.
void frmReportMessage::FitToMessage()
{
    // The message's bold font comes with its style sheet: measured with it.
    ensurePolished();
    QLayout *lines = layout();
    // The new text changes the size hints the layout has cached; they are dropped and computed
    // again before anything is measured.
    lines->invalidate();
    lines->activate();
    const QScreen *shown = screen();
    const QSize room = shown ? shown->availableGeometry().size() : QSize(1024, 768);
    const int widest = std::max(room.width() * 2 / 3, TwipsToPixels(5070));
    // The start is never below what the layout needs. Should that exceed the widest allowed width,
    // the loop does not run and the box keeps the larger width.
    int w = std::max({TwipsToPixels(5070), minimumSizeHint().width(), lines->minimumSize().width()});
    int h = lines->totalHeightForWidth(w);
    while (h > room.height() * 2 / 3 && w < widest) {
        w = std::min(widest, w + fontMetrics().averageCharWidth() * 8);
        h = lines->totalHeightForWidth(w);
    }
    // The upper bound is raised to the lower one on a very low screen, because std::clamp requires
    // that its bounds are not reversed.
    resize(w, std::clamp(h, TwipsToPixels(2205), std::max(room.height(), TwipsToPixels(2205))));
}

void InstallReportMessageForm()
{
    Platform::setDefaultReportForm(
        [](const QString &caption, const QString &text, const std::function<bool(const QString &)> &saveLog) {
            // The box lives on the stack: exec returns only after it is closed, so all settings
            // must be made before that call. Without an active window the parent is null and the
            // box stands alone.
            frmReportMessage form(QApplication::activeWindow());
            form.setMessageCaption(caption);
            form.setMessageText(text);
            form.setSaveLog(saveLog);
            form.exec();
        });
}

frmMivoAbout::frmMivoAbout(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmMivoAbout"));
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    m_caption = new MivoCaption(this);
    m_caption->setCaption(QStringLiteral("frmMivoAbout"));
    form->addWidget(m_caption);
    connect(m_caption, &MivoCaption::CaptionClose, this, &QWidget::close);
    m_dialog = new Platform::CommonDialog(this);
    m_dialog->setObjectName(QStringLiteral("dlgReport"));

    // The panel centred below the caption; it scrolls when the window is smaller.
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrPane"));
    area->setFrameShape(QFrame::NoFrame);
    area->setAlignment(Qt::AlignCenter);
    form->addWidget(area, 1);
    m_pane = new QFrame(area);
    m_pane->setObjectName(QStringLiteral("picPane"));
    auto *icon = new QLabel(m_pane);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto *name = Label(m_pane, QStringLiteral("imgPelvarine"), QStringLiteral("pelvarine"));
    QFont big(QStringLiteral("Times New Roman"));
    big.setPointSize(22);
    big.setBold(true);
    big.setItalic(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: rgb(0, 0, 160);"));
    m_version = Label(m_pane, QStringLiteral("lblVersion"), QStringLiteral("Version"), QStringLiteral("lblVersion"));
    auto *maker =
        Label(m_pane, QStringLiteral("lblMaker"), QStringLiteral("The pelvarine project"), QStringLiteral("lblMaker"));
    auto *address = Label(m_pane, QStringLiteral("lblAddress"), QStringLiteral("Quality and production management"),
                          QStringLiteral("lblAddress"));
    auto *phone =
        Label(m_pane, QStringLiteral("lblPhone"), QStringLiteral("Support by e-mail"), QStringLiteral("lblPhone"));
    auto *notice = Label(m_pane, QStringLiteral("lblNotice"),
                         QStringLiteral("This program is protected by copyright law."), QStringLiteral("lblNotice"));
    const QString mail = QStringLiteral("support@pelvarine.example.org");
    // The address is captured by value, since the click comes long after this constructor's local
    // string is gone.
    auto *email = new LinkLabel(mail, m_pane, [mail] { MivoCommon::OpenUrl(QStringLiteral("mailto:") + mail); });
    email->setObjectName(QStringLiteral("lblEmail"));
    auto *site = new LinkLabel(QString::fromLatin1(MakerSite), m_pane,
                               [] { MivoCommon::OpenUrl(QString::fromLatin1(MakerSite)); });
    site->setObjectName(QStringLiteral("lblSite"));
    auto *ok = Button(m_pane, QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("cmdOK"));
    auto *report = Button(m_pane, QStringLiteral("cmdReport"), QStringLiteral("Report"), QStringLiteral("cmdReport"));

    auto *lines = new QVBoxLayout(m_pane);
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(name);
    head->addStretch();
    lines->addLayout(head);
    lines->addWidget(m_version);
    for (QWidget *w : {static_cast<QWidget *>(maker), static_cast<QWidget *>(address), static_cast<QWidget *>(phone)})
        lines->addWidget(w);
    auto *line = new QFrame(m_pane);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    lines->addWidget(line);
    lines->addWidget(email);
    lines->addWidget(site);
    lines->addWidget(notice);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(report);
    buttons->addWidget(ok);
    lines->addLayout(buttons);
    // The size is taken once the layout holds all its parts, and is at least 6000 by 4200 twips.
    // The scroll area does not resize its widget by default, so this fixed size is what gets
    // centred or scrolled.
    m_pane->setFixedSize(m_pane->sizeHint().expandedTo(QSize(TwipsToPixels(6000), TwipsToPixels(4200))));
    area->setWidget(m_pane);

    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // Without a save routine SaveReport copies the day's log. Its answer is not used, so this form
    // stays open after a save as well as after a cancel.
    connect(report, &QPushButton::clicked, this, [this] { SaveReport(m_dialog); });
}

// Joins caption and version with one blank: "Version" gives "Version 0.1.0" with the default
// version.
QString frmMivoAbout::VersionText(const QString &caption) { return caption + u' ' + QStringLiteral(PELVARINE_VERSION); }

void frmMivoAbout::LoadForm()
{
    m_caption->SetLanguage(false);
    // Translation has to come before the next line, which appends the number to whatever caption
    // the label then holds. The other way round, a translated caption would replace the number.
    MivoDataBase::SetFormLanguage(this);
    m_version->setText(VersionText(m_version->text()));
}

} // namespace MivoForms
