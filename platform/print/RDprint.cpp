// TRDprint: the open job, placement of texts, page breaks and the delivery of closed jobs.
#include "platform/print/RDprint.h"

#include "platform/core/CodePage.h"
#include "platform/core/Settings.h"
#include "platform/core/Unicode.h"
#include "platform/print/DeliveryObserver.h"
#include "platform/print/PagePdf.h"
#include "platform/print/PageText.h"
#include "platform/print/PrintQueue.h"
#include "platform/print/internal/CairoPdf.h"
#include "platform/print/internal/Delivery.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

void TRDprint::Abrir() {
    job_ = PrintJob{};
    job_.title = Titulo;
    job_.copies = Copias < 1 ? 1 : Copias;
    job_.accents = Acentuacao;
    job_.date = Now();
    job_.pages.emplace_back(CurrentSetup());
    open_ = true;
}

void TRDprint::Fechar() {
    RequireOpen("Fechar");
    open_ = false;
    // The page setup may have changed after the last text; an empty last page takes it.
    if (job_.pages.back().Empty()) job_.pages.back().SetSetup(CurrentSetup());
    if (OnFinished) {
        OnFinished(job_);
        return;
    }
    if (OpcaoPreview) return; // kept for the preview window, which reads Job()
    DeliverPrintJob(job_);
}

void TRDprint::Cancelar() {
    RequireOpen("Cancelar");
    open_ = false;
    job_ = PrintJob{};
}

int TRDprint::PaginaAtual() const {
    return open_ ? static_cast<int>(job_.pages.size()) : 0;
}

void TRDprint::RequireOpen(const char* call) const {
    if (!open_) throw EPrinterError(std::string("Impressão não iniciada: ") + call + " sem trabalho aberto.");
}

PageSetup TRDprint::CurrentSetup() const {
    PageSetup s;
    s.lines = TamanhoQteLinhas;
    s.columns = TamanhoQteColunas;
    s.lpp = TamanhoQteLPP;
    s.pitch = FonteTamanhoPadrao;
    s.orientation = Orientacao;
    s.shrinkToFit = ReduzirParaCaber;
    s.marginLeftMm = MargemEsquerda;
    s.marginTopMm = MargemSuperior;
    return s;
}

void TRDprint::Place(int line, int column, std::u32string_view text, std::string utf8, TFonte fonts) {
    PrintPage& page = job_.pages.back();
    if (page.Empty()) page.SetSetup(CurrentSetup());
    const PageSetup& setup = page.Setup();

    // Width in columns of the default pitch, which is what the page's columns count.
    const double width =
        static_cast<double>(text.size()) * CharsPerInch(setup.pitch) / PitchOf(fonts, setup.pitch);
    const double lastColumn = column + width - 1.0;
    PrintCall call;
    call.page = static_cast<int>(job_.pages.size());
    call.line = line;
    call.column = column;
    call.text = std::move(utf8);
    call.fonts = fonts;
    call.outOfPage =
        line < 1 || line > setup.lines || column < 1 || (!text.empty() && lastColumn > setup.columns + 1e-9);
    job_.calls.push_back(std::move(call));
    // Far beyond any paper (a corrupt position): logged and flagged only, never a page of that size.
    constexpr long kFar = 32767;
    const long last = static_cast<long>(column) + static_cast<long>(text.size());
    if (line < -kFar || line > kFar || column < -kFar || last > kFar) return;
    page.Write(line, column, text, fonts);
}

namespace {

// A text as the page gets it: its characters, and the same as UTF-8 for the call log.
struct PrinterText {
    std::u32string chars;
    std::string utf8;
};

// Data from older installations may hold Windows-1252 bytes; the page always gets characters.
// Plain ASCII, most of what is printed, reads the same either way.
PrinterText PrinterChars(std::string_view text) {
    PrinterText out;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.chars.assign(text.begin(), text.end());
        out.utf8.assign(text);
    } else {
        out.chars = Utf8ToChars(Utf8OrWin1252(text));
        out.utf8 = CharsToUtf8(out.chars);
    }
    return out;
}

} // namespace

void TRDprint::Imp(int line, int column, std::string_view text, TColor) {
    RequireOpen("Imp");
    PrinterText s = PrinterChars(text);
    Place(line, column, s.chars, std::move(s.utf8), {});
}

void TRDprint::ImpF(int line, int column, std::string_view text, TFonte fonts, TColor) {
    RequireOpen("ImpF");
    PrinterText s = PrinterChars(text);
    Place(line, column, s.chars, std::move(s.utf8), fonts);
}

void TRDprint::ImpD(int line, int column, std::string_view text, TFonte fonts, TColor) {
    RequireOpen("ImpD");
    PrinterText s = PrinterChars(text);
    Place(line, column - static_cast<int>(s.chars.size()) + 1, s.chars, std::move(s.utf8), fonts);
}

void TRDprint::ImpC(int line, int column, std::string_view text, TFonte fonts, TColor) {
    RequireOpen("ImpC");
    PrinterText s = PrinterChars(text);
    Place(line, column - static_cast<int>(s.chars.size()) / 2, s.chars, std::move(s.utf8), fonts);
}

void TRDprint::LinhaH(int line, int fromColumn, int toColumn, TFonte fonts) {
    RequireOpen("LinhaH");
    if (toColumn < fromColumn) std::swap(fromColumn, toColumn);
    const auto n = static_cast<std::size_t>(toColumn - fromColumn + 1);
    Place(line, fromColumn, std::u32string(n, U'-'), std::string(n, '-'), fonts);
}

