#pragma once
// The sampling controls of a view of a stored inspection or product
// control, each shown on a page of the view: the set-up and plan, the
// preliminary sampling, the main sampling and the chart of its values.

#include "core/Currency.h"

#include <QString>

class QWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoSamplingControls {

class MivoAcceptanceSamplingGraph;
class MivoAcceptanceSamplingInfo;
class MivoAcceptanceSamplingView;

class StoredSamplingControls {
public:
    // The four controls, named tasiAcceptanceSamplingInfo,
    // tasvPreliminaryStepView, tasvDataStepView and
    // tasgAcceptanceSamplingGraph; the view's pages take them.
    StoredSamplingControls();

    // Translated; the set-up's plan designer opens over the view.
    void Prepare(QWidget *view);

    // The stored record whose samplings are shown.
    struct Record {
        qint32 materialType = 0;
        QString id, testId;
        qint32 testType = 0;
        Currency quantity;
        qint32 lotSize = 0;
    };
    // Whether a main and a preliminary sampling are stored.
    struct Found {
        bool main = false, preliminary = false;
    };
    // Reads the stored samplings (the main one with its progress from 49 to
    // 57 %, the preliminary one from 58 to 63 %), the set-up with the lot
    // size, and the chart of the main sampling's values with its criteria's
    // limits.
    Found Load(const Record &record, MivoForms::MivoCaption *caption);

    MivoAcceptanceSamplingInfo *info;
    MivoAcceptanceSamplingView *preliminary, *data;
    MivoAcceptanceSamplingGraph *graph;
};

} // namespace MivoSamplingControls
