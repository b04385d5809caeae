// The host program run as the main job runs it, on a demo database of the test's own: it creates
// the database the first time and reuses it the next, walks every step in order, and its
// transcript never shows the password.
#include "tests/host/ExecutaPrograma.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace host_testes;

class AuditHostRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pasta = fs::path(::testing::TempDir()) /
                ("morva-host-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
    }
    void TearDown() override { fs::remove_all(pasta); }

    Execucao Demonstracao(const std::string& banco = "demo.db", const std::string& usuario = "VENDAS") {
        return Roda(MORVA_HOST_PROGRAM, {"--database", (pasta / banco).string(), "--output",
                                         (pasta / "impressos").string(), "--user", usuario});
    }
    fs::path pasta;
};

std::string SemBrancosNaFrente(const std::string& l) {
    const std::size_t at = l.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : l.substr(at);
}

// Where each text first appears; npos when it does not.
std::size_t Onde(const std::string& texto, const std::string& trecho) {
    return texto.find(trecho);
}

TEST_F(AuditHostRun, FirstRunCreatesTheDatabaseAndWalksEveryStepInOrder) {
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    const std::vector<std::string> passos = {
        "criando o banco de demonstração",
        "esquema instalado",
        "usuário VENDAS conectado",
        "*BDE*PASSWORD = ********",
        "carregada:",
        "linhas *BDE* que restaram: 0",
        "idioma da biblioteca: 1 (português)",
        "*BDE*LANGUAGE = 3",
        "idioma da biblioteca: 3 (inglês)",
        "Contratos SOAP registrados na carga da biblioteca",
        "WSIntegracaoRavex: 3 interface(s), 49 operações, 35 classes de registro, 16 arrays, 0 enumerações, 6 "
        "nomes de item",
        "WSIntegracaoSafeTrace: 1 interface(s), 1 operações, 0 classes de registro, 0 arrays, 0 enumerações, 0 "
        "nomes de item",
        "WSCargas: 1 interface(s), 101 operações, 468 classes de registro, 89 arrays, 91 enumerações, 117 "
        "nomes "
        "de item",
        "WSNFe: 1 interface(s), 34 operações, 30 classes de registro, 5 arrays, 3 enumerações, 4 nomes de "
        "item",
        "WSCTe: 1 interface(s), 42 operações, 72 classes de registro, 10 arrays, 10 enumerações, 12 nomes de "
        "item",
        "WSMDFe: 1 interface(s), 11 operações, 20 classes de registro, 4 arrays, 1 enumerações, 9 nomes de "
        "item",
        "InvoiceCareServices1: 1 interface(s), 2 operações, 0 classes de registro, 0 arrays, 0 enumerações, 0 "
        "nomes de item",
        "WS_MDE: 1 interface(s), 9 operações, 1 classes de registro, 1 arrays, 0 enumerações, 0 nomes de item",
        "U_RoterizacaoVisilogWS: 1 interface(s), 3 operações, 0 classes de registro, 0 arrays, 0 enumerações, 0 "
        "nomes de item",
        "WS_PamCard: 1 interface(s), 1 operações, 2 classes de registro, 1 arrays, 0 enumerações, 1 nomes de item",
        "U_AverbacaoSeguroATM: 1 interface(s), 7 operações, 0 classes de registro, 0 arrays, 0 enumerações, 0 "
        "nomes de item",
        "Consulta de cadastro na Sefaz (TF_SEFAZ)",
        "Ex_F_DigitacaoPedido",
        // A closed demo order printed through the list's print options, then the stock balance.
        "janela: F_DigitacaoPedidoParametroRelatorio",
        "linha 2, coluna 2: \"PEDIDO 1009\"",
        "produtos com saldo alocado: ",
        "no Romaneio 2! Por favor verifique.",
        "mensagem: ATENÇÃO! Usuário sem permissão para alterar pedido Expedido!",
        "Altera habilitado depois da recusa: não",
        "cabeçalho digitado até a entrada de itens: por região de venda (empresa 1)",
        "cabeçalho digitado até a entrada de itens: por equipe de venda (empresa 2)",
        "corte de produto: um item do pedido 1003 cortado",
        "quantidade cortada 0 -> 1",
        "itens: item 2; Altera",
        "critério gravado",
        "mensagem: O usuário de confirmação deve ser diferente do usuário conectado!",
        "mensagem: Informe um Motivo!",
        "gravado; botão &Reabrir",
        "no banco: pedido 1003, Sintegra F, fechado 0, revalidar 1",
        "botão \"Liberar Preço\" (visível, habilitado)",
        "mensagem: ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.",
        "total distribuído do item: 2",
        // The new order of the script: typed, saved, closed and found again by its number.
        "pedido novo pelo roteiro",
        "janela: F_DigitacaoPedido (TF_DigitacaoPedido)",
        "ação: clica B_Novo",
        "janela: F_DigitacaoPedidoDetalhe (TF_DigitacaoPedidoDetalhe)",
        "guardado: $PEDIDO = ",
        "janela: F_PesquisaGlobal5",
        "ação: seleciona DBGrid1 Código=201",
        "DBEdit1: \"202\" -> \"201\"",
        "DBEdit3: \"\" -> \"1\"",
        "ação: digita AdrockDBDateTimeEdit1 $ENTREGA (digita AdrockDBDateTimeEdit1 ",
        "janela: F_DigitacaoPedidoDetalheProduto",
        "DBText1: \"\" -> \"Picanha bovina resfriada\"",
        "DBText1: \"Picanha bovina resfriada\" -> \"Linguiça toscana pacote 5 kg\"",
        "pergunta (MessageDlg): \"Fechar o pedido?\" [sim/nao]",
        // Answers in the script's words.
        "respondido: sim",
        "B_FecharPedido: \"&Fechar\" -> \"&Reabrir\"",
        "ação: tecla Word_Search enter",
        "ação: confere B_FecharPedido &Reabrir",
        "ação: confere view_Pedido SITUACAO_PED=Aprovado",
        // The order found, printed in both layouts from the script.
        "ação: clica B_Print",
        "janela: F_DigitacaoPedidoParametroRelatorio (TF_DigitacaoPedidoParametroRelatorio)",
        "ação: escolhe RadioGroup1 Venda",
        "pergunta (Print): diálogo de impressão [ok/cancelar]",
        "respondido: ok",
        "impresso: ",
        "ação: escolhe RadioGroup1 \"Venda (Matricial)\"",
        "impresso: ",
        ", situação A, fechado 1, entrega ",
        "página de texto Impressão de Pedidos-",
        "ex_impressao_certificado_sanitario_avulso_quenlivaro: impresso",
        "ex_impressao_certificado_sanitario_talovrin: impresso",
        "ex_impressao_certificado_sanitario_talovrinnorte: impresso",
        "ex_impressao_certificado_sanitario_quenlivaro: impresso",
        "ex_impressao_guia_transito_avulso_quenlivaro: impresso",
        "ex_impressao_guia_transito_talovrin: impresso",
        "ex_impressao_guia_transito_talovrinnorte: impresso",
        "ex_impressao_guia_transito_quenlivarobeef: impresso",
        "de 38 documentos impressos",
        "lote 9001 (SIF 4521): TIPO_DOCUMENTO C, NUMERO_DOCUMENTO 1",
        "lote 9002 (SIF 4521): TIPO_DOCUMENTO C, NUMERO_DOCUMENTO 1",
        "2 de 2 lotes do romaneio 900 com tipo e número de documento",
        "janela: F_Erro (TF_Erro) \"Mensagem\"",
        "****** Mensagem Exibida ******",
        "****** Mensagem Técnica ******",
        "janela: F_ProcessarContabilizacaoInconsistencia",
        "Empresa | Data | Chave | Espécie | Documento | Descrição",
        "rodapé: Total:",
        "inconsistências que restaram no servidor: 0",
        "[13] LibExit",
        "descarregada",
        "[24] Crédito e Cobrança",
        // The closing summary.
        "resumo:",
        "  passos: 24 de 24; do roteiro: 13 de 13 rodaram",
        "  impressos: ",
        "  pedido novo: ",
        "  falhas: 0",
        "fim da demonstração",
    };
    std::size_t anterior = 0;
    for (const std::string& p : passos) {
        const std::size_t aqui = e.texto.find(p, anterior);
        ASSERT_NE(aqui, std::string::npos) << "missing after the previous step: " << p << "\n" << e.texto;
        anterior = aqui;
    }
    // Each return names the call that returned.
    EXPECT_NE(Onde(e.texto, "Ex_F_DigitacaoPedido (modal) retornou sem erro"), std::string::npos) << e.texto;
    EXPECT_NE(Onde(e.texto, "Ex_F_ParametrosVenda retornou sem erro"), std::string::npos) << e.texto;
    std::istringstream linhas(e.texto);
    for (std::string l; std::getline(linhas, l);) {
        EXPECT_NE(SemBrancosNaFrente(l).rfind("retornou sem erro", 0), 0u) << "a return that names no call: " << l;
        // A grid's heading names only the columns that have a title.
        if (l.rfind("      ", 0) == 0 && l.find(": ") != std::string::npos && l.find(" | ") != std::string::npos &&
            l.find("(") == std::string::npos) {
            const std::string titulos = l.substr(l.find(": ") + 2);
            EXPECT_EQ(("| " + titulos + " |").find("|  |"), std::string::npos) << l;
        }
    }
    // The user's password appears nowhere, neither in the rows shown nor in a message.
    EXPECT_EQ(Onde(e.texto, "morva-demo"), std::string::npos) << e.texto;
    // The services' passwords of the demo company show masked on the integration page, never in clear.
    EXPECT_NE(Onde(e.texto, "senhas dos serviços como aparecem: DBEdit34 \"***************\", edtSenha "
                            "\"*************\""),
              std::string::npos)
        << e.texto;
    for (const char* senha : {"visilog-demo-71", "ravex-demo-82", "safetrace-demo-93"})
        EXPECT_EQ(Onde(e.texto, senha), std::string::npos) << senha;
    EXPECT_TRUE(fs::exists(pasta / "demo.db"));
    // The medium layouts land as text and PDF named by their export.
    for (const char* documento :
         {"ex_impressao_certificado_sanitario_avulso_quenlivaro",
          "ex_impressao_certificado_sanitario_talovrin", "ex_impressao_certificado_sanitario_talovrinnorte",
          "ex_impressao_certificado_sanitario_quenlivaro", "ex_impressao_guia_transito_avulso_quenlivaro",
          "ex_impressao_guia_transito_talovrin", "ex_impressao_guia_transito_talovrinnorte",
          "ex_impressao_guia_transito_quenlivarobeef"})
        for (const char* ext : {"-1.txt", "-1.pdf"})
            EXPECT_TRUE(fs::exists(pasta / "impressos" / (std::string(documento) + ext))) << documento << ext;
    // The page-frame and page-block certificates and guides print from the demo shipment too.
    for (const char* nome :
         {"ex_impressao_certificado_sanitario_pelvoro", "ex_impressao_certificado_sanitario_dorvanil",
          "ex_impressao_certificado_sanitario_olvenco", "ex_impressao_certificado_sanitario_wqnbeef",
          "ex_impressao_certificado_sanitario_qzt_alimentos", "ex_ImpressaoGuiaTransitoPelvoro",
          "ex_ImpressaoGuiaTransitoZimbet", "ex_impressao_guia_transito_zimbet_pentrovilan",
          "ex_impressao_guia_transito_durbo", "ex_impressao_guia_transito_dorvanil",
          "ex_impressao_guia_transito_olvenco", "ex_impressao_guia_transito_wqnbeef",
          "ex_impressao_guia_transito_qzt_alimentos"}) {
        EXPECT_NE(Onde(e.texto, std::string(nome) + ": impresso"), std::string::npos) << nome;
        for (const char* ext : {"-1.txt", "-1.pdf"})
            EXPECT_TRUE(fs::exists(pasta / "impressos" / (std::string(nome) + ext))) << nome << ext;
    }
    // Destinations are the customers' own cities, never a placeholder.
    for (const fs::directory_entry& f : fs::directory_iterator(pasta / "impressos"))
        if (f.path().extension() == ".txt") {
            std::ifstream in(f.path());
            std::stringstream texto;
            texto << in.rdbuf();
            EXPECT_EQ(texto.str().find("DESTINO 900"), std::string::npos) << f.path();
        }
    EXPECT_NE(Onde(e.texto, "38 de 38 documentos impressos"), std::string::npos);
    // The last layouts print from the demo shipment, each to text and PDF; some are dated by the
    // company's billing date.
    for (const char* nome :
         {"ex_impressao_certificado_sanitario_dunvek", "ex_impressao_certificado_sanitario_dunvek_para",
          "ex_impressao_certificado_sanitario_varnisco", "ex_impressao_guia_transito_lorvantis",
          "ex_impressao_guia_transito_trelmavok", "ex_impressao_guia_transito_dunvek",
          "ex_impressao_guia_transito_dunvek_para"}) {
        EXPECT_NE(Onde(e.texto, std::string(nome) + ": impresso"), std::string::npos) << nome;
        for (const char* ext : {"-1.txt", "-1.pdf"})
            EXPECT_TRUE(fs::exists(pasta / "impressos" / (std::string(nome) + ext))) << nome << ext;
    }
    // The large certificates and guides print from the demo shipment, each to text and PDF.
    for (const char* nome :
         {"ex_impressao_certificado_sanitario_kelmora", "ex_impressao_certificado_sanitario_kelmora_osmerado",
          "ex_impressao_certificado_sanitario_kelmora_kuvelina",
          "ex_ImpressaoCertificadoSanitarioKelmoraDurbo", "ex_impressao_certificado_sanitario_selvir",
          "ex_impressao_certificado_sanitario_brimosa", "ex_impressao_guia_transito_kelmora",
          "ex_impressao_guia_transito_kelmora_osmerado", "ex_ImpressaoGuiaTransitoKelmoraDurbo",
          "ex_impressao_guia_transito_fenlusca"}) {
        EXPECT_NE(Onde(e.texto, std::string(nome) + ": impresso"), std::string::npos) << nome;
        EXPECT_TRUE(fs::exists(pasta / "impressos" / (std::string(nome) + "-1.txt"))) << nome;
        EXPECT_TRUE(fs::exists(pasta / "impressos" / (std::string(nome) + "-1.pdf"))) << nome;
    }
}

