#pragma once
// The chooser of a tool in production: the current ToolProduction rows that
// have a rest, with their tool. OK hands the chosen row back in row 1 of the
// return array: column 1 the ToolProduction key, 2 the tool's number, 23 the
// tool's name, 32 the barcode (the columns of the production list).

#include "shell/StackedForm.h"

#include <QString>

class QTableWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoStock {

class frmToolProductionChooser : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmToolProductionChooser(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

    Q_INVOKABLE bool SetFormLanguage();
    // Reads the tools in production again; the number of rows listed.
    int LoadTools();
    // Hands the current row back and closes; false when no row is current.
    bool Choose();

protected:
    void LoadForm() override;

private:
    MivoForms::MivoCaption *m_caption;
    QTableWidget *m_grid;
    qint32 m_action = 4, m_materialType = 11;
};

// Registers the chooser's form ("frmToolProductionChooser").
void RegisterToolChooser();

} // namespace MivoStock
