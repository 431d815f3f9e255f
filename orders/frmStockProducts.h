#pragma once
// Booking finished products into the outgoing store: the storekeeper
// collects lines, each one product lot or one barcode of a lot with its
// quantity and serial number, through the line dialog, and OK books them
// all in one database action (orders/FinishedStock.h). The form's record is
// only its new lines: it loads nothing and its save only inserts.

#include "orders/FinishedStock.h"
#include "shell/RecordCard.h"

class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoOrders {

// The form-type code of the finished-product booking.
inline constexpr int FinishedBookingKind = 173;

class frmStockProducts : public MivoForms::RecordCard {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmStockProducts(QWidget *parent = nullptr);

    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

    // The grid's lines as the save books them.
    std::vector<FinishedLine> Lines() const;
    // Appends a line handed back by the line dialog; a line the grid
    // refuses (a lot twice, no quantity) is named and left out.
    bool TakeLine(const FinishedLine &line);
    // OK: books the lines and closes the form; false keeps it open.
    bool Book();

protected:
    void CardOpened() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    void AddLine();
    void ShowLine();
    void DeleteLine();

    Platform::FlexGrid *m_flexStockProducts;
    QPushButton *m_cmdAddNew, *m_cmdDelete;
    qint32 m_materialType = 8;
};

} // namespace MivoOrders
