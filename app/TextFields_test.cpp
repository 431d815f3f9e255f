// Texts within their fields, with every table declared as the program
// declares them: a text one over its declared length, of 100,000
// characters or with a zero byte is refused by the save of every record
// kind (its number), of a user (the name) and of an inspection (the lot
// number), naming the field and writing nothing; a text of exactly the
// length is stored whole.

#include "app/SaveServices_test.h"
#include "app/Subsystems.h"
#include "common/Messages.h"
#include "database/CurrentUser.h"
#include "database/TextRules.h"
#include "incoming/save/IncomeLots.h"
#include "shell/records/Rights.h"
#include "testing/TableFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace SaveTesting;

// The fixture prepares the global state the saves depend on: the declared tables, a message lookup
// that spells out its parameters, a current user, a rights check that passes, and seeded rows.
// Each test then sends the cases of Texts() through a different save path: the record save of each
// kind, the inspection or the user save. A case with a message must fail, show exactly that
// message and leave the database fingerprint unchanged, while the case without one must succeed.
// The expected messages depend on the lookup set in SetUp, so the two have to be changed together.
class TextFields : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure()) return;
        App::RegisterSubsystems();
        // The refusals of a text with their parameters, other keys as they are.
        MivoCommon::SetMessageLookup([](const QString &key) {
            // The placeholders are filled in order with field, table and length, so a Number of
            // length 50 in table X gives "TextTooLongForField: Number (X) 50", the form Texts()
            // builds.
            if (key == QLatin1String("TextWithZeroByte")) return key + QStringLiteral(": ### (###)");
            return key == QLatin1String("TextTooLongForField") ? key + QStringLiteral(": ### (###) ###") : key;
        });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        ASSERT_TRUE(SeedRows(*direct)) << direct->lastError().toStdString();
    }
    void TearDown() override
    {
        // The lookup, the rights check and the user are set through free functions, not held in
        // the fixture, so they would carry over into later tests if not put back.
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        Testing::TableTest::TearDown();
    }
    // Returns the messages since the last call, boxes before reports, and empties both lists, so
    // that one case's refusal is not counted for the next. Pending events run first to let posted
    // messages arrive, and a report is cut at its first '#'.
    QStringList shown()
    {
        QCoreApplication::processEvents();
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        for (const auto &r : presenter->reports) out << r.text.section(u'#', 0, 0);
        presenter->boxes.clear();
        presenter->reports.clear();
        return out;
    }
};

// The hostile texts for a field of the length, each with the message it
// earns (empty: stored).
std::vector<std::pair<QString, QString>> Texts(int length, const QString &field, const QString &table)
{
    const QString where = field + QStringLiteral(" (") + table + u')';
    const QString tooLong = QStringLiteral("TextTooLongForField: ") + where + u' ' + QString::number(length);
    // For length 100 these are 101 sevens, 100,000 sevens, four characters with a zero in third
    // place, and 100 sevens. The accepted text comes last, after the refusals have been compared
    // with an unchanged database.
    return {{QString(length + 1, u'7'), tooLong},
            {QString(100000, u'7'), tooLong},
            {QStringLiteral("N-") + QChar(0) + QStringLiteral("1"), QStringLiteral("TextWithZeroByte: ") + where},
            {QString(length, u'7'), QString()}};
}

