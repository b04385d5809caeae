// Private to the print layer: where finished documents go by the print settings.
#pragma once

#include <functional>
#include <string>

namespace rtl::print_internal {

// Writes <title>-<n>.txt and .pdf into print.output_dir when it is set, and spools the PDF to
// print.queue when that is set; nothing when neither is.
void DeliverDocument(const std::string& title, int copies, const std::function<std::string()>& text,
                     const std::function<std::string()>& pdf);

} // namespace rtl::print_internal
