// The shipped standard tables after set-up, and the plans read from them.

#include "sampling/lot/PlanFixture_test.h"

#include "common/ErrorLog.h"

using namespace PlanTesting;
using MivoSamplingLot::StandardFile;

namespace {

class StandardTablesTest : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(MivoSamplingLot::ReadStandardFiles(files, &error)) << error.toStdString();
    }
    std::vector<StandardFile> files;
};

// Every row of every file arrived in its table, value for value.
TEST_P(StandardTablesTest, SetUpLoadsEveryShippedRow)
{
    for (const QString table : {"InspectionLevel", "AcceptanceSampling"}) {
        std::vector<const QStringList *> expected;
        QStringList header;
        for (const StandardFile &f : files)
            if (f.table == table) {
                header = f.header;
                for (const QStringList &row : f.rows) expected.push_back(&row);
            }
        Db::Recordset rs;
        ASSERT_TRUE(direct->query("SELECT " + header.join(", ") + " FROM " + table + " ORDER BY ObjectID", rs));
        ASSERT_EQ(rs.recordCount(), static_cast<int>(expected.size())) << table.toStdString();
        for (std::size_t i = 0; i < expected.size(); ++i, rs.moveNext()) {
            for (int c = 0; c < header.size(); ++c) {
                const QString want = (*expected[i])[c];
                const QVariant got = rs.value(c);
                bool number = false;
                const double w = want.isEmpty() ? 0.0 : want.toDouble(&number);
                if (number || want.isEmpty())
                    ASSERT_NEAR(got.toDouble(), w, 1e-6)
                        << table.toStdString() << " row " << i + 1 << " " << header[c].toStdString();
                else
                    ASSERT_EQ(got.toString(), want)
                        << table.toStdString() << " row " << i + 1 << " " << header[c].toStdString();
            }
        }
    }
}

// For every level of both standards, the lowest and the highest lot of each
// range get that range's code letter; a lot below the first range gets none.
TEST_P(StandardTablesTest, CodeLetterAtEveryLotBoundary)
{
    int id = 0;
    for (const QString name : {"inspection_level_mil105e.csv", "inspection_level_mil414.csv"}) {
        const StandardFile &f = file(files, name);
        std::map<QString, int> testOfLevel;
        for (const QStringList &row : f.rows) {
            const QString level = row[0];
            const int testType = row[1].toInt(); // sampling type 3 attributes, 4 variables
            if (!testOfLevel.count(level)) {
                testOfLevel[level] = ++id;
                const QString prefix = testType == 3 ? "Attribute" : "Variable";
                test(id, {{"TestType", testType},
                          {prefix + "InspectionLevel", level},
                          {prefix + "Inspection", 1},
                          {prefix + "SamplingPlan", 1},
                          {"VariableMethod", 1},
                          {"VariableSpecificationLimitType", 1},
                          {"AttributeAQLFactor", "1.0"},
                          {"VariableLowerAQL", "1.0"},
                          {"VariableUpperAQL", "1.0"}});
                // Below the first range: no code letter, no plan.
                const auto below = plan(id, row[2]);
                EXPECT_EQ(below.info.value(6), "") << name.toStdString() << " " << level.toStdString();
                EXPECT_EQ(below.messageKey, MivoDataBase::NoStandardPlanKey);
            }
            const qint64 minLot = row[2].toLongLong(), maxLot = row[3].toLongLong();
            const qint64 top = maxLot == 2147483647 ? minLot + 1000000 : maxLot;
            for (qint64 lot : {minLot + 1, top}) {
                const auto p = plan(testOfLevel[level], QString::number(lot));
                EXPECT_EQ(p.info.value(6), row[5])
                    << name.toStdString() << " level " << level.toStdString() << " lot " << lot;
                EXPECT_EQ(p.info.value(7), row[4]) << "check size, lot " << lot;
                EXPECT_EQ(p.info.value(4), row[2]);
            }
        }
    }
}

