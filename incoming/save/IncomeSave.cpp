/*
 * Checks an incoming inspection and writes its records to the database as one action.
 * CheckIncomeData shows findings to the user; IncomeDoAction repeats the checks inside the save
 * and then hands the input to IncomeWriter. The writes run in a fixed order because later rows
 * carry the key of the income record or of a stored lot. Failures travel in the action's failure
 * code, and Require stops the sequence at the first one. The input is only read during the save,
 * so the lot sums that IncomeDataFindings puts into it have to be there already.
 */
#include "incoming/save/IncomeSave.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "common/ValueChecks.h"
#include "shell/records/RecordSave.h"
#include "shell/records/SaveRun.h"

#include <QHash>
#include <exception>

namespace MivoIncoming {

using MivoCommon::TextArray;
using namespace MivoDataBase;

namespace {

// The text given to StoreDate and IncomeDate wherever the code below fills them.
const QString EmptyDateText = QStringLiteral("0100-01-01 00:00:00");

// Both hooks are shared by all saves of the process and stay set until replaced. An empty function
// is skipped, which is the normal state.
std::function<void()> g_actionHook;
std::function<void(QStringList &, std::vector<int> &)> g_reservationHook;

// QStringList::value gives an empty text for a column past the end, so rows shorter than expected
// can be read without a size check.
QString Cell(const QStringList &row, int column) { return row.value(column); }

// A quantity the program hands on canonical; 0 when it is none.
Currency Amount(const QString &text) { return MivoCommon::ProgramAmount(text); }

// A numeric caption as it stands, else the fallback.
QString NumericOr(const QString &text, const QString &fallback)
{
    // The text is passed on unchanged when it is a number, not rewritten in canonical form as
    // Amount followed by toString would do.
    return MivoCommon::IsProgramNumber(text) ? text : fallback;
}

TextArray Fields(const std::vector<std::pair<QString, QString>> &pairs)
{
    // One column for each field, with the name in position 1 and the value in position 2. Position
    // 3 stays empty here; UpdateDepot fills it with a comparison in the condition array it builds
    // itself.
    TextArray fields(3, static_cast<int>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        fields(1, static_cast<int>(i) + 1) = pairs[i].first;
        fields(2, static_cast<int>(i) + 1) = pairs[i].second;
    }
    return fields;
}

// A writer that could not write what it had to fails the whole action, also
// when no database routine set a failure code (a refusal of its own).
bool Require(bool written)
{
    // A code set by a database routine is kept, since it tells the cause more exactly than the
    // general one.
    if (!written && DBActionFailureCode() == FailureNone) SetDBActionFailureCode(FailureRunTime);
    // The answer depends on the code and not on the argument, so a writer that returned true after
    // a failure was recorded still stops the action.
    return DBActionFailureCode() == FailureNone;
}

bool Refuse(const QString &procedure, const QString &description)
{
    // Always answers false, so a writer can return it directly; Require then turns the refusal
    // into a failure of the action.
    MivoCommon::ReportError(procedure, QStringLiteral("9"), description, QString(), false);
    return false;
}

// The extra-information values of each lot key, in the order given.
QHash<QString, QList<const QStringList *>> ValuesByLot(const QList<QStringList> &extraInfo)
{
    QHash<QString, QList<const QStringList *>> byLot;
    // The hash holds pointers to the caller's rows, not copies. It may be used only while that
    // list lives and is not changed, which holds here because the input is const for the whole
    // save.
    for (const QStringList &value : extraInfo) byLot[Cell(value, InfoLotKey)].append(&value);
    return byLot;
}

// The rows written for one material's inspection.
class IncomeWriter {
public:
    // Keeps references to the input and its context, so the input must outlive the writer. The
    // material type and whether the inspection is final are worked out once, and all writes decide
    // by the same answers.
    IncomeWriter(const IncomeSaveInput &input)
        : m_in(input),
          m_ctx(input.context),
          m_type(MivoCommon::MaterialTypeOf(input.context.materialType)),
          m_final(IsIncomeFinal(input.context))
    {
    }

