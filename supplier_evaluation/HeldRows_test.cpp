// The conditions of the columns of the kinds' rows, on both engines: held by
// every write of a row, whichever save or writer changes it, not only by the
// card that keeps the rows.

#include "supplier_evaluation/SupplierEvaluationKinds.h"

#include "common/Globals.h"
#include "core/Currency.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "reference/ReferenceKinds.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace MivoDataBase;

const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";
const QString PercentMessage = QStringLiteral("The percent must be a number from 0 to 100.");

class HeldRows : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        MivoForms::ClearRecordKinds();
        MivoReference::RegisterReferenceForms();
        MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoForms::ClearRecordKinds();
        Testing::TableTest::TearDown();
    }
    QString lastBox() const { return presenter->boxes.empty() ? QString() : presenter->boxes.back().text; }
    // The versions of a record, oldest first, as "value|end" of a column.
    QStringList versions(const QString &table, int id, const QString &column)
    {
        return rows(QStringLiteral("SELECT %1, ObjectEndDate FROM %2 WHERE ObjectID = %3 ORDER BY ObjectDate, MainID")
                        .arg(column, table)
                        .arg(id));
    }
};

// A scheme's row whose weight a save built without the card (a service that
// writes the rows itself) changes to 150 is refused with the weight's
// message, and nothing of the save is stored: not the row, not the scheme's
// name changed before it. The error log names the field.
TEST_P(HeldRows, AStoredWeightChangedPastItsConditionByASaveWithoutTheCard)
{
    insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
    insertRow("SupplierEvaluation", 5, From, Open, "Number, Name", {"E-5", "Standard"});
    insertRow("SupplierEvaluationRow", 7, From, Open,
              "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, OrderRow", {5, 1, 40, 1});
    const QStringList schemeBefore = versions("SupplierEvaluation", 5, "Name");
    const QStringList rowBefore = versions("SupplierEvaluationRow", 7, "SupplierEvaluationPercent");
    const qsizetype logged = Testing::LogReports().size();
    presenter->boxes.clear();
    const MivoForms::SaveEnd end = MivoForms::RunSave({{QStringLiteral("Suppliers")}}, [] {
        MivoCommon::TextArray name(3, 1);
        name(1, 1) = QStringLiteral("Name");
        name(2, 1) = QStringLiteral("Renamed");
        UpdateDBObject(name, QStringLiteral("SupplierEvaluation"), QStringLiteral("5"), MivoCommon::EmptyDate(), false);
        MivoCommon::TextArray weight(3, 1);
        weight(1, 1) = QStringLiteral("SupplierEvaluationPercent");
        weight(2, 1) = QStringLiteral("150");
        UpdateDBObject(weight, QStringLiteral("SupplierEvaluationRow"), QStringLiteral("7"), MivoCommon::EmptyDate(),
                       false);
        return QStringList();
    });
    EXPECT_NE(end, MivoForms::SaveEnd::Saved);
    ASSERT_EQ(presenter->boxes.size(), 1u) << lastBox().toStdString();
    EXPECT_EQ(lastBox(), PercentMessage);
    EXPECT_EQ(versions("SupplierEvaluation", 5, "Name"), schemeBefore);
    EXPECT_EQ(versions("SupplierEvaluationRow", 7, "SupplierEvaluationPercent"), rowBefore);
    bool named = false;
    for (const QStringList &report : Testing::LogReports(logged))
        named = named || report.join('|').contains("SupplierEvaluationRow, SupplierEvaluationPercent");
    EXPECT_TRUE(named);
}

