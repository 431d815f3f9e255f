/*
 * Checks the rules for a name registered twice, using a small map that asks Admit before it
 * stores, as a real registry must. RegisterFirst and RegisterSecond claim the same key from
 * different places, so running them in varying order and subsystem shows which entry stays and
 * which refusals are recorded.
 */
#include "core/Registration.h"

#include <gtest/gtest.h>
#include <map>

using namespace Registration;

namespace {

// A registry as the shell's are: a name, what it stands for and who registered it.
struct Entry {
    QString value;
    Origin origin;
};
std::map<QString, Entry> registry;

void Register(const QString &key, const QString &value, const Origin &origin)
{
    const auto it = registry.find(key);
    // The pointer leads into the map's own entry, so Admit compares with what is stored now; a
    // refusal leaves that entry untouched.
    if (Admit(QStringLiteral("form"), key, it == registry.end() ? nullptr : &it->second.origin, origin))
        registry[key] = {value, origin};
}

// Two registrations of one subsystem's own, each its own place.
void RegisterFirst() { Register(QStringLiteral("frmA"), QStringLiteral("first"), Here()); }
void RegisterSecond() { Register(QStringLiteral("frmA"), QStringLiteral("second"), Here()); }

class Registrations : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.clear();
        // The messages outlive a test, being kept for the whole process, so they are cleared
        // before and after each one.
        ClearDuplicates();
    }
    void TearDown() override { ClearDuplicates(); }
};

} // namespace

TEST_F(Registrations, ASecondPlaceIsRefusedAndNamedWithTheFirst)
{
    RunSubsystem(QStringLiteral("reference"), RegisterFirst);
    RunSubsystem(QStringLiteral("reference"), RegisterFirst); // run again: no harm
    EXPECT_TRUE(Duplicates().isEmpty());
    RunSubsystem(QStringLiteral("stock"), RegisterSecond);
    EXPECT_EQ(registry[QStringLiteral("frmA")].value, "first") << "the first registration stays";
    ASSERT_EQ(Duplicates().size(), 1);
    const QString message = Duplicates().first();
    // The prefix stops at the colon, so moving the helpers to other lines does not break the test.
    EXPECT_TRUE(message.startsWith("The form \"frmA\" is registered twice: by reference (core/Registration_test.cpp:"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("RegisterFirst()")) << message.toStdString();
    EXPECT_TRUE(message.contains(") and by stock (core/Registration_test.cpp:")) << message.toStdString();
    EXPECT_TRUE(message.contains("RegisterSecond()")) << message.toStdString();
    EXPECT_EQ(Here().subsystem, "") << "the subsystem's name ends with its registration";

    // Outside a subsystem's registration the place alone names it.
    RegisterSecond();
    // The first entry still holds the name, so the same second place is refused and recorded
    // again.
    ASSERT_EQ(Duplicates().size(), 2);
    EXPECT_TRUE(Duplicates()[1].contains("and by core/Registration_test.cpp:")) << Duplicates()[1].toStdString();
}

TEST_F(Registrations, AStandInReplacesWhateverIsRegisteredAndStays)
{
    const Origin standIn = StandIn();
    Register(QStringLiteral("frmA"), QStringLiteral("stand-in"), standIn);
    // Admit answers false here without recording a message, which the final check relies on.
    RegisterFirst();
    EXPECT_EQ(registry[QStringLiteral("frmA")].value, "stand-in") << "a stand-in set up first is kept";
    registry.clear();
    RegisterFirst();
    Register(QStringLiteral("frmA"), QStringLiteral("stand-in"), standIn);
    EXPECT_EQ(registry[QStringLiteral("frmA")].value, "stand-in");
    EXPECT_TRUE(Duplicates().isEmpty());
}