    // Every write of the action in order; stops at the first failure (the
    // commit then rolls the action back).
    void Write(QString &incomeId)
    {
        incomeId.clear();
        if (g_actionHook) g_actionHook();
        // Comes before the first insert, as the inserts are meant to use the reserved keys.
        if (!Require(ReserveKeys())) return;
        // A material type without an income table gets no income record; the later writers then
        // receive an empty incomeId.
        const QString incomeTable = m_type.incomeTable;
        if (!incomeTable.isEmpty()) {
            TextArray fields = GetIncomeArray(m_in);
            if (fields.UBound(2) < 1) {
                Require(Refuse(QStringLiteral("IncomeDoAction"), QStringLiteral("The income record has no field.")));
                return;
            }
            // The new record's key comes back in incomeId. An empty key counts as a failure even
            // without a code, because the sampling, evaluation, store and extra-information rows
            // are all linked through it.
            const qint32 code =
                InsertDBObject(fields, incomeTable, MivoCommon::EmptyDate(), incomeId, QString(), QString());
            if (!Require(code == FailureNone && !incomeId.isEmpty())) return;
        }
        // Returned products take a way of their own: one row in BlockedRejectedStore, with no
        // sampling, evaluation, lots or locks.
        if (m_type.returnedProducts) {
            if (!Require(AddRejectedStore())) return;
        } else {
            if (m_in.sampling && !Require(StoreSampling(incomeId))) return;
            if (!Require(AddEvaluation(incomeId, m_type.supplierEvaluationTable, m_in.supplierBefore,
                                       m_in.supplierAfter, QStringLiteral("IncomeAddSupplierEvaluation"))))
                return;
            if (!Require(AddEvaluation(incomeId, m_type.manufacturerEvaluationTable, m_in.manufacturerBefore,
                                       m_in.manufacturerAfter, QStringLiteral("IncomeAddManufacturerEvaluation"))))
                return;
            // Lots are booked and links locked only by the final inspection; an earlier test
            // leaves just its income record, sampling and evaluation.
            if (m_final) {
                if (!Require(AddToStore(incomeId))) return;
                if (!Require(AddToBlockDepot(incomeId))) return;
                if (!Require(LockSupplierManufacturer())) return;
            }
        }
        // Also reached by returned products and by tests that are not final; UpdateDepot decides
        // for itself which counters change, if any.
        Require(UpdateDepot());
    }

private:
    // The keys of the records the writes below insert, reserved for all
    // their tables together: on the server in one round trip, where records
    // inserted one by one (the sampling's steps and criteria) would reserve
    // theirs in a few runs a table. Counted as the writes count them; a
    // table that runs short reserves more itself.
    bool ReserveKeys() const
    {
        QStringList tables;
        std::vector<int> counts;
        // Counts for the same table are added together, so that each table is named once. If both
        // samplings use one criteria table with 5 and 3 rows, the list has a single entry of 8.
        // Empty table names and counts of 0 are left out.
        const auto add = [&](const QString &table, qsizetype count) {
            if (table.isEmpty() || count <= 0) return;
            const qsizetype at = tables.indexOf(table);
            if (at >= 0) {
                counts[static_cast<size_t>(at)] += static_cast<int>(count);
                return;
            }
            tables << table;
            counts.push_back(static_cast<int>(count));
        };
        add(m_type.incomeTable, 1);
        if (m_type.returnedProducts) {
            add(QStringLiteral("BlockedRejectedStore"), 1);
        } else {
            if (m_in.sampling) {
                // The same arguments as in StoreSampling: the main sampling counts steps only when
                // step 7 was visited, the preliminary one in any case. A change there has to be
                // made here too.
                AddSamplingKeys(*m_in.sampling, IsStepVisited(m_ctx, 7), add);
                if (m_in.preliminarySampling) AddSamplingKeys(*m_in.preliminarySampling, true, add);
            }
            // AddEvaluation puts all criteria into one row and writes nothing without a before
            // row, hence a count of 1 or none.
            if (!m_in.supplierBefore.isEmpty()) add(m_type.supplierEvaluationTable, 1);
            if (!m_in.manufacturerBefore.isEmpty()) add(m_type.manufacturerEvaluationTable, 1);
            if (m_final && !m_type.storeTable.isEmpty()) {
                // The same split and the same test of the store table as in AddToStore and
                // AddToBlockDepot, so each lot is counted for the table it will go to.
                const QList<const QStringList *> kept = LotsWhere(false), isolated = LotsWhere(true);
                add(m_type.storeTable, kept.size());
                add(QStringLiteral("BlockDepot"), isolated.size());
                if (!m_in.extraInfo.isEmpty()) {
                    const QHash<QString, QList<const QStringList *>> byLot = ValuesByLot(m_in.extraInfo);
                    // Kept and isolated lots are counted together because both write to the one
                    // extra-information table, with one row for each lot that has values, however
                    // many those are.
                    qsizetype withValues = 0;
                    for (const QStringList &lot : m_in.lots)
                        if (byLot.contains(Cell(lot, LotKey))) ++withValues;
                    add(m_type.extraInfoTable, withValues);
                }
            }
        }
        // The hook gets both lists by reference and may change them before anything is reserved.
        if (g_reservationHook) g_reservationHook(tables, counts);
        return tables.isEmpty() || ReserveActionKeys(tables, counts);
    }
    template <typename Add>
    static void AddSamplingKeys(const MivoSamplingControls::SamplingRows &rows, bool withSteps, const Add &add)
    {
        // A sampling that is not to be stored needs no keys at all.
        if (!rows.stored) return;
        if (rows.withHeader) add(rows.headerTable, 1);
        if (withSteps) add(rows.stepTable, static_cast<qsizetype>(rows.steps.size()));
        add(rows.criteriaTable, static_cast<qsizetype>(rows.criteria.size()));
        // Data rows count only when there are some and the criteria fit into the slots of a data
        // row.
        if (rows.dataRows > 0 && rows.criteriaCount <= MivoSamplingControls::SamplingDataSlots)
            add(rows.dataTable, rows.data.UBound(2));
    }

