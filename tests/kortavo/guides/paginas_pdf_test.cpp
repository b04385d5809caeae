// Every small guide and certificate on one page and on two: the page count and each page against
// the words pdftotext reads from its PDF.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kortavo {
namespace {

// One printed document. Its nome ends up in the test's name, and layout is the function Imprime
// runs. The row count sits beside the layout because each document breaks its page at its own
// length.
struct Documento {
    const char* nome;
    void (*layout)(host::TF_CertificadoInspecao*&);
    int duasPaginas; // rows that take a second page
};

class PaginasPdf : public testsupport::MolduraFixture, public ::testing::WithParamInterface<Documento> {};

TEST_P(PaginasPdf, OneAndTwoPagesMatchTheirPdf) {
    const Documento& d = GetParam();
    // The first pass checks the single page, the second the document's own figure: GuiaPelvoro
    // prints 1 row and then 11. A layout that gains or loses room for rows can fail here until its
    // figure is adjusted.
    for (int linhas : {1, d.duasPaginas}) {
        SCOPED_TRACE(linhas);
        Prepara(Linhas(linhas), {"123"});
        Imprime(d.layout);
        EXPECT_EQ(Paginas(), linhas == 1 ? 1 : 2);
        ConfereComPdf();
    }
}

// The lambda at the end builds the test's suffix from nome, which GoogleTest needs to be unique
// within the suite and made up of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documentos, PaginasPdf,
    ::testing::Values(Documento{"GuiaPelvoro", ImprimeGuiaTransitoPelvoro, 11},
                      Documento{"GuiaDorvanil", ImprimeGuiaTransitoDorvanil, 22},
                      Documento{"GuiaWqnBeef", ImprimeGuiaTransitoWqnBeef, 10},
                      Documento{"GuiaQztAlimentos", ImprimeGuiaTransitoQztAlimentos, 13},
                      Documento{"GuiaZimbet", ImprimeGuiaTransitoZimbet, 13},
                      Documento{"GuiaOlvenco", ImprimeGuiaTransitoOlvenco, 10},
                      Documento{"GuiaDurbo", ImprimeGuiaTransitoDurbo, 13},
                      Documento{"GuiaZimbetPentrovilan", ImprimeGuiaTransitoZimbetPentrovilan, 13},
                      Documento{"CertificadoPelvoro", ImprimeCertificadoSanitarioPelvoro, 11},
                      Documento{"CertificadoDorvanil", ImprimeCertificadoSanitarioDorvanil, 23},
                      Documento{"CertificadoWqnBeef", ImprimeCertificadoSanitarioWqnBeef, 11},
                      Documento{"CertificadoQztAlimentos", ImprimeCertificadoSanitarioQztAlimentos, 12},
                      Documento{"CertificadoOlvenco", ImprimeCertificadoSanitarioOlvenco, 11}),
    [](const ::testing::TestParamInfo<Documento>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace kortavo
