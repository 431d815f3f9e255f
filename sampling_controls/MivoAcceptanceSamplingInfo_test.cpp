#include "sampling_controls/MivoAcceptanceSamplingInfo.h"

#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Transactions.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/SamplingStore.h"
#include "testing/EngineTest.h"
#include "testing/LocalNumbers.h"
#include "testing/TypedNumberCases.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"
#include "common/Messages.h"
#include "shell/Caption.h"
#include "shell/StackedForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

TextArray PlanSteps(int count)
{
    TextArray s(StepLastColumn, count);
    for (int i = 1; i <= count; ++i) {
        s(StepNumberColumn, i) = QString::number(i);
        s(StepSampleSize, i) = QString::number(5 * i);
        s(StepCumulativeSize, i) = QString::number(5 * i * (i + 1) / 2);
        s(StepSubGroups, i) = QStringLiteral("1");
        s(StepSubGroupSize, i) = QString::number(5 * i);
        s(StepAcceptance, i) = QString::number(i - 1);
        s(StepRejection, i) = QString::number(i + 1);
        s(StepLowerConstant, i) = QStringLiteral("1.72");
        s(StepUpperConstant, i) = QStringLiteral("1.8");
        s(StepLotSizeFrom, i) = QStringLiteral("1");
        s(StepLotSizeTo, i) = QStringLiteral("1000");
    }
    return s;
}

class SetupPanel : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        QLocale::setDefault(QLocale::c());
        panel = std::make_unique<MivoAcceptanceSamplingInfo>();
        panel->SetLanguage();
        panel->show();
    }
    void TearDown() override
    {
        panel.reset();
        QLocale::setDefault(QLocale::system());
        Testing::EngineTest::TearDown();
    }
    QString Info(const char *name) const { return panel->InfoLabel(QString::fromLatin1(name))->text(); }
    std::unique_ptr<MivoAcceptanceSamplingInfo> panel;
};

TEST_P(SetupPanel, LiveSetUpByTestType)
{
    TextList info(InfoLastSlot);
    info[12] = QStringLiteral("4");
    info[14] = QStringLiteral("2");
    info[17] = QStringLiteral("0.5");
    TextArray preliminary = PlanSteps(1);
    ASSERT_TRUE(panel->LoadInfo(info, PlanSteps(2), preliminary));
    EXPECT_EQ(panel->ShownPanel(), 3);
    EXPECT_FALSE(panel->SigmaBox()->isHidden()) << "the sigma method takes sigma";
    EXPECT_EQ(panel->VariableSigma(), Currency::fromRaw(5000));
    EXPECT_EQ(panel->StepGrid()->Rows(), 3);
    EXPECT_EQ(panel->StepGrid()->TextMatrix(2, 5), QStringLiteral("1.72")) << "variable constants in the last columns";
    EXPECT_EQ(panel->PreliminaryGrid()->TextMatrix(1, 6), QStringLiteral("2")) << "the preliminary grid keeps Ac/Re";
    EXPECT_TRUE(panel->GraphButton()->isHidden());
    panel->SigmaBox()->setText(QStringLiteral("x"));
    EXPECT_EQ(panel->VariableSigma(), Currency());

    info[14] = QStringLiteral("1");
    panel->LoadInfo(info, PlanSteps(1), TextArray(StepLastColumn, 0));
    EXPECT_TRUE(panel->SigmaBox()->isHidden());
    EXPECT_EQ(panel->PreliminaryGrid()->Rows(), 1);

    TextList designed(InfoLastSlot);
    designed[12] = QStringLiteral("5");
    designed[19] = QStringLiteral("0.01");
    designed[20] = QStringLiteral("0.05");
    designed[22] = QStringLiteral("0.05");
    designed[23] = QStringLiteral("0.0125");
    designed[26] = QStringLiteral("0.049");
    ASSERT_TRUE(panel->LoadInfo(designed, PlanSteps(1), TextArray(StepLastColumn, 0)));
    EXPECT_EQ(Info("lblDesignedAOQLInfo"), QStringLiteral("1.25000"));
    EXPECT_EQ(Info("lblDesignedProducersRiskInfo"), QStringLiteral("0.050"));
    EXPECT_FALSE(panel->GraphButton()->isHidden());
    EXPECT_EQ(panel->KeptInfo().value(26), QStringLiteral("0.049"));

    TextList none(InfoLastSlot);
    none[12] = QStringLiteral("x");
    panel->LoadInfo(none, PlanSteps(2), TextArray(StepLastColumn, 0));
    EXPECT_EQ(panel->ShownPanel(), -1);
    EXPECT_TRUE(panel->GraphButton()->isHidden());
    EXPECT_EQ(panel->StepGrid()->Rows(), 3);
}

