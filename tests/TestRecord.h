#pragma once
// One test without its widgets: the 57 columns of its `Test` row as texts,
// read for an Action, checked before a save, and written for add, change and
// delete in one database action. The test editor and the sampling engine
// share this one definition of the row.

#include "common/ValueChecks.h"
#include "shell/records/RecordSave.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoTests {

// The record kind of tests (the list, the editor and the right of "Tests").
inline constexpr int TestFormType = 17;

// One column of the row: its name and what the editor shows when the stored
// value is null.
struct TestColumn {
    QString name;
    QString nullDefault;
};

class TestRecord {
public:
    // The 57 columns in the order the save hands them over.
    static const std::vector<TestColumn> &Columns();
    // The same columns in the order a loaded row is applied to the editor:
    // the test type before the variable criterion, the zero-acceptance
    // lot-size type before the preliminary step (choosing either clears
    // what follows it).
    static const QStringList &LoadOrder();
    // Whether the editor shows the preliminary step for the test type
    // (hidden for 1 check all, 2 check one and 7 subgroups).
    static bool PreliminaryStepShown(const QString &testType);

    // The condition a sampling setting of the column holds its typed value
    // to, the one its box keeps (when left and at OK, with the plain
    // message) and every save checks (naming the column, "<column>Refused");
    // nullptr for a column without one. Whole numbers: the numbers of the
    // level switches and the lock, their counts (any sign), the check-all,
    // preliminary and no-control figures (the acceptance numbers and the
    // period from 0, the others from 1); the designed plan's AQL, risks and
    // LTPD are design fractions (MivoCommon::DesignFraction).
    static const MivoCommon::ValueCondition *SettingCondition(const QString &column);

    // A record with every column at its null default.
    TestRecord();

    QString Value(const QString &column) const;
    // Sets a column of the row; unknown names are ignored.
    void Set(const QString &column, const QString &value);

    // Reads the current version of the row into every column (nulls give
    // their defaults). False when the row is not current or cannot be read
    // (logged as "LoadRecordset"); the columns then keep what they held.
    bool Load(const QString &id);

    // The values the save writes, in column order: texts as they stand, a
    // sampling setting that is a number as the person types it in the
    // program's form (a point for the decimal separator), PreliminaryStepPeriod
    // "0" when the preliminary step is not shown.
    MivoForms::RecordValues Values() const;

    // The message keys of the failed checks, in order (adding and changing
    // only): name, number, number used by another current test (on change as
    // well as on add; id is the test being changed), the preliminary count
    // and numbers, the check-all numbers of test type 1 and, for a
    // zero-acceptance test (9), a default step among its steps.
    QStringList Checks(qint32 action, const QString &id, bool hasDefaultZeroStep) const;

    // The message keys of the sampling settings whose values (as their boxes
    // hold them, in the person's form) are refused, each naming its field
    // ("<column>Refused").
    QStringList SettingRefusals() const;

    // Writes the row for the Action (1 insert, the new key into id; 2 new
    // version; 3 closes the row only; 4 nothing) and then the writers of the
    // test's child rows, all in one database action behind the right of the
    // "Tests" command. False when refused or a write failed (rolled back).
    // The sampling settings are refused here (SettingRefusals), whoever
    // calls; the other checks (Checks) are not run here.
    bool Save(qint32 action, QString &id, const std::vector<MivoForms::RecordSave::Writer> &childWriters = {}) const;

    // The MainID of the version Load read; a save of a record loaded so
    // (changed or deleted) writes only while that version is still the
    // record's latest (RecordSave::SetShownVersion).
    QString ShownVersion() const { return m_shownVersion; }
    void SetShownVersion(const QString &mainId)
    {
        m_shownVersion = mainId;
        m_hasShown = true;
    }

private:
    QStringList m_values;
    // The texts Load read, as stored: a value still as read goes back as it is.
    QStringList m_loaded;
    QString m_shownVersion;
    bool m_hasShown = false;
};

} // namespace MivoTests
