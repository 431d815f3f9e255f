#pragma once
// The inspection records of the purchased material kinds (<Type>Income of
// articles, consumables, packing material, machines, machine spare parts and
// tools): one row per inspected delivery, the history of later plans; the
// accepted lots waiting to be booked, and the lots sent to the isolator.

namespace MivoIncoming {

void RegisterIncomeTables();

} // namespace MivoIncoming
