/*
 * Lays out a card with number, name and a department picked in a chooser, and checks the three at
 * save. The differences between the kinds of place come in as constructor arguments, so both run
 * the same code. A click keeps the code of the opened chooser in m_pendingChooser;
 * SecondryFormReturn takes the answer over only for that code and then clears it.
 */
#include "reference/frmWareHouse.h"

#include "common/ErrorLog.h"
#include "reference/CardChoosers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

frmWareHouse::frmWareHouse(const QString &objectName, int formType, bool departmentRequired, QWidget *parent)
    : RecordCard(objectName, 6960, 2730, 6375, 1575, parent), m_departmentRequired(departmentRequired)
{
    SetSecondryFormType(formType);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), "txtNumber",
                 QStringLiteral("ProductNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("ProductName"), "txtName",
                 QStringLiteral("ProductNameText"));
    QLabel *label = CaptionLabel(Pane(), "lblDepartment", tr("Department"), QStringLiteral("Department"));
    m_txtDepartment = ChosenBox(Pane(), "txtDepartment");
    QPushButton *choose = ChooseButton(Pane(), "cmdChooseDepartment", QStringLiteral("ChooseDepartmentButton"));
    AddPaneRow(Pane(), label, ChosenField(m_txtDepartment, choose));
    // The binding also receives the button, which is otherwise known only inside this constructor.
    FieldBinding department{QStringLiteral("DepartmentID"), FieldBinding::Link, m_txtDepartment};
    department.linkTable = QStringLiteral("Department");
    department.chooser = choose;
    Bind(department);
    connect(choose, &QPushButton::clicked, this, [this] { m_pendingChooser = OpenDepartmentChooser(this); });
}

void frmWareHouse::AddChecks(RecordSave &save) const
{
    // Numbers need not be unique among warehouses or workplaces.
    const bool required = m_departmentRequired;
    // The action is ignored, so adding and changing follow the same rules. With a name, no number
    // and department 0, a workplace gets EnterNumber and EnterDepartment, a warehouse EnterNumber
    // alone.
    save.AddCheck([required](qint32, const RecordValues &values) {
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        if (required && values.Value(QStringLiteral("DepartmentID")) == QStringLiteral("0"))
            keys << QStringLiteral("EnterDepartment");
        return keys;
    });
}

bool frmWareHouse::SecondryFormReturn()
{
    try {
        // Any other pending value, such as 0 when no chooser was opened, leaves the department as
        // it is.
        if (m_pendingChooser == 16)
            TakeChosenRecord(m_txtDepartment, QStringLiteral("Department"), QStringLiteral("Number"),
                             QStringLiteral("Name"));
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoReference
