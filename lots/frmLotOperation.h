#pragma once
// The lot operation form ("LotAddMaterial"): production staff choose the
// kind of product and the product, one operation of its plan and the
// workplace; the form lists the operation's materials and machines and
// tools from the workplace's production stock, the employees and the
// operation's extra information; then each lot number or barcode typed (or
// scanned with "Auto") and processed passes the operation in one booking,
// taking the materials out of the chosen stock rows in grid order. Booked
// numbers are listed; the stock shown is loaded afresh after each booking.
//
// Further rows are added by barcode or through the production-stock
// chooser (materials, machines and tools) and by number or through the
// employee chooser; a pick shows in its entry box and info label and
// becomes a row with "Add New", or at once with the side's "Auto".

#include "lots/service/LotBooking.h"
#include "lots/service/LotOperationLists.h"
#include "shell/RecordFormParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoLots {

class frmLotOperation : public MivoForms::RecordForm {
    Q_OBJECT

public:
    // flexMaterial's columns.
    enum MaterialColumn : int {
        MatTypeText = 0,
        MatProduction = 1,
        MatMaterial = 2,
        MatType = 3,
        MatWarehouse = 4,
        MatIncome = 5,
        MatUnit = 6,
        MatLot = 7,
        MatLotBarcode = 8,
        MatNumber = 9,
        MatName = 10,
        MatStoreDate = 11,
        MatLotNumber = 12,
        MatBarcode = 13,
        MatUnitText = 14,
        MatQuantity = 15,
    };
    // flexMachineTool's columns.
    enum MachineColumn : int {
        McTypeText = 0,
        McProduction = 1,
        McMaterial = 2,
        McType = 3,
        McWarehouse = 4,
        McIncome = 5,
        McUnit = 6,
        McTimeUnit = 7,
        McLot = 8,
        McLotBarcode = 9,
        McNumber = 10,
        McName = 11,
        McLotNumber = 12,
        McBarcode = 13,
        McTime = 14,
        McTimeUnitText = 15,
        McUnitText = 16,
        McQuantity = 17,
    };
    // The chooser the form waits for.
    enum Pending : qint32 {
        NoChooser = 0,
        ExtraInfoEditor = 2,
        WorkplaceChooser = 13,
        OperationChooser = 15,
        StockChooser = 30,
        EmployeeChooser = 37,
        ProductChooser = 41,
    };

    explicit frmLotOperation(QWidget *parent = nullptr);
    void SetSecondryFormType(qint32) override {}

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The choosers.
    bool ChooseProduct();
    bool ChooseOperation();
    bool ChooseWorkplace();
    bool ChooseEmployee();
    bool ChooseProductionMaterial(int materialType);
    bool ChangeExtraInfo(int action);

    // Processes the number typed: books the operation on its lot or barcode
    // (every refusal told); false when the booking was refused or failed
    // (told), true when booked or booking again was declined.
    bool ProcessLot();
    // The count typed, read by the typed reader of the person's locale into
    // count (none for an empty box): the message key that refuses it, ""
    // when taken.
    QString TypedCount(std::optional<Currency> &count) const;
    // Enter in the number: with Auto it is processed as when left; else it
    // is looked up, a number Process would refuse is told and kept for
    // correcting, and one that may pass moves on to the count (to Process
    // when the count is fixed).
    void NumberEntered();
    // What processing the number now would book.
    LotBooking Booking() const;
    // The lot the last processing found.
    const MivoQuality::LotInfo &FoundLot() const { return m_foundLot; }

    // The operation's needs and the workplace's stock into the grids.
    bool LoadMaterials();
    // The pending pick of the type's side as a grid row; false when the
    // grid holds it already (told).
    bool AddProductionMaterial(int materialType);
    void ClearProductionMaterial(int materialType);
    // The side's entry text looked up as a barcode of the type (a miss
    // forgets the pick without a word); false when the pick added at once
    // is in the list already (told).
    bool FindProductionMaterialByBarcode(int materialType);
    // The employee typed looked up and (Auto) added; false when none or more
    // than one was found, or the list holds them already (told).
    bool FindEmployee();
    // The employee picked into the list; false when the list holds them
    // already (told).
    bool AddEmployee();
    // Moves the current material row up (-1) or down (+1): the order in
    // which a booking takes stock.
    void MoveMaterial(int step);
    void DeleteMaterial();
    void DeleteMachineTool();
    void DeleteEmployee();

protected:
    void LoadForm() override;

private:
    void ClearForm(bool productType, bool product, bool operationAndWorkplace);
    void LockForm(bool locked, bool noProduct, bool noOperation);
    void ClearGrids(bool all);
    void ProductTypeChosen();
    void BarcodeTypeChosen();
    void OperationOrWorkplaceChosen();
    void EnableMaterialButtons();
    void ShowPick(int materialType);
    void WriteUnitTexts();
    void AppendMaterialRow(const ProductionRow &row, const QString &typeText);
    void AppendMachineRow(const ProductionRow &row, const QString &typeText);
    std::vector<ProductionRow> MachineRows() const;
    std::vector<ProductionRow> MaterialRows() const;
    std::vector<EmployeeEntry> Employees() const;
    void ShowMachineRows(const std::vector<ProductionRow> &rows);
    void Progress(int percent);

    MivoForms::MivoCaption *m_caption;
    QComboBox *m_cboProductType, *m_cboBarcodeType, *m_cboMaterialType, *m_cboMachineTool;
    QLineEdit *m_txtProduct, *m_txtOperation, *m_txtWorkplace, *m_txtNumber, *m_txtCount, *m_txtMaterial,
        *m_txtMachineTool, *m_txtEmployee;
    QPushButton *m_cmdChooseProduct, *m_cmdChooseOperation, *m_cmdChooseWorkplace, *m_cmdProcessLot,
        *m_cmdChooseMaterial, *m_cmdAddNewMaterial, *m_cmdDeleteMaterial, *m_cmdMaterialUp, *m_cmdMaterialDown,
        *m_cmdChooseMachineTool, *m_cmdAddNewMachineTool, *m_cmdDeleteMachineTool, *m_cmdChooseEmployee,
        *m_cmdAddNewEmployee, *m_cmdDeleteEmployee, *m_cmdChangeExtraInfo;
    QCheckBox *m_chkNumberAuto, *m_chkMaterialAuto, *m_chkMachineToolAuto, *m_chkEmployeeAuto;
    QLabel *m_lblMaterialInfo, *m_lblMachineToolInfo, *m_lblEmployeeInfo;
    QGroupBox *m_fraLotNumber, *m_fraExtraInfo;
    Platform::FlexGrid *m_flexLot, *m_flexMaterial, *m_flexMachineTool, *m_flexEmployee, *m_flexExtraInfo;

    qint32 m_pendingChooser = NoChooser;
    qint32 m_pendingMaterialType = 0;
    // The chosen operation: its plan row, the plan row's obligatory flag
    // and the operation's price as the chooser showed them.
    QString m_planRowId, m_obligatory, m_price;
    std::vector<MaterialNeed> m_needs;
    ProductionRow m_materialPick, m_machinePick;
    EmployeeEntry m_employeePick;
    MivoQuality::LotInfo m_foundLot;
};

void RegisterLotOperationForms();

} // namespace MivoLots
