// The spooler hand-over and temporary PDF files.
#include "platform/print/PrintQueue.h"

#include "platform/core/ChildEnvironment.h"
#include "platform/core/Settings.h"
#include "platform/print/PagePdf.h"
#include "platform/print/RDprint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rtl {

// Runs the spooler command as a child process and blocks until it ends, and holds PDF bytes in a
// temporary file for the life of a TempPdf. The file is complete once the constructor returns, and
// its path can then go to SendToQueue. The object must outlive that call, because its destructor
// deletes the file.
void SendToQueue(const std::filesystem::path& pdf, const std::string& queue, int copies,
                 const std::string& title) {
    const std::string command = Settings::Instance().Get("print.lp_command", "lp");
    std::vector<std::string> args = {"-d", queue, "-n", std::to_string(copies < 1 ? 1 : copies)};
    if (!title.empty()) {
        args.emplace_back("-t");
        args.push_back(title);
    }
    // Ends the options, so a path that starts with a dash is still read as a file.
    args.emplace_back("--");
    args.push_back(pdf.string());
    // the spooler gets no password or key of the settings
    int rc = 0;
    const pid_t pid = SpawnProgram(command, std::move(args), &rc);
    if (pid < 0)
        throw EPrinterError("Não foi possível enviar à fila de impressão " + queue + ": " +
                            std::strerror(rc));
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that case is retried.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw EPrinterError("Falha ao aguardar o envio à fila de impressão " + queue);
    }
    // The exit code has meaning only after a normal exit, so a child killed by a signal also
    // counts as refused.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EPrinterError("A fila de impressão " + queue + " recusou o trabalho.");
}

namespace {

std::filesystem::path WriteTemp(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "morva-print-XXXXXX.pdf").string();
    // The 4 is the length of ".pdf"; the call replaces the X characters in place, so pattern then
    // holds the real name.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) throw EPrinterError("Não foi possível criar o arquivo temporário de impressão.");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Called from a constructor that has not finished, so ~TempPdf will not run and the
            // partial file is removed here.
            close(fd);
            std::filesystem::remove(pattern);
            throw EPrinterError("Não foi possível gravar o arquivo temporário de impressão.");
        }
        // A write may take only part of the bytes; the next one continues from there.
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return pattern;
}

} // namespace

TempPdf::TempPdf(const PrintJob& job) : path_(WriteTemp(RenderJobPdf(job))) {}
TempPdf::TempPdf(const std::string& pdfBytes) : path_(WriteTemp(pdfBytes)) {}

TempPdf::~TempPdf() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove(path_, ec);
}

} // namespace rtl
