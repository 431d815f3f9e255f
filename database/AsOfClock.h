#pragma once
// The server's clock as the as-of reader keeps it between readings, so that
// "now" can be bound like any other date (the planner then sees the value,
// as it sees a date the user chose) without asking the server each time.

#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace MivoDataBase {

// One reading: the server's clock (microseconds since 1970, UTC), this
// computer's steady clock just before the question went out and just after
// the answer came, its wall clock then (a sleep of the computer stops the
// steady clock), and the offset of the session's local time to UTC then and
// a while later (a change of summer time within that while).
struct ServerClockReading {
    qint64 serverMicros = 0;
    qint64 sentMicros = 0;
    qint64 receivedMicros = 0;
    qint64 wallMicros = 0;
    int offsetSeconds = 0;
    int laterOffsetSeconds = 0;
};

// How long a reading is used (then the clock is read again), and how far
// ahead its later offset is taken.
constexpr qint64 ServerClockKeptMicros = 10'000'000;
constexpr int ServerClockAheadSeconds = 20;

enum class ServerSecond {
    Known,     // `second` holds it
    Uncertain, // the server may show either of two seconds: let it read its clock
    Stale      // read the clock again
};

// The second the server's clock shows at the given moments of this
// computer's steady and wall clocks (in the session's local time, counted
// as seconds since 1970 as if that time were UTC). Known only when every
// time the server can show then, allowing for the time the reading took and
// for the two clocks running apart by up to a thousandth, lies in one
// second: a read bound to it sees what a read of the server's own clock
// would, among them every version written before it by any connection.
ServerSecond ServerSecondAt(const ServerClockReading &reading, qint64 steadyMicros, qint64 wallMicros, qint64 &second);

// The server's clock now, to the second, from the connection's kept reading
// (read again first when it is stale, inside a transaction as well: the
// question costs what a read of the clock itself would); false when the
// reading cannot tell the second, and the caller must ask the server.
// A caller about to ask the server (`asking`) has the reading made again
// instead where it cannot tell the second: false then only when the
// question fails.
bool KeptServerTime(Db::Connection *conn, QDateTime &now, bool asking = false);

// How many times a connection's clock reading was made again, each in a
// round trip of its own (every connection's, since the program started).
// How often that happens depends on the clock (a reading grown old, a second
// about to turn): a count of round trips leaves them out to weigh only what
// a task asked of the server itself.
quint64 ServerClockQuestions();

// A second as ServerSecondAt gives it, as dates are stored
// ('yyyy-mm-dd hh:mm:ss').
QString LocalSecondText(qint64 second);

} // namespace MivoDataBase
