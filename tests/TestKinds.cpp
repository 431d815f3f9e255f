#include "tests/TestKinds.h"

#include "shell/RecordKinds.h"
#include "tests/TestRecord.h"

namespace MivoTests {

void RegisterTestForms()
{
    using MivoForms::ListKind;
    using MivoForms::RecordKind;
    for (RecordKind kind : {ListKind(TestFormType, QStringLiteral("Test"), QStringLiteral("frmTest"),
                                     QStringLiteral("ChooseTest"), QStringLiteral("Tests")),
                            ListKind(18, QStringLiteral("Criteria"), QStringLiteral("frmCriteria"),
                                     QStringLiteral("ChooseCriteria"), QStringLiteral("TestCriteria")),
                            ListKind(24, QStringLiteral("Drawing"), QStringLiteral("frmDrawing"),
                                     QStringLiteral("ChooseDrawing"), QStringLiteral("Drawings"))}) {
        kind.commands = {QStringLiteral("Tests")};
        MivoForms::RegisterRecordKind(kind);
    }
}

} // namespace MivoTests
