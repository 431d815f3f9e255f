#pragma once
// The store of rejected material: the list of returned products still
// waiting for a decision (frmRejectedMaterialStore) and its row editor
// (frmRejectedMaterialStoreRow), which takes the quantity to book, the
// rejection reason, the responsible person (from the person list) and a
// remark into the list's grid. OK of the list books every row with a
// quantity above zero in one database action; Close discards the entries.
// The row view of the returned material report
// (frmRejectedMaterialReportRow) shows the same fields without the person
// list and without OK.

#include "shell/RowEditor.h"
#include "nonconforming/NonconformingList.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace Platform {
class FlexGrid;
}

namespace MivoNonconforming {

// A returned-goods row as the list shows it, and the entries handed back.
struct RejectedRow {
    QString productFullName, totalQuantity, restQuantity, deliveryDate;
    QString personId, personFirstName, personLastName, personName;
    qint32 rejectedType = -1; // -1: not given
    QString remark, quantity;
    QString reasonCaption; // answer only
};

// The grid of the store and of the returned material report, 16 columns
// (RejectedMaterialReportQuery): its header keys, and a row as the row
// editor shows it.
QString RejectedGridTag();
RejectedRow RejectedRowOf(const Platform::FlexGrid &grid, int row);

class frmRejectedMaterialStoreRow : public MivoForms::RowEditorOf<RejectedRow> {
    Q_OBJECT

public:
    explicit frmRejectedMaterialStoreRow(QWidget *parent = nullptr);
    RejectedRow GetRow() const override;
    // The person chosen from the person list.
    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    // The fields' tooltips come from the keys of the prefix; without the
    // person list the person is shown only.
    frmRejectedMaterialStoreRow(const char *objectName, const QString &keyPrefix, bool personList, QWidget *parent);

    void ShowRow(const RejectedRow &row) override;
    MivoForms::RowMessages CheckRow(const RejectedRow &row) const override;
    QList<QStringList> ReturnCells(const RejectedRow &row) const override;
    void ClearRow() override;
    void SetUpRow() override;

private:
    QLineEdit *m_txtName, *m_txtPerson, *m_txtDeliveryDate, *m_txtTotalQuantity, *m_txtRestQuantity, *m_txtQuantity;
    QComboBox *m_cboReason;
    QPlainTextEdit *m_txtRemark;
    RejectedRow m_row;
    qint32 m_pendingChooser = 0;
};

class frmRejectedMaterialReportRow : public frmRejectedMaterialStoreRow {
    Q_OBJECT

public:
    explicit frmRejectedMaterialReportRow(QWidget *parent = nullptr);

protected:
    bool CanConfirm() const override { return false; }
    void SetUpRow() override;
};

class frmRejectedMaterialStore : public NonconformingList {
    Q_OBJECT

public:
    explicit frmRejectedMaterialStore(QWidget *parent = nullptr);

protected:
    MivoForms::ListQuery Query() const override;
    void PrepareTexts() override;
    void Loaded() override;
    bool OpenRow(int action) override;
    bool Returned() override { return true; }
    void Choose() override;
};

} // namespace MivoNonconforming
