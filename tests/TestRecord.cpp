/*
 * Holds the values of one test as texts, one for each entry of a fixed column list, and carries
 * them from the database to the form and back. Loading fills the texts and keeps a second copy of
 * them; the form changes them by column name; saving turns them into canonical values, adds the
 * refusals of the settings and runs the writers of the child rows. The conditions on the settings
 * are kept in one table, used both for the messages and for deciding how a typed value is
 * converted.
 */
#include "tests/TestRecord.h"

#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "tests/PlanStepChecks.h"

#include <cmath>
#include <exception>
#include <limits>

namespace MivoTests {

namespace {

// A whole number of the record: its values are the boxes' texts as the
// person typed them, read by the typed reader only; 0 for any other text
// (the box's own condition refuses it).
qint32 WholeNumber(const QString &text) { return MivoCommon::TypedWholeNumber(text).value_or(0); }

} // namespace

// The position in this list is the index into m_values and m_loaded, so all of them have to keep
// the same order. A column is added here once and is then loaded, held and saved; Load fails if
// the database does not have it.
const std::vector<TestColumn> &TestRecord::Columns()
{
    static const std::vector<TestColumn> columns = [] {
        std::vector<TestColumn> c;
        // The second text serves twice: it replaces a null read from the database, and it is the
        // value a new test starts with.
        auto add = [&c](const char *name, const char *nullDefault) {
            c.push_back({QString::fromLatin1(name), QString::fromLatin1(nullDefault)});
        };
        add("Name", "");
        add("Number", "");
        add("Description", "");
        add("DocumentID", "0");
        add("DocumentLink", "");
        add("TestType", "1");
        add("AttributeSamplingPlan", "0");
        add("AttributeAQLFactor", "");
        add("AttributeInspectionLevel", "");
        add("AttributeInspectionLevelUp", "");
        add("AttributeInspectionLevelDown", "");
        add("AttributeInspection", "0");
        add("AttributeInspectionUp", "0");
        add("AttributeInspectionDown", "0");
        add("AttributeInspectionLevelUpNumber", "0");
        add("AttributeInspectionLevelUpCount", "0");
        add("AttributeInspectionLevelDownNumber", "0");
        add("AttributeInspectionLevelDownCount", "0");
        add("AttributeLockNumber", "0");
        add("AttributeLockCount", "0");
        add("VariableSamplingPlan", "0");
        add("VariableLowerAQL", "0.10");
        add("VariableUpperAQL", "2.5");
        add("VariableSpecificationLimitType", "1");
        add("VariableMethod", "1");
        add("CriteriaID", "0");
        add("VariableBlockType", "1");
        add("VariableAutomaticCalculation", "True");
        add("VariableInspectionLevel", "");
        add("VariableInspectionLevelUp", "");
        add("VariableInspectionLevelDown", "");
        add("VariableInspection", "0");
        add("VariableInspectionUp", "0");
        add("VariableInspectionDown", "0");
        add("VariableInspectionLevelUpNumber", "0");
        add("VariableInspectionLevelUpCount", "0");
        add("VariableInspectionLevelDownNumber", "0");
        add("VariableInspectionLevelDownCount", "0");
        add("VariableLockNumber", "0");
        add("VariableLockCount", "0");
        add("DesignedSamplingAQL", "0");
        add("DesignedSamplingProducersRisk", "0");
        add("DesignedSamplingLTPD", "0");
        add("DesignedSamplingConsumersRisk", "0");
        add("DesignedSamplingDistribution", "2");
        add("ResultTestType", "1");
        // The defaults of acceptance and rejection must fit each other, as Checks wants rejection
        // to be acceptance plus one: here 0 and 1.
        add("CheckAllAcceptanceNumber", "0");
        add("CheckAllRejectionNumber", "1");
        add("NoControlSubgroupSampleSize", "1");
        add("NoControlSubGroupsNumber", "1");
        add("NormalBlockType", "2");
        add("ZeroLotSizeType", "0");
        // Count 1, acceptance 0 and rejection 1 pass the preliminary checks as they stand: the
        // count is not below the rejection number, and 0 + 1 is 1.
        add("PreliminaryStepCount", "1");
        add("PreliminaryStepPeriod", "0");
        add("PreliminaryStepPeriodType", "1");
        add("PreliminaryStepAcceptanceNumber", "0");
        add("PreliminaryStepRejectionNumber", "1");
        return c;
    }();
    return columns;
}

// The same column names in another order, separate from the index order of Columns(). Changing it
// does not touch the stored values.
const QStringList &TestRecord::LoadOrder()
{
    static const QStringList order = [] {
        QStringList o{QStringLiteral("Name"),           QStringLiteral("Number"),         QStringLiteral("Description"),
                      QStringLiteral("DocumentID"),     QStringLiteral("DocumentLink"),   QStringLiteral("TestType"),
                      QStringLiteral("ResultTestType"), QStringLiteral("NormalBlockType")};
        // Both kinds share most suffixes, so the names are put together: "Attribute" and
        // "InspectionLevelUp" give "AttributeInspectionLevelUp". A name built wrongly would not be
        // reported, as Value() answers an unknown column with an empty text.
        for (const char *kind : {"Attribute", "Variable"}) {
            const QString k = QString::fromLatin1(kind);
            o << k + QStringLiteral("InspectionLevel") << k + QStringLiteral("InspectionLevelUp")
              << k + QStringLiteral("InspectionLevelDown");
            if (k == QLatin1String("Attribute"))
                o << QStringLiteral("AttributeAQLFactor") << QStringLiteral("AttributeSamplingPlan");
            else
                o << QStringLiteral("VariableLowerAQL") << QStringLiteral("VariableUpperAQL")
                  << QStringLiteral("VariableSpecificationLimitType") << QStringLiteral("VariableMethod")
                  << QStringLiteral("VariableSamplingPlan");
            o << k + QStringLiteral("Inspection") << k + QStringLiteral("InspectionUp")
              << k + QStringLiteral("InspectionDown");
            if (k == QLatin1String("Variable")) o << QStringLiteral("VariableBlockType");
            for (const char *figure : {"InspectionLevelUpNumber", "InspectionLevelUpCount", "InspectionLevelDownNumber",
                                       "InspectionLevelDownCount", "LockNumber", "LockCount"})
                o << k + QString::fromLatin1(figure);
        }
        o << QStringLiteral("VariableAutomaticCalculation") << QStringLiteral("DesignedSamplingAQL")
          << QStringLiteral("DesignedSamplingProducersRisk") << QStringLiteral("DesignedSamplingLTPD")
          << QStringLiteral("DesignedSamplingConsumersRisk") << QStringLiteral("DesignedSamplingDistribution")
          << QStringLiteral("CheckAllAcceptanceNumber") << QStringLiteral("CheckAllRejectionNumber")
          << QStringLiteral("NoControlSubgroupSampleSize") << QStringLiteral("NoControlSubGroupsNumber")
          << QStringLiteral("CriteriaID") << QStringLiteral("ZeroLotSizeType") << QStringLiteral("PreliminaryStepCount")
          << QStringLiteral("PreliminaryStepPeriod") << QStringLiteral("PreliminaryStepPeriodType")
          << QStringLiteral("PreliminaryStepAcceptanceNumber") << QStringLiteral("PreliminaryStepRejectionNumber");
        return o;
    }();
    return order;
}

// True for every type except 1, 2 and 7. A text that is no whole number reads as 0 and so counts
// as shown.
bool TestRecord::PreliminaryStepShown(const QString &testType)
{
    const qint32 type = WholeNumber(testType);
    return type != 1 && type != 2 && type != 7;
}

// Gives m_values one entry for each column from the start, which lets Value, Set and Values index
// it without a check of its length.
TestRecord::TestRecord()
{
    for (const TestColumn &column : Columns()) m_values << column.nullDefault;
}

// Ignores letter case and answers -1 for an unknown name; both callers test for that before
// indexing.
static qsizetype ColumnIndex(const QString &column)
{
    const std::vector<TestColumn> &columns = TestRecord::Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return static_cast<qsizetype>(i);
    return -1;
}

// An unknown column and an empty value look the same to the caller.
QString TestRecord::Value(const QString &column) const
{
    const qsizetype at = ColumnIndex(column);
    return at >= 0 ? m_values.at(at) : QString();
}

// An unknown column is passed over silently, so a misspelt name loses the value without a message.
void TestRecord::Set(const QString &column, const QString &value)
{
    const qsizetype at = ColumnIndex(column);
    if (at >= 0) m_values[at] = value;
}

// Answers false, with an entry in the error log, when the test is not current, a column is missing
// or the database throws.
bool TestRecord::Load(const QString &id)
{
    try {
        Db::Recordset rs;
        if (!MivoForms::ReadCurrentRecord(QStringLiteral("Test"), id, rs) || rs.eof()) {
            MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("0"),
                                    QStringLiteral("The test %1 is not current.").arg(id), QString(), false);
            return false;
        }
        // Gathered apart from m_values, so that a missing column halfway through does not leave
        // the record with some old and some new values.
        QStringList read;
        for (const TestColumn &column : Columns()) {
            if (rs.fieldIndex(column.name) < 0) {
                MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("0"),
                                        QStringLiteral("The column %1 is missing.").arg(column.name), QString(), false);
                return false;
            }
            read << MivoDataBase::GetFieldValue(rs.field(column.name), column.nullDefault);
        }
        m_values = read;
        // The second copy stays as loaded while the form changes m_values. Values() compares the
        // two to tell a setting left alone from one typed anew.
        m_loaded = read;
        // The version seen by the person is remembered for Save, which passes it on when the test
        // is changed or deleted.
        SetShownVersion(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("MainID")), QString()));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("0"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Builds what is to be saved. Columns without a condition go through as they are; settings are
// converted from the typed form, or marked as refused when they cannot be read.
MivoForms::RecordValues TestRecord::Values() const
{
    MivoForms::RecordValues values;
    const std::vector<TestColumn> &columns = Columns();
    // Found once before the loop, since it depends on the test type and not on the column. Where
    // the preliminary step is not shown its period is stored as 0, whatever the box holds.
    const bool preliminaryShown = PreliminaryStepShown(Value(QStringLiteral("TestType")));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString &name = columns[i].name;
        // A value equal to the loaded one is passed on untouched, so that saving does not rewrite
        // stored texts nobody changed. A new test has nothing loaded, and the length check keeps
        // the comparison from reading an empty list.
        const QString &value = m_values.at(static_cast<qsizetype>(i));
        if (name == QLatin1String("PreliminaryStepPeriod") && !preliminaryShown)
            values.Set(name, QStringLiteral("0"));
        else if (const MivoCommon::ValueCondition *condition = SettingCondition(name)) {
            // The value typed, in the canonical form; what the box refuses
            // goes no further. A designed fraction keeps every decimal.
            if (value.isEmpty()
                || (i < static_cast<std::size_t>(m_loaded.size()) && value == m_loaded.at(static_cast<qsizetype>(i)))) {
                // Left empty, or still as the record stored it.
                values.Set(name, value);
            } else if (!condition->decimals) {
                // The condition sets no number of decimals, so the value is read as a double and
                // written with its shortest text. The Currency type used by the branch below would
                // not keep every decimal.
                const std::optional<double> number = MivoCommon::TypedAsProgramNumber(value);
                if (number)
                    values.Set(name, MivoCommon::ProgramShortestText(*number));
                else
                    values.Refuse(name);
            } else if (const std::optional<Currency> number = MivoCommon::TypedAsProgramValue(value)) {
                values.Set(name, number->toString());
            } else {
                values.Refuse(name);
            }
        } else
            values.Set(name, value);
    }
    return values;
}