// An inspector on a desktop with a decimal comma looks at a designed plan:
// every figure of it is shown in the one form the desktop reads, as the same
// plan's figures are shown with points under C (the plan's own texts are
// those of the desktop, the risks and the AOQL formatted by the panel).
TEST_P(SetupPanel, ADesignedPlansFiguresAreShownInTheDesktopsForm)
{
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("de_DE"))}) {
        const Testing::ScopedLocale scoped{locale};
        SCOPED_TRACE(locale.name().toStdString());
        TextList designed(InfoLastSlot);
        designed[12] = QStringLiteral("5");
        designed[19] = MivoDataBase::NumberText(0.01);
        designed[20] = MivoDataBase::NumberText(0.0452772);
        designed[21] = MivoDataBase::NumberText(0.05);
        designed[22] = MivoDataBase::NumberText(0.096096);
        designed[23] = MivoDataBase::NumberText(0.0127864);
        designed[24] = MivoDataBase::NumberText(0.0223);
        ASSERT_TRUE(panel->LoadInfo(designed, PlanSteps(1), TextArray(StepLastColumn, 0)));
        EXPECT_EQ(Info("lblDesignedAQLInfo"), Testing::Local("0.01"));
        EXPECT_EQ(Info("lblDesignedLTPDInfo"), Testing::Local("0.05"));
        EXPECT_EQ(Info("lblDesignedProducersRiskInfo"), Testing::Local("0.045"));
        EXPECT_EQ(Info("lblDesignedConsumersRiskInfo"), Testing::Local("0.096"));
        EXPECT_EQ(Info("lblDesignedAOQLInfo"), Testing::Local("1.27864"));
        EXPECT_EQ(Info("lblDesignedAOQLProbabilityInfo"), Testing::Local("2.23000"));
    }
}

// A variables plan on a desktop with a decimal comma: the plan's constants
// and its sigma (the program's texts) show in the desktop's form, and the
// sigma box left as shown reads back the same sigma.
TEST_P(SetupPanel, AVariablesPlansConstantsAndSigmaAreShownInTheDesktopsForm)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    TextList info(InfoLastSlot);
    info[12] = QStringLiteral("4");
    info[14] = QStringLiteral("2");
    info[17] = QStringLiteral("0.5");
    ASSERT_TRUE(panel->LoadInfo(info, PlanSteps(2), TextArray(StepLastColumn, 0)));
    EXPECT_EQ(panel->StepGrid()->TextMatrix(2, 5), QStringLiteral("1,72"));
    EXPECT_EQ(panel->StepGrid()->TextMatrix(2, 6), QStringLiteral("1,8"));
    EXPECT_EQ(panel->SigmaBox()->text(), QStringLiteral("0,5"));
    EXPECT_EQ(panel->VariableSigma(), Currency::fromRaw(5000));
}

// The panel on a form with a caption bar, as a wizard page holds it.
class PanelHost : public MivoForms::StackedForm {
public:
    PanelHost()
    {
        auto *rows = new QVBoxLayout(this);
        caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        caption->setOKvisible(true);
        panel = new MivoAcceptanceSamplingInfo(this);
        rows->addWidget(caption);
        rows->addWidget(panel);
        connect(caption, &MivoForms::MivoCaption::CaptionOK, this, [this] { ++confirmed; });
    }
    MivoForms::MivoCaption *caption;
    MivoAcceptanceSamplingInfo *panel;
    int confirmed = 0;
};

// The panel of a host on the sigma method, shown, the person's click in its
// sigma box and the box emptied as they empty it; none when it cannot load.
QLineEdit *ShowSigmaCleared(PanelHost &host)
{
    host.panel->SetLanguage();
    TextList info(InfoLastSlot);
    info[12] = QStringLiteral("4");
    info[14] = QStringLiteral("2"); // the sigma method
    info[17] = QStringLiteral("0.5");
    if (!host.panel->LoadInfo(info, PlanSteps(1), TextArray(StepLastColumn, 0))) return nullptr;
    host.show();
    host.activateWindow();
    QApplication::processEvents();
    QLineEdit *sigma = host.panel->SigmaBox();
    QTest::mouseClick(sigma, Qt::LeftButton);
    QTest::keyClick(sigma, Qt::Key_End);
    for (qsizetype i = sigma->text().size(); i > 0; --i) QTest::keyClick(sigma, Qt::Key_Backspace);
    return sigma;
}

