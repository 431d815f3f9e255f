// The program's registrations read through the form registry by form-type
// code and the menu dispatcher, with stand-in forms for the subsystems that
// are not built in.

#include "shell/MenuDispatcher.h"

#include "app/RegisterAfresh_test.h"
#include "app/Setup.h"
#include "app/Subsystems.h"
#include "common/Messages.h"
#include "core/Registration.h"
#include "database/Schema.h"
#include "dictionary/DictionaryFiles.h"
#include "invoices/StockLotsChooser.h"
#include "sampling_designer/frmDistributionTest.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/FormStack.h"
#include "testing/TestEnvironment.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace MivoForms;

// A form of another subsystem: it notes each opening property in the order set.
class StandInForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SecondryFormType READ zero WRITE setSecondryFormType)
    Q_PROPERTY(int Action READ zero WRITE setAction)
    Q_PROPERTY(int MaterialType READ zero WRITE setMaterialType)
    Q_PROPERTY(bool StartPosition READ no WRITE setStartPosition)
    Q_PROPERTY(bool OutgoingInvoise READ no WRITE setOutgoingInvoise)
    Q_PROPERTY(bool LongPlan READ no WRITE setLongPlan)
public:
    int zero() const { return 0; }
    bool no() const { return false; }
    void setSecondryFormType(int v) { set << QString("SecondryFormType=%1").arg(v); }
    void setAction(int v) { set << QString("Action=%1").arg(v); }
    void setMaterialType(int v) { set << QString("MaterialType=%1").arg(v); }
    void setStartPosition(bool v) { set << QString("StartPosition=%1").arg(v); }
    void setOutgoingInvoise(bool v) { set << QString("OutgoingInvoise=%1").arg(v); }
    void setLongPlan(bool v) { set << QString("LongPlan=%1").arg(v); }
    QStringList set;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormStack::Clear();
        ASSERT_TRUE(AppTesting::RegisterAfresh()) << App::RegistrationFailures().join("\n").toStdString();
        // The rights themselves are tested with the lists; here every command may run.
        SetCommandRightCheck([](const QString &) { return true; });
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    // What a test registered of its own (stand-in forms, record kinds 98
    // and 99, menu commands) goes again: the tests after it find what the
    // program registers, as when each runs alone.
    void TearDown() override
    {
        FormStack::Clear();
        EXPECT_TRUE(AppTesting::RegisterAfresh()) << App::RegistrationFailures().join("\n").toStdString();
        SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
    }
    // Opens as the main window does: properties by name in the fixed order.
    MenuFormOpener recordingOpener()
    {
        return [this](QWidget *form, int action, int material, int type, bool sp) {
            if (type) form->setProperty("SecondryFormType", type);
            if (action) form->setProperty("Action", action);
            if (material) form->setProperty("MaterialType", material);
            if (sp) form->setProperty("StartPosition", true);
            opened.push_back(form);
            return true;
        };
    }
    std::vector<QWidget *> opened;
    Testing::RecordingPresenter presenter;
};

TEST_F(RegistryTest, SharedRecordFormsAreOneObjectPerFormAndOthersNew)
{
    QWidget *single = CreateFormByType(16);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->objectName(), "frmCommonSingle");
    for (int code : {45, 53, 54, 55}) EXPECT_EQ(CreateFormByType(code), single) << code;
    QWidget *role = CreateFormByType(38);
    ASSERT_NE(role, nullptr);
    for (int code : {56, 62}) EXPECT_EQ(CreateFormByType(code), role) << code;

    // Not built in yet: none, never a crash.
    RegisterRecordKind(ListKind(99, "NotInstalled", "frmNotInstalled", "", ""));
    EXPECT_EQ(CreateFormByType(99), nullptr);
    RegisterForm("frmNotInstalled", [] { return new StandInForm; });
    QWidget *first = CreateFormByType(99), *second = CreateFormByType(99);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    delete first;
    delete second;

    for (int code : {0, 3, 5, 9, 12, 19, 44, 58, 59, 63, -1}) EXPECT_EQ(CreateFormByType(code), nullptr) << code;
}

