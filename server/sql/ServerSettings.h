// Private to the server: the few settings the server itself reads (work factors, time limits), from
// the environment (MORVA_<KEY>) over the file named by MORVA_CONFIG, as every program reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::internal {

std::optional<std::string> serverSetting(std::string_view key);
// A whole number setting; the default when missing or not a number, never below `least`.
long long serverSettingNumber(std::string_view key, long long fallback, long long least);

} // namespace server::internal