namespace {

// The conditions of the sampling settings, each the column's: its box shows
// the plain message, a save the one that names the column
// ("<column>Refused").
const std::vector<std::pair<QString, MivoCommon::ValueCondition>> &SettingConditions()
{
    // Built at the first call and kept until the program ends, which is what allows
    // SettingCondition to hand out pointers into it.
    static const std::vector<std::pair<QString, MivoCommon::ValueCondition>> conditions = [] {
        using MivoCommon::ValueCondition;
        std::vector<std::pair<QString, ValueCondition>> c;
        // The message key is put together from the column, for example
        // "AttributeLockCountRefused", and has to be set before PlainAtBox is called on the
        // condition.
        auto add = [&c](const QString &column, ValueCondition condition) {
            condition.messageKey = column + QStringLiteral("Refused");
            c.emplace_back(column, condition.PlainAtBox());
        };
        // The numbers and counts of the level switches and the lock, any sign.
        for (const char *kind : {"Attribute", "Variable"})
            for (const char *figure : {"InspectionLevelUpNumber", "InspectionLevelUpCount", "InspectionLevelDownNumber",
                                       "InspectionLevelDownCount", "LockNumber", "LockCount"})
                add(QString::fromLatin1(kind) + QString::fromLatin1(figure), ValueCondition::AnyWhole(QString()));
        for (const char *column :
             {"CheckAllAcceptanceNumber", "PreliminaryStepAcceptanceNumber", "PreliminaryStepPeriod"})
            add(QString::fromLatin1(column), ValueCondition::WholeAtLeast(0, QString()));
        for (const char *column : {"CheckAllRejectionNumber", "PreliminaryStepRejectionNumber", "PreliminaryStepCount",
                                   "NoControlSubgroupSampleSize", "NoControlSubGroupsNumber"})
            add(QString::fromLatin1(column), ValueCondition::WholeAtLeast(1, QString()));
        for (const char *column : {"DesignedSamplingAQL", "DesignedSamplingProducersRisk", "DesignedSamplingLTPD",
                                   "DesignedSamplingConsumersRisk"})
            add(QString::fromLatin1(column), MivoCommon::DesignFraction());
        return c;
    }();
    return conditions;
}

} // namespace