// The number the script kept for the order it typed; empty when it kept none.
std::string PedidoNovo(const std::string& texto) {
    const std::string marca = "guardado: $PEDIDO = ";
    const std::size_t at = texto.find(marca);
    if (at == std::string::npos) return "";
    const std::size_t de = at + marca.size();
    return texto.substr(de, texto.find('\n', de) - de);
}

TEST_F(AuditHostRun, ASecondRunReusesTheDatabase) {
    const Execucao primeira = Demonstracao();
    ASSERT_EQ(primeira.saida, 0) << primeira.texto;
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    // The second run types, closes and finds an order of its own, under a new number.
    const std::string antes = PedidoNovo(primeira.texto), agora = PedidoNovo(e.texto);
    ASSERT_FALSE(antes.empty()) << primeira.texto;
    ASSERT_FALSE(agora.empty()) << e.texto;
    EXPECT_NE(antes, agora);
    for (const std::string& linha :
         {"ação: digita Word_Search $PEDIDO (digita Word_Search " + agora + ")",
          "ação: confere view_Pedido NUMERO_PEDIDO=$PEDIDO (confere view_Pedido NUMERO_PEDIDO=" + agora + ")",
          "no banco: pedido " + agora + ", situação A, fechado 1, entrega ",
          "linha 2, coluna 2: \"PEDIDO " + agora + "\""})
        EXPECT_NE(Onde(e.texto, linha), std::string::npos) << linha << "\n" << e.texto;
    EXPECT_EQ(Onde(e.texto, "criando o banco de demonstração"), std::string::npos) << e.texto;
    EXPECT_NE(Onde(e.texto, "banco existente: " + (pasta / "demo.db").string()), std::string::npos)
        << e.texto;
    EXPECT_NE(Onde(e.texto, "é o banco de demonstração do programa"), std::string::npos) << e.texto;
    EXPECT_NE(Onde(e.texto, "linhas *BDE* que restaram: 0"), std::string::npos);
    EXPECT_NE(Onde(e.texto, "inconsistências que restaram no servidor: 0"), std::string::npos);
    EXPECT_NE(Onde(e.texto, "38 de 38 documentos impressos"), std::string::npos)
        << "every document prints again";
    EXPECT_NE(Onde(e.texto, "2 de 2 lotes do romaneio 900 com tipo e número de documento"), std::string::npos)
        << e.texto;
}

