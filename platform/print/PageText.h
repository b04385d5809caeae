// The plain-text page file: each page's characters at their lines and columns, pages separated by a
// form feed. Accents are dropped here when the job asks for it; the page model keeps them.
#pragma once

#include "platform/print/PrintJob.h"

#include <filesystem>
#include <string>

namespace rtl {

// Lines from 1 (or from the first line used, when lower) to the page's last line or its last line
// printed, whichever is further; each line ends in '\n' and carries no trailing blanks.
std::string RenderPageText(const PrintPage& page, TAcentuacao accents);
// Pages joined by "\f".
std::string RenderJobText(const PrintJob& job);
void SaveJobText(const PrintJob& job, const std::filesystem::path& file);

} // namespace rtl
