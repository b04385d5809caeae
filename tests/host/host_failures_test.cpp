// The host program's status tells the truth: every failure of a run (a script step that never ran,
// a control that is not there, a script that is empty or a folder, a print that did not come out)
// ends with a non-zero status after the transcript, naming the script line. Also: the print folder
// setting, databases that are not the host's demo database, data bytes from older installations on
// the printed page, and runs at the same time into one folder.
#include "host/Roteiro.h"
#include "tests/host/ExecutaPrograma.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace host_testes;

std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demonstration script's steps before the error window's (the new order's), and its lines.
std::string PassosDoPedidoNovo() {
    const std::string roteiro = host::kRoteiroDemonstracao;
    return roteiro.substr(0, roteiro.find("janela F_Erro"));
}
int Linhas(const std::string& texto) {
    return static_cast<int>(std::count(texto.begin(), texto.end(), '\n'));
}

class HostFailures : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pasta = fs::path(::testing::TempDir()) /
                ("morva-host-f-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        // A demo database made once, copied for each run that needs one.
        ASSERT_EQ(Host({"--database", Banco(), "--output", (pasta / "primeira").string()}).saida, 0);
    }
    void TearDown() override {
        unsetenv("MORVA_PRINT_OUTPUT_DIR");
        unsetenv("MORVA_PRINT_QUEUE");
        unsetenv("MORVA_PRINT_LP_COMMAND");
        unsetenv("MORVA_SQL_PASSWORD");
        fs::remove_all(pasta);
    }

    Execucao Host(const std::vector<std::string>& argumentos) { return Roda(MORVA_HOST_PROGRAM, argumentos); }
    Execucao Sql(const std::vector<std::string>& argumentos) {
        return Roda(fs::path(MORVA_HOST_PROGRAM).parent_path() / "morva-sql", argumentos);
    }
    std::string Banco() const { return (pasta / "demo.db").string(); }
    std::string Arquivo(const std::string& nome, const std::string& texto) {
        std::ofstream(pasta / nome, std::ios::binary) << texto;
        return (pasta / nome).string();
    }
    // A run of the main job with a script and the print folder of the test.
    Execucao ComRoteiro(const std::string& roteiro) {
        return Host({"--database", Banco(), "--output", (pasta / "impressos").string(), "--script", roteiro});
    }

    fs::path pasta;
};

TEST_F(HostFailures, ScriptStepsThatNeverRanNameTheirLineAndFailTheRun) {
    const std::string pedido = PassosDoPedidoNovo();
    const std::string erro = "janela F_Erro menu Copiarinformaestcnicas1 clica SpeedButton1\n";
    const std::string resto = "janela F_ProcessarContabilizacaoInconsistencia clica B_Imprime clica B_Sair\n"
                              "dialogo ok\n";
    const auto linha = [&](int n) { return "FALHA: roteiro, linha " + std::to_string(Linhas(pedido) + n); };
    struct Caso {
        const char* nome;
        std::string roteiro;
        std::string falha;
    };
    for (const Caso& c : {
             Caso{"a window that never appears", pedido + erro + resto + "janela F_Nunca clica X\n",
                  linha(4) + ": o passo não rodou (a janela F_Nunca não apareceu)"},
             Caso{"a control that does not exist",
                  pedido + "janela F_Erro clica NaoExiste clica SpeedButton1\n" + resto,
                  linha(1) + ": \"clica NaoExiste\" impossível em F_Erro: a janela não tem NaoExiste"},
             Caso{"a saved order's number used before it was kept",
                  "janela F_DigitacaoPedido digita Word_Search $PEDIDO clica B_Sair\n" + erro + resto,
                  "FALHA: roteiro, linha 1: \"digita Word_Search $PEDIDO\" impossível em F_DigitacaoPedido: "
                  "$PEDIDO não foi guardado antes (guarda)"},
         }) {
        const Execucao e = ComRoteiro(Arquivo("roteiro.txt", c.roteiro));
        EXPECT_EQ(e.saida, 1) << c.nome << "\n" << e.texto;
        EXPECT_NE(e.texto.find(c.falha), std::string::npos) << c.nome << "\n" << e.texto;
        // The status comes after the whole transcript.
        EXPECT_NE(e.texto.find("[14] Descarga da biblioteca"), std::string::npos) << c.nome;
        EXPECT_NE(e.texto.find("fim da demonstração, com falhas"), std::string::npos) << c.nome;
    }
    const Execucao bom = ComRoteiro(Arquivo("roteiro.txt", pedido + erro + resto));
    EXPECT_EQ(bom.saida, 0) << bom.texto;
}

