#pragma once
// The saved production plans whose period holds a date (today when the list
// opens), searched also by number, with the view of the chosen plan.

#include "shell/WorkingList.h"

#include <QDate>

class QDateEdit;
class QLineEdit;

namespace MivoProduction {

// The plans whose period, ends included, holds the day; a number pattern
// (% and _ wildcards) narrows them. By number.
MivoForms::ListQuery PlanListQuery(const QDate &day, const QString &number);

class frmPlannings : public MivoForms::WorkingList {
    Q_OBJECT

public:
    explicit frmPlannings(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    void Loaded() override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;

private:
    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpDate;
};

} // namespace MivoProduction
