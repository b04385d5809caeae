// PDF rendering of print jobs through cairo: a monospaced font at the pitch of each text, bold,
// italic, underline and expanded drawn, the page shrunk to the paper when it does not fit.
#pragma once

#include "platform/print/PrintJob.h"

#include <filesystem>
#include <string>

namespace rtl {

// The document's dates are fixed, so the same job always gives the same bytes.
std::string RenderJobPdf(const PrintJob& job);
void SaveJobPdf(const PrintJob& job, const std::filesystem::path& file);

} // namespace rtl
