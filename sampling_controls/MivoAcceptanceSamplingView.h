#pragma once
// The read-only view of a stored sampling: for one control step the stored
// measurements as one grid page per plan step, rows coloured by their worst
// consequence, the selected column's criterion, tool and value range as
// stored with the inspection, and the export of the values to a data file.
// It writes nothing to the database.

#include "core/Currency.h"
#include "sampling_controls/StoredSamplingView.h"

#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace MivoForms {
class MivoCaption;
}
namespace Platform {
class FlexGrid;
}

namespace MivoSamplingControls {

class MivoAcceptanceSamplingView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ IsUserControl CONSTANT)

public:
    explicit MivoAcceptanceSamplingView(QWidget *parent = nullptr);

    bool IsUserControl() const { return true; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    QString MaterialIncomeID() const { return m_incomeId; }
    void SetMaterialIncomeID(const QString &id) { m_incomeId = id; }
    bool AcceptanceSamplingVisible() const { return m_visible; }
    bool ExportVisible() const { return m_exportVisible; }
    void SetExportVisible(bool on) { m_exportVisible = on; }
    QString TestID() const { return m_testId; }
    void SetTestID(const QString &id) { m_testId = id; }
    qint32 TestType() const { return m_testType; }
    void SetTestType(qint32 type) { m_testType = type; }
    Currency Quantity() const { return m_quantity; }
    void SetQuantity(Currency q) { m_quantity = q; }

    Q_INVOKABLE bool SetLanguage();
    // Reads the stored criteria and measurements of the control step; the
    // caption's progress runs from startPercent to endPercent.
    bool LoadAll(MivoForms::MivoCaption *caption, qint32 controlStep, qint16 startPercent, qint16 endPercent);
    qint32 GetDataArray(MivoCommon::TextArray &criteriaData, MivoCommon::TextArray &data) const;
    Q_INVOKABLE bool ExportDataFile();
    bool ExportDataFileTo(const QString &path);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int CurrentPage() const { return m_current; }
    Platform::FlexGrid *Page(int i) const;
    const StoredPages &Stored() const { return m_stored; }
    bool MoveStep(bool forward);
    bool ShowCellInfo(int page);

private:
    void UnloadPages();

    qint32 m_materialType = 0, m_testType = 0;
    QString m_incomeId, m_testId;
    Currency m_quantity;
    bool m_visible = false, m_exportVisible = false;
    StoredPages m_stored;
    int m_current = -1;
    std::vector<Platform::FlexGrid *> m_pages;
    QStackedWidget *m_stack;
    QLabel *m_lblCriteriaValue, *m_lblToolValue, *m_lblFromValue, *m_lblToValue, *m_lblYes, *m_lblNo;
    QPushButton *m_cmdExportData, *m_cmdPreviousStep, *m_cmdNextStep;
};

} // namespace MivoSamplingControls

class QTabWidget;

namespace MivoSamplingControls {

// A host's page for a stored sampling: the material type and the key of
// the stored inspection are typed, and Show opens its preliminary and main
// samplings in two views with the main one's charts.
QWidget *AddStoredSamplingPage(QTabWidget *tabs);

} // namespace MivoSamplingControls
