#pragma once
// The document record card: a numbered and named document filed under a
// category, with its class, status, type, employee and one attached file
// record (joined through DocumentFile), and its version history.

#include "shell/RecordCard.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoDocuments {

class frmDocument : public MivoForms::RecordCard {
    Q_OBJECT
    Q_PROPERTY(QString ParentID READ ParentID WRITE SetParentID)
    Q_PROPERTY(qint32 ParentType READ ParentType WRITE SetParentType)

public:
    explicit frmDocument(QWidget *parent = nullptr);

    QString ParentID() const { return m_parentId; }
    void SetParentID(const QString &id) { m_parentId = id; }
    qint32 ParentType() const { return m_parentType; }
    void SetParentType(qint32 type) { m_parentType = type; }

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    void Choose(int formType, int statusType);
    // For a new document: what the card cannot be saved without and that
    // nobody has recorded yet (no class, no employee), said on the card with
    // where to add it; hidden when there is nothing to say.
    void ShowMissing();
    static void ShowCategory(QLineEdit *box, const QString &categoryId);

    QLineEdit *m_txtCategory, *m_txtClass, *m_txtStatus, *m_txtType, *m_txtEmployee, *m_txtFile;
    QPushButton *m_cmdHistory;
    QLabel *m_lblMissing;
    QString m_parentId;
    qint32 m_parentType = 0;
    QString m_loadedLink; // the DocumentFile row the load found
    int m_pendingChooser = 0;
};

} // namespace MivoDocuments