// Null means the column has no condition and its value is taken as it stands. Letter case counts
// here, unlike in Value and Set, so the names must be written as in Columns().
const MivoCommon::ValueCondition *TestRecord::SettingCondition(const QString &column)
{
    for (const auto &[name, condition] : SettingConditions())
        if (name == column) return &condition;
    return nullptr;
}

QStringList TestRecord::SettingRefusals() const
{
    // A setting counts for the test types that show it: what another type's
    // panel holds (often a default its own box would refuse) is kept as it is.
    const QString testType = Value(QStringLiteral("TestType"));
    const qint32 type = WholeNumber(testType);
    // The first prefix that fits decides: "CheckAllAcceptanceNumber" counts for type 1 only,
    // "VariableLockCount" for type 4 only. The preliminary settings follow PreliminaryStepShown
    // instead.
    auto counts = [&](const QString &column) {
        const struct {
            const char *prefix;
            int type;
        } panels[] = {{"CheckAll", 1}, {"Attribute", 3}, {"Variable", 4}, {"DesignedSampling", 5}, {"NoControl", 7}};
        for (const auto &p : panels)
            if (column.startsWith(QLatin1String(p.prefix))) return type == p.type;
        if (column.startsWith(QLatin1String("Preliminary"))) return PreliminaryStepShown(testType);
        return true;
    };
    // The settings as their boxes hold them (the person's typed form).
    QStringList keys;
    // Collects the refusals of all settings that count, in column order, and does not stop at the
    // first.
    const std::vector<TestColumn> &columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (const MivoCommon::ValueCondition *condition = SettingCondition(columns[i].name);
            condition && counts(columns[i].name))
            if (const QString key = condition->Refusal(m_values.at(static_cast<qsizetype>(i))).key; !key.isEmpty())
                keys << key;
    return keys;
}

