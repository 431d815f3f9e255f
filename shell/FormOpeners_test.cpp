#include "shell/FormOpeners.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/StackedForm.h"
#include "testing/EngineTest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stand-ins for the inspection and calibration forms of other subsystems.
class IncomeForm : public MivoForms::StackedForm, public MivoForms::RecordView {
    Q_OBJECT
    Q_PROPERTY(int Action MEMBER action)
    Q_PROPERTY(int MaterialType MEMBER materialType)
    Q_PROPERTY(QString ID MEMBER id)
    Q_PROPERTY(QString MaterialID MEMBER materialId)
public:
    explicit IncomeForm(const QString &name)
    {
        setObjectName(name);
        new MivoForms::MivoCaption(this);
    }
    bool LoadAll(MivoForms::MivoCaption *caption) override
    {
        loadedWith = caption;
        return true;
    }
    // The properties above are bound to these fields, so what an opener writes with setProperty
    // can be read here directly.
    int action = 0, materialType = 0;
    QString id, materialId;
    MivoForms::MivoCaption *loadedWith = nullptr;
};

class Opening : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        FormStack::Clear();
        for (const char *name : {"frmChooseMaterialIncome", "frmMaterialIncomeView", "frmToolCalibration"}) {
            const QString n = QLatin1String(name);
            // n is copied because the loop variable ends before the factory runs. Registering
            // again from this same place replaces the previous test's factory, so the captured
            // fixture is the current one.
            MivoForms::RegisterForm(n, [this, n] {
                auto *f = new IncomeForm(n);
                made.push_back(f);
                return f;
            });
        }
        auto conn = install->connectMain();
        MivoDataBase::TableDecl income{QStringLiteral("ArticleIncome"),
                                       {{QStringLiteral("DepotID"), MivoDataBase::ColumnKind::Integer}},
                                       true,
                                       {}};
        // The installation has it when the incoming subsystem is built in.
        if (!conn->tableNames().contains(income.name, Qt::CaseInsensitive)) {
            for (const QString &sql : MivoDataBase::CreateTableSql(income, GetParam()))
                ASSERT_TRUE(conn->execute(sql)) << conn->lastError().toStdString();
        }
        // Incomes 1 and 2 share depot row 5 and income 3 has none, which covers both the chooser
        // and the view.
        for (auto [id, depot] : {std::pair{1, 5}, std::pair{2, 5}, std::pair{3, 0}})
            ASSERT_TRUE(
                conn->execute("INSERT INTO ArticleIncome (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, DepotID) "
                              "VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 0, ?)",
                              {id, depot}));
    }
    void TearDown() override
    {
        // A form deleted earlier has left a null QPointer, and deleting null does nothing.
        for (const QPointer<IncomeForm> &f : made) delete f.data();
        FormStack::Clear();
        Testing::EngineTest::TearDown();
    }
    std::vector<QPointer<IncomeForm>> made;
};

} // namespace

TEST_P(Opening, StoredIncomeOpensTheChooserOrTheView)
{
    MivoForms::MivoCaption openerCaption;
    MivoForms::StackedForm opener;
    // Starting from a value other than 0 lets the check below prove that the opener resets the
    // bar.
    openerCaption.UpdateStatusInPercent(60);

    ASSERT_TRUE(MivoCommon::ShowMaterialIncome(3, 1, "1", &openerCaption, &opener)) << "two incomes share depot row 5";
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->objectName(), "frmChooseMaterialIncome");
    EXPECT_EQ(made[0]->action, 3);
    EXPECT_EQ(made[0]->materialType, 1);
    EXPECT_EQ(made[0]->id, "1");
    EXPECT_FALSE(opener.isEnabled());
    EXPECT_EQ(openerCaption.percent(), 0);
    opener.setEnabled(true);

    ASSERT_TRUE(MivoCommon::ShowMaterialIncome(4, 1, "3", &openerCaption, &opener)) << "no depot row: the view itself";
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->objectName(), "frmMaterialIncomeView");
    EXPECT_EQ(made[1]->materialId, "3");
    EXPECT_EQ(made[1]->loadedWith, &openerCaption);
    EXPECT_EQ(FormStack::Count(), 2);

    EXPECT_FALSE(MivoCommon::ShowMaterialIncome(4, 7, "3", &openerCaption, &opener))
        << "a type without an income table";
}

TEST_P(Opening, ToolCalibrationIsTheSharedForm)
{
    MivoForms::StackedForm opener;
    // The array starts with rows in it; otherwise the check for none would pass without any
    // clearing.
    MivoCommon::ReturnArray().ReDim(2, 2);
    ASSERT_TRUE(MivoCommon::OpenToolCalibration(2, "14", &opener));
    EXPECT_FALSE(MivoForms::HasReturnRows());
    // The form is on the stack and so in use, which makes SharedForm answer the same instance
    // instead of a new one.
    QWidget *form = MivoForms::SharedForm("frmToolCalibration");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("Action").toInt(), 2);
    EXPECT_EQ(form->property("ID").toString(), "14");
    EXPECT_EQ(FormStack::At(1), form);
    EXPECT_FALSE(opener.isEnabled());
}

TEST_P(Opening, HelpFileOfTheLanguageInTheProgramFolder)
{
    EXPECT_EQ(MivoCommon::HelpFilePath(), MivoCommon::ProgramFolder() + "/pelvarine-en.html");
    // Language 9 yields no file name here, so the default page is expected. The setting is not a
    // member of the fixture, so 2 is set again before the test ends.
    MivoDataBase::SetCurrentLanguageID(9);
    EXPECT_EQ(MivoCommon::HelpFilePath(), MivoCommon::ProgramFolder() + "/pelvarine.html");
    MivoDataBase::SetCurrentLanguageID(2);
}

// The TEST_P cases need this instantiation to run; its parameter is what SetUp passes to
// CreateTableSql.
PELVARINE_BOTH_ENGINES(Opening);

#include "FormOpeners_test.moc"
