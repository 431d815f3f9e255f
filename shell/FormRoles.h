#pragma once
// What an opener asks of a form it reaches by its registered name
// (shell/FormRegistry.h), often a form of a higher subsystem than its own:
// the form implements the role, and the opener calls it through the role.

namespace MivoForms {

class MivoCaption;

// A list opened as a chooser: Add New and Update locked or offered.
class ChooserButtons {
public:
    virtual bool LockButtons(bool lock) = 0;

protected:
    ~ChooserButtons() = default;
};

// A view of one stored record that reads it all at once, its progress shown
// on the caption bar of the form that opens it (none: no progress shown).
class RecordView {
public:
    virtual bool LoadAll(MivoCaption *caption) = 0;

protected:
    ~RecordView() = default;
};

} // namespace MivoForms