TEST_F(RegistryTest, MaterialTypesAndParentChoosers)
{
    const std::pair<int, int> types[] = {{1, 47}, {3, 48},  {4, 49},  {5, 25},  {6, 50}, {8, 41},
                                         {9, 41}, {10, 52}, {11, 23}, {12, 51}, {2, 0},  {7, 0}};
    for (const auto &[material, code] : types) EXPECT_EQ(GetMaterialFormType(material), code) << material;

    const std::pair<std::pair<int, int>, int> choosers[] = {{{3, 10}, 52}, {{1, 8}, 41}, {{6, 0}, 25}, {{10, 0}, 41}};
    for (const auto &[args, code] : choosers) {
        QWidget *chooser = CreateParentChooser(args.first, args.second);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->objectName(), "frmCommon");
        EXPECT_EQ(chooser->property("SecondryFormType").toInt(), code);
        delete chooser;
    }
    EXPECT_EQ(CreateParentChooser(8, 0), nullptr);
    {
        std::unique_ptr<QWidget> tree(CreateParentChooser(11, 0));
        EXPECT_TRUE(tree && tree->objectName() == "frmDepartments");
    }
}

TEST_F(RegistryTest, CommandsOpenTheirSharedFormWithTheirProperties)
{
    EXPECT_TRUE(RunMenuCommand("Suppliers", nullptr, recordingOpener()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], SharedForm("frmCommon"));
    EXPECT_EQ(opened[0]->property("SecondryFormType").toInt(), 56);
    EXPECT_TRUE(opened[0]->property("StartPosition").toBool());

    // Exact names only.
    for (const char *name : {"suppliers", "Suppliers ", "", "NoSuchCommand"}) {
        EXPECT_TRUE(RunMenuCommand(name, nullptr, recordingOpener())) << name;
        EXPECT_EQ(opened.size(), 1u) << name;
    }
    EXPECT_TRUE(presenter.boxes.empty());

    auto *income = new StandInForm;
    auto *invoices = new StandInForm;
    ReplaceForm("frmMaterialIncome", [income] { return income; });
    ReplaceForm("frmInvoices", [invoices] { return invoices; });
    EXPECT_TRUE(RunMenuCommand("WareIncomeConsumables", nullptr, recordingOpener()));
    EXPECT_EQ(income->set, QStringList({"MaterialType=3"}));
    EXPECT_TRUE(RunMenuCommand("CancelInvoice", nullptr, recordingOpener()));
    EXPECT_EQ(invoices->set, QStringList({"OutgoingInvoise=0", "Action=3", "StartPosition=1"}));
}

// Openers reach these forms by their registered name and call them through
// a type: the form the program registers under the name is of it.
TEST_F(RegistryTest, FormsReachedByNameOfferWhatTheirOpenersCall)
{
    const std::pair<const char *, std::function<bool(QWidget *)>> forms[] = {
        {"frmDistributionTest", [](QWidget *f) { return qobject_cast<MivoDesigner::frmDistributionTest *>(f); }},
        {"frmMaterialIncomeView", [](QWidget *f) { return dynamic_cast<RecordView *>(f); }},
        {"frmProductControlView", [](QWidget *f) { return dynamic_cast<RecordView *>(f); }},
        {"frmLotPassedOperation", [](QWidget *f) { return dynamic_cast<RecordView *>(f); }},
        {"frmInvoices", [](QWidget *f) { return dynamic_cast<ChooserButtons *>(f); }},
        {"frmOrders", [](QWidget *f) { return dynamic_cast<ChooserButtons *>(f); }},
        {"frmDepartments", [](QWidget *f) { return dynamic_cast<ChooserButtons *>(f); }},
        {"frmCommon", [](QWidget *f) { return dynamic_cast<ChooserButtons *>(f); }},
        {"frmStockProductsOut", [](QWidget *f) { return dynamic_cast<MivoInvoices::StockLotsChooser *>(f); }},
    };
    for (const auto &[name, offers] : forms) {
        std::unique_ptr<QWidget> form(NewForm(QString::fromLatin1(name)));
        ASSERT_NE(form, nullptr) << name;
        EXPECT_TRUE(offers(form.get())) << name;
    }
}

