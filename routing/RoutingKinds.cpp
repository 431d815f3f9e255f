/*
 * Describes the two routing record kinds to the shell and registers the forms and the menu command
 * that open them. What differs between the kinds stands in one small table; the loop adds the
 * settings they share and the operation's own conditions. Forms are registered as factories, so
 * each opening can make a new one.
 */
#include "routing/RoutingKinds.h"

#include "routing/frmOperation.h"
#include "routing/frmOperationPlan.h"
#include "routing/frmOperationRow.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoRouting {

using namespace MivoForms;

void RegisterRoutingForms()
{
    const struct {
        int code;
        const char *table, *card, *choose, *title, *history;
    } kinds[] = {
        {8, "OperationPlan", "frmOperationPlan", "ChooseOperationPlan", "OperationPlans", "OperationPlanHistory"},
        {15, "Operation", "frmOperation", "ChooseOperation", "Operations", "OperationHistory"}};
    for (const auto &k : kinds) {
        RecordKind kind = ListKind(k.code, QString::fromLatin1(k.table), QString::fromLatin1(k.card),
                                   QString::fromLatin1(k.choose), QString::fromLatin1(k.title));
        kind.cardTitleKey = QString::fromLatin1(k.table);
        // Both kinds name the same command; operations get no menu command of their own here.
        kind.commands = {QStringLiteral("OperationPlans")};
        // The history: number, name and the date each version became valid.
        kind.historyCaptionKey = QString::fromLatin1(k.history);
        kind.historySelect = QStringLiteral("Number, ObjectID, Name, ObjectDate");
        // Counted from 0 in the select list above: Number 0, ObjectID 1, Name 2, ObjectDate 3. A
        // change of that list must move this index too.
        kind.historyDateColumn = 3;
        // One entry for each selected column, in the same order. The empty one stands for ObjectID
        // and keeps the captions of Name and ObjectDate in line.
        kind.historyColumns = {{QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
                               {},
                               {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
                               {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}}};
        if (k.code == 15) {
            // An operation's employees: a whole count and a whole time, 0 or more.
            using MivoCommon::ValueCondition;
            // Each condition ties a column to its rule, the key of the refusal and the text box
            // concerned, whose name must match the one on the card.
            kind.columnConditions = {{QStringLiteral("EmployeeCount"),
                                      ValueCondition::WholeAtLeast(0, QStringLiteral("EmployeeCountRefused")),
                                      QStringLiteral("txtEmployeeCount"), QString()},
                                     {QStringLiteral("EmployeeTime"),
                                      ValueCondition::WholeAtLeast(0, QStringLiteral("EmployeeTimeRefused")),
                                      QStringLiteral("txtEmployeeTime"), QString()}};
        }
        RegisterRecordKind(kind);
    }
    RegisterForm(QStringLiteral("frmOperation"), [] { return new frmOperation; });
    RegisterForm(QStringLiteral("frmOperationPlan"), [] { return new frmOperationPlan; });
    RegisterForm(QStringLiteral("frmOperationMaterial"), [] { return new frmOperationMaterial; });
    RegisterForm(QStringLiteral("frmOperationMachine"), [] { return new frmOperationMachine; });
    RegisterMenuCommand({QStringLiteral("OperationPlans"), QStringLiteral("frmCommon"), 8, 0, 0, true});
}

} // namespace MivoRouting
