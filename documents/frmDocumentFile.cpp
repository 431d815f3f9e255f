/*
 * Lets a user pick a file and records its path, with a copy of its content in the database if the
 * box is ticked. What is saved is worked out from the location box, the tick and the disk when the
 * bound values are asked for: ExistingPath drops a path with no file behind it, and StoresContent
 * builds on that. AddChecks then judges these derived values, not the boxes. Editing and viewing
 * share the pane, with Change for the one and Preview for the other.
 */
#include "documents/frmDocumentFile.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "common/Openers.h"
#include "database/FieldText.h"
#include "database/StoredFiles.h"
#include "platform/FileChooser.h"
#include "shell/RecordFormParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace MivoDocuments {

using namespace MivoForms;

// The limit matters for a file copied into the database; AddChecks does not apply it to one kept
// by its path alone.
bool IsStorableExtension(const QString &path) { return MivoCommon::GetFileExtension(path).size() <= 6; }

frmDocumentFile::frmDocumentFile(QWidget *parent)
    : RecordCard(QStringLiteral("frmDocumentFile"), 6960, 4200, 6375, 3400, parent)
{
    SetSecondryFormType(46);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("FileNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("FileNameText"));
    AddDescriptionField(QStringLiteral("Description"), QStringLiteral("CriteriaDescriptionText"), 795);

    auto *frame = new QGroupBox(tr("Location"), Pane());
    frame->setObjectName(QStringLiteral("fraLocation"));
    frame->setProperty("Tag", QStringLiteral("Location"));
    m_txtFileLocation = new QLineEdit(frame);
    m_txtFileLocation->setObjectName(QStringLiteral("txtFileLocation"));
    // Typing is shut off, so a path enters the box through the file dialog or from the loaded
    // record.
    m_txtFileLocation->setReadOnly(true);
    m_txtFileLocation->setBackgroundRole(QPalette::Midlight);
    m_txtFileLocation->setAutoFillBackground(true);
    m_chkDataBaseCopy = new QCheckBox(tr("Save Copy into Database"), frame);
    m_chkDataBaseCopy->setObjectName(QStringLiteral("chkDataBaseCopy"));
    m_chkDataBaseCopy->setProperty("Tag", QStringLiteral("SaveCopyIntoDatabase"));
    m_cmdChangeFile = TaggedButton(frame, "cmdChangeFile", tr("Change"), QStringLiteral("Change"));
    m_cmdPreviewFile = TaggedButton(frame, "cmdPreviewFile", tr("Preview"), QStringLiteral("Preview"));
    auto *rows = new QGridLayout(frame);
    rows->addWidget(m_txtFileLocation, 0, 0, 1, 3);
    rows->addWidget(m_chkDataBaseCopy, 1, 0);
    rows->setColumnStretch(0, 1);
    rows->addWidget(m_cmdChangeFile, 1, 1);
    rows->addWidget(m_cmdPreviewFile, 1, 2);
    AddPaneRow(Pane(), nullptr, frame);

    // The path only when a file is there; its content only when asked for too.
    FieldBinding location{QStringLiteral("FileLocation"), FieldBinding::Value};
    location.value = [this] { return ExistingPath(); };
    Bind(location);
    FieldBinding stored{QStringLiteral("LocationType"), FieldBinding::Value};
    // Written as the words "True" and "False", which FillCard and AddChecks compare literally;
    // another spelling would read as not stored.
    stored.value = [this] { return StoresContent() ? QStringLiteral("True") : QStringLiteral("False"); };
    Bind(stored);
    FieldBinding content{QStringLiteral("FileContent"), FieldBinding::Value};
    // The value handed over is the path of the file, not its bytes.
    content.value = [this] { return StoresContent() ? ExistingPath() : QString(); };
    Bind(content);

    connect(m_cmdChangeFile, &QPushButton::clicked, this,
            [this] { m_txtFileLocation->setText(GetDocumentFileName()); });
    connect(m_cmdPreviewFile, &QPushButton::clicked, this, [this] {
        // The stored record, not the card's unsaved values: its copy in the
        // database through a private temporary file, or the file at its path.
        MivoDataBase::OpenDBFile(ID(), MivoCommon::EmptyDate(), 5);
    });
}

// The chosen path is remembered apart from the box and offered again as the file name when the
// dialog is next opened.
QString frmDocumentFile::GetDocumentFileName()
{
    try {
        Platform::CommonDialog dialog;
        dialog.setDialogTitle(QStringLiteral("Open"));
        dialog.setCancelError(false);
        // Any file may be kept: every name shows, with or without an extension.
        dialog.setFilter(QStringLiteral("All Files (*)|*"));
        dialog.setFileName(m_chosenPath);
        if (!dialog.ShowOpen()) return QString();
        if (!dialog.FileName().isEmpty()) m_chosenPath = dialog.FileName();
        return m_chosenPath;
    } catch (...) {
        return QString();
    }
}

// The disk is asked at each call, so a file deleted after it was chosen no longer counts when the
// card is saved.
QString frmDocumentFile::ExistingPath() const
{
    const QString path = m_txtFileLocation->text();
    return MivoCommon::FileExists(path) ? path : QString();
}

// The tick alone is not enough: with the file gone, LocationType becomes "False" and FileContent
// empty, matching the empty FileLocation.
bool frmDocumentFile::StoresContent() const { return m_chkDataBaseCopy->isChecked() && !ExistingPath().isEmpty(); }

// The remembered path is emptied too, or the dialog would offer the previous record's file for the
// next one.
void frmDocumentFile::ClearCard()
{
    m_txtFileLocation->clear();
    m_chkDataBaseCopy->setChecked(false);
    m_chosenPath.clear();
}

void frmDocumentFile::CardSetUp()
{
    // Action 4 is viewing. Preview opens the stored record, so it shows there and gives way to
    // Change in the other actions.
    const bool view = Action() == 4;
    m_cmdChangeFile->setVisible(!view);
    m_cmdPreviewFile->setVisible(view);
}

// Preview runs opposite to the other two: it works while the card is locked and what it shows
// cannot differ from unsaved input.
void frmDocumentFile::LockCard(bool locked)
{
    m_chkDataBaseCopy->setEnabled(!locked);
    m_cmdChangeFile->setEnabled(!locked);
    m_cmdPreviewFile->setEnabled(locked);
}

void frmDocumentFile::FillCard(Db::Recordset &record)
{
    m_txtFileLocation->setText(MivoDataBase::GetFieldValue(record.field(QStringLiteral("FileLocation")), QString()));
    // A record without a LocationType value falls back to "False" and leaves the box unticked.
    m_chkDataBaseCopy->setChecked(
        MivoDataBase::GetFieldValue(record.field(QStringLiteral("LocationType")), QStringLiteral("False"))
        == QStringLiteral("True"));
}

void frmDocumentFile::AddChecks(RecordSave &save) const
{
    // Numbers need not be unique among files. A file kept in the database
    // carries its extension in six characters: a longer one is refused here
    // (and by the record writer, which rolls the action back).
    save.AddCheck([](qint32, const RecordValues &values) {
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        const QString path = values.Value(QStringLiteral("FileLocation"));
        // An empty path means that none was chosen or that the file is no longer there, since the
        // binding passes on existing paths only. Otherwise the extension is tested for a stored
        // copy: "plan.template" is refused with the box ticked, as its extension has more than six
        // characters, and accepted without the tick.
        if (path.isEmpty())
            keys << QStringLiteral("EnterFile");
        else if (values.Value(QStringLiteral("LocationType")) == QStringLiteral("True") && !IsStorableExtension(path))
            keys << QStringLiteral("FileExtensionTooLong");
        return keys;
    });
}

} // namespace MivoDocuments
