#pragma once
// Openers through which forms ask for rows (choosers) or open a sub-dialog:
// each creates the form, empties the return array where a choice is expected,
// sets the form's properties by name in a fixed order and pushes it on the
// form stack above the asking form. None reports its own failures.

#include <QString>

class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoForms {

// The generic list as a chooser of the kind; the kind's code, 0 on failure.
// Its Add New and Update follow the user's right of the kind (the same rule
// for every chooser), whatever lockButtons says.
qint32 OpenCommonChooser(QWidget *parent, qint32 formType, bool lockButtons, bool loadGrid, qint32 statusType,
                         const QString &materialId, const QString &materialType);
// The list of the material type's kind; its code, 0 on failure.
qint32 OpenMaterialChooser(QWidget *parent, qint32 materialType, bool lockButtons);
// The chooser of a material's default parent; a list's buttons follow the
// right of its kind, other choosers take lockButtons.
bool OpenParentChooser(qint32 materialType, QWidget *parent, qint32 productType, bool lockButtons, bool clearReturn);
// The record history viewer.
bool OpenHistoryForm(qint32 action, qint32 formType, const QString &id, QWidget *parent);
// The documents list as a chooser: 1, or 0 on failure.
qint32 OpenDocumentsChooser(QWidget *parent);
// The supplier (56) or manufacturer (62) entry of the grid's current row.
// 0 when nothing opened, for a view (action 4) and on failure; else the code.
qint32 OpenMaterialSupplierStep(QWidget *parent, Platform::FlexGrid &grid, qint32 action, qint32 formType);
// Lays out and tags the supplier, manufacturer, test and priority grids of a
// material record form before it is translated.
bool SetMaterialFlexColumns(QWidget *form);
// The record card of the kind for one record (action 2 change, 4 view),
// above the parent; the kind's code, 0 when nothing opened.
qint32 OpenRecordCard(QWidget *parent, qint32 formType, const QString &id, qint32 action);
// One extra-information value as a grid keeps it.
struct ExtraInfoValueCells {
    QString conditionName, extraInfoId, extraInfoRowId, conditionId, conditionType;
    // A list condition: its chosen row and percent; a range: its limits.
    QString rowOrFrom, percentOrTo;
    QString value; // the value as text (a range's value, a text)
};
// The value dialog for one value, to change (action 2) or view (4) it, above
// the parent; the return array is emptied first. False when nothing opened.
bool OpenExtraInfoValue(QWidget *parent, const ExtraInfoValueCells &cells, qint32 action, qint32 greatNumber);
// The value dialog of the current row of an extra-information grid (nine
// columns: 0 condition name, 1 set, 2 great number, 3 set row, 4 condition,
// 5 condition type, 6 to 8 the value as its type keeps it), to change
// (action 2) or view (4) it; a great number that is no number gives
// greatNumber. False when nothing opened (no current data row).
bool OpenExtraInfoValue(QWidget *parent, Platform::FlexGrid &grid, qint32 action, qint32 greatNumber);
// The dialog's answer into the grid's current row; false without one.
bool TakeExtraInfoValue(Platform::FlexGrid &grid);
// Empties both copies of the return array.
void EmptyReturnArray();

} // namespace MivoForms
