// Documents delivered to the print folder: bytes from older installations read as Windows-1252
// instead of blanking the page, a drawing that fails failing the job, and files created only under
// a free name, never through a link, so jobs running at once never overwrite each other.
#include "platform/core/Settings.h"
#include "platform/print/DeliveryObserver.h"
#include "platform/print/RDprint.h"
#include "platform/print/Report.h"
#include "tests/print/PrintTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace rtl;
using print_test::ScratchDir;

// Collects what the delivery reports, as the host does.
struct Registro : DeliveryObserver {
    // Jobs on several threads may report at once, so both callbacks lock before they append. The
    // tests read the lists without the lock, which is sound only after the printing threads have
    // been joined.
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> failures;
    // Installing happens while the members are initialised, in the order they are declared. Being
    // last, this one runs when the mutex and both lists already exist, so a report can arrive at
    // once. The destructor puts the previous observer back, so nested instances must end in
    // reverse order.
    DeliveryObserver* previous = InstallDeliveryObserver(this);
    ~Registro() override { InstallDeliveryObserver(previous); }
    void DocumentWritten(const std::filesystem::path& f) override {
        std::lock_guard lock(mutex);
        files.push_back(f);
    }
    void DeliveryFailed(const std::string& title, const std::string& message) override {
        std::lock_guard lock(mutex);
        // Title and message are joined into one string, so a test can look for either of them.
        failures.push_back(title + ": " + message);
    }
};

class DocumentDelivery : public ::testing::Test {
protected:
    // Settings are shared by the whole process. Each test points the output folder at its own
    // scratch directory and TearDown resets the settings, so no later test delivers into a folder
    // that has been removed.
    void SetUp() override { Settings::Instance().Set("print.output_dir", dir.Path().string()); }
    void TearDown() override { Settings::Instance().Reset(); }
    ScratchDir dir;
};

// The accounting report's shape: a title, the company line from the data, then the detail rows.
struct RelatorioEmpresa {
    // The report holds a pointer to these rows, so they are declared before it and outlive it. For
    // the same reason an instance must stay where it was built: a copy's report would still point
    // at the first one's rows.
    MemoryDataSource rows;
    TReport report;
    explicit RelatorioEmpresa(const std::string& empresa)
        : rows({"RAZAO_SOCIAL", "MENSAGEM"},
               {{Variant(empresa), Variant("Conta do cliente 1042 não informada.")},
                {Variant(empresa), Variant("Histórico padrão 77 inexistente.")}}) {
        report.Name = "Inconsistencias";
        report.Title = "Inconsistencias";
        report.DataSource = &rows;
        report.Header.Height = 20;
        report.Header.Add<TReportLabel>("Titulo").Caption = "Inconsistências da contabilização";
        auto& label = report.Header.Add<TReportLabel>("Rotulo");
        label.Caption = "Empresa:";
        label.Top = 8;
        auto& nome = report.Header.Add<TReportDBText>("Empresa");
        nome.DataField = "RAZAO_SOCIAL";
        nome.Top = 8;
        nome.Left = 30;
        nome.Width = 120;
        report.Detail.Height = 8;
        auto& msg = report.Detail.Add<TReportDBText>("Mensagem");
        msg.DataField = "MENSAGEM";
        msg.Width = 150;
        report.DeviceType = TReportDevice::dvPrinter;
    }
};

TEST_F(DocumentDelivery, Windows1252BytesInDataKeepTheWholePdfPage) {
    Registro registro;
    // \xed is the Windows-1252 byte for í and is not valid UTF-8 in this place. The literal is
    // split because a hex escape takes every hex digit after it, and the f of "fico" would become
    // part of the number. The other texts of the report are UTF-8, so one page mixes both
    // encodings.
    RelatorioEmpresa r("Frigor\xed"
                       "fico Quenlivaro Ltda");
    r.report.Print();
    // A delivered job reports two files, the text first and the PDF second. The indexes below rely
    // on that order.
    ASSERT_EQ(registro.files.size(), 2u);
    const std::filesystem::path pdf = registro.files[1];
    ASSERT_EQ(pdf.extension(), ".pdf");
    const std::string text = print_test::PdfToText(pdf);
    EXPECT_NE(text.find("Frigorífico Quenlivaro Ltda"), std::string::npos) << text;
    EXPECT_NE(text.find("Conta do cliente 1042"), std::string::npos) << text;
    EXPECT_NE(text.find("Histórico padrão 77 inexistente."), std::string::npos) << text;
    EXPECT_NE(print_test::ReadFile(registro.files[0]).find("Frigorífico"), std::string::npos);
}

