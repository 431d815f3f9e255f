#pragma once
// The operations one lot, or one barcode of a lot, has passed, in the order
// they were booked, narrowed to a workplace and an operation. A row opens
// read-only: a control operation in the product control view (once that
// view is there), any other in the passed operation view. Writes nothing.
//
// Openers set ID (the lot's or the barcode's key), BarcodeType (1 a
// barcode, 2 a lot) and Action before the list shows: with Action 4 it
// loads as it opens.

#include "shell/WorkingList.h"

class QLineEdit;

namespace MivoLots {

// The passed operations booked on the barcode (barcodeType 1) or on the lot
// itself (any other type; bookings on the lot's barcodes are not the lot's),
// of that BarcodeType, by running number; an empty key lists nothing and
// reads nothing. Keys bound.
MivoForms::ListQuery PassedOperationsQuery(const QString &id, int barcodeType, const QString &workplaceId,
                                           const QString &operationId);

class frmLotPassedOperations : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 BarcodeType READ BarcodeType WRITE SetBarcodeType)

public:
    enum {
        ColWorkplaceNumber = 0,
        ColKey,
        ColOperationID,
        ColWorkplaceID,
        ColDate,
        ColObligatory,
        ColOperationType,
        ColWorkplaceName,
        ColOperationNumber,
        ColOperationName,
        ColObligatoryText,
        ColOperationTypeText,
        ColPrice,
        ColDateText,
        ColumnCount
    };

    explicit frmLotPassedOperations(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    qint32 BarcodeType() const { return m_barcodeType; }
    void SetBarcodeType(qint32 type) { m_barcodeType = type; }

    // Both filters emptied; the list stays.
    void ClearForm();
    // The current row read-only, its view loaded with progress on this list.
    bool ShowPassedOperation();

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
    // A closed view leaves the list as it was.
    bool Returned() override { return true; }

private:
    // Preview works on a row the list can open.
    void EnablePreview();

    qint32 m_action = 0, m_barcodeType = 0;
    QString m_id;
    QLineEdit *m_txtWorkplace, *m_txtOperation;
};

// The list and the passed operation view.
void RegisterPassedOperationForms();

} // namespace MivoLots
