// The Olvenco certificate and its body frame: rows, "FINALIZADO   ", the closing line, memo slices
// and the frame switched by billing method C and the company's print-data parameter.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace kortavo {
namespace {

class CertificadoOlvenco : public testsupport::MolduraFixture {};

TEST_F(CertificadoOlvenco, TenRowsWithoutMemoGiveOnePageFinished) {
    Prepara(Linhas(10));
    Imprime(ImprimeCertificadoSanitarioOlvenco);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 12, 20, "ITEM 1"));
    EXPECT_TRUE(Em(1, 21, 98, guia::PesoTotal(100)));
    EXPECT_TRUE(Em(1, 21, 117, "       10,00"));
    EXPECT_TRUE(Em(1, 21, 140, "FINALIZADO   "));
    EXPECT_TRUE(Vazio(1, 22, 15, 89));
    EXPECT_TRUE(Em(1, 23, 30, "1001"));
    EXPECT_TRUE(Em(1, 27, 103, "CLIENTE A"));
    EXPECT_TRUE(Em(1, 34, 94, "05"));
    EXPECT_TRUE(Em(1, 34, 135, "2026"));
    ConfereComPdf();
}

TEST_F(CertificadoOlvenco, AMemoAfterTenRowsBreaksOverFinished) {
    auto& j = Prepara(Linhas(10));
    j.Memo1->SetText(std::string(127, 'M'));
    Imprime(ImprimeCertificadoSanitarioOlvenco);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 21, 140, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 12, 15, std::string(126, 'M')));
    EXPECT_TRUE(Em(2, 13, 15, "M "));
    ConfereComPdf();
}

TEST_F(CertificadoOlvenco, MemoSlicesByLength) {
    struct Caso {
        std::size_t tamanho;
        int fatias;
    };
    for (const Caso& c : {Caso{1, 0}, Caso{127, 2}, Caso{252, 2}, Caso{253, 3}}) {
        SCOPED_TRACE(c.tamanho);
        auto& j = Prepara(Linhas(1));
        j.Memo1->SetText(std::string(c.tamanho, 'K'));
        Imprime(ImprimeCertificadoSanitarioOlvenco);
        EXPECT_TRUE(Em(1, 13, 15, std::string(89, '*')));
        int fatias = 0;
        for (int l = 14; l <= 16; ++l)
            if (Em(1, l, 15, "K")) ++fatias;
        EXPECT_EQ(fatias, c.fatias);
        if (c.tamanho == 253) {
            EXPECT_TRUE(Em(1, 16, 15, "K "));
        }
    }
}

TEST_F(CertificadoOlvenco, MethodCMovesTheItemsButNotTheFrame) {
    Metodo("METODO_C");
    auto& j = Prepara(Linhas(11), {"1", "2", "3"}, 1);
    j.CheckBox2->SetChecked(true);
    j.edtMarca->SetText("MARCA DA TRANSFERENCIA");
    Imprime(ImprimeCertificadoSanitarioOlvenco);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 12, 10, "ITEM 1"));
    EXPECT_TRUE(Em(1, 21, 88, guia::PesoTotal(100)));
    EXPECT_TRUE(Em(1, 21, 130, "CONTINUA..."));
    EXPECT_TRUE(Em(1, 22, 80, "Totais"));
    EXPECT_TRUE(Em(1, 22, 88, guia::PesoTotal(550)));
    EXPECT_TRUE(Em(1, 26, 27, "MARCA DA TRANSFERENCIA"));
    EXPECT_TRUE(Em(1, 27, 52, "S.I.F."));
    EXPECT_TRUE(Em(1, 27, 58, " 1"));
    EXPECT_TRUE(Em(1, 27, 63, " 2"));
    EXPECT_TRUE(Em(1, 27, 68, " 3"));
    EXPECT_TRUE(Em(1, 34, 84, "05"));
    EXPECT_TRUE(Em(2, 12, 10, "ITEM 11"));
    EXPECT_TRUE(Em(2, 22, 88, guia::PesoTotal(110)));
    EXPECT_EQ(j.ColunaBase, 0);
    ConfereComPdf();
}

TEST_F(CertificadoOlvenco, TheBodyPutsColumnBaseBackWhenTheListFails) {
    auto& j = Prepara(Linhas(1), {"1", "2", "3"});
    j.ColunaBase = 3;
    int linhas = 0;
    j.Q_SIF->AfterScroll = [&](rtl::TDataSet*) {
        if (++linhas == 2) throw std::runtime_error("leitura interrompida");
    };
    EXPECT_THROW(ImprimeCorpoCertificadoOlvenco(j), std::runtime_error);
    EXPECT_EQ(j.ColunaBase, 3);
}

} // namespace
} // namespace kortavo
