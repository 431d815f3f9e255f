#pragma once
// The finder of product lots and their barcodes: the open lots and barcodes
// of one product (or sub-module) with a rest above 0, narrowed by lot number
// and barcode patterns; OK hands the current row back to the outgoing-stock
// form that opened it. It writes nothing.
//
// Hand-back (return row 1): 1 lot key, 2 barcode key (empty for a lot without
// barcodes), 3 lot number, 4 barcode, 5 rest quantity and 6 status of the
// barcode when there is one, else of the lot, 7 the lot's order row.

#include "shell/WorkingList.h"

class QComboBox;
class QLineEdit;

namespace MivoLots {

// The open rows of the kind with a rest above 0: one per lot without
// barcodes, one per open barcode of a lot; the product key and the typed
// patterns bound (empty: any). A barcode pattern leaves out lots without
// barcodes.
MivoForms::ListQuery LotFinderQuery(int materialType, const QString &productId, const QString &lotNumber,
                                    const QString &barcode);

class frmProductLotEnd : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(bool ChangeProductType READ ChangeProductType WRITE SetChangeProductType)
    Q_PROPERTY(QString ProductName READ ProductName WRITE SetProductName)

public:
    // Grid columns.
    enum {
        ColLotNumber = 0,
        ColLotID,
        ColBarcodeID,
        ColOrderRowID,
        ColLotStatus,
        ColBarcodeStatus,
        ColLotRest,
        ColBarcodeRest,
        ColLotStatusText,
        ColBarcode,
        ColBarcodeStatusText,
        ColumnCount
    };

    explicit frmProductLotEnd(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const;
    void SetID(const QString &id);
    qint32 MaterialType() const;
    void SetMaterialType(qint32 type);
    bool ChangeProductType() const { return m_changeProductType; }
    void SetChangeProductType(bool change) { m_changeProductType = change; }
    QString ProductName() const;
    void SetProductName(const QString &name);

    // Lot number and barcode emptied, the product too when it may be
    // changed, and with the kind its first item; the list stays.
    void ClearForm(bool withKind);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Choose() override;
    void PrepareTexts() override;
    void showEvent(QShowEvent *event) override;

private:
    void LockForm();

    qint32 m_action = 0;
    bool m_changeProductType = true;
    // The list of an opener with Action 4 loads once the opener's kind and
    // product are in place, as the finder shows.
    bool m_loadWhenShown = false;
    QComboBox *m_cboProductType;
    QLineEdit *m_txtProduct, *m_txtLotNumber, *m_txtBarCode;
    QPushButton *m_cmdChooseProduct = nullptr;
};

// Registers the finder for the outgoing-stock forms.
void RegisterLotFinder();

} // namespace MivoLots
