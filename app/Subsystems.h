#pragma once
// What every subsystem built into the program registers at start: its
// tables, record kinds, menu commands and forms.
//
// A folder registers through one entry point, found by its name: a folder
// `supplier_evaluation/` with a file SupplierEvaluationSubsystem.cpp that
// defines Subsystems::RegisterSupplierEvaluationSubsystem() is called at
// start, in the order of scripts/layers.txt (CMake writes the calls).

#include <QStringList>

namespace App {

// Registers every subsystem (again does no harm: each place re-registers
// its own entries). False when a registration was refused as a duplicate
// (RegistrationFailures). The first call after RegisterSubsystemsAhead
// waits for that registration instead of making its own.
bool RegisterSubsystems();
// Before the application object exists: every subsystem registers on a
// thread of its own, and the stamp of the declared tables is computed there,
// while the application object is built. Nothing else may look at the
// registries until RegisterSubsystems (or InstallSubsystems) took it over.
void RegisterSubsystemsAhead();
// The registrations, then the users subsystem's login. False, after showing
// the refused registrations, when one was refused: the program must stop.
bool InstallSubsystems();
// The refused registrations, one message each (core/Registration.h).
QStringList RegistrationFailures();

// The calls CMake writes from the folder list.
void RegisterEachSubsystem();

} // namespace App
