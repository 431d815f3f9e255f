#pragma once
// Operations with their materials, machines and tools, and the operation
// plans of products as ordered lists of operations.

namespace MivoRouting {

void RegisterRoutingTables();

} // namespace MivoRouting
