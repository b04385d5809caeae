// morva-host, the stand-in for the host application: opens (or creates) the demo database, logs
// in, hands its session to the order-entry library and calls its exports in the host's order,
// printing a transcript of each step. Dialogs are answered from a script or on the terminal. The
// run ends with a non-zero status when anything failed: a script step that did not run, a window
// nobody scripted, a print that did not come out.
#include "host/BancoDemo.h"
#include "host/DemoContratos.h"
#include "host/DemoMelvanta.h"
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/TransacaoDaChamada.h"
#include "host/VezNoBanco.h"
#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"
#include "platform/core/Settings.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Clipbrd.h"
#include "server/settings/CoreDumps.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

// The numbered steps of a whole run.
constexpr int kPassosDaDemonstracao = 24;

// Every print export and the host window it takes.
struct ExportacaoImpressao {
    // Serves as both the symbol looked up in the library and the label of the transcript line, so
    // it has to match the exported name exactly.
    const char* nome;
    // Decides which window type the looked-up function is called with. It has to agree with the
    // export's real signature, because the symbol is cast to whatever type this flag selects.
    bool avulsa;
};
// Exports run in this order, and the closing count takes its total from the size of this table, so
// a new entry needs no other change.
const ExportacaoImpressao kImpressoes[] = {
    {"ex_impressao_certificado_sanitario_avulso_quenlivaro", true},
    {"ex_impressao_certificado_sanitario_talovrin", false},
    {"ex_impressao_certificado_sanitario_talovrinnorte", false},
    {"ex_impressao_certificado_sanitario_quenlivaro", false},
    {"ex_impressao_certificado_sanitario_pelvoro", false},
    {"ex_impressao_certificado_sanitario_kelmora", false},
    {"ex_impressao_certificado_sanitario_kelmora_osmerado", false},
    {"ex_impressao_certificado_sanitario_kelmora_kuvelina", false},
    {"ex_ImpressaoCertificadoSanitarioKelmoraDurbo", false},
    {"ex_impressao_certificado_sanitario_dunvek", false},
    {"ex_impressao_certificado_sanitario_dunvek_para", false},
    {"ex_impressao_certificado_sanitario_varnisco", false},
    {"ex_impressao_certificado_sanitario_selvir", false},
    {"ex_impressao_certificado_sanitario_dorvanil", false},
    {"ex_impressao_certificado_sanitario_brimosa", false},
    {"ex_impressao_certificado_sanitario_olvenco", false},
    {"ex_impressao_certificado_sanitario_wqnbeef", false},
    {"ex_impressao_certificado_sanitario_qzt_alimentos", false},
    {"ex_impressao_guia_transito_avulso_quenlivaro", true},
    {"ex_impressao_guia_transito_talovrin", false},
    {"ex_impressao_guia_transito_talovrinnorte", false},
    {"ex_impressao_guia_transito_fenlusca", false},
    {"ex_impressao_guia_transito_quenlivarobeef", false},
    {"ex_ImpressaoGuiaTransitoPelvoro", false},
    {"ex_impressao_guia_transito_lorvantis", false},
    {"ex_impressao_guia_transito_kelmora", false},
    {"ex_impressao_guia_transito_kelmora_osmerado", false},
    {"ex_ImpressaoGuiaTransitoKelmoraDurbo", false},
    {"ex_impressao_guia_transito_trelmavok", false},
    {"ex_impressao_guia_transito_dunvek", false},
    {"ex_impressao_guia_transito_dunvek_para", false},
    {"ex_ImpressaoGuiaTransitoZimbet", false},
    {"ex_impressao_guia_transito_zimbet_pentrovilan", false},
    {"ex_impressao_guia_transito_durbo", false},
    {"ex_impressao_guia_transito_dorvanil", false},
    {"ex_impressao_guia_transito_olvenco", false},
    {"ex_impressao_guia_transito_wqnbeef", false},
    {"ex_impressao_guia_transito_qzt_alimentos", false},
};

// The kernel's link gives the real path of the running program, even when it was started through
// PATH or a symbolic link. Only when the link cannot be read is argv[0] resolved against the
// current directory.
std::filesystem::path PastaDoPrograma(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return exe.parent_path();
}

