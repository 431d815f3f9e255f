#pragma once
// The working lists that move nonconforming quantities: the blocked stock
// (frmBlockedMaterials) moved into the isolator, and the isolator
// (frmIsolator) whose quantities are decided on. Each row starts with what
// the database holds; the row editor changes the row's entries in the grid
// only (Change, or a double click to view), and OK writes every row with a
// quantity above zero in one database action, then closes. Close discards
// the entries.

#include "nonconforming/frmNonconformingRow.h"
#include "nonconforming/NonconformingList.h"

namespace MivoUsers {
class MivoMailSend;
}

namespace Platform {
class FlexGrid;
}

namespace MivoNonconforming {

// Where a list's grid keeps the values its row editor shows; -1 where the
// grid has no such column.
struct RowColumns {
    int number, name, materialType, parentNumber, parentName, unitCode, unit, lot, barcode, price, total, rest,
        quantity;
    int blockText, remark, blockType, comment = -1, decision = -1;
};
// The isolator's grid, also that of the isolator report: 23 columns.
extern const RowColumns IsolatorColumns;
// Where the isolator's grid shows the caption of the decision.
constexpr int IsolatorDecisionCaptionColumn = 22;
// Their header keys.
QString IsolatorGridTag();
// A grid row as the row editor shows it (number and name joined by two blanks).
NonconformingRow RowOf(const Platform::FlexGrid &grid, int row, const RowColumns &columns);

class MovementList : public NonconformingList {
    Q_OBJECT

protected:
    // A list of the grid's columns, of which 1 to lastHidden are hidden,
    // whose rows open in the named row editor.
    MovementList(const MivoForms::ListDescription &description, int lastHidden, const RowColumns &columns,
                 const QString &editor, QWidget *parent);

    // The editor's entries back into the grid row.
    virtual void TakeBack(int row, const NonconformingRow &entries);
    // The writes of OK; true when they were committed.
    virtual bool Save() = 0;

    void Loaded() override;
    bool OpenRow(int action) override;
    bool Returned() override { return true; }
    void Choose() override;

    QString Cell(int row, int column) const;

    const RowColumns m_columns;

private:
    QString m_editor;
};

class frmBlockedMaterials : public MovementList {
    Q_OBJECT

public:
    explicit frmBlockedMaterials(QWidget *parent = nullptr);
    MivoUsers::MivoMailSend *MailField() const { return m_tmsBlockMaterial; }

protected:
    MivoForms::ListQuery Query() const override;
    void PrepareTexts() override;
    void LoadForm() override;
    bool Returned() override;
    bool Save() override;

private:
    MivoUsers::MivoMailSend *m_tmsBlockMaterial;
};

class frmIsolator : public MovementList {
    Q_OBJECT

public:
    explicit frmIsolator(QWidget *parent = nullptr);

protected:
    MivoForms::ListQuery Query() const override;
    void PrepareTexts() override;
    void TakeBack(int row, const NonconformingRow &entries) override;
    bool Save() override;
};

} // namespace MivoNonconforming