// Answers the message keys of everything that stands against saving, an empty list if nothing
// does. The default step is passed in because the zero steps live in the form's grid and not in
// this record.
QStringList TestRecord::Checks(qint32 action, const QString &id, bool hasDefaultZeroStep) const
{
    QStringList keys;
    // Only adding (1) and changing (2) are checked.
    if (action != 1 && action != 2) return keys;
    const QString name = Value(QStringLiteral("Name")), number = Value(QStringLiteral("Number"));
    if (name.isEmpty()) keys << QStringLiteral("EnterName");
    if (number.isEmpty()) keys << QStringLiteral("EnterNumber");
    if (!number.isEmpty()) {
        // A changed test may keep its own number, never take another's.
        const QString other = action == 2 ? QStringLiteral("Test.ObjectID <> ") + MivoDataBase::IDToSQL(id) : QString();
        // A negative count means the question could not be answered. That also blocks the save, as
        // otherwise a number already in use could slip through.
        const qint32 count = MivoForms::CountExistingNumber(QStringLiteral("Test"), number, other);
        if (count < 0)
            keys << QStringLiteral("NumberCheckFailed");
        else if (count > 0)
            keys << QStringLiteral("ExistingNumber");
    }
    const qint32 count = WholeNumber(Value(QStringLiteral("PreliminaryStepCount")));
    const qint32 acceptance = WholeNumber(Value(QStringLiteral("PreliminaryStepAcceptanceNumber")));
    const qint32 rejection = WholeNumber(Value(QStringLiteral("PreliminaryStepRejectionNumber")));
    if (count < rejection) keys << QStringLiteral("PreliminaryCountCannotBeLessThanRejectionNumber");
    // Acceptance 2 needs rejection 3, and by the line above a count of at least 3. The sum is made
    // in 64 bits, because the largest 32-bit acceptance number plus one would overflow.
    if (static_cast<qint64>(acceptance) + 1 != rejection)
        keys << QStringLiteral("RejectionNumberEqualToAcceptanceNumberPlusOne");
    const qint32 testType = WholeNumber(Value(QStringLiteral("TestType")));
    if (testType == 1
        && static_cast<qint64>(WholeNumber(Value(QStringLiteral("CheckAllAcceptanceNumber")))) + 1
               != WholeNumber(Value(QStringLiteral("CheckAllRejectionNumber"))))
        keys << QStringLiteral("RejectionNumberEqualToAcceptanceNumberPlusOne");
    // The default is asked for only with test type 9; other types may be saved without zero steps.
    if (testType == 9 && !hasDefaultZeroStep) keys << QStringLiteral("NoDefaultAQLExist");
    return keys;
}

// Hands the record to RecordSave together with its checks and the child writers. The record itself
// is not changed; the id is passed by reference so that the save can work on the caller's key.
bool TestRecord::Save(qint32 action, QString &id, const std::vector<MivoForms::RecordSave::Writer> &childWriters) const
{
    MivoForms::RecordSave save(TestFormType);
    // Worked out once from the values as typed, before Values() converts them, and copied into the
    // check.
    const QStringList refused = SettingRefusals();
    save.AddCheck([refused](qint32, const MivoForms::RecordValues &) { return refused; });
    // The child rows of a deleted test stay as they are.
    for (const MivoForms::RecordSave::Writer &writer : childWriters)
        save.AddWriter([writer](qint32 a, const QString &key) { return a == 3 ? QString() : writer(a, key); });
    // The shown version matters only for a test that already exists, so it goes along with a
    // change or a deletion and not with a new test.
    if (m_hasShown && (action == 2 || action == 3)) save.SetShownVersion(m_shownVersion);
    return save.Save(action, Values(), id);
}

} // namespace MivoTests
