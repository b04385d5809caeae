// TF_DigitacaoPedido: the list's commands on its orders (new and alter through the header window,
// with the rights an expedited or approved order needs, and "Gerar Romaneio" through the load-list
// windows by class name) and its remaining public operations.
#include "kortavo/framework/ChavesClausulaIn.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

// One value for the whole program, not one per list window: visualizaPedido writes it and
// PedidoSomenteVisualizacao hands it out, so a caller that turns it on also has to turn it off.
bool vSomenteVisualizacao = false;

constexpr const char* kSemPermissaoExpedido =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!";
constexpr const char* kSemPermissaoAprovado =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!";
constexpr const char* kSemPermissaoRomaneio =
    "Atenção! Usuário sem permissão para gerar romaneio! Verifique!";

// A block that changes data outside a save, on a query of its own; it commits by itself.
void ExecutaBloco(const std::string& sql, const std::vector<std::pair<std::string, int>>& binds) {
    rtl::TQuery q("Q_Bloco");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    // Each name must match a bind in the block's text, and each value goes in as an integer, so
    // this helper suits whole-number keys only.
    for (const auto& [nome, valor] : binds)
        q.ParamByName(nome).SetAsInteger(valor);
    q.ExecSQL();
}

bool Editando(const rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

} // namespace

bool PedidoSomenteVisualizacao() {
    return vSomenteVisualizacao;
}

void TF_DigitacaoPedido::LigaComandos() {
    B_Carregamento->OnClick = [this](rtl::TObject* s) { B_CarregamentoClick(s); };
}

// ---- new and alter -------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_NovoClick(rtl::TObject* Sender) {
    TF_EntryGrid5::B_NovoClick(Sender);
    ComandoDetalhe([this](TF_DigitacaoPedidoDetalhe& detalhe) {
        novo = true;
        altera = false;
        detalhe.NovoRegistro(*MainTable);
    });
}

void TF_DigitacaoPedido::B_AlteraClick(rtl::TObject* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    // Without a current order there is nothing to alter, so neither the rights nor the window are
    // asked for.
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    BuscaPermissaoUsuario();
    bool recusado = false;
    ComandoDetalhe([this, &recusado](TF_DigitacaoPedidoDetalhe& detalhe) {
        // Other contexts than order entry open the order without the rights.
        const std::string recusa = origem == "CA" ? RecusaAlteracao() : std::string();
        // A refusal leaves the lambda by a plain return, not an exception, so ComandoDetalhe still
        // runs its search and frees the window; recusado carries the outcome to the code after it.
        if (!recusa.empty()) {
            recusado = true;
            rtl::MessageDlg(recusa, rtl::mtWarning, {rtl::mbOK});
            return;
        }
        altera = true;
        novo = false;
        detalhe.AlteraRegistro(*MainTable);
    });
    // After the search: only moving to another order enables it again.
    if (recusado) {
        B_Altera->SetEnabled(false);
        Altera1->Enabled = false;
    }
}

// Returns the refusal text, or an empty string when altering is allowed. The expedited test comes
// first and decides alone: an order both expedited and approved needs only ALTERAR_PEDIDOS.
std::string TF_DigitacaoPedido::RecusaAlteracao() const {
    rtl::TQuery& m = *MainTable;
    rtl::TQuery& direitos = *Q_VerificaPermissao;
    // A closed or empty rights query counts as having no right, so the answer falls to refusal.
    const auto tem = [&direitos](const char* direito) {
        return direitos.Active() && !direitos.IsEmpty() && direitos.FieldByName(direito)->AsFloat() == 1;
    };
    // MODO_EMBARQUE counts the order's items shipped in bulk.
    if (m.FieldByName("CONDICAO_PEDIDO")->AsString() == "EXPEDIDO" ||
        m.FieldByName("MODO_EMBARQUE")->AsFloat() > 0)
        return tem("ALTERAR_PEDIDOS") ? "" : kSemPermissaoExpedido;
    // The approval right matters only when all three hold: a category that needs approval (stored
    // as "S" or "1"), SITUACAO "A" and SITUACAO_PED "Aprovado". An approved order whose category
    // holds "N" falls through and may be altered.
    const std::string aprovacao = m.FieldByName("CATG_NECESSITA_APROVACAO")->AsString();
    if ((aprovacao == "S" || aprovacao == "1") && m.FieldByName("SITUACAO")->AsString() == "A" &&
        m.FieldByName("SITUACAO_PED")->AsString() == "Aprovado")
        return tem("ALTERA_PEDIDO_APROVADO") ? "" : kSemPermissaoAprovado;
    return "";
}

void TF_DigitacaoPedido::ComandoDetalhe(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& abre) {
    auto* detalhe = rtl::New<TF_DigitacaoPedidoDetalhe>(this);
    // Declared outside the try, so the window is still alive while the catch block cancels and
    // while the list searches again; it is freed last, on success and on failure alike.
    struct Libera {
        TF_DigitacaoPedidoDetalhe* d;
        ~Libera() { rtl::Free(d); }
    } libera{detalhe};
    detalhe->realiza_consulta = 1;
    detalhe->btnHabilitaPedido->SetEnabled(false);
    try {
        abre(*detalhe);
    } catch (...) {
        // A window that failed leaves no half-typed order behind in the list.
        if (Editando(*Q_Observacoes)) Q_Observacoes->Cancel();
        // Cancelling the order also fires MainTableAfterCancel, which cancels the notes if they
        // are open. The rethrow below then skips the new search.
        if (Editando(*MainTable)) MainTable->Cancel();
        throw;
    }
    ProcuraDeNovo();
}

