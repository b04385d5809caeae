// The back ends of a print job: text page file, PDF read back with pdftotext, byte-identical PDFs,
// the delivery by settings and the printer queue.
#include "platform/core/Settings.h"
#include "platform/print/PagePdf.h"
#include "platform/print/PageText.h"
#include "platform/print/PrintQueue.h"
#include "platform/print/RDprint.h"
#include "tests/print/PrintTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace rtl;
using print_test::ScratchDir;

// The page of the layouts' overlay: printed out of order, a label kept by six blanks, a text on
// line 49 of a 48-line page.
PrintJob OverlayJob(const std::string& title = "Guia") {
    TRDprint rd;
    PrintJob done;
    rd.OnFinished = [&](const PrintJob& j) { done = j; };
    rd.TamanhoQteLinhas = 48;
    rd.TamanhoQteColunas = 80;
    rd.Titulo = title;
    rd.Abrir();
    rd.ImpF(20, 5, "OBS : ", {comp17});
    rd.ImpF(49, 3, "LINHA FORA", {comp17});
    rd.ImpF(5, 40, "RIGHT SIDE", {normal});
    rd.ImpF(20, 5, "      PRODUTO CONGELADO", {comp17});
    rd.ImpF(1, 1, "CERTIFICADO", {negrito, expandido});
    rd.ImpF(5, 2, "LEFT", {comp17});
    rd.Fechar();
    return done;
}

// Builds the page by hand, one newline per line. There are 49 lines although the page has 48,
// because the text past the end adds a line to the output.
std::string ExpectedOverlayPage() {
    std::string page;
    for (int line = 1; line <= 49; ++line) {
        if (line == 1) page += "CERTIFICADO";
        // LEFT takes columns 2 to 5, and 34 blanks fill columns 6 to 39, so RIGHT SIDE starts at
        // column 40 as printed.
        if (line == 5) page += " LEFT" + std::string(34, ' ') + "RIGHT SIDE";
        if (line == 20) page += "    OBS : PRODUTO CONGELADO";
        if (line == 49) page += "  LINHA FORA";
        page += "\n";
    }
    return page;
}

TEST(PrintOutput, OverlayPageAsTextAsFlagAndAsPdf) {
    const PrintJob job = OverlayJob();
    EXPECT_EQ(RenderJobText(job), ExpectedOverlayPage());

    // The call past the page is flagged but not dropped: it appears in this list and also in the
    // text and PDF output.
    const std::vector<PrintCall> out = job.OutOfPageCalls();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].line, 49);
    EXPECT_EQ(out[0].text, "LINHA FORA");

    ScratchDir dir;
    SaveJobPdf(job, dir / "guia.pdf");
    const std::vector<std::string> pdfLines = print_test::WordLines(print_test::PdfToText(dir / "guia.pdf"));
    // The words come in the order of their lines on the page, not in the order they were printed,
    // and without the empty lines between them.
    const std::vector<std::string> expected = {"CERTIFICADO", "LEFT RIGHT SIDE", "OBS : PRODUTO CONGELADO",
                                               "LINHA FORA"};
    EXPECT_EQ(pdfLines, expected);
}

