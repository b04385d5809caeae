// The process environment and the machine's name as a program reads them, each with a test seam
// that stands in for the real value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// The variable's value; empty when it is not set.
std::string GetEnvironmentVariable(std::string_view name);
// Tests: the value GetEnvironmentVariable answers for name (nullopt: the real environment again).
void SetEnvironmentOverride(std::string_view name, std::optional<std::string> value);

// The computer's name, at most 15 characters as the network name is.
std::string GetComputerName();
// Tests: the name GetComputerName answers (nullopt: the machine's again).
void SetComputerNameOverride(std::optional<std::string> name);

} // namespace rtl
