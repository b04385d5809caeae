// The returns, freight and integration pages gathered for the window, the exit checks their rows
// describe, and the hooks the window's constructor and show step call for them.
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

namespace {

// The source comes by value, so the result of a call can be passed directly. Its elements are
// copied to the end in their own order, after what is already there.
template <class V> void Junta(V& destino, V origem) {
    destino.insert(destino.end(), origem.begin(), origem.end());
}

} // namespace

// The rows keep the order of the calls. A further page of this group is added here, to
// MembrosDevolucaoFreteIntegracao if it has lookups, and to LigaDevolucaoFreteIntegracao if it has
// handlers.
std::vector<TCampoPagina> CamposDevolucaoFreteIntegracao() {
    std::vector<TCampoPagina> todos;
    Junta(todos, CamposDevolucao());
    Junta(todos, CamposFreteCtrc());
    Junta(todos, CamposFreteCte());
    Junta(todos, CamposFreteFechamento());
    Junta(todos, CamposIntegracaoRoteirizacao());
    Junta(todos, CamposIntegracaoSafeTrace());
    Junta(todos, CamposPreCadastro());
    Junta(todos, CamposMultiCte());
    return todos;
}

std::vector<TMembroFamilia> MembrosDevolucaoFreteIntegracao() {
    std::vector<TMembroFamilia> todos;
    Junta(todos, MembrosDevolucao());
    Junta(todos, MembrosFreteCtrc());
    Junta(todos, MembrosFreteCte());
    Junta(todos, MembrosFreteFechamento());
    Junta(todos, MembrosIntegracaoRoteirizacao());
    Junta(todos, MembrosIntegracaoSafeTrace());
    Junta(todos, MembrosPreCadastro());
    Junta(todos, MembrosMultiCte());
    return todos;
}

} // namespace paginas

// Built on the first call and kept for the life of the program. The exit handlers hold pointers to
// its elements, so the list must not be changed or rebuilt afterwards.
const std::vector<TVerificacaoChave>& VerificacoesChave() {
    static const std::vector<TVerificacaoChave> verificacoes = [] {
        std::vector<TVerificacaoChave> todas = paginas::VerificacoesDevolucao();
        for (TVerificacaoChave& v : paginas::VerificacoesPreCadastro())
            todas.push_back(v);
        return todas;
    }();
    return verificacoes;
}

void TF_ParametrosVendaDetalhe::LigaDevolucaoFreteIntegracao() {
    // F3 presses the member's button as it stands, its own click included; a guarded member's
    // disabled button is not pressed.
    for (const TMembroFamilia& m : paginas::MembrosDevolucaoFreteIntegracao()) {
        // The handler outlives this loop's temporary list, so it keeps the pointer that
        // MembroPorEdit gives instead of the address of m.
        const TMembroFamilia* membro = MembroPorEdit(m.edit);
        auto* e = Controle<rtl::TWinControl>(m.edit);
        auto* b = m.botao != nullptr ? Controle<rtl::TControl>(m.botao) : nullptr;
        if (membro == nullptr || e == nullptr || b == nullptr) continue;
        e->OnKeyDown = [membro, b](rtl::TObject*, rtl::Word& tecla, rtl::TShiftState) {
            if (tecla != 114 || !b->OnClick) return;
            if (membro->guardaBotao && !b->Enabled()) return;
            // The click handler is read when the key is pressed, so one assigned later by a page's
            // Liga method is the one that runs.
            b->OnClick(b);
        };
    }
    for (const TVerificacaoChave& v : VerificacoesChave()) {
        const TVerificacaoChave* verificacao = &v;
        if (auto* e = Controle<rtl::TWinControl>(v.edit))
            e->OnExit = [this, verificacao](rtl::TObject*) { VerificaChave(*verificacao); };
    }
    // The pages come after the general handlers because they may replace them: LigaMultiCte, for
    // instance, removes the key handler of two edits set above.
    LigaDevolucao();
    LigaFreteCtrc();
    LigaFreteCte();
    LigaFreteFechamento();
    LigaIntegracaoRoteirizacao();
    LigaIntegracaoSafeTrace();
    LigaPreCadastro();
    LigaMultiCte();
}

// SetFocus raises an error on a hidden or disabled control, hence the question first; a name that
// is not found is passed over.
void TF_ParametrosVendaDetalhe::FocaControle(const std::string& nome) {
    auto* c = Controle<rtl::TWinControl>(nome);
    if (c != nullptr && c->CanFocus()) c->SetFocus();
}

// An empty key either ends here untouched, clears the columns in limpaVazia, or goes on to the
// search, as v.vazia says. With zeroVazio a key of "0" counts as empty too. The search result is
// written to the description even when null, so an old description does not survive a failed
// search; RecusaChave follows only if the row has a message.
void TF_ParametrosVendaDetalhe::VerificaChave(const TVerificacaoChave& v) {
    if (NO_Update || MainTable == nullptr) return;
    rtl::TField* chave = MainTable->FindField(v.coluna);
    if (chave == nullptr) return;
    const bool vazia = chave->IsNull() || chave->AsString().empty() ||
                       (v.zeroVazio && ConverteTextoNumero(chave->AsString(), -1) == 0);
    if (vazia && v.vazia == TChaveVazia::Nada) return;
    PoeEmEdicao();
    if (vazia && v.vazia == TChaveVazia::Limpa) {
        Limpa(std::vector<std::string>(v.limpaVazia.begin(), v.limpaVazia.end()));
        return;
    }
    const rtl::Variant achado =
        BuscaValor(v.tabela, v.campoDescricao, v.campoChave, v.condicao, chave->Value());
    if (v.descricao != nullptr) MainTable->FieldByName(v.descricao)->SetValue(achado);
    if (achado.IsNull() && v.mensagem != nullptr) RecusaChave(v, v.mensagem);
}

// Never returns normally: Abort raises the silent exception after the columns in limpaFalha are
// cleared and the focus is back on the edit, so the caller's later steps are skipped.
void TF_ParametrosVendaDetalhe::RecusaChave(const TVerificacaoChave& v, const std::string& mensagem) {
    rtl::MessageDlg(mensagem, v.tipo, {rtl::mbOK});
    PoeEmEdicao();
    Limpa(std::vector<std::string>(v.limpaFalha.begin(), v.limpaFalha.end()));
    FocaControle(v.edit);
    rtl::Abort();
}

// Show steps of these pages.

void TF_ParametrosVendaDetalhe::Passo06ConhecimentoTransporte() {
    // Calls the check box's own handler, so the page opens in the state that a click would give
    // it.
    DBCheckBox57Click(this);
}

void TF_ParametrosVendaDetalhe::Passo08PaginaEntradasCtrc() {
    if (auto* pc = Controle<rtl::TPageControl>("PageControl2"))
        pc->SetActivePage(Controle<rtl::TTabSheet>("TabSheet11"));
}

void TF_ParametrosVendaDetalhe::Passo17AbatimentoTitulo() {
    DBCheckBox16Click(this);
}

void TF_ParametrosVendaDetalhe::Passo27CamposDevolucaoNota() {
    HabilitaCamposDevolucaoNota();
}

} // namespace melvanta
