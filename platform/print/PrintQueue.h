// Hands a PDF to the system's print spooler. The command runs directly with its arguments, never
// through a shell, so neither the queue name nor the title can run anything.
#pragma once

#include "platform/print/PrintJob.h"

#include <filesystem>
#include <string>

namespace rtl {

// Runs "<print.lp_command> -d <queue> -n <copies> -t <title> -- <file>" and waits for it; a
// command that cannot start or ends with a failure raises EPrinterError.
void SendToQueue(const std::filesystem::path& pdf, const std::string& queue, int copies,
                 const std::string& title);

// A job's PDF in a private temporary file, removed again when this goes.
class TempPdf {
public:
    explicit TempPdf(const PrintJob& job);
    explicit TempPdf(const std::string& pdfBytes);
    ~TempPdf();
    TempPdf(const TempPdf&) = delete;
    TempPdf& operator=(const TempPdf&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace rtl
