/*
 * Gives row dialogs their common frame and flow: a caption bar over a scrolling grid of labels and
 * fields, set up for the action each time the form loads. The caption's OK runs Confirm, which
 * checks the row and hands it to the dialog's Accept; its close button runs Cancel. AddRow also
 * collects the fields that LockFields later locks or frees.
 */
#include "shell/RowEditor.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace MivoForms {

void HandBackThroughReturnArray(const QList<QStringList> &rows) { MivoCommon::SetReturnRows(rows); }

RowEditor::RowEditor(const char *objectName, const QString &tag, const QString &captionKey, int widthTwips,
                     int heightTwips, QWidget *parent)
    : RecordForm(parent), m_captionKey(captionKey)
{
    setObjectName(QString::fromLatin1(objectName));
    if (!tag.isEmpty()) setProperty("Tag", tag);
    resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    form->addWidget(m_caption);
    // The rows scroll when the window is smaller than they need.
    auto *pane = new QScrollArea(this);
    pane->setObjectName(QStringLiteral("picPane"));
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidgetResizable(true);
    form->addWidget(pane, 1);
    m_body = new QWidget(pane);
    m_body->setObjectName(QStringLiteral("picRows"));
    pane->setWidget(m_body);
    m_column = new QVBoxLayout(m_body);
    m_rows = new QGridLayout;
    m_rows->setColumnStretch(1, 1);
    m_column->addLayout(m_rows);
    // This stretch stays the last item and keeps the rows at the top; AddBelow inserts just before
    // it.
    m_column->addStretch(0);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Confirm(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { Cancel(); });
}

QLabel *RowEditor::RowLabel(const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, m_body);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    return label;
}

void RowEditor::AddRow(QLabel *label, const QList<QWidget *> &cells)
{
    const int row = m_nextRow++;
    if (label) m_rows->addWidget(label, row, 0);
    for (int c = 0; c < cells.size(); ++c) {
        if (!cells[c]) continue;
        // Cells start in column 1, beside the label, and the last one runs to the right edge. Of
        // two cells, the first takes column 1 and the second everything from column 2.
        m_rows->addWidget(cells[c], row, c + 1, 1, c + 1 == cells.size() ? -1 : 1);
        // A cell that is a line of widgets locks its fields, not the line.
        const QList<QWidget *> inner = cells[c]->property("RowLine").toBool()
                                           ? cells[c]->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                                           : QList<QWidget *>{cells[c]};
        for (QWidget *w : inner)
            if (!qobject_cast<QLabel *>(w)) m_fields << w;
    }
}

QLineEdit *RowEditor::AddTextRow(const char *labelName, const QString &labelText, const QString &labelTag,
                                 const char *boxName, const QString &boxTag, int widthTwips, bool stretch)
{
    QLabel *label = RowLabel(labelName, labelText, labelTag);
    QLineEdit *box = TaggedTextBox(m_body, boxName, boxTag);
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    AddRow(label, {stretch ? static_cast<QWidget *>(box) : Line({box})});
    return box;
}

QWidget *RowEditor::Line(const QList<QWidget *> &widgets, QWidget *fill)
{
    auto *line = new QWidget(m_body);
    line->setProperty("RowLine", true);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) {
        w->setParent(line);
        layout->addWidget(w, w == fill ? 1 : 0);
    }
    // With no widget to fill the line, the spare width goes to the right end and the fields keep
    // their own widths.
    if (!fill) layout->addStretch(1);
    return line;
}

void RowEditor::AddBelow(QWidget *part, int stretch)
{
    part->setParent(m_body);
    m_column->insertWidget(m_column->count() - 1, part, stretch);
}

void RowEditor::LockFields(bool locked)
{
    for (QWidget *w : m_fields) {
        // A read-only text box still lets its text be selected and copied, which a disabled one
        // would not.
        if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setReadOnly(locked);
        else
            w->setEnabled(!locked);
    }
}

bool RowEditor::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void RowEditor::LoadForm()
{
    m_caption->setCaption(m_captionKey);
    SetFormLanguage();
    SetUpRow();
}

void RowEditor::SetUpRow()
{
    ClearRow();
    // Delete and view lock the fields; add and update free them again, as the form may have been
    // locked by an earlier opening. Other actions leave the locks as they are.
    if (m_action >= 1 && m_action <= 4) LockFields(m_action == 3 || m_action == 4);
    m_caption->setOKvisible(m_action != 4);
}

// Each step can stop the closing by answering false, except PrepareRow, which runs before the
// checks so that they see the prepared row. A delete skips the box and row checks but still goes
// through Accept.
bool RowEditor::Confirm()
{
    if (!CanConfirm()) return false;
    if (m_action != 3 && !AcceptBoxes()) return false;
    PrepareRow();
    if (m_action != 3 && !ShowRowMessages(this, Checks())) return false;
    if (!Accept()) return false;
    close();
    return true;
}

// Gives the messages without showing them or preparing the row. The list is also empty when the
// row cannot be confirmed, so empty does not mean that Confirm would succeed.
RowMessages RowEditor::ChecksAtOk() const
{
    if (!CanConfirm() || m_action == 3) return {};
    return Checks();
}

void RowEditor::Cancel()
{
    // Emptied before closing, so that an opener reading the array afterwards finds no rows from a
    // cancelled dialog.
    MivoCommon::ClearReturnArray();
    close();
}

} // namespace MivoForms