TEST_F(DocumentDelivery, TextModeJobsReadStrayBytesAsWindows1252) {
    Registro registro;
    TRDprint rd;
    rd.Titulo = "Guia";
    rd.Abrir();
    // \x80, \xed, \xe7 and \xe3 are €, í, ç and ã in Windows-1252. The euro sign tells this code
    // page from Latin-1, where 0x80 is a control character.
    rd.Imp(1, 1,
           "A\x80 Frigor\xed"
           "fico \xe7\xe3o");
    // This line is already valid UTF-8 and must come out unchanged. Converting it a second time
    // would turn each accented letter into two characters.
    rd.Imp(2, 1, "já em UTF-8");
    rd.Fechar();
    ASSERT_EQ(registro.files.size(), 2u);
    EXPECT_EQ(rd.Job().pages[0].LineText(1), "A€ Frigorífico ção");
    const std::vector<std::string> lines = print_test::WordLines(print_test::PdfToText(registro.files[1]));
    const std::vector<std::string> expected = {"A€ Frigorífico ção", "já em UTF-8"};
    EXPECT_EQ(lines, expected);
}

TEST_F(DocumentDelivery, AFailedDrawingIsReportedAndLeavesNoFile) {
    Registro registro;
    RelatorioEmpresa r("Frigorífico");
    // A font size cairo cannot scale to puts the drawing into its error state.
    auto& quebrado = r.report.Header.Add<TReportLabel>("Quebrado");
    quebrado.Caption = "Empresa";
    quebrado.Font.Size = std::numeric_limits<double>::quiet_NaN();
    // The failure has to show in three places: the caller gets the exception, the observer gets
    // one message with the title, and the folder stays empty, so not even the text file or a
    // partial PDF remains.
    EXPECT_THROW(r.report.Print(), EPrinterError);
    EXPECT_TRUE(registro.files.empty());
    ASSERT_EQ(registro.failures.size(), 1u);
    EXPECT_NE(registro.failures[0].find("Inconsistencias"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(DocumentDelivery, ATakenNameMovesToTheNextNumberAndALinkIsNeverFollowed) {
    print_test::WriteFile(dir / "Guia-1.pdf", "outro trabalho");
    // A link planted under the next name must not let the job write elsewhere.
    ScratchDir other;
    // The link's target lies in a second scratch folder with known contents, so a write that went
    // through the link would be seen there.
    print_test::WriteFile(other / "alvo", "intacto");
    std::filesystem::create_symlink(other / "alvo", dir / "Guia-2.txt");
    Registro registro;
    TRDprint rd;
    rd.Titulo = "Guia";
    rd.Abrir();
    rd.Imp(1, 1, "GUIA");
    rd.Fechar();
    // Text and PDF share one number, so a number is free only if both names are. Number 1 is taken
    // by an existing PDF and number 2 by the link on the .txt name, which leaves 3 for both files.
    const std::vector<std::filesystem::path> expected = {dir / "Guia-3.txt", dir / "Guia-3.pdf"};
    EXPECT_EQ(registro.files, expected);
    EXPECT_EQ(print_test::ReadFile(dir / "Guia-1.pdf"), "outro trabalho");
    EXPECT_EQ(print_test::ReadFile(other / "alvo"), "intacto");
    EXPECT_FALSE(std::filesystem::exists(dir / "Guia-2.pdf")) << "the half-taken name is given back";
}

// Prints a one-line job under the umask given and checks the mode of each file it wrote.
void ExpectPrintedFilesMode(const std::string& title, mode_t mask, mode_t expected) {
    Registro registro;
    // The umask belongs to the whole process. It is put back as soon as the job is closed and
    // before the first ASSERT, because a failing ASSERT returns from this function at once.
    const mode_t old = ::umask(mask);
    TRDprint rd;
    rd.Titulo = title;
    rd.Abrir();
    rd.Imp(1, 1, "X");
    rd.Fechar();
    ::umask(old);
    ASSERT_EQ(registro.files.size(), 2u);
    for (const auto& f : registro.files) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        // st_mode also carries the file type, so it is masked down to the nine permission bits
        // before the comparison.
        EXPECT_EQ(st.st_mode & 0777, expected) << f;
    }
}

// A stricter umask still counts: 0640 with the bits of 077 removed leaves 0600.
TEST_F(DocumentDelivery, FilesTakeTheModeTheUmaskLeaves) {
    ExpectPrintedFilesMode("Privado", 077, 0600u);
}

// Printed orders and certificates are for the owner and the group, not every local user.
TEST_F(DocumentDelivery, FilesAreForTheOwnerAndTheGroupAndSoIsTheFolderCreatedForThem) {
    // Neither of the two folder levels exists yet, so the delivery has to create both. The loose
    // umask 002 would let 0664 files and 0775 folders through, so 0640 and 0750 can only come from
    // the modes the delivery asks for.
    Settings::Instance().Set("print.output_dir", (dir / "novo" / "impressos").string());
    ExpectPrintedFilesMode("Pedido", 002, 0640u);
    for (const auto& folder : {dir / "novo", dir / "novo" / "impressos"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0750u) << folder;
    }
}

// Whether every multi-byte character of s is whole.
bool WholeUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the character. For example, 0xC3 >> 5 is 6, which
        // means two bytes. A continuation byte such as 0xA9 matches none of the patterns and gives
        // 0, so a text that starts in the middle of a character is rejected.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The second condition catches a last character whose remaining bytes were cut off. It
        // also keeps the loop below inside the string.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A title longer than a file name may be prints under its first bytes, cut between characters
// (this one has an accented letter across the cut).
TEST_F(DocumentDelivery, ATitleOfThreeHundredBytesPrintsUnderAShortenedName) {
    std::string titulo = "Guia de Trânsito n. ";
    while (titulo.size() < 300)
        titulo += "Certificado Sanitário ";
    // Cutting by bytes can split a character, so the loop after it drops trailing bytes until the
    // title is whole. The title handed to the printer is then valid, and a broken character in the
    // file name can only come from the shortening.
    titulo.resize(300);
    while (!WholeUtf8(titulo))
        titulo.pop_back();
    Registro registro;
    TRDprint rd;
    rd.Titulo = titulo;
    rd.Abrir();
    rd.Imp(1, 1, "CERTIFICADO");
    rd.Fechar();
    EXPECT_TRUE(registro.failures.empty()) << registro.failures.front();
    ASSERT_EQ(registro.files.size(), 2u);
    for (const auto& f : registro.files) {
        const std::string stem = f.stem().string();
        // Removes the job number after the last hyphen, so what remains should be the part of the
        // title that was kept.
        const std::string kept = stem.substr(0, stem.rfind('-'));
        // The whole name, number and extension included, has to stay below the usual limit of 255
        // bytes, while the lower bound on kept makes sure the title was not shortened to almost
        // nothing.
        EXPECT_LT(f.filename().string().size(), 255u) << stem;
        EXPECT_GT(kept.size(), 150u) << stem;
        // rfind with position 0 can match only at the start, so this tests that the title begins
        // with the kept part.
        EXPECT_EQ(titulo.rfind(kept, 0), 0u) << "the title's first bytes: " << stem;
        EXPECT_TRUE(WholeUtf8(kept)) << "a character is cut in half: " << stem;
    }
    EXPECT_EQ(print_test::ReadFile(registro.files.front()).find("CERTIFICADO"), 0u);
}

TEST_F(DocumentDelivery, JobsAtTheSameTimeEachGetTheirOwnFiles) {
    Registro registro;
    constexpr int kJobs = 8;
    std::vector<std::thread> jobs;
    // All jobs share one title and so compete for the same names. The counter is captured by value
    // because the loop changes it while the threads are already running.
    for (int i = 0; i < kJobs; ++i)
        jobs.emplace_back([i] {
            TRDprint rd;
            rd.Titulo = "Lista";
            rd.Abrir();
            rd.Imp(1, 1, "TRABALHO " + std::to_string(i));
            rd.Fechar();
        });
    for (std::thread& t : jobs)
        t.join();
    std::set<std::string> contents;
    ASSERT_EQ(registro.files.size(), 2u * kJobs);
    // Each text file holds its own job number, so eight different contents mean that no job wrote
    // over another. Counting files alone would not show that.
    for (const auto& f : registro.files)
        if (f.extension() == ".txt") contents.insert(print_test::ReadFile(f));
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(kJobs));
    // Sixteen entries in the folder also means that no temporary or half-taken name was left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2 * kJobs);
}

} // namespace
