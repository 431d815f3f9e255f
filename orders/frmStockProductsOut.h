#pragma once
// The finished-product chooser of an outgoing invoice row: the product's
// finished-product stock lots with a rest, one row per serial number. The
// user selects a block of lots and types per lot the quantity taken out, as
// a positive number (0 takes nothing; each lot starts with its whole rest
// taken); OK hands the lots that take something back to the invoice row,
// each with its stock change (negative), which the invoice's save takes off
// the stock. Nothing is stored here.

#include "invoices/StockLotsChooser.h"
#include "shell/WorkingList.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace MivoOrders {

class frmStockProductsOut : public MivoForms::WorkingList, public MivoInvoices::StockLotsChooser {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 GreatNumber READ GreatNumber WRITE SetGreatNumber)
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)
    Q_PROPERTY(QString MaterialName READ MaterialName WRITE SetMaterialName)

public:
    explicit frmStockProductsOut(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    // The product the list is filtered on; empty: every product.
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    qint32 GreatNumber() const { return m_greatNumber; }
    void SetGreatNumber(qint32 key) { m_greatNumber = key; }
    QString MaterialID() const;
    // The product box's key; the quantity box becomes editable.
    void SetMaterialID(const QString &id);
    QString MaterialName() const;
    void SetMaterialName(const QString &text);

    // Shows an earlier choice (each row the invoice row's key, then the
    // list's columns, the taken quantity as the stock change) instead of
    // the list.
    Q_INVOKABLE bool LoadStockProducts(const QList<QStringList> &rows) override;
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The list afresh for the product and material type ("Result").
    void Reload();
    // The rows of the chosen block, in grid order.
    QList<QStringList> ChosenRows() const;

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    void Choose() override;
    bool Returned() override;
    void PrepareTexts() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The total of the selected lots' taken quantities (not of the column).
    void ShowTotal() override;

private:
    // What refuses the quantity box's text: a number not below 0 (none when
    // empty).
    MivoForms::RowMessages QuantityRefusal() const;
    // The quantity box's accepted text into the current lot.
    void WriteQuantity();
    void SelectionChanged();
    void EnableChoosing();
    // Moves to the row (Enter: the next, after the last the first) and
    // selects it alone.
    void MoveTo(int row);

    QLineEdit *m_txtProduct, *m_txtQuantity, *m_txtTotal;
    QPushButton *m_cmdChooseProduct, *m_cmdClear, *m_cmdResult;
    qint32 m_action = 0, m_materialType = 8, m_greatNumber = 0;
    QString m_id;
};

} // namespace MivoOrders
