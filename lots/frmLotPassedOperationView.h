#pragma once
// One passed operation of a lot or barcode, read-only: the materials and
// sub-modules it consumed, the machines and tools it used with their times,
// the employees and every stored extra-information value. From its grids:
// a consumed material's incoming inspection, a consumed sub-module's own
// passed operations, an employee's card and one extra-information value.
//
// The list that opens it sets Action and ID (the ProductLotOperation key)
// and reads it with LoadAll before showing it; loading the form reads
// nothing.

#include "shell/FormRoles.h"
#include "shell/StackedForm.h"

#include <QString>

namespace Platform {
class FlexGrid;
}
namespace MivoForms {
class MivoCaption;
}

namespace MivoLots {

class frmLotPassedOperationView : public MivoForms::StackedForm, public MivoForms::RecordView {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    // flexMaterial columns.
    enum {
        MatTypeText = 0,
        MatKey,
        MatMaterialID,
        MatType,
        MatWarehouseID,
        MatIncomeID,
        MatUnitType,
        MatLotID,
        MatBarcodeID,
        MatLotNumber,
        MatBarcode,
        MatNumber,
        MatName,
        MatUnitText,
        MatQuantity,
        MaterialColumns
    };
    // flexMachineTool columns.
    enum {
        ToolTypeText = 0,
        ToolKey,
        ToolMaterialID,
        ToolType,
        ToolWarehouseID,
        ToolIncomeID,
        ToolUnitType,
        ToolTimeUnitType,
        ToolLotNumber,
        ToolBarcode,
        ToolNumber,
        ToolName,
        ToolTime,
        ToolTimeUnitText,
        ToolUnitText,
        ToolQuantity,
        MachineToolColumns
    };
    // flexExtraInfo columns.
    enum {
        InfoName = 0,
        InfoExtraInfoID,
        InfoExtraInfoRowID,
        InfoConditionID,
        InfoConditionType,
        InfoRowOrFrom,
        InfoPercentOrTo,
        InfoValue,
        ExtraInfoColumns
    };

    explicit frmLotPassedOperationView(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    // Reads the operation's records, the progress on the given caption bar.
    bool LoadAll(MivoForms::MivoCaption *caption) override;

    // What a double click on each grid opens.
    bool ShowMaterialOrigin(Platform::FlexGrid *grid);
    bool ShowEmployee();
    bool ShowExtraInfoRow();

protected:
    void LoadForm() override;

private:
    qint32 m_action = 0;
    QString m_id;
    MivoForms::MivoCaption *m_caption;
    Platform::FlexGrid *m_flexMaterial, *m_flexMachineTool, *m_flexEmployee, *m_flexExtraInfo;
};

} // namespace MivoLots
