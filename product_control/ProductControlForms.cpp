/*
 * Registers the product control forms by name, each with a factory that builds a new instance per
 * call, and ties menu commands to two of them.
 */
#include "product_control/ProductControlForms.h"

#include "product_control/frmProductControl.h"
#include "product_control/frmProductControlReport.h"
#include "product_control/frmProductControlView.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"

namespace MivoProductControl {

void RegisterProductControlForms()
{
    using namespace MivoForms;
    RegisterForm(QStringLiteral("frmProductControl"), [] { return new frmProductControl; });
    // The view gets no menu command here; a double click on a row of the report opens it.
    RegisterForm(QStringLiteral("frmProductControlView"), [] { return new frmProductControlView; });
    RegisterForm(QStringLiteral("frmProductControlReport"), [] { return new frmProductControlReport; });
    // The command names its form only by this text, so it must equal the name registered above.
    RegisterMenuCommand({ProductControlCommand, QStringLiteral("frmProductControl")});
    // The report opens with its list of today's controls.
    RegisterMenuCommand({QStringLiteral("LotControlReport"), QStringLiteral("frmProductControlReport"), 0, 4});
}

} // namespace MivoProductControl
