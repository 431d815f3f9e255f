#pragma once
// What the two dialogs of a booking line share: the material, its parent and
// the warehouse chosen through their choosers, quantity, barcode, lot number,
// and for tools and machine spare parts a period with its start date. The
// dialogs write nothing: OK hands the line back to the booking list.

#include "shell/RowEditor.h"
#include "stock/service/StockBooking.h"

#include <QString>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoStock {

// A booking line as its dialog shows and hands it back, and how many equal
// lines the booking list adds of it.
struct StockLineEntry {
    BookingLine line = MakeBookingLine({});
    int copies = 1;
};

// A key, type or count the program wrote into a line's cell, as a whole
// number; the fallback for a cell that holds none.
int CellNumberOr(const QString &text, int fallback);

class StockLineDialog : public MivoForms::RowEditorOf<StockLineEntry> {
    Q_OBJECT
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)

public:
    explicit StockLineDialog(const char *name, bool manual, QWidget *parent = nullptr);

    QString MaterialID() const { return m_materialId; }
    void SetMaterialID(const QString &id) { m_materialId = id; }

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;

    // The message keys of the checks, in order.
    virtual QStringList CheckKeys() const = 0;
    MivoForms::RowMessages Checks() const override { return MivoForms::FromKeys(CheckKeys()); }

protected:
    void LoadForm() override;
    void SetUpRow() override;
    virtual void InitAction() = 0;

    void ClearForm(bool withType);
    void LockForm(bool locked);
    void ShowTypeFields();
    // The material's SetPeriod flag ("True" or "False"), its barcode lengths.
    void ReadMaterialFlags(bool lengths);
    QString MaterialTable() const;
    // The picker's date as "yyyy-mm-dd" when it may be edited, else the date
    // that stands for none.
    QString StartDateText() const;
    QString SelectedPeriodUnit(const QString &fallback) const;
    int LineProductType() const { return m_lineProductType; }
    void SetStartDateFromText(const QString &text);
    void ApplyDefaultStartDate();
    // The number typed in the box, read once by the typed reader of the
    // person's locale; none when it reads none ("1.000" where a comma is the
    // decimal separator).
    static std::optional<Currency> Typed(const QLineEdit *box);
    // The period typed refused ("LotPeriodNotWhole" for what is no whole
    // number of 0 or more); "" when it passes or the box takes no input.
    QString PeriodRefusal() const;
    // The period the line hands on: the whole number typed ("0" for an
    // empty box) when the box takes input, else the line's own.
    QString HandedPeriod() const;

    bool m_manual;
    qint32 m_materialType = 0;
    QString m_materialId, m_materialNumber, m_materialName;
    QString m_parentId, m_parentNumber, m_parentName;
    QString m_warehouseId, m_warehouseNumber, m_warehouseName;
    QString m_periodFlag, m_productLotId, m_productLotBarcodeId;
    int m_lineProductType = 0, m_heldPeriodType = 0, m_barcodeLength = 0, m_lotLength = 0;
    int m_pending = 0;

    QComboBox *m_cboType, *m_cboProductType, *m_cboPeriodUnit, *m_cboTimeUnit;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse, *m_txtQuantity, *m_txtTotalQuantity, *m_txtRestQuantity,
        *m_txtCount, *m_txtBarCode, *m_txtLotNumber, *m_txtPeriod;
    QPushButton *m_cmdChooseMaterial, *m_cmdChooseParent, *m_cmdChooseWarehouse, *m_cmdLotNumber;
    QLabel *m_lblType, *m_lblTotal, *m_lblRest, *m_lblCount, *m_lblPeriod, *m_lblProductType, *m_lblStartDate;
    QDateEdit *m_dtpStartDate;
    QWidget *m_periodLine;
};

} // namespace MivoStock
