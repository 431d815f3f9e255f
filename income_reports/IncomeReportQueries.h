#pragma once
// The statements of the inspection reports, without widgets. Every filter
// value (type, status, days, chosen keys) is a bound value; table names come
// from the material-type descriptions. Each statement reads its tables as
// they stand at the working as-of date.

#include "shell/ListQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace MivoIncomeReports {

// The columns of the inspection list (frmMaterialIncomeReport).
namespace ListCol {
enum : int {
    MaterialNumber = 0,
    IncomeID = 1,
    MaterialID = 2,
    InvoiceID = 3,
    SupplierID = 4,
    ManufacturerID = 5,
    TestID = 6,
    MaterialType = 7,
    BlockType = 8,
    IncomeDate = 9,
    MaterialName = 10,
    IncomeDateText = 11,
    TestNumber = 12,
    TestName = 13,
    InvoiceNumber = 14,
    Quantity = 15,
    BlockText = 16,
    SupplierNumber = 17,
    SupplierName = 18,
    ManufacturerNumber = 19,
    ManufacturerName = 20,
    Count = 21
};
} // namespace ListCol

// The columns of the chooser of one depot row's inspections.
namespace DepotCol {
enum : int {
    MaterialNumber = 0,
    IncomeID = 1,
    MaterialID = 2,
    InvoiceID = 3,
    TestID = 4,
    MaterialType = 5,
    BlockType = 6,
    IncomeDate = 7,
    MaterialName = 8,
    IncomeDateText = 9,
    TestNumber = 10,
    TestName = 11,
    InvoiceNumber = 12,
    Quantity = 13,
    BlockText = 14,
    Count = 15
};
} // namespace DepotCol

// The filters of the inspection list.
struct IncomeListFilter {
    qint32 materialType = 0;
    qint32 status = 1; // 1 in force, 3 cancelled
    QDate from{}, to{};
    QString materialId{}, invoiceId{}, supplierId{}, manufacturerId{}; // empty: any
};

// The inspections of one type and status stored from the first second of
// one day to the last of the other, narrowed by the chosen keys. An
// inspection without a test (or whose test is not in force) is listed with
// empty test cells, one without an invoice with an empty invoice number; the
// supplier and manufacturer come with it (empty cells when they have no
// current row). Rows in the order of their keys.
MivoForms::ListQuery IncomeListQuery(const IncomeListFilter &filter);

// Every inspection stored on the depot row of the given inspection (the
// given one among them, cancelled ones too), in the order of their keys.
MivoForms::ListQuery DepotIncomesQuery(qint32 materialType, const QString &incomeId);

// The filter of the rating report, handed to the inspections behind one of
// its rows: one material type, the supplier or the manufacturer side, the
// days, the status of the inspections and optionally one material and one
// organisation.
struct RatingFilter {
    qint32 materialType = 0;
    bool manufacturer = false;
    QDate from{}, to{};
    qint32 status = 1;
    QString materialId{}, organisationId{};

    // The evaluation table of the side; empty for a type without one.
    QString EvaluationTable() const;
    // "Supplier" or "Manufacturer".
    QString OrganisationTable() const;
    // The organisation-kind value the report shows (3 supplier, 5 manufacturer).
    qint32 OrganisationType() const { return manufacturer ? 5 : 3; }
};

// The columns of one rating grid (and of the rows the slot statement gives).
namespace RatingCol {
enum : int {
    CriterionName = 0,
    CriteriaRowID = 1,
    BlockType = 2,
    MaxDate = 3,
    Slot = 4,
    OrganizationType = 5,
    Weight = 6,
    ValueName = 7,
    Percent = 8,
    Count = 9,
    Columns = 10,
    Finished = 10 // statement only: how many of the row's inspections are finished
};
} // namespace RatingCol

// One evaluation slot (1 to 10): every distinct chosen value with its
// percent, weight and block type, how many inspections chose it, how many of
// those are finished and the latest inspection's date; by descending
// percent, then weight, block type and value key. Empty for a type without
// the tables or a slot out of range.
MivoForms::ListQuery RatingSlotQuery(const RatingFilter &filter, int slot);
// The number of finished inspections (deliveries) in the filter.
MivoForms::ListQuery DeliveriesQuery(const RatingFilter &filter);
// The inspected quantity in the filter that was blocked, and the whole.
MivoForms::ListQuery BlockedQuantityQuery(const RatingFilter &filter);
// The rows of the chosen organisation's rating scheme: percent and name, by
// descending percent, then name.
MivoForms::ListQuery RatingSchemeQuery(const RatingFilter &filter);

// The columns of the inspections behind one rating row.
namespace BehindCol {
enum : int {
    CriterionName = 0,
    IncomeID = 1,
    CriteriaRowID = 2,
    BlockType = 3,
    IncomeDate = 4,
    Weight = 5,
    ValueName = 6,
    Percent = 7,
    Count = 8
};
} // namespace BehindCol

// The inspections in the filter whose evaluation of the side holds the
// value in the slot, with the names of the value and its criterion in force
// at each inspection's date (empty when they had none then), by descending
// percent, weight, block type, then key.
MivoForms::ListQuery RatingIncomesQuery(const RatingFilter &filter, int slot, const QString &criteriaRowId);

// The criteria any stored inspection of the material used: ID, Number,
// Name, CriteriaType, ValueFrom, ValueTo, in the order of their keys.
MivoForms::ListQuery ChartCriteriaQuery(qint32 materialType, const QString &materialId);
// The measured samples of the material's inspections stored in the days,
// every column of the data table, in the order of the inspections' dates.
MivoForms::ListQuery ChartDataQuery(qint32 materialType, const QString &materialId, const QDate &from, const QDate &to);

// The steps the stored-inspection view shows for a type whose wizard has the
// given steps, with or without stored preliminary and main sampling:
// 1 header, 2 evaluations, 3 sampling set-up, 4 preliminary, 5 main sampling,
// 6 chart, 7 stock rows.
QList<int> IncomeViewSteps(const std::vector<qint32> &wizardSteps, bool preliminary, bool main);

} // namespace MivoIncomeReports
