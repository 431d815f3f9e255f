/*
 * Builds the document card and carries its values between the boxes, the choosers and the save. A
 * chosen row lives in its box twice: the key in the "Tag" property, which is what gets checked and
 * written, and the number and name as the text shown. Choosing takes two steps: Choose opens a
 * chooser and remembers its form type, and SecondryFormReturn puts the answer into the box of that
 * type. The attached file is no column of the document, so FillCard, AddChecks and AddWrites
 * handle it beside the bound fields, through a DocumentFile row whose key is kept from load to
 * save.
 */
#include "documents/frmDocument.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Texts.h"
#include "database/VersionedWrites.h"
#include "fillers/RowArrays.h"
#include "reference/CardChoosers.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/records/Rights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoDocuments {

using namespace MivoForms;

namespace {

const QString Three = QStringLiteral("   ");

// The choosers of the card: the kind, its status type and the column it fills.
struct Chooser {
    // The formType opens the chooser and later recognises its answer, so it must differ from row
    // to row. A null column marks the file, which is stored through DocumentFile instead of a
    // column of Document.
    int formType, statusType;
    const char *column, *table, *label, *labelText, *labelTag, *box, *button;
};
// The order is shared with the box lists in the constructor and in SecondryFormReturn, which are
// matched by position alone. A row added or moved here needs the same change in both, or an answer
// lands in the wrong box.
const Chooser Choosers[] = {
    {55, 1, "CommonClassID", "CommonClass", "lblClass", "Class", "CommonClass", "txtClass", "cmdChooseClass"},
    {53, 1, "CommonStatusID", "CommonStatus", "lblStatus", "Status", "DocumentStatus", "txtStatus", "cmdChooseStatus"},
    {54, 1, "CommonTypeID", "CommonType", "lblType", "Type", "DocumentType", "txtType", "cmdChooseType"},
    {37, 0, "EmployeeID", "Employee", "lblEmployee", "Employee", "Employee", "txtEmployee", "cmdChooseEmployee"},
    {46, 0, nullptr, "CommonFile", "lblFile", "File", "CommonFile", "txtFile", "cmdChooseFile"},
};

} // namespace

