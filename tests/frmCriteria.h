#pragma once
// The criterion card: name, number, description, the type (a value between
// limits or a yes/no answer) with its limits and default, the measuring
// tool in production and the drawing of the criterion.

#include "shell/RecordCard.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace MivoTests {

class frmCriteria : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmCriteria(QWidget *parent = nullptr);

    // Enables the value frame (true) or the yes/no frame (false).
    Q_INVOKABLE bool SetCriteriaType(bool valueType);
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The tool chooser ("=>"), clearing the tool, the drawing chooser ("Add
    // New"), removing the drawing ("Delete") and the viewer (a click on the
    // picture).
    void ChooseTool();
    void ClearTool();
    void ChooseDrawing();
    void RemoveDrawing();
    void ViewDrawing();
    QString ToolKey() const { return m_toolKey; }
    QString DrawingKey() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    void ShowTool(const QString &toolId);

    QRadioButton *m_optValueType, *m_optYesNoType, *m_optYes, *m_optNo;
    QGroupBox *m_fraValue, *m_fraYesNo;
    QLineEdit *m_txtValueFrom, *m_txtValueTo, *m_txtValueDefault, *m_txtToolName;
    QPushButton *m_cmdChooseTool, *m_cmdClearTool, *m_cmdAddNewCriteria, *m_cmdDeleteCriteria;
    QLabel *m_imgDrawing;
    QString m_toolKey, m_storedToolKey;
    int m_pendingReturn = 0;
};

} // namespace MivoTests
