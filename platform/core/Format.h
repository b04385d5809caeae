// Format: the run-time library's printf-like message builder ("%s", "%d", "%.2f", "%n", "%5s"...),
// taking its arguments as variants so numbers follow the process format settings.
#pragma once

#include "platform/core/Variant.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace rtl {

// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, with type one of d u x e f g n s, and
// "*" taking a width or precision from the arguments; "%%" is a percent sign. A missing argument or
// one that does not suit its type raises EConvertError naming the format.
std::string Format(std::string_view format, std::initializer_list<Variant> args);
std::string Format(std::string_view format, std::initializer_list<Variant> args, const TFormatSettings& fs);

} // namespace rtl