TEST_P(TextFields, EveryRecordKindRefusesANumberItsFieldCannotHold)
{
    int kinds = 0;
    for (const auto &[code, values] : KindSaves()) {
        const QString table = MivoForms::FindRecordKind(code)->table;
        const MivoDataBase::DeclaredText *number = MivoDataBase::DeclaredTextColumn(table, QStringLiteral("Number"));
        // Left out are kinds whose table declares no Number, whose Number has no length limit to
        // exceed (0), or whose save does not write that column.
        if (!number || number->length == 0 || !values.columns.contains(QStringLiteral("Number"))) continue;
        ++kinds;
        for (const auto &[text, message] : Texts(number->length, number->name, table)) {
            SCOPED_TRACE("kind " + std::to_string(code) + " (" + table.toStdString() + "), "
                         + std::to_string(text.size()) + " characters");
            // A copy for each case, so that only the number differs from values known to save.
            MivoForms::RecordValues hostile = values;
            hostile.Set(QStringLiteral("Number"), text);
            const QString before = Fingerprint(*direct);
            QString id;
            const bool saved = MivoForms::RecordSave(code).Save(1, hostile, id);
            if (message.isEmpty()) {
                EXPECT_TRUE(saved) << shown().join(' ').toStdString();
                EXPECT_EQ(rows("SELECT LENGTH(Number) FROM " + table + " WHERE ObjectID = " + id),
                          QStringList{QString::number(text.size())});
                continue;
            }
            EXPECT_FALSE(saved);
            EXPECT_TRUE(id.isEmpty());
            EXPECT_EQ(shown(), QStringList{message});
            EXPECT_EQ(Fingerprint(*direct), before);
        }
    }
    // Keeps the test from passing without testing anything, should the skip above ever leave out
    // nearly every kind.
    EXPECT_GT(kinds, 10) << "the record kinds with a number";
}

TEST_P(TextFields, TheInspectionRefusesALotNumberItsFieldCannotHold)
{
    for (const auto &[text, message] : Texts(100, QStringLiteral("LotNumber"), QStringLiteral("ArticleStore"))) {
        SCOPED_TRACE(std::to_string(text.size()) + " characters");
        MivoIncoming::IncomeSaveInput in = Inspection(Currency::fromInt(5));
        // Columns not set here stay empty. The lot's quantity of 5 equals the amount given to
        // Inspection().
        QStringList lot(MivoIncoming::LotColumns);
        lot[MivoIncoming::LotKey] = QStringLiteral("1");
        lot[MivoIncoming::LotQuantity] = QStringLiteral("5");
        lot[MivoIncoming::LotWarehouseID] = lot[MivoIncoming::LotParentID] = QStringLiteral("1");
        lot[MivoIncoming::LotIsolator] = QStringLiteral("False");
        in.lots = {lot};
        in.lotNumber = text;
        const QString before = Fingerprint(*direct);
        const bool saved = MivoIncoming::IncomeDoAction(in);
        if (message.isEmpty()) {
            EXPECT_TRUE(saved) << shown().join(' ').toStdString();
            // The query has no filter, so the single result also shows that none of the refused
            // attempts left a lot behind.
            EXPECT_EQ(rows("SELECT LENGTH(LotNumber) FROM ArticleStore"), QStringList{"100"});
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(shown(), QStringList{message});
        EXPECT_EQ(Fingerprint(*direct), before);
    }
}

TEST_P(TextFields, TheUserSaveRefusesANameItsFieldCannotHold)
{
    const MivoDataBase::DeclaredText *name = MivoDataBase::DeclaredTextColumn("MivoUser", "UserName");
    ASSERT_NE(name, nullptr);
    // With a length of 0 the text meant to be accepted would be empty, and the case would prove
    // nothing.
    ASSERT_GT(name->length, 0);
    for (const auto &[text, message] : Texts(name->length, name->name, QStringLiteral("MivoUser"))) {
        SCOPED_TRACE(std::to_string(text.size()) + " characters");
        MivoForms::RecordValues values;
        values.Set(QStringLiteral("UserName"), text);
        const QString before = Fingerprint(*direct);
        QString id;
        const bool saved = MivoUsers::UserSave({}, QString()).Save(1, values, id);
        if (message.isEmpty()) {
            EXPECT_TRUE(saved) << shown().join(' ').toStdString();
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(shown(), QStringList{message});
        EXPECT_EQ(Fingerprint(*direct), before);
    }
}

PELVARINE_BOTH_ENGINES(TextFields);

} // namespace
