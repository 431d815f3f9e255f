/*
 * Lets a plan test be written as a few rows followed by one question. A test derives from
 * PlanTest, calls the row writers first, then plan(), which runs ComputePlanOfLot on what the
 * tables hold by then. steps() turns the resulting array into short texts that can be compared as
 * a list. The row writers share one validity period, from Start to Open, and go through insertRow.
 */
#pragma once
// A fresh installation (standard tables loaded) with helpers that write
// tests, their steps and earlier controls straight into the tables.

#include "sampling/lot/PlanOfLot.h"
#include "sampling/lot/StandardTables.h"
#include "testing/TableFixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace PlanTesting {

// A far-off end date marks a row as still current, so a read as of now finds each row written with
// this period.
inline const char *const Open = "9999-12-31 23:59:59";
inline const char *const Start = "2000-01-01 00:00:00";

class PlanTest : public Testing::TableTest {
protected:
    // A current Test row with the columns given (others take their defaults).
    void test(int id, const std::map<QString, QVariant> &columns)
    {
        // Names and values are collected in the same pass, so the n-th value belongs to the n-th
        // column whatever order the map gives.
        QStringList names;
        QVariantList values;
        for (const auto &[name, value] : columns) {
            names << name;
            values << value;
        }
        insertRow("Test", id, Start, Open, names.join(", "), values);
    }
    // One earlier, finished inspection of a purchased article.
    void income(int id, int material, int testId, int testType, const QString &date, int blockType, int supplier = 0,
                int manufacturer = 0, bool finished = true, const QString &table = "ArticleIncome")
    {
        // The values must stay in the order of the column list. Material type is fixed at 1.
        insertRow(
            table, id, Start, Open,
            "MaterialID, MaterialType, TestID, TestType, IncomeDate, BlockType, SupplierID, ManufacturerID, Finished",
            {material, 1, testId, testType, date, blockType, supplier, manufacturer, finished});
    }
    void productControl(int id, int material, int testId, int testType, const QString &date, int blockType)
    {
        // Material type is fixed at 8 here, and the date goes to ControlDate instead of
        // IncomeDate.
        insertRow("ProductLotControl", id, Start, Open,
                  "MaterialID, MaterialType, TestID, TestType, ControlDate, BlockType",
                  {material, 8, testId, testType, date, blockType});
    }
    void sampling(int id, int incomeId, int materialType, const QString &factor)
    {
        // Test type is fixed at 9, the type whose plan depends on a zero-acceptance factor.
        insertRow("MaterialSampling", id, Start, Open, "MaterialIncomeID, MaterialType, TestType, ZeroAQLFactor",
                  {incomeId, materialType, 9, factor});
    }
    void zeroStep(int id, int testId, int order, const QString &factor, bool isDefault, int number, int count)
    {
        insertRow("TestZeroSamplingPlanStep", id, Start, Open,
                  "TestID, OrderRow, AttributeAQLFactor, DefaultValue, SwitchNumber, SwitchCount",
                  {testId, order, factor, isDefault, number, count});
    }
    void planStep(int id, int testId, int order, double from, double to, int n, int c, int r, int cumulative)
    {
        // The plan counts its own running total over the steps that fit the lot, so the cumulative
        // value written here does not show up in its steps. Both lot-size bounds are inclusive.
        insertRow("TestSamplingPlanStep", id, Start, Open,
                  "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                  "CumulativeSampleSize",
                  {testId, order, from, to, n, c, r, cumulative});
    }

    // The plan of a lot of article 1 with no history priorities.
    MivoDataBase::PlanOfLot plan(int testId, const QString &lot, int material = 1, int materialType = 1,
                                 const QString &supplier = QString(), const QString &manufacturer = QString(),
                                 const QStringList &priorities = {})
    {
        // The lot size arrives as text so that a decimal size reaches Currency without passing
        // through a double.
        MivoDataBase::PlanOfLotRequest r;
        r.testId = QString::number(testId);
        r.supplierId = supplier;
        r.manufacturerId = manufacturer;
        r.materialId = QString::number(material);
        r.materialType = materialType;
        Currency::parse(lot, r.lotSize);
        r.historyPriorities = MivoCommon::TextList::fromItems(priorities);
        return MivoDataBase::ComputePlanOfLot(r);
    }

    // Steps as "n/cumulative/c/r" texts.
    static QStringList steps(const MivoDataBase::PlanStepArray &a)
    {
        // Each column is one step. Two samples of 20 with numbers 0/2 and 1/2 read "20/20/0/2" and
        // "20/40/1/2".
        QStringList out;
        for (int s = 1; s <= a.UBound(2); ++s)
            out << a.value(2, s) + "/" + a.value(3, s) + "/" + a.value(6, s) + "/" + a.value(7, s);
        return out;
    }

    static const MivoSamplingLot::StandardFile &file(const std::vector<MivoSamplingLot::StandardFile> &files,
                                                     const QString &name)
    {
        for (const auto &f : files)
            if (f.name == name) return f;
        // ADD_FAILURE does not end the test, so a reference must still be returned. The static
        // object keeps it valid after the call.
        static MivoSamplingLot::StandardFile none;
        ADD_FAILURE() << "no shipped file " << name.toStdString();
        return none;
    }
};

} // namespace PlanTesting