TEST_F(RegistryTest, UnavailableFormsAreReportedAndNeverOpened)
{
    EXPECT_TRUE(IsMenuCommandAvailable("Customers"));
    EXPECT_TRUE(IsMenuCommandAvailable("Help"));
    EXPECT_FALSE(IsMenuCommandAvailable("customers"));

    // A command of a subsystem not built yet: disabled, and running it says so.
    DeclarePlannedCommand({"NotBuiltYet", "frmNotBuiltYet", 0, 2});
    EXPECT_TRUE(IsPlannedCommand("NotBuiltYet"));
    EXPECT_EQ(FindMenuCommand("NotBuiltYet"), nullptr);
    EXPECT_FALSE(IsMenuCommandAvailable("NotBuiltYet"));
    EXPECT_TRUE(RunMenuCommand("NotBuiltYet", nullptr, recordingOpener()));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "FormNotAvailable");
    // Its form alone does not make it run: only its subsystem's command does.
    ReplaceForm("frmNotBuiltYet", [] { return new StandInForm; });
    EXPECT_FALSE(IsMenuCommandAvailable("NotBuiltYet"));

    // The list of a record kind needs the kind's table and its record form.
    RecordKind kind = ListKind(98, FindRecordKind(56)->table, "frmNotBuiltCard", "", "");
    RegisterRecordKind(kind);
    RegisterMenuCommand({"NotBuiltList", "frmCommon", 98, 0, 0, true});
    EXPECT_FALSE(IsMenuCommandAvailable("NotBuiltList"));
    EXPECT_TRUE(RunMenuCommand("NotBuiltList", nullptr, recordingOpener()));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(presenter.boxes.size(), 2u);
    RegisterForm("frmNotBuiltCard", [] { return new StandInForm; });
    EXPECT_TRUE(IsMenuCommandAvailable("NotBuiltList"));
    for (int code : {6, 7, 38, 56, 62}) EXPECT_TRUE(IsRecordKindAvailable(code)) << code;
    RegisterRecordKind(ListKind(99, "NotInstalled", "frmNotInstalled", "", ""));
    for (int code : {99, 0, 3}) EXPECT_FALSE(IsRecordKindAvailable(code)) << code;
    EXPECT_TRUE(IsRecordKindAvailable(17)) << "tests have their table and their editor";
    EXPECT_TRUE(App::RegistrationFailures().isEmpty());
}

TEST_F(RegistryTest, EveryMenuItemIsOneCommandRegisteredOrPlanned)
{
    std::set<QString> parents, items;
    for (const QStringList &row : Dictionary::Rows("menu")) parents.insert(row.value(1));
    for (const QStringList &row : Dictionary::Rows("menu"))
        if (!parents.count(row.value(0))) items.insert(row.value(2));
    QStringList known = MenuCommandNames() + PlannedCommandNames();
    EXPECT_EQ(QSet<QString>(known.begin(), known.end()).size(), known.size());
    known.sort();
    QStringList leaves(items.begin(), items.end());
    leaves.sort();
    EXPECT_EQ(known, leaves);
    EXPECT_EQ(known.size(), 76);

    // Every subsystem is built: no menu item waits for one.
    EXPECT_TRUE(PlannedCommandNames().isEmpty()) << PlannedCommandNames().join(QLatin1Char(' ')).toStdString();

    // A subsystem built later registers its command of a planned name: it
    // takes the planned one's place, and that is no duplicate.
    const QString planned = QStringLiteral("PlannedForLater");
    DeclarePlannedCommand({planned, "frmPlannedForLater", 0, 0});
    ASSERT_TRUE(IsPlannedCommand(planned));
    RegisterMenuCommand({planned, "frmBuiltNow"});
    EXPECT_FALSE(IsPlannedCommand(planned));
    EXPECT_FALSE(PlannedCommandNames().contains(planned));
    EXPECT_EQ(FindMenuCommand(planned)->form, "frmBuiltNow");
    EXPECT_TRUE(App::RegistrationFailures().isEmpty());
}

// A second registration of a name from another place is refused, named with
// the first, and stops the program's start; the subsystems registering again
// from their own places is no duplicate.
TEST_F(RegistryTest, DuplicateRegistrationsStopTheStartNamingBoth)
{
    ASSERT_TRUE(App::RegisterSubsystems());
    struct Case {
        std::function<void()> registerAgain;
        const char *what, *first;
    };
    const Case cases[] = {
        {[] {
             RegisterMenuCommand({"Suppliers", "frmCommon", 56});
         },
         "The menu command \"Suppliers\"", "by reference (reference/ReferenceKinds.cpp:"},
        {[] { RegisterForm("frmCommon", [] { return new StandInForm; }); }, "The form \"frmCommon\"",
         "by shell (shell/ShellRegistrations.cpp:"},
        {[] { RegisterRecordKind(ListKind(17, "Test", "frmTestCopy", "", "")); }, "The record kind \"17 (table Test)\"",
         "by tests (tests/TestKinds.cpp:"},
    };
    for (const Case &c : cases) {
        Registration::ClearDuplicates();
        c.registerAgain();
        const QStringList failures = App::RegistrationFailures();
        ASSERT_EQ(failures.size(), 1) << c.what;
        const std::string message = failures[0].toStdString();
        EXPECT_TRUE(failures[0].startsWith(QString::fromLatin1(c.what) + " is registered twice: ")) << message;
        EXPECT_TRUE(failures[0].contains(QString::fromLatin1(c.first))) << message;
        EXPECT_TRUE(failures[0].contains(" and by app/Registrations_test.cpp:")) << message;
    }
    EXPECT_EQ(FindMenuCommand("Suppliers")->formType, 56);
    EXPECT_EQ(FindRecordKind(17)->cardForm, "frmTest") << "the first registration stays";

    // The program shows the refused registration and does not start.
    EXPECT_FALSE(Setup::StartProgram());
    ASSERT_EQ(presenter.reports.size(), 1u);
    EXPECT_TRUE(presenter.reports[0].text.contains("The record kind \"17 (table Test)\" is registered twice"));
}

