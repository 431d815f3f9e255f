#pragma once
// The lot card: one product lot with its start date, number, status, the
// product or sub-module it is of, the customer-order row it is made for,
// and either a quantity or one barcode per unit (typed, scanned with "Auto",
// or added in the barcode dialog). The lot and its barcodes are written in
// one database action; barcodes by difference: new ones inserted, removed
// ones ended. The text of a stored barcode cannot be changed on the card.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoLots {

struct LotBarcodeRow;

// The form-type code of product lots.
inline constexpr int LotFormType = 70;

class frmLot : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmLot(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    // The lot's own checks (one warning box) and its barcodes' (one error
    // box with the barcodes); true when both pass.
    bool CheckForm() override;

    // The barcode grid's columns.
    enum Column : int {
        ColBarcode = 0,
        ColKey = 1, // the stored barcode's key; empty on a row added here
        ColSpare = 2,
        ColStatus = 3,
        ColStatusText = 4,
        ColTotal = 5,
        ColRest = 6,
        ColQuantity = 7,
    };

    // Add New of the barcode frame: the barcode dialog for a new barcode.
    bool AddBarcode();
    // The selected barcode in the barcode dialog (view).
    bool OpenBarcode();
    // Delete of the barcode frame.
    void DeleteBarcode();
    // The passed operations of the lot (view).
    bool OpenPassedOperations();
    bool ChooseProduct();
    bool ChooseOrderRow();

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    // The status bar tells the lot saved.
    void CardSaved() override;

private:
    void ClearProduct();
    void TypeChosen();
    void LoadBarcodes();
    void AppendBarcode(const LotBarcodeRow &row);
    void BarcodeEntered();
    // The entry box shows the selected barcode; the quantity follows the
    // number of barcodes (locked) or is typed (no barcodes).
    void SelectionChanged();
    void ApplyLocks();
    QStringList Barcodes() const;
    QString MaterialTypeValue() const;

    QDateEdit *m_dtpLotDate;
    QLineEdit *m_txtNumber, *m_txtStatus, *m_txtProduct, *m_txtOrderRow, *m_txtQuantity, *m_txtBarCode;
    QComboBox *m_cboType;
    QPushButton *m_cmdChooseProduct, *m_cmdChooseOrderRow, *m_cmdAddNewBarcode, *m_cmdDeleteBarcode,
        *m_cmdPassedOperations;
    QCheckBox *m_chkNumberAuto;
    Platform::FlexGrid *m_flexBarcode;
    MivoCommon::TextArray m_loadedBarcodes; // the barcodes as the card was set up
    qint32 m_pendingChooser = 0;            // 41 product, 42 order row
    bool m_settingType = false;
    bool m_barcodeEnter = false; // Enter was pressed in the entry box
};

void RegisterLotForms();

} // namespace MivoLots
