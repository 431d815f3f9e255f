#pragma once
// Record kinds, registered by the subsystem that owns them (as tables are):
// what the generic list, the form factory, the history viewer and the rights
// checks need to know of a kind, found by its form-type code. Whether a kind
// can be worked with (its record form is built in) is IsRecordKindAvailable
// of shell/FormRegistry.h.

#include "common/ValueChecks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <source_location>
#include <vector>

namespace MivoForms {

// One column of a kind's history grid: its caption key, width in twips, the
// column its text is derived from and how ("date").
struct HistoryColumn {
    QString key, width, source, kind;
};
// A linked record shown in the history as it stood at the version's date:
// the key column, the linked table, and the columns that get its number and name.
struct HistoryLink {
    int idColumn = 0;
    QString table;
    int numberColumn = 0, nameColumn = 0;
};

// A condition every save of the kind holds a column's value to, whichever
// form or caller asks for the save, with the message that names the field
// when the value is refused; the card's box that holds the column keeps the
// same condition when left and at OK. A column of the kind's rows names
// their table: every write of a row of that table holds it, whoever writes
// the row (the kind's registration holds the column, HeldColumns.h), not
// the record's save.
struct ColumnCondition {
    QString column;
    MivoCommon::ValueCondition condition;
    QString box;
    QString rowTable;
};

// The barcode length and lot barcode length of a material or sub-module:
// whole numbers, 0 or more (0: any length).
std::vector<ColumnCondition> BarcodeLengthConditions();
// The percent of a value row (a condition's, a supplier criterion's): a
// number from 0 to 100, in the box "txtPercent".
ColumnCondition PercentCondition(const QString &rowTable, const QString &column);

struct RecordKind {
    int formType = 0;               // the kind's form-type code
    QString table;                  // where its records live
    QString cardForm;               // its record form ("" when it has none)
    bool sharedCard = false;        // one shared instance of the card serves every opening
    bool cardTakesFormType = false; // the card serves several kinds: openers tell it which
    QString cardTitleKey;           // the card's caption
    QString ownerColumn;            // code lists: the column that holds the owner of a new record

    // The generic list: title, the key shown when an action needs a row,
    // the columns of its four grid columns (number, key, hidden third, name),
    // the captions of its two search fields and the order of its rows.
    QString titleKey, chooseKey;
    QString numberColumn = QStringLiteral("Number"), nameColumn = QStringLiteral("Name");
    QString thirdColumn = QStringLiteral("''");
    QString numberCaptionKey = QStringLiteral("Number"), nameCaptionKey = QStringLiteral("Name");
    QString orderBy;            // "" : the number column
    QString statusFilterColumn; // compared with the list's CommonStatusType
    QString linkTable;          // the materials linked to a record ("Possible" filter)
    bool ownerFromList = false; // a new record's owner is the list's CommonStatusType

    // The menu commands whose right opens and saves records of the kind
    // (any of them); none: every logged-in user.
    QStringList commands;

    // Materials: the material types whose records are of this kind, and the
    // chooser of a material's default parent (a form, a list kind, or the
    // kind of the material's product type).
    QList<int> materialTypes;
    QString parentForm;
    int parentListType = 0;
    bool parentByProductType = false;

    // The history viewer: caption, the columns read from the table, the
    // column of the version's date, the grid columns and the linked records.
    QString historyCaptionKey, historySelect;
    int historyDateColumn = 0;
    std::vector<HistoryColumn> historyColumns;
    std::vector<HistoryLink> historyLinks;

    // The conditions of its typed columns, checked by every save (RecordSave).
    std::vector<ColumnCondition> columnConditions;
};

// A kind with a list and a card: its code, table, card form, the key shown
// when a list action needs a row, the list's title and its hidden third
// column; the other settings keep their defaults.
RecordKind ListKind(int formType, const QString &table, const QString &cardForm, const QString &chooseKey,
                    const QString &titleKey, const QString &thirdColumn = QStringLiteral("''"));

// Registers a kind. A second registration of its code from another place
// is refused and recorded (core/Registration.h); the same place registering
// it again replaces its own description.
void RegisterRecordKind(const RecordKind &kind, std::source_location where = std::source_location::current());
// A deliberate stand-in (tests): replaces whatever kind has the code, and
// later registrations of the code leave it in place.
void ReplaceRecordKind(const RecordKind &kind, std::source_location where = std::source_location::current());
// The kind of a code; nullptr when none is registered.
const RecordKind *FindRecordKind(int formType);
// The condition of the kind's column (of its rows' table when given);
// nullptr when the kind holds the column to none.
const ColumnCondition *FindColumnCondition(int formType, const QString &column, const QString &rowTable = QString());
// Every registered code, in ascending order.
QList<int> RecordKindCodes();
// The kind whose records are of the material type; nullptr for none.
const RecordKind *FindMaterialKind(int materialType);
// Forgets every kind (tests).
void ClearRecordKinds();

} // namespace MivoForms
