/*
 * Lays out one person's card from a table of fields, so that another text field needs only another
 * row. The constructor turns each row into a captioned box with its column, tags and character
 * limit, and the check added to the save reads the two names back by their column names.
 */
#include "reference/frmPerson.h"
#include "ui/TextLimit.h"

#include <QLineEdit>

namespace MivoReference {

using namespace MivoForms;

namespace {
struct Row {
    const char *box, *column, *boxTag, *label, *text, *labelTag;
    int maxLength;
};
const Row Rows[] = {
    {"txtFirstName", "FirstName", "PropertyNumberText", "lblFirstName", "First Name", "PersonFirstName", 100},
    {"txtLastName", "LastName", "PropertyNameText", "lblLastName", "Last Name", "PersonLastName", 100},
    {"txtPhone", "PhoneNumber", "PropertyNumberText", "lblPhone", "Phone", "PersonPhone", 30},
    {"txtFax", "FaxNumber", "PropertyNumberText", "lblFax", "Fax", "PersonFax", 30},
    {"txtEmail", "Email", "PropertyNameText", "lblEmail", "e-mail", "PersonEmail", 50},
};
} // namespace

frmPerson::frmPerson(QWidget *parent) : RecordCard(QStringLiteral("frmPerson"), 6960, 3210, 6375, 2535, parent)
{
    SetSecondryFormType(7);
    for (const Row &r : Rows) {
        QLineEdit *box = AddTextField(QString::fromLatin1(r.column), r.label, QString::fromLatin1(r.text),
                                      QString::fromLatin1(r.labelTag), r.box, QString::fromLatin1(r.boxTag));
        Platform::LimitCharacters(box, r.maxLength);
    }
}

void frmPerson::AddChecks(RecordSave &save) const
{
    // Names need not be unique among persons.
    save.AddCheck([](qint32, const RecordValues &values) {
        // Both keys are gathered before returning, so a card with neither name is refused for the
        // two together. The column names must stay those of the table above.
        QStringList keys;
        if (values.Value(QStringLiteral("FirstName")).isEmpty()) keys << QStringLiteral("EnterFirstName");
        if (values.Value(QStringLiteral("LastName")).isEmpty()) keys << QStringLiteral("EnterLastName");
        return keys;
    });
}

} // namespace MivoReference