// A sigma the box refuses stops the form it sits on, however the person goes
// on from the box: OK clicked with the mouse (the focus stays in the box) or
// Enter. The box's message shows once and the focus stays; a number passes.
TEST_P(SetupPanel, TheSigmaBoxRefusesAtTheFormsOkAndAtEnter)
{
    MivoCommon::ShowMessage(QStringLiteral("EnterDigit"), 48);
    const QString enterDigit = presenter->boxes.back().text;
    for (const char *typed : {"x", "", "abc"})
        for (const bool mouseOnOk : {true, false}) {
            SCOPED_TRACE(std::string(typed) + (mouseOnOk ? " OK" : " Enter"));
            PanelHost host;
            QLineEdit *sigma = ShowSigmaCleared(host);
            ASSERT_NE(sigma, nullptr);
            presenter->boxes.clear();
            QTest::keyClicks(sigma, typed);
            if (mouseOnOk)
                Testing::ClickOK(&host);
            else
                QTest::keyClick(sigma, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, enterDigit);
            EXPECT_EQ(host.confirmed, 0);
            EXPECT_EQ(QApplication::focusWidget(), sigma);
            for (qsizetype i = sigma->text().size(); i > 0; --i) QTest::keyClick(sigma, Qt::Key_Backspace);
            QTest::keyClicks(sigma, Testing::Local("2.5"));
            Testing::ClickOK(&host);
            EXPECT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(host.confirmed, 1);
            EXPECT_EQ(host.panel->VariableSigma(), Currency::fromDouble(2.5));
            host.close(); // as a form closes: hidden before it goes
        }
}

// The sigma as a person of each desktop types it: a text that is no number
// of the desktop (thousands grouped, another desktop's decimal separator) is
// refused at OK with the box's message and never read as some other sigma;
// the desktop's own decimal number is taken as typed.
TEST_P(SetupPanel, TheSigmaBoxReadsOnlyTheDesktopsOwnNumbers)
{
    MivoCommon::ShowMessage(QStringLiteral("EnterDigit"), 48);
    const QString enterDigit = presenter->boxes.back().text;
    for (const Testing::TypedInLocale &c : Testing::NumberBoxTexts) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        PanelHost host;
        QLineEdit *sigma = ShowSigmaCleared(host);
        ASSERT_NE(sigma, nullptr);
        presenter->boxes.clear();
        Testing::TypeCharacters(sigma, typed);
        Testing::ClickOK(&host);
        QApplication::processEvents();
        if (c.decimal) {
            EXPECT_TRUE(presenter->boxes.empty());
            EXPECT_EQ(host.confirmed, 1);
            EXPECT_EQ(host.panel->VariableSigma(), Currency::fromDouble(12.5));
        } else {
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, enterDigit);
            EXPECT_EQ(host.confirmed, 0);
            EXPECT_EQ(QApplication::focusWidget(), sigma);
            EXPECT_EQ(host.panel->VariableSigma(), Currency()) << "no sigma read from it";
        }
        host.close();
    }
}

TEST_P(SetupPanel, StoredSetUpReadsBack)
{
    SamplingModel model;
    TextList info(InfoLastSlot);
    info[2] = QStringLiteral("II");
    info[6] = QStringLiteral("F");
    info[8] = QStringLiteral("0.65");
    info[12] = QStringLiteral("3");
    model.SetInfo(info);
    model.SetSteps(PlanSteps(2));
    SamplingModel preliminary;
    preliminary.SetSteps(PlanSteps(1));
    QString samplingId;
    ASSERT_TRUE(MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex,
        [&] {
            SamplingStore(model, 4, &MivoCommon::MaterialTypeOf(4)).StoreData("12", true, samplingId);
            SamplingStore(preliminary, 4, &MivoCommon::MaterialTypeOf(4)).StorePreliminaryData("12", samplingId);
        },
        false));

    panel->SetMaterialType(4);
    panel->SetMaterialIncomeID(QStringLiteral("12"));
    ASSERT_TRUE(panel->LoadMaterialIncome());
    EXPECT_EQ(panel->ShownPanel(), 2);
    EXPECT_EQ(Info("lblAttributeCodeLetterInfo"), QStringLiteral("F"));
    EXPECT_EQ(Info("lblAttributeAQLFactorInfo"), QStringLiteral("0.65"));
    ASSERT_EQ(panel->StepGrid()->Rows(), 3);
    EXPECT_EQ(panel->StepGrid()->TextMatrix(2, 1), QStringLiteral("10"));
    EXPECT_EQ(panel->PreliminaryGrid()->Rows(), 2);

    for (const char *key : {"", "99", "12 OR 1=1"}) {
        panel->SetMaterialIncomeID(QString::fromLatin1(key));
        EXPECT_TRUE(panel->LoadMaterialIncome()) << key;
        EXPECT_EQ(panel->StepGrid()->Rows(), 1) << key;
        EXPECT_TRUE(panel->GraphButton()->isHidden()) << key;
    }
    panel->SetMaterialType(1);
    panel->SetMaterialIncomeID(QStringLiteral("12"));
    panel->LoadMaterialIncome();
    EXPECT_EQ(panel->StepGrid()->Rows(), 1) << "a header of another material type";
}

PELVARINE_BOTH_ENGINES(SetupPanel);

} // namespace
