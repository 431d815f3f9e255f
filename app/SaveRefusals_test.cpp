// Every save checks inside its own action what its form checks before it:
// the right of the command it belongs to and the quantities it takes, so no
// caller stores what the form would refuse. However a save fails, the user
// is told the cause: no right, a check's message, or the lost connection.

#include "app/SaveServices_test.h"
#include "app/Subsystems.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Login.h"
#include "database/Transactions.h"
#include "incoming/save/IncomeLots.h"
#include "sampling_controls/store/SamplingRows.h"
#include "shell/records/Rights.h"
#include "testing/OwnServer.h"
#include "testing/TableFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace SaveTesting;

QStringList Shown(Testing::RecordingPresenter &presenter)
{
    QCoreApplication::processEvents();
    QStringList out;
    for (const auto &b : presenter.boxes) out << b.text;
    for (const auto &r : presenter.reports) out << r.text;
    presenter.boxes.clear();
    presenter.reports.clear();
    return out;
}

class Saves : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        App::RegisterSubsystems();
        // Message keys are shown as they are.
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
        // A clerk with no menu item and no permission, as the database says.
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));
        ASSERT_TRUE(SeedRows(*direct)) << direct->lastError().toStdString();
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        Testing::TableTest::TearDown();
    }
    QStringList shown() { return Shown(*presenter); }
    void grantEverything()
    {
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable",
                  {900, 1, true});
    }
};

TEST(SaveRightsOfKinds, EveryRecordKindBelongsToACommand)
{
    App::RegisterSubsystems();
    for (const int code : MivoForms::RecordKindCodes())
        EXPECT_FALSE(MivoForms::FindRecordKind(code)->commands.isEmpty())
            << "kind " << code << " (" << MivoForms::FindRecordKind(code)->table.toStdString()
            << ") is saved by every logged-in user";
}

TEST_P(Saves, WithoutTheRightOfItsCommandEverySaveIsRefusedAndWritesNothing)
{
    const QString before = Fingerprint(*direct);
    for (const Service &service : Services()) {
        EXPECT_FALSE(service.save()) << service.name;
        EXPECT_EQ(shown(), QStringList{"NoRight"}) << service.name;
        EXPECT_EQ(Fingerprint(*direct), before) << service.name;
    }
    for (const auto &[code, values] : KindSaves()) {
        QString id;
        EXPECT_FALSE(MivoForms::RecordSave(code).Save(1, values, id)) << "kind " << code;
        EXPECT_EQ(shown(), QStringList{"NoRight"}) << "kind " << code;
        EXPECT_TRUE(id.isEmpty()) << "kind " << code;
    }
    EXPECT_EQ(Fingerprint(*direct), before);

    // The same calls write for a user with the rights: the refusals were the
    // rights' alone.
    grantEverything();
    for (const Service &service : Services()) {
        const QString was = Fingerprint(*direct);
        EXPECT_TRUE(service.save()) << service.name << ": " << shown().join(u'|').toStdString();
        EXPECT_NE(Fingerprint(*direct), was) << service.name;
    }
}

TEST_P(Saves, TheSamplingRowsAreStoredOnlyInsideTheirInspectionsSave)
{
    MivoSamplingControls::SamplingRows rows;
    rows.stored = rows.withHeader = true;
    rows.headerTable = QStringLiteral("ArticleSampling");
    rows.header = {{QStringLiteral("TestType"), QStringLiteral("3")}};
    const QString before = Fingerprint(*direct);
    QString samplingId;
    EXPECT_FALSE(MivoSamplingControls::WriteSamplingRows(rows, QStringLiteral("1"), false, samplingId));
    EXPECT_EQ(Fingerprint(*direct), before);
}

