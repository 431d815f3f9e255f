#pragma once
// Who registered what: the registries that subsystems fill at start (forms,
// record kinds, menu commands, material types) keep the origin of each entry
// and refuse a second registration of a name from another place. The refused
// registration is kept here as a message naming both, and the program's
// start shows them and stops.
//
// A registration run again from the same place (a subsystem's registration
// called twice) replaces its own entry. A helper that registers on behalf of
// several callers takes the caller's location (a defaulted
// std::source_location parameter) and passes it on, so that each caller is
// its own place.

#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

namespace Registration {

struct Origin {
    QString subsystem; // the folder whose registration was running; "" outside one
    QString file;      // relative to the source tree
    int line = 0, column = 0;
    QString function;
    bool standIn = false; // a deliberate replacement (tests)

    // "reference (reference/ReferenceKinds.cpp:40, in void MivoReference::RegisterReferenceForms())"
    QString describe() const;
    bool samePlace(const Origin &other) const;
};

// The origin of a registration made at the caller's location, inside the
// subsystem whose registration is running.
Origin Here(std::source_location where = std::source_location::current());
// The same for a deliberate stand-in (a test's replacement of an entry).
Origin StandIn(std::source_location where = std::source_location::current());

// Whether a registration from `incoming` may take the name `key` of a
// registry of `what` ("form", "record kind", …) that `held` holds (nullptr:
// the name is free). Yes when the name is free, when the same place
// registers it again or when the incoming one is a stand-in. A plain
// registration of a name a stand-in holds is skipped quietly (the stand-in
// stays). Any other second registration is refused and recorded as a
// duplicate naming both; the first stays.
bool Admit(const QString &what, const QString &key, const Origin *held, const Origin &incoming);

// The refused registrations, one message each, in the order they happened.
QStringList Duplicates();
void ClearDuplicates();

// Runs the registration of one subsystem (its folder name) so that every
// entry it makes names the subsystem.
void RunSubsystem(const QString &folder, const std::function<void()> &registration);

} // namespace Registration
