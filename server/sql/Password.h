// Salted password hashes for users and roles: PBKDF2 over HMAC-SHA-256, compared in constant time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server::internal {

using Bytes = std::vector<std::uint8_t>;

Bytes sha256(const std::uint8_t* data, size_t n);
Bytes randomSalt();
Bytes hashPassword(const std::string& password, const Bytes& salt);
bool samePassword(const std::string& password, const Bytes& salt, const Bytes& hash);

} // namespace server::internal
