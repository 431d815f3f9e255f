/*
 * Builds a card with number, name and description fields, plus a binding without a box that
 * supplies the owner key. The column of that binding changes with the kind. Filling the card from
 * a record takes over that record's owner, and the number condition then compares within the same
 * owner.
 */
#include "shell/frmCommonSingle.h"

#include "database/Connections.h"
#include "database/FieldText.h"
#include "shell/records/RecordKinds.h"

#include <QPlainTextEdit>

namespace MivoForms {

frmCommonSingle::frmCommonSingle(QWidget *parent)
    : RecordCard(QStringLiteral("frmCommonSingle"), 6165, 3210, 5415, 2175, parent)
{
    setProperty("Tag", QStringLiteral("Organization"));
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), "txtNumber",
                 QStringLiteral("OrganizationNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("OrganizationName"), "txtName",
                 QStringLiteral("OrganizationNameText"));
    AddDescriptionField(QStringLiteral("MachineDescription"), QStringLiteral("PropertyDescriptionText"), 915);
    FieldBinding owner;
    owner.kind = FieldBinding::Value;
    // Read through a function, so a MainID set after construction is the one that counts.
    owner.value = [this] { return m_mainId; };
    owner.addOnly = true;
    m_ownerBinding = Bind(owner);
}

QString frmCommonSingle::OwnerColumn() const
{
    const RecordKind *kind = Kind();
    return kind ? kind->ownerColumn : QString();
}

void frmCommonSingle::KindChanged() { SetBindingColumn(m_ownerBinding, OwnerColumn()); }

void frmCommonSingle::FillCard(Db::Recordset &record)
{
    if (!OwnerColumn().isEmpty()) m_mainId = MivoDataBase::GetFieldValue(record.field(OwnerColumn()), QString());
}

QString frmCommonSingle::NumberCondition() const
{
    // The owner value is a key or a code: only a whole number reaches the text.
    const QString owner = MivoDataBase::IDToSQL(m_mainId.isEmpty() ? QStringLiteral("0") : m_mainId);
    // Owner 12 gives "column = 12" and no owner gives "column = 0". A text that is not a whole
    // number gives "column = NULL", which matches no row in SQL.
    return OwnerColumn() + QStringLiteral(" = ") + (owner.isEmpty() ? QStringLiteral("NULL") : owner);
}

} // namespace MivoForms