// Needs `padrao` already filled, since the help text quotes its paths; main calls this only after
// LeOpcoes has set them.
void Uso(const Opcoes& padrao) {
    std::cout << "uso: morva-host [opções]\n"
                 "  --database ARQUIVO   o banco de dados (padrão: "
              << padrao.banco.string()
              << ").\n"
                 "                       Criado com o esquema e os dados de demonstração quando não existe;\n"
                 "                       só um banco criado assim recebe os arquivos de esquema novos.\n"
                 "  --library ARQUIVO    a biblioteca carregada (padrão: "
              << padrao.biblioteca.string()
              << ")\n"
                 "  --output PASTA       pasta dos documentos impressos (.txt e .pdf de cada trabalho).\n"
                 "                       Padrão: a configuração print.output_dir (MORVA_PRINT_OUTPUT_DIR),\n"
                 "                       e sem ela "
              << padrao.impressos.string()
              << "\n"
                 "  --user USUARIO       o usuário que entra (padrão: VENDAS; também GERENTE e CONSULTA).\n"
                 "                       A senha é a configuração demo.password (padrão morva-demo).\n"
                 "                       VENDAS: a demonstração inteira como o vendedor, com o pedido novo\n"
                 "                       digitado, gravado, fechado e impresso; GERENTE o confirma como\n"
                 "                       segundo usuário.\n"
                 "                       GERENTE: a mesma demonstração como o gerente; o segundo usuário\n"
                 "                       que confirma é VENDAS.\n"
                 "                       CONSULTA: só lê; as janelas como ele as vê, o banco recusa\n"
                 "                       (ORA-01031) o que ele não pode gravar e cada recusa é uma linha\n"
                 "                       da transcrição, não uma falha; seu roteiro não digita pedido novo.\n"
                 "                       A preparação de cada passo o programa grava com uma sessão sua.\n"
                 "  --script ROTEIRO     as respostas às perguntas e janelas da biblioteca, uma por linha\n"
                 "                       (padrão: o roteiro da demonstração). Um roteiro próprio traz todos\n"
                 "                       os passos, também os que não muda: --print-script mostra o padrão.\n"
                 "  --print-script       escreve o roteiro da demonstração e termina\n"
                 "  --interactive        as respostas são digitadas no terminal (não com --script)\n"
                 "  --help               este texto\n"
                 "A transcrição na saída é o registro da execução. O programa termina com 0 quando tudo\n"
                 "correu, e com 1 depois da transcrição quando algo falhou (um passo do roteiro que não\n"
                 "rodou, uma janela sem passo, uma impressão que não saiu, um erro).\n\n"
              << kAjudaRoteiro;
    // The verbs come from the list VerbosRoteiro returns, so a verb added there shows up in the
    // help without an edit here.
    for (const VerboRoteiro& v : VerbosRoteiro())
        std::cout << "  " << v.nome << " " << v.ajuda << "\n";
}

// The settings file the environment names, checked before the settings read it, so that what is
// wrong with it is said in the transcript's language.
void ConfereConfiguracao() {
    // Unset and empty both mean that no file was named, and there is nothing to check.
    const char* caminho = std::getenv("MORVA_CONFIG");
    if (caminho == nullptr || *caminho == '\0') return;
    std::error_code ec;
    // Tested before the open because on Linux a directory can be opened for reading, and the
    // stream test below would then let it through.
    if (std::filesystem::is_directory(caminho, ec))
        throw std::runtime_error(std::string("o arquivo de configuração ") + caminho +
                                 " (MORVA_CONFIG) é uma pasta, não um arquivo");
    // Opened only to learn whether it can be read; no content is taken from this stream.
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("não foi possível ler o arquivo de configuração ") + caminho +
                                 " (MORVA_CONFIG): " +
                                 (std::filesystem::exists(caminho, ec) ? "sem permissão de leitura" : "não existe"));
    // Touching the settings here, after the checks, makes an error they throw about the file's
    // content surface before the options are read.
    rtl::Settings::Instance();
}