frmDocument::frmDocument(QWidget *parent) : RecordCard(QStringLiteral("frmDocument"), 6960, 6000, 6375, 5200, parent)
{
    SetSecondryFormType(1);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("DocumentNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("DocumentNameText"));
    AddDescriptionField(QStringLiteral("Description"), QStringLiteral("CriteriaDescriptionText"), 795);

    QLabel *category = CaptionLabel(Pane(), "lblCategory", tr("Category"), QStringLiteral("Category"));
    m_txtCategory = MivoReference::ChosenBox(Pane(), "txtCategory");
    AddPaneRow(Pane(), category, m_txtCategory);

    // Pointers to the members, as the loop creates the boxes and stores each one through its place
    // in this list.
    QLineEdit **boxes[] = {&m_txtClass, &m_txtStatus, &m_txtType, &m_txtEmployee, &m_txtFile};
    int i = 0;
    for (const Chooser &c : Choosers) {
        QLabel *label = CaptionLabel(Pane(), c.label, tr(c.labelText), QString::fromLatin1(c.labelTag));
        QLineEdit *box = MivoReference::ChosenBox(Pane(), c.box);
        QPushButton *button = MivoReference::ChooseButton(
            Pane(), c.button, QStringLiteral("Choose") + QString::fromLatin1(c.table) + QStringLiteral("Button"));
        AddPaneRow(Pane(), label, MivoReference::ChosenField(box, button));
        *boxes[i++] = box;
        if (c.column) {
            FieldBinding link{QString::fromLatin1(c.column), FieldBinding::Link, box};
            link.linkTable = QString::fromLatin1(c.table);
            link.chooser = button;
            Bind(link);
        } else {
            // The file is no column of the document: cleared and locked with
            // the others, loaded and written through its link row.
            FieldBinding file{QString(), FieldBinding::Link, box};
            file.chooser = button;
            file.active = false;
            Bind(file);
        }
        // The row is captured by value, since the loop's reference is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, c] { Choose(c.formType, c.statusType); });
    }
    // Every save dates the document with its database action.
    FieldBinding date{QStringLiteral("DocumentDate"), FieldBinding::Value};
    date.value = [] { return QStringLiteral("0100-01-01 00:00:00"); };
    Bind(date);
    FieldBinding parentId{QStringLiteral("ParentID"), FieldBinding::Value};
    // The member is read when the value is asked for, not when it is bound, so a ParentID set
    // after construction still reaches the save. ParentType below works the same way.
    parentId.value = [this] { return m_parentId; };
    Bind(parentId);
    FieldBinding parentType{QStringLiteral("ParentType"), FieldBinding::Value};
    parentType.value = [this] { return QString::number(m_parentType); };
    Bind(parentType);

    m_lblMissing = new QLabel(Pane());
    m_lblMissing->setObjectName(QStringLiteral("lblMissing"));
    m_lblMissing->setWordWrap(true);
    m_lblMissing->setVisible(false);
    AddPaneRow(Pane(), nullptr, m_lblMissing);

    m_cmdHistory = TaggedButton(Pane(), "cmdHistory", tr("History"), QStringLiteral("History"));
    auto *history = new QHBoxLayout;
    history->addStretch(1);
    history->addWidget(m_cmdHistory);
    AddPaneRow(Pane(), nullptr, history);
    // Opening the history drops a chooser still waiting for its answer, so that a return from the
    // history form is not taken for a chosen row. A document without a key has no history to open.
    connect(m_cmdHistory, &QPushButton::clicked, this, [this] {
        m_pendingChooser = 0;
        if (!ID().isEmpty()) OpenHistoryForm(4, 1, ID(), this);
    });
}

void frmDocument::Choose(int formType, int statusType)
{
    // What the opener returns is kept and compared with the form types of Choosers when the answer
    // comes. Opening a second chooser replaces the first, whose late answer is then not put into
    // its box.
    m_pendingChooser = OpenCommonChooser(this, formType, !UserHasKindRight(formType), true, statusType, QString(),
                                         QStringLiteral("0"));
}

void frmDocument::CardSetUp()
{
    // Action 1 is a new document, which has no versions to list yet.
    m_cmdHistory->setEnabled(Action() != 1);
    // A new document shows the category it is filed in.
    if (Action() == 1) ShowCategory(m_txtCategory, m_parentId);
    ShowMissing();
}

// Called when the card is set up and again after a choice, so the note follows what has been
// recorded meanwhile. For actions other than 1 the list stays empty, which clears and hides the
// label.
void frmDocument::ShowMissing()
{
    QStringList notes;
    if (Action() == 1) {
        // Only what no chooser can offer yet: a chosen row is there.
        const auto none = [](QLineEdit *box, const QString &table, const QString &where) {
            // A box that holds a key needs no query. A count that cannot be read gives false as
            // well, so the card claims something is missing only when the database has answered 0.
            if (!box->property("Tag").toString().isEmpty()) return false;
            Db::Recordset rs;
            return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table},
                                              QStringLiteral("SELECT COUNT(*) AS Found FROM ") + table + where,
                                              MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
                   && !rs.eof() && rs.value(0).toInt() == 0;
        };
        if (none(m_txtClass, QStringLiteral("CommonClass"), QStringLiteral(" WHERE CommonClassType = 1")))
            notes << MivoDataBase::GetMessageText(QStringLiteral("DocumentNoClass"));
        if (none(m_txtEmployee, QStringLiteral("Employee"), QString()))
            notes << MivoDataBase::GetMessageText(QStringLiteral("DocumentNoEmployee"));
    }
    m_lblMissing->setText(notes.join(u'\n'));
    m_lblMissing->setVisible(!notes.isEmpty());
}

// The file's key has to go along with the card's other values: AddChecks and AddWrites read it
// from the Tag, and a key left behind would pass as a file chosen for the next record.
void frmDocument::ClearCard()
{
    m_txtCategory->clear();
    m_txtFile->setProperty("Tag", QString());
}

void frmDocument::ShowCategory(QLineEdit *box, const QString &categoryId)
{
    MivoDataBase::SetDBTextBoxNameID(box, QStringLiteral("DocumentCategory"), categoryId, MivoCommon::EmptyDate(),
                                     QStringLiteral("Number"), QStringLiteral("Name"), Three, false);
}

// Shows the category and the attached file, the two values that need a lookup of their own. With
// several link rows the one with the lowest ObjectID is shown. A failed read and an empty result
// both end here without a file.
void frmDocument::FillCard(Db::Recordset &record)
{
    ShowCategory(m_txtCategory, MivoDataBase::GetFieldValue(record.field(QStringLiteral("ParentID")), QString()));
    // The file the current link row points to; a link to a file no longer
    // current is not found and leaves the box empty.
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(
            MivoDataBase::MainIndex, {QStringLiteral("CommonFile"), QStringLiteral("DocumentFile")},
            QStringLiteral("SELECT DocumentFile.ObjectID AS DocumentFileID, CommonFile.ObjectID AS CommonFileID,"
                           " CommonFile.Number AS FileNumber, CommonFile.Name AS FileName FROM CommonFile"
                           " INNER JOIN DocumentFile ON DocumentFile.CommonFileID = CommonFile.ObjectID"
                           " WHERE DocumentFile.DocumentID = ")
                + MivoDataBase::IDToSQL(ID()) + QStringLiteral(" ORDER BY DocumentFile.ObjectID"),
            MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
        || rs.recordCount() == 0)
        return;
    rs.moveFirst();
    // AddWrites needs the key of the link row, not of the file, to change the existing link
    // instead of adding another.
    m_loadedLink = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("DocumentFileID")), QString());
    m_txtFile->setProperty("Tag", MivoDataBase::GetFieldValue(rs.field(QStringLiteral("CommonFileID")), QString()));
    m_txtFile->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("FileNumber")), QString()) + Three
                       + MivoDataBase::GetFieldValue(rs.field(QStringLiteral("FileName")), QString()));
}

