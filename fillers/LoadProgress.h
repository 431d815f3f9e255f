#pragma once
// What shows the progress of a long load: the caption bar of a form
// (shell/Caption.h), which the loaders of this folder reach through it.

namespace MivoDataBase {

class LoadProgress {
public:
    // The percent done (0 to 100).
    virtual bool UpdateStatusInPercent(double percent) = 0;
    // Shows or hides the progress box.
    virtual void setProgressVisible(bool visible) = 0;

protected:
    ~LoadProgress() = default;
};

} // namespace MivoDataBase
