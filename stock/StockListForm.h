#pragma once
// What the stock list and the stock report of one material kind share on
// the working-list frame: the search by a chosen material, parent (with the
// parent's product type) and warehouse, "Out", Result and Clear, the total
// and the spreadsheet export.

#include "shell/WorkingList.h"
#include "stock/StockListQuery.h"

class QComboBox;
class QLineEdit;

namespace MivoStock {

class StockListForm : public MivoForms::WorkingList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    // "Result": the list afresh; the rows loaded, -1 on failure.
    int LoadRecordset() { return Load(); }
    // The filters as the query takes them.
    virtual StockFilter Filter() const;
    // The spreadsheet export of the grid ("Extract").
    bool Extract() { return ExportWorkbook(); }

protected:
    // The form's name, its grid's columns, and the row and column of "Out".
    StockListForm(const QString &formName, int columns, int outRow, int outColumn, QWidget *parent);

    // Empties the search fields; the parent's product type as the kind has it.
    virtual void ClearFilters();
    // The form's own load steps around the shared ones.
    void LoadStockForm(const QString &gridTag);

    qint32 m_action = 0, m_materialType = 0;
    QString m_id;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWarehouse;
    QComboBox *m_cboProductType;
};

} // namespace MivoStock
