#pragma once
// The fixture of the lot finder, passed-operation and removal form tests:
// the shell, reference, material, lot and stock forms registered, every
// right granted, the data of a lot with booked materials at hand, and the
// helpers that drive the forms on the form stack.

#include "lots/LotKinds.h"
#include "lots/frmLotPassedOperations.h"
#include "lots/frmProductLotEnd.h"
#include "lots/frmLotRemoveMaterials.h"
#include "lots/service/LotRemovalData_test.h"
#include "materials/MaterialKinds.h"
#include "reference/CardFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "stock/frmStockIncome.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"
#include "ui/FlexGrid.h"

#include "common/ReturnArray.h"
#include "testing/TopForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace LotTesting {

class LotViewForms : public FormTesting::FormFixture<LotRemovalData> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::ClearMenuCommands();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoMaterials::RegisterMaterialForms();
        MivoLots::RegisterLotForms();
        MivoLots::RegisterLotFinder();
        MivoLots::RegisterPassedOperationForms();
        MivoLots::RegisterLotRemoval();
        MivoStock::RegisterStockIncomeForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    static void caption(QWidget *form, const char *method) { Testing::Caption(form, method); }
    // The form fits a small screen's work area; then its picture.
    static void shoot(QWidget *form, const char *name)
    {
        EXPECT_EQ(Testing::UnfitAt(form), "") << name;
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name)));
    }
    static QStringList column(Platform::FlexGrid *grid, int col)
    {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r) texts << grid->TextMatrix(r, col);
        return texts;
    }
    // The first chosen row of the return array, from column 1.
    static QStringList returned()
    {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        QStringList texts;
        if (r.UBound(2) < 1) return texts;
        for (int c = 1; c <= r.UBound(1); ++c) texts << r(c, 1);
        return texts;
    }
    // Picks the row of the chooser on top that shows the text in any column.
    static void choose(const QString &text)
    {
        QWidget *chooser = Testing::TopForm();
        auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        for (int r = 1; r < list->Rows(); ++r)
            for (int c = 0; c < list->Cols(); ++c)
                if (list->TextMatrix(r, c) == text) {
                    list->SetRow(r);
                    Testing::CaptionOK(chooser);
                    return;
                }
        FAIL() << "not listed: " << text.toStdString();
    }
};

} // namespace LotTesting