    bool AddRejectedStore()
    {
        // A new row starts with quantity, rest and total all equal to the inspected quantity.
        const QString q = m_ctx.quantity.toString();
        TextArray fields =
            Fields({{QStringLiteral("Quantity"), q},
                    {QStringLiteral("RestQuantity"), q},
                    {QStringLiteral("TotalQuantity"), q},
                    {QStringLiteral("PersonID"), m_in.personId},
                    {QStringLiteral("RejectedType"), QStringLiteral("0")},
                    {QStringLiteral("Remark"), QString()},
                    {QStringLiteral("DepotID"), m_ctx.depotId},
                    {QStringLiteral("StoreDate"), EmptyDateText},
                    {QStringLiteral("ProductID"), m_ctx.materialId},
                    {QStringLiteral("DeliveryDate"), m_in.deliveryDate.toString(QStringLiteral("yyyy-MM-dd"))}});
        // The new key is not handed on; it only shows that a record was really made.
        QString id;
        return InsertDBObject(fields, QStringLiteral("BlockedRejectedStore"), MivoCommon::EmptyDate(), id, QString(),
                              QString())
                   == FailureNone
               && !id.isEmpty();
    }

    // One row of the party's evaluation: the before rows first, then the
    // after rows, group by group; nothing without a before row.
    bool AddEvaluation(const QString &incomeId, const QString &table, const QList<IncomeEvaluationRow> &before,
                       const QList<IncomeEvaluationRow> &after, const QString &procedure)
    {
        // A type without this evaluation table, or a party without before rows, is a success with
        // nothing to write, not a failure.
        if (table.isEmpty() || before.isEmpty()) return true;
        if (before.size() + after.size() > MaxEvaluationCriteria)
            return Refuse(procedure, QStringLiteral("More than ten evaluation criteria."));
        // One column for the income key and five for each criterion, so 51 with ten criteria.
        // Index 0 of the second dimension holds the column names and index 1 the values.
        constexpr int Width = 1 + 5 * MaxEvaluationCriteria;
        TextArray row(Width, 1);
        row(1, 0) = QStringLiteral("MaterialIncomeID");
        row(1, 1) = incomeId;
        for (int g = 1; g <= MaxEvaluationCriteria; ++g) {
            const QString n = QString::number(g);
            // Group g starts at column 2 + (g - 1) * 5, so group 3 covers the columns 12 to 16.
            int c = 2 + (g - 1) * 5;
            // Each stem becomes a column name with the group number behind it, such as BlockType3.
            // The names go to the database exactly as spelled here, and the supplier's and the
            // manufacturer's table both get them.
            for (const char *stem : {"SupplierCriteriaRowID", "CriteriaPercent", "CriteriaEvaliationPercent",
                                     "BlockType", "VisiblePositionType"}) {
                row(c, 0) = QString::fromLatin1(stem) + n;
                // Groups without a criterion keep this "0", so all columns of the row are written.
                row(c, 1) = QStringLiteral("0");
                ++c;
            }
        }
        int g = 0;
        for (const QList<IncomeEvaluationRow> *grid : {&before, &after})
            for (const IncomeEvaluationRow &e : *grid) {
                // g runs on from the first list into the second: after 4 before rows the first
                // after row lands in group 5, at column 2 + 4 * 5 = 22. The size check above keeps
                // it inside the row.
                const int c = 2 + (g++) * 5;
                row(c, 1) = e.criteriaRowId;
                row(c + 1, 1) = e.percent;
                row(c + 2, 1) = e.weight;
                row(c + 3, 1) = e.blockType;
                row(c + 4, 1) = e.positionType;
            }
        return InsertMultipleDBObject(row, table, MivoCommon::EmptyDate()) == FailureNone;
    }

    QList<const QStringList *> LotsWhere(bool isolated) const
    {
        QList<const QStringList *> out;
        // Each lot matches exactly one of the two values of isolated, so it is booked either into
        // the store or into BlockDepot and never into both. The pointers refer to the input's own
        // rows.
        for (const QStringList &lot : m_in.lots)
            if (IsIsolatedLot(lot) == isolated) out.append(&lot);
        return out;
    }

