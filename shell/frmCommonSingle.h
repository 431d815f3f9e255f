#pragma once
// The record card of the small code lists that share one shape (number,
// name, description and an owner column): departments, document categories,
// statuses, types and classes, chosen by SecondryFormType. Their subsystems
// register the kinds (table, caption, owner column); one shared instance
// serves them all, its properties keeping their values between openings.

#include "shell/RecordCard.h"

#include <QString>

namespace MivoForms {

class frmCommonSingle : public RecordCard {
    Q_OBJECT
    Q_PROPERTY(QString MainID READ MainID WRITE SetMainID)

public:
    explicit frmCommonSingle(QWidget *parent = nullptr);

    QString MainID() const { return m_mainId; }
    void SetMainID(const QString &id) { m_mainId = id; }
    Q_INVOKABLE bool SetCommonInformation() { return true; }

    // The owner column of the current kind.
    QString OwnerColumn() const;

protected:
    void KindChanged() override;
    // A stored record's owner is its own, not what a previous opening gave.
    void FillCard(Db::Recordset &record) override;
    // New numbers are unique among the records of the same owner.
    QString NumberCondition() const override;

private:
    QString m_mainId;
    std::size_t m_ownerBinding = 0;
};

} // namespace MivoForms
