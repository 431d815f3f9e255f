#pragma once
// One design of the sampling-plan designer run on a thread of its own, so
// that the window stays responsive: the share done is reported on the
// user-interface thread as it grows, and Cancel stops the work at its next
// row and drops its result.

#include "sampling_designer/DesignerCharts.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace MivoDesigner {

class DesignRun : public QObject {
    Q_OBJECT

public:
    explicit DesignRun(QObject *parent = nullptr);
    ~DesignRun() override;

    // Starts a design; false while another one runs.
    bool Start(const DesignInputs &inputs);
    // Stops the running design; its result is never delivered.
    void Cancel();
    bool Running() const { return m_state != nullptr; }

    // How often the share done is looked at, in milliseconds.
    static constexpr int PollMs = 40;

signals:
    // The share done, in whole percent.
    void Progress(int percent);
    // The design ended (ok false when the tables failed).
    void Finished(const MivoDesigner::DesignOutcome &outcome);

private:
    struct State;
    void Poll();

    std::shared_ptr<State> m_state;
    QTimer m_timer;
    int m_lastPercent = -1;
};

} // namespace MivoDesigner
