#include "sampling_controls/SamplingDataFile.h"

#include "core/Numbers.h"
#include "core/Values.h"
#include "sampling_controls/MeasuredNumbers.h"

#include <QRegularExpression>
#include <algorithm>

namespace MivoSamplingControls {

using MivoCommon::TextArray;
using MivoCommon::TextList;

namespace {

const QString Separator = QStringLiteral("##");

bool IsValueCriterion(const QString &type) { return type.trimmed() == QStringLiteral("1"); }

// The number of a cell as the file holds it: the canonical form, 0 for a
// cell that holds none.
QString NumberText(const QString &text)
{
    const QString canonical = CanonicalMeasuredText(text);
    return canonical.isEmpty() ? QStringLiteral("0") : canonical;
}

int WholeNumber(const QString &text, int defaultValue) { return MivoCommon::ProgramWholeNumber(text, defaultValue); }

QString OrDefault(const QString &text, const QString &defaultText) { return text.isEmpty() ? defaultText : text; }

void AddKey(QStringList &keys, const QString &key)
{
    if (!keys.contains(key)) keys << key;
}

// The canonical text of a value field: in a file that says its numbers are
// canonical only that form, in an earlier version's file any form a desktop
// kept (MeasuredNumbers.h). Empty for a text that is no number.
QString FieldNumber(const QString &text, bool canonicalFile)
{
    if (canonicalFile) return MivoCommon::IsNumeric(text, u'.') ? text.trimmed() : QString();
    return CanonicalMeasuredText(text);
}

// Whether a number of the file is one a measurement can be: what the grids
// hold as a value (the currency range), so not ±1e308 nor a number too large
// to be finite. A text that is no number is not this check's concern.
bool InRange(const QString &text)
{
    if (!MivoCommon::IsProgramNumber(text)) return true;
    Currency value;
    return MivoCommon::ProgramCurrency(text, value);
}

// Whether the text is written as a number whose value is not finite
// ("1e999"): no number to the numeric test, yet a number out of range. The
// separators are those the file's form allows.
bool BeyondFinite(const QString &text, bool canonicalFile)
{
    const QChar regional = MivoCommon::DecimalSeparator();
    const QString separators = canonicalFile ? QStringLiteral(".") : QStringLiteral(".,") + regional;
    const QChar first = text.isEmpty() ? QChar() : text[0];
    if (!(first.isDigit() || first == u'+' || first == u'-' || separators.contains(first))
        || !FieldNumber(text, canonicalFile).isEmpty())
        return false;
    const QString sep = QStringLiteral("[") + QRegularExpression::escape(separators) + QStringLiteral("]");
    const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)[eE][+-]?\\d+$").arg(sep));
    return shape.match(text).hasMatch();
}

// True for "True" (any case) and for a number other than 0.
bool TruthOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    return MivoCommon::NumericValue(t) != 0.0;
}

} // namespace

DataFileContent DataFileContentOf(const SamplingModel &model)
{
    DataFileContent content;
    const int n = model.CriteriaCount();
    for (int c = 1; c <= n; ++c) {
        content.criteriaIds << OrDefault(model.CriteriaValue(c, CritObjectID), QStringLiteral("0"));
        content.criteriaTypes << model.CriteriaValue(c, CritType);
    }
    content.currentStep = std::max(model.CurrentStep(), 0);
    content.noCaption = model.NoCaption();
    for (int k = 0; k < model.GridCount(); ++k) {
        std::vector<QStringList> rows;
        for (int r = 1; r <= model.SampleRows(k); ++r) {
            QStringList cells;
            // A value the cell keeps in its canonical form, else its text.
            for (int c = 0; c <= n; ++c) {
                const std::optional<Currency> number = c > 0 ? model.Number(k, r, c) : std::nullopt;
                cells << (number ? number->toString() : model.Cell(k, r, c));
            }
            rows.push_back(std::move(cells));
        }
        content.grids.push_back(std::move(rows));
    }
    return content;
}

TextList DataFileLines(const DataFileContent &content)
{
    QStringList lines;
    lines << QString::number(DataFileNumberFormLine) << QString::number(content.kind);
    for (const QString &field : {content.materialId, content.materialType, content.supplierId, content.manufacturerId,
                                 content.testId, content.testType, content.quantity})
        lines << OrDefault(field, QStringLiteral("0"));
    const int n = static_cast<int>(content.criteriaIds.size());
    QStringList criteria{QString::number(n)};
    for (int c = 0; c < n; ++c) criteria << content.criteriaIds[c] << content.criteriaTypes.value(c);
    lines << criteria.join(Separator);
    QStringList steps{QString::number(content.grids.size()), QString::number(content.currentStep)};
    for (const auto &grid : content.grids) steps << QString::number(grid.size() + 1);
    lines << steps.join(Separator) << DataFileCanonicalNumbers;
    for (size_t k = 0; k < content.grids.size(); ++k)
        for (const QStringList &cells : content.grids[k]) {
            QStringList fields{QString::number(k), NumberText(cells.value(0))};
            for (int c = 1; c <= n; ++c) {
                const QString &cell = cells.value(c);
                if (IsValueCriterion(content.criteriaTypes.value(c - 1)))
                    fields << NumberText(cell);
                else
                    fields << (cell == content.noCaption ? QStringLiteral("False") : QStringLiteral("True"));
            }
            lines << fields.join(Separator);
        }
    return TextList::fromItems(lines);
}

