// The current user's rights for the current window, read from the server's rights package.
#pragma once

namespace melvanta {

struct TDireitos {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// On a statement of its own on the library's connection, freed also when the query fails.
TDireitos LeDireitos();

} // namespace melvanta
