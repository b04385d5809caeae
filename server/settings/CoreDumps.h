// A program of the system leaves no core file: one would hold the settings' secrets and the
// passwords typed in, readable by whoever can read the folder it lands in.
#pragma once

namespace server {

// Sets this process's core file limit to nothing (the programs call it first thing in main).
void DisableCoreDumps();

} // namespace server
