#pragma once
// The system's font configuration, read ahead at start.

namespace Setup {

// Before the application object exists: the system's font configuration,
// the first and longest part of setting up the font database, is read on a
// thread of its own; StartProgram's font database waits for it.
void ReadFontsBeforeApplication();

} // namespace Setup
