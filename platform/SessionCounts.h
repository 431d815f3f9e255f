#pragma once
// What a server connection's session has cost, as far as tests and
// benchmarks weigh it: the round trips it waited for, and the statements it
// had the server prepare to run again by name.

#include "platform/DbConnection.h"

#include <QtGlobal>

namespace Db {

class SessionCounts {
public:
    virtual ~SessionCounts() = default;
    // How many times the connection waited for the server's answer: one
    // statement, or a pipeline of several.
    virtual quint64 roundTrips() const = 0;
    // How many statements it had the server prepare (in every session of
    // the connection), and how many the session keeps now.
    virtual quint64 statementsPrepared() const = 0;
    virtual qsizetype statementsKept() const = 0;
    // The most it keeps: a new one lets go of the one unused longest.
    virtual qsizetype keptLimit() const = 0;
};

// The connection's counts; null for the embedded engine, which has no round
// trips.
SessionCounts *SessionCountsOf(Connection &conn);

} // namespace Db
