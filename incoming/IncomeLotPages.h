#pragma once
// The last two pages of the incoming-inspection wizard: the person who
// received returned goods with the delivery date, and the lots with their
// barcodes. The lot page proposes the default lots of a final inspection,
// shows what the lots must keep and isolate by the sampling result against
// what they hold, adds lots through the lot dialog, deletes them, and takes
// barcodes row after row. What the save needs is read back from here: the
// lot rows, their extra-information values, the sums, the lot number, the
// person and the delivery date.
//
// The pages read the wizard through two providers: what the earlier steps
// decided (IncomeContext) and the sampling's defective and sample counts.

#include "incoming/save/IncomeContext.h"
#include "incoming/save/IncomeLots.h"
#include "shell/RowChecks.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoIncoming {

struct SamplingCounts {
    Currency defective, samples;
};

class IncomeLotPages : public QObject {
    Q_OBJECT

public:
    // host: the wizard (the parent of the pages and of the dialogs they open).
    IncomeLotPages(QWidget *host, std::function<IncomeContext()> context, std::function<SamplingCounts()> sampling);

    QWidget *PersonPage() const { return m_personPage; }
    QWidget *LotPage() const { return m_lotPage; }
    Platform::FlexGrid *LotGrid() const { return m_flexBarCode; }

    // At every opening of the wizard: no person, the delivery date the
    // server's now, no lots, no default lot.
    void LoadPages();
    // Lots and their values, barcode and lot number emptied.
    void ResetLots();
    // The default parent and warehouse of new lots (whenever a material is read).
    void SetDefaultLot(const QString &parentId, const QString &warehouseId, const QString &parentType);
    const DefaultLot &Defaults() const { return m_defaultLot; }

    // On every entry into the lot step: the lots start afresh from the default lots.
    bool PrepareLotPage();
    bool UpdateCheckCounts();
    bool CountBarCodeQuantities();
    // 1 adds a lot, 4 shows the current one.
    bool OpenLotDialog(int action);
    // Removes the current lot with its extra-information values.
    bool DeleteBOM();
    // The person chooser.
    bool ChoosePerson();
    // What a dialog opened here hands back; false when none of them was open.
    bool SecondryFormReturn();
    // The barcode box: Enter writes a barcode of the material's length into
    // the current lot and moves on to the next (after the last: the first).
    bool MoveBarCodeRow(int key);

    QList<LotRow> Lots() const;
    const QList<ExtraInfoValue> &LotExtraInfo() const { return m_lotExtraInfo; }
    const CheckCounts &Figures() const { return m_figures; }
    // The sum of the kept lots (the income's outgoing quantity).
    Currency LotQuantityNormal() const { return m_sums.kept; }
    const LotSums &Sums() const { return m_sums; }
    QString LotNumber() const;
    QString PersonId() const;
    QString PersonText() const;
    QDateTime DeliveryDate() const;

private:
    QWidget *BuildPersonPage(QWidget *host);
    QWidget *BuildLotPage(QWidget *host);
    void SelChange();
    bool ValidateBarcode();
    // The barcode box's condition: the length the material asks for.
    MivoForms::RowMessages BarcodeRefusal() const;
    bool ExistingBarcode(const QString &barcode) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_host;
    std::function<IncomeContext()> m_context;
    std::function<SamplingCounts()> m_sampling;
    QWidget *m_personPage = nullptr, *m_lotPage = nullptr;
    QLineEdit *m_txtPerson = nullptr, *m_txtLotNumber = nullptr, *m_txtBarCode = nullptr;
    QDateTimeEdit *m_dtpDeliveryDate = nullptr;
    Platform::FlexGrid *m_flexBarCode = nullptr;
    QPushButton *m_cmdAddNewBOM = nullptr, *m_cmdDeleteBOM = nullptr;
    QList<QLabel *> m_countLabels;
    QLabel *m_lblCheckCountNormal = nullptr, *m_lblCheckCountStop = nullptr;
    QLabel *m_lblBarCodeCountNormal = nullptr, *m_lblBarCodeCountStop = nullptr;
    DefaultLot m_defaultLot;
    QList<ExtraInfoValue> m_lotExtraInfo;
    CheckCounts m_figures;
    LotSums m_sums;
    int m_lotCounter = 0, m_pending = 0, m_barcodeKey = 0;
    bool m_selecting = false;
};

} // namespace MivoIncoming