void TF_DigitacaoPedido::ProcuraDeNovo() {
    // The key has to be read before the search, because the search may leave the list on another
    // order. A closed or empty list gives null, and then no order is looked for afterwards.
    const rtl::Variant pedido = MainTable->Active() && !MainTable->IsEmpty()
                                    ? MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value()
                                    : rtl::Variant::Null();
    // Raised only around the search, so the search can tell this call from the user's own. It is
    // lowered on the exception path too, or the next search by the user would pass for one made
    // here.
    ChamadaTelaDetalhe = true;
    try {
        B_LocalizaClick(B_Localiza);
    } catch (...) {
        ChamadaTelaDetalhe = false;
        throw;
    }
    ChamadaTelaDetalhe = false;
    // When the altered order no longer meets the search conditions, Locate finds nothing and the
    // list stays where the search left it.
    if (!pedido.IsNullOrEmpty()) MainTable->Locate("SEQUENCIAL_PEDIDO", pedido);
}

// ---- load list -----------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_CarregamentoClick(rtl::TObject*) {
    if (!B_Carregamento->Enabled()) return;
    const rtl::Variant permite = BuscaValor("MORVA_RH.FUNCIONARIO", "NVL(PERMITE_GERAR_ROM_TELA_PEDIDO, 0)",
                                            "USERNAME", "", UsuarioBanco());
    // Only a stored 1 lets the user go on; an unset right is read as 0 by the NVL and refused.
    if (permite.IsNullOrEmpty() || permite.AsFloat() != 1) {
        rtl::MessageDlg(kSemPermissaoRomaneio, rtl::mtWarning, {rtl::mbOK});
        return;
    }
    // Key 2 is filled, the window created by class, the marker replaced and the window released there.
    GeraRomaneio(ClasseJanelaRomaneio(), PedidosMostrados());
    ProcuraDeNovo();
}

std::vector<double> TF_DigitacaoPedido::PedidosMostrados() {
    std::vector<double> pedidos;
    if (!MainTable->Active() || MainTable->IsEmpty()) return pedidos;
    // The guard below turns the controls back on at the return and also when reading the grid
    // raises.
    MainTable->DisableControls();
    struct Reativa {
        rtl::TDataSet& d;
        ~Reativa() { d.EnableControls(); }
    } reativa{*MainTable};
    // Walks the records the grid shows, not the rows of MainTable, so the user's grid filter
    // decides which orders go to the load list. Records without a key are passed over.
    view_Pedido->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
        const rtl::Variant chave =
            view_Pedido->DataController().FieldValue(r.RecordIndex, "SEQUENCIAL_PEDIDO");
        if (!chave.IsNullOrEmpty()) pedidos.push_back(chave.AsFloat());
    });
    // The list is left on its first order, not on the one that was current; a caller that needs
    // the old position must keep its key beforehand.
    MainTable->First();
    return pedidos;
}

// ---- public operations ---------------------------------------------------------------------------

void TF_DigitacaoPedido::excluiPedido(int codigoEmpresa, int sequencialPedido) {
    // The order's items and integration rows go before the order row they refer to. Each block
    // commits before the next one starts.
    ExecutaBloco("BEGIN\n DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                 " COMMIT;\nEND;",
                 {{"SEQUENCIAL_PEDIDO", sequencialPedido}});
    excluiIntegracao(codigoEmpresa, sequencialPedido);
    ExecutaBloco("BEGIN\n DELETE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                 "  AND CODIGO_EMPRESA = :CODIGO_EMPRESA;\n COMMIT;\nEND;",
                 {{"SEQUENCIAL_PEDIDO", sequencialPedido}, {"CODIGO_EMPRESA", codigoEmpresa}});
}

void TF_DigitacaoPedido::excluiIntegracao(int, int sequencialPedido) {
    ExecutaBloco(
        "BEGIN\n DELETE FROM MORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
        " COMMIT;\nEND;",
        {{"SEQUENCIAL_PEDIDO", sequencialPedido}});
}

void TF_DigitacaoPedido::setFiltroDigitacaoPedido(const std::string& tipo) {
    // The value "E" makes MainTableAfterInsert give a new order the user's sales team.
    vFiltro_digitacao_pedido = tipo;
}

void TF_DigitacaoPedido::visualizaPedido(bool ativa) {
    vSomenteVisualizacao = ativa;
}

// Reads the same query again without running the search, so the conditions stay as they were,
// unlike ProcuraDeNovo.
void TF_DigitacaoPedido::AtualizaListaPedidos() {
    if (!MainTable->Active()) return;
    const rtl::TBookmark marca = MainTable->GetBookmark();
    const rtl::Variant pedido =
        MainTable->IsEmpty() ? rtl::Variant::Null() : MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    MainTable->Close();
    MainTable->Open();
    // A row number alone lands on another order when rows came or went before it: the key first.
    const bool achou = !pedido.IsNullOrEmpty() && MainTable->Locate("SEQUENCIAL_PEDIDO", pedido);
    // The bookmark is only the fallback. If order 120 was deleted meanwhile, the key is not found
    // and the cursor goes to the old position, provided it still exists.
    if (!achou && MainTable->BookmarkValid(marca)) MainTable->GotoBookmark(marca);
    MainTable->FreeBookmark(marca);
}

} // namespace kortavo
