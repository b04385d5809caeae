// Private to the dataset layer: finds the bind names of a statement, skipping strings, quoted
// identifiers, comments and PL/SQL assignments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl::internal {

struct ParamRef {
    std::string name; // without the colon or quotes
    bool quoted = false;
};

// Every distinct bind name in order of first use (names compared without regard to case).
std::vector<ParamRef> ScanParams(std::string_view sql);
bool IsBlock(std::string_view sql); // BEGIN ... or DECLARE ...

} // namespace rtl::internal