// The file's key is copied now, as the check runs later within the save and gets only the record's
// values, where the file does not appear. The message keys are gathered rather than returned at
// the first gap, so a card with neither name nor type reports both "EnterName" and "EnterType".
void frmDocument::AddChecks(RecordSave &save) const
{
    const QString file = m_txtFile->property("Tag").toString();
    save.AddCheck([file](qint32, const RecordValues &values) {
        QStringList keys;
        // A link counts as missing when it is empty or "0", the same test the file's key gets
        // below.
        auto missing = [&values](const char *column) {
            const QString v = values.Value(QString::fromLatin1(column));
            return v.isEmpty() || v == QStringLiteral("0");
        };
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        if (missing("CommonStatusID")) keys << QStringLiteral("EnterStatus");
        if (missing("CommonTypeID")) keys << QStringLiteral("EnterType");
        if (missing("CommonClassID")) keys << QStringLiteral("EnterClass");
        if (missing("EmployeeID")) keys << QStringLiteral("EnterEmployee");
        if (file.isEmpty() || file == QStringLiteral("0")) keys << QStringLiteral("EnterFile");
        return keys;
    });
}

void frmDocument::AddWrites(RecordSave &save) const
{
    // The link row of the file, in the same action: a new one for a new
    // document (or one whose load found none), else the loaded one changed.
    const QString file = m_txtFile->property("Tag").toString(), link = m_loadedLink;
    save.AddWriter([file, link](qint32 action, const QString &id) {
        // Only a new (1) or changed (2) document touches its link row; other actions leave it
        // alone.
        if (action != 1 && action != 2) return QString();
        // The first index picks the name (1) or the value (2), the second the field. DocumentID
        // has to stay the first field, because the update below leaves it out by position.
        MivoCommon::TextArray fields(2, 3);
        fields(1, 1) = QStringLiteral("DocumentID");
        // The id comes with the call, as a new document has no key yet when the writer is added.
        fields(2, 1) = id;
        fields(1, 2) = QStringLiteral("CommonFileID");
        fields(2, 2) = file;
        fields(1, 3) = QStringLiteral("FileOrder");
        fields(2, 3) = QStringLiteral("1");
        if (action == 1 || link.isEmpty()) {
            QString newKey;
            MivoDataBase::InsertDBObject(fields, QStringLiteral("DocumentFile"), MivoCommon::EmptyDate(), newKey,
                                         QStringLiteral("ObjectID"), QStringLiteral("0"));
        } else {
            // Fields 2 and 3 move to places 1 and 2, so CommonFileID and FileOrder are written and
            // the link stays with its document.
            MivoCommon::TextArray changed(2, 2);
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 2; ++c) changed(c, r) = fields(c, r + 1);
            MivoDataBase::UpdateDBObject(changed, QStringLiteral("DocumentFile"), link, MivoCommon::EmptyDate(), false);
        }
        return QString();
    });
}

// Takes the answer of the chooser opened last. The key goes into the Tag and the second and fourth
// columns of the answer make up the text. An answer without rows or columns changes no box, so the
// earlier choice stays.
bool frmDocument::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        const bool chosen = answer.UBound(1) > 0 && answer.UBound(2) > 0;
        QLineEdit *boxes[] = {m_txtClass, m_txtStatus, m_txtType, m_txtEmployee, m_txtFile};
        int i = 0;
        for (const Chooser &c : Choosers) {
            // The position advances before the row can be skipped, which keeps box and chooser in
            // step.
            QLineEdit *box = boxes[i++];
            if (!chosen || c.formType != m_pendingChooser) continue;
            box->setProperty("Tag", answer.value(1, 1));
            box->setText(answer.value(2, 1) + Three + answer.value(4, 1));
        }
        // Cleared here and after an error alike, so one answer is used once. No chooser has form
        // type 0, so a further return changes nothing.
        m_pendingChooser = 0;
        // A row added and chosen meanwhile is no longer missing.
        if (m_lblMissing->isVisible()) ShowMissing();
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoDocuments
