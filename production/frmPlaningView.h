#pragma once
// The view of a saved production plan on the wizard's four pages, read-only:
// the number, period and planned order rows, the materials with what the
// plan blocked of each, the machines and tools, and the working times with
// the hours of the period, all as they were saved. OK and Close leave it.

#include "production/PlanForm.h"

namespace MivoProduction {

class frmPlaningView : public PlanForm {
    Q_OBJECT
    Q_PROPERTY(QString PlanID READ PlanID WRITE SetPlanID)
    // The same key, as record openers set it.
    Q_PROPERTY(QString ID READ PlanID WRITE SetPlanID)

public:
    explicit frmPlaningView(QWidget *parent = nullptr);

    QString PlanID() const { return m_planId; }
    void SetPlanID(const QString &id) { m_planId = id; }

protected:
    void LoadForm() override;
    // Nothing is written; OK only closes.
    bool Save() override { return true; }

private:
    // The plan's header and rows; false when the plan could not be read.
    bool LoadPlan();

    QString m_planId;
};

} // namespace MivoProduction
