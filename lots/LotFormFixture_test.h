#pragma once
// The fixture of the lot form tests: the shell, the reference data, the
// materials and the lot forms registered, every right granted, and the rows
// of lots and plans written straight into the tables.

#include "lots/LotKinds.h"
#include "lots/frmLotOperation.h"
#include "lots/service/LotData_test.h"
#include "materials/MaterialKinds.h"
#include "reference/CardFixture_test.h"
#include "shell/MenuDispatcher.h"

#include <QStringList>

namespace LotTesting {

class LotFormTest : public FormTesting::FormFixture<LotData> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::ClearMenuCommands();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoMaterials::RegisterMaterialForms();
        MivoLots::RegisterLotForms();
        MivoLots::RegisterLotOperationForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : presenter->boxes) texts << box.text;
        return texts;
    }
};

} // namespace LotTesting
