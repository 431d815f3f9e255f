#pragma once
// The order the server gives texts of the text columns (their collation
// compares without case, accents and other marks counted): the same
// comparison, made here, for lists the program sorts itself.

#include <QStringList>
#include <QStringView>

#include <vector>

namespace MivoDataBase {

// Loads the comparison's rules (a millisecond or two at the first use in the
// process): a thread of the start-up does it before a list needs it. Safe to
// call from any thread; every later call returns at once. False when the
// rules cannot be loaded: lists are then left to the server's ORDER BY.
bool PrepareServerTextOrder();
// <0, 0 or >0 as the server's collation compares the two texts; 0 also for
// texts it holds equal ("Anna" and "ANNA"). Only once PrepareServerTextOrder
// said true.
int CompareAsServer(QStringView a, QStringView b);
// The positions of `texts` in the order ORDER BY puts them on the server
// (texts it holds equal keep their order here).
std::vector<int> ServerTextOrder(const QStringList &texts);

} // namespace MivoDataBase
