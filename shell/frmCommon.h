#pragma once
// The generic list of the record kinds: one form that lists, searches,
// previews, adds and changes the records of every registered kind, chosen by
// the form-type code (SecondryFormType). As a working list (StartPosition True)
// it has no OK button; as a chooser (False) OK hands the selected rows back
// in the return array.

#include "shell/records/RecordKinds.h"
#include "shell/WorkingList.h"
#include "shell/StackedForm.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace MivoForms {

// The query of a kind's list: search texts as LIKE patterns ('%' and '_'
// stay wildcards), the kind's filters and order, every value bound. With a
// key, only that record (the search texts and the material then not given).
ListQuery BuildCommonListQuery(const RecordKind &kind, const QString &numberText, const QString &nameText,
                               qint32 statusType, const QString &materialId, qint32 materialType, bool possibleOnly,
                               const QString &key = QString());

class frmCommon : public WorkingList {
    Q_OBJECT
    Q_PROPERTY(bool LoadFlexData READ LoadFlexData WRITE SetLoadFlexData)
    Q_PROPERTY(qint32 SecondryFormType READ SecondryFormType WRITE SetSecondryFormType)
    Q_PROPERTY(qint32 CommonStatusType READ CommonStatusType WRITE SetCommonStatusType)
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmCommon(QWidget *parent = nullptr);

    bool LoadFlexData() const { return m_loadFlexData; }
    void SetLoadFlexData(bool load) { m_loadFlexData = load; }
    qint32 SecondryFormType() const { return m_code; }
    void SetSecondryFormType(qint32 code);
    qint32 CommonStatusType() const { return m_statusType; }
    void SetCommonStatusType(qint32 type) { m_statusType = type; }
    QString MaterialID() const { return m_materialId; }
    void SetMaterialID(const QString &id);
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

    Q_INVOKABLE bool SetCommonInformation();

    // Fills the list from the search fields, keeping the selected row.
    bool LoadList() { return Load() >= 0; }
    // Opens the record form of the kind: 1 add, 2 update, 4 view.
    bool OpenRecordForm(int action) { return OpenRow(action); }

protected:
    void LoadForm() override;
    ListQuery Query() const override;
    // A record of the kind whatever the search texts and the Possible box say.
    ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
    // The record buttons act only on a kind whose record form is built in;
    // otherwise they are disabled, never silent.
    void EnableButtons() override;

private:
    QLabel *m_lblNumber, *m_lblName;
    QLineEdit *m_txtNumber, *m_txtName;
    QCheckBox *m_chkPossible;

    qint32 m_code = 0;
    RecordKind m_kind; // empty for a code without a registered kind
    qint32 m_statusType = 0;
    QString m_materialId;
    qint32 m_materialType = 0;
    bool m_loadFlexData = true;
};

} // namespace MivoForms