    // The columns shared by store and BlockDepot rows; the column after the
    // new key keeps the lot key and is not written.
    static QStringList CommonColumns()
    {
        // The names match CommonValues by position alone. A column added or moved here needs the
        // same change there, or values end up under the wrong names.
        return {QString(),
                QStringLiteral("DepotID"),
                QStringLiteral("MaterialID"),
                QStringLiteral("MaterialIncomeID"),
                QStringLiteral("LotNumber"),
                QStringLiteral("StoreDate"),
                QStringLiteral("PricePerUnit"),
                QStringLiteral("UnitType"),
                QStringLiteral("BarCode"),
                QStringLiteral("TotalQuantity"),
                QStringLiteral("RestQuantity"),
                QStringLiteral("Quantity"),
                QStringLiteral("WarehouseID")};
    }
    QStringList CommonValues(const QStringList &lot, const QString &incomeId) const
    {
        // Total, rest and current quantity of a new row all start with the lot's quantity.
        const QString q = Cell(lot, LotQuantity);
        return {Cell(lot, LotKey),
                m_ctx.depotId,
                m_ctx.materialId,
                incomeId,
                m_in.lotNumber,
                EmptyDateText,
                m_ctx.pricePerUnit,
                m_ctx.unitType,
                Cell(lot, LotBarcode),
                q,
                q,
                q,
                Cell(lot, LotWarehouseID)};
    }

    static TextArray Records(const QStringList &columns, const QList<QStringList> &rows)
    {
        // Names go to index 0 of the second dimension and the rows follow from 1. Columns are
        // filled from 1 as well, which leaves column 0 free; AddExtraInfo reads the stored row's
        // key from there after the insert.
        TextArray records(static_cast<int>(columns.size()), static_cast<int>(rows.size()));
        for (int c = 0; c < columns.size(); ++c) records(c + 1, 0) = columns[c];
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) records(c + 1, r + 1) = rows[r][c];
        return records;
    }