// False when the options ask for the help.
bool LeOpcoes(int argc, char** argv, Opcoes& o, Opcoes& padrao) {
    // Defaults hang from the parent of the program's folder: for /opt/morva/bin/morva-host the
    // database is /opt/morva/demo/morva-demo.db and the library /opt/morva/lib/libkortavo.so.
    const std::filesystem::path pasta = PastaDoPrograma(argv[0]);
    o.banco = pasta.parent_path() / "demo" / "morva-demo.db";
    o.biblioteca = pasta.parent_path() / "lib" / "libkortavo.so";
    // Copied before the arguments are read, so that the help shows the defaults even when options
    // before --help changed `o`.
    padrao = o;
    // Set in `padrao` alone. `o.impressos` stays empty unless --output fills it, and the test
    // after the loop relies on that to know whether the setting applies.
    padrao.impressos = pasta.parent_path() / "demo" / "impressos";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's own index: with --user at i = 1 the value is read at 2, and the loop
        // goes on at 3. An option that ends the command line throws instead of reading past argv.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("falta o valor de " + a);
            return argv[++i];
        };
        // A repeated option overwrites the earlier value. The user name is upper-cased, so
        // "gerente" enters as GERENTE, and --help returns at once, leaving the arguments after it
        // unread.
        if (a == "--database")
            o.banco = valor();
        else if (a == "--library")
            o.biblioteca = valor();
        else if (a == "--output")
            o.impressos = valor();
        else if (a == "--user")
            o.usuario = rtl::UpperCase(valor());
        else if (a == "--script")
            o.roteiro = valor();
        else if (a == "--interactive")
            o.interativo = true;
        else if (a == "--print-script")
            o.mostraRoteiro = true;
        else if (a == "--help" || a == "-h")
            return false;
        else
            throw std::runtime_error("opção desconhecida: " + a + " (veja --help)");
    }
    // Printing the script needs neither answers nor an output folder, so the checks and the
    // settings lookup below are skipped.
    if (o.mostraRoteiro) return true;
    if (o.interativo && !o.roteiro.empty())
        throw std::runtime_error(
            "--script e --interactive não vão juntos: as respostas vêm de um ou de outro");
    if (o.impressos.empty()) {
        // The setting holds unless --output is given.
        const std::string configurada = rtl::Settings::Instance().Get("print.output_dir", "");
        // Precedence is --output, then a non-empty print.output_dir, then the folder beside the
        // demo database.
        o.impressos = configurada.empty() ? padrao.impressos : std::filesystem::path(configurada);
    }
    return true;
}

// The script's text: a readable file with at least one step.
std::deque<PassoRoteiro> CarregaRoteiro(const Opcoes& o) {
    // With answers typed at the terminal an empty script is expected, unlike a script file without
    // steps, which is an error below.
    if (o.interativo) return {};
    // This is the first choice only: Executa exchanges it for the read-only script once the login
    // shows that the user cannot write.
    if (o.roteiro.empty()) return LeRoteiro(kRoteiroDemonstracao);
    std::error_code ec;
    // The error-code overload makes a path that cannot be examined count as not being a regular
    // file, so the message is this one and not a filesystem exception.
    if (!std::filesystem::is_regular_file(o.roteiro, ec))
        throw std::runtime_error(
            "o roteiro " + o.roteiro +
            (std::filesystem::is_directory(o.roteiro, ec) ? " é uma pasta, não um arquivo" : " não existe"));
    std::ifstream in(o.roteiro, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // A failed open leaves the fail bit set without end of file, which is what this catches. An
    // empty file marks only `s` as failed, so it passes here and is refused below for having no
    // steps.
    if (!in && !in.eof()) throw std::runtime_error("não foi possível ler o roteiro " + o.roteiro);
    std::deque<PassoRoteiro> passos = LeRoteiro(s.str());
    if (passos.empty()) throw std::runtime_error("o roteiro " + o.roteiro + " não tem nenhum passo");
    return passos;
}

// The host's hand-over rows: one "*BDE*" row per connection parameter, in their order.
void EscreveSessao(Demonstracao& d, int idioma) {
    // `segredo` affects only the transcript; the row in the table gets the real value either way.
    struct Linha {
        std::string chave, valor;
        bool segredo;
    };
    // The position in this list becomes N_VALUE, so reordering the entries changes the rows:
    // SERVER NAME gets 1 and LANGUAGE gets 6.
    const std::vector<Linha> linhas = {
        {"SERVER NAME", d.banco->path(), false}, {"USER NAME", d.opcoes.usuario, false},
        {"PASSWORD", SenhaDemo(), true},         {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT", false},
        {"DEFAULT COMPANY", "1", false},         {"LANGUAGE", std::to_string(idioma), false},
    };
    // Rows left from an earlier hand-over go first, so the second call, which changes the
    // language, does not leave two rows for one parameter. In LIKE the asterisks are literal and
    // only the percent sign is a wildcard.
    d.sessao->execute("DELETE FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'");
    int ordem = 0;
    for (const Linha& l : linhas) {
        d.sessao->execute(
            "INSERT INTO MORVA.MORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
            {{"NAME", "*BDE*" + l.chave}, {"C_VALUE", l.valor}, {"N_VALUE", ++ordem}});
        // The mask has a fixed width, so the transcript does not show even the length of the
        // password.
        d.t.Linha("*BDE*" + l.chave + " = " + (l.segredo ? std::string("********") : l.valor));
    }
}

// Meant for a query that gives one row with a number in its first column; the checked `at` calls
// throw when there is no row or column.
std::int64_t Contagem(server::Session& s, const std::string& sql) {
    return s.execute(sql).result.rows.at(0).at(0).asInteger();
}

// The language the library's windows are in: its dispatcher, found on its data module.
std::string IdiomaDaBiblioteca(const Biblioteca& b) {
    // The symbol is a pointer variable, not a function, so it is dereferenced on each call to get
    // the module the library has at that moment, which may be null.
    rtl::TComponent* modulo = *b.Simbolo<rtl::TComponent*>("_ZN7kortavo18DataModule_LibraryE");
    // The cast also gives null when the component is missing or has another type, so both cases
    // end in the same text as a missing module.
    auto* d = modulo == nullptr
                  ? nullptr
                  : dynamic_cast<rtl::TsiLangDispatcher*>(modulo->FindComponent("siLangDispatcher_Main"));
    if (d == nullptr) return "(sem dispatcher)";
    static const char* const nomes[] = {"português", "espanhol", "inglês"};
    // Languages count from 1 while the array counts from 0: 3 gives "3 (inglês)", and a number
    // outside 1 to 3 is shown without a name.
    const int n = d->ActiveLanguage();
    return std::to_string(n) + (n >= 1 && n <= 3 ? std::string(" (") + nomes[n - 1] + ")" : "");
}

// ---- The host's own groups of steps --------------------------------------------------------------

void BancoELogin(Demonstracao& d) {
    d.t.Passo("Banco de dados");
    bool criado = false;
    // `criado` comes back from this call and decides further down whether the database still has
    // to be examined as a demo one.
    d.banco = AbreBancoDemo(d.opcoes.banco, d.t, criado);

    d.t.Passo("Login");
    d.sessao = server::Session::connect(d.banco, d.opcoes.usuario, SenhaDemo());
    d.t.Linha("usuário " + d.sessao->user() + " conectado");
    // A user the application lets neither insert, change nor delete: the run expects the database
    // to refuse its writes.
    // A database without the rights table (not the host's) has no such user.
    bool soLe = false;
    // The query may fail because the table does not exist. `soLe` then keeps its false value and
    // the user is treated as one who writes.
    try {
        // One row without a program has to carry all three prohibitions: a user with NO_INSERT and
        // NO_UPDATE at 1 but NO_DELETE at 0 counts zero and is not read-only.
        const auto direitos = d.sessao->execute(
            "SELECT COUNT(*) FROM MORVA.DIREITO_USUARIO WHERE USERNAME = :U AND PROGRAMA IS NULL "
            "AND NO_INSERT = 1 AND NO_UPDATE = 1 AND NO_DELETE = 1",
            {{"U", d.sessao->user()}});
        soLe = !direitos.result.rows.empty() && direitos.result.rows[0][0].asInteger() > 0;
    } catch (const server::OracleError&) {
        // Ends whatever the failed query left open, so the login goes on with a clean transaction.
        d.sessao->rollback();
    }
    // Recorded before the demo data and the later groups run, because the transcript's handling of
    // refusals and the choice of script both ask for it.
    d.t.SomenteLeitura(soLe);
    if (d.t.SomenteLeitura())
        d.t.Linha("o usuário só lê: as gravações que ele não pode fazer são recusadas pelo banco");
    // A database just created skips CompletaBancoDemo through the short circuit. For an existing
    // one its result decides whether the demo orders may be installed, so other databases do not
    // receive them.
    const bool demo = criado || CompletaBancoDemo(*d.banco, *d.sessao, d.t);
    if (demo) InstalaDemoPedidos(*d.banco, *d.sessao, d.t);

    d.t.Passo("Linhas de entrega da sessão em morva.morva_session");
    EscreveSessao(d, 1);
}

void CargaEDBSync(Demonstracao& d) {
    d.t.Passo("Carga da biblioteca");
    d.kortavo = std::make_unique<Biblioteca>(d.opcoes.biblioteca.string());
    d.t.Linha("carregada: " + d.opcoes.biblioteca.string());
    // The pointer's value is read once, at load, and kept for EventoDaBiblioteca. It belongs to
    // the library and must not be used after the library is unloaded.
    d.aplicacaoBiblioteca = *d.kortavo->Simbolo<rtl::TApplication*>("_ZN7kortavo11ApplicationE");
    auto* dbSync = d.kortavo->Simbolo<DBSyncFn>("DBSync");

    d.t.Passo("DBSync com a sessão do programa");
    // The library receives the handle of the host's own session, so what it does there shares the
    // transaction that TentaNaSessao later watches over.
    dbSync(nullptr, d.sessao->handle(), nullptr);
    d.t.Linha("linhas *BDE* que restaram: " +
              std::to_string(
                  Contagem(*d.sessao, "SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'")));
    d.t.Linha("idioma da biblioteca: " + IdiomaDaBiblioteca(*d.kortavo));

    d.t.Passo("Troca de idioma: novas linhas com LANGUAGE=3 e um segundo DBSync");
    // The whole set of rows is written again, not just LANGUAGE, since EscreveSessao clears and
    // refills it.
    EscreveSessao(d, 3);
    dbSync(nullptr, d.sessao->handle(), nullptr);
    d.t.Linha("linhas *BDE* que restaram: " +
              std::to_string(
                  Contagem(*d.sessao, "SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'")));
    d.t.Linha("idioma da biblioteca: " + IdiomaDaBiblioteca(*d.kortavo));
}

void DigitacaoDePedido(Demonstracao& d) {
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    d.t.Passo("Ex_F_DigitacaoPedido, modal e não modal");
    DemoPedidos(exDigitacao, d.opcoes.impressos, d.t);
}

void ExportacoesDeImpressao(Demonstracao& d, rtl::TApplication& aplicacao) {
    d.t.Passo("Exportações de impressão com a janela de certificado do programa");
    // The windows are owned through `d` and outlive this step; Executa frees them at the end of
    // the run, also when the run stops early.
    aplicacao.CreateForm(d.certificado);
    aplicacao.CreateForm(d.avulsa);
    int impressos = 0;
    for (const ExportacaoImpressao& e : kImpressoes) {
        // Taken anew for each export, so a failed delivery counts against the export that caused
        // it and not against the following ones.
        const int falhasAntes = d.t.FalhasDeImpressao();
        // Inside the loop, so that an export that throws, or whose symbol is not found, costs only
        // its own document and the rest still run.
        try {
            if (e.avulsa)
                ImprimeAvulsoComJanelaNova(d, aplicacao, e.nome,
                                           d.kortavo->Simbolo<void(TF_CertificadoInspecaoAvulsa*&)>(e.nome));
            else
                ImprimeComJanelaNova(d, aplicacao, e.nome, UsaSegundaImpressora(e.nome),
                                     d.kortavo->Simbolo<void(TF_CertificadoInspecao*&)>(e.nome));
            // Printed only when no delivery of the call failed, whatever the export did with the error.
            if (d.t.FalhasDeImpressao() == falhasAntes) {
                ++impressos;
                d.t.Linha(std::string(e.nome) + ": impresso");
            } else
                d.t.Linha(std::string(e.nome) + ": a impressão falhou");
        } catch (const std::exception& err) {
            // Keeps the first line of the message: "ORA-01031: x\nORA-06512: y" becomes
            // "ORA-01031: x". Without a line break, find gives npos and the text stays whole.
            const std::string erro = err.what();
            d.t.FalhaOuRecusa(std::string(e.nome) + ": " + erro.substr(0, erro.find('\n')));
        }
        // Runs after failures too, so it comes between one export and the next whatever the
        // outcome.
        d.t.Impressos();
    }
    d.t.Linha(std::to_string(impressos) + " de " + std::to_string(std::size(kImpressoes)) +
              " documentos impressos");
}

void ErroNaJanelaDeErro(Demonstracao& d) {
    d.t.Passo("Um erro do banco num evento da biblioteca chega à janela de erro");
    // Emptied first, so that text found afterwards was put there during this step and is not left
    // from an earlier one.
    rtl::Clipboard()->Clear();
    EventoDaBiblioteca(d.aplicacaoBiblioteca, [&] {
        d.sessao->execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Cliente 1042 bloqueado: limite de crédito "
                          "excedido.'); END;");
    });
    if (rtl::Clipboard()->HasText()) {
        d.t.Linha("informações técnicas copiadas:");
        std::istringstream copia(rtl::Clipboard()->AsText());
        // The lines are split at the line feed alone, so text with Windows line ends keeps a
        // carriage return that is cut off here.
        for (std::string linha; std::getline(copia, linha);) {
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            d.t.Linha("  " + linha);
        }
    }
}

void InconsistenciasContabeis(Demonstracao& d) {
    d.t.Passo("Um erro da contabilização on-line (CTB_ONLINE) lista as inconsistências");
    // The company selected here is the same 1 that both inconsistencies below are registered
    // under.
    d.sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    d.sessao->execute(
        "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TRUNC(SYSDATE), 'NFS 1001', "
        "'NFS', '1001', 'Conta contábil do cliente 1042 não informada.'); END;");
    d.sessao->execute(
        "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TRUNC(SYSDATE), 'NFS 1002', "
        "'NFS', '1002', 'Histórico padrão 77 inexistente.'); END;");
    // The error number is the one the previous step used; what differs is the CTB_ONLINE mark in
    // the message.
    EventoDaBiblioteca(d.aplicacaoBiblioteca, [&] {
        d.sessao->execute(
            "BEGIN RAISE_APPLICATION_ERROR(-20001, 'CTB_ONLINE: lançamento contábil recusado.'); END;");
    });
    // Counted after the event, so the number shows what its handling left in the table.
    d.t.Linha(
        "inconsistências que restaram no servidor: " +
        std::to_string(Contagem(*d.sessao, "SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")));
}

void SaidaEDescarga(Demonstracao& d) {
    d.t.Passo("LibExit");
    // Has to come before the unload, while the function still exists in memory. The event raised
    // next also needs the library loaded, since it goes through the library's application.
    d.kortavo->Simbolo<LibExitFn>("LibExit")();
    d.t.Linha("instâncias liberadas e tratador de exceções desligado");
    d.t.Linha("um erro depois do LibExit vai à caixa da plataforma, não à janela de erro:");
    EventoDaBiblioteca(d.aplicacaoBiblioteca, [] { throw rtl::Exception("Erro depois do LibExit"); });

    d.t.Passo("Descarga da biblioteca");
    // The Biblioteca object stays in `d` after this, and Executa calls Descarrega on it again at
    // the end, so the call has to accept being repeated.
    d.kortavo->Descarrega();
    d.t.Linha("descarregada");
}

// The run in a few lines: steps, script, printed files and their folder, the new order, failures.
void Resumo(Transcricao& t, Respondedor& respondedor, int passosDoRoteiro, bool interativo) {
    std::cout << "\nresumo:\n";
    // The total is a constant, not a count, so adding or removing a numbered step means changing
    // it too. A difference is only shown here and does not alter the exit status.
    std::cout << "  passos: " << t.Passos() << " de " << kPassosDaDemonstracao;
    if (!interativo)
        std::cout << "; do roteiro: " << respondedor.Rodados() << " de " << passosDoRoteiro << " rodaram";
    std::cout << "\n";
    std::cout << "  impressos: " << t.Documentos().size() << " arquivos em " << t.PastaImpressos().string() << "\n";
    // The variable is absent when no order was created, as with the read-only script; find is used
    // so that asking does not add it.
    const auto pedido = respondedor.Variaveis().find("PEDIDO");
    std::cout << "  pedido novo: "
              << (pedido == respondedor.Variaveis().end() ? std::string("nenhum") : pedido->second) << "\n";
    if (t.SomenteLeitura()) std::cout << "  gravações recusadas ao usuário que só lê: " << t.Recusas() << "\n";
    std::cout << "  falhas: " << t.Falhas().size() << "\n";
}

int Executa(const Opcoes& o) {
    // Loaded before anything else, so a bad script stops the run before a folder is created or the
    // database is opened.
    std::deque<PassoRoteiro> roteiro = CarregaRoteiro(o);
    // Writes the folder LeOpcoes settled on back into the setting, so that code asking the
    // settings gets the same folder as the transcript.
    rtl::Settings::Instance().Set("print.output_dir", o.impressos.string());
    std::filesystem::create_directories(o.impressos);
    Transcricao t(std::cout, o.impressos);
    std::cout << "morva-host: o programa hospedeiro da biblioteca de pedidos\n";
    Respondedor respondedor(t, std::move(roteiro), o.interativo, std::cin);
    rtl::TApplication aplicacao;
    aplicacao.Title = "morva-host";
    Demonstracao d{o, t, nullptr, nullptr, nullptr};
    // Points into `respondedor`, which is declared before `d` and therefore outlives it.
    d.variaveis = &respondedor.Variaveis();

    int status = 0;
    bool parou = false;
    try {
        // The main sequence: one line per group of steps, each in the run's turn on the database.
        // Groups borrow shared demo rows (an order opened, a right lent, a company's switch) and put
        // them back before they end; another run on the same database waits for its turn meanwhile.
        // A group that returned has decided its writes; what its sessions still hold is a read
        // snapshot, which would go stale while the other run has its turn and then refuse to write.
        const auto naVez = [&](const auto& grupo) {
            // Declared first so that it is destroyed last: the commits below happen while the turn
            // is still held, and an exception from the group also gives the turn back.
            const VezNoBanco vez(o.banco);
            if (d.retomaGateway) d.retomaGateway();
            grupo();
            // Either session can still be null: the host's exists only after the login, and the
            // preparation one is opened on first use by Preparo.
            for (server::Session* s : {d.sessao.get(), d.preparo.get()})
                if (s != nullptr && s->inTransaction()) s->commit();
        };
        naVez([&] { BancoELogin(d); });
        // Can be decided only after the login group has run, and before a group that needs
        // answers. A script of the user's own, or answers typed at the terminal, are left alone.
        if (t.SomenteLeitura() && !o.interativo && o.roteiro.empty()) {
            respondedor.UsaRoteiro(LeRoteiro(kRoteiroSomenteLeitura));
            t.Linha("roteiro: o do usuário que só lê (sem pedido novo)");
        }
        naVez([&] { CargaEDBSync(d); });
        naVez([&] { DemoContratos(d); });
        naVez([&] { DemoRegistro(d); });
        naVez([&] { DemoCep(d); });
        naVez([&] { DigitacaoDePedido(d); });
        naVez([&] { DemoRomaneio(d); });
        naVez([&] { DemoPedidoDetalhe(d); });
        naVez([&] { DemoPedidoComandos(d); });
        naVez([&] { DemoPedidoCabecalho(d); });
        naVez([&] { DemoPedidoItem(d); });
        naVez([&] { DemoCorteProduto(d); });
        naVez([&] { DemoPedidoCriterios(d); });
        naVez([&] { DemoPedidoFechamento(d); });
        naVez([&] { DemoLiberacaoPreco(d); });
        naVez([&] { DemoLiberacaoPrecoProduto(d); });
        naVez([&] { DemoDistribuicaoRede(d); });
        naVez([&] { DemoPedidoNovo(d); });
        naVez([&] { ExportacoesDeImpressao(d, aplicacao); });
        naVez([&] { DemoLotesDocumento(d); });
        naVez([&] { ErroNaJanelaDeErro(d); });
        naVez([&] { InconsistenciasContabeis(d); });
        // The last group that may use the order-entry library; the ones after it work without it.
        naVez([&] { SaidaEDescarga(d); });
        naVez([&] { DemoMelvanta(d.t, d.banco, o.usuario, o.biblioteca.parent_path()); });
        naVez([&] { DemoMelvantaImpressao(d); });
        naVez([&] { DemoMelvantaJobs(d); });
        naVez([&] { DemoMelvantaCredito(d); });
    } catch (const std::exception& e) {
        // Tells FalhasDosRestantes below that the remaining script steps were cut off by a stop
        // and not simply left over.
        parou = true;
        t.Falha(std::string("a demonstração parou: ") + e.what());
        // What the step that stopped left in the host's session is not kept.
        if (d.sessao) TransacaoDaChamada(*d.sessao, t, "o que o passo deixou na sessão").Desfaz();
    }
    // Needed for a run that stopped before its own unloading step; the pointer is null when it
    // stopped before the load.
    if (d.kortavo) d.kortavo->Descarrega();
    rtl::FreeAndNil(d.certificado);
    rtl::FreeAndNil(d.avulsa);
    t.Impressos();
    // Added up before the leftovers are reported, and taken from the Respondedor because the
    // script may have been exchanged after the login: 40 run and 2 left give 42.
    const int passosDoRoteiro = respondedor.Rodados() + respondedor.Restantes();
    // With an empty description the rollback adds no line to the transcript, but one that fails is
    // still recorded as a failure, in time for the test below.
    if (d.preparo) TransacaoDaChamada(*d.preparo, t, "").Desfaz();
    respondedor.FalhasDosRestantes(parou);
    // Only recorded failures change the status. Refusals to a read-only user are counted apart and
    // leave it at 0.
    if (!t.Falhas().empty()) {
        std::cout << "\nfalhas (" << t.Falhas().size() << "):\n";
        for (const std::string& f : t.Falhas())
            std::cout << "  " << f << "\n";
        status = 1;
    }
    Resumo(t, respondedor, passosDoRoteiro, o.interativo);
    std::cout << "\nfim da demonstração" << (status == 0 ? "" : ", com falhas") << "\n";
    return status;
}

} // namespace

