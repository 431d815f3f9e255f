/*
 * Runs a design on a detached thread and brings its progress and result back by polling. Start
 * hands the worker a shared State, and the timer's Poll reads it and emits the signals. The worker
 * sets done after the outcome is complete and Poll reads the outcome only once done is set, so
 * that field needs no lock.
 */
#include "sampling_designer/DesignRun.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace MivoDesigner {

// Shared by the form's side and the worker; the worker keeps it alive until
// it ends, whether or not anyone still waits for it.
struct DesignRun::State {
    DesignInputs inputs;
    DesignOutcome outcome;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<int> percent{0};
};

DesignRun::DesignRun(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &DesignRun::Poll);
}

DesignRun::~DesignRun() { Cancel(); }

bool DesignRun::Start(const DesignInputs &inputs)
{
    if (m_state) return false;
    auto state = std::make_shared<State>();
    state->inputs = inputs;
    m_state = state;
    m_lastPercent = -1;
    // The thread captures the state and not this, so it may outlive the DesignRun.
    std::thread([state] {
        RunDesign(state->inputs, state->outcome, [&state](double share) {
            state->percent.store(static_cast<int>(std::floor(share * 100 + 0.5)));
            return !state->cancelled.load();
        });
        state->done.store(true);
    }).detach();
    m_timer.start();
    return true;
}

void DesignRun::Cancel()
{
    m_timer.stop();
    if (m_state) m_state->cancelled.store(true);
    // Letting go of the state allows a new Start at once, even while the old worker is still
    // winding down.
    m_state.reset();
}

void DesignRun::Poll()
{
    if (!m_state) return;
    const std::shared_ptr<State> state = m_state;
    const int percent = state->done.load() ? 100 : state->percent.load();
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit Progress(percent);
    }
    if (!state->done.load()) return;
    m_timer.stop();
    // Reset before the signal, so a slot on Finished can start the next design; the local copy
    // keeps the outcome alive meanwhile.
    m_state.reset();
    emit Finished(state->outcome);
}

} // namespace MivoDesigner