// Each demo user on a fresh database and on one the others used before, one after the other: every
// run ends with status 0. The second user who confirms the order's enabling is always another than
// the one connected; the user who may only read sees the windows, its writes refused by the
// database as its run expects.
TEST_F(AuditHostRun, EveryDemoUserRunsOnAFreshDatabaseAndOnOneTheOthersUsedBefore) {
    struct Vez {
        const char* banco;
        const char* usuario;
        const char* confirma; // empty: the user who may only read
    };
    for (const Vez& v : {Vez{"a.db", "CONSULTA", ""}, Vez{"a.db", "VENDAS", "GERENTE"},
                         Vez{"a.db", "GERENTE", "VENDAS"}, Vez{"a.db", "CONSULTA", ""},
                         Vez{"b.db", "GERENTE", "VENDAS"}}) {
        const Execucao e = Demonstracao(v.banco, v.usuario);
        const std::string qual = std::string(v.usuario) + " em " + v.banco;
        EXPECT_EQ(e.saida, 0) << qual << "\n" << e.texto;
        EXPECT_NE(Onde(e.texto, std::string("usuário ") + v.usuario + " conectado"), std::string::npos) << qual;
        EXPECT_NE(Onde(e.texto, "  falhas: 0"), std::string::npos) << qual << "\n" << e.texto;
        if (*v.confirma != '\0') {
            EXPECT_NE(Onde(e.texto, "  passos: 24 de 24"), std::string::npos) << qual << "\n" << e.texto;
            EXPECT_NE(Onde(e.texto, std::string("digita: usuário ") + v.confirma + " e a sua senha"),
                      std::string::npos)
                << qual << "\n" << e.texto;
            EXPECT_NE(Onde(e.texto, "no banco: liberação "), std::string::npos)
                << "the release the step saved is read back, whoever wrote it first\n" << e.texto;
            EXPECT_EQ(Onde(e.texto, "  pedido novo: nenhum"), std::string::npos) << qual;
            EXPECT_EQ(Onde(e.texto, "recusado pelo banco"), std::string::npos) << qual;
        } else {
            // The windows as the user sees them; what it may not write refused by the database.
            for (const char* trecho :
                 {"o usuário só lê: as gravações que ele não pode fazer são recusadas pelo banco",
                  "roteiro: o do usuário que só lê", "janela: F_DigitacaoPedido \"Digitação Pedido Venda\"",
                  "recusado pelo banco, como o usuário só lê: impressão do pedido 1009: ORA-01031",
                  "janela: F_ParametrosVendaDetalhe", "  pedido novo: nenhum",
                  "  gravações recusadas ao usuário que só lê: "})
                EXPECT_NE(Onde(e.texto, trecho), std::string::npos) << qual << ": " << trecho << "\n" << e.texto;
            EXPECT_EQ(Onde(e.texto, "ORA-01031: insufficient privileges\n    FALHA"), std::string::npos) << qual;
        }
    }
}

