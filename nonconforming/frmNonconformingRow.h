#pragma once
// The row dialogs of nonconforming material: a blocked stock row
// (frmBlockedMaterialsRow) takes the quantity to move into the isolator and
// a remark; an isolator row (frmIsolatorRow) takes the quantity decided now,
// the decision and a comment. Everything else is shown read-only. Neither
// reads or writes the database: OK checks the quantity against the rest and
// hands the entries back to the list (or, without a taker, as row 1 of the
// return array: 1 quantity, 2 remark or comment, and for a decision 3 its
// caption, 4 its code). The quantity typed is read once, by the strict
// reader of the person's locale, and handed on in the canonical form.

#include "shell/RowEditor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace MivoNonconforming {

// A row as the lists show it, and the entries handed back.
struct NonconformingRow {
    QString materialName, billOfMaterial, unitText, bigNumber, barcode, pricePerUnit;
    QString totalQuantity, restQuantity, blockText, remark;
    qint32 materialType = -1; // -1: not given
    qint32 blockType = -1;    // -1: not given
    // The entries: the quantity canonical when handed back.
    QString quantity, comment;
    qint32 decision = 0;
    QString decisionCaption; // answer only
};

// What the quantity box of a row editor says of the text typed in it, read
// once as typed: nothing for an empty box (told at OK), else the refusals of
// TypedQuantityChecks against the rest, each naming the box txtQuantity.
MivoForms::RowMessages QuantityBoxMessages(const QString &typed, const QString &rest);

class frmNonconformingRow : public MivoForms::RowEditorOf<NonconformingRow> {
    Q_OBJECT

public:
    NonconformingRow GetRow() const override;

protected:
    // A blocked stock row, or with decisions an isolator row.
    frmNonconformingRow(const char *objectName, const QString &tag, const QString &captionKey, bool decisions,
                        QWidget *parent);

    void ShowRow(const NonconformingRow &row) override;
    MivoForms::RowMessages CheckRow(const NonconformingRow &row) const override;
    QList<QStringList> ReturnCells(const NonconformingRow &row) const override;
    void ClearRow() override;
    void SetUpRow() override;

private:
    QGroupBox *TextFrame(const char *frame, const QString &title, const QString &tag, const char *box,
                         QPlainTextEdit *&out);

    bool m_decisions;
    QLineEdit *m_txtMaterial, *m_txtBillOfMaterial, *m_txtBarCode, *m_txtBigNumber, *m_txtTotalQuantity,
        *m_txtUnitPrice, *m_txtRestQuantity, *m_txtUnits, *m_txtQuantity;
    QComboBox *m_cboType, *m_cboDecision = nullptr;
    QLabel *m_lblBlockedInfo;
    QPlainTextEdit *m_txtBlockText, *m_txtRemark, *m_txtComment = nullptr;
    NonconformingRow m_row; // what the fields do not show
};

class frmBlockedMaterialsRow : public frmNonconformingRow {
    Q_OBJECT
public:
    explicit frmBlockedMaterialsRow(QWidget *parent = nullptr);
};

class frmIsolatorRow : public frmNonconformingRow {
    Q_OBJECT
public:
    explicit frmIsolatorRow(QWidget *parent = nullptr);
};

} // namespace MivoNonconforming