// Every kind with rows holds their condition when a save of the kind, built
// without its card, changes a stored row past it, whichever writer writes
// the new version: the save is refused with the condition's message and
// stores nothing, neither the row nor the record's own change.
TEST_P(HeldRows, EveryKindHoldsItsRowsWhenAStoredRowIsChanged)
{
    insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
    // A writer of the row's column: the row's key and the value, as text.
    using Writer =
        std::function<void(const QString &table, const QString &column, const QString &id, const QString &value)>;
    const Writer oneVersion = [](const QString &table, const QString &column, const QString &id, const QString &value) {
        RecordVersion version;
        if (LocateRecordVersion(table, id, MivoCommon::EmptyDate(), false, version, QStringLiteral("Test")) != 0)
            return;
        MivoCommon::TextArray fields(3, 1);
        fields(1, 1) = column;
        fields(2, 1) = value;
        WriteRecordVersion(fields, table, version, QStringLiteral("Test"));
    };
    const Writer manyVersions = [](const QString &table, const QString &column, const QString &id,
                                   const QString &value) {
        std::vector<RecordVersion> found;
        std::vector<qint32> answers;
        if (LocateRecordVersions(table, {id}, found, answers, QStringLiteral("Test")) != 0) return;
        MivoCommon::TextArray fields(3, 1);
        fields(1, 1) = column;
        fields(2, 1) = value;
        WriteRecordVersions(std::vector<MivoCommon::TextArray>{fields}, table, found, QStringLiteral("Test"));
    };
    const Writer typedVersions = [](const QString &table, const QString &column, const QString &id,
                                    const QString &value) {
        std::vector<RecordVersion> found;
        std::vector<qint32> answers;
        if (LocateRecordVersions(table, {id}, found, answers, QStringLiteral("Test")) != 0) return;
        Currency amount;
        EXPECT_TRUE(Currency::parse(value, amount));
        WriteRecordVersions(std::vector<TypedFields>{{{column, QVariant::fromValue(amount)}}}, table, found,
                            QStringLiteral("Test"));
    };
    const Writer eachUpdate = [](const QString &table, const QString &column, const QString &id, const QString &value) {
        MivoCommon::TextArray fields(3, 1);
        fields(1, 1) = column;
        fields(2, 1) = value;
        UpdateDBObjectsEach({fields}, table, {id});
    };
    const struct {
        int kind;
        const char *table, *rowTable, *link, *column, *refused;
        Writer write;
    } cases[] = {
        {4, "Condition", "ConditionRow", "ConditionID", "ConditionPercent", "150", oneVersion},
        {57, "SupplierEvaluation", "SupplierEvaluationRow", "SupplierEvaluationID", "SupplierEvaluationPercent",
         "-0.01", manyVersions},
        {60, "SupplierEvaluationRate", "SupplierEvaluationRateRow", "SupplierEvaluationRateID",
         "SupplierEvaluationRatePercent", "100.01", typedVersions},
        // The criterion's percent must be given.
        {61, "SupplierCriteria", "SupplierCriteriaRow", "SupplierCriteriaID", "CriteriaPercent", "", eachUpdate},
    };
    int n = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rowTable);
        const int id = ++n, rowId = 100 + n;
        insertRow(c.table, id, From, Open, "Number, Name", {QStringLiteral("N-%1").arg(id), "Old"});
        insertRow(c.rowTable, rowId, From, Open, QStringLiteral("%1, %2").arg(c.link, c.column), {id, 40});
        const QStringList recordBefore = versions(c.table, id, "Name");
        const QStringList rowBefore = versions(c.rowTable, rowId, c.column);
        MivoForms::RecordSave save(c.kind);
        save.AddWriter([&c, rowId](qint32, const QString &) {
            c.write(c.rowTable, c.column, QString::number(rowId), c.refused);
            return QString();
        });
        MivoForms::RecordValues values;
        values.Set("Number", QStringLiteral("N-%1").arg(id));
        values.Set("Name", "New");
        QString key = QString::number(id);
        presenter->boxes.clear();
        EXPECT_FALSE(save.Save(2, values, key));
        EXPECT_EQ(presenter->boxes.size(), 1u) << lastBox().toStdString();
        EXPECT_EQ(lastBox(), PercentMessage);
        EXPECT_EQ(versions(c.table, id, "Name"), recordBefore);
        EXPECT_EQ(versions(c.rowTable, rowId, c.column), rowBefore);
    }
}

PELVARINE_BOTH_ENGINES(HeldRows);

} // namespace
