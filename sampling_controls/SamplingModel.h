#pragma once
// The acceptance sampling of one lot without widgets: the plan (info and
// steps arrays), the criteria with their tools, one grid of entered results
// per plan step, the decision of each step and the move between steps. The
// sampling control shows it; the storing and the tests read it directly.
//
// Grid k holds plan step k + 1: rows 1..q are the samples, column 0 the
// running sample number, column c the result of criterion c as typed (or the
// Yes / No caption of a yes/no criterion). Every cell keeps its number once
// parsed, so that deciding a step of thousands of cells stays cheap.

#include "core/Currency.h"
#include "core/TextArray.h"
#include "core/Values.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace MivoSamplingControls {

using MivoCommon::TextArray;
using MivoCommon::TextList;

// Columns of the criteria array (rows from 1).
enum CriteriaColumn : int {
    CritObjectID = 1,
    CritNumber,
    CritName,
    CritType, // 1 value, any other yes/no
    CritValueFrom,
    CritValueTo,
    CritDefault,
    CritDrawingID,
    CritBlockType, // 1 normal, 2 block, 3 stop
    CritToolID,    // ToolProduction key
    CritToolNumber,
    CritToolName,
    CritToolBarCode,
    CritToolCalibrated,
    CritToolInProduction,
    CritToolNotificationPeriod,
    CritToolInNotification,
    CritSubstituteID,
    CritSubstituteNumber,
    CritSubstituteName,
    CritSubstituteBarCode,
    CritSubstituteCalibrated,
    CritSubstituteInProduction,
    CritSubstituteNotificationPeriod,
    CritSubstituteInNotification,
    CritSubstituted,
    CritLastColumn = CritSubstituted
};

// Columns of the steps array (rows from 1).
enum StepColumn : int {
    StepNumberColumn = 1,
    StepSampleSize,
    StepCumulativeSize,
    StepSubGroups,
    StepSubGroupSize,
    StepAcceptance,
    StepRejection,
    StepRangeConstant,
    StepLowerConstant,
    StepUpperConstant,
    StepBlockDefectives,
    StepStopDefectives,
    StepStandardDeviation,
    StepLotSizeFrom,
    StepLotSizeTo,
    StepLastColumn = StepLotSizeTo
};

// Info slots the decision reads.
enum InfoSlot : int {
    InfoTestType = 12,
    InfoVariableMethod = 14,
    InfoLimitType = 15,
    InfoSigma = 17,
    InfoLastSlot = 36
};

// The key that ended an entry in the value box.
enum class NavigationKey { None, Enter, Down, Up, Other };

struct CellPosition {
    int row = 1;
    int col = 1;
    bool operator==(const CellPosition &) const = default;
};

// The next cell of a grid of `rows` samples and `cols` criteria after the key;
// `alongRow` is the direction option "along the row" (else down the column).
CellPosition MoveCell(int rows, int cols, CellPosition current, NavigationKey key, bool alongRow);

// The quality index (mean - limit) / s (kind 2, lower limit) or
// (limit - mean) / s (kind 3), rounded to four decimals; 0 when s <= 0.
Currency GetQualityIndex(Currency limit, Currency mean, Currency s, int kind);

// Whether a fixed-point value lies strictly above a single-precision
// constant, compared exactly (1.7200 is not above 1.72f, 1.3000 is above 1.3f).
bool ExceedsSingle(Currency value, float constant);

// 1 normal (0), 2 warning (1, 2, 7, 13, 16), 3 stop.
int BlockTypeLevel(int blockType);

// The state of a tool as the entry panel colours it: 1 plain, 2 substituted
// and usable, 3 calibration ends within its notification period, 4 not in
// production or not calibrated.
enum ToolState : int { ToolPlain = 1, ToolSubstitutedUsable = 2, ToolInNotification = 3, ToolRefused = 4 };

// What CheckTools found: message keys in order, with the "###" parameters
// of all of them one after the other.
struct ToolFindings {
    bool usable = true; // every tool in production and calibrated
    QStringList messageKeys;
    QStringList parameters;
};

class SamplingModel {
public:
    // The data table of a sampling holds 20 criteria.
    static constexpr int MaxCriteria = 20;

    SamplingModel();

    // Plan and criteria. The steps array (0..15, 0..s); the info array (0..36
    // or the single empty slot of an empty plan); the criteria array (0..26, 0..n).
    void SetInfo(const TextList &info) { m_info = info; }
    const TextList &Info() const { return m_info; }
    void SetSteps(const TextArray &steps);
    const TextArray &Steps() const { return m_steps; }
    int StepCount() const { return m_steps.UBound(2); }
    void SetCriteria(const TextArray &criteria);
    const TextArray &Criteria() const { return m_criteria; }
    int CriteriaCount() const { return m_criteria.UBound(2); }
    QString CriteriaValue(int criterion, int column) const { return m_criteria.value(column, criterion); }