TEST(PrintOutput, APdfCarriesItsPrintsDateAndTheSameJobTwiceGivesTheSameBytes) {
    // The clock is set, so the two prints are of the same moment: the bytes must then match.
    SetLocalClock(EncodeDateTime(2026, 12, 18, 9, 5, 7, 0));
    const PrintJob first = OverlayJob(), second = OverlayJob();
    // The clock is released before anything is rendered. The date checked below can therefore only
    // come from the job itself, which recorded it while printing.
    SetLocalClock(std::nullopt);
    ScratchDir dir;
    SaveJobPdf(first, dir / "a.pdf");
    SaveJobPdf(second, dir / "b.pdf");
    const std::string a = print_test::ReadFile(dir / "a.pdf");
    // Stops the test on an empty or tiny file, since two empty files would also be equal to each
    // other.
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a.substr(0, 5), "%PDF-");
    EXPECT_EQ(a, print_test::ReadFile(dir / "b.pdf"));
    EXPECT_NE(a.find("Guia"), std::string::npos) << "the title goes into the metadata";
    // The date is the print's, not the rendering's nor a fixed one.
    const std::vector<std::string> info = print_test::WordLines(
        print_test::Capture("TZ=UTC /usr/bin/pdfinfo '" + (dir / "a.pdf").string() + "'"));
    // pdfinfo runs with TZ=UTC, so the expected text does not depend on the time zone of the
    // machine.
    EXPECT_NE(std::find(info.begin(), info.end(), "CreationDate: Fri Dec 18 09:05:07 2026 UTC"), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), "ModDate: Fri Dec 18 09:05:07 2026 UTC"), info.end());
}

TEST(PrintOutput, PdfHasOnePageAPrintedPageAndAccentsAsTheJobAsks) {
    TRDprint rd;
    PrintJob done;
    rd.OnFinished = [&](const PrintJob& j) { done = j; };
    rd.TamanhoQteLinhas = 10;
    rd.TamanhoQteColunas = 92;
    rd.Acentuacao = TAcentuacao::SemAcento;
    rd.Abrir();
    rd.ImpF(1, 1, "INSPEÇÃO FEDERAL", {comp17});
    rd.Novapagina();
    rd.ImpF(2, 1, "SEGUNDA PÁGINA", {normal});
    rd.Fechar();
    ScratchDir dir;
    SaveJobPdf(done, dir / "x.pdf");
    const std::string info = print_test::Capture("/usr/bin/pdfinfo '" + (dir / "x.pdf").string() + "'");
    const std::vector<std::string> infoLines = print_test::WordLines(info);
    EXPECT_NE(std::find(infoLines.begin(), infoLines.end(), "Pages: 2"), infoLines.end()) << info;
    const std::string text = print_test::PdfToText(dir / "x.pdf");
    // With SemAcento the letters lose their accents but stay in place: Ç becomes C, Ã becomes A
    // and Á becomes A.
    EXPECT_EQ(print_test::WordLines(text), (std::vector<std::string>{"INSPECAO FEDERAL", "SEGUNDA PAGINA"}));

    // The same finished job is rendered again with another setting and the accents are back. The
    // job thus keeps the text as it was given, and the choice is applied only when rendering.
    // Whatever its name suggests, Transliterate keeps accented letters in the PDF.
    done.accents = TAcentuacao::Transliterate;
    SaveJobPdf(done, dir / "y.pdf");
    EXPECT_EQ(print_test::WordLines(print_test::PdfToText(dir / "y.pdf")),
              (std::vector<std::string>{"INSPEÇÃO FEDERAL", "SEGUNDA PÁGINA"}));
}

TEST(PrintOutput, WideCondensedPageIsShrunkOntoThePaper) {
    TRDprint rd;
    PrintJob done;
    rd.OnFinished = [&](const PrintJob& j) { done = j; };
    rd.TamanhoQteLinhas = 44;
    // At 17 characters per inch, 136 columns need 8 inches, or 576 points, which is nearly the
    // full 595 points of an upright A4 sheet before any margin. END sits at columns 132 to 134 and
    // BOTTOM on the last line, so the far edges are covered.
    rd.TamanhoQteColunas = 136;
    rd.FonteTamanhoPadrao = TSize::S17cpp;
    rd.Abrir();
    rd.ImpF(1, 1, "BEGIN", {comp17});
    rd.ImpF(1, 132, "END", {comp17});
    rd.ImpF(44, 1, "BOTTOM", {comp17});
    rd.Fechar();
    ScratchDir dir;
    SaveJobPdf(done, dir / "w.pdf");
    // Nothing falls off the paper: every word is found on the page.
    const std::string text = print_test::PdfToText(dir / "w.pdf");
    EXPECT_EQ(print_test::WordLines(text), (std::vector<std::string>{"BEGIN END", "BOTTOM"}));
}

