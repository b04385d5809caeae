// What every group of the main job's steps works with: the options, the transcript, the database
// and session, the loaded library and the host's windows. A group of steps is one function
// "void DemoXxx(Demonstracao&)" in host/DemoXxx.cpp, declared below and called by one line of the
// main sequence in host/main.cpp.
#pragma once

#include "host/Biblioteca.h"
#include "host/Roteiro.h"
#include "server/Session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rtl {
class TApplication;
}

namespace host {

class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;

struct Opcoes {
    std::filesystem::path banco;
    std::filesystem::path biblioteca;
    std::filesystem::path impressos; // empty: the setting print.output_dir, else the demo folder
    std::string roteiro;
    std::string usuario = "VENDAS";
    bool interativo = false;
    bool mostraRoteiro = false; // --print-script
};

struct Demonstracao {
    const Opcoes& opcoes;
    Transcricao& t;
    std::shared_ptr<server::Database> banco;
    std::unique_ptr<server::Session> sessao;
    std::unique_ptr<Biblioteca> kortavo;
    rtl::TApplication* aplicacaoBiblioteca = nullptr; // owns the library's windows
    TF_CertificadoInspecao* certificado = nullptr;
    TF_CertificadoInspecaoAvulsa* avulsa = nullptr;
    // The host's stand-in registry gateway, up until the run ends.
    std::shared_ptr<void> gatewayCadastro = nullptr;
    // Writes this run's gateway address into the demo company's parameters again: another run on
    // the database writes its own in its turns, so each turn of this one starts with it.
    std::function<void()> retomaGateway = nullptr;
    // What the script's "guarda" kept so far (the number of the order it saved), and what the
    // steps give the script ($ENTREGA).
    VariaveisRoteiro* variaveis = nullptr;
    // The host's own session for its preparation of the steps (host/main.cpp, Preparo).
    std::unique_ptr<server::Session> preparo = nullptr;
};

// The host's own preparation of a step (demo rows, switches, a stand-in's address): written through
// a session of the host's own, not the user's, so a user who may only read still gets the windows.
// The user's session ends its transaction first, so its next statement sees what was written.
server::Session& Preparo(Demonstracao& d);
// Runs `escreve` on the preparation session and commits it; what failed is rolled back.
void Prepara(Demonstracao& d, const std::function<void(server::Session&)>& escreve);

// A shared demo row borrowed for a step (an order opened, a switch set): `devolve` puts it back on
// the preparation session when the step's scope ends, also when the step failed, so neither this
// run's later steps nor another run on the database find it borrowed.
class Emprestimo {
public:
    Emprestimo(Demonstracao& d, std::function<void(server::Session&)> devolve)
        : d_(d), devolve_(std::move(devolve)) {}
    ~Emprestimo();
    Emprestimo(const Emprestimo&) = delete;
    Emprestimo& operator=(const Emprestimo&) = delete;

private:
    Demonstracao& d_;
    std::function<void(server::Session&)> devolve_;
};

// Calls an export that may fail: the transcript says whether the call named `nome` returned or
// what it raised.
void Tenta(Transcricao& t, const std::string& nome, const std::function<void()>& chamada);

// The same for a call on the host's session: what a call that raised left unwritten in the session
// is rolled back, not committed by the host's next step.
void TentaNaSessao(Demonstracao& d, const std::string& nome, const std::function<void()>& chamada);

// An event of the library that fails, as its windows' events do: the error goes to the library's
// application object, whose handler is the error window once DBSync has run.
void EventoDaBiblioteca(rtl::TApplication* aplicacao, const std::function<void()>& evento);

// The sales-parameters list of libmelvanta.so connected for one company: `conduz` sets up what drives
// the windows and calls `abreLista` while it stands (host/ListaParametrosVenda.cpp).
void ListaParametrosVenda(Demonstracao& d, int empresa,
                          const std::function<void(const std::function<void()>& abreLista)>& conduz);

// Groups of steps written beside the host's own (one declaration each).

// One print with a fresh certificate window filled from the demo shipment (host/DemoCertificado.cpp).
void ImprimeComJanelaNova(Demonstracao& d, rtl::TApplication& aplicacao, const std::string& documento,
                          bool segundaImpressora, const std::function<void(TF_CertificadoInspecao*&)>& exporta);

// The demo shipment of the certificates, also in a demo database made before it (host/DemoCertificado.cpp),
// and what the medium layouts read of it (host/DemoCertificadoMedio.cpp).
void GaranteRemessaCertificados(Demonstracao& d);
void GaranteRemessaMedia(Demonstracao& d);
// The company's billing date the Varnisco certificate and the Lorvantis and Trelmavok guides print
// (host/DemoGuiasFaturamento.cpp).
void GaranteFaturamentoDemo(Demonstracao& d);
// The demo shipment's batches: all of the company's plant, also in a database made before; and the
// document kind and number the prints left on them, read back (host/DemoLotesDocumento.cpp).
void GaranteLotesDaEmpresa(Demonstracao& d);
void DemoLotesDocumento(Demonstracao& d);
// Whether a print export's layout writes to the certificate window's graphic printer.
bool UsaSegundaImpressora(const std::string& exportacao);
// One print with a fresh standalone certificate window holding demo items.
void ImprimeAvulsoComJanelaNova(Demonstracao& d, rtl::TApplication& aplicacao, const std::string& documento,
                                const std::function<void(TF_CertificadoInspecaoAvulsa*&)>& exporta);
// A registry consultation of a demo customer through the library's lookup, against the host's
// stand-in gateway or the one the settings name (host/DemoRegistro.cpp).
void DemoRegistro(Demonstracao& d);
// A postal code looked up through the library's TF_CEP and its search window, against the host's
// stand-in service or the one the settings name (host/DemoCep.cpp).
void DemoCep(Demonstracao& d);
// A closed demo order on a new load list, checked in the registry and sent (host/DemoRomaneio.cpp).
void DemoRomaneio(Demonstracao& d);
// The sales-parameters library's print base: the suppliers-per-state dialog and a PDF export
// (host/DemoMelvantaImpressao.cpp).
void DemoMelvantaImpressao(Demonstracao& d);
// The scheduled job a save of company 2's sales parameters creates (host/DemoMelvantaJobs.cpp).
void DemoMelvantaJobs(Demonstracao& d);
// A stored demo order opened in the order header window, a refused and a good save, a new order
// started and left (host/DemoPedidoDetalhe.cpp).
void DemoPedidoDetalhe(Demonstracao& d);
// An expedited demo order altered from the list without the right: the warning, no header window
// (host/DemoPedidoComandos.cpp).
void DemoPedidoComandos(Demonstracao& d);
// A price release through the order header window's item-grid release button and a credit-limit
// request from its credit button (host/DemoLiberacaoPreco.cpp).
void DemoLiberacaoPreco(Demonstracao& d);

// The demo order 1003 shared among two stores of its customer's chain in the header window's
// distribution page and the stores dialog, then put back (host/DemoDistribuicaoRede.cpp).
void DemoDistribuicaoRede(Demonstracao& d);

// An order item's shipping criterion, export data and pallet reservation, each in its window
// (host/DemoPedidoCriterios.cpp).
void DemoPedidoCriterios(Demonstracao& d);
// An order enabled without the registry by a second user and a reason, closed on save and reopened
// (host/DemoPedidoFechamento.cpp).
void DemoPedidoFechamento(Demonstracao& d);

// A new order's header typed up to the start of item entry (host/DemoPedidoCabecalho.cpp).
void DemoPedidoCabecalho(Demonstracao& d);

// The sales-parameters library's credit page of company 1: every page visited, one approval range
// with one user, then "Copiar Regras" (host/DemoMelvantaCredito.cpp).
void DemoMelvantaCredito(Demonstracao& d);
// An item typed in the item window of a stored demo order (host/DemoPedidoItem.cpp).
void DemoPedidoItem(Demonstracao& d);
// A new order typed from the demonstration script, saved, closed and found again in the list
// (host/DemoPedidoNovo.cpp).
void DemoPedidoNovo(Demonstracao& d);
// An item of a demo order cut in the cut dialog, then the customer's cuts list read
// (host/DemoCorteProduto.cpp).
void DemoCorteProduto(Demonstracao& d);
// The release sheet opened from the header's release list, one product row added and stored
// (host/DemoLiberacaoPrecoProduto.cpp).
void DemoLiberacaoPrecoProduto(Demonstracao& d);

} // namespace host
