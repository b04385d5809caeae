// Private to the dataset layer: an edit mask applied to a stored text for display.
#pragma once

#include <string>
#include <string_view>

namespace rtl::internal {

// "99.999.999/9999-99;0;_" applied to "12345678000190" gives "12.345.678/0001-90". When the mask
// saves its literals (second section 1) the stored text already has them and is returned as is.
std::string FormatMaskText(std::string_view mask, std::string_view value);

} // namespace rtl::internal
