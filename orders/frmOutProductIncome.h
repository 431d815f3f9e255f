#pragma once
// The line dialog of the finished-product booking: a product chosen through
// the product chooser, one of its lots (or a barcode of one) chosen through
// the lot finder, which gives the quantity, and the serial number typed.
// It writes nothing: OK hands the line to the booking form. Viewing
// (Action 4) shows the product, quantity and serial number the opener sets,
// locked and without OK.

#include "orders/FinishedStock.h"
#include "shell/RowEditor.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoOrders {

class frmOutProductIncome : public MivoForms::RowEditorOf<FinishedLine> {
    Q_OBJECT
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ProductName READ ProductName WRITE SetProductName)
    Q_PROPERTY(QString SerialNumber READ SerialNumber WRITE SetSerialNumber)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)

public:
    explicit frmOutProductIncome(QWidget *parent = nullptr);

    // Kept, not used: the dialog always books products.
    QString MaterialID() const { return m_materialId; }
    void SetMaterialID(const QString &id) { m_materialId = id; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ProductName() const;
    void SetProductName(const QString &text);
    QString SerialNumber() const;
    void SetSerialNumber(const QString &text);
    QString Quantity() const;
    void SetQuantity(const QString &text);

    FinishedLine GetRow() const override;
    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void ShowRow(const FinishedLine &row) override;
    MivoForms::RowMessages CheckRow(const FinishedLine &row) const override;
    QList<QStringList> ReturnCells(const FinishedLine &row) const override;
    void ClearRow() override;
    void SetUpRow() override;

private:
    void ChooseProduct();
    void ChooseLot();
    void ClearLot();

    QLineEdit *m_txtProduct, *m_txtQuantity, *m_txtSerialNumber;
    QLabel *m_lblSerialRequired;
    QPushButton *m_cmdChooseProduct, *m_cmdLotNumber;
    FinishedLine m_line; // the values besides the boxes
    QString m_materialId;
    qint32 m_materialType = 8;
    qint32 m_pending = 0; // the chooser awaited
};

} // namespace MivoOrders
