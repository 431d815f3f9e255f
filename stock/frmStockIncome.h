#pragma once
// The storekeeper's booking list of one material kind: the accepted lots
// still waiting to be booked, lines changed or made by hand, barcodes and
// lot numbers typed or scanned line by line, and the save that books every
// complete line into the warehouse.

#include "shell/StackedForm.h"
#include "stock/service/StockBooking.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoForms {
class MivoCaption;
}

namespace MivoStock {

struct StockLineEntry;

class frmStockIncome : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmStockIncome(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;

    // Lists the accepted lots waiting to be booked (the grid emptied first).
    bool LoadRecordset();
    // Books the complete lines; the booked lines leave the grid once the
    // save is committed, and the status bar tells how many were booked.
    // With no complete line nothing is booked and a box names each line and
    // what it lacks; so it does, with tellLinesLeft, for the lines a save
    // left. True when every line was booked.
    bool SaveLines(bool tellLinesLeft);
    // The grid's lines as booking lines.
    std::vector<BookingLine> Lines() const;
    int EntryMode() const;

protected:
    void LoadForm() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitByAction();
    void ClearFilters();
    void ShowEntryMode();
    void ShowCurrentEntry(bool reset);
    bool AcceptEntry();
    void MoveAfterEntry(int key);
    void OpenLineEditor(int action);
    void AddNew();
    // A line made by hand, added as many times as its count says.
    void AddLines(const StockLineEntry &entry);
    void DeleteLine();
    QString BuildQueryPart(const QString &parentTable, int productType) const;

    qint32 m_action = 2, m_materialType = 1;
    QString m_id;
    int m_pending = 0;
    bool m_ready = false;
    QString m_barcodeText, m_bigBarcodeText;

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtBarcodeType, *m_txtBarcode;
    QPushButton *m_cmdChooseMaterial, *m_cmdChooseParent, *m_cmdChooseWarehouse, *m_cmdResult, *m_cmdClear,
        *m_cmdAddNew, *m_cmdChange, *m_cmdDelete, *m_cmdSave;
    QComboBox *m_cboProductType, *m_cboBarcodeType;
    QLabel *m_lblBarCode;
    Platform::FlexGrid *m_grid;
};

// Registers the booking list, its line editor and the manual-line dialog,
// and the seven booking commands of the menu.
void RegisterStockIncomeForms();

} // namespace MivoStock
