#pragma once
// The file record card: a numbered, named and described file on disk whose
// content may also be kept in the database, and its preview.

#include "shell/RecordCard.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace MivoDocuments {

// The extension that can be stored with a file's bytes: at most six characters.
bool IsStorableExtension(const QString &path);

class frmDocumentFile : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmDocumentFile(QWidget *parent = nullptr);

    // Runs the open dialog: the path chosen, or on cancel the path chosen
    // before since the card opened (empty when none).
    Q_INVOKABLE QString GetDocumentFileName();

protected:
    void ClearCard() override;
    void CardSetUp() override;
    void LockCard(bool locked) override;
    void FillCard(Db::Recordset &record) override;
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    // The path written, and whether its content goes with it.
    QString ExistingPath() const;
    bool StoresContent() const;

    QLineEdit *m_txtFileLocation;
    QCheckBox *m_chkDataBaseCopy;
    QPushButton *m_cmdChangeFile, *m_cmdPreviewFile;
    QString m_chosenPath;
};

} // namespace MivoDocuments
