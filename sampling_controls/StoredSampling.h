#pragma once
// Reading back the set-up of a stored sampling: its header and plan steps as
// they stood at the working as-of date, for the set-up panel of a view.

#include "core/TextArray.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace MivoSamplingControls {

struct StoredSetup {
    bool found = false; // a header row of the type and key exists
    QString samplingId;
    int testType = 0;
    // Columns of the header as stored, by name.
    QMap<QString, QString> header;
    // Slots 0..36; 12 the test type and, for designed sampling, 19, 21, 25,
    // 26 and 27 (what the Graph button needs).
    MivoCommon::TextList info;
    // Steps arrays with columns 2, 6, 7, 14 and 15 filled (6 and 7 not for
    // variable sampling); preliminary steps apart.
    MivoCommon::TextArray steps, preliminarySteps;
    // The rows of the two step grids, seven columns each.
    QList<QStringList> stepRows, preliminaryRows;
};

// The header columns read back; the panel labels take them by name.
QStringList StoredHeaderColumns();

// False after a failure; true otherwise, also when nothing is stored.
bool LoadStoredSetup(qint32 materialType, const QString &incomeId, StoredSetup &out);

} // namespace MivoSamplingControls
