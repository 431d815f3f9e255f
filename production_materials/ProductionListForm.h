#pragma once
// What the materials-in-production list and report of one material kind
// share on the working-list frame: the search by a chosen material, parent
// (with the parent's product type) and workplace, "Out", Result and Clear,
// the total and the spreadsheet export.

#include "production_materials/ProductionListQuery.h"
#include "shell/WorkingList.h"

class QComboBox;
class QLineEdit;

namespace MivoProductionMaterials {

class ProductionListForm : public MivoForms::WorkingList {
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
    virtual ProductionFilter Filter() const;

protected:
    ProductionListForm(const QString &formName, int columns, QWidget *parent);

    // Empties the material and parent filters and selects the kind's default
    // product type (the workplace as the form keeps it).
    virtual void ClearFilters();
    // The shared load steps: the grid's header tags, the product-type list,
    // the texts, the filters cleared.
    void LoadListForm(const QString &gridTag);

    qint32 m_action = 0, m_materialType = 0;
    QString m_id;
    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtWorkplace;
    QComboBox *m_cboProductType;
};

} // namespace MivoProductionMaterials
