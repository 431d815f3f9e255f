#pragma once
// The inspection records of the purchased material kinds (<Type>Income of
// articles, consumables, packing material, machines, machine spare parts and
// tools): one row per inspected delivery, the history of later plans.

namespace MivoIncoming {

void RegisterIncomeTables();

} // namespace MivoIncoming
