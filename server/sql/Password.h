// Salted password hashes for users and roles: PBKDF2 over HMAC-SHA-256, compared in constant time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server::internal {

using Bytes = std::vector<std::uint8_t>;

Bytes sha256(const std::uint8_t* data, size_t n);
Bytes randomSalt();
// The work factor of hashes stored before their parameters were kept with them.
inline constexpr int kLegacyIterations = 4096;
Bytes hashPassword(const std::string& password, const Bytes& salt, int iterations = kLegacyIterations);
bool samePassword(const std::string& password, const Bytes& salt, const Bytes& hash,
                  int iterations = kLegacyIterations);

// New hashes: PBKDF2-SHA256 at the setting "server.password_iterations" (600,000 by default).
int currentIterations();
// The parameters kept beside each hash, "pbkdf2-sha256$<iterations>"; 0 iterations when unreadable.
std::string hashParameters(int iterations);
int iterationsOf(const std::string& parameters);

} // namespace server::internal
