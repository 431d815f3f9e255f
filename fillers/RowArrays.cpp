/*
 * Fills single widgets from the database: line edits with a record's number and name, combos with
 * sampling values, labels with a stored picture. One further function works out the next number
 * from the cells of a grid column. For name boxes and record pictures the "Tag" property carries
 * the ObjectID that belongs to what is shown. Name boxes are emptied before their lookup, so a
 * lookup without a result leaves no old record behind. A label changes only after its picture has
 * been decoded.
 */
#include "fillers/RowArrays.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/Loaders.h"
#include "fillers/StoredPictures.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "database/StoredFiles.h"

#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <algorithm>
#include <exception>

namespace MivoDataBase {

namespace {

// Text and key are emptied together, so that no old ObjectID stays attached to an empty box.
void ClearBox(QLineEdit *box)
{
    box->setText(QString());
    box->setProperty("Tag", QString());
}

// The factors are stored as text ("0.65", "1.0", "10"): the list goes by
// their value, the smallest first; an entry that is no number goes last.
void SortComboByValue(QComboBox *combo)
{
    struct Entry {
        QString text;
        QVariant data;
        bool numeric;
        double value;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const double value = MivoCommon::ProgramNumberValue(combo->itemText(i), &ok);
        entries.push_back({combo->itemText(i), combo->itemData(i), ok, value});
    }
    // The stable sort keeps entries of equal value, such as "1" and "1.0", in the order they were
    // loaded. "10", "abc", "0.65" come out as "0.65", "10", "abc".
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.numeric != b.numeric) return a.numeric;
        // Two entries that are no numbers compare as equal both ways, as std::stable_sort needs a
        // consistent order.
        return a.numeric && a.value < b.value;
    });
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const Entry &e : entries) combo->addItem(e.text, e.data);
        // QComboBox itself selects the first item added to an empty list. Going back to -1 while
        // signals are blocked makes the selection below a real change, so listeners hear of it
        // once the sorted list is complete.
        combo->setCurrentIndex(-1);
    }
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

} // namespace

bool SetDBTextBoxNameID(QLineEdit *box, const QString &table, const QString &objectId, const QDateTime &date,
                        const QString &numberField, const QString &nameField, const QString &separator, bool withTime)
{
    if (!box) {
        MivoCommon::ReportError(QStringLiteral("SetDBTextBoxNameID"), QStringLiteral("91"),
                                QStringLiteral("Object variable or With block variable not set"), QString(), false);
        return false;
    }
    ClearBox(box);
    QString number, name;
    // A lookup without a result still returns true with the box empty; false is kept for a null
    // box.
    if (!GetNumberNameByObjectID(table, objectId, date, number, name, numberField, nameField, withTime)) return true;
    box->setProperty("Tag", objectId);
    box->setText(number + separator + name);
    return true;
}

bool SetDBTextBoxNameIDBySQL(QLineEdit *box, const QString &sql, const QStringList &tables, const QDateTime &date,
                             const QString &idField, const QString &numberField, const QString &nameField,
                             const QString &separator, bool withTime)
{
    if (!box) {
        MivoCommon::ReportError(QStringLiteral("SetDBTextBoxNameIDBySQL"), QStringLiteral("91"),
                                QStringLiteral("Object variable or With block variable not set"), QString(), false);
        return false;
    }
    ClearBox(box);
    QString key, number, name;
    if (!GetNumberNameBySQL(sql, tables, date, key, number, name, idField, numberField, nameField, withTime))
        return true;
    box->setProperty("Tag", key);
    box->setText(number + separator + name);
    return true;
}

qint32 GetNextFlexNumber(const MivoCommon::GridCells &grid, int column)
{
    try {
        // Starting from 0 makes a column without numbers, or with negative ones alone, give 1. The
        // loop skips row 0, the heading.
        qint64 largest = 0;
        for (int r = 1; r < grid.Rows(); ++r) {
            bool ok = false;
            const double v = MivoCommon::NumericValue(grid.TextMatrix(r, column), &ok);
            // Halves round to the even neighbour: a largest cell of 2.5 counts as 2, and the next
            // number is 3.
            if (ok) largest = std::max<qint64>(largest, MivoCommon::RoundHalfEven(v));
        }
        return static_cast<qint32>(largest + 1);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetNextFlexNumber"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return 0;
    }
}

bool LoadInspectionLevelCombo(QComboBox *combo, int samplingType)
{
    if (!combo) return false;
    if (samplingType != 3 && samplingType != 4) return true;
    MivoCommon::TextArray side(1, 0);
    side(1, 0) = QStringLiteral("Level");
    LoadDBCombo(MainIndex, combo, {QStringLiteral("InspectionLevel")},
                QStringLiteral("SELECT InspectionLevel.Level FROM InspectionLevel WHERE SamplingType = ")
                    + QString::number(samplingType) + QStringLiteral(" GROUP BY InspectionLevel.Level"),
                side, MivoCommon::EmptyDate(), QStringLiteral("Level"));
    return true;
}

bool LoadFactorCombo(QComboBox *combo, int testType, int planType, int inspectionType)
{
    if (!combo) return false;
    if (testType != 3 && testType != 4 && testType != 9) return true;
    QString where = QStringLiteral(" WHERE TestType = ") + QString::number(testType);
    // A plan or inspection type of 0 or less adds no condition: types 3, 2 and 0 give WHERE
    // TestType = 3 AND PlanType = 2.
    if (planType > 0) where += QStringLiteral(" AND PlanType = ") + QString::number(planType);
    if (inspectionType > 0) where += QStringLiteral(" AND InspectionType = ") + QString::number(inspectionType);
    MivoCommon::TextArray side(1, 0);
    side(1, 0) = QStringLiteral("Factor");
    LoadDBCombo(MainIndex, combo, {QStringLiteral("AcceptanceSampling")},
                QStringLiteral("SELECT Factor FROM AcceptanceSampling") + where + QStringLiteral(" GROUP BY Factor"),
                side, MivoCommon::EmptyDate(), QStringLiteral("Factor"));
    // The query sets no order, and sorted as text "10" would stand before "2".
    SortComboByValue(combo);
    return true;
}

bool LoadDBImage(const Db::Field &field, QLabel *image)
{
    if (!image || field.isNull()) return false;
    // Decoded from memory by its content: a stored picture is never written
    // out, and anything that is no picture leaves the picture as it is.
    const QImage picture = DecodeStoredPicture(field.value.toByteArray());
    if (picture.isNull()) return false;
    image->setPixmap(QPixmap::fromImage(picture));
    return true;
}

bool LoadDBObjectImage(const QString &table, const QString &objectId, const QString &pictureField, QLabel *image)
{
    if (!image) return false;
    Db::Recordset rs;
    if (!GetDBObject(table, objectId, MivoCommon::EmptyDate(), ViewAtDate, MainIndex, rs)) return false;
    // The field is touched only once the recordset is known to be open, on a row and to have it. A
    // missing field or an undecodable picture skips the new key, yet the function still returns
    // true.
    if (rs.isOpen() && !rs.eof() && rs.hasField(pictureField) && LoadDBImage(rs.field(pictureField), image))
        image->setProperty("Tag", GetFieldValue(rs.field(QStringLiteral("ObjectID")), QString()));
    rs.close();
    return true;
}

} // namespace MivoDataBase
