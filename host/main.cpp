// morva-host, the stand-in for the host application: opens (or creates) the demo database, logs
// in, hands its session to the order-entry library and calls its exports in the host's order,
// printing a transcript of each step. Dialogs are answered from a script or on the terminal.
#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "host/DemoMelvanta.h"
#include "host/Roteiro.h"
#include "host/U_CertificadoInspecao.h"
#include "platform/core/Settings.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Clipbrd.h"
#include "server/Session.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

struct Opcoes {
    std::filesystem::path banco;
    std::filesystem::path biblioteca;
    std::filesystem::path impressos;
    std::string roteiro;
    std::string usuario = "VENDAS";
    bool interativo = false;
};

// Every print export and the host window it takes.
struct ExportacaoImpressao {
    const char* nome;
    bool avulsa;
};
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

std::filesystem::path PastaDoPrograma(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return exe.parent_path();
}

void Uso() {
    std::cout << "uso: morva-host [--database ARQUIVO] [--library libkortavo.so] [--output PASTA]\n"
                 "                 [--user USUARIO] [--script ROTEIRO | --interactive]\n"
                 "  --script       respostas às perguntas e janelas da biblioteca, uma por linha\n"
                 "                 (sem ele, o roteiro da demonstração)\n"
                 "  --interactive  as respostas são digitadas no terminal\n";
}

bool LeOpcoes(int argc, char** argv, Opcoes& o) {
    const std::filesystem::path pasta = PastaDoPrograma(argv[0]);
    o.banco = pasta.parent_path() / "demo" / "morva-demo.db";
    o.biblioteca = pasta.parent_path() / "lib" / "libkortavo.so";
    o.impressos = pasta.parent_path() / "demo" / "impressos";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("falta o valor de " + a);
            return argv[++i];
        };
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
        else if (a == "--help" || a == "-h")
            return false;
        else
            throw std::runtime_error("opção desconhecida: " + a);
    }
    return true;
}

