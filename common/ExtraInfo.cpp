/*
 * Flattens a grid of answers into one record of 101 named fields: a leading field, then ten groups
 * of ten, one group for each data row. Where a cell lands depends on its row and on the answer
 * type in column 5. The builder traps standard exceptions and logs them; a caller recognises the
 * failure by the table's second upper bound, 0 instead of 1.
 */
#include "common/ExtraInfo.h"

#include "common/ErrorLog.h"

#include <array>
#include <exception>
#include <stdexcept>

namespace MivoCommon {

namespace {

constexpr int LastField = 101;
constexpr int Groups = 10;

// The order is the offset inside a group: what AddExtraInfoIntoArray writes to base + 4 goes under
// "ConditionRowID", so both must change together.
const char *const GroupNames[] = {"ExtraInfoID",    "ExtraInfoRowID",      "ConditionID", "ConditionType",
                                  "ConditionRowID", "ConditionRowPercent", "ValueFrom",   "ValueTo",
                                  "CurrentValue",   "CurrentText"};

// The record's column names by field (field 0 unused), made once: every
// booking of a lot operation writes one such record.
const std::array<QString, LastField + 1> &FieldNames()
{
    static const std::array<QString, LastField + 1> names = [] {
        std::array<QString, LastField + 1> made;
        made[1] = QStringLiteral("ProductLotOperationID");
        // Group g starts at field 10 * g - 8: group 1 fills 2 to 11, group 10 fills 92 to 101.
        for (int g = 1; g <= Groups; ++g)
            for (int k = 0; k < 10; ++k) made[10 * g - 8 + k] = QLatin1String(GroupNames[k]) + QString::number(g);
        return made;
    }();
    return names;
}

} // namespace

TextArray AddExtraInfoIntoArray(const ExtraInfoGrid &grid)
{
    try {
        TextArray out(LastField, 1);
        const std::array<QString, LastField + 1> &names = FieldNames();
        for (int f = 1; f <= LastField; ++f) out(f, 0) = names[static_cast<size_t>(f)];
        // Checked before a cell is read; an eleventh row would start at field 102, past the end.
        if (grid.rows - 1 > Groups) throw std::out_of_range("Subscript out of range");
        for (int g = 1; g <= grid.rows - 1; ++g) {
            const auto cell = [&](int col) { return grid.cell ? grid.cell(g, col) : QString(); };
            const int base = 10 * g - 8;
            out(base, 1) = cell(1);
            out(base + 1, 1) = cell(3);
            out(base + 2, 1) = cell(4);
            const QString type = cell(5);
            out(base + 3, 1) = type;
            // The type decides where columns 6 to 8 go: for row 2 of type "2" (base 12) they land
            // in fields 18, 19 and 20. Another type leaves base + 4 to base + 9 empty.
            if (type == QStringLiteral("1")) {
                out(base + 4, 1) = cell(6);
                out(base + 5, 1) = cell(7);
            } else if (type == QStringLiteral("2")) {
                out(base + 6, 1) = cell(6);
                out(base + 7, 1) = cell(7);
                out(base + 8, 1) = cell(8);
            } else if (type == QStringLiteral("3")) {
                out(base + 9, 1) = cell(8);
            }
        }
        return out;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("AddExtraInfoIntoArray"), QStringLiteral("9"), QString::fromLatin1(e.what()),
                    QString(), false);
        return TextArray(LastField, 0);
    }
}

int IntToBool(qint16 value) { return value != 0 ? 1 : 0; }

QString BoolToText(long long value) { return value != 0 ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace MivoCommon
