// The table of window classes by name, filled with the two load-list windows on first use.
#include "kortavo/loading/JanelasRomaneio.h"

#include "kortavo/framework/ChavesClausulaIn.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Application.h"

#include <map>

namespace kortavo {

namespace {

// Being a static inside the function, the map is built at the first call, so a registration made
// during program start-up still finds it ready. Callers get the map itself and change it in place.
std::map<std::string, TCriaJanela>& Classes() {
    static std::map<std::string, TCriaJanela> classes = {
        {"TF_AdicionaPedidoRomaneio",
         [](rtl::TComponent* owner) -> rtl::TCustomForm* {
             F_AdicionaPedidoRomaneio = rtl::New<TF_AdicionaPedidoRomaneio>(owner);
             return F_AdicionaPedidoRomaneio;
         }},
        {"TF_AdicionaPedidoRomaneioCarregamento",
         [](rtl::TComponent* owner) -> rtl::TCustomForm* {
             F_AdicionaPedidoRomaneioCarregamento = rtl::New<TF_AdicionaPedidoRomaneioCarregamento>(owner);
             return F_AdicionaPedidoRomaneioCarregamento;
         }},
    };
    return classes;
}

// Empty when the order list is not open or the query has no row. The query is opened if needed and
// left open.
std::string Parametro(const char* coluna) {
    if (F_DigitacaoPedido == nullptr) return "";
    rtl::TQuery& q = *F_DigitacaoPedido->Q_Parametros;
    if (!q.Active()) q.Open();
    rtl::TField* f = q.FieldByName(coluna);
    return q.IsEmpty() ? std::string() : f->AsString();
}

} // namespace

void EncerraLeitura() {
    rtl::TDatabase* db = rtl::Session().FindDatabase("Data_Base");
    // Inside an explicit transaction nothing is committed, since that would end the caller's unit
    // of work early.
    if (db != nullptr && db->Connected() && !db->InTransaction()) db->Commit();
}

void RegistraClasseJanela(const std::string& classe, TCriaJanela cria) {
    Classes()[classe] = std::move(cria);
}

bool ClasseJanelaRegistrada(const std::string& classe) {
    const auto it = Classes().find(classe);
    // An entry holding an empty function counts as unregistered, which is how a class is taken
    // away.
    return it != Classes().end() && it->second;
}

rtl::TCustomForm* CriaJanelaPorClasse(const std::string& classe, rtl::TComponent* owner) {
    // The check comes first because indexing an unknown name would insert an empty entry, and
    // calling an empty std::function throws.
    return ClasseJanelaRegistrada(classe) ? Classes()[classe](owner) : nullptr;
}

std::string ClasseJanelaRomaneio() {
    const std::string v = Parametro("UTILIZA_ORDEM_CARREGAMENTO");
    return !v.empty() && v != "0" ? "TF_AdicionaPedidoRomaneioCarregamento" : "TF_AdicionaPedidoRomaneio";
}

void GeraRomaneio(const std::string& classe, const std::vector<double>& pedidos) {
    if (F_DigitacaoPedido == nullptr) throw rtl::Exception("A lista de pedidos não está aberta.");
    // The key is cleared first so that orders from an earlier selection do not stay in the filter.
    LimpaClausulaIn(chave_clausula::kPedidosLista);
    for (const double p : pedidos)
        InsereClausulaIn(chave_clausula::kPedidosLista, p);
    rtl::TComponent* dono = F_DigitacaoPedido != nullptr
                                ? static_cast<rtl::TComponent*>(rtl::FindApplication(F_DigitacaoPedido))
                                : nullptr;
    rtl::TCustomForm* janela = CriaJanelaPorClasse(classe, dono);
    if (janela == nullptr) throw rtl::Exception("Classe de janela não registrada: " + classe);
    // A registered window of another type gives null here and is still shown, only without the
    // filter and the selection.
    auto* romaneio = dynamic_cast<TF_AdicionaPedidoRomaneio*>(janela);
    try {
        if (romaneio != nullptr) {
            romaneio->vFiltro_digitacao_pedido = F_DigitacaoPedido->FiltroDigitacaoPedido();
            // With no orders selected the queries keep their marker, a plain SQL comment, and are
            // not narrowed.
            if (!pedidos.empty()) {
                // The literal 2 must stay equal to the key the orders were inserted under.
                const std::string condicao =
                    " AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                    "PEDIDO.SEQUENCIAL_PEDIDO) ";
                SubstituiNoSQL(*romaneio->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/", condicao);
                SubstituiNoSQL(*romaneio->Q_PedidosEquipe, "/*FILTRO_PEDIDOS*/", condicao);
            }
        }
        janela->ShowModal();
    } catch (...) {
        // Frees the window before passing the error on; otherwise it would remain with its owner.
        rtl::Free(janela);
        throw;
    }
    rtl::Free(janela);
}

} // namespace kortavo
