#pragma once
// The measurement data file ("*.td") without widgets: the lines written from
// the step grids of a sampling (or from the pages of a stored one), the
// checks made when a file is read back against an open plan, and the writing
// of an accepted file's values into the grids.
//
// Layout: line 1 the number of the last header line ("11"), 2 the kind of
// file, 3..9 material, material type, supplier, manufacturer, test, test type
// and lot size, 10 the criteria ("N##id1##type1##..."), 11 the steps
// ("G##current##rows0##..." with each grid's row count, header included);
// 12 the form of the numbers ("NumberForm##."); then one line per sample row
// of every grid: grid index, running number and one field per criterion.
// Fields are joined by "##", so a decimal comma inside a field is never
// taken for a field's end.
//
// The numbers of a file are written in the canonical form ("12.5": a point,
// no grouping) on every desktop, and line 12 says so; line 1 then holds
// "12", so that a reader skips it as a header line. A file without that line
// (line 1 "11", or line 12 another text) was written by an earlier version
// in its desktop's regional form: its values are read as kept measured
// values (MeasuredNumbers.h), a comma then being the decimal separator.

#include "core/TextArray.h"
#include "sampling_controls/SamplingModel.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoSamplingControls {

inline constexpr int DataFileHeaderLines = 11;
// The line that tells a file whose numbers are in the canonical form.
inline constexpr int DataFileNumberFormLine = 12;
inline const QString DataFileCanonicalNumbers = QStringLiteral("NumberForm##.");
inline constexpr int DataFileKindEntry = 1;
inline constexpr int DataFileKindView = 3;

// What a data file is written from.
struct DataFileContent {
    int kind = DataFileKindEntry;
    QString materialId = QStringLiteral("0");
    QString materialType = QStringLiteral("0");
    QString supplierId = QStringLiteral("0");
    QString manufacturerId = QStringLiteral("0");
    QString testId = QStringLiteral("0");
    QString testType = QStringLiteral("1");
    QString quantity = QStringLiteral("0");
    QStringList criteriaIds, criteriaTypes; // criterion 1..N in column order
    int currentStep = 0;
    // grids[k][r - 1]: the cells of sample row r, column 0 (running number) to
    // N, as the grids hold them (a value in the regional form, a kept one in
    // the canonical): each value is written in the canonical form.
    std::vector<std::vector<QStringList>> grids;
    // The text a "No" answer shows; any other yes/no cell is written "True".
    QString noCaption;
};

// The grids, criteria and current step of a sampling (header fields left at
// their defaults for the caller to fill).
DataFileContent DataFileContentOf(const SamplingModel &model);

// The file's lines as entries 1..n (entry 0 empty), ready for WriteTextLines.
MivoCommon::TextList DataFileLines(const DataFileContent &content);

// The plan a file is checked against: per grid its row count (header row
// included) and column count (column 0 included); the type of each criterion.
struct DataFileLayout {
    std::vector<int> rowCounts, columnCounts;
    QStringList criteriaTypes;
};
DataFileLayout DataFileLayoutOf(const SamplingModel &model);

// Reads the lines of a file (entries 1..n) against the plan. True when the
// whole file is good; `values` then holds one row per data line (columns 1
// the grid index, 2 the row within the grid, 3.. the criteria's values: a
// value criterion's number in the canonical form, an answer as written),
// else it is emptied. A file that says its numbers are canonical is refused
// for a value in another form. `messageKeys` gets each refusal's key once;
// a failure that is not a refusal (a row count that is no number) gives
// false without a key. A number beyond the range of a measurement (±1e308,
// or too large to be finite, alike) refuses the file with
// "DataFileValueOutOfRange", its line and field (1 the first) going to
// `parameters`.
bool ReadDataFile(const MivoCommon::TextList &lines, const DataFileLayout &layout, MivoCommon::TextArray &values,
                  QStringList &messageKeys, QStringList *parameters = nullptr);

// The texts of the key list as a message-key table, one key per line.
MivoCommon::TextArray DataFileMessageTable(const QStringList &messageKeys);

// Writes an accepted value table into the grids: a value criterion takes the
// number in the person's regional form; a yes/no criterion takes the Yes caption for "True" or a
// number other than 0 and the No caption for "False" or 0. Cells of rows the
// file does not hold keep their values.
void ApplyDataValues(SamplingModel &model, const MivoCommon::TextArray &values);

} // namespace MivoSamplingControls