    // Store rows of the kept lots, then their extra information.
    bool AddToStore(const QString &incomeId)
    {
        const QString table = m_type.storeTable;
        const QList<const QStringList *> lots = LotsWhere(false);
        // No kept lot is a normal case, for instance when the whole quantity was rejected.
        if (lots.isEmpty() || table.isEmpty()) return true;
        QStringList columns = CommonColumns();
        columns << QStringLiteral("EndStoreID") << m_type.parentIdColumn;
        const bool tool = m_type.IsCalibrated();
        const bool product = m_type.productTyped;
        const bool period = m_type.HasPeriod();
        // The lot's one date goes to StartDate for a calibrated type and to ExpiryDate for the
        // others.
        columns << (tool ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate"));
        // ProductType and the two period columns depend on the material type. The value list below
        // repeats the same conditions in the same order, which keeps names and values aligned.
        if (product) columns << QStringLiteral("ProductType");
        if (period) columns << QStringLiteral("Period") << QStringLiteral("PeriodType");
        QList<QStringList> rows;
        for (const QStringList *lot : lots) {
            QStringList values = CommonValues(*lot, incomeId);
            values << QStringLiteral("0") << Cell(*lot, LotParentID) << Cell(*lot, LotDate);
            if (product) values << Cell(*lot, LotParentType);
            if (period) values << Cell(*lot, LotPeriod) << Cell(*lot, LotPeriodUnit);
            rows << values;
        }
        TextArray records = Records(columns, rows);
        if (InsertMultipleDBObject(records, table, MivoCommon::EmptyDate()) != FailureNone) return false;
        // Must follow the insert, since only then do the records hold the new keys that the extra
        // information refers to. Type 2 marks store rows, AddToBlockDepot passes 3.
        return AddExtraInfo(records, incomeId, 2);
    }

    // BlockDepot rows of the isolated lots, then their extra information.
    bool AddToBlockDepot(const QString &incomeId)
    {
        const QList<const QStringList *> lots = LotsWhere(true);
        if (lots.isEmpty() || m_type.storeTable.isEmpty()) return true;
        QStringList columns = CommonColumns();
        // Unlike the store table, BlockDepot gets the same columns for each material type, so
        // period and parent type are always written and the material type goes along.
        columns << QStringLiteral("MaterialType") << QStringLiteral("BlockType") << QStringLiteral("ParentID")
                << QStringLiteral("ParentType") << QStringLiteral("ExpiryDate") << QStringLiteral("Period")
                << QStringLiteral("PeriodUnitType");
        // The block type belongs to the inspection, so all isolated lots of one save get the same
        // one.
        const QString blockType = QString::number(IsolatedLotBlockType(m_ctx));
        QList<QStringList> rows;
        for (const QStringList *lot : lots) {
            QStringList values = CommonValues(*lot, incomeId);
            values << QString::number(m_ctx.materialType) << blockType << Cell(*lot, LotParentID)
                   << Cell(*lot, LotParentType) << Cell(*lot, LotDate) << Cell(*lot, LotPeriod)
                   << Cell(*lot, LotPeriodUnit);
            rows << values;
        }
        TextArray records = Records(columns, rows);
        if (InsertMultipleDBObject(records, QStringLiteral("BlockDepot"), MivoCommon::EmptyDate()) != FailureNone)
            return false;
        return AddExtraInfo(records, incomeId, 3);
    }

    // One row per stored lot that has values: group g of the row holds the
    // lot's g-th value. A lot without values gets no row (no reader could
    // find one: they join on the income, the stored row and its type).
    bool AddExtraInfo(const TextArray &stored, const QString &incomeId, int storeType)
    {
        const QString table = m_type.extraInfoTable;
        if (m_in.extraInfo.isEmpty() || table.isEmpty()) return true;
        const QHash<QString, QList<const QStringList *>> byLot = ValuesByLot(m_in.extraInfo);
        // Each of the ten groups has ten columns behind three leading ones, so a row is 3 + 10 *
        // 10 = 103 columns wide.
        constexpr int GroupWidth = 10;
        constexpr int Width = 3 + GroupWidth * MaxLotExtraInfo;
        QList<int> lotRows;
        // This first pass picks the lots that have values and checks how many, so the array can be
        // sized exactly and a lot with too many values is refused before any extra information is
        // written.
        for (int r = 1; r <= stored.UBound(2); ++r) {
            const QList<const QStringList *> values = byLot.value(stored(1, r));
            if (values.isEmpty()) continue;
            if (values.size() > MaxLotExtraInfo)
                return Refuse(QStringLiteral("IncomeAddExtraInfo"),
                              QStringLiteral("More than ten extra-information values for lot ") + stored(1, r));
            lotRows << r;
        }
        if (lotRows.isEmpty()) return true;
        TextArray records(Width, static_cast<int>(lotRows.size()));
        records(1, 0) = QStringLiteral("MaterialIncomeID");
        records(2, 0) = QStringLiteral("StoreID");
        records(3, 0) = QStringLiteral("StoreType");
        for (int g = 1; g <= MaxLotExtraInfo; ++g) {
            const QString n = QString::number(g);
            // Group 1 starts at column 4, group 2 at column 14.
            int c = 4 + (g - 1) * GroupWidth;
            for (const char *stem : {"ExtraInfoID", "ExtraInfoRowID", "ConditionID", "ConditionType", "ConditionRowID",
                                     "ConditionRowPercent", "ValueFrom", "ValueTo", "CurrentValue", "CurrentText"})
                records(c++, 0) = QString::fromLatin1(stem) + n;
        }
        for (int k = 1; k <= lotRows.size(); ++k) {
            const int r = lotRows[k - 1];
            records(1, k) = incomeId;
            // stored(0, r) is the key given to the store or BlockDepot row, while stored(1, r) is
            // the lot key from the input that finds the values.
            records(2, k) = stored(0, r);
            records(3, k) = QString::number(storeType);
            int g = 0;
            for (const QStringList *value : byLot.value(stored(1, r))) {
                const int c = 4 + (g++) * GroupWidth;
                // The condition type decides which columns take the value. Type 1 fills row and
                // percent, type 2 fills from, to and the current value, type 3 only the text. The
                // same two input positions mean row and percent for type 1 but from and to for
                // type 2, so the branches cannot be merged.
                const QString type = Cell(*value, InfoConditionType);
                records(c, k) = Cell(*value, InfoExtraInfoID);
                records(c + 1, k) = Cell(*value, InfoExtraInfoRowID);
                records(c + 2, k) = Cell(*value, InfoConditionID);
                records(c + 3, k) = type;
                if (type == QStringLiteral("1")) {
                    records(c + 4, k) = Cell(*value, InfoRowOrFrom);
                    records(c + 5, k) = Cell(*value, InfoPercentOrTo);
                } else if (type == QStringLiteral("2")) {
                    records(c + 6, k) = Cell(*value, InfoRowOrFrom);
                    records(c + 7, k) = Cell(*value, InfoPercentOrTo);
                    records(c + 8, k) = Cell(*value, InfoValue);
                } else if (type == QStringLiteral("3")) {
                    records(c + 9, k) = Cell(*value, InfoValue);
                }
            }
        }
        return InsertMultipleDBObject(records, table, MivoCommon::EmptyDate()) == FailureNone;
    }

    // The main sampling (its steps when the wizard passed its data-entry
    // step), then the preliminary step's rows under the main's header.
    bool StoreSampling(const QString &incomeId)
    {
        // The first call fills this key and the second hands it back in, which puts the
        // preliminary rows under the same header. The main sampling therefore has to be written
        // first.
        QString samplingId;
        if (!MivoSamplingControls::WriteSamplingRows(*m_in.sampling, incomeId, IsStepVisited(m_ctx, 7), samplingId))
            return false;
        return !m_in.preliminarySampling
               || MivoSamplingControls::WriteSamplingRows(*m_in.preliminarySampling, incomeId, true, samplingId);
    }

    bool LockSupplierManufacturer()
    {
        // Each lock needs both a link row and the user's flag. With neither set this succeeds
        // without a write, and after a failed supplier update the manufacturer is not tried.
        bool ok = true;
        if (!m_ctx.supplierLinkId.isEmpty() && m_in.lockSupplier)
            ok =
                UpdateDBObject(Fields({{QStringLiteral("SupplierLocked"), QStringLiteral("1")}}),
                               QStringLiteral("MaterialSupplier"), m_ctx.supplierLinkId, MivoCommon::EmptyDate(), false)
                == FailureNone;
        if (ok && !m_ctx.manufacturerLinkId.isEmpty() && m_in.lockManufacturer)
            ok = UpdateDBObject(Fields({{QStringLiteral("ManufacturerLocked"), QStringLiteral("1")}}),
                                QStringLiteral("MaterialManufacturer"), m_ctx.manufacturerLinkId,
                                MivoCommon::EmptyDate(), false)
                 == FailureNone;
        return ok;
    }

    // The depot row's counters: a final inspection takes its quantity out of
    // the rest; the first test of the list lowers the test quantity. Written
    // only while the counters they are worked out from still read, under the
    // row's lock, as they did when the quantity was chosen: the rest, and the
    // test quantity where it is lowered (another inspection's first test
    // lowers it without touching the rest).
    bool UpdateDepot()
    {
        const QString depot = m_ctx.depotId;
        // An inspection that did not come from a depot row has no counters to change.
        if (depot.isEmpty() || depot == QStringLiteral("0")) return true;
        const Currency q = m_ctx.quantity;
        const bool firstTest = IsFirstIncomeTest(m_ctx);
        std::vector<std::pair<QString, QString>> pairs;
        if (m_final) {
            // Quantity receives the change itself, while the rest and the test quantity receive
            // the new figure. Inspecting 30 with a rest of 100 writes "-30" and "70".
            pairs.push_back({QStringLiteral("Quantity"), (-q).toString()});
            pairs.push_back({QStringLiteral("RestQuantity"), (Amount(m_ctx.depotRestQuantity) - q).toString()});
            pairs.push_back({QStringLiteral("StoreDate"), EmptyDateText});
        }
        if (firstTest)
            pairs.push_back({QStringLiteral("TestQuantity"), (Amount(m_ctx.depotTestQuantity) - q).toString()});
        // A test that is neither final nor the first leaves the depot row as it is.
        if (pairs.empty()) return true;
        // The condition carries the texts read when the quantity was chosen. The test quantity
        // joins only when it is written, so that a change to it by another inspection does not
        // stop a save that leaves it alone.
        TextArray read(3, firstTest ? 2 : 1);
        read(1, 1) = QStringLiteral("RestQuantity");
        read(2, 1) = m_ctx.depotRestQuantity;
        read(3, 1) = QStringLiteral("=");
        if (firstTest) {
            read(1, 2) = QStringLiteral("TestQuantity");
            read(2, 2) = m_ctx.depotTestQuantity;
            read(3, 2) = QStringLiteral("=");
        }
        // A condition that no longer holds is turned into FailureWrongQuantity below, but only if
        // the action's code is still the condition failure, so another cause is not covered up.
        const qint32 answer =
            UpdateDBSubObject(Fields(pairs), QStringLiteral("Depot"), depot, MivoCommon::EmptyDate(), read, false);
        // Told as the checked write tells a changed rest.
        if (answer == FailureCondition && DBActionFailureCode() == FailureCondition)
            SetDBActionFailureCode(FailureWrongQuantity);
        return answer == FailureNone;
    }

    // References to the caller's objects; nothing below writes to them.
    const IncomeSaveInput &m_in;
    const IncomeContext &m_ctx;
    const MivoCommon::MaterialTypeInfo m_type;
    const bool m_final;
};

} // namespace

IncomeEvaluationRow EvaluationRowFromCells(const QStringList &cells)
{
    // The result is filled by position, so the order here has to follow the struct's fields. Cell
    // 8 is not taken, and cells missing from a short row give empty texts.
    return {cells.value(4), cells.value(5), cells.value(6), cells.value(7), cells.value(9)};
}

bool IsIsolatedLot(const QStringList &lot)
{
    // The words are compared without regard to case or outer blanks. A flag that is no Boolean
    // text means kept, and one that is neither word is read as a number, where anything but 0
    // means isolated.
    const QString flag = Cell(lot, LotIsolator).trimmed();
    if (!MivoCommon::IsBoolText(flag)) return false;
    if (flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (flag.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    return MivoCommon::ProgramNumberValue(flag) != 0;
}

int IsolatedLotBlockType(const IncomeContext &context)
{
    // The inspection's own block wins: with block type 4 the lots get 4 whatever the normal block
    // type is. Without a block, a normal block type of "3" gives 10 and any other gives 9.
    if (context.blockType != 0) return context.blockType;
    return context.normalBlockType.trimmed() == QStringLiteral("3") ? 10 : 9;
}

namespace {

// The pre-save checks of IncomeDataFindings; the lots' sums into `sums`.
QStringList DataFindings(const IncomeSaveInput &input, LotSums *sums)
{
    QStringList keys;
    const IncomeContext &ctx = input.context;
    // The sums are compared only when step 12 was visited and the inspection is final; otherwise
    // sums is left untouched.
    if (IsStepVisited(ctx, 12) && IsIncomeFinal(ctx)) {
        *sums = CountBarCodeQuantities(input.lots);
        // A caption that is no number never agrees.
        Currency accepted, rejected;
        // Each text must be a number before its figure is compared. Both sums have to match:
        // accepted 95 and rejected 5 against lots of 95 and 4 give WrongQuantity.
        if (!MivoCommon::ProgramCurrency(input.acceptedQuantity, accepted)
            || !MivoCommon::ProgramCurrency(input.rejectedQuantity, rejected) || accepted != sums->kept
            || rejected != sums->isolated)
            keys << QStringLiteral("WrongQuantity");
    }
    if (IsStepVisited(ctx, 11) && input.personId.isEmpty()) keys << QStringLiteral("EnterPerson");
    if (!MivoCommon::IsBarcodeLengthValid(input.lotNumber, ctx.lotBarcodeLength))
        keys << QStringLiteral("WrongLotBarcodeLength");
    // The lots are checked whatever steps were visited; an empty list of lots adds no finding.
    keys << CheckLots(input.lots, input.extraInfo, ctx.setPeriod, ctx.materialType);
    return keys;
}

} // namespace

QStringList IncomeDataFindings(IncomeSaveInput &input)
{
    LotSums sums;
    // The same condition as in DataFindings, which fills the sums only then. Without it a skipped
    // count would overwrite the two texts with zeros.
    const bool counted = IsStepVisited(input.context, 12) && IsIncomeFinal(input.context);
    const QStringList keys = DataFindings(input, &sums);
    if (counted) {
        // GetIncomeArray takes the stored quantities from these two texts. IncomeDoAction counts
        // into a local variable and leaves the input alone, so this is where changed lots reach
        // the record.
        input.keptLotQuantity = sums.kept.toString();
        input.isolatedLotQuantity = sums.isolated.toString();
    }
    return keys;
}

QStringList IncomeDataMessage(const QStringList &findings, const IncomeSaveInput &input,
                              MivoCommon::TextList &parameters)
{
    QStringList keys;
    // One flat list serves all messages, so figures must be added in the order in which their keys
    // appear. WrongQuantity followed by a wrong barcode length gives kept, isolated, accepted,
    // rejected and then the length.
    QStringList figures;
    for (const QString &key : findings) {
        // The lot number's length is said as the material asks for it.
        if (key == QLatin1String("WrongLotBarcodeLength")) {
            keys << QStringLiteral("LotBarcodeLengthRequired");
            figures << QString::number(input.context.lotBarcodeLength);
            continue;
        }
        keys << key;
        // Only WrongQuantity is followed by further messages; the remaining keys need no figures.
        if (key != QLatin1String("WrongQuantity")) continue;
        // The figures that do not add up, and where rejected pieces go.
        const auto amount = [](const QString &text) { return MivoCommon::ShownAmount(Amount(text)); };
        keys << QStringLiteral("LotQuantityFigures");
        figures << amount(input.keptLotQuantity) << amount(input.isolatedLotQuantity) << amount(input.acceptedQuantity)
                << amount(input.rejectedQuantity);
        keys << QStringLiteral("IsolatorLotHint");
    }
    parameters = MivoCommon::TextList::fromItems(figures);
    return keys;
}

bool CheckIncomeData(IncomeSaveInput &input)
{
    const QStringList findings = IncomeDataFindings(input);
    // No finding means no message, and the caller may go on.
    if (findings.isEmpty()) return true;
    MivoCommon::TextList parameters;
    const QStringList keys = IncomeDataMessage(findings, input, parameters);
    // The keys run along the first dimension, all in row 1.
    MivoCommon::TextArray table(static_cast<int>(keys.size()), 1);
    for (int i = 0; i < keys.size(); ++i) table(i + 1, 1) = keys.at(i);
    MivoCommon::ShowMessagesWithParameters(table, parameters, Platform::vbExclamation);
    return false;
}

TextArray GetIncomeArray(const IncomeSaveInput &input)
{
    const IncomeContext &ctx = input.context;
    // A missing supplier, manufacturer or depot is stored as "0". Invoice and test keys are passed
    // on as they come.
    auto orZero = [](const QString &key) { return key.isEmpty() ? QStringLiteral("0") : key; };
    // The kept sum is written twice, as OutgoingQuantity and as QuantityStore. Sums that are no
    // number become 0 through Amount, and accepted and rejected figures become "0" through
    // NumericOr.
    return Fields({
        {QStringLiteral("MaterialID"), ctx.materialId},
        {QStringLiteral("MaterialType"), QString::number(ctx.materialType)},
        {QStringLiteral("SupplierID"), orZero(ctx.supplierId)},
        {QStringLiteral("ManufacturerID"), orZero(ctx.manufacturerId)},
        {QStringLiteral("InvoiceID"), ctx.invoiceId},
        {QStringLiteral("TestID"), ctx.testId},
        {QStringLiteral("Quantity"), ctx.quantity.toString()},
        {QStringLiteral("IncomeDate"), EmptyDateText},
        {QStringLiteral("DepotID"), orZero(ctx.depotId)},
        {QStringLiteral("BlockType"), QString::number(ctx.blockType)},
        {QStringLiteral("BlockText"), ctx.blockText},
        {QStringLiteral("IncomeStatus"), QStringLiteral("1")},
        {QStringLiteral("OutgoingQuantity"), Amount(input.keptLotQuantity).toString()},
        {QStringLiteral("Finished"), IsIncomeFinal(ctx) ? QStringLiteral("True") : QStringLiteral("False")},
        {QStringLiteral("TestType"), QString::number(input.testType)},
        {QStringLiteral("AcceptanceNumber"), NumericOr(input.acceptedQuantity, QStringLiteral("0"))},
        {QStringLiteral("RejectionNumber"), NumericOr(input.rejectedQuantity, QStringLiteral("0"))},
        {QStringLiteral("QuantityStore"), Amount(input.keptLotQuantity).toString()},
        {QStringLiteral("QuantityIsolator"), Amount(input.isolatedLotQuantity).toString()},
    });
}

QString IncomeCommand(int materialType)
{
    // The command under which the save runs. A type not listed gives an empty text, and
    // IncomeDoAction then refuses before it opens a save.
    switch (materialType) {
    case 1: return QStringLiteral("WareIncomeArticles");
    case 3: return QStringLiteral("WareIncomeConsumables");
    case 4: return QStringLiteral("WareIncomePackingMaterials");
    case 5: return QStringLiteral("WareIncomeMachines");
    case 6: return QStringLiteral("WareIncomeMachineSpareParts");
    case 8: return QStringLiteral("IncomeRejectedMaterials");
    case 11: return QStringLiteral("WareIncomeTools");
    default: return QString();
    }
}

QStringList IncomeQuantityFindings(const IncomeContext &context)
{
    const Currency quantity = context.quantity;
    Currency rest;
    // At most one finding comes back, and the order decides which: the limit first, then above
    // zero, then the rest.
    if (!quantity.withinLimit()) return {QStringLiteral("QuantityTooLarge")};
    if (quantity <= Currency()) return {QStringLiteral("QuantityGreaterThanZero")};
    // Never more than the depot row still holds.
    const bool depot = !context.depotId.isEmpty() && context.depotId != QStringLiteral("0");
    // Compared only for a real depot row whose rest is a number. With a rest of 50 a quantity of
    // 50 passes and 51 is refused.
    if (depot && MivoCommon::ProgramCurrency(context.depotRestQuantity.trimmed(), rest) && quantity > rest)
        return {QStringLiteral("QuantityGreaterThanRest")};
    return {};
}

bool IncomeDoAction(const IncomeSaveInput &input, QString *incomeId)
{
    QString id;
    const QString command = IncomeCommand(input.context.materialType);
    // Cleared before the first return, so the caller never keeps a key from an earlier save. The
    // pointer itself may be null.
    if (incomeId) incomeId->clear();
    if (command.isEmpty()) return false;
    // The body reports in two ways: a non-empty list holds message keys and means that nothing was
    // written by it, while a failed write is told through the action's failure code.
    const MivoForms::SaveEnd end = MivoForms::RunSave({{command}}, [&]() -> QStringList {
        id.clear();
        try {
            // The wizard's checks again: no caller stores what they refuse
            // (the input, with its samplings, is read, not copied).
            LotSums sums;
            // The checks run before the writer is made, so a refused input reaches neither the
            // hooks nor an insert.
            QStringList refused = IncomeQuantityFindings(input.context);
            refused << DataFindings(input, &sums);
            if (!refused.isEmpty()) return refused;
            IncomeWriter(input).Write(id);
        } catch (const std::exception &e) {
            // An exception from a check or a write is logged and turned into a failure code here,
            // so it does not pass through RunSave and the action still counts as failed.
            MivoCommon::ReportError(QStringLiteral("IncomeDoAction"), QStringLiteral("1"),
                                    QString::fromLocal8Bit(e.what()), QString(), false);
            SetDBActionFailureCode(FailureRunTime);
        }
        // Also returned after a failed write, because the list is for refusals only.
        return {};
    });
    const bool saved = end == MivoForms::SaveEnd::Saved;
    // The key is handed out only after a successful save; after a failure the record it names was
    // rolled back.
    if (incomeId) *incomeId = saved ? id : QString();
    return saved;
}

// Passing an empty function removes the hook.
void SetIncomeActionHook(std::function<void()> hook) { g_actionHook = std::move(hook); }

void SetIncomeKeyReservationHook(std::function<void(QStringList &tables, std::vector<int> &counts)> hook)
{
    // Called after the keys are counted and before they are reserved, also when no table needs
    // one.
    g_reservationHook = std::move(hook);
}

} // namespace MivoIncoming
