/*
 * Checks the registry of material descriptions: registering, finding, refusing a second
 * description, and the SQL columns and row colours worked out from them. The registry is shared by
 * the whole test program, so the fixture copies what is registered, empties it before each test
 * and puts the copies back afterwards. Registry tests build their descriptions from one sample,
 * changing a field where two must differ. A refusal is checked in three places: the returned
 * value, the text of today's error log and the list of duplicate registrations.
 */
#include "common/MaterialType.h"
#include "core/Registration.h"

#include "common/ErrorLog.h"
#include "common/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// An empty registry for each test; the runner's registrations come back after.
class MaterialTypeRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTempFolder(dir.filePath("private"));
        Registration::ClearDuplicates();
        // The descriptions are copied by value before the registry is cleared; the pointers from
        // FindMaterialType could not be relied on after that.
        for (qint32 type : RegisteredMaterialTypes()) kept.push_back(*FindMaterialType(type));
        ClearMaterialTypes();
    }
    void TearDown() override
    {
        // What the test registered goes first: a leftover type 7 or 2 would make a differing kept
        // description of the same number a refused duplicate.
        ClearMaterialTypes();
        for (const MaterialTypeInfo &info : kept) RegisterMaterialType(info);
        Registration::ClearDuplicates();
        SetTempFolder(QString());
    }
    // Today's error log as text. A file that cannot be opened reads as empty, so an empty answer
    // also covers the case that no log was written.
    QString log() const
    {
        QFile f(ErrorLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The sample mixes column names with a bare number and quoted texts in its six store columns,
    // so both branches of the column building are used. Two calls with the same arguments give
    // equal descriptions.
    static MaterialTypeInfo Gadget(qint32 type, const char *owner)
    {
        MaterialTypeInfo t;
        t.type = type;
        t.owner = QString::fromLatin1(owner);
        t.materialTable = QStringLiteral("Gadget");
        t.endStoreTable = QStringLiteral("GadgetEndStore");
        t.wizardSteps = {0, 1};
        t.storeColumns = {QStringLiteral("ProductType"), QStringLiteral("StartDate"), QStringLiteral("0"),
                          QStringLiteral("'1'"),         QStringLiteral("LotID"),     QStringLiteral("'0'")};
        t.period = MaterialPeriod::Calibration;
        return t;
    }
    QTemporaryDir dir;
    std::vector<MaterialTypeInfo> kept;
};

TEST_F(MaterialTypeRegistry, ARegisteredDescriptionIsReadByTypeAndOthersAreEmpty)
{
    EXPECT_TRUE(RegisterMaterialType(Gadget(7, "stock")));
    MaterialTypeInfo second = Gadget(2, "stock");
    second.materialTable = QStringLiteral("Widget");
    EXPECT_TRUE(RegisterMaterialType(second));

    ASSERT_NE(FindMaterialType(7), nullptr);
    // The comparison covers every field, the owner included.
    EXPECT_EQ(*FindMaterialType(7), Gadget(7, "stock"));
    EXPECT_EQ(MaterialTypeOf(2).materialTable, "Widget");
    EXPECT_TRUE(MaterialTypeOf(7).IsCalibrated());
    EXPECT_TRUE(MaterialTypeOf(7).HasPeriod());
    EXPECT_FALSE(MaterialTypeOf(7).HasServiceTime());
    // Type 7 was registered before type 2, so this also proves the sorting.
    EXPECT_EQ(RegisteredMaterialTypes(), (std::vector<qint32>{2, 7}));

    // A type nobody registered reads as a description with nothing in it.
    for (qint32 type : {0, 1, 8, -1}) {
        EXPECT_EQ(FindMaterialType(type), nullptr) << type;
        // The empty description has type 0, not the number asked for: MaterialTypeOf(8).type is 0.
        EXPECT_EQ(MaterialTypeOf(type), MaterialTypeInfo()) << type;
        EXPECT_FALSE(MaterialTypeOf(type).ParentIsDepartment()) << type;
    }
    ClearMaterialTypes();
    EXPECT_EQ(FindMaterialType(7), nullptr);
    EXPECT_TRUE(RegisteredMaterialTypes().empty());
}

// The content decides, not the place of the call: the equal repeat comes from another source line
// and is accepted, while a description differing in one field is refused.
TEST_F(MaterialTypeRegistry, ATypeRegisteredTwiceKeepsTheFirstAndReportsBoth)
{
    ASSERT_TRUE(RegisterMaterialType(Gadget(7, "stock")));
    // A repeated start registers the same description again: nothing changes.
    EXPECT_TRUE(RegisterMaterialType(Gadget(7, "stock")));
    EXPECT_TRUE(log().isEmpty());

    MaterialTypeInfo other = Gadget(7, "lots");
    other.materialTable = QStringLiteral("Sprocket");
    EXPECT_FALSE(RegisterMaterialType(other));
    EXPECT_EQ(MaterialTypeOf(7), Gadget(7, "stock"));
    const QString report = log();
    EXPECT_TRUE(report.contains("RegisterMaterialType")) << report.toStdString();
    EXPECT_TRUE(report.contains("Material type 7 is registered twice: first Gadget (stock), then Sprocket (lots)"))
        << report.toStdString();
    // The refusal is kept with the other duplicate registrations, which stop the start.
    ASSERT_EQ(Registration::Duplicates().size(), 1);
    // Just one entry is expected, because the accepted repeat must not count as a duplicate.
    EXPECT_TRUE(Registration::Duplicates().first().contains(QStringLiteral("material type")))
        << Registration::Duplicates().first().toStdString();

    // The same owner describing the type differently is refused as well.
    MaterialTypeInfo changed = Gadget(7, "stock");
    changed.endStoreTable.clear();
    EXPECT_FALSE(RegisterMaterialType(changed));
    EXPECT_EQ(MaterialTypeOf(7).endStoreTable, "GadgetEndStore");
}

TEST_F(MaterialTypeRegistry, SelectColumnsPrefixNamesAndKeepLiterals)
{
    RegisterMaterialType(Gadget(7, "stock"));
    MaterialTypeInfo five = Gadget(2, "stock");
    // Five columns remain, one short of the six that the fixed output names need.
    five.storeColumns.removeLast();
    RegisterMaterialType(five);
    // The second column shows the renaming: StartDate becomes "G.StartDate AS ExpiryDate", while 0
    // and '1' get no "G." prefix. The closing ", " lets a caller put further columns straight
    // behind.
    EXPECT_EQ(GetMaterialSqlColumns(7, "G"),
              "G.ProductType AS ProductType, G.StartDate AS ExpiryDate, 0 AS Period, '1' AS PeriodUnitType, "
              "G.LotID AS ProductLotID, '0' AS ProductLotBarcodeID, ");
    // Anything but six columns, or no description, gives no columns.
    EXPECT_EQ(GetMaterialSqlColumns(2, "G"), QString());
    EXPECT_EQ(GetMaterialSqlColumns(9, "G"), QString());
}

TEST(MaterialType, CriteriaColours)
{
    // In blue-green-red order yellow is 255 * 256 + 255 = 0x00FFFF and red is plain 255. Types 1
    // and 4 check the values on either side of the coloured ones.
    const qint32 white = 0xFFFFFF, yellow = 0x00FFFF, red = 0x0000FF;
    EXPECT_EQ(GetCriteriaBlockTypeColor(0), white);
    EXPECT_EQ(GetCriteriaBlockTypeColor(1), white);
    EXPECT_EQ(GetCriteriaBlockTypeColor(2), yellow);
    EXPECT_EQ(GetCriteriaBlockTypeColor(3), red);
    EXPECT_EQ(GetCriteriaBlockTypeColor(4), white);
}

} // namespace
