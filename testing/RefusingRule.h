#pragma once
// A rule of the database that refuses some rows of a table: a trigger that
// fails every insert of a row meeting the condition, on either engine, with
// the error text RefusedRowText. For tests of how a refused row is told and
// what is left of the save that wrote it.

#include "platform/DbConnection.h"
#include "testing/TestEnvironment.h"

#include <QString>

namespace Testing {

// The error the rule fails a row with.
inline const char *RefusedRowText = "The rule of the database refuses this row";

// Installs the rule on the table: a row inserted into it whose columns meet
// `condition` (an expression over the new row's columns as NEW.<column>,
// e.g. "NEW.Quantity = 7"; empty: every row) is refused, with the error
// text `text` (empty: RefusedRowText; no quotes). False, with the
// connection's error, when it could not be installed.
bool RefuseRows(Db::Connection &conn, const QString &table, const QString &condition = QString(),
                const QString &text = QString());
// Removes the rule from the table again.
bool AllowRows(Db::Connection &conn, const QString &table);

// How a save that lost a refused row tells it: no message box, and the
// report of a failed save once.
void ExpectSaveFailureReported(const RecordingPresenter &presenter);

} // namespace Testing
