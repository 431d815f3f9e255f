/*
 * Reads a test's criteria and the state of their tools from the database into one text array with
 * a row per criterion. LoadAllCriteries builds the rows, including each tool key, and
 * LoadToolStates then fills in the tool columns of that same array, so it has to run second. It
 * looks up the tools, then their substitutes, then the calibration end dates of both, which it
 * compares with the day passed in. On failure both return false, but LoadAllCriteries leaves the
 * caller's array untouched, while LoadToolStates works in place and may leave it partly filled.
 */
#include "sampling_controls/SamplingLoader.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "sampling_controls/SamplingModel.h"

#include <QStringList>

namespace MivoSamplingControls {

namespace {

using MivoDataBase::GetFieldValue;

// True needs a successful call as well as an open recordset, so callers can go straight to eof().
bool Query(const QStringList &tables, const QString &sql, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                      MivoDataBase::ViewAtDate, rs)
           && rs.isOpen();
}

// "a, b, c" of the distinct whole-number keys other than 0.
QString KeyList(const QStringList &keys)
{
    QStringList out;
    // Keys that are not whole numbers never reach the SQL text. The result can be empty, and
    // callers check for that before querying because standard SQL does not allow an empty IN list.
    for (const QString &k : keys)
        if (IsKeyText(k) && k != QStringLiteral("0") && !out.contains(k)) out << MivoDataBase::IDToSQL(k);
    return out.join(QStringLiteral(", "));
}

QString T(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

bool LoadAllCriteries(const QString &testId, MivoCommon::TextArray &criteria)
{
    // A missing or zero key ends here without a query and without an error report.
    if (!IsKeyText(testId) || testId == QStringLiteral("0")) return false;
    try {
        const QString id = MivoDataBase::IDToSQL(testId);
        const int testType = MivoCommon::ProgramWholeNumber(
            MivoDataBase::GetOneValueBySQL(
                MivoDataBase::MainIndex, QStringLiteral("SELECT TestType FROM Test WHERE ObjectID = ") + id,
                {QStringLiteral("Test")}, MivoCommon::EmptyDate(), QString(), QString(), QStringLiteral("0"), false),
            0);
        Db::Recordset rs;
        bool ok;
        // Type 4 has its single criterion linked in the Test row itself. Its VariableBlockType is
        // renamed to TestCriteriaBlockType so that the row loop below can read either result by
        // the same field names.
        if (testType == 4)
            ok =
                Query({QStringLiteral("Criteria"), QStringLiteral("Test")},
                      QStringLiteral("SELECT Criteria.*, Test.VariableBlockType AS TestCriteriaBlockType FROM Criteria "
                                     "INNER JOIN Test ON Criteria.ObjectID = Test.CriteriaID WHERE Test.ObjectID = ")
                          + id,
                      rs);
        else
            ok = Query({QStringLiteral("Criteria"), QStringLiteral("TestCriteria")},
                       QStringLiteral("SELECT Criteria.*, TestCriteria.TestCriteriaBlockType FROM Criteria INNER JOIN "
                                      "TestCriteria ON Criteria.ObjectID = TestCriteria.CriteriaID WHERE "
                                      "TestCriteria.TestID = ")
                           + id + QStringLiteral(" ORDER BY TestCriteria.OrderRow, TestCriteria.ObjectID"),
                       rs);
        if (!ok || rs.eof()) return false;
        // Rows are gathered in a local array and handed over only at the end, so an exception
        // halfway through cannot leave the caller with half a list.
        MivoCommon::TextArray out(CritLastColumn, 0);
        for (; !rs.eof(); rs.moveNext()) {
            const int r = out.UBound(2) + 1;
            out.ReDimPreserve(CritLastColumn, r);
            out(CritObjectID, r) = GetFieldValue(rs.field(QStringLiteral("ObjectID")), QStringLiteral("0"));
            out(CritNumber, r) = GetFieldValue(rs.field(QStringLiteral("Number")), QString());
            out(CritName, r) = GetFieldValue(rs.field(QStringLiteral("Name")), QString());
            out(CritType, r) = GetFieldValue(rs.field(QStringLiteral("CriteriaType")), QStringLiteral("0"));
            out(CritValueFrom, r) = GetFieldValue(rs.field(QStringLiteral("ValueFrom")), QString());
            out(CritValueTo, r) = GetFieldValue(rs.field(QStringLiteral("ValueTo")), QString());
            // Type 1 takes its default from DefaultValue; the other types take a yes/no default
            // from a separate field.
            if (out(CritType, r) == QStringLiteral("1"))
                out(CritDefault, r) = GetFieldValue(rs.field(QStringLiteral("DefaultValue")), QStringLiteral("0"));
            else
                out(CritDefault, r) =
                    GetFieldValue(rs.field(QStringLiteral("DefaultYesNoValue")), QStringLiteral("True"));
            out(CritDrawingID, r) = GetFieldValue(rs.field(QStringLiteral("DrawingID")), QStringLiteral("0"));
            out(CritBlockType, r) =
                GetFieldValue(rs.field(QStringLiteral("TestCriteriaBlockType")), QStringLiteral("1"));
            // Only the key of the tool is stored here; LoadToolStates uses it to find everything
            // else about the tool.
            out(CritToolID, r) = GetFieldValue(rs.field(QStringLiteral("ToolID")), QStringLiteral("0"));
        }
        criteria = out;
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadAllCriteries"), QStringLiteral("1"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool LoadToolStates(MivoCommon::TextArray &c, const QDate &today)
{
    const int n = c.UBound(2);
    QStringList tools, substitutes;
    for (int r = 1; r <= n; ++r) {
        const QString key = c(CritToolID, r);
        if (key.isEmpty() || key == QStringLiteral("0")) {
            // A criterion without a tool gets a state with nothing to complain about: calibrated,
            // in production, no notification due. Its substitute key of 0 makes the substitute
            // pass below do the same for the substitute columns.
            for (int col = CritToolNumber; col <= CritToolBarCode; ++col) c(col, r).clear();
            c(CritToolCalibrated, r) = c(CritToolInProduction, r) = QStringLiteral("True");
            c(CritToolNotificationPeriod, r) = QStringLiteral("0");
            c(CritToolInNotification, r) = QStringLiteral("False");
            c(CritSubstituteID, r) = QStringLiteral("0");
            c(CritSubstituted, r) = QStringLiteral("False");
        } else {
            tools << key;
            // Clearing first keeps details from an earlier call from surviving when the tool is no
            // longer found.
            for (int col = CritToolNumber; col <= CritSubstituted; ++col) c(col, r).clear();
        }
    }
    // The LEFT JOIN keeps a production entry whose Tool row is missing, so its barcode, rest
    // quantity and substitute still arrive.
    const QString toolSql = QStringLiteral(
        "SELECT ToolProduction.ObjectID, ToolProduction.BarCode, Tool.Number, Tool.Name, ToolProduction.RestQuantity, "
        "Tool.NotificationPeriod, ToolProduction.ToolSubstituteID FROM ToolProduction LEFT JOIN Tool ON Tool.ObjectID "
        "= ToolProduction.MaterialID WHERE ToolProduction.ObjectID IN (%1)");
    const QStringList toolTables = {QStringLiteral("Tool"), QStringLiteral("ToolProduction")};
    try {
        // A tool's row: number, name, barcode, in production, period, substitute.
        auto readTools = [&](const QString &list, QMap<QString, QStringList> &rows) {
            // Having no keys to look up counts as success, so the later steps still run.
            if (list.isEmpty()) return true;
            Db::Recordset rs;
            if (!Query(toolTables, toolSql.arg(list), rs)) return false;
            for (; !rs.eof(); rs.moveNext()) {
                const double rest = MivoCommon::ProgramNumberValue(
                    GetFieldValue(rs.field(QStringLiteral("RestQuantity")), QStringLiteral("0")));
                // The order of this list is fixed by the at(0) to at(5) reads below, for tools and
                // substitutes alike. In production means a rest quantity above 0, so exactly 0
                // gives False.
                rows.insert(GetFieldValue(rs.field(QStringLiteral("ObjectID")), QString()),
                            {GetFieldValue(rs.field(QStringLiteral("Number")), QString()),
                             GetFieldValue(rs.field(QStringLiteral("Name")), QString()),
                             GetFieldValue(rs.field(QStringLiteral("BarCode")), QString()), T(rest > 0),
                             GetFieldValue(rs.field(QStringLiteral("NotificationPeriod")), QStringLiteral("0")),
                             GetFieldValue(rs.field(QStringLiteral("ToolSubstituteID")), QStringLiteral("0"))});
            }
            return true;
        };
        QMap<QString, QStringList> own, spare;
        if (!readTools(KeyList(tools), own)) return false;
        for (int r = 1; r <= n; ++r) {
            const auto it = own.constFind(c(CritToolID, r));
            if (c(CritToolID, r) == QStringLiteral("0") || it == own.constEnd()) continue;
            c(CritToolNumber, r) = it->at(0);
            c(CritToolName, r) = it->at(1);
            c(CritToolBarCode, r) = it->at(2);
            c(CritToolInProduction, r) = it->at(3);
            // Both flags start as False and change only if the calibration query returns a row for
            // this tool.
            c(CritToolCalibrated, r) = c(CritToolInNotification, r) = QStringLiteral("False");
            c(CritToolNotificationPeriod, r) = it->at(4);
            c(CritSubstituteID, r) = it->at(5);
            // An empty or non-numeric substitute key counts as no substitute, just like 0.
            const bool substituted = IsKeyText(it->at(5)) && it->at(5) != QStringLiteral("0");
            if (substituted) substitutes << it->at(5);
            c(CritSubstituted, r) = T(substituted);
        }
        // This lookup has to follow the loop above, which collects the substitute keys.
        // Substitution goes one level deep: the substitute of a substitute is not followed.
        if (!readTools(KeyList(substitutes), spare)) return false;
        for (int r = 1; r <= n; ++r) {
            const QString key = c(CritSubstituteID, r);
            if (key.isEmpty() || key == QStringLiteral("0")) {
                c(CritSubstituteCalibrated, r) = c(CritSubstituteInProduction, r) = QStringLiteral("True");
                c(CritSubstituteNotificationPeriod, r) = QStringLiteral("0");
                c(CritSubstituteInNotification, r) = QStringLiteral("False");
                continue;
            }
            const auto it = spare.constFind(key);
            if (it == spare.constEnd()) continue;
            c(CritSubstituteNumber, r) = it->at(0);
            c(CritSubstituteName, r) = it->at(1);
            c(CritSubstituteBarCode, r) = it->at(2);
            c(CritSubstituteInProduction, r) = it->at(3);
            c(CritSubstituteCalibrated, r) = QStringLiteral("False");
            c(CritSubstituteNotificationPeriod, r) = it->at(4);
            c(CritSubstituteInNotification, r) = QStringLiteral("False");
        }
        // One query covers both groups; KeyList drops a key that is used as a tool and as a
        // substitute.
        const QString all = KeyList(tools + substitutes);
        if (all.isEmpty()) return true;
        Db::Recordset rs;
        // The LEFT JOIN also returns tools without a calibration. Their end date is then null,
        // which the loop below turns into a date in the distant past.
        if (!Query(
                {QStringLiteral("ToolProduction"), QStringLiteral("ToolCalibration")},
                QStringLiteral("SELECT ToolProduction.ObjectID, ToolCalibration.EndDate FROM ToolProduction LEFT JOIN "
                               "ToolCalibration ON ToolProduction.ToolCalibrationID = ToolCalibration.ObjectID "
                               "WHERE ToolProduction.ObjectID IN (%1)")
                    .arg(all),
                rs))
            return false;
        QMap<QString, QDate> ends;
        for (; !rs.eof(); rs.moveNext()) {
            const Db::Field f = rs.field(QStringLiteral("EndDate"));
            QDate end;
            // The date may arrive as a date-time value or as text; text is cut to its first ten
            // characters so that a trailing time does not spoil the parsing.
            if (!f.isNull())
                end = f.value.typeId() == QMetaType::QDateTime
                          ? f.value.toDateTime().date()
                          : QDate::fromString(f.value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
            // A missing or unreadable end date becomes one long past, so the tool is judged as not
            // calibrated and due for notification instead of being passed over.
            if (!end.isValid()) end = QDate(1753, 1, 1);
            ends.insert(GetFieldValue(rs.field(QStringLiteral("ObjectID")), QString()), end);
        }
        auto judge = [&](int r, int keyCol, int periodCol, int calibratedCol, int notificationCol) {
            // A key without a row in the result keeps the flags it was given earlier.
            const auto it = ends.constFind(c(keyCol, r));
            if (it == ends.constEnd()) return;
            const int period = MivoCommon::ProgramWholeNumber(c(periodCol, r), 0);
            // The end date itself still counts as calibrated. With an end on the 20th and a period
            // of 10 days, the notification starts on the 10th; on the 21st calibrated turns False
            // while the notification stays True.
            c(calibratedCol, r) = T(*it >= today);
            c(notificationCol, r) = T(it->addDays(-period) <= today);
        };
        for (int r = 1; r <= n; ++r) {
            // Criteria without a tool are left out so that they keep the True set at the start. An
            // empty key needs no test here, because judge finds no end date for it.
            if (c(CritToolID, r) != QStringLiteral("0"))
                judge(r, CritToolID, CritToolNotificationPeriod, CritToolCalibrated, CritToolInNotification);
            if (c(CritSubstituteID, r) != QStringLiteral("0") && !c(CritSubstituteID, r).isEmpty())
                judge(r, CritSubstituteID, CritSubstituteNotificationPeriod, CritSubstituteCalibrated,
                      CritSubstituteInNotification);
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadAllCriteries"), QStringLiteral("1"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoSamplingControls
