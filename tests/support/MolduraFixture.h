// A shipment the product checks find (company 1 of plant 123, order 100 with an invoiced product
// of the given edibility), report rows "ITEM n" of weight 10n and quantity n, the company's
// parameters and city, and a print call by the layout's export signature.
#pragma once

#include "tests/support/CertificadoFixture.h"
#include "tests/support/PaginaImpressa.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A text expected on a page of the matrix printer's job, at its line and column.
struct Texto {
    int pagina, linha, coluna;
    std::string texto;
};

// A row of n asterisks, as the layouts fill what is left of a line.
inline std::string Estrelas(int n) {
    return std::string(static_cast<std::size_t>(n), '*');
}

class MolduraFixture : public CertificadoFixture {
protected:
    using Layout = void (*)(host::TF_CertificadoInspecao*&);

    void SetUp() override {
        CertificadoFixture::SetUp();
        for (const char* s :
             {"INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'EMPRESA DEMO', "
              "123)",
              "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, COMESTIVEL) VALUES (10, 'CARNE', 1)",
              "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (100, 1)",
              "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) "
              "VALUES (500, 1, 100)",
              "INSERT INTO MORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
              "SEQUENCIAL_PRODUTO) VALUES (1, 500, 10)",
              "INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 100)"})
            sessao->execute(s);
    }

    void Comestivel(int valor) {
        sessao->execute("UPDATE MORVA_VEN.PRODUTO SET COMESTIVEL = :C", {{"C", valor}});
    }

public:
    static std::vector<LinhaCertificado> Linhas(int n) {
        std::vector<LinhaCertificado> linhas;
        for (int i = 1; i <= n; ++i)
            linhas.push_back({{"DESCRICAO", "ITEM " + std::to_string(i)},
                              {"PESO", std::to_string(i * 10)},
                              {"QUANTIDADE", std::to_string(i)},
                              {"DATA_EMISSAO", "2026-03-05"}});
        return linhas;
    }

protected:
    // The window with the rows, Q_SIF's numbers, the company's two parameters and its city.
    host::TF_CertificadoInspecao& Prepara(const std::vector<LinhaCertificado>& linhas,
                                          const std::vector<std::string>& sifs = {}, int imprimeDados = 0,
                                          int somaFrete = 0) {
        auto& j = Janela(linhas, sifs);
        j.Q_Verifica_Imprime_Dados->SQL.SetText("SELECT " + std::to_string(imprimeDados) +
                                                " IMPRIME_DADOS_CERTIFICADO, 1 CODIGO_EMPRESA, " +
                                                std::to_string(somaFrete) + " SOMA_FRETE_NOTA FROM DUAL");
        j.Q_Verifica_Imprime_Dados->Open();
        j.Q_Empresa->SQL.SetText("SELECT 'SEDE - SP' CIDADE, 'EMPRESA DEMO' NOME_EMPRESA FROM DUAL");
        j.Q_Empresa->Open();
        return j;
    }

    // Prepara, with the current order's observation in Q_Pedidos (null when empty).
    host::TF_CertificadoInspecao& PreparaComObservacao(const std::vector<LinhaCertificado>& linhas,
                                                       const std::string& observacao) {
        auto& j = Prepara(linhas);
        j.Q_Pedidos->SQL.SetText(
            "SELECT " +
            (observacao.empty() ? std::string("CAST(NULL AS VARCHAR2(400))") : Literal(observacao)) +
            " OBSERVACAO_CERTIFICADO FROM DUAL");
        j.Q_Pedidos->Open();
        return j;
    }

    void Imprime(Layout layout) {
        host::TF_CertificadoInspecao* ref = janela.get();
        layout(ref);
    }

    // Closes the job and compares every page with the words of its PDF.
    void ConfereComPdf() {
        janela->RDprint1.Fechar();
        EsperaPdfIgualPaginas(Trabalho());
    }

    int Paginas() const { return static_cast<int>(Trabalho().pages.size()); }
    ::testing::AssertionResult Em(int pagina, int linha, int coluna, const std::string& texto) const {
        return TextoNaPosicao(Trabalho(), pagina, linha, coluna, texto);
    }
    // Nothing printed on the line from the column on, over the width.
    ::testing::AssertionResult Vazio(int pagina, int linha, int coluna, int largura) const {
        return TextoNaPosicao(Trabalho(), pagina, linha, coluna,
                              std::string(static_cast<std::size_t>(largura), ' '));
    }
    // The texts on the matrix printer, each named by where it should be.
    void Confere(const std::vector<Texto>& textos) const {
        for (const Texto& t : textos)
            EXPECT_TRUE(Em(t.pagina, t.linha, t.coluna, t.texto)) << t.texto;
    }
};

} // namespace testsupport