TEST_F(HostFailures, AScriptThatIsEmptyOrAFolderOrGivenWithInteractiveIsRefused) {
    struct Caso {
        std::vector<std::string> argumentos;
        const char* diz;
    };
    const std::string vazio = Arquivo("vazio.txt", "# só comentário\n\n");
    for (const Caso& c : {Caso{{"--script", vazio}, "não tem nenhum passo"},
                          Caso{{"--script", pasta.string()}, "é uma pasta"},
                          Caso{{"--script", (pasta / "nada.txt").string()}, "não existe"},
                          Caso{{"--script", vazio, "--interactive"}, "não vão juntos"}}) {
        std::vector<std::string> a = {"--database", Banco(), "--output", (pasta / "impressos").string()};
        a.insert(a.end(), c.argumentos.begin(), c.argumentos.end());
        const Execucao e = Host(a);
        EXPECT_EQ(e.saida, 1) << c.diz;
        EXPECT_NE(e.texto.find(c.diz), std::string::npos) << e.texto;
    }
}

// Every print of the run fails at the queue after its files were written: each library call the host
// wraps in a transaction rolls it back, nothing stays locked for the sales-parameters half, and no
// file of a failed print is listed as printed.
TEST_F(HostFailures, APrintQueueThatFailsFailsTheRunRollsBackEachCallAndTheRunGoesOn) {
    setenv("MORVA_SQL_PASSWORD", "morva-demo", 1);
    const Execucao limpa = Sql({"--user", "VENDAS", Banco(),
                                Arquivo("l.sql", "update morva_pcp.lote_entrada set tipo_documento = null, "
                                                 "numero_documento = null where id_lote_entrada in (9001, 9002);\n")});
    ASSERT_EQ(limpa.saida, 0) << limpa.texto;
    setenv("MORVA_PRINT_QUEUE", "fila", 1);
    setenv("MORVA_PRINT_LP_COMMAND", "false", 1);
    const Execucao e = Host({"--database", Banco(), "--output", (pasta / "impressos").string()});
    EXPECT_EQ(e.saida, 1) << e.texto;
    EXPECT_NE(
        e.texto.find("FALHA: a impressão de \"Relação Inconsistências Contabilização\" falhou: A fila de "
                     "impressão fila recusou o trabalho."),
        std::string::npos)
        << e.texto;
    EXPECT_NE(e.texto.find("a janela F_Erro apareceu sem passo no roteiro"), std::string::npos) << e.texto;

    // Each wrapped call: its print failed and its transaction was rolled back.
    for (const char* desfeita :
         {"transação desfeita: os carimbos de ex_impressao_certificado_sanitario_talovrin nos lotes não ficam",
          "transação desfeita: os carimbos de ex_impressao_guia_transito_kelmora nos lotes não ficam",
          "transação desfeita: os itens e carimbos de ex_impressao_certificado_sanitario_avulso_quenlivaro "
          "não ficam",
          "transação desfeita: os itens e carimbos de ex_impressao_guia_transito_avulso_quenlivaro não ficam"})
        EXPECT_NE(e.texto.find(desfeita), std::string::npos) << desfeita << "\n" << e.texto;
    EXPECT_NE(e.texto.find("0 de 38 documentos impressos"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("0 de 2 lotes do romaneio 900 com tipo e número de documento"), std::string::npos)
        << "the stamps of documents that did not come out are not kept\n" << e.texto;

    // Nothing was left locked: the sales-parameters half saved and the run went to its end.
    EXPECT_EQ(e.texto.find("ORA-00054"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("texto gravado da empresa 1: \"Produto de origem animal"), std::string::npos)
        << e.texto;
    EXPECT_NE(e.texto.find("alçada gravada: 10000 a 50000"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("fim da demonstração, com falhas"), std::string::npos) << e.texto;

    // A file of a print reported failed is never listed as printed; a failed order print is listed once.
    const std::regex impresso(R"(impresso: (.*))");
    std::istringstream linhas(e.texto);
    for (std::string l; std::getline(linhas, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, impresso)) continue;
        const std::string arquivo = m[1];
        EXPECT_EQ(e.texto.find("falhou: A fila de impressão fila recusou o trabalho. (arquivos gravados, não "
                               "impressos: " + arquivo),
                  std::string::npos)
            << arquivo;
    }
    EXPECT_EQ(e.texto.find("FALHA: impressão do pedido"), std::string::npos) << e.texto;
    const std::string lista = e.texto.substr(e.texto.rfind("\nfalhas ("));
    const std::string pedidoVenda = "a impressão de \"Pedidos de Venda\" falhou: A fila de impressão fila recusou "
                                    "o trabalho. (arquivos gravados, não impressos: ";
    std::size_t vezes = 0;
    for (std::size_t at = lista.find(pedidoVenda); at != std::string::npos; at = lista.find(pedidoVenda, at + 1))
        ++vezes;
    EXPECT_EQ(vezes, 2u) << "two order prints failed, each listed once\n" << lista;
}

TEST_F(HostFailures, ThePrintFolderSettingHoldsUnlessOutputIsGiven) {
    const fs::path configurada = pasta / "configurada";
    setenv("MORVA_PRINT_OUTPUT_DIR", configurada.string().c_str(), 1);
    const Execucao e = Host({"--database", Banco()});
    EXPECT_EQ(e.saida, 0) << e.texto;
    EXPECT_TRUE(fs::exists(configurada / "Relação Inconsistências Contabilização-1.pdf")) << e.texto;
    const Execucao o = Host({"--database", Banco(), "--output", (pasta / "opcao").string()});
    EXPECT_EQ(o.saida, 0) << o.texto;
    EXPECT_TRUE(fs::exists(pasta / "opcao" / "Relação Inconsistências Contabilização-1.pdf"));
    EXPECT_FALSE(fs::exists(configurada / "Relação Inconsistências Contabilização-2.pdf"));
}

TEST_F(HostFailures, ADatabaseTheHostDidNotCreateIsUsedAsItIs) {
    setenv("MORVA_SQL_PASSWORD", "morva-demo", 1);
    const std::string outro = (pasta / "outro.db").string();
    const Execucao criado = Sql({"--create-database", "--create", "--user", "VENDAS", outro,
                                 Arquivo("s.sql", "select 1 from dual;\n")});
    ASSERT_EQ(criado.saida, 0) << criado.texto;
    const Execucao e = Host({"--database", outro, "--output", (pasta / "impressos").string()});
    EXPECT_EQ(e.saida, 1) << e.texto;
    EXPECT_NE(e.texto.find("usado como está"), std::string::npos) << e.texto;
    EXPECT_EQ(e.texto.find("banco de demonstração do programa"), std::string::npos)
        << "only the host's own demo database is announced as one\n" << e.texto;
    // The run stopped: the script's steps it never reached are one failure with their lines.
    EXPECT_NE(e.texto.find("FALHA: a demonstração parou"), std::string::npos) << e.texto;
    const auto passos = host::LeRoteiro(host::kRoteiroDemonstracao);
    std::string linhas;
    for (const host::PassoRoteiro& p : passos)
        linhas += (linhas.empty() ? "" : ", ") + std::to_string(p.linha);
    const std::string n = std::to_string(passos.size());
    EXPECT_NE(e.texto.find("FALHA: " + n + " passos do roteiro não rodaram (linhas " + linhas + ")"),
              std::string::npos)
        << e.texto;
    EXPECT_EQ(e.texto.find("o passo não rodou"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("; do roteiro: 0 de " + n + " rodaram"), std::string::npos) << e.texto;
    const Execucao tabelas =
        Sql({"--user", "VENDAS", outro, Arquivo("t.sql", "select count(*) n from all_tables;\n")});
    EXPECT_EQ(tabelas.texto, "N\n0\n(1 row)\n") << "no demo schema was installed into it";

    // A file that is not a database at all is refused by its path and left unchanged.
    const std::string texto = Arquivo("texto.db", "não é banco de dados nenhum, só texto\n");
    const Execucao t = Host({"--database", texto, "--output", (pasta / "impressos").string()});
    EXPECT_EQ(t.saida, 1);
    EXPECT_NE(t.texto.find(texto), std::string::npos) << t.texto;
    EXPECT_EQ(Le(texto), "não é banco de dados nenhum, só texto\n");
}

// A demo database made when one batch of the shipment was of another plant: the run moves it to the
// company's plant, and the prints stamp both batches.
TEST_F(HostFailures, TheBatchOfAnotherPlantOfAnEarlierDemoIsStampedToo) {
    setenv("MORVA_SQL_PASSWORD", "morva-demo", 1);
    const Execucao u = Sql({"--user", "VENDAS", Banco(),
                            Arquivo("l.sql", "update morva_pcp.lote_entrada set codigo_sif = '3310', "
                                             "tipo_documento = null, numero_documento = null "
                                             "where id_lote_entrada = 9002;\n")});
    ASSERT_EQ(u.saida, 0) << u.texto;
    const Execucao e = Host({"--database", Banco(), "--output", (pasta / "impressos").string()});
    ASSERT_EQ(e.saida, 0) << e.texto;
    EXPECT_NE(e.texto.find("lote 9002 da remessa de demonstração: planta da empresa (SIF 4521)"),
              std::string::npos)
        << e.texto;
    EXPECT_NE(e.texto.find("2 de 2 lotes do romaneio 900 com tipo e número de documento"), std::string::npos)
        << e.texto;
}

TEST_F(HostFailures, AWindows1252ByteInTheCompanyNameKeepsTheWholeReportPage) {
    // Another program of the installation wrote the name in its own code page: the console refuses
    // such text, so the byte goes in straight through SQLite.
    const Execucao u = Roda("/usr/bin/sqlite3", {Banco(), "update \"MORVA_FIS.EMPRESA\" set RAZAO_SOCIAL = "
                                                          "'Frigor' || CAST(X'ED' AS TEXT) || 'fico Quenlivaro' "
                                                          "where CODIGO_EMPRESA = 1"});
    ASSERT_EQ(u.saida, 0) << u.texto;
    const Execucao e = Host({"--database", Banco(), "--output", (pasta / "impressos").string()});
    ASSERT_EQ(e.saida, 0) << e.texto;
    const fs::path pdf = pasta / "impressos" / "Relação Inconsistências Contabilização-1.pdf";
    const Execucao texto = Roda("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"});
    ASSERT_EQ(texto.saida, 0) << texto.texto;
    for (const char* trecho : {"Empresa:", "FRIGOR", "QUENLIVARO", "Período:",
                               "Conta contábil do cliente 1042", "Histórico padrão 77 inexistente."})
        EXPECT_NE(texto.texto.find(trecho), std::string::npos) << trecho << "\n" << texto.texto;
}

TEST_F(HostFailures, RunsAtTheSameTimeIntoOneFolderEachGetAndListTheirOwnFiles) {
    constexpr int kExecucoes = 8;
    const fs::path saida = pasta / "comum";
    std::vector<FILE*> abertos;
    for (int i = 0; i < kExecucoes; ++i) {
        const fs::path banco = pasta / ("banco-" + std::to_string(i) + ".db");
        fs::copy_file(Banco(), banco);
        abertos.push_back(::popen(
            Comando(MORVA_HOST_PROGRAM, {"--database", banco.string(), "--output", saida.string()}).c_str(),
            "r"));
    }
    std::set<std::string> todos;
    // Every run prints the same documents: as many files as the first run lists.
    std::size_t porExecucao = 0;
    const std::regex impresso(R"(impresso: (.*))");
    for (FILE* p : abertos) {
        const Execucao e = Fecha(p);
        EXPECT_EQ(e.saida, 0) << e.texto;
        std::vector<std::string> meus;
        std::istringstream linhas(e.texto);
        for (std::string l; std::getline(linhas, l);) {
            std::smatch m;
            if (std::regex_search(l, m, impresso)) meus.push_back(m[1]);
        }
        if (porExecucao == 0) porExecucao = meus.size();
        EXPECT_GE(meus.size(), 2u) << e.texto;
        EXPECT_EQ(meus.size(), porExecucao) << e.texto;
        for (const std::string& f : meus)
            EXPECT_TRUE(todos.insert(f).second) << f << " listed by two runs";
    }
    EXPECT_EQ(todos.size(), porExecucao * kExecucoes);
    // Each run's print files and its own export of the order list, none overwritten.
    int impressos = 0, exportados = 0;
    for (const fs::directory_entry& f : fs::directory_iterator(saida))
        ++(f.path().extension() == ".xlsx" ? exportados : impressos);
    EXPECT_EQ(impressos, static_cast<int>(porExecucao) * kExecucoes);
    EXPECT_EQ(exportados, kExecucoes);
}

TEST_F(HostFailures, HelpGivesEachOptionItsDefaultAndTheScriptsWords) {
    const Execucao e = Host({"--help"});
    EXPECT_EQ(e.saida, 0);
    for (const char* trecho : {"--database ARQUIVO",
                               "morva-demo.db",
                               "--output PASTA",
                               "print.output_dir",
                               "--user USUARIO",
                               "padrão: VENDAS",
                               "demo.password",
                               "--script ROTEIRO",
                               "--interactive",
                               "dialogo ok|cancelar|sim|nao",
                               "dialogo texto <texto>",
                               "janela <nome> <ação>",
                               "clica <controle>",
                               "menu <item>",
                               "resultado ok|cancelar",
                               "digita <controle> <texto>",
                               "tecla <controle> <tecla>",
                               "linha <grade> <n>",
                               "marca <caixa> sim|nao",
                               "escolhe <lista> <item>",
                               "guarda <controle> <NOME>",
                               "confere <controle> <texto>",
                               "$ENTREGA",
                               // What each demo user's run shows, and where the default script is.
                               "VENDAS: a demonstração inteira",
                               "GERENTE: a mesma demonstração",
                               "CONSULTA: só lê",
                               "Um roteiro próprio traz todos",
                               "--print-script"})
        EXPECT_NE(e.texto.find(trecho), std::string::npos) << trecho << "\n" << e.texto;
    // Every verb the script reads, with its words.
    for (const host::VerboRoteiro& v : host::VerbosRoteiro())
        EXPECT_NE(e.texto.find("  " + std::string(v.nome) + " " + v.ajuda), std::string::npos) << v.nome;
}

TEST_F(HostFailures, PrintScriptWritesTheDefaultScript) {
    const Execucao e = Host({"--print-script"});
    EXPECT_EQ(e.saida, 0);
    EXPECT_EQ(e.texto, host::kRoteiroDemonstracao);
}

TEST_F(HostFailures, AMissingSettingsFileIsRefusedInTheTranscriptsLanguage) {
    struct Caso {
        fs::path arquivo;
        const char* diz;
    };
    for (const Caso& c : {Caso{pasta / "nao-existe.ini", "não foi possível ler o arquivo de configuração"},
                          Caso{pasta, "é uma pasta, não um arquivo"}}) {
        setenv("MORVA_CONFIG", c.arquivo.c_str(), 1);
        const Execucao e = Host({"--database", Banco(), "--output", (pasta / "impressos").string()});
        unsetenv("MORVA_CONFIG");
        EXPECT_EQ(e.saida, 1);
        EXPECT_NE(e.texto.find(c.arquivo.string()), std::string::npos) << e.texto;
        EXPECT_NE(e.texto.find(c.diz), std::string::npos) << e.texto;
        EXPECT_NE(e.texto.find("(MORVA_CONFIG)"), std::string::npos) << e.texto;
    }
}

} // namespace
