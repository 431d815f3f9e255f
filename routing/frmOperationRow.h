#pragma once
// The row dialogs of the operation card: frmOperationMaterial takes one
// material the operation consumes (article, packing material, consumable or
// sub-module) with its quantity; frmOperationMachine one machine or tool it
// uses, with its quantity and its time and time unit. Neither writes to the
// database: OK hands the row back to the card (or, without a taker, as row 1
// of the return array in the columns the card's grids read), which saves it
// with the operation. Opened with Action 1 to take a new row, 4 to show one.

#include "shell/RowEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace MivoRouting {

// A row as the dialogs show it and hand it back.
struct OperationRowValue {
    QString id; // the opener's, handed back as it came
    QString materialId, number, name;
    qint32 materialType = 0;
    QString typeText;
    QString unitType, unitText; // unitType empty when the material has none
    QString quantity;
    // Machines and tools only.
    QString timeValue;
    qint32 timeUnit = 1;
    QString timeUnitText;
};

// The row's checks at OK in order: a material ("EnterName"), a quantity
// ("EnterDigitQuantity") and for machines and tools a time value
// ("EnterTimeValue") given. A typed amount (a number of at least 0 that a
// quantity holds) is the condition of its box, which the frame checks first.
MivoForms::RowMessages CheckOperationRow(const OperationRowValue &row, bool machine);

class frmOperationRow : public MivoForms::RowEditorOf<OperationRowValue> {
    Q_OBJECT

public:
    OperationRowValue GetRow() const override;
    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    frmOperationRow(const char *objectName, const QString &tag, const QString &captionKey, bool machine,
                    QWidget *parent);

    bool CanConfirm() const override { return m_action == 1; }
    void ClearRow() override;
    void SetUpRow() override;
    void ShowRow(const OperationRowValue &row) override;
    MivoForms::RowMessages CheckRow(const OperationRowValue &row) const override
    {
        return CheckOperationRow(row, m_machine);
    }
    QList<QStringList> ReturnCells(const OperationRowValue &row) const override;

private:
    // The material, unit, quantity and time back to empty; the type stays.
    void ClearMaterial();
    void ChooseMaterial();

    bool m_machine;
    bool m_showing = false;
    int m_pending = 0;
    OperationRowValue m_row; // the chosen material
    QComboBox *m_cboType, *m_cboTimeUnits = nullptr;
    QPushButton *m_cmdChooseArticle;
    QLineEdit *m_txtName, *m_txtUnits, *m_txtQuantity, *m_txtTimeValue = nullptr;
};

class frmOperationMaterial : public frmOperationRow {
    Q_OBJECT
public:
    explicit frmOperationMaterial(QWidget *parent = nullptr);
};

class frmOperationMachine : public frmOperationRow {
    Q_OBJECT
public:
    explicit frmOperationMachine(QWidget *parent = nullptr);
};

} // namespace MivoRouting
