#pragma once
// A tool's calibration: the history of its ToolCalibration record
// (frmToolCalibration), one version a row, with the period entered through
// the calibration period dialog (frmToolCalibrate) shown as a highlighted
// pending row until OK saves it as a new version of the record, or as a new
// record when the tool has none yet; the new record's key then goes back to
// the opener in row 1, column 1 of the return array.
//
// The dialog takes a start day, a period of 1 to 100 and its unit (day,
// month, year), shows the end day and hands the period back in row 1 of the
// return array: 1 "0", 2 and 3 the start, 4 the end, 5 the unit code, 6 the
// start, 7 the period, 8 the unit's text, 9 the end (days as yyyy-mm-dd, as
// the history shows its versions). It writes nothing.

#include "production_materials/ProductionSaves.h"
#include "shell/RowEditor.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace MivoForms {
class MivoHistoryShow;
}

namespace MivoProductionMaterials {

class frmToolCalibrate : public MivoForms::RowEditorOf<CalibrationPeriod> {
    Q_OBJECT
    Q_PROPERTY(QString StartDate READ StartDate WRITE SetStartDate)
    Q_PROPERTY(QString EndDate READ EndDate WRITE SetEndDate)
    Q_PROPERTY(QString Period READ Period WRITE SetPeriod)
    Q_PROPERTY(QString PeriodType READ PeriodType WRITE SetPeriodType)

public:
    explicit frmToolCalibrate(QWidget *parent = nullptr);

    QString StartDate() const;
    void SetStartDate(const QString &text);
    QString EndDate() const;
    void SetEndDate(const QString &text);
    QString Period() const;
    void SetPeriod(const QString &text);
    QString PeriodType() const;
    void SetPeriodType(const QString &text);

    CalibrationPeriod GetRow() const override;

protected:
    void ShowRow(const CalibrationPeriod &row) override;
    QList<QStringList> ReturnCells(const CalibrationPeriod &row) const override;
    void ClearRow() override;
    void SetUpRow() override;
    // The end day from the values as they stand, before the checks.
    void PrepareRow() override { ComputeEndDate(); }

private:
    void ComputeEndDate();

    QDateEdit *m_dtpStartDate;
    QLineEdit *m_txtPeriod, *m_txtEndDate;
    QComboBox *m_cboPeriodUnit;
};

class frmToolCalibration : public MivoForms::RowEditor {
    Q_OBJECT

public:
    explicit frmToolCalibration(QWidget *parent = nullptr);

    bool SecondryFormReturn() override;
    // The first pending row (column 1 "0" or empty); 0 when none.
    int PendingRow() const;
    MivoForms::MivoHistoryShow *History() const { return m_thsHistory; }

protected:
    bool CanConfirm() const override { return m_action >= 1 && m_action <= 3; }
    void SetUpRow() override;
    bool Accept() override;

private:
    bool LoadRecordset();
    // Opens the period dialog: Calibrate (2) on the pending row or the
    // latest version, or a view (4) of the current row.
    void OpenPeriod(qint32 action);
    void ColourPending();

    MivoForms::MivoHistoryShow *m_thsHistory;
    QPushButton *m_cmdCalibrate;
    qint32 m_dialogKind = 0, m_dialogRow = 0;
};

void RegisterToolCalibrationForms();

} // namespace MivoProductionMaterials
