// Windows-1252, the system's ANSI code page, to and from the UTF-8 the code works in.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same number, as the platform's conversion does, so every byte round-trips.
std::string Win1252ToUtf8(std::string_view bytes);
// Characters with no Windows-1252 byte become '?'; malformed UTF-8 raises EConvertError.
std::string Utf8ToWin1252(std::string_view utf8);
// Text as it reaches printers and documents: valid UTF-8 passes as it is, and each byte that is not
// part of a valid sequence is read as Windows-1252, the code page data from older installations is in.
std::string Utf8OrWin1252(std::string_view text);

} // namespace rtl
