// Assertions on a text-mode print job: the text at a page, line and column, and each page of the
// job against the words pdftotext reads from its PDF.
#pragma once

#include "platform/core/Unicode.h"
#include "platform/print/PagePdf.h"
#include "platform/print/PrintJob.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The characters of a page line from the column on (pages and columns from 1); never printed
// positions read as blanks, a missing page or line as blanks only.
inline std::string TextoEm(const rtl::PrintJob& job, int pagina, int linha, int coluna, int tamanho) {
    std::u32string out(static_cast<std::size_t>(tamanho), U' ');
    if (pagina < 1 || pagina > static_cast<int>(job.pages.size())) return rtl::CharsToUtf8(out);
    const auto& linhas = job.pages[static_cast<std::size_t>(pagina - 1)].Lines();
    auto it = linhas.find(linha);
    if (it == linhas.end()) return rtl::CharsToUtf8(out);
    for (int i = 0; i < tamanho; ++i)
        if (const rtl::PrintCell* c = it->second.At(coluna + i)) out[static_cast<std::size_t>(i)] = c->ch;
    return rtl::CharsToUtf8(out);
}

// Whether the text stands at (page, line, column) exactly, reported with what is there instead.
inline ::testing::AssertionResult TextoNaPosicao(const rtl::PrintJob& job, int pagina, int linha, int coluna,
                                                 const std::string& texto) {
    const int tamanho = static_cast<int>(rtl::Utf8ToChars(texto).size());
    const std::string achado = TextoEm(job, pagina, linha, coluna, tamanho);
    if (achado == texto) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "page " << pagina << " line " << linha << " column " << coluna
                                         << ": expected \"" << texto << "\", found \"" << achado << "\"";
}

// The characters of a text in reading order without blanks: what two renderings of a page share
// when their spacing differs (texts of two pitches side by side may touch in the PDF).
inline std::string SemBrancos(const std::string& texto) {
    std::string out;
    std::istringstream in(texto);
    std::string w;
    while (in >> w)
        out += w;
    return out;
}

// The PDF of the job as pdftotext reads it, one text per page.
inline std::vector<std::string> PaginasDoPdf(const rtl::PrintJob& job) {
    std::string padrao = (std::filesystem::temp_directory_path() / "morva-pagina-XXXXXX").string();
    if (mkdtemp(padrao.data()) == nullptr) return {};
    const std::filesystem::path pasta = padrao;
    const std::filesystem::path pdf = pasta / "job.pdf";
    rtl::SaveJobPdf(job, pdf);
    std::vector<std::string> paginas;
    for (std::size_t p = 1; p <= job.pages.size(); ++p) {
        const std::string cmd = "/usr/bin/pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                " '" + pdf.string() + "' -";
        std::string out;
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                out.append(buf, n);
            pclose(f);
        }
        paginas.push_back(out);
    }
    std::filesystem::remove_all(pasta);
    return paginas;
}

// Every page of the job against its PDF page: the same characters in the same order.
inline void EsperaPdfIgualPaginas(const rtl::PrintJob& job) {
    const auto pdf = PaginasDoPdf(job);
    ASSERT_EQ(pdf.size(), job.pages.size());
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
        std::string texto;
        const auto& pagina = job.pages[p];
        for (int l = 1; l <= pagina.LastLine(); ++l)
            texto += pagina.LineText(l) + "\n";
        std::string semAcento = texto;
        if (job.accents == rtl::TAcentuacao::SemAcento) semAcento = rtl::StripAccents(texto);
        EXPECT_EQ(SemBrancos(pdf[p]), SemBrancos(semAcento)) << "page " << (p + 1);
    }
}

} // namespace testsupport