// Two main jobs started together on one fresh demo database take turns group by group, so neither
// finds a demo row the other borrowed for its step (an order opened, a right lent). Both end with
// status 0, neither meets a lock it could not wait out, and each saves an order of its own.
TEST_F(AuditHostRun, TwoRunsAtOnceOnOneDatabaseBothEndWithStatusZero) {
    const fs::path banco = pasta / "demo.db";
    const Execucao primeira = Demonstracao();
    ASSERT_EQ(primeira.saida, 0) << primeira.texto;
    Execucao e[2];
    std::vector<std::thread> corridas;
    // Each run's output is read while it runs: a pipe left full would stop it in its turn.
    for (int i = 0; i < 2; ++i)
        corridas.emplace_back([&, i] {
            e[i] = Roda(MORVA_HOST_PROGRAM, {"--database", banco.string(), "--output",
                                             (pasta / ("impressos-" + std::to_string(i))).string()});
        });
    for (std::thread& c : corridas)
        c.join();
    for (const Execucao& x : e) {
        EXPECT_EQ(x.saida, 0) << x.texto;
        EXPECT_EQ(Onde(x.texto, "ORA-00054"), std::string::npos) << x.texto;
        EXPECT_NE(Onde(x.texto, "  falhas: 0"), std::string::npos) << x.texto;
        EXPECT_NE(Onde(x.texto, "  passos: 24 de 24; do roteiro: 13 de 13 rodaram"), std::string::npos) << x.texto;
        EXPECT_NE(Onde(x.texto, "38 de 38 documentos impressos"), std::string::npos) << x.texto;
    }
    const std::string um = PedidoNovo(e[0].texto), outro = PedidoNovo(e[1].texto);
    EXPECT_FALSE(um.empty());
    EXPECT_NE(um, outro);
}

} // namespace
