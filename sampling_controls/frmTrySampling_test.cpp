/*
 * Drives the try-out form as a user would, on a database that holds a single check-all test. The
 * fixture stores that test, registers the forms and creates the form by name. The test then makes
 * two starts that are refused and one that succeeds, and reads the plan and the sampling back
 * through the form's accessors. The test row has to be stored before the form is shown, because
 * the first check expects the box to list it.
 */
#include "sampling_controls/frmTrySampling.h"

#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "shell/FormRegistry.h"
#include "testing/EngineTest.h"
#include "testing/WorkAreaFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

// Owns the form through a unique_ptr, so TearDown can destroy it at a chosen moment, ahead of the
// base class's own clean-up.
class TrySampling : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // The default locale is process-wide: the C locale makes typed numbers read alike on every
        // machine, and TearDown puts the system's back.
        QLocale::setDefault(QLocale::c());
        // A check-all test: the whole lot in one step, accepted with none bad;
        // named as a laboratory names one.
        ASSERT_TRUE(MivoDataBase::RunDBAction(
            MivoDataBase::MainIndex,
            [] {
                // Row 1 takes the column names and row 2 the values. Columns count from 1, so
                // fields[0] goes to column 1.
                MivoCommon::TextArray f(3, 5);
                const char *fields[][2] = {{"Number", "T-1"},
                                           {"Name", "Tensile strength of the shank after heat treatment"},
                                           {"TestType", "1"},
                                           {"CheckAllAcceptanceNumber", "0"},
                                           {"CheckAllRejectionNumber", "1"}};
                for (int i = 0; i < 5; ++i) {
                    f(1, i + 1) = QString::fromLatin1(fields[i][0]);
                    f(2, i + 1) = QString::fromLatin1(fields[i][1]);
                }
                QString key;
                MivoDataBase::InsertDBObject(f, QStringLiteral("Test"), MivoCommon::EmptyDate(), key,
                                             QStringLiteral("ObjectID"), QStringLiteral("0"));
            },
            false));
        RegisterSamplingControlForms();
        // The cast is not checked at run time, so the name must be the one this class is
        // registered under.
        form.reset(static_cast<frmTrySampling *>(MivoForms::NewForm(QStringLiteral("frmTrySampling"))));
        ASSERT_TRUE(form);
        form->resize(1000, 700);
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        QLocale::setDefault(QLocale::system());
        Testing::EngineTest::TearDown();
    }
    std::unique_ptr<frmTrySampling> form;
};

TEST_P(TrySampling, PlansTheTypedLotAndSamplesIt)
{
    // Exactly the one test stored by SetUp.
    ASSERT_EQ(form->TestBox()->count(), 1);
    auto *start = form->findChild<QPushButton *>(QStringLiteral("cmdStart"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(presenter->boxes.size(), 1u) << "no test chosen";

    form->TestBox()->setCurrentIndex(0);
    QTest::keyClicks(form->LotSizeBox(), QStringLiteral("2.5"));
    QTest::mouseClick(start, Qt::LeftButton);
    // The message boxes add up over the test: one from the first refusal, a second from this one.
    ASSERT_EQ(presenter->boxes.size(), 2u) << "a lot size must be a whole number";

    form->LotSizeBox()->setText(QStringLiteral("40"));
    // Called directly rather than by a click, so that its return value can be checked.
    ASSERT_TRUE(form->StartSampling());
    EXPECT_EQ(form->SamplingInfo()->ShownPanel(), 0) << "check all";
    EXPECT_EQ(form->SamplingInfo()->StepGrid()->TextMatrix(1, 1), QStringLiteral("40"));
    EXPECT_EQ(form->SamplingData()->CheckQuantity(), Currency::fromInt(40));
    EXPECT_EQ(form->SamplingData()->SampleCount(), 40);
    ASSERT_NE(form->SamplingData()->Grid(0), nullptr);
    // One row more than the 40 samples.
    EXPECT_EQ(form->SamplingData()->Grid(0)->Rows(), 41);
    EXPECT_TRUE(form->SamplingData()->Finished()) << "no criterion fails";

    // On a small screen everything fits.
    EXPECT_EQ(Testing::UnfitAt(form.get()), "");
    // The picture is for a person to look at; whether it was saved is not checked.
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/try-sampling.png"));
}

PELVARINE_BOTH_ENGINES(TrySampling);

} // namespace