class Delivery : public ::testing::Test {
protected:
    void TearDown() override { Settings::Instance().Reset(); }
    ScratchDir dir;

    // A stand-in spooler that records its arguments and a copy of the file it was given.
    std::string FakeSpooler(int exitCode) {
        const auto script = dir / "fake-lp";
        // The script writes its arguments one per line. Its empty loop leaves the last argument,
        // the path of the PDF, in the variable last. The PDF is copied because the caller removes
        // the temporary file afterwards, and the exit code lets a test act out a refusal.
        print_test::WriteFile(script, "#!/bin/sh\n"
                                      "printf '%s\\n' \"$@\" > '" +
                                          (dir / "args").string() +
                                          "'\n"
                                          "for last; do :; done\n"
                                          "cp \"$last\" '" +
                                          (dir / "spooled.pdf").string() +
                                          "'\n"
                                          "exit " +
                                          std::to_string(exitCode) + "\n");
        chmod(script.c_str(), 0700);
        return script.string();
    }
};

TEST_F(Delivery, OutputFolderReceivesTextAndPdfOfEveryJob) {
    Settings::Instance().Set("print.output_dir", (dir / "out").string());
    TRDprint rd;
    rd.Titulo = "Impressão de Pedidos";
    rd.TamanhoQteLinhas = 3;
    // The same printer object is opened twice with the same title, so the second job has to move
    // on to number 2 and must not carry over text from the first.
    for (int i = 0; i < 2; ++i) {
        rd.Abrir();
        rd.Imp(1, 1, "job " + std::to_string(i));
        rd.Fechar();
    }
    // A page of three lines ends with three newlines even though only the first line has text.
    EXPECT_EQ(print_test::ReadFile(dir / "out" / "Impressão de Pedidos-1.txt"), "job 0\n\n\n");
    EXPECT_EQ(print_test::ReadFile(dir / "out" / "Impressão de Pedidos-2.txt"), "job 1\n\n\n");
    EXPECT_EQ(print_test::ReadFile(dir / "out" / "Impressão de Pedidos-2.pdf").substr(0, 5), "%PDF-");
}

TEST_F(Delivery, TitleNeverLeavesTheOutputFolder) {
    Settings::Instance().Set("print.output_dir", (dir / "out").string());
    TRDprint rd;
    // The slash is replaced by an underscore, so the title becomes the plain file name ".._escape"
    // and cannot climb out of the folder. The two dots are harmless without a separator. The job
    // prints nothing, yet its files are still written.
    rd.Titulo = "../escape";
    rd.Abrir();
    rd.Fechar();
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / ".._escape-1.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape-1.txt"));
}

TEST_F(Delivery, QueueSettingSendsThePdfToTheSpooler) {
    Settings::Instance().Set("print.queue", "matricial");
    Settings::Instance().Set("print.lp_command", FakeSpooler(0));
    TRDprint rd;
    rd.Titulo = "Guia; rm -rf x";
    rd.Copias = 2;
    rd.Abrir();
    rd.Imp(1, 1, "SPOOLED");
    rd.Fechar();
    const std::vector<std::string> args = print_test::WordLines(print_test::ReadFile(dir / "args"));
    // Options and values come in pairs: queue, copies and title, then "--" and the file, which
    // makes eight. The check stops the test before the indexes below can run past the end.
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0], "-d");
    EXPECT_EQ(args[1], "matricial");
    EXPECT_EQ(args[2], "-n");
    EXPECT_EQ(args[3], "2");
    EXPECT_EQ(args[4], "-t");
    EXPECT_EQ(args[5], "Guia; rm -rf x") << "the title is one argument, not shell text";
    // "--" ends the options, so the path after it is read as a file name whatever it begins with.
    EXPECT_EQ(args[6], "--");
    EXPECT_EQ(print_test::WordLines(print_test::PdfToText(dir / "spooled.pdf")),
              std::vector<std::string>{"SPOOLED"});
    EXPECT_FALSE(std::filesystem::exists(args[7])) << "the temporary PDF is removed";
}