// Commits the host's session as a side effect, so that the other session sees its writes and does
// not wait on its locks. Do not call it while that session holds work that may still need a
// rollback. The returned session belongs to `d`.
server::Session& Preparo(Demonstracao& d) {
    d.sessao->commit();
    if (!d.preparo) d.preparo = d.banco->ownerSession();
    return *d.preparo;
}

// All or nothing: the writes of `escreve` are committed together when it returns, and the caller
// still gets the exception when it does not.
void Prepara(Demonstracao& d, const std::function<void(server::Session&)>& escreve) {
    server::Session& s = Preparo(d);
    try {
        escreve(s);
        s.commit();
    } catch (...) {
        s.rollback();
        throw;
    }
}

// Gives the borrowed row back at the end of the scope, also when the step throws. The object
// should live inside one group, so that the row returns before the turn on the database passes on.
Emprestimo::~Emprestimo() {
    try {
        Prepara(d_, devolve_);
    } catch (const std::exception& e) {
        // An exception leaving a destructor would end the program, so it becomes a recorded
        // failure, which still makes the exit status 1.
        d_.t.Falha(std::string("a linha de demonstração emprestada ao passo não voltou: ") + e.what());
    }
}

// Swallows the exception and writes it as an ordinary line, so an error expected by the
// demonstration does not count as a failure. A caller that must know the outcome has to note it
// inside `chamada`.
void Tenta(Transcricao& t, const std::string& nome, const std::function<void()>& chamada) {
    try {
        chamada();
        t.Linha(nome + " retornou sem erro");
    } catch (const std::exception& e) {
        t.Linha(std::string("erro devolvido ao programa: ") + e.what());
    }
}

