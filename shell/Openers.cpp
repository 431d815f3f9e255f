/*
 * Opens the choosers, cards and small dialogs that other forms call up, and carries values between
 * them and their grids. A typical opener clears the return arrays, creates the form, sets its
 * properties and shows it through Show, which refuses a form already on the stack. The form's
 * answer comes back in the shared return array, which TakeExtraInfoValue copies into a grid row.
 * Helpers report a missing form or property by throwing, and the openers that use them catch this
 * and return 0 or false. Properties have to be set before the form is shown.
 */
#include "shell/Openers.h"

#include "common/Enumerations.h"
#include "common/MaterialType.h"
#include "ui/ComboRoutines.h"
#include "core/Numbers.h"
#include "common/ErrorLog.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/ShellRegistrations.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"

#include <QComboBox>
#include <QVariant>
#include <exception>
#include <stdexcept>

namespace MivoForms {

namespace {

// Sets a property the form declares; a missing one is the caller's failure.
void Set(QWidget *form, const char *name, const QVariant &value)
{
    // A null form from a factory ends up here, which is why several openers pass their form on
    // without a check of their own.
    if (!form) throw std::runtime_error("Object variable not set");
    // The name is looked up first because Qt's setProperty would quietly add an undeclared name as
    // a dynamic property. For a declared one, false from setProperty means the value could not be
    // written.
    if (form->metaObject()->indexOfProperty(name) < 0 || !form->setProperty(name, value))
        throw std::runtime_error(std::string("Object doesn't support this property or method: ") + name);
}

// Locks or offers a chooser's Add New and Update; a form that is no chooser
// is the caller's failure.
void LockButtons(QWidget *form, bool lock)
{
    // A cross cast: ChooserButtons is an interface beside QWidget, so only the form's real type
    // can tell whether it has these buttons.
    auto *chooser = dynamic_cast<ChooserButtons *>(form);
    if (!chooser) throw std::runtime_error("Object doesn't support this property or method: LockButtons");
    chooser->LockButtons(lock);
}

// Every chooser offers Add New and Update to a user with the right of its
// kind, and to no one else, whatever its opener asked for.
void LockByRight(QWidget *form, int formType) { LockButtons(form, !UserHasKindRight(formType)); }

// False means either that the form is already up or that ShowMivoForm did not open it; the openers
// pass both on as the same failure.
bool Show(QWidget *form, QWidget *parent)
{
    // A form already on the stack is never pushed a second time.
    if (FormStack::PositionOf(form) > 0) return false;
    return ShowMivoForm(form, parent, false);
}

} // namespace

// Two arrays are emptied, the one in MivoCommon and the one of this namespace. An answer left by
// an earlier form would otherwise be read as the answer of the next.
void EmptyReturnArray()
{
    MivoCommon::ClearReturnArray();
    ClearReturnArray();
}

// Fills the dialog for one condition row. Two cells change meaning with the condition type:
// rowOrFrom is a row id for type 1 and a lower bound for type 2, percentOrTo a percentage or an
// upper bound. Properties are set directly here and not through Set, so one the dialog does not
// declare raises no error.
bool OpenExtraInfoValue(QWidget *parent, const ExtraInfoValueCells &cells, qint32 action, qint32 greatNumber)
{
    EmptyReturnArray();
    QWidget *editor = NewForm(QStringLiteral("frmExtraInfoRow"));
    if (!editor) return false;
    const QString zero = QStringLiteral("0");
    editor->setProperty("ConditionID", cells.conditionId);
    editor->setProperty("Action", action);
    editor->setProperty("GreatNumber", greatNumber);
    editor->setProperty("ExtraInfoID", cells.extraInfoId);
    editor->setProperty("ExtraInfoRowID", cells.extraInfoRowId);
    editor->setProperty("ConditionName", cells.conditionName);
    const int conditionType = MivoCommon::ProgramWholeNumber(cells.conditionType, 0);
    editor->setProperty("ConditionType", conditionType);
    const auto set = [editor](const char *name, const QString &value) { editor->setProperty(name, value); };
    // Each known type also resets the fields it does not use, so the dialog never mixes two types.
    // For type 2, cells "5", "10" and "7" become ValueFrom 5, ValueTo 10 and ValueDefault 7, while
    // the percentage and row id become "0". Another type leaves these six properties as the new
    // dialog has them.
    switch (conditionType) {
    case 1:
        set("ConditionPercent", cells.percentOrTo);
        set("ConditionRowID", cells.rowOrFrom);
        for (const char *name : {"ValueFrom", "ValueTo", "ValueDefault"}) set(name, zero);
        set("TextValue", QString());
        break;
    case 2:
        set("ValueFrom", cells.rowOrFrom);
        set("ValueTo", cells.percentOrTo);
        set("ValueDefault", cells.value);
        set("ConditionPercent", zero);
        set("ConditionRowID", zero);
        set("TextValue", QString());
        break;
    case 3:
        set("TextValue", cells.value);
        for (const char *name : {"ConditionPercent", "ConditionRowID", "ValueFrom", "ValueTo", "ValueDefault"})
            set(name, zero);
        break;
    default: break;
    }
    return ShowMivoForm(editor, parent, false);
}

bool OpenExtraInfoValue(QWidget *parent, Platform::FlexGrid &grid, qint32 action, qint32 greatNumber)
{
    const int row = grid.Row();
    // Row 0 is the heading, so a grid with one row has nothing to edit, and the current row must
    // lie between 1 and Rows() - 1.
    if (grid.Rows() < 2 || row < 1 || row >= grid.Rows()) return false;
    grid.SetRowSel(row);
    const auto cell = [&grid, row](int c) { return grid.TextMatrix(row, c); };
    ExtraInfoValueCells cells;
    // The column order is shared with TakeExtraInfoValue, which writes the same nine columns back;
    // a column moved in one must be moved in the other.
    cells.conditionName = cell(0);
    cells.extraInfoId = cell(1);
    cells.extraInfoRowId = cell(3);
    cells.conditionId = cell(4);
    cells.conditionType = cell(5);
    cells.rowOrFrom = cell(6);
    cells.percentOrTo = cell(7);
    cells.value = cell(8);
    const QString great = cell(2);
    const qint32 number = MivoCommon::ProgramWholeNumber(great, greatNumber);
    return OpenExtraInfoValue(parent, cells, action, number);
}

bool TakeExtraInfoValue(Platform::FlexGrid &grid)
{
    // The dialog answers 1 set, 2 condition name, 3 great number, 4 set
    // row, 5 condition, 6 type, 7 to 9 the value.
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    const int row = grid.Row();
    // The answer needs nine fields in its first dimension and at least one entry in the second;
    // anything shorter leaves the grid row as it was.
    if (row < 1 || row >= grid.Rows() || answer.UBound(2) < 1 || answer.UBound(1) < 9) return false;
    // The first two fields are crossed: the grid has the name in column 0 and the set in column 1,
    // while the dialog answers the set first. From column 2 on the answer is one ahead, so column
    // 2 takes field 3 and column 8 takes field 9.
    grid.SetTextMatrix(row, 0, answer(2, 1));
    grid.SetTextMatrix(row, 1, answer(1, 1));
    for (int k = 2; k <= 8; ++k) grid.SetTextMatrix(row, k, answer(k + 1, 1));
    return true;
}

// Returns the form type once the chooser is shown and 0 otherwise, so a caller can test the result
// as a yes or no. The material type arrives as text and is turned into a whole number for the
// property.
qint32 OpenCommonChooser(QWidget *parent, qint32 formType, bool, bool loadGrid, qint32 statusType,
                         const QString &materialId, const QString &materialType)
{
    try {
        // Comes before NewForm so that frmCommon is known by name when it is asked for.
        RegisterCommonForms();
        QWidget *form = NewForm(QStringLiteral("frmCommon"));
        Set(form, "SecondryFormType", formType);
        Set(form, "CommonStatusType", statusType);
        Set(form, "LoadFlexData", loadGrid);
        Set(form, "MaterialType", MivoCommon::ProgramWholeNumber(materialType, 0));
        Set(form, "StartPosition", false);
        Set(form, "MaterialID", materialId);
        EmptyReturnArray();
        LockByRight(form, formType);
        if (!Show(form, parent)) return 0;
        return formType;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenCommonChooser", 0);
    }
}

qint32 OpenMaterialChooser(QWidget *parent, qint32 materialType, bool lockButtons)
{
    return OpenCommonChooser(parent, GetMaterialFormType(materialType), lockButtons, true, 0, QString(),
                             QStringLiteral("0"));
}

// With clearReturn false the previous answer stays in the return arrays for the caller. The
// chooser is picked from the material and product type, so its kind is known only after it has
// been created.
bool OpenParentChooser(qint32 materialType, QWidget *parent, qint32 productType, bool lockButtons, bool clearReturn)
{
    try {
        if (clearReturn) EmptyReturnArray();
        QWidget *form = CreateParentChooser(materialType, productType);
        if (MivoCommon::MaterialTypeOf(materialType).ParentIsDepartment()) Set(form, "Action", 4);
        Set(form, "StartPosition", false);
        // The form itself tells which kind it lists. If it names one, the user's right to that
        // kind decides and lockButtons is ignored; lockButtons counts only when the property is
        // missing or 0.
        const int listType = form ? form->property("SecondryFormType").toInt() : 0;
        if (listType != 0)
            LockByRight(form, listType);
        else
            LockButtons(form, lockButtons);
        return Show(form, parent);
    } catch (...) {
        return MivoCommon::ReportCaught("OpenParentChooser", false);
    }
}

bool OpenHistoryForm(qint32 action, qint32 formType, const QString &id, QWidget *parent)
{
    try {
        EmptyReturnArray();
        QWidget *form = NewForm(QStringLiteral("frmMivoHistory"));
        Set(form, "Action", action);
        Set(form, "ID", id);
        Set(form, "SecondryFormType", formType);
        return Show(form, parent);
    } catch (...) {
        return MivoCommon::ReportCaught("OpenHistoryForm", false);
    }
}

// Returns the form type when the card is shown, otherwise 0.
qint32 OpenRecordCard(QWidget *parent, qint32 formType, const QString &id, qint32 action)
{
    try {
        QWidget *form = CreateFormByType(formType);
        // Checked before anything is changed: a card already on the stack keeps its record, and
        // the caller's return arrays stay filled.
        if (!form || FormStack::PositionOf(form) > 0) return 0;
        EmptyReturnArray();
        // A card that serves several kinds learns its kind before its record.
        if (const RecordKind *kind = FindRecordKind(formType); kind && kind->cardTakesFormType)
            Set(form, "SecondryFormType", formType);
        // The id is set before the action, and both follow the kind, so a card that reacts to each
        // property as it is set already knows its record when the action arrives.
        Set(form, "ID", id);
        Set(form, "Action", action);
        return Show(form, parent) ? formType : 0;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenRecordCard", 0);
    }
}

qint32 OpenDocumentsChooser(QWidget *parent)
{
    try {
        QWidget *form = NewForm(QStringLiteral("frmDocuments"));
        if (!form) return 0;
        EmptyReturnArray();
        Set(form, "StartPosition", false);
        return Show(form, parent) ? 1 : 0;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenDocumentsChooser", 0);
    }
}

// Opens the supplier step dialog for the grid's current row. Action 1 needs no row and leaves the
// row's properties unset; other actions copy the row into the form and are refused on heading row
// 0.
qint32 OpenMaterialSupplierStep(QWidget *parent, Platform::FlexGrid &grid, qint32 action, qint32 formType)
{
    try {
        EmptyReturnArray();
        const int r = grid.Row();
        if (r == 0 && action != 1) return 0;
        QWidget *form = NewForm(QStringLiteral("frmMaterialSupplierStep"));
        Set(form, "Action", action);
        Set(form, "SecondryFormType", formType);
        if (action != 1) {
            auto cell = [&grid, r](int c) { return grid.TextMatrix(r, c); };
            Set(form, "ID", cell(2));
            Set(form, "OrganizationID", cell(1));
            Set(form, "TestID", cell(5));
            Set(form, "OrganizationNumber", cell(0));
            // Text that is not a number leaves the form's own OrganizationLocked value in place
            // instead of forcing it to 0.
            if (MivoCommon::IsProgramNumber(cell(3)))
                Set(form, "OrganizationLocked", MivoCommon::ProgramWholeNumber(cell(3), 0));
            // The cell may hold a word or a number: "True" in any case and a non-zero number such
            // as "-1" both mean fixed, while "0" does not.
            Set(form, "OrganizationFixed",
                cell(4).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                    || MivoCommon::ProgramNumberValue(cell(4)) != 0);
            Set(form, "OrganizationName", cell(6));
            Set(form, "OrganizationArticleNumber", cell(7));
            Set(form, "TestNumber", cell(10));
            Set(form, "TestName", cell(11));
            // Number and name are joined with two blanks, so "12" and "Steel" give "12  Steel".
            Set(form, "OrganizationNumberName", cell(0) + QStringLiteral("  ") + cell(6));
            Set(form, "TestNumberName", cell(10) + QStringLiteral("  ") + cell(11));
        }
        if (!Show(form, parent)) return 0;
        // Action 4 answers 0 even when the form was shown, so for that action the result does not
        // tell success from failure.
        return action == 4 ? 0 : formType;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenMaterialSupplierStep", 0);
    }
}

// Gives the material form's grids, tabs and combos their starting layout. The children are found
// by object name and a missing one throws, so renaming a control makes this return false; whatever
// was set before that point stays set.
bool SetMaterialFlexColumns(QWidget *form)
{
    try {
        if (!form) return false;
        auto grid = [form](const char *name) {
            auto *g = form->findChild<Platform::FlexGrid *>(QString::fromLatin1(name));
            if (!g) throw std::runtime_error(name);
            return g;
        };
        const QString organisationTag =
            QStringLiteral("List 0###0 Number 0###6 Name 0###7 Code 0###8 Fixed 0###9 SupplierLock 0###10 "
                           "FullTestNumber 0###11 FullTestName");
        // Both grids share one layout. One row is kept for the headings, columns 1 to 5 get width
        // 0 so that they hold values without showing them, and column 6 shows the name.
        // OpenMaterialSupplierStep also takes the name from column 6 and the test number and name
        // from columns 10 and 11.
        for (const char *name : {"flexSupplier", "flexManufacturer"}) {
            Platform::FlexGrid *g = grid(name);
            g->SetRows(1);
            for (int c = 1; c <= 5; ++c) g->SetColWidth(c, 0);
            g->SetColWidth(6, 2200);
            g->SetTag(organisationTag);
        }
        Platform::FlexGrid *test = grid("flexTest");
        test->SetRows(1);
        test->SetColWidth(1, 0);
        test->SetColWidth(2, 0);
        test->SetColWidth(3, 2200);
        test->SetTag(QStringLiteral("List 0###0 Number 0###3 Name "));
        Platform::FlexGrid *priority = grid("flexTestPriority");
        // One heading row and three fixed rows. Column 0 shows the priority and hidden column 1
        // carries the type code, so row 2 gets "2" and "3". The loop bound, the row count and the
        // array length must change together, as must the tag's entries for column 2.
        priority->SetRows(4);
        priority->SetColWidth(0, 600);
        priority->SetColWidth(1, 0);
        priority->SetColWidth(2, 1200);
        priority->SetTag(QStringLiteral("List 0###0 Priority 0###2 Type 1###2 Manufacturer 2###2 Supplier 3###2 Test"));
        const char *const priorityTypes[] = {"5", "3", "0"};
        for (int r = 1; r <= 3; ++r) {
            priority->SetTextMatrix(r, 0, QString::number(r));
            priority->SetTextMatrix(r, 1, QString::fromLatin1(priorityTypes[r - 1]));
        }
        Platform::FlexGrid *history = grid("flexHistoryPriority");
        history->SetRows(5);
        history->SetColWidth(0, 600);
        history->SetColWidth(1, 0);
        history->SetColWidth(2, 1200);
        history->SetTag(QStringLiteral(
            "List 0###0 Priority 0###2 Type 1###2 Manufacturer 2###2 Supplier 3###2 MivoBoth 4###2 MivoNone"));
        // The codes are matched to rows by position, r - 1: row 1 takes "5" and row 4 takes "0".
        // Four codes need SetRows(5), because the heading takes a row as well.
        const char *const historyTypes[] = {"5", "3", "2", "0"};
        for (int r = 1; r <= 4; ++r) {
            history->SetTextMatrix(r, 0, QString::number(r));
            history->SetTextMatrix(r, 1, QString::fromLatin1(historyTypes[r - 1]));
        }
        QWidget *tabs = form->findChild<QWidget *>(QStringLiteral("sstabMaterial"));
        if (!tabs) throw std::runtime_error("sstabMaterial");
        tabs->setProperty("Tag", QStringLiteral("WareIncomeInspection Tests Suppliers Manufacturers"));
        for (const char *name : {"cboSupplierLocked", "cboManufacturerLocked"}) {
            auto *combo = form->findChild<QComboBox *>(QString::fromLatin1(name));
            // A missing combo and a refused type tag are treated alike: the control's name becomes
            // the error text and the method returns false.
            if (!combo || !MivoCommon::SetComboTypeTag(combo, 23)) throw std::runtime_error(name);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SetMaterialFlexColumns", false);
    }
}

} // namespace MivoForms