// A secret is a secret whatever its name says: the postal-code credential's name holds no word
// like "password", so the spooler gets no setting of the system at all.
TEST_F(Delivery, SpoolerGetsNoSecretOfTheSettings) {
    // The variables cover two secrets, a harmless setting with the same prefix and one variable
    // outside the system. They are set in the test's own process, which is where the spooler would
    // inherit them from.
    setenv("MORVA_DATABASE_PASSWORD", "senha-do-banco", 1);
    setenv("MORVA_WS_CEP_HASH_AUT", "hash-do-cep", 1);
    setenv("MORVA_VISIVEL", "sim", 1);
    setenv("FILA_DE_TESTE", "passa", 1);
    const auto script = dir / "env-lp";
    // This spooler only dumps the environment it receives into a file, so the test sees exactly
    // what was handed over.
    print_test::WriteFile(script, "#!/bin/sh\nenv > '" + (dir / "env").string() + "'\n");
    chmod(script.c_str(), 0700);
    Settings::Instance().Set("print.queue", "q");
    Settings::Instance().Set("print.lp_command", script.string());
    TRDprint rd;
    rd.Abrir();
    rd.Fechar();
    // Cleared before the checks, so the variables do not reach later tests in this process whether
    // the checks pass or not.
    for (const char* name :
         {"MORVA_DATABASE_PASSWORD", "MORVA_WS_CEP_HASH_AUT", "MORVA_VISIVEL", "FILA_DE_TESTE"})
        unsetenv(name);
    const std::string env = print_test::ReadFile(dir / "env");
    EXPECT_EQ(env.find("senha-do-banco"), std::string::npos);
    EXPECT_EQ(env.find("hash-do-cep"), std::string::npos);
    // The whole prefix is kept back, the harmless MORVA_VISIVEL included, so a new setting needs
    // no entry in a list of secrets.
    EXPECT_EQ(env.find("MORVA_"), std::string::npos) << env;
    EXPECT_NE(env.find("FILA_DE_TESTE=passa"), std::string::npos) << "the rest of the environment passes";
}

TEST_F(Delivery, RefusingQueueRaises) {
    Settings::Instance().Set("print.queue", "nowhere");
    Settings::Instance().Set("print.lp_command", FakeSpooler(3));
    TRDprint rd;
    rd.Abrir();
    // The spooler exits with 3, and any refusal must reach the caller as an exception from Fechar.
    // The printer still counts as closed afterwards, so the failed job does not stay open.
    EXPECT_THROW(rd.Fechar(), EPrinterError);
    EXPECT_FALSE(rd.Aberto());
}

TEST_F(Delivery, MissingSpoolerRaises) {
    Settings::Instance().Set("print.queue", "q");
    Settings::Instance().Set("print.lp_command", (dir / "no-such-command").string());
    TRDprint rd;
    rd.Abrir();
    // A command that cannot be started raises the same exception type as one that refuses the job,
    // so callers need only one handler.
    EXPECT_THROW(rd.Fechar(), EPrinterError);
}

TEST_F(Delivery, PreviewKeepsTheJobInsteadOfDelivering) {
    Settings::Instance().Set("print.output_dir", (dir / "out").string());
    TRDprint rd;
    rd.OpcaoPreview = true;
    rd.Abrir();
    rd.Imp(2, 3, "preview");
    rd.Fechar();
    // The folder setting is present, but in preview nothing is delivered and the folder is not
    // even created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    // The job stays readable through Job() after Fechar. Column 3 means two blanks before the
    // text.
    EXPECT_EQ(rd.Job().pages.at(0).LineText(2), "  preview");
}

} // namespace
