#pragma once
// The dialog of one supplier or manufacturer of a material (56 supplier, 62
// manufacturer): the organisation, its own article number for the material,
// whether it is fixed, its lock code and the incoming test to use for its
// deliveries. It writes nothing: OK hands the row back to the material card
// as one row of twelve columns of the return array (1 organisation key,
// 2 its number, 3 the link row's key, 4 lock code, 5 fixed "True"/"False",
// 6 test key, 7 organisation name, 8 article number, 9 and 10 empty, 11 test
// number, 12 test name; 6, 11 and 12 only with a test).

#include "shell/RecordFormParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoMaterials {

class frmMaterialSupplierStep : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString OrganizationID READ OrganizationID WRITE SetOrganizationID)
    Q_PROPERTY(QString OrganizationNumber READ OrganizationNumber WRITE SetOrganizationNumber)
    Q_PROPERTY(QString OrganizationName READ OrganizationName WRITE SetOrganizationName)
    Q_PROPERTY(QString OrganizationNumberName READ OrganizationNumberName WRITE SetOrganizationNumberName)
    Q_PROPERTY(QString OrganizationArticleNumber READ OrganizationArticleNumber WRITE SetOrganizationArticleNumber)
    Q_PROPERTY(bool OrganizationFixed READ OrganizationFixed WRITE SetOrganizationFixed)
    Q_PROPERTY(qint32 OrganizationLocked READ OrganizationLocked WRITE SetOrganizationLocked)
    Q_PROPERTY(QString TestID READ TestID WRITE SetTestID)
    Q_PROPERTY(QString TestNumber READ TestNumber WRITE SetTestNumber)
    Q_PROPERTY(QString TestName READ TestName WRITE SetTestName)
    Q_PROPERTY(QString TestNumberName READ TestNumberName WRITE SetTestNumberName)

public:
    explicit frmMaterialSupplierStep(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override;
    QString OrganizationID() const { return m_organizationId; }
    void SetOrganizationID(const QString &id) { m_organizationId = id; }
    QString OrganizationNumber() const { return m_organizationNumber; }
    void SetOrganizationNumber(const QString &number) { m_organizationNumber = number; }
    QString OrganizationName() const { return m_organizationName; }
    void SetOrganizationName(const QString &name);
    // The organisation and the test as shown: number and name.
    QString OrganizationNumberName() const;
    void SetOrganizationNumberName(const QString &text);
    QString OrganizationArticleNumber() const;
    void SetOrganizationArticleNumber(const QString &number);
    bool OrganizationFixed() const;
    void SetOrganizationFixed(bool fixed);
    qint32 OrganizationLocked() const;
    void SetOrganizationLocked(qint32 code);
    QString TestID() const { return m_testId; }
    void SetTestID(const QString &id) { m_testId = id; }
    QString TestNumber() const { return m_testNumber; }
    void SetTestNumber(const QString &number) { m_testNumber = number; }
    QString TestName() const { return m_testName; }
    void SetTestName(const QString &name) { m_testName = name; }
    QString TestNumberName() const;
    void SetTestNumberName(const QString &text);

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    // The twelve columns OK hands back.
    QStringList ReturnRow() const;

protected:
    void LoadForm() override;

private:
    QString KindWord() const;
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLabel *m_lblOrganization;
    QLineEdit *m_txtOrganization, *m_txtNumber, *m_txtTest;
    QComboBox *m_cboLocked;
    QCheckBox *m_chkFixed;
    QPushButton *m_cmdChooseOrganization, *m_cmdChooseTest;
    QString m_organizationId, m_organizationNumber, m_organizationName, m_testId, m_testNumber, m_testName;
    int m_pendingChooser = 0;
};

} // namespace MivoMaterials
