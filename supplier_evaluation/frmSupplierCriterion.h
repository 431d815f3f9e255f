#pragma once
// The supplier criterion card: a number, a name and the criterion's values
// (number, name, percent, block type, one of them the default), taken in the
// value dialog and written with the criterion in one database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"
#include "shell/RowEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoSupplierEvaluation {

struct CriterionValue;

// The form-type code of the supplier criteria's record kind.
constexpr int CriterionFormType = 61;

class frmSupplierCriterion : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmSupplierCriterion(QWidget *parent = nullptr);

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool LoadCriteriaRows();
    void SaveCriteriaRows(qint32 action, const QString &id) const;
    void AddValue();
    void ShowValue();
    void TakeValue(const CriterionValue &value);
    void DeleteValue();
    void SetDefaultValue();
    void WriteCaptions();

    Platform::FlexGrid *m_flexValue;
    QPushButton *m_cmdAddNewItem, *m_cmdDeleteItem, *m_cmdDefault;
    MivoCommon::TextArray m_loadedRows; // the values as loaded: key, key
};

struct CriterionValue {
    QString number, name, percent;
    int blockType = 1; // CriteriaBlockType
    QString blockCaption;
    bool isDefault = false;
};

// The row's check at OK: a name. The percent (a number from 0 to 100, as
// the kind's condition holds it) is the kept box's, checked before it.
MivoForms::RowMessages CheckCriterionValue(const CriterionValue &value);

// The dialog of one value. It writes nothing; OK hands the value back to the
// criterion card (or, opened without a taker, as one row of the return
// array: 1 no key, 2 number, 3 block type, 4 "True"/"False" default, 5 name,
// 6 percent, 7 caption of the block type). The opener sets Action first.
class frmSupplierCriterionRow : public MivoForms::RowEditorOf<CriterionValue> {
    Q_OBJECT
    Q_PROPERTY(int SupplierBlockType READ BlockType WRITE SetBlockType)

public:
    explicit frmSupplierCriterionRow(QWidget *parent = nullptr);

    int BlockType() const;
    void SetBlockType(int type);
    void SetDefaultValue(bool value) { m_default = value; }

    CriterionValue GetRow() const override;

protected:
    void ShowRow(const CriterionValue &value) override;
    MivoForms::RowMessages CheckRow(const CriterionValue &value) const override { return CheckCriterionValue(value); }
    QList<QStringList> ReturnCells(const CriterionValue &value) const override;
    void ClearRow() override;

private:
    QLineEdit *m_txtNumber, *m_txtName, *m_txtPercent;
    QComboBox *m_cboCriteriaBlockType;
    bool m_default = false;
};

} // namespace MivoSupplierEvaluation
