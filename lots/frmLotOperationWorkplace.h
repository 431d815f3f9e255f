#pragma once
// The chooser of the operation a lot passes: the production operations that
// add materials in one operation plan, in plan order, with whether the plan
// row is obligatory and the operation's price; narrowed to one operation by
// the filter ("Search" applies it). OK hands the current row back in row 1
// of the return array, column k + 1 the grid's column k: 1 the operation's
// number, 2 the plan row, 3 the operation, 4 the obligatory flag, 5 the
// employee count, 6 the name, 7 the flag's caption, 8 the price. A double
// click shows the operation's card read-only. A plan without such operations
// says so above its empty list. The list writes nothing.

#include "shell/WorkingList.h"

class QLabel;
class QLineEdit;

namespace MivoLots {

// The operations of the plan a lot can pass adding materials, as the
// chooser lists them; with an operation key only that operation's rows.
MivoForms::ListQuery PlanOperationsQuery(const QString &planId, const QString &operationId);

class frmLotOperationWorkplace : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    enum Column : int {
        ColNumber = 0,
        ColPlanRow = 1,
        ColOperation = 2,
        ColObligatory = 3,
        ColEmployees = 4,
        ColName = 5,
        ColObligatoryText = 6,
        ColPrice = 7,
    };

    explicit frmLotOperationWorkplace(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_planId; }
    // A new plan empties the list until it is loaded.
    void SetID(const QString &planId);
    // Lists the plan's operations (nothing for an empty plan).
    Q_INVOKABLE bool LoadRecordset();

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
    void Choose() override;

private:
    QLineEdit *m_txtOperation;
    QLabel *m_lblNoOperations;
    qint32 m_action = 0;
    QString m_planId;
};

} // namespace MivoLots
