// UTF-8 decoding and encoding shared by the text routines of the core layer; private to platform/core.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl::internal {

// Decodes the character at pos and moves pos past it. On a malformed sequence returns false and moves
// pos past the single offending byte, so callers can pass bytes through or reject the text.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

// Byte offset of the character at the 0-based character index, or s.size() past the end.
std::size_t ByteOffsetOfChar(std::string_view s, std::size_t charIndex);

// Simple one-to-one case mapping of Latin letters (ASCII, Latin-1, Latin Extended-A); every pair
// mapped has the same encoded length, so a mapped text keeps its byte offsets.
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);

} // namespace rtl::internal
