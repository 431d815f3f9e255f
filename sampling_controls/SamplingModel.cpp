/*
 * Judges the samples of a lot against a sampling plan, step by step. SetInfo, SetSteps,
 * SetCriteria and SetAnswerCaptions supply the input, BuildGrids then makes one grid per step, and
 * MoveStep opens the first. Entries go into the grids without being judged; CheckStep does that,
 * through ReadRule and, for test type 4, CheckVariableCriterion, and SetOutcome turns the flags
 * into a message key. CheckStep also writes its counts back into the steps array, where later
 * steps add them up, so steps have to be checked in order. The tool checks work on the criteria
 * array alone.
 */
#include "sampling_controls/SamplingModel.h"

#include "core/Numbers.h"
#include "core/Values.h"

#include <climits>
#include <cmath>

namespace MivoSamplingControls {

namespace {

const QString kAccepted = QStringLiteral("Accepted");
const QString kRejectedBlock = QStringLiteral("RejectedBlock");
const QString kRejectedStop = QStringLiteral("RejectedStop");
const QString kCriterionNotValid = QStringLiteral("SamplingCriterionNotValid");

// The plan, the criteria and the sigma are the program's texts (the
// database's values, the plan computed, a sigma handed on as a value).
int ToInt(const QString &text, int defaultValue) { return MivoCommon::ProgramWholeNumber(text, defaultValue); }

bool ReadNumber(const QString &text, Currency &out) { return MivoCommon::ProgramCurrency(text, out); }

// Unreadable text gives 0. The plan's constants stay in single precision because ExceedsSingle
// compares against exactly that form.
float ToSingle(const QString &text)
{
    bool ok = false;
    const double v = MivoCommon::ProgramNumberValue(text, &ok);
    return ok ? static_cast<float>(v) : 0.0f;
}

// Accepts the words True and False in either case, and otherwise a number, where anything but 0 is
// true. Text that is neither counts as false.
bool TruthOf(const QString &text)
{
    const QString t = MivoCommon::GetBoolTextOrDefault(text, QStringLiteral("False"));
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = MivoCommon::NumericValue(t, &ok);
    return ok && v != 0;
}

QString ToolText(const QString &barCode, const QString &name)
{
    // The two-argument form of arg fills both places in one pass, so a percent sign inside a bar
    // code is not taken for a place marker.
    return QStringLiteral("\"%1   %2\"").arg(barCode, name);
}

} // namespace

// Each direction wraps at the edge into the next or previous line, and from the last cell to the
// first. With 3 rows and 2 columns, Down goes from (3,1) to (1,2) and from (3,2) to (1,1). Other
// keys leave the position alone, as does an empty grid.
CellPosition MoveCell(int rows, int cols, CellPosition p, NavigationKey key, bool alongRow)
{
    if (rows < 1 || cols < 1) return p;
    const bool down = key == NavigationKey::Down || (key == NavigationKey::Enter && !alongRow);
    if (down) {
        if (p.row < rows) return {p.row + 1, p.col};
        return {1, p.col < cols ? p.col + 1 : 1};
    }
    // Only Enter along the row gets here, since Enter down the column was handled as Down. With 2
    // columns it goes from (1,2) to (2,1).
    if (key == NavigationKey::Enter) {
        if (p.col < cols) return {p.row, p.col + 1};
        return {p.row < rows ? p.row + 1 : 1, 1};
    }
    // The reverse of Down: with 3 rows and 2 columns, (1,2) goes to (3,1) and (1,1) goes to (3,2).
    if (key == NavigationKey::Up) {
        if (p.row > 1) return {p.row - 1, p.col};
        return {rows, p.col > 1 ? p.col - 1 : cols};
    }
    return p;
}

Currency GetQualityIndex(Currency limit, Currency mean, Currency s, int kind)
{
    // Keeps the divisions below away from a zero spread.
    if (s <= Currency()) return Currency();
    // The index is positive while the mean lies on the good side of the limit: lower limit 10,
    // mean 12 and spread 0.8 give 2.5.
    if (kind == 2) return (mean - limit) / s;
    if (kind == 3) return (limit - mean) / s;
    return Currency();
}

// raw() counts ten-thousandths, so 1.7200 is compared as 17200 with the constant times 10,000.
// Converting the value to float instead would round it and could turn a value just above the
// constant into an equal one.
bool ExceedsSingle(Currency value, float constant)
{
    // A float times 10,000 is exact in a double (24 + 14 bits), and so is a
    // count of ten-thousandths below 2^53.
    return static_cast<double>(value.raw()) > static_cast<double>(constant) * 10000.0;
}

int BlockTypeLevel(int blockType)
{
    switch (blockType) {
    case 0: return 1;
    case 1:
    case 2:
    case 7:
    case 13:
    case 16: return 2;
    // Takes in 4 and 17, the stop outcomes of CheckStep and SetOutcome, and treats a number not
    // listed above as the strictest level.
    default: return 3;
    }
}

SamplingModel::SamplingModel() : m_yes(QStringLiteral("Yes")), m_no(QStringLiteral("No")) { Reset(); }

// A narrower array is widened to the full set of columns, because CheckStep writes its defective
// counts and CheckVariableCriterion the standard deviation into columns the plan may not bring
// along. The grids are not touched; BuildGrids has to follow.
void SamplingModel::SetSteps(const TextArray &steps)
{
    m_steps = steps;
    if (m_steps.UBound(1) < StepLastColumn) {
        TextArray wide(StepLastColumn, m_steps.UBound(2));
        for (int r = 0; r <= m_steps.UBound(2); ++r)
            for (int c = 0; c <= m_steps.UBound(1); ++c) wide(c, r) = m_steps(c, r);
        m_steps = wide;
    }
}

// Widened like the steps, so that the tool columns can be read by index even when no tool states
// were loaded. Grids built earlier keep their old column count until BuildGrids runs.
void SamplingModel::SetCriteria(const TextArray &criteria)
{
    m_criteria = criteria;
    if (m_criteria.UBound(1) < CritLastColumn) {
        TextArray wide(CritLastColumn, m_criteria.UBound(2));
        for (int r = 0; r <= m_criteria.UBound(2); ++r)
            for (int c = 0; c <= m_criteria.UBound(1); ++c) wide(c, r) = m_criteria(c, r);
        m_criteria = wide;
    }
}

// Has to come before BuildGrids. Yes/no cells store the caption itself, and CheckStep and
// GetDataArray compare it with the captions in force when they run.
void SamplingModel::SetAnswerCaptions(const QString &yes, const QString &no)
{
    m_yes = yes;
    m_no = no;
}

// The captions and the preliminary setting stay as well as the steps. With the info array emptied,
// GetTestType falls back to 1.
void SamplingModel::Reset()
{
    RemoveData();
    m_info = TextList();
    m_current = -1;
    m_blockType = 0;
    m_accepted = m_rejected = m_faulty = false;
    m_resultKey.clear();
}

void SamplingModel::RemoveData()
{
    // Keeps the full width with no criterion rows, so CriteriaCount is 0 while the columns still
    // exist.
    m_criteria = TextArray(CritLastColumn, 0);
    m_grids.clear();
}

// Needs the steps and criteria in place, and discards whatever was entered before.
void SamplingModel::BuildGrids()
{
    m_grids.clear();
    m_current = -1;
    m_accepted = m_rejected = m_faulty = false;
    m_blockType = 0;
    m_resultKey.clear();
    // Plan rows count from 1 and grids from 0. A sample size that is not a number gives a grid
    // without samples, so the indexes of the later grids still match their steps.
    for (int i = 1; i <= StepCount(); ++i) LoadFlexData(i - 1, StepInt(i, StepSampleSize, 0));
}

bool SamplingModel::LoadFlexData(int k, int q)
{
    if (k < 0) return false;
    // Only ever grows the list; a jump past its end leaves empty grids between.
    if (static_cast<int>(m_grids.size()) <= k) m_grids.resize(static_cast<size_t>(k) + 1);
    Grid &g = m_grids[static_cast<size_t>(k)];
    g.rows = q > 0 ? q : 0;
    g.cols = CriteriaCount();
    // Clears earlier entries too. The extra row holds the criterion names and the extra column the
    // sample numbers, which is why both sizes are one larger.
    g.cells.assign(static_cast<size_t>(g.rows + 1) * (g.cols + 1), CellValue());
    for (int c = 1; c <= g.cols; ++c) g.at(0, c).text = m_criteria(CritName, c);
    if (g.rows == 0) return true;
    // Row k of the steps is the step before the one grid k shows, so its cumulative size is the
    // last number already used: 13 after step 1 makes the first sample of step 2 number 14. For
    // the first grid this reads row 0, which is no step, and without a number there the count
    // begins at 1.
    int number = m_steps.valid(StepCumulativeSize, k) ? ToInt(m_steps(StepCumulativeSize, k), 0) : 0;
    // Each default is parsed once per criterion and then copied into the rows, instead of being
    // parsed again for each cell.
    std::vector<CellValue> defaults(static_cast<size_t>(g.cols) + 1);
    for (int c = 1; c <= g.cols; ++c) {
        CellValue &d = defaults[static_cast<size_t>(c)];
        if (ToInt(m_criteria(CritType, c), 0) == 1) {
            // The criterion's default (the program's text of a stored
            // number) in the form the inspector types a value.
            d.numeric = MivoCommon::ProgramCurrency(m_criteria(CritDefault, c), d.value);
            d.text = d.numeric ? MivoCommon::ShownAmount(d.value) : m_criteria(CritDefault, c);
            if (!d.numeric) d.value = Currency();
        } else {
            d.text = TruthOf(m_criteria(CritDefault, c)) ? m_yes : m_no;
            d.numeric = MivoCommon::NumericCurrency(d.text, d.value);
        }
    }
    for (int r = 1; r <= g.rows; ++r) {
        ++number;
        CellValue &n = g.at(r, 0);
        n.text = QString::number(number);
        n.numeric = true;
        n.value = Currency::fromInt(number);
        for (int c = 1; c <= g.cols; ++c) g.at(r, c) = defaults[static_cast<size_t>(c)];
    }
    return true;
}

int SamplingModel::SampleRows(int k) const
{
    return k >= 0 && k < GridCount() ? m_grids[static_cast<size_t>(k)].rows : 0;
}

// Row 0 and column 0 are allowed here, as they hold the names and the sample numbers; the methods
// that write or judge refuse them.
QString SamplingModel::Cell(int k, int row, int col) const
{
    if (k < 0 || k >= GridCount()) return {};
    const Grid &g = m_grids[static_cast<size_t>(k)];
    if (row < 0 || row > g.rows || col < 0 || col > g.cols) return {};
    return g.at(row, col).text;
}

// Stores the entry without judging it, so the outcome stays as it was until CheckStep runs again.
bool SamplingModel::SetCell(int k, int row, int col, const QString &text)
{
    if (k < 0 || k >= GridCount()) return false;
    Grid &g = m_grids[static_cast<size_t>(k)];
    if (row < 1 || row > g.rows || col < 1 || col > g.cols) return false;
    CellValue &cell = g.at(row, col);
    cell.text = text;
    cell.numeric = MivoCommon::NumericCurrency(text, cell.value);
    // A failed parse leaves no number behind from the previous entry.
    if (!cell.numeric) cell.value = Currency();
    return true;
}

// Takes the number directly instead of reading it back from the shown text, so the way the amount
// is displayed cannot alter the value that is judged.
bool SamplingModel::EnterValue(int k, int row, int col, Currency value)
{
    if (k < 0 || k >= GridCount()) return false;
    Grid &g = m_grids[static_cast<size_t>(k)];
    if (row < 1 || row > g.rows || col < 1 || col > g.cols) return false;
    CellValue &cell = g.at(row, col);
    cell.text = MivoCommon::ShownAmount(value);
    cell.numeric = true;
    cell.value = value;
    return true;
}

// An empty result tells a cell without a number apart from one that holds 0.
std::optional<Currency> SamplingModel::Number(int k, int row, int col) const
{
    if (k < 0 || k >= GridCount()) return std::nullopt;
    const Grid &g = m_grids[static_cast<size_t>(k)];
    if (row < 1 || row > g.rows || col < 1 || col > g.cols || !g.at(row, col).numeric) return std::nullopt;
    return g.at(row, col).value;
}

// Marks a row from its cells as they are now, without CheckStep and without changing any count.
// The worst failed criterion sets the mark.
int SamplingModel::RowSeverity(int k, int row) const
{
    if (k < 0 || k >= GridCount()) return 1;
    const Grid &g = m_grids[static_cast<size_t>(k)];
    if (row < 1 || row > g.rows) return 1;
    int severity = 1;
    // Bounded by both counts, because the criteria may have been replaced since the grid was
    // built.
    for (int c = 1; c <= g.cols && c <= CriteriaCount(); ++c) {
        const int bt = ToInt(m_criteria(CritBlockType, c), 1);
        // A failed criterion of the normal block type does not mark the row.
        if (bt != 2 && bt != 3) continue;
        const CellValue &cell = g.at(row, c);
        bool failed = false;
        if (ToInt(m_criteria(CritType, c), 0) == 1) {
            Currency limit;
            if (cell.numeric) {
                // Each limit is tested only if it can be read, and a value equal to a limit
                // passes: with 1 to 2, the value 2 is fine and 2.5 fails.
                if (ReadNumber(m_criteria(CritValueFrom, c), limit) && cell.value < limit) failed = true;
                if (ReadNumber(m_criteria(CritValueTo, c), limit) && cell.value > limit) failed = true;
            }
        } else {
            failed = cell.text.compare(m_no, Qt::CaseInsensitive) == 0;
        }
        if (failed && bt > severity) severity = bt;
    }
    return severity;
}

int SamplingModel::GetTestType() const
{
    // A list too short to hold the slot gives test type 1, which is judged by counting defectives.
    if (m_info.UBound() < InfoTestType) return 1;
    return ToInt(m_info[InfoTestType], 1);
}

// Takes the row first, while the array is addressed by column first. A missing cell or unreadable
// text should yield the default, so each caller picks one that is harmless for its decision.
int SamplingModel::StepInt(int stepRow, int column, int defaultValue) const
{
    return ToInt(m_steps.value(column, stepRow), defaultValue);
}

float SamplingModel::StepSingle(int stepRow, int column) const { return ToSingle(m_steps.value(column, stepRow)); }

int SamplingModel::InfoInt(int slot, int defaultValue) const { return ToInt(m_info.value(slot), defaultValue); }

// Reads everything the decision needs from one criterion, so that CheckStep parses these texts
// once per criterion and not once per sample.
SamplingModel::CriterionRule SamplingModel::ReadRule(int criterion) const
{
    CriterionRule rule;
    const QString typeText = m_criteria(CritType, criterion);
    const QString blockText = m_criteria(CritBlockType, criterion);
    if (!MivoCommon::IsProgramNumber(typeText) || !MivoCommon::IsProgramNumber(blockText)) {
        rule.faulty = true;
        return rule;
    }
    rule.type = ToInt(typeText, 0);
    rule.blockType = ToInt(blockText, 3);
    // CheckStep ranks failures by this number, so only 1 to 3 are admitted.
    if (rule.blockType < 1 || rule.blockType > 3) rule.faulty = true;
    rule.fromNumeric = ReadNumber(m_criteria(CritValueFrom, criterion), rule.from);
    rule.toNumeric = ReadNumber(m_criteria(CritValueTo, criterion), rule.to);
    // A value criterion needs both limits. A yes/no criterion has none and is not faulty for it.
    if (rule.type == 1 && (!rule.fromNumeric || !rule.toNumeric)) rule.faulty = true;
    return rule;
}

// Runs last in each judgement, after the flags and the block type are set.
void SamplingModel::SetOutcome()
{
    if (m_rejected) m_accepted = false; // a plan whose acceptance number reaches its rejection number
    // The preliminary numbers keep their level, 16 as a block and 17 as a stop, so the message key
    // below comes out the same either way.
    if (m_preliminary) {
        if (m_blockType == 1) m_blockType = 16;
        if (m_blockType == 4) m_blockType = 17;
    }
    // A fault outranks the other outcomes, so its message shows first.
    if (m_faulty)
        m_resultKey = kCriterionNotValid;
    else if (m_accepted)
        m_resultKey = kAccepted;
    else if (m_rejected)
        m_resultKey = BlockTypeLevel(m_blockType) == 2 ? kRejectedBlock : kRejectedStop;
    else
        m_resultKey.clear();
}

// Clears the previous outcome, judges grid k afresh and returns true while the step is still open.
// False means decided, or that the step has no grid or plan row; Finished tells these apart.
bool SamplingModel::CheckStep(int k)
{
    m_blockType = 0;
    m_accepted = m_rejected = m_faulty = false;
    m_resultKey.clear();
    // A negative index stands for no open step: the outcome is cleared and nothing has been
    // decided.
    if (k < 0) return true;
    if (k >= GridCount() || k + 1 > StepCount()) return false;
    const Grid &g = m_grids[static_cast<size_t>(k)];
    const int n = std::min(g.cols, CriteriaCount());
    std::vector<CriterionRule> rules(static_cast<size_t>(n) + 1);
    for (int b = 1; b <= n; ++b) {
        rules[static_cast<size_t>(b)] = ReadRule(b);
        if (rules[static_cast<size_t>(b)].faulty) m_faulty = true;
    }
    const int stepRow = k + 1;
    if (m_faulty) {
        // A criterion that cannot be judged decides nothing: no defective is
        // counted and the step stays open, whatever the earlier steps counted.
        if (GetTestType() != 4) {
            // Counts left by an earlier check of this step would otherwise still be added up by
            // BlockCount, StopCount and the steps after it.
            m_steps(StepBlockDefectives, stepRow) = QStringLiteral("0");
            m_steps(StepStopDefectives, stepRow) = QStringLiteral("0");
        }
        SetOutcome();
        return true;
    }
    // For test type 4 each criterion passes or fails as a whole over all samples. Once no
    // criterion is faulty, this branch ends in acceptance or rejection and leaves no step open.
    if (GetTestType() == 4) {
        int worst = 1;
        for (int b = 1; b <= n; ++b) {
            const int bt = rules[static_cast<size_t>(b)].blockType;
            if (!CheckVariableCriterion(k, b) && bt >= worst) worst = bt;
        }
        // A failed block criterion gives 1 and a failed stop criterion 4. If only normal criteria
        // failed, worst is still 1 and the lot is accepted.
        m_blockType = worst == 2 ? 1 : worst == 3 ? 4 : 0;
        m_accepted = m_blockType == 0;
        m_rejected = !m_accepted;
        SetOutcome();
        return !Finished();
    }
    int blockDefectives = 0, stopDefectives = 0;
    for (int r = 1; r <= g.rows; ++r) {
        // A sample counts once, under its worst failure: one that fails both a block and a stop
        // criterion adds only to the stop defectives.
        int worst = 1;
        for (int b = 1; b <= n; ++b) {
            const CriterionRule &rule = rules[static_cast<size_t>(b)];
            const CellValue &cell = g.at(r, b);
            bool fails = false;
            // Both limits belong to the allowed range. A cell without a number fails, so a sample
            // left blank cannot pass as good.
            if (rule.type == 1)
                fails = !cell.numeric || cell.value < rule.from || cell.value > rule.to;
            else if (rule.type == 2)
                fails = cell.text == m_no;
            if (fails && rule.blockType > worst) worst = rule.blockType;
        }
        if (worst == 2) ++blockDefectives;
        if (worst == 3) ++stopDefectives;
    }
    // Must be stored before the sum below, which reads this step's counts back from the array.
    m_steps(StepBlockDefectives, stepRow) = QString::number(blockDefectives);
    m_steps(StepStopDefectives, stepRow) = QString::number(stopDefectives);
    int block = 0, stop = 0;
    // The plan's numbers apply to all defectives up to this step, taken from the stored counts of
    // the earlier steps. One defective in step 1 and two in step 2 make a total of 3 here.
    for (int i = 1; i <= stepRow; ++i) {
        block += StepInt(i, StepBlockDefectives, 0);
        stop += StepInt(i, StepStopDefectives, 0);
    }
    const int total = block + stop;
    // A missing acceptance number becomes negative, and a negative number means that this step
    // cannot accept.
    const int acceptance = StepInt(stepRow, StepAcceptance, -3);
    // A missing rejection number becomes too large to be reached. With acceptance 1 and rejection
    // 3, a total of 2 meets neither condition and the step stays open.
    const int rejection = StepInt(stepRow, StepRejection, INT_MAX);
    m_accepted = acceptance >= 0 && total <= acceptance;
    if (total >= rejection) {
        m_rejected = true;
        // Stop defectives outrank block defectives. The first assignment remains only if the
        // rejection number is reached with nothing counted, as with a rejection number of 0.
        m_blockType = 4;
        if (block > 0) m_blockType = 1;
        if (stop > 0) m_blockType = 4;
    }
    SetOutcome();
    return !Finished();
}

// Returns true when the criterion passes. The info slots choose the method and the limits tested;
// methods 1 and 3 also store a standard deviation in the step's row, so the call is not a pure
// query.
bool SamplingModel::CheckVariableCriterion(int k, int b)
{
    if (k < 0 || k >= GridCount() || k + 1 > StepCount()) return false;
    const Grid &g = m_grids[static_cast<size_t>(k)];
    const int n = g.rows;
    if (n < 1 || b < 1 || b > g.cols) return false;
    const int stepRow = k + 1;
    const int method = InfoInt(InfoVariableMethod, 0);
    const int limitType = InfoInt(InfoLimitType, 0);
    const float kL = StepSingle(stepRow, StepLowerConstant);
    const float kU = StepSingle(stepRow, StepUpperConstant);
    const float rangeConstant = StepSingle(stepRow, StepRangeConstant);
    const float sigma = ToSingle(m_info.value(InfoSigma));
    const int subgroup = StepInt(stepRow, StepSubGroupSize, 0);
    Currency lower, upper;
    ReadNumber(m_criteria(CritValueFrom, b), lower);
    ReadNumber(m_criteria(CritValueTo, b), upper);
    Currency sum;
    for (int r = 1; r <= n; ++r)
        if (g.at(r, b).numeric) sum += g.at(r, b).value;
    const Currency mean = sum / Currency::fromInt(n);
    // Limit type 1 tests both limits, 2 only the lower and 3 only the upper.
    const bool checkLower = limitType == 1 || limitType == 2;
    const bool checkUpper = limitType == 1 || limitType == 3;
    // Shared by methods 1 and 3, which differ only in the spread they pass in. An index must lie
    // strictly above its constant: 2.5 passes against 1.72, while an index equal to the constant
    // fails.
    auto byIndex = [&](Currency spread) {
        bool pass = true;
        if (checkLower && spread != Currency()) pass = ExceedsSingle(GetQualityIndex(lower, mean, spread, 2), kL);
        if (checkUpper && spread != Currency())
            pass = pass && ExceedsSingle(GetQualityIndex(upper, mean, spread, 3), kU);
        return pass;
    };
    if (method == 1) {
        // The deviation divides by n - 1, so a single sample cannot be judged.
        if (n < 2) return false;
        Currency sumSq;
        for (int r = 1; r <= n; ++r) {
            if (!g.at(r, b).numeric) continue;
            const Currency d = g.at(r, b).value - mean;
            sumSq += d * d;
        }
        // Only the root is taken in floating point; the result returns to four decimals before it
        // is compared. The values 1, 2 and 3 have mean 2 and squares adding up to 2, which gives a
        // deviation of 1.
        const Currency s = Currency::fromDouble(std::sqrt(sumSq.toDouble() / (n - 1)));
        m_steps(StepStandardDeviation, stepRow) = s.toString();
        return byIndex(s);
    }
    if (method == 2) {
        // With a known sigma the limits are moved inwards instead of computing an index: lower
        // limit 10, constant 1.5 and sigma 2 require a mean above 13.
        const Currency lowerLimit = lower + Currency::fromDouble(static_cast<double>(kL) * sigma);
        const Currency upperLimit = upper - Currency::fromDouble(static_cast<double>(kU) * sigma);
        bool pass = true;
        if (checkLower) pass = mean > lowerLimit;
        if (checkUpper) pass = pass && mean < upperLimit;
        return pass;
    }
    if (method == 3) {
        // A group size of 0 would never be matched by the counter below, and no group would close.
        if (subgroup < 1) return false;
        Currency ranges;
        int groups = 0, seen = 0;
        bool any = false;
        Currency low, high;
        for (int r = 1; r <= n; ++r) {
            const CellValue &cell = g.at(r, b);
            if (cell.numeric) {
                if (!any || cell.value < low) low = cell.value;
                if (!any || cell.value > high) high = cell.value;
                any = true;
            }
            // Groups are consecutive samples, and only full ones count: 7 samples in groups of 5
            // give one range and leave the last two out. A full group without any number is left
            // out as well.
            if (++seen == subgroup) {
                if (any) {
                    ranges += high - low;
                    ++groups;
                }
                seen = 0;
                any = false;
            }
        }
        // Avoids dividing by zero when no group was completed.
        if (groups == 0) return false;
        const Currency meanRange = ranges / Currency::fromInt(groups);
        // The stored deviation is the mean range divided by the range constant. The decision does
        // not use it: byIndex gets the mean range itself.
        if (rangeConstant != 0.0f)
            m_steps(StepStandardDeviation, stepRow) =
                QString::number(meanRange.toDouble() / static_cast<double>(rangeConstant), 'g', 15);
        return byIndex(meanRange);
    }
    // An unknown method, including the 0 of a missing slot, fails the criterion.
    return false;
}

// Adds up the stored counts from step 1 to the current step, which is plan row m_current + 1. With
// no step open both are 0. The figures are as fresh as the last CheckStep of each step.
void SamplingModel::CountsOver(int &block, int &stop) const
{
    block = stop = 0;
    for (int i = 1; i <= m_current + 1 && i <= StepCount(); ++i) {
        block += StepInt(i, StepBlockDefectives, 0);
        stop += StepInt(i, StepStopDefectives, 0);
    }
}

int SamplingModel::BlockCount() const
{
    int block = 0, stop = 0;
    CountsOver(block, stop);
    return block;
}

int SamplingModel::StopCount() const
{
    int block = 0, stop = 0;
    CountsOver(block, stop);
    return stop;
}

// Adds the sizes given in the plan, not the rows of the grids.
int SamplingModel::SampleCount() const
{
    int total = 0;
    for (int i = 1; i <= m_current + 1 && i <= StepCount(); ++i) total += StepInt(i, StepSampleSize, 0);
    return total;
}

// Returns false only when there is no plan or no grid. A true result does not mean that the step
// changed, so callers have to look at CurrentStep for that.
bool SamplingModel::MoveStep(bool forward)
{
    if (StepCount() < 1 || GridCount() < 1) return false;
    if (forward) {
        bool open = true;
        if (m_current >= 0)
            open = CheckStep(m_current) && !m_faulty;
        else
            CheckStep(-1);
        // The next step opens only while the current one is undecided and free of faults, and only
        // if both its plan row and its grid exist.
        if (open && m_current + 1 < StepCount() && m_current + 1 < GridCount()) ++m_current;
    } else if (m_current > 0) {
        // Going back needs no check first. The counts of the later steps remain stored, but
        // CheckStep adds up only as far as the step it judges.
        --m_current;
    }
    // The step on screen is judged again, as showing its cell does.
    CheckStep(m_current);
    return true;
}

// Replays the forward moves from the start, m + 1 of them to get back to step index m. If an
// earlier step is now decided, the moves stop there: from index 2, a lot rejected in the first
// step ends at index 0.
bool SamplingModel::RecheckSteps()
{
    const int m = m_current;
    m_current = -1;
    bool ok = true;
    for (int i = 0; i <= m; ++i) ok = MoveStep(true) && ok;
    return ok;
}

Currency SamplingModel::VariableSigma() const
{
    if (m_info.UBound() < InfoSigma) return Currency();
    Currency v;
    return ReadNumber(m_info[InfoSigma], v) ? v : Currency();
}

// Refused when the info array has no slot for it. Otherwise the open steps are judged again, since
// method 2 depends on sigma, and the current step may end up earlier than before.
bool SamplingModel::SetVariableSigma(Currency sigma)
{
    if (m_info.UBound() < InfoSigma) return false;
    m_info[InfoSigma] = sigma.toString();
    return RecheckSteps();
}

// Lists one row per sample and criterion over the open steps, with the step number, the criterion
// and the result. Two open steps of 5 samples with 3 criteria give 30 rows.
int SamplingModel::GetDataArray(TextArray &criteriaData, TextArray &data) const
{
    const int n = CriteriaCount();
    criteriaData = TextArray(2, n);
    for (int c = 1; c <= n; ++c) {
        criteriaData(1, c) = m_criteria(CritNumber, c) + QStringLiteral("   ") + m_criteria(CritName, c);
        criteriaData(2, c) = m_criteria(CritType, c);
    }
    int rows = 0;
    for (int k = 0; k <= m_current && k < GridCount(); ++k) {
        const Grid &g = m_grids[static_cast<size_t>(k)];
        // Must count exactly as the filling loop below does, because the array is sized from it.
        rows += g.rows * std::min(g.cols, n);
    }
    data = TextArray(3, rows);
    int row = 0;
    for (int k = 0; k <= m_current && k < GridCount(); ++k) {
        const Grid &g = m_grids[static_cast<size_t>(k)];
        const int cols = std::min(g.cols, n);
        for (int r = 1; r <= g.rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                ++row;
                const CellValue &cell = g.at(r, c);
                data(1, row) = QString::number(k + 1);
                data(2, row) = QString::number(c);
                // Value criteria give their number, or 0 without one; the others give 1 for the
                // Yes caption and 0 for anything else.
                if (m_criteria(CritType, c) == QStringLiteral("1"))
                    data(3, row) = cell.numeric ? cell.value.toString() : QStringLiteral("0");
                else
                    data(3, row) = cell.text == m_yes ? QStringLiteral("1") : QStringLiteral("0");
            }
    }
    return m_current + 1;
}

// When a substitute is in use, its three flags replace those of the criterion's own tool, which
// then no longer matters.
int SamplingModel::GetToolState(int criterion) const
{
    if (criterion < 1 || criterion > CriteriaCount()) return ToolPlain;
    const bool substituted = TruthOf(m_criteria(CritSubstituted, criterion));
    const bool inProduction =
        TruthOf(m_criteria(substituted ? CritSubstituteInProduction : CritToolInProduction, criterion));
    const bool calibrated = TruthOf(m_criteria(substituted ? CritSubstituteCalibrated : CritToolCalibrated, criterion));
    const bool notification =
        TruthOf(m_criteria(substituted ? CritSubstituteInNotification : CritToolInNotification, criterion));
    // Comes first, so a tool out of production is refused even if its calibration is valid.
    if (!inProduction) return ToolRefused;
    // Past this line the tool is either within its notice period or not calibrated.
    if (calibrated && !notification) return substituted ? ToolSubstitutedUsable : ToolPlain;
    if (calibrated) return ToolInNotification;
    return ToolRefused;
}

// Uses the same flags as GetToolState but reports each condition, so one tool can give several
// messages.
ToolFindings SamplingModel::CheckTools() const
{
    ToolFindings f;
    QStringList seen;
    for (int c = 1; c <= CriteriaCount(); ++c) {
        const QString own = ToolText(m_criteria(CritToolBarCode, c), m_criteria(CritToolName, c));
        const QString substitute = ToolText(m_criteria(CritSubstituteBarCode, c), m_criteria(CritSubstituteName, c));
        const bool substituted = TruthOf(m_criteria(CritSubstituted, c));
        const bool inProduction =
            TruthOf(m_criteria(substituted ? CritSubstituteInProduction : CritToolInProduction, c));
        const bool calibrated = TruthOf(m_criteria(substituted ? CritSubstituteCalibrated : CritToolCalibrated, c));
        const bool notification =
            TruthOf(m_criteria(substituted ? CritSubstituteInNotification : CritToolInNotification, c));
        const QString text = substituted ? substitute : own;
        const QString key = m_criteria(substituted ? CritSubstituteID : CritToolID, c);
        // The key is that of the tool actually used, so a tool shared by several criteria is
        // reported once, at the first of them.
        if (seen.contains(key)) continue;
        seen << key;
        if (!inProduction) {
            f.messageKeys << QStringLiteral("ToolNotInProduction");
            f.parameters << text;
            f.usable = false;
        }
        // Tested apart from production, so a tool failing both gives two messages. A notice is
        // only reported and leaves usable as it was.
        if (!calibrated) {
            f.messageKeys << QStringLiteral("ToolNotCalibrated");
            f.parameters << text;
            f.usable = false;
        } else if (notification) {
            f.messageKeys << QStringLiteral("ToolNotificationPeriod");
            f.parameters << text;
        }
        // Reported even if the substitute itself was refused above. This key takes two parameters
        // where the others take one, so the two lists cannot be matched index by index.
        if (substituted) {
            f.messageKeys << QStringLiteral("ToolSubstitutedWithTool");
            f.parameters << own << substitute;
        }
    }
    return f;
}

} // namespace MivoSamplingControls