    void SetPreliminaryStep(bool on) { m_preliminary = on; }
    bool PreliminaryStep() const { return m_preliminary; }
    // The words of the Yes and No options in the current language.
    void SetAnswerCaptions(const QString &yes, const QString &no);
    const QString &YesCaption() const { return m_yes; }
    const QString &NoCaption() const { return m_no; }

    // ResetAll: no criteria, no grids, the info array one empty slot, no step
    // open, nothing decided. The steps arrays stay.
    void Reset();
    // RemoveData: no criteria and no grids.
    void RemoveData();
    // One grid per plan step, every cell holding its criterion's default;
    // the current step back to none.
    void BuildGrids();
    // The grid of step index k with q samples (LoadFlexData).
    bool LoadFlexData(int k, int q);

    int GridCount() const { return static_cast<int>(m_grids.size()); }
    int SampleRows(int k) const;
    // Column 0 is the sample number; criteria from column 1.
    QString Cell(int k, int row, int col) const;
    bool SetCell(int k, int row, int col, const QString &text);
    // A value the value box read for a value criterion: kept as the value,
    // shown in the reader's form (false when the cell is none of the grid's).
    bool EnterValue(int k, int row, int col, Currency value);
    // The number a cell holds (a value entered, or its text's number), none
    // when it holds none.
    std::optional<Currency> Number(int k, int row, int col) const;
    // The severity that marks a sample row: 1 none, 2 block (yellow), 3 stop (red).
    int RowSeverity(int k, int row) const;

    // The decision.
    int GetTestType() const;
    // Evaluates step index k; true while the step is undecided.
    bool CheckStep(int k);
    bool CheckVariableCriterion(int k, int criterion);
    int BlockType() const { return m_blockType; }
    bool Accepted() const { return m_accepted; }
    bool Rejected() const { return m_rejected; }
    bool Finished() const { return m_accepted || m_rejected; }
    // The message key of the outcome: "Accepted", "RejectedBlock",
    // "RejectedStop", the key of a faulty criterion, or empty.
    const QString &ResultKey() const { return m_resultKey; }
    // A criterion of the step that could not be judged (type, block type or
    // limits not valid): the step stays undecided and does not open the next.
    bool StepFaulty() const { return m_faulty; }
    int BlockCount() const;
    int StopCount() const;
    int DefectiveCount() const { return BlockCount() + StopCount(); }
    int SampleCount() const;

    // Moving between steps.
    int CurrentStep() const { return m_current; }
    bool MoveStep(bool forward);
    // No step open (the next forward move opens step 1).
    void CloseSteps() { m_current = -1; }
    bool CanMoveBack() const { return m_current > 0; }
    bool CanMoveForward() const { return m_current + 1 < StepCount(); }
    bool RecheckSteps();

    // Known standard deviation (info slot 17).
    Currency VariableSigma() const;
    bool SetVariableSigma(Currency sigma);

    // The graph arrays of the chart control; returns the open steps.
    int GetDataArray(TextArray &criteriaData, TextArray &data) const;

    // Tools.
    int GetToolState(int criterion) const;
    ToolFindings CheckTools() const;

private:
    struct CellValue {
        QString text;
        bool numeric = false;
        Currency value;
    };
    struct Grid {
        int rows = 0;                 // samples
        int cols = 0;                 // criteria
        std::vector<CellValue> cells; // (rows + 1) x (cols + 1), row-major
        CellValue &at(int r, int c) { return cells[static_cast<size_t>(r) * (cols + 1) + c]; }
        const CellValue &at(int r, int c) const { return cells[static_cast<size_t>(r) * (cols + 1) + c]; }
    };
    // A criterion as the decision reads it.
    struct CriterionRule {
        bool faulty = false;
        int type = 0;
        int blockType = 3;
        Currency from, to;
        bool fromNumeric = false, toNumeric = false;
    };
    CriterionRule ReadRule(int criterion) const;
    int StepInt(int stepRow, int column, int defaultValue) const;
    float StepSingle(int stepRow, int column) const;
    int InfoInt(int slot, int defaultValue) const;
    void SetOutcome();
    void CountsOver(int &block, int &stop) const;

    TextList m_info;
    TextArray m_steps;
    TextArray m_criteria;
    std::vector<Grid> m_grids;
    bool m_preliminary = false;
    QString m_yes, m_no;
    int m_current = -1;
    int m_blockType = 0;
    bool m_accepted = false, m_rejected = false, m_faulty = false;
    QString m_resultKey;
};

// Whether a text is a record key (core/Values.h). The keys given to the
// control, and the IN lists built from them, admit nothing else.
using MivoCommon::IsKeyText;

} // namespace MivoSamplingControls
