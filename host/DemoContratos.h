// The main job's listing of the SOAP contracts the library registered at load.
#pragma once

namespace host {

struct Demonstracao;

// Per contract unit in load order: interfaces, operations, record classes, arrays, enumerations and
// item names, then the totals, read from the loaded library's registries.
void DemoContratos(Demonstracao& d);

} // namespace host
