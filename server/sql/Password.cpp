// SHA-256 (FIPS 180-4), HMAC and PBKDF2 for the stored password hashes.
// Optimised even in debug builds: every log-in of every test pays the key stretching.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "server/sql/Password.h"

#include "server/sql/ServerSettings.h"

#include <array>
#include <cstring>
#include <fstream>
#include <random>

namespace server::internal {
namespace {

// Turns a password and salt into a 32-byte PBKDF2 hash and checks a password against a stored one.
// The compression step in block lies beneath it all: sha256 pads data of any length for it, while
// Hmac keeps two states that have already taken in the key, from which finish completes a short
// message. hashPassword builds one Hmac per password and chains its output; samePassword repeats
// that and compares. The iteration count must be the one the stored hash was made with, which
// iterationsOf reads back from the text hashParameters writes.
constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31: with 0 or 32 one of the shifts would be a full 32 bits, which is undefined
// for this type.
std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes the 64 bytes at p into the eight words at h in place. Each call starts from the state the
// last one left, so blocks must come in message order.
void block(std::uint32_t* h, const std::uint8_t* p) {
    std::uint32_t w[64];
    // Words are read big-endian whatever the host's order: bytes 61 62 63 80 become 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
               (std::uint32_t(p[4 * i + 2]) << 8) | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t S1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        std::uint32_t ch = (e & f) ^ (~e & g);
        std::uint32_t t1 = hh + S1 + ch + K[i] + w[i];
        std::uint32_t S0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        std::uint32_t mj = (a & b) ^ (a & c) ^ (b & c);
        std::uint32_t t2 = S0 + mj;
        // The order of these moves matters: each value is passed on before it is overwritten, so e
        // takes the old d before d takes c.
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the working values to the old state, rather than storing them, is what chains one
    // block to the next.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

using State = std::array<std::uint32_t, 8>;

constexpr State kInit = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The hash of one 64-byte key block (already absorbed in `state`) followed by a short message.
std::array<std::uint8_t, 32> finish(State state, const std::uint8_t* msg, size_t n) {
    // n may be at most 55, since message, 0x80 marker and eight length bytes share one block: 55 +
    // 1 + 8 = 64. The state is a copy, so the caller's keyed state can be used again.
    std::uint8_t tail[64] = {};
    std::memcpy(tail, msg, n);
    tail[n] = 0x80;
    // The length counts the key block absorbed earlier too: for a 32-byte digest it is (64 + 32) *
    // 8 = 768 bits, stored as 03 00 in the last two bytes.
    std::uint64_t bits = static_cast<std::uint64_t>(64 + n) * 8;
    for (int i = 0; i < 8; ++i)
        tail[63 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    block(state.data(), tail);
    std::array<std::uint8_t, 32> out;
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
    return out;
}

// HMAC-SHA-256 with the key's inner and outer blocks absorbed once, as PBKDF2 repeats it.
struct Hmac {
    State inner = kInit, outer = kInit;
    explicit Hmac(const Bytes& key) {
        // A key over 64 bytes is replaced by its 32-byte hash; zeros then fill either kind up to
        // exactly one block.
        Bytes k = key.size() > 64 ? sha256(key.data(), key.size()) : key;
        k.resize(64, 0);
        std::uint8_t ipad[64], opad[64];
        for (size_t i = 0; i < 64; ++i) {
            ipad[i] = k[i] ^ 0x36;
            opad[i] = k[i] ^ 0x5c;
        }
        block(inner.data(), ipad);
        block(outer.data(), opad);
    }
    std::array<std::uint8_t, 32> operator()(const std::uint8_t* msg, size_t n) const {
        auto ih = finish(inner, msg, n);
        return finish(outer, ih.data(), ih.size());
    }
};

} // namespace

Bytes sha256(const std::uint8_t* data, size_t n) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    size_t full = n / 64 * 64;
    for (size_t i = 0; i < full; i += 64)
        block(h.data(), data + i);
    std::uint8_t tail[128] = {};
    size_t rest = n - full;
    // Empty input may come with a null pointer, which memcpy must not get even for zero bytes.
    if (rest) std::memcpy(tail, data + full, rest);
    tail[rest] = 0x80;
    // A rest of 55 bytes still leaves room for the marker and length in one block; 56 needs a
    // second.
    size_t len = rest + 1 + 8 <= 64 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
    for (int i = 0; i < 8; ++i)
        tail[len - 1 - static_cast<size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    block(h.data(), tail);
    if (len == 128) block(h.data(), tail + 64);
    Bytes out(32);
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return out;
}

Bytes randomSalt() {
    Bytes salt(16);
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    if (urandom.read(reinterpret_cast<char*>(salt.data()), static_cast<std::streamsize>(salt.size())))
        return salt;
    std::random_device rd;
    for (auto& b : salt)
        b = static_cast<std::uint8_t>(rd());
    return salt;
}

Bytes hashPassword(const std::string& password, const Bytes& salt, int iterations) {
    Hmac mac(Bytes(password.begin(), password.end()));
    Bytes msg = salt;
    // The number of the PBKDF2 output block, big-endian. Only block 1 is made, as one digest
    // already gives the 32 bytes wanted.
    msg.insert(msg.end(), {0, 0, 0, 1});
    if (msg.size() > 55) msg.resize(55); // salts are 16 bytes; keep the message in one block
    auto u = mac(msg.data(), msg.size());
    auto result = u;
    // The first round is done above, so a count of 1 skips the loop. Each round hashes the
    // previous digest, and all are XORed together.
    for (int i = 1; i < iterations; ++i) {
        u = mac(u.data(), u.size());
        for (size_t j = 0; j < result.size(); ++j)
            result[j] ^= u[j];
    }
    return Bytes(result.begin(), result.end());
}

bool samePassword(const std::string& password, const Bytes& salt, const Bytes& hash, int iterations) {
    // iterationsOf gives 0 for unreadable parameters; without this test hashPassword would treat
    // that as a single round.
    if (iterations <= 0) return false;
    Bytes h = hashPassword(password, salt, iterations);
    if (h.size() != hash.size()) return false;
    // Differences are gathered over the full length, so the time taken does not show where the
    // first wrong byte is.
    std::uint8_t diff = 0;
    for (size_t i = 0; i < h.size(); ++i)
        diff |= static_cast<std::uint8_t>(h[i] ^ hash[i]);
    return diff == 0;
}

int currentIterations() {
    return static_cast<int>(serverSettingNumber("server.password_iterations", 600000, 1000));
}

std::string hashParameters(int iterations) {
    return "pbkdf2-sha256$" + std::to_string(iterations);
}

int iterationsOf(const std::string& parameters) {
    const std::string prefix = "pbkdf2-sha256$";
    if (parameters.rfind(prefix, 0) != 0) return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < parameters.size(); ++i) {
        char c = parameters[i];
        // The limit is tested before multiplying: from 100,000,000 one more digit gives at most
        // 1,000,000,009, which still fits an int.
        if (c < '0' || c > '9' || n > 100'000'000) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace server::internal
