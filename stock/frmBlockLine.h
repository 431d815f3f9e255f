#pragma once
// The dialog of one block line of a warehouse stock row (frmStockIncomeBlock):
// a new line takes the quantity to block (Action 1), a saved line the part of
// its rest to release (Action 2), or is only shown (Action 4). It writes
// nothing: OK hands the line back in row 1 of the return array, columns 1 to
// 9 (key, block type caption, block type code, reason, yyyy-mm-dd date,
// total, rest, quantity, the date's local text).

#include "shell/StackedForm.h"

#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace MivoForms {
class MivoCaption;
}

namespace MivoStock {

class frmStockIncomeBlock : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(QString BlockType READ BlockType WRITE SetBlockType)
    Q_PROPERTY(QString TotalQuantity READ TotalQuantity WRITE SetTotalQuantity)
    Q_PROPERTY(QString RestQuantity READ RestQuantity WRITE SetRestQuantity)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString BlockQuantityType READ BlockQuantityType WRITE SetBlockQuantityType)
    Q_PROPERTY(QString Reason READ Reason WRITE SetReason)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmStockIncomeBlock(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    QString BlockType() const { return m_blockType; }
    void SetBlockType(const QString &type) { m_blockType = type; }
    QString TotalQuantity() const;
    void SetTotalQuantity(const QString &text);
    QString RestQuantity() const;
    void SetRestQuantity(const QString &text);
    QString Quantity() const;
    void SetQuantity(const QString &text);
    QString BlockQuantityType() const;
    void SetBlockQuantityType(const QString &code);
    QString Reason() const;
    void SetReason(const QString &text);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

    Q_INVOKABLE bool SetFormLanguage();
    bool SecondryFormReturn() override { return true; }
    // The checks of OK; the message keys in their order.
    QStringList CheckForm() const;
    // OK: checks, then the line into the return array and the dialog closes.
    bool Confirm();

protected:
    void LoadForm() override;

private:
    // What a new line does with an accepted quantity.
    void QuantityTaken();

    MivoForms::MivoCaption *m_caption;
    QLabel *m_lblBlockQuantity;
    QDateEdit *m_dtpStoreDate;
    QLineEdit *m_txtTotalQuantity, *m_txtRestQuantity, *m_txtQuantity;
    QPlainTextEdit *m_txtReason;
    qint32 m_action = 0, m_materialType = 0;
    QString m_id = QStringLiteral("0"), m_blockType = QStringLiteral("1");
};

void RegisterBlockLineDialog();

} // namespace MivoStock