void TRDprint::Novapagina() {
    RequireOpen("Novapagina");
    job_.pages.emplace_back(CurrentSetup());
    if (OnNewPage) OnNewPage(*this, static_cast<int>(job_.pages.size()));
}

namespace {

using print_internal::WriteFile;

// Bytes of a file name's stem: a file system's 255 less the "-<number>.pdf" after it, with room.
constexpr std::size_t kStemBytes = 200;

std::string FileStem(const std::string& title) {
    std::string stem;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        stem += (u < 0x20 || c == '/' || c == '\\') ? '_' : c;
    }
    if (stem.size() > kStemBytes) {
        std::size_t cut = kStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut; // never half a character
        stem.resize(cut);
    }
    if (stem.empty() || stem == "." || stem == "..") stem = "job";
    return stem;
}

} // namespace

void DeliverPrintJob(const PrintJob& job) {
    print_internal::DeliverDocument(
        job.title, job.copies, [&] { return RenderJobText(job); }, [&] { return RenderJobPdf(job); });
}

namespace print_internal {

namespace {

std::atomic<DeliveryObserver*> deliveryObserver{nullptr};

// A document's file, created only when the name is free and never through a link; the mode is what
// the process umask leaves of rw for the owner and r for the group: printed orders and
// certificates are not for every local user.
int CreateExclusive(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
}

// The print folder and the folders above it that are missing, rwx for the owner and rx for the group.
void CreateFolder(const std::filesystem::path& folder) {
    if (folder.empty() || std::filesystem::is_directory(folder)) return;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder) CreateFolder(parent);
    if (::mkdir(folder.c_str(), 0750) != 0 && errno != EEXIST)
        throw EPrinterError("Não foi possível criar a pasta " + folder.string() + ": " +
                            std::strerror(errno));
}

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& file) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EPrinterError("Não foi possível gravar o arquivo " + file.string());
        done += static_cast<std::size_t>(n);
    }
}

// Each of the job's files open until written; a job that fails leaves neither behind.
struct NewFile {
    std::filesystem::path path;
    int fd = -1;
    bool keep = false;
    ~NewFile() {
        if (fd >= 0) ::close(fd);
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

void WriteToFolder(const std::filesystem::path& folder, const std::string& title, const std::string& text,
                   const std::string& pdf) {
    CreateFolder(folder);
    const std::string stem = FileStem(title);
    NewFile pdfFile, txtFile;
    // A name another job took moves on to the next number; both files share it.
    for (int n = 1;; ++n) {
        if (n > 100000) throw EPrinterError("Nenhum nome livre para " + stem + " em " + folder.string());
        const std::string base = stem + "-" + std::to_string(n);
        const std::filesystem::path pdfPath = folder / (base + ".pdf");
        const int pdfFd = CreateExclusive(pdfPath);
        if (pdfFd < 0) {
            if (errno == EEXIST) continue;
            throw EPrinterError("Não foi possível criar o arquivo " + pdfPath.string() + ": " +
                                std::strerror(errno));
        }
        pdfFile.path = pdfPath;
        pdfFile.fd = pdfFd;
        const std::filesystem::path txtPath = folder / (base + ".txt");
        const int txtFd = CreateExclusive(txtPath);
        if (txtFd < 0) {
            const int err = errno;
            ::close(pdfFile.fd);
            pdfFile.fd = -1;
            ::unlink(pdfPath.c_str());
            pdfFile.path.clear();
            if (err == EEXIST) continue;
            throw EPrinterError("Não foi possível criar o arquivo " + txtPath.string() + ": " +
                                std::strerror(err));
        }
        txtFile.path = txtPath;
        txtFile.fd = txtFd;
        break;
    }
    WriteAll(txtFile.fd, text, txtFile.path);
    WriteAll(pdfFile.fd, pdf, pdfFile.path);
    for (NewFile* f : {&txtFile, &pdfFile}) {
        const int rc = ::close(f->fd);
        f->fd = -1;
        if (rc != 0) throw EPrinterError("Não foi possível gravar o arquivo " + f->path.string());
    }
    txtFile.keep = pdfFile.keep = true;
    if (DeliveryObserver* o = deliveryObserver.load()) {
        o->DocumentWritten(txtFile.path);
        o->DocumentWritten(pdfFile.path);
    }
}

} // namespace

void DeliverDocument(const std::string& title, int copies, const std::function<std::string()>& text,
                     const std::function<std::string()>& pdf) {
    const Settings& settings = Settings::Instance();
    const auto dir = settings.Find("print.output_dir");
    const auto queue = settings.Find("print.queue");
    const bool toFolder = dir && !dir->empty();
    const bool toQueue = queue && !queue->empty();
    if (!toFolder && !toQueue) return;
    try {
        const std::string pdfBytes = pdf();
        if (toFolder) WriteToFolder(*dir, title, text(), pdfBytes);
        if (toQueue) {
            const TempPdf temp(pdfBytes);
            SendToQueue(temp.Path(), *queue, copies, title);
        }
    } catch (const std::exception& e) {
        if (DeliveryObserver* o = deliveryObserver.load()) o->DeliveryFailed(title, e.what());
        throw;
    }
}

} // namespace print_internal

DeliveryObserver* CurrentDeliveryObserver() {
    return print_internal::deliveryObserver.load();
}

DeliveryObserver* InstallDeliveryObserver(DeliveryObserver* observer) {
    return print_internal::deliveryObserver.exchange(observer);
}

} // namespace rtl