DataFileLayout DataFileLayoutOf(const SamplingModel &model)
{
    DataFileLayout layout;
    const int n = model.CriteriaCount();
    for (int c = 1; c <= n; ++c) layout.criteriaTypes << model.CriteriaValue(c, CritType);
    for (int k = 0; k < model.GridCount(); ++k) {
        layout.rowCounts.push_back(model.SampleRows(k) + 1);
        layout.columnCounts.push_back(n + 1);
    }
    return layout;
}

bool ReadDataFile(const TextList &lines, const DataFileLayout &layout, TextArray &values, QStringList &messageKeys,
                  QStringList *parameters)
{
    if (parameters) parameters->clear();
    const QString badFile = QStringLiteral("BadExportFile");
    const int last = lines.UBound();
    const int gridCount = static_cast<int>(layout.rowCounts.size());
    const int n = static_cast<int>(layout.criteriaTypes.size());
    messageKeys.clear();
    values = TextArray(n + 2, 0);
    bool ok = true;
    if (last < 1) {
        AddKey(messageKeys, badFile);
        ok = false;
    }
    const int first = (last >= 1 ? WholeNumber(lines[1], -1) : -1) + 1;
    if (first > last) {
        AddKey(messageKeys, badFile);
        ok = false;
    }
    if (last < DataFileHeaderLines) {
        // Too short to hold the steps line: refused rather than read as an
        // empty file.
        AddKey(messageKeys, badFile);
        ok = false;
    } else {
        const QStringList steps = lines[DataFileHeaderLines].split(Separator);
        if (steps.size() != gridCount + 2) {
            AddKey(messageKeys, QStringLiteral("BadStepsNumber"));
            ok = false;
        } else {
            for (int k = 0; k < gridCount; ++k) {
                const QString count = steps[k + 2].trimmed();
                if (!MivoCommon::IsNumeric(count)) {
                    // Not a refusal the user can act on: nothing is read.
                    messageKeys.clear();
                    values = TextArray(n + 2, 0);
                    return false;
                }
                if (MivoCommon::NumericValue(count) != layout.rowCounts[static_cast<size_t>(k)]) {
                    AddKey(messageKeys, QStringLiteral("BadStepMeasurementsCount"));
                    ok = false;
                }
            }
        }
    }
    // A file says in line 12, a header line, that its numbers are canonical;
    // one without it is read as an earlier version wrote it.
    const bool canonicalFile =
        first > DataFileNumberFormLine && lines.value(DataFileNumberFormLine) == DataFileCanonicalNumbers;
    std::vector<QStringList> rows;
    int previousGrid = 0, rowCounter = 0;
    for (int line = std::max(first, 1); ok && line <= last; ++line) {
        const QStringList fields = lines[line].split(Separator);
        const int grid = fields.size() >= 3 ? WholeNumber(fields[0], -1) : -1;
        bool good = grid >= 0 && grid < gridCount;
        if (good) {
            if (grid != previousGrid) rowCounter = 0;
            ++rowCounter;
            previousGrid = grid;
            const size_t g = static_cast<size_t>(grid);
            good = fields.size() == layout.columnCounts[g] + 1 && rowCounter < layout.rowCounts[g];
            for (int f = 2; good && f < fields.size(); ++f) {
                const QString type = layout.criteriaTypes.value(f - 2);
                const bool isValue = IsValueCriterion(type);
                const QString value = fields[f].trimmed();
                const QString number = isValue ? FieldNumber(value, canonicalFile) : QString();
                good = isValue ? !number.isEmpty() : MivoCommon::IsBoolText(fields[f]);
                if ((good && !InRange(isValue ? number : value)) || BeyondFinite(value, canonicalFile)) {
                    AddKey(messageKeys, QStringLiteral("DataFileValueOutOfRange"));
                    if (parameters) *parameters = QStringList{QString::number(line), QString::number(f + 1)};
                    values = TextArray(n + 2, 0);
                    return false;
                }
            }
        }
        if (!good) {
            AddKey(messageKeys, badFile);
            ok = false;
            break;
        }
        QStringList row{QString(), QString::number(grid), QString::number(rowCounter)};
        for (int f = 2; f < fields.size(); ++f)
            row << (IsValueCriterion(layout.criteriaTypes.value(f - 2)) ? FieldNumber(fields[f], canonicalFile)
                                                                        : fields[f]);
        rows.push_back(std::move(row));
    }
    if (!ok) return false;
    values = TextArray(n + 2, static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 1; c <= n + 2 && c < rows[static_cast<size_t>(r)].size(); ++c)
            values(c, r + 1) = rows[static_cast<size_t>(r)][c];
    return true;
}

TextArray DataFileMessageTable(const QStringList &messageKeys)
{
    TextArray table(static_cast<int>(messageKeys.size()), 1);
    for (int i = 0; i < messageKeys.size(); ++i) table(i + 1, 1) = messageKeys[i];
    return table;
}

void ApplyDataValues(SamplingModel &model, const TextArray &values)
{
    const int n = model.CriteriaCount();
    for (int row = 1; row <= values.UBound(2); ++row) {
        const int k = WholeNumber(values.value(1, row), -1);
        const int r = WholeNumber(values.value(2, row), 0);
        for (int c = 1; c <= n; ++c) {
            const QString value = values.value(c + 2, row);
            QString cell;
            if (IsValueCriterion(model.CriteriaValue(c, CritType)))
                cell = MivoCommon::IsNumeric(value.trimmed(), u'.') ? ShownMeasuredText(value) : QStringLiteral("0");
            else if (MivoCommon::IsBoolText(value))
                cell = TruthOf(value) ? model.YesCaption() : model.NoCaption();
            else
                cell = QStringLiteral("0");
            model.SetCell(k, r, c, cell);
        }
    }
}

} // namespace MivoSamplingControls