void TentaNaSessao(Demonstracao& d, const std::string& nome, const std::function<void()>& chamada) {
    // The host's own session holds nothing open while the library works.
    if (d.preparo) d.preparo->commit();
    // Built before the call, so that its destructor rolls back on an error, including an exception
    // of a type that Tenta does not catch.
    TransacaoDaChamada transacao(*d.sessao, d.t, "o que " + nome + " deixou por gravar");
    bool voltou = false;
    // Tenta does not say whether the call threw; the flag, set after the call, is the only sign
    // that it returned.
    Tenta(d.t, nome, [&] {
        chamada();
        voltou = true;
    });
    // Nothing is committed here: what the library left open stays in the session until the next
    // Preparo or the end of the group's turn commits it.
    if (voltou) transacao.Mantem();
}

// Running the function through the library's application, and not calling it directly, is what
// puts an error under that application's exception handling.
void EventoDaBiblioteca(rtl::TApplication* aplicacao, const std::function<void()>& evento) {
    rtl::Dispatch(aplicacao, evento);
}

} // namespace host

int main(int argc, char** argv) {
    // First of all, before the settings and the demo password are in memory where a dump could
    // hold them.
    server::DisableCoreDumps();
    try {
        host::Opcoes opcoes, padrao;
        // Comes before the options because LeOpcoes may already ask the settings for the output
        // folder.
        host::ConfereConfiguracao();
        if (!host::LeOpcoes(argc, argv, opcoes, padrao)) {
            host::Uso(padrao);
            return 0;
        }
        if (opcoes.mostraRoteiro) {
            // Nothing else goes to the output, so it can be redirected to a file, edited and given
            // back with --script.
            std::cout << host::kRoteiroDemonstracao;
            return 0;
        }
        return host::Executa(opcoes);
    } catch (const std::exception& e) {
        // Flushed first so that, when both streams go to the same place, the message comes after
        // the transcript written so far.
        std::cout.flush();
        std::cerr << "morva-host: " << e.what() << "\n";
        return 1;
    }
}
