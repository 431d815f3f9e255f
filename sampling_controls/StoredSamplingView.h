#pragma once
// Reading a stored sampling for the read-only view: the criteria stored with
// the inspection for one control step (1 preliminary, 2 main), with their
// tools, and the stored measurements as one page per plan step.

#include "core/TextArray.h"
#include "sampling_controls/SamplingDataFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoSamplingControls {

struct StoredCriterion {
    QString criteriaId = QStringLiteral("0");
    QString number, name;
    QString toolProductionId = QStringLiteral("0");
    QString toolBarCode, toolName;
    // As stored with the inspection ("1" a value, others yes/no).
    QString criteriaType = QStringLiteral("0");
    QString valueFrom, valueTo;
    QString drawingId = QStringLiteral("0");
};

struct StoredSample {
    QStringList cells; // column 0 the OrderRow, k the value of criterion k (a value in the regional form)
    int worst = 1;     // the worst consequence stored with the values
};

struct StoredPages {
    std::vector<StoredCriterion> criteria;
    std::vector<std::vector<StoredSample>> pages; // page i: plan step i + 1
};

// The stored criteria of the control step in the order the sampling wrote
// them (their columns in the data rows). The criterion's number, name and
// drawing come from its last version, so a criterion closed or changed since
// the inspection keeps its column and its stored type. False after a failure
// (reported to the error log) or when nothing is stored.
bool LoadStoredCriteria(qint32 materialType, const QString &incomeId, int controlStep,
                        std::vector<StoredCriterion> &criteria);

// The stored measurements of the control step as pages (as many as the
// largest stored step number). `progress` gets the percentages from
// startPercent towards endPercent, each one only once.
bool LoadStoredMeasurements(qint32 materialType, const QString &incomeId, int controlStep, const QString &yesText,
                            const QString &noText, StoredPages &pages, int startPercent, int endPercent,
                            const std::function<void(int)> &progress);

// The progress shown after row i (0-based) of m.
int StoredProgress(int i, int m, int startPercent, int endPercent);

// The graph data arrays of the pages; the number of pages.
int StoredGraphArrays(const StoredPages &pages, const QString &yesText, MivoCommon::TextArray &criteriaData,
                      MivoCommon::TextArray &data);

// A data file of the pages (kind 3).
DataFileContent StoredDataFileContent(const StoredPages &pages, const QString &noText, const QString &testId,
                                      qint32 testType, const QString &quantity);

} // namespace MivoSamplingControls