// Published plans, and a spread of cells of each attribute file checked
// against the file itself: one step per row, a row's sample larger than the
// lot inspects the whole lot 0/1, and the first step that decides ends it.
TEST_P(StandardTablesTest, AttributePlansFollowTheShippedFiles)
{
    struct Case {
        const char *letter, *aql;
        int planType, inspection;
        const char *lot;
        QStringList steps;
    };
    const Case published[] = {
        {"K", "2.5", 1, 1, "2400", {"125/125/7/8"}},
        {"L", "2.5", 1, 1, "5000", {"200/200/10/11"}},
        {"E", "2.5", 1, 1, "80", {"20/20/1/2"}},   // arrow down to the next plan
        {"D", "2.5", 1, 1, "40", {"5/5/0/1"}},     // arrow up
        {"K", "2.5", 1, 3, "2400", {"50/50/3/6"}}, // reduced plan with a gap
        {"K", "1.0", 2, 1, "2400", {"80/80/1/4", "80/160/4/5"}},
        {"K", "10", 2, 2, "2400", {"80/80/9/14", "80/160/23/24"}},
        {"K", "0.10", 2, 1, "2400", {"125/125/0/1"}}, // the table refers to the single plan
        {"K",
         "1.0",
         3,
         1,
         "2400",
         {"32/32/-1/3", "32/64/0/3", "32/96/1/4", "32/128/2/5", "32/160/3/6", "32/192/4/6", "32/224/6/7"}},
        {"A", "0.010", 1, 1, "5", {"5/5/0/1"}}, // 1250 units asked of a lot of 5
    };
    int id = 100;
    auto attributeTest = [&](const QString &aql, int planType, int inspection, const QString &level) {
        test(++id, {{"TestType", 3},
                    {"AttributeInspectionLevel", level},
                    {"AttributeInspection", inspection},
                    {"AttributeSamplingPlan", planType},
                    {"AttributeAQLFactor", aql}});
        return id;
    };
    for (const Case &c : published) {
        const int t = attributeTest(c.aql, c.planType, c.inspection, c.letter == QString("A") ? "S-1" : "II");
        const auto p = plan(t, c.lot);
        EXPECT_EQ(p.info.value(6), c.letter);
        EXPECT_EQ(steps(p.steps), c.steps)
            << c.letter << " " << c.aql << " plan " << c.planType << " type " << c.inspection;
        EXPECT_TRUE(p.messageKey.isEmpty());
    }

    // Lots for a letter: the widest range that gives it, at level I, II or III.
    const StandardFile &levels = file(files, "inspection_level_mil105e.csv");
    auto lotOf = [&](const QString &letter, QString &level) {
        for (const QStringList &row : levels.rows)
            if (row[5] == letter && (row[0] == "I" || row[0] == "II" || row[0] == "III")) {
                level = row[0];
                return row[3] == "2147483647" ? row[2].toLongLong() + 1000000 : row[3].toLongLong();
            }
        return qint64(0);
    };
    for (const QString name : {"acceptance_sampling_mil105e_single.csv", "acceptance_sampling_mil105e_double.csv",
                               "acceptance_sampling_mil105e_multiple.csv"}) {
        const StandardFile &f = file(files, name);
        std::map<QString, std::vector<const QStringList *>> cells; // letter|aql|type
        for (const QStringList &row : f.rows) cells[row[0] + "|" + row[1] + "|" + row[5]].push_back(&row);
        int k = 0;
        for (const auto &[key, rows] : cells) {
            if (k++ % 41 != 0) continue;
            const QStringList parts = key.split('|');
            QString level;
            const qint64 lot = lotOf(parts[0], level);
            if (lot == 0) continue;
            const int t = attributeTest(parts[1], (*rows[0])[2].toInt(), parts[2].toInt(), level);
            QStringList expected;
            qint64 total = 0;
            for (const QStringList *row : rows) {
                qint64 n = (*row)[7].toLongLong(), c = 0, r = 1;
                if (n > lot)
                    n = lot;
                else
                    c = (*row)[9].toLongLong(), r = (*row)[10].toLongLong();
                total += n;
                expected << QString("%1/%2/%3/%4").arg(n).arg(total).arg(c).arg(r);
                if (r == c + 1) break;
            }
            const auto p = plan(t, QString::number(lot));
            EXPECT_EQ(steps(p.steps), expected) << name.toStdString() << " " << key.toStdString() << " lot " << lot;
        }
    }
}

// Cells the shipped data leaves out answer "no standard plan" with the
// whole lot, never a plan made up.
TEST_P(StandardTablesTest, MissingCellsAnswerNoStandardPlan)
{
    struct Case {
        std::map<QString, QVariant> columns;
        const char *lot;
    };
    const Case cases[] = {
        // double plan of normal letter A at AQL 10
        {{{"TestType", 3},
          {"AttributeInspectionLevel", "S-1"},
          {"AttributeInspection", 1},
          {"AttributeSamplingPlan", 2},
          {"AttributeAQLFactor", "10"}},
         "5"},
        // an AQL written in another form than the table's
        {{{"TestType", 3},
          {"AttributeInspectionLevel", "II"},
          {"AttributeInspection", 1},
          {"AttributeSamplingPlan", 1},
          {"AttributeAQLFactor", "1.00"}},
         "2400"},
        // reduced variable inspection
        {{{"TestType", 4},
          {"VariableInspectionLevel", "IV"},
          {"VariableInspection", 3},
          {"VariableSamplingPlan", 1},
          {"VariableMethod", 1},
          {"VariableSpecificationLimitType", 2},
          {"VariableLowerAQL", "1.0"}},
         "1000"},
        // the range method
        {{{"TestType", 4},
          {"VariableInspectionLevel", "IV"},
          {"VariableInspection", 1},
          {"VariableSamplingPlan", 1},
          {"VariableMethod", 3},
          {"VariableSpecificationLimitType", 2},
          {"VariableLowerAQL", "1.0"}},
         "1000"},
    };
    int id = 0;
    for (const Case &c : cases) {
        test(++id, c.columns);
        const auto p = plan(id, c.lot);
        EXPECT_EQ(p.messageKey, MivoDataBase::NoStandardPlanKey) << "case " << id;
        EXPECT_EQ(steps(p.steps), QStringList{QString("%1/%1/0/1").arg(c.lot)}) << "case " << id;
    }
}

PELVARINE_BOTH_ENGINES(StandardTablesTest);

} // namespace
