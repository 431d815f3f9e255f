/*
 * Makes tests, criteria and drawings known to the rest of the program. Each gets a record kind
 * that ties its form type to its card, chooser and command rights, and the menu and form
 * registries then get the entries through which lists and windows are opened by name. It has to
 * run before any of these names is asked for.
 */
#include "tests/TestKinds.h"

#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "tests/CriteriaRecord.h"
#include "tests/DrawingRecord.h"
#include "tests/PlanStepDialogs.h"
#include "tests/TestRecord.h"
#include "tests/frmCriteria.h"
#include "tests/frmDrawing.h"
#include "tests/frmDrawingView.h"

namespace MivoTests {

void RegisterTestForms()
{
    using MivoForms::ListKind;
    using MivoForms::RecordKind;
    RecordKind test = ListKind(TestFormType, QStringLiteral("Test"), QStringLiteral("frmTest"),
                               QStringLiteral("ChooseTest"), QStringLiteral("Tests"));
    RecordKind criteria = ListKind(CriteriaFormType, QStringLiteral("Criteria"), QStringLiteral("frmCriteria"),
                                   QStringLiteral("ChooseCriteria"), QStringLiteral("TestCriteria"));
    criteria.cardTitleKey = QStringLiteral("TestCriterion");
    RecordKind drawing = ListKind(DrawingFormType, QStringLiteral("Drawing"), QStringLiteral("frmDrawing"),
                                  QStringLiteral("ChooseDrawing"), QStringLiteral("Drawings"));
    drawing.cardTitleKey = QStringLiteral("Drawing");
    // Criteria and drawings list their own command besides "Tests", matching the menu commands
    // registered below.
    test.commands = {QStringLiteral("Tests")};
    criteria.commands = {QStringLiteral("Tests"), QStringLiteral("Criteria")};
    drawing.commands = {QStringLiteral("Tests"), QStringLiteral("Drawings")};
    // The braces copy the three kinds, so titles and commands must be set before this loop; a
    // later change to the variables would not reach the registry.
    for (const RecordKind &kind : {test, criteria, drawing}) MivoForms::RegisterRecordKind(kind);
    // Criteria and drawings are also kept from their own lists.
    MivoForms::RegisterMenuCommand(
        {QStringLiteral("Criteria"), QStringLiteral("frmCommon"), CriteriaFormType, 0, 0, true});
    MivoForms::RegisterMenuCommand(
        {QStringLiteral("Drawings"), QStringLiteral("frmCommon"), DrawingFormType, 0, 0, true});
    using MivoForms::RegisterForm;
    // Only the way to make each form is stored, and no form exists until it is asked for. The
    // names must match those given to NewForm, such as "frmDesignSamplingPlanStep" in the test's
    // step editor.
    RegisterForm(QStringLiteral("frmCriteria"), [] { return new frmCriteria; });
    RegisterForm(QStringLiteral("frmDrawing"), [] { return new frmDrawing; });
    RegisterForm(QStringLiteral("frmDrawingView"), [] { return new frmDrawingView; });
    RegisterForm(QStringLiteral("frmDesignSamplingPlanStep"), [] { return new frmDesignSamplingPlanStep; });
    RegisterForm(QStringLiteral("frmZeroSamplingPlanStep"), [] { return new frmZeroSamplingPlanStep; });
}

} // namespace MivoTests
