#include "fillers/ListSavers.h"
#include "common/ErrorLog.h"

#include "ui/ComboRoutines.h"
#include "common/ExtraInfo.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "database/Scalars.h"
#include "database/VersionedWrites.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <exception>

namespace MivoCommon {

namespace {

class FlexCells : public GridCells {
public:
    explicit FlexCells(const Platform::FlexGrid &grid) : m_grid(grid) {}
    int Rows() const override { return m_grid.Rows(); }
    QString TextMatrix(int row, int column) const override { return m_grid.TextMatrix(row, column); }

private:
    const Platform::FlexGrid &m_grid;
};

// A field/value array (1 name, 2 value; rows from 1).
TextArray Fields(const std::vector<std::pair<QString, QString>> &pairs)
{
    TextArray fields(3, static_cast<int>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        fields(1, static_cast<int>(i) + 1) = pairs[i].first;
        fields(2, static_cast<int>(i) + 1) = pairs[i].second;
    }
    return fields;
}

bool IsBooleanText(const QString &text)
{
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
           || text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || IsNumeric(text.trimmed());
}

// Lock code and fixed flag of one row made valid.
void MakeRowFlagsValid(Platform::FlexGrid &grid, int row)
{
    if (!IsNumeric(grid.TextMatrix(row, 3))) grid.SetTextMatrix(row, 3, QStringLiteral("2"));
    if (!IsBooleanText(grid.TextMatrix(row, 4))) grid.SetTextMatrix(row, 4, QStringLiteral("False"));
}

bool IsTrueText(const QString &text)
{
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    return ProgramNumberValue(text, &number) != 0 && number;
}

} // namespace

bool SaveMaterialOrganizations(const Platform::FlexGrid &grid, const TextArray &snapshot, const QString &kind,
                               const QString &materialId, qint32 materialType)
{
    using namespace MivoDataBase;
    try {
        const TextArray changes = GetFlexRowChanges(snapshot, FlexCells(grid), 1, 2, 0);
        const QString table = QStringLiteral("Material") + kind;
        const int numberColumn = grid.Cols() - 5;
        bool answer = true;
        for (int i = 1; i <= changes.UBound(2); ++i) {
            const QString code = changes(3, i);
            const bool dataRow = i < grid.Rows();
            qint32 result = 0;
            if (code == RowChangeNew && dataRow) {
                TextArray fields = Fields({{QStringLiteral("MaterialID"), materialId},
                                           {kind + QStringLiteral("ID"), grid.TextMatrix(i, 1)},
                                           {QStringLiteral("MaterialType"), QString::number(materialType)},
                                           {QStringLiteral("Obligatory"), BoolToText(-1)},
                                           {kind + QStringLiteral("Number"), grid.TextMatrix(i, numberColumn)},
                                           {kind + QStringLiteral("Locked"), grid.TextMatrix(i, 3)},
                                           {kind + QStringLiteral("Fixed"), grid.TextMatrix(i, 4)},
                                           {QStringLiteral("TestID"), grid.TextMatrix(i, 5)}});
                QString newKey;
                result =
                    InsertDBObject(fields, table, EmptyDate(), newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
            } else if (code == RowChangeExisting && dataRow) {
                const TextArray fields = Fields({{kind + QStringLiteral("Number"), grid.TextMatrix(i, numberColumn)},
                                                 {kind + QStringLiteral("Locked"), grid.TextMatrix(i, 3)},
                                                 {kind + QStringLiteral("Fixed"), grid.TextMatrix(i, 4)},
                                                 {QStringLiteral("TestID"), grid.TextMatrix(i, 5)}});
                result = UpdateDBObject(fields, table, grid.TextMatrix(i, 2), EmptyDate(), false);
            } else if (code == RowChangeDeleted && !dataRow) {
                result = DeleteDBObject(table, changes(1, i), EmptyDate());
            } else {
                continue;
            }
            answer = answer && result == 0;
        }
        return answer;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SaveMaterialOrganizations"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool SaveMaterialTests(const Platform::FlexGrid &grid, const TextArray &snapshot, const QString &materialId,
                       qint32 materialType)
{
    using namespace MivoDataBase;
    try {
        const TextArray changes = GetFlexRowChanges(snapshot, FlexCells(grid), 2, 2, 0);
        const QString table = QStringLiteral("MaterialTest");
        bool answer = true;
        for (int i = 1; i <= changes.UBound(2); ++i) {
            const QString code = changes(3, i);
            const bool dataRow = i < grid.Rows();
            if (code == RowChangeNew && dataRow) {
                TextArray fields = Fields({{QStringLiteral("MaterialID"), materialId},
                                           {QStringLiteral("TestID"), grid.TextMatrix(i, 1)},
                                           {QStringLiteral("MaterialType"), QString::number(materialType)},
                                           {QStringLiteral("OrderRow"), QString::number(i)}});
                QString newKey;
                answer =
                    InsertDBObject(fields, table, EmptyDate(), newKey, QStringLiteral("ObjectID"), QStringLiteral("0"))
                        == 0
                    && answer;
            } else if (code == RowChangeExisting && dataRow) {
                answer = UpdateDBObject(Fields({{QStringLiteral("OrderRow"), QString::number(i)}}), table,
                                        grid.TextMatrix(i, 2), EmptyDate(), false)
                             == 0
                         && answer;
            } else if (code == RowChangeDeleted && !dataRow) {
                answer = DeleteDBObject(table, changes(1, i), EmptyDate()) == 0 && answer;
            }
        }
        return answer;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SaveMaterialTests"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool PrepareSupplierFlexFlags(Platform::FlexGrid &grid)
{
    try {
        for (int r = 1; r < grid.Rows(); ++r) MakeRowFlagsValid(grid, r);
        if (!MivoDataBase::SetFlexColumnConstants(grid, QStringLiteral("SupplierManufacturerLocked"), 3, 9, true))
            return false;
        return MivoDataBase::SetFlexColumnConstants(grid, QStringLiteral("SupplierManufacturerFixed"), 4, 8, false);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("PrepareSupplierFlexFlags"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool ShowSupplierRowInfo(Platform::FlexGrid &grid, QLineEdit *numberBox, QComboBox *lockCombo, QCheckBox *fixedBox)
{
    try {
        const int row = grid.Row();
        if (grid.TextMatrix(row, 1).isEmpty()) return true;
        if (!numberBox || !lockCombo || !fixedBox) return false;
        numberBox->setText(grid.TextMatrix(row, grid.Cols() - 5));
        MakeRowFlagsValid(grid, row);
        SelectComboByID(lockCombo, ProgramWholeNumber(grid.TextMatrix(row, 3), 0), false, QString());
        fixedBox->setCheckState(IntToBool(IsTrueText(grid.TextMatrix(row, 4)) ? -1 : 0) ? Qt::Checked : Qt::Unchecked);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ShowSupplierRowInfo"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool GetBarcodeLengths(qint32 materialType, const QString &materialId, const QDateTime &date, qint32 &barcodeLength,
                       qint32 &lotBarcodeLength)
{
    try {
        const QString table = MivoCommon::MaterialTypeOf(materialType).materialTable;
        const QString id = MivoDataBase::IDToSQL(materialId);
        if (table.isEmpty() || id.isEmpty()) return false;
        TextList values;
        const QString sql = QStringLiteral("SELECT BarcodeLength, LotBarcodeLength FROM ") + table
                            + QStringLiteral(" WHERE ObjectID = ") + id;
        if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, date, values, QString(), QString(),
                                         false)
                != MivoDataBase::OneRow
            || values.UBound() < 1)
            return false;
        barcodeLength = ProgramWholeNumber(values.value(1), 0);
        lotBarcodeLength = ProgramWholeNumber(values.value(2), 0);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetBarcodeLengths"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoCommon
