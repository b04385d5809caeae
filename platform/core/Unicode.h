// Characters of UTF-8 text, for code that works character by character (printed forms, column
// layouts, sheet names).
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// A malformed byte becomes U+FFFD rather than failing, so nothing printed or shown is lost.
std::u32string Utf8ToChars(std::string_view utf8);
std::string CharsToUtf8(std::u32string_view chars);

} // namespace rtl
