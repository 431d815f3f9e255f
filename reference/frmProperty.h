#pragma once
// The system settings: the named rows of MivoProperty on four tabs (common
// settings, the attribute and variable sampling defaults a new test copies,
// designed sampling). The rows come with the database; the form only
// changes their values, all in one database action, and never writes the
// stamp of the last change.

#include "common/ValueChecks.h"
#include "shell/RecordFormParts.h"

#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoReference {

class frmProperty : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmProperty(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;

    // How a setting's value is shown and written.
    enum ValueKind { Text, Tax, Whole, Ratio, Listed, Code, Flag, Distribution, Template, Stamp };
    struct Setting {
        QString name;
        ValueKind kind;
        QWidget *control;
        QString rowKey; // empty: its row was not loaded
    };
    // The value a setting's control writes now.
    QString ValueToSave(const Setting &setting) const;
    const std::vector<Setting> &Settings() const { return m_settings; }
    // Why a typed value of a setting of this kind cannot be kept (an empty
    // key: it can); the box's condition kept by the frame, and the save's for
    // every value it writes.
    static MivoCommon::ValueRefusal SettingRefusal(ValueKind kind, const QString &text);

protected:
    void LoadForm() override;

private:
    void FillLists();
    void InitAction();
    bool LoadRecordset();
    void ShowValue(Setting &setting, const QString &stored);
    void ClearForm();
    void LockForm(bool locked);
    bool CheckForm();
    bool DoAction();
    void OnOK();
    void ChooseTemplate();
    void OpenCalendar();

    QWidget *AddSetting(const QString &name, ValueKind kind, QWidget *control);

    MivoForms::MivoCaption *m_caption;
    QTabWidget *m_tabs;
    std::vector<Setting> m_settings;
    QLineEdit *m_txtTax, *m_txtMailServer, *m_txtMailAddress, *m_txtTemplate, *m_txtStamp;
    QComboBox *m_cboLanguage, *m_cboCurrency, *m_cboVariablePlan;
    QCheckBox *m_chkAutomatic;
    QRadioButton *m_optDistribution[3];
    QString m_templateKey;
    int m_pendingChooser = 0;
};

void RegisterPropertyForm();

} // namespace MivoReference
