#pragma once
// Small loaders that fill no grid, tree or combo of their own: a record's number and name into a name box, the next
// free number of a grid column, the two sampling combos, and pictures kept
// in the database.

#include "common/RowChanges.h"
#include "core/TextArray.h"
#include "database/Records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Db {
struct Field;
}

namespace MivoDataBase {

// A name box: Text = number, separator, name; the dynamic property "Tag" =
// the record's ObjectID; both empty when there is no such record.
bool SetDBTextBoxNameID(QLineEdit *box, const QString &table, const QString &objectId, const QDateTime &date,
                        const QString &numberField, const QString &nameField, const QString &separator, bool withTime);
bool SetDBTextBoxNameIDBySQL(QLineEdit *box, const QString &sql, const QStringList &tables, const QDateTime &date,
                             const QString &idField, const QString &numberField, const QString &nameField,
                             const QString &separator, bool withTime);

// The largest whole number of the column's data rows plus 1 (1 when none).
qint32 GetNextFlexNumber(const MivoCommon::GridCells &grid, int column);

// The inspection levels of sampling types 3 and 4; the AQL factors of test
// types 3, 4 and 9. Other types leave the combo as it is.
bool LoadInspectionLevelCombo(QComboBox *combo, int samplingType);
bool LoadFactorCombo(QComboBox *combo, int testType, int planType, int inspectionType);

// The picture field of the record shown in the label; its "Tag" becomes the
// record's ObjectID when a picture was shown.
bool LoadDBObjectImage(const QString &table, const QString &objectId, const QString &pictureField, QLabel *image);
// The stored picture shown, decoded from memory (StoredPictures.h).
bool LoadDBImage(const Db::Field &field, QLabel *image);

} // namespace MivoDataBase