// The program registers on a thread of its own while the application object
// is built: what it finds there is what the registration on the main thread
// makes, a duplicate is refused the same way, and a later registration runs
// again as ever.
TEST_F(RegistryTest, RegistrationAheadMakesWhatTheMainThreadMakes)
{
    const QStringList commands = MenuCommandNames();
    const QList<int> kinds = RecordFormTypes();
    const int stamp = MivoDataBase::DeclaredSchemaStamp();
    auto clear = [] {
        ClearFormRegistry();
        ClearRecordKinds();
        ClearMenuCommands();
        Registration::ClearDuplicates();
    };

    clear();
    App::RegisterSubsystemsAhead();
    ASSERT_TRUE(App::RegisterSubsystems()) << App::RegistrationFailures().join("\n").toStdString();
    EXPECT_EQ(MenuCommandNames(), commands);
    EXPECT_EQ(RecordFormTypes(), kinds);
    EXPECT_TRUE(IsFormRegistered("frmCommon"));
    EXPECT_EQ(FindRecordKind(17)->cardForm, "frmTest");
    EXPECT_EQ(MivoDataBase::DeclaredSchemaStamp(), stamp);
    EXPECT_EQ(stamp, MivoDataBase::SchemaStampOf(MivoDataBase::RegisteredTables()));
    ASSERT_TRUE(App::RegisterSubsystems()) << "registering again from the same places";
    EXPECT_EQ(MenuCommandNames(), commands);

    // A name taken before the registration ahead: its subsystem's entry is
    // refused, naming both places, once the registration is taken over.
    clear();
    RegisterMenuCommand({"Suppliers", "frmCommon", 56});
    App::RegisterSubsystemsAhead();
    EXPECT_FALSE(App::RegisterSubsystems());
    const QStringList failures = App::RegistrationFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures[0].startsWith("The menu command \"Suppliers\" is registered twice: by app/Registrations_test.cpp:"))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("by reference (reference/ReferenceKinds.cpp:")) << failures[0].toStdString();
    Registration::ClearDuplicates();
}

TEST_F(RegistryTest, AKindIsAvailableWhenItsTableAndItsCardAreRegistered)
{
    EXPECT_TRUE(IsRecordKindAvailable(38));
    EXPECT_TRUE(IsRecordKindAvailable(53));
    RegisterRecordKind(ListKind(98, FindRecordKind(56)->table, "frmNotBuiltCard", "", ""));
    EXPECT_FALSE(IsRecordKindAvailable(98)) << "no card yet";
    RegisterRecordKind(ListKind(99, "NotInstalled", "frmNotInstalled", "", ""));
    EXPECT_FALSE(IsRecordKindAvailable(99)) << "neither table nor card";
    EXPECT_FALSE(IsRecordKindAvailable(3)) << "no such kind";
    // What the menu asks of a command that lists a kind.
    RegisterMenuCommand({"NotBuiltList", "frmCommon", 98, 0, 0, true});
    EXPECT_TRUE(IsMenuCommandKindAvailable("Suppliers"));
    EXPECT_FALSE(IsMenuCommandKindAvailable("NotBuiltList"));
    RegisterForm("frmNotBuiltCard", [] { return new StandInForm; });
    EXPECT_TRUE(IsRecordKindAvailable(98));
    EXPECT_TRUE(IsMenuCommandKindAvailable("NotBuiltList"));
    EXPECT_TRUE(IsMenuCommandKindAvailable("About"));
    EXPECT_FALSE(IsMenuCommandKindAvailable("NoSuchCommand"));
    // Every kind with a card names its table; shared cards serve several kinds.
    for (int code : RecordFormTypes()) EXPECT_FALSE(FindRecordKind(code)->table.isEmpty()) << code;
    for (int code : {1, 16, 38, 45, 46, 53, 54, 55, 56, 62}) EXPECT_TRUE(IsSharedFormType(code)) << code;
    EXPECT_EQ(RecordFormTypes().size(), 42); // with the stand-in kinds 98 and 99
}

} // namespace

#include "Registrations_test.moc"
