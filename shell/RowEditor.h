#pragma once
// The base of every row dialog. A dialog describes its row and its fields;
// the frame owns the rest:
//   the caption bar (OK and Close) over label/field rows in Qt layouts that
//   grow with the window -> the opener's row shown (a plain value) -> set up
//   for the Action (1 add, 2 change, 3 delete: locked, 4 view: locked, no
//   OK) -> OK: the dialog's checks (message keys, shown together, with the
//   refusals of its kept boxes when one refuses) -> the row
//   handed back to the opener, or saved through a service -> closed.
// Close hands back nothing. A dialog opened without a hand-back writes its
// row through the return-array adapter for the forms that still read it.

#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "shell/RowChecks.h"

#include <QList>
#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace MivoForms {

// The adapter's side of the frame: the rows into the return array.
void HandBackThroughReturnArray(const QList<QStringList> &rows);

class RowEditor : public RecordForm {
    Q_OBJECT

public:
    // A dialog of the name, translation tag and caption key, first shown at
    // the size given in twips.
    RowEditor(const char *objectName, const QString &tag, const QString &captionKey, int widthTwips, int heightTwips,
              QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    // OK of the caption bar: the checks (unless deleting), then Accept; true
    // when the dialog closed.
    bool Confirm();
    // The messages of the failed checks of OK, in order.
    virtual RowMessages Checks() const { return {}; }

protected:
    MivoCaption *CaptionBar() const { return m_caption; }
    // The parent of the rows' widgets, and their grid.
    QWidget *Body() const { return m_body; }
    QGridLayout *Rows() const { return m_rows; }
    // A caption label of a row.
    QLabel *RowLabel(const char *name, const QString &text, const QString &tag);
    // A row: the label in the first column, each cell in the next, the last
    // to the right edge; a field cell is locked with the row (a box
    // read-only, anything else disabled), a label cell is not.
    void AddRow(QLabel *label, const QList<QWidget *> &cells);
    // A caption and a text box (at most 100 characters) in one row; the box
    // at least as wide as given in twips, as wide as the row when stretched.
    QLineEdit *AddTextRow(const char *labelName, const QString &labelText, const QString &labelTag, const char *boxName,
                          const QString &boxTag, int widthTwips, bool stretch = true);
    // Widgets side by side in one cell: the one to fill takes the free
    // space, else the free space follows the last.
    QWidget *Line(const QList<QWidget *> &widgets, QWidget *fill = nullptr);
    // A part under the rows across the whole width (a frame with a grid).
    void AddBelow(QWidget *part, int stretch = 1);
    // The fields the rows hold, locked or unlocked together.
    void LockFields(bool locked);

    // Whether OK works for the Action (by default adding, changing, deleting).
    virtual bool CanConfirm() const { return m_action >= 1 && m_action <= 3; }
    // The dialog's fields back to their empty values.
    virtual void ClearRow() {}
    // OK's first step, before the checks: what the fields compute.
    virtual void PrepareRow() {}
    // The set-up for the Action once translated: cleared, locked for 3 and
    // 4, no OK for 4.
    virtual void SetUpRow();
    // What OK does after the checks: the row handed back or saved; false
    // keeps the dialog open.
    virtual bool Accept() = 0;
    // Close of the caption bar: nothing handed back.
    virtual void Cancel();
    // The checks of OK join a refusing box's own message in one box.
    RowMessages ChecksAtOk() const override;

    void LoadForm() override;

private:
    MivoCaption *m_caption;
    QString m_captionKey;
    QWidget *m_body;
    QGridLayout *m_rows;
    QVBoxLayout *m_column;
    QList<QWidget *> m_fields;
    int m_nextRow = 0;
};

// A row dialog of a typed row: the opener shows a row (SetRow) and names who
// takes it back at OK (SetHandBack); without a taker the row goes into the
// return array as the cells the older forms read.
template <class Row>
class RowEditorOf : public RowEditor {
public:
    using HandBack = std::function<void(const Row &)>;
    using RowEditor::RowEditor;

    // The row in the dialog's fields (the opener sets Action first).
    void SetRow(const Row &row)
    {
        EnsureLoaded();
        ShowRow(row);
    }
    virtual Row GetRow() const = 0;
    void SetHandBack(HandBack handBack) { m_handBack = std::move(handBack); }
    RowMessages Checks() const override { return CheckRow(GetRow()); }

protected:
    virtual void ShowRow(const Row &row) = 0;
    virtual RowMessages CheckRow(const Row &row) const
    {
        Q_UNUSED(row);
        return {};
    }
    // The row as the return array's rows, for the forms that still read it
    // (none for a dialog that saves its row).
    virtual QList<QStringList> ReturnCells(const Row &row) const
    {
        Q_UNUSED(row);
        return {};
    }
    bool Accept() override
    {
        const Row row = GetRow();
        if (m_handBack)
            m_handBack(row);
        else
            HandBackThroughReturnArray(ReturnCells(row));
        return true;
    }

private:
    HandBack m_handBack;
};

} // namespace MivoForms