// The host's hand-over rows: one "*BDE*" row per connection parameter, in their order.
void EscreveSessao(server::Session& s, const Opcoes& o, const server::Database& db, int idioma,
                   Transcricao& t) {
    struct Linha {
        std::string chave, valor;
        bool segredo;
    };
    const std::vector<Linha> linhas = {
        {"SERVER NAME", db.path(), false}, {"USER NAME", o.usuario, false},
        {"PASSWORD", SenhaDemo(), true},   {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT", false},
        {"DEFAULT COMPANY", "1", false},   {"LANGUAGE", std::to_string(idioma), false},
    };
    s.execute("DELETE FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'");
    int ordem = 0;
    for (const Linha& l : linhas) {
        s.execute(
            "INSERT INTO MORVA.MORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
            {{"NAME", "*BDE*" + l.chave}, {"C_VALUE", l.valor}, {"N_VALUE", ++ordem}});
        t.Linha("*BDE*" + l.chave + " = " + (l.segredo ? std::string("********") : l.valor));
    }
}

std::int64_t LinhasBDE(server::Session& s) {
    return s.execute("SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'")
        .result.rows.at(0)
        .at(0)
        .asInteger();
}

// The language the library's windows are in: its dispatcher, found on its data module.
std::string IdiomaDaBiblioteca(const Biblioteca& b) {
    rtl::TComponent* modulo = *b.Simbolo<rtl::TComponent*>("_ZN7kortavo18DataModule_LibraryE");
    auto* d = modulo == nullptr
                  ? nullptr
                  : dynamic_cast<rtl::TsiLangDispatcher*>(modulo->FindComponent("siLangDispatcher_Main"));
    if (d == nullptr) return "(sem dispatcher)";
    static const char* const nomes[] = {"português", "espanhol", "inglês"};
    const int n = d->ActiveLanguage();
    return std::to_string(n) + (n >= 1 && n <= 3 ? std::string(" (") + nomes[n - 1] + ")" : "");
}

// An event of the library that fails, as its windows' events do: the error goes to the library's
// application object, whose handler is the error window once DBSync has run.
void EventoDaBiblioteca(rtl::TApplication* aplicacao, const std::function<void()>& evento) {
    rtl::Dispatch(aplicacao, evento);
}

template <class F> void Tenta(Transcricao& t, F&& chamada) {
    try {
        chamada();
        t.Linha("retornou sem erro");
    } catch (const std::exception& e) {
        t.Linha(std::string("erro devolvido ao programa: ") + e.what());
    }
}

int Executa(const Opcoes& o) {
    rtl::Settings::Instance().Set("print.output_dir", o.impressos.string());
    std::filesystem::create_directories(o.impressos);
    Transcricao t(std::cout, o.impressos);
    std::cout << "morva-host: o programa hospedeiro da biblioteca de pedidos\n";

    std::string textoRoteiro = kRoteiroDemonstracao;
    if (!o.roteiro.empty()) {
        std::ifstream in(o.roteiro);
        if (!in) throw std::runtime_error("não foi possível ler o roteiro " + o.roteiro);
        std::stringstream s;
        s << in.rdbuf();
        textoRoteiro = s.str();
    }
    Respondedor respondedor(t, o.interativo ? std::deque<PassoRoteiro>{} : LeRoteiro(textoRoteiro),
                            o.interativo, std::cin);
    rtl::TApplication aplicacao;
    aplicacao.Title = "morva-host";

    t.Passo("Banco de dados");
    auto db = AbreBancoDemo(o.banco, t);

    t.Passo("Login");
    auto sessao = server::Session::connect(db, o.usuario, SenhaDemo());
    t.Linha("usuário " + sessao->user() + " conectado");

    t.Passo("Linhas de entrega da sessão em morva.morva_session");
    EscreveSessao(*sessao, o, *db, 1, t);

    t.Passo("Carga da biblioteca");
    Biblioteca kortavo(o.biblioteca.string());
    t.Linha("carregada: " + o.biblioteca.string());
    auto* dbSync = kortavo.Simbolo<DBSyncFn>("DBSync");
    auto* exDigitacao = kortavo.Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    auto* libExit = kortavo.Simbolo<LibExitFn>("LibExit");
    // The library's application object, which owns its windows and receives their events' errors.
    rtl::TApplication* aplicacaoBiblioteca =
        *kortavo.Simbolo<rtl::TApplication*>("_ZN7kortavo11ApplicationE");

    t.Passo("DBSync com a sessão do programa");
    dbSync(nullptr, sessao->handle(), nullptr);
    t.Linha("linhas *BDE* que restaram: " + std::to_string(LinhasBDE(*sessao)));
    t.Linha("idioma da biblioteca: " + IdiomaDaBiblioteca(kortavo));

    t.Passo("Troca de idioma: novas linhas com LANGUAGE=3 e um segundo DBSync");
    EscreveSessao(*sessao, o, *db, 3, t);
    dbSync(nullptr, sessao->handle(), nullptr);
    t.Linha("linhas *BDE* que restaram: " + std::to_string(LinhasBDE(*sessao)));
    t.Linha("idioma da biblioteca: " + IdiomaDaBiblioteca(kortavo));

    t.Passo("Ex_F_DigitacaoPedido, modal e não modal");
    for (unsigned char modal : {1, 0}) {
        t.Linha(std::string(modal ? "modal:" : "não modal:"));
        Tenta(t, [&] { exDigitacao(nullptr, modal); });
    }

    t.Passo("Exportações de impressão com a janela de certificado do programa");
    TF_CertificadoInspecao* certificado = nullptr;
    TF_CertificadoInspecaoAvulsa* avulsa = nullptr;
    aplicacao.CreateForm(certificado);
    aplicacao.CreateForm(avulsa);
    int indisponiveis = 0;
    for (const ExportacaoImpressao& e : kImpressoes) {
        try {
            if (e.avulsa)
                kortavo.Simbolo<void(TF_CertificadoInspecaoAvulsa*&)>(e.nome)(avulsa);
            else
                kortavo.Simbolo<void(TF_CertificadoInspecao*&)>(e.nome)(certificado);
            t.Linha(std::string(e.nome) + ": impresso");
        } catch (const std::exception& err) {
            ++indisponiveis;
            t.Linha(std::string(e.nome) + ": " + err.what());
        }
    }
    t.Linha(std::to_string(indisponiveis) + " de " + std::to_string(std::size(kImpressoes)) +
            " documentos ainda não podem ser impressos");

    t.Passo("Um erro do banco num evento da biblioteca chega à janela de erro");
    rtl::Clipboard()->Clear();
    EventoDaBiblioteca(aplicacaoBiblioteca, [&] {
        sessao->execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Cliente 1042 bloqueado: limite de crédito "
                        "excedido.'); END;");
    });
    if (rtl::Clipboard()->HasText()) {
        t.Linha("informações técnicas copiadas:");
        std::istringstream copia(rtl::Clipboard()->AsText());
        for (std::string linha; std::getline(copia, linha);) {
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            t.Linha("  " + linha);
        }
    }

    t.Passo("Um erro da contabilização on-line (CTB_ONLINE) lista as inconsistências");
    sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    sessao->execute(
        "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TRUNC(SYSDATE), 'NFS 1001', "
        "'NFS', '1001', 'Conta contábil do cliente 1042 não informada.'); END;");
    sessao->execute(
        "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TRUNC(SYSDATE), 'NFS 1002', "
        "'NFS', '1002', 'Histórico padrão 77 inexistente.'); END;");
    EventoDaBiblioteca(aplicacaoBiblioteca, [&] {
        sessao->execute(
            "BEGIN RAISE_APPLICATION_ERROR(-20001, 'CTB_ONLINE: lançamento contábil recusado.'); END;");
    });
    t.Linha("inconsistências que restaram no servidor: " +
            std::to_string(sessao->execute("SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")
                               .result.rows.at(0)
                               .at(0)
                               .asInteger()));

    t.Passo("LibExit");
    libExit();
    t.Linha("instâncias liberadas e tratador de exceções desligado");
    t.Linha("um erro depois do LibExit vai à caixa da plataforma, não à janela de erro:");
    EventoDaBiblioteca(aplicacaoBiblioteca, [] { throw rtl::Exception("Erro depois do LibExit"); });

    DemoMelvanta(t, db, o.usuario, o.biblioteca.parent_path());

    t.Passo("Descarga da biblioteca");
    kortavo.Descarrega();
    t.Linha("descarregada");
    rtl::FreeAndNil(certificado);
    rtl::FreeAndNil(avulsa);
    t.Impressos();
    if (respondedor.Restantes() > 0)
        t.Linha("passos do roteiro não usados: " + std::to_string(respondedor.Restantes()));
    std::cout << "\nfim da demonstração\n";
    return 0;
}

} // namespace
} // namespace host

int main(int argc, char** argv) {
    try {
        host::Opcoes opcoes;
        if (!host::LeOpcoes(argc, argv, opcoes)) {
            host::Uso();
            return 0;
        }
        return host::Executa(opcoes);
    } catch (const std::exception& e) {
        std::cerr << "morva-host: " << e.what() << "\n";
        return 1;
    }
}
