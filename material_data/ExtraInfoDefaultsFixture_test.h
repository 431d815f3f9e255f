#pragma once
// The extra-information sets, conditions and owners the tests of the
// defaults read (as array here and as grid in material_data/grids).

#include "core/Numbers.h"
#include "core/TextArray.h"
#include "testing/TableFixture.h"

#include <QList>
#include <QStringList>

namespace MaterialDataTesting {

inline const char *const From = "2020-01-01 00:00:00";
inline const char *const Open = "9999-12-31 23:59:59";

// Article 1 names set 5: a list with one default (order 2), a range with a
// default of two and a half (order 1), a text (order 3) and a list without a
// default (order 4). Article 2 names a set that does not exist; machine 3
// a set with two defaults in one list.
class ExtraInfoDefaultsTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char *t : {"ExtraInfo", "ExtraInfoRow", "Condition", "ConditionRow", "Article", "Machine"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + t));
        insertRow("ExtraInfo", 5, From, Open, "Number, Name", {"X-5", "Steel"});
        insertRow("ExtraInfo", 6, From, Open, "Number, Name", {"X-6", "Press"});
        const char *cond = "Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        insertRow("Condition", 1, From, Open, cond, {"Colour", 1, 0, 0, 0, ""});
        insertRow("Condition", 2, From, Open, cond, {"Length", 2, "1", "4", "2.5", ""});
        insertRow("Condition", 3, From, Open, cond, {"Remark", 3, 0, 0, 0, "none"});
        insertRow("Condition", 4, From, Open, cond, {"Finish", 1, 0, 0, 0, ""});
        const char *row = "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow";
        insertRow("ConditionRow", 11, From, Open, row, {1, "red", "80", false, 1});
        insertRow("ConditionRow", 12, From, Open, row, {1, "blue", "90", true, 2});
        insertRow("ConditionRow", 13, From, Open, row, {4, "matt", "50", false, 1});
        const char *link = "ExtraInfoID, ConditionID, OrderRow";
        insertRow("ExtraInfoRow", 21, From, Open, link, {5, 1, 2});
        insertRow("ExtraInfoRow", 22, From, Open, link, {5, 2, 1});
        insertRow("ExtraInfoRow", 23, From, Open, link, {5, 3, 3});
        insertRow("ExtraInfoRow", 24, From, Open, link, {5, 4, 4});
        insertRow("ExtraInfoRow", 25, From, Open, link, {6, 1, 1});
        insertRow("Article", 1, From, Open, "Number, Name, ExtraInfoID", {"A-1", "Bolt", 5});
        insertRow("Article", 2, From, Open, "Number, Name, ExtraInfoID", {"A-2", "Nut", 77});
        insertRow("Machine", 3, From, Open, "Number, Name, ExtraInfoID", {"M-3", "Press", 6});
    }
    static QString Local(const char *number)
    {
        QString text = QString::fromLatin1(number);
        return text.replace(QLatin1Char('.'), MivoCommon::DecimalSeparator());
    }
    static QList<QStringList> Rows(const MivoCommon::TextArray &a)
    {
        QList<QStringList> out;
        for (int r = 1; r <= a.UBound(2); ++r) {
            QStringList row;
            for (int c = 1; c <= a.UBound(1); ++c) row << a(c, r);
            out << row;
        }
        return out;
    }
};

} // namespace MaterialDataTesting