// A lot of the inspection with the quantity.
QStringList LotOf(const QString &quantity)
{
    QStringList lot(MivoIncoming::LotColumns);
    lot[MivoIncoming::LotKey] = QStringLiteral("1");
    lot[MivoIncoming::LotQuantity] = quantity;
    lot[MivoIncoming::LotWarehouseID] = QStringLiteral("1");
    lot[MivoIncoming::LotParentID] = QStringLiteral("1");
    lot[MivoIncoming::LotIsolator] = QStringLiteral("False");
    return lot;
}

TEST_P(Saves, EverySaveRefusesTheQuantitiesItsFormRefuses)
{
    grantEverything();
    using namespace MivoStock;
    // Each save with the quantity, and the message key its form answers for
    // an empty text, a text that is no number, a negative quantity, 0 and
    // one too large to store (none: nothing refused, and the line is left
    // alone: nothing written either way).
    const struct {
        const char *name;
        std::function<bool(const QString &)> save;
        const char *empty, *text, *negative, *zero, *large;
        // A quantity finer than the four decimals a quantity keeps: refused
        // by the services that read the quantity's text, and rounded to 0 by
        // the boxes that hand the others their value.
        const char *fine;
    } saves[] = {
        // A service handed the value its form read: a text that is no
        // number never reaches it (its box refuses it).
        {"inspection",
         [](const QString &q) {
             const std::optional<Currency> value = Handed(q);
             return value && MivoIncoming::IncomeDoAction(Inspection(*value));
         },
         nullptr, nullptr, "QuantityGreaterThanZero", "QuantityGreaterThanZero", "QuantityTooLarge",
         "QuantityGreaterThanZero"},
        {"inspection's lot",
         [](const QString &q) {
             MivoIncoming::IncomeSaveInput in = Inspection(Currency::fromInt(5));
             in.lots = {LotOf(q)};
             return MivoIncoming::IncomeDoAction(in);
         },
         "LotQuantityGreaterThanZero", "LotQuantityGreaterThanZero", "LotQuantityGreaterThanZero",
         "LotQuantityGreaterThanZero", "LotQuantityTooLarge", "LotQuantityGreaterThanZero"},
        {"purchase invoice",
         [](const QString &q) {
             QString id;
             return MivoInvoices::SaveInvoice(PurchaseInvoice(q), id);
         },
         "EnterDigitQuantity", "EnterDigitQuantity", "QuantityGreaterThanZero", "QuantityGreaterThanZero",
         "QuantityTooLarge", "QuantityGreaterThanZero"},
        {"stock issue",
         [](const QString &q) {
             const std::optional<Currency> value = Handed(q);
             return value && SaveIssue(StockRowOne(), Issue(*value));
         },
         nullptr, nullptr, "QuantityGreaterThanZero", "QuantityGreaterThanZero", "QuantityTooLarge",
         "QuantityGreaterThanZero"},
        {"stock block", [](const QString &q) { return SaveBlock(StockRowOne(), {NewBlockLine(q)}); }, nullptr,
         "EnterDigitQuantity", "QuantityGreaterThanZero", nullptr, "QuantityTooLarge", "NumberTooFine"},
        {"booking", [](const QString &q) { return BookLines(1, {ManualLine(q)}).saved; }, nullptr, "EnterDigitQuantity",
         "QuantityGreaterThanZero", nullptr, "QuantityTooLarge", "NumberTooFine"},
        // A row left empty or at 0 is left alone: a call of only such rows
        // says that it had nothing to do.
        {"move into the isolator", MoveIntoIsolator, "NothingToMove", "EnterDigitQuantity", "QuantityGreaterThanZero",
         "NothingToMove", "QuantityTooLarge", "NumberTooFine"},
        {"isolator decision", DecideInIsolator, "NothingToDecide", "EnterDigitQuantity", "QuantityGreaterThanZero",
         "NothingToDecide", "QuantityTooLarge", "NumberTooFine"},
        {"returned material booking", BookReturned, "NothingToBook", "EnterDigitQuantity", "QuantityGreaterThanZero",
         "NothingToBook", "QuantityTooLarge", "NumberTooFine"},
    };
    const QString before = Fingerprint(*direct);
    for (const auto &s : saves) {
        const std::pair<const char *, const char *> quantities[] = {
            {"", s.empty},      {"five", s.text},    {"-5", s.negative},
            {"0", s.zero},      {"0.00001", s.fine}, {"1e20", s.large},
            {"1e308", s.large}, {"-1e308", s.large}, {"99999999999999999999", s.large}};
        for (const auto &[quantity, key] : quantities) {
            const std::string label = std::string(s.name) + " with \"" + quantity + "\"";
            const bool saved = s.save(QString::fromLatin1(quantity));
            const QStringList messages = shown();
            if (key) {
                EXPECT_FALSE(saved) << label;
                EXPECT_EQ(messages, QStringList{QString::fromLatin1(key)}) << label;
            } else {
                EXPECT_TRUE(messages.isEmpty()) << label << ": " << messages.join(u'|').toStdString();
            }
            EXPECT_EQ(Fingerprint(*direct), before) << label;
        }
    }
}

PELVARINE_BOTH_ENGINES(Saves);

// The saves with the database server stopped under the running program: each
// names the lost connection (never a missing right), and nothing is written.
TEST(SavesWithoutServer, EverySaveNamesTheLostConnectionAndWritesNothing)
{
    Testing::OwnServer server;
    ASSERT_TRUE(server.ok()) << "no PostgreSQL server could be started: run the tests through scripts/test.sh";
    Testing::RecordingPresenter presenter;
    auto install = server.install();
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    ASSERT_TRUE(Testing::UseInstallation(*install));
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    App::RegisterSubsystems();
    QString before;
    {
        auto direct = install->connectMain();
        ASSERT_TRUE(SeedRows(*direct));
        before = Fingerprint(*direct);
    }
    // Up, the clerk's rights are read and refused; down, they are unread.
    MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));
    EXPECT_EQ(MivoForms::KindRightAnswer(6), MivoForms::RightAnswer::Refused);
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(MivoForms::KindRightAnswer(6), MivoForms::RightAnswer::Unread);
    Shown(presenter);

    const auto named = [&](const std::string &what) {
        const QStringList messages = Shown(presenter);
        ASSERT_EQ(messages.size(), 1) << what << ": " << messages.join(u'|').toStdString();
        // The key, with the cause: the server that cannot be reached.
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DatabaseConnectionLost"))
                    && messages[0].contains("127.0.0.1"))
            << what << ": " << messages[0].toStdString();
    };
    for (const Service &service : Services()) {
        EXPECT_FALSE(service.save()) << service.name;
        named(service.name);
    }
    for (const auto &[code, values] : KindSaves()) {
        QString id;
        EXPECT_FALSE(MivoForms::RecordSave(code).Save(1, values, id)) << "kind " << code;
        named("kind " + std::to_string(code));
    }
    // The same for a user with every right.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    for (const Service &service : Services()) {
        EXPECT_FALSE(service.save()) << service.name;
        named(service.name);
    }
    MivoForms::SetCommandRightCheck({});

    // A login says why nobody can log in now.
    MivoDataBase::SetCurrentUser(QString(), QString());
    EXPECT_FALSE(MivoDataBase::SetMainUser(QStringLiteral("admin"), QStringLiteral("secret"), 0));
    const QStringList login = Shown(presenter);
    ASSERT_EQ(login.size(), 1);
    EXPECT_TRUE(login[0].startsWith(QStringLiteral("LoginConnectionLost")) && login[0].contains("127.0.0.1"))
        << login[0].toStdString();

    ASSERT_TRUE(server.start());
    {
        auto direct = install->connectMain();
        EXPECT_EQ(Fingerprint(*direct), before);
    }
    MivoCommon::SetMessageLookup({});
    MivoDataBase::SetCurrentUser(QString(), QString());
    Testing::LeaveInstallation();
    install.reset();
}

} // namespace
