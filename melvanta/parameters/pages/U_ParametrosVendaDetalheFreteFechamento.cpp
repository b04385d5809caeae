// The page "Fechamento Frete de Venda" of the tab "Frete": trip category, the expense types of
// monitoring, unloading and delivery fee, the logistics e-mail text and three switches. The
// credit-only expense check written here serves the integration tab's toll expense too.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Its parent tab, tabFechamentoFreteVenda, is a row of CamposFreteCte under PageControl10, so the
// two lists must agree on that name.
std::vector<TCampoPagina> CamposFreteFechamento() {
    constexpr const char* p = "tabFechamentoFreteVenda";
    return {
        {T::Check, "DBCheckBox20", "FRETE_RPA", "Fechamento com RPA", p, nullptr},
        {T::Check, "DBCheckBox49", "PESO_BRUTO_NOTA_FRETE", "Utiliza peso bruto da nota no cálculo do frete",
         p, nullptr},
        {T::Check, "cbValidarRecebimentoCanhotoFrete", "VALIDA_CANHOTO_FRETE",
         "Validar Recebimento de Canhoto no Fechamento do Frete", p, nullptr},
        {T::Grupo, "GroupBoxTaxaEntregaSetor", nullptr, "", p, nullptr},
        {T::Check, "ckbCalcularTaxaEntregaSetor", "TAXA_ENTREGA_SETOR", "Calcular Taxa Entrega por Setor",
         "GroupBoxTaxaEntregaSetor", nullptr},
        {T::Rotulo, "LabelCategoriaViagem", nullptr, "Categoria Viagem", p, nullptr},
        {T::Edit, "DBEdit36", "CODIGO_CATEGORIA_VIAGEM", nullptr, p, nullptr},
        {T::Botao, "SpeedButton21", nullptr, nullptr, p, nullptr},
        {T::Texto, "DBTextCategoriaViagem", "DESC_CATEGORIA_VIAGEM", nullptr, p, nullptr},
        {T::Rotulo, "LabelDespesaMonitoramento", nullptr, "Despesa  Monitoramento", p, nullptr},
        {T::Edit, "DBEdit75", "CODIGO_DESPESA", nullptr, p, nullptr},
        {T::Botao, "B_TIPO_DESPESA", nullptr, nullptr, p, nullptr},
        {T::Texto, "DBTextDespesa", "DESCRICAO_DESPESA", nullptr, p, nullptr},
        {T::Rotulo, "LabelDespesaDescarga", nullptr, "Despesa Descarga", p, nullptr},
        {T::Edit, "edtDespesaDescarga", "CODIGO_DESPESA_DESCARGA", nullptr, p, nullptr},
        {T::Botao, "btnDespesaDescarga", nullptr, nullptr, p, nullptr},
        {T::Texto, "DBTextDespesaDescarga", "DESCRICAO_DESPESA_DESCARGA", nullptr, p, nullptr},
        {T::Rotulo, "LabelDespesaTaxaEntrega", nullptr, "Despesa Taxa Entrega", "GroupBoxTaxaEntregaSetor",
         nullptr},
        {T::Edit, "edtDespesaTaxaEntrega", "CODIGO_DESPESA_TAXA_ENTREGA", nullptr, "GroupBoxTaxaEntregaSetor",
         nullptr},
        {T::Botao, "btnDespesaTaxaEntrega", nullptr, nullptr, "GroupBoxTaxaEntregaSetor", nullptr},
        {T::Texto, "DBTextDespesaTaxaEntrega", "DESCRICAO_DESPESA_TAXA_ENTREGA", nullptr,
         "GroupBoxTaxaEntregaSetor", nullptr},
        {T::Rotulo, "LabelAutoTextoEmailLogistica", nullptr, "Auto Texto E-mail", p, nullptr},
        {T::Edit, "edtAutoTextoEmail", "ID_AUTO_TEXTO_LOGISTICA", nullptr, p, nullptr},
        {T::Botao, "SpB_AutoTextoEmail", nullptr, nullptr, p, nullptr},
        {T::Texto, "DBTextAutoTextoEmailLogistica", "DESC_AUTO_TEXTO_EMAIL", nullptr, p, nullptr},
    };
}

// All five rows are F::Propria: they supply the pick list, and the exits hooked up in
// LigaFreteFechamento do the checking.
std::vector<TMembroFamilia> MembrosFreteFechamento() {
    // Offers credit expenses alone, the same 'C' that ValidaDespesaCredito demands of a typed
    // code. Monitoring, DBEdit75, has an unfiltered list because its exit accepts both kinds.
    constexpr const char* credito =
        "SELECT codigo_despesa \"Código\", descricao \"Descrição\"\n"
        "  FROM MORVA_FRO.TIPO_DESPESA\n WHERE tipo_despesa = 'C'\n ORDER BY codigo_despesa";
    // Leaves table, fields, condition and message null, since each exit below names its own table.
    // The guarda flag is true just for the e-mail text.
    auto proprio = [](const char* edit, const char* botao, const char* coluna, const char* descricao,
                      const char* sql, int operador, bool guarda) {
        return TMembroFamilia{edit,    botao,    coluna,     descricao, sql,     1,
                              2,       operador, F::Propria, nullptr,   nullptr, nullptr,
                              nullptr, nullptr,  guarda,     false,     true};
    };
    return {
        proprio("DBEdit36", "SpeedButton21", "CODIGO_CATEGORIA_VIAGEM", "DESC_CATEGORIA_VIAGEM",
                "SELECT /*PRG#4512*/ codigo \"Código\", descricao \"Categoria\"\n  FROM "
                "MORVA_FRO.CATEGORIA_VIAGEM",
                2, false),
        proprio("DBEdit75", "B_TIPO_DESPESA", "CODIGO_DESPESA", "DESCRICAO_DESPESA",
                "SELECT /*PRG#4512*/ codigo_despesa \"Código\", descricao \"Descrição\"\n"
                "  FROM MORVA_FRO.TIPO_DESPESA",
                2, false),
        proprio("edtDespesaDescarga", "btnDespesaDescarga", "CODIGO_DESPESA_DESCARGA",
                "DESCRICAO_DESPESA_DESCARGA", credito, 2, false),
        proprio("edtDespesaTaxaEntrega", "btnDespesaTaxaEntrega", "CODIGO_DESPESA_TAXA_ENTREGA",
                "DESCRICAO_DESPESA_TAXA_ENTREGA", credito, 2, false),
        proprio("edtAutoTextoEmail", "SpB_AutoTextoEmail", "ID_AUTO_TEXTO_LOGISTICA", "DESC_AUTO_TEXTO_EMAIL",
                "SELECT /*PRG #4087*/ ATXT.ID_AUTO_TEXTO \"Código\", ATXT.NOME \"Descrição\", ATXT.ASSUNTO "
                "\"Assunto\"\n  FROM MORVA.AUTO_TEXTO ATXT\n WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 5\n"
                " ORDER BY ATXT.ID_AUTO_TEXTO",
                1, true),
    };
}

} // namespace paginas

// Returns a reference to one static list, built at the first call. LigaFreteFechamento stores the
// addresses of its rows in event handlers, so returning a copy would leave those handlers with
// dangling pointers.
const std::vector<TDespesaCredito>& DespesasCredito() {
    // The key columns follow no common pattern, so each row spells its own out. A row gives edit,
    // button, code, description, key and the message for an unknown code; the toll row belongs to
    // a control of another tab.
    static const std::vector<TDespesaCredito> despesas{
        {"edtDespesaDescarga", "btnDespesaDescarga", "CODIGO_DESPESA_DESCARGA", "DESCRICAO_DESPESA_DESCARGA",
         "SEQUENCIAL_TIPO_DESPESA_DESCAR", "Tipo Despesa inválido ou não cadastrado."},
        {"edtDespesaTaxaEntrega", "btnDespesaTaxaEntrega", "CODIGO_DESPESA_TAXA_ENTREGA",
         "DESCRICAO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA",
         "Tipo Despesa Taxa Entrega inválido ou não cadastrado."},
        {"edtDespesaPedagio", "btnDespesaPedagio", "CODIGO_DESPESA_PEDAGIO", "DESCRICAO_DESPESA_PEDAGIO",
         "ID_TIPO_DESPESA_PEDAGIO", "Tipo Despesa inválido ou não cadastrado."},
    };
    return despesas;
}

// Must run when the controls of this page and the toll edit of the integration tab exist, because
// an edit not found is skipped silently.
void TF_ParametrosVendaDetalhe::LigaFreteFechamento() {
    for (const TDespesaCredito& d : DespesasCredito()) {
        // Points into the static list, so the handler may outlive the loop.
        const TDespesaCredito* despesa = &d;
        if (auto* e = Controle<rtl::TWinControl>(d.edit))
            e->OnExit = [this, despesa](rtl::TObject*) { ValidaDespesaCredito(*despesa); };
    }
    // The inner lambda copies this and the method pointer; captured by reference, the parameter
    // would be gone when the exit fires.
    auto saida = [this](const char* edit, void (TF_ParametrosVendaDetalhe::*handler)(rtl::TObject*)) {
        if (auto* e = Controle<rtl::TWinControl>(edit))
            e->OnExit = [this, handler](rtl::TObject* s) { (this->*handler)(s); };
    };
    saida("DBEdit36", &TF_ParametrosVendaDetalhe::DBEdit36Exit);
    saida("DBEdit75", &TF_ParametrosVendaDetalhe::DBEdit75Exit);
    saida("edtAutoTextoEmail", &TF_ParametrosVendaDetalhe::edtAutoTextoEmailExit);
    // This reacts to later clicks; hooking it up does not itself apply the current state of the
    // box.
    if (auto* c = Controle<rtl::TDBCheckBox>("ckbCalcularTaxaEntregaSetor"))
        c->OnClick = [this, c](rtl::TObject*) { HabilitaTaxaEntregaSetor(c->Checked()); };
}

// An empty code is looked up as 0.
void TF_ParametrosVendaDetalhe::DBEdit36Exit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const std::string codigo = Texto("CODIGO_CATEGORIA_VIAGEM");
    // Text "12" is looked up as it is, and an empty one as "0". No match gives a Null description,
    // without a warning.
    const rtl::Variant descricao = BuscaValor("MORVA_FRO.CATEGORIA_VIAGEM", "DESCRICAO", "CODIGO", "",
                                              rtl::Variant(codigo.empty() ? std::string("0") : codigo));
    PoeEmEdicao();
    MainTable->FieldByName("DESC_CATEGORIA_VIAGEM")->SetValue(descricao);
}

// Any kind of expense: monitoring takes debits too.
void TF_ParametrosVendaDetalhe::DBEdit75Exit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const rtl::Variant codigo = MainTable->FieldByName("CODIGO_DESPESA")->Value();
    const rtl::Variant descricao =
        BuscaValor("MORVA_FRO.TIPO_DESPESA", "DESCRICAO", "CODIGO_DESPESA", "", codigo);
    // A second lookup with the same code fetches the internal key, which is stored beside the
    // description so that both describe the same expense.
    const rtl::Variant chave =
        BuscaValor("MORVA_FRO.TIPO_DESPESA", "SEQUENCIAL_TIPO_DESPESA", "CODIGO_DESPESA", "", codigo);
    PoeEmEdicao();
    MainTable->FieldByName("DESCRICAO_DESPESA")->SetValue(descricao);
    // An unknown code leaves the key Null; only a key that was found goes through the number
    // conversion.
    MainTable->FieldByName("SEQUENCIAL_TIPO_DESPESA")
        ->SetValue(chave.IsNull() ? chave : rtl::Variant(ConverteTextoNumero(chave.AsString(), 0)));
}

// Switches the edit and the button one by one instead of the group box, because the check box lies
// in that same group and would be disabled along with it.
void TF_ParametrosVendaDetalhe::HabilitaTaxaEntregaSetor(bool ligado) {
    if (auto* e = Controle<rtl::TCustomEdit>("edtDespesaTaxaEntrega")) {
        // The edit turns read-only and grey rather than disabled.
        e->SetReadOnly(!ligado);
        e->SetColor(ligado ? rtl::clWindow : rtl::clBtnFace);
    }
    if (auto* b = Controle<rtl::TControl>("btnDespesaTaxaEntrega")) b->SetEnabled(ligado);
    // Code, description and key go together, so no key stays behind a switched-off fee. Ticking
    // the box again does not bring them back.
    if (!ligado)
        Limpa({"DESCRICAO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA", "CODIGO_DESPESA_TAXA_ENTREGA"});
}

// Accepts a code only if it exists and is of type 'C', then stores description and key from the
// same row.
void TF_ParametrosVendaDetalhe::ValidaDespesaCredito(const TDespesaCredito& d) {
    if (NO_Update || MainTable == nullptr) return;
    // A dataset without this row's code column ends the check quietly, where FieldByName would
    // raise.
    rtl::TField* codigo = MainTable->FindField(d.colunaCodigo);
    if (codigo == nullptr) return;
    PoeEmEdicao();
    // Clears what was derived from the code but not the code, so the user can correct what was
    // typed.
    auto limpa = [&] {
        MainTable->FieldByName(d.colunaDescricao)->Clear();
        MainTable->FieldByName(d.colunaChave)->Clear();
    };
    if (codigo->IsNull() || codigo->AsString().empty()) {
        limpa();
        return;
    }
    // Does not return: Abort raises a silent exception. The checks below rely on this, as they
    // have no return of their own. Clearing and focusing must come before it.
    auto recusa = [&](const char* mensagem) {
        rtl::MessageDlg(mensagem, rtl::mtWarning, {rtl::mbOK});
        limpa();
        if (auto* e = Controle<rtl::TWinControl>(d.edit); e != nullptr && e->CanFocus()) e->SetFocus();
        rtl::Abort();
    };
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    // The type is selected, not filtered on, so that an unknown code and a non-credit expense get
    // different messages.
    q.SQL.SetText("SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA\n  FROM MORVA_FRO.TIPO_DESPESA\n"
                  " WHERE CODIGO_DESPESA = :CODIGO_DESPESA");
    q.ParamByName("CODIGO_DESPESA").SetValue(codigo->Value());
    q.Open();
    if (q.IsEmpty()) recusa(d.mensagemNaoAchada);
    // A code whose type is 'D', for example, exists but is refused here, and its old description
    // and key are cleared.
    if (q.FieldByName("TIPO_DESPESA")->AsString() != "C") recusa(kDespesaSoCredito);
    MainTable->FieldByName(d.colunaDescricao)->SetValue(q.FieldByName("DESCRICAO")->Value());
    MainTable->FieldByName(d.colunaChave)->SetValue(q.FieldByName("SEQUENCIAL_TIPO_DESPESA")->Value());
}

// Follows the same pattern as the expense check, but the id is itself the key, so only the name is
// stored.
void TF_ParametrosVendaDetalhe::edtAutoTextoEmailExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const double id = Numero("ID_AUTO_TEXTO_LOGISTICA");
    PoeEmEdicao();
    rtl::TField* descricao = MainTable->FieldByName("DESC_AUTO_TEXTO_EMAIL");
    // Zero counts as no text chosen: the name is cleared and no query runs.
    if (id == 0) {
        descricao->Clear();
        return;
    }
    // Ends in Abort as well, so the lines after each refusal run only for an accepted text.
    auto recusa = [&](const char* mensagem) {
        rtl::MessageDlg(mensagem, rtl::mtWarning, {rtl::mbOK});
        descricao->Clear();
        if (auto* e = Controle<rtl::TWinControl>("edtAutoTextoEmail"); e != nullptr && e->CanFocus())
            e->SetFocus();
        rtl::Abort();
    };
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT NOME, ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO\n  FROM MORVA.AUTO_TEXTO\n"
                  " WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO");
    q.ParamByName("ID_AUTO_TEXTO").SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        recusa("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.");
    // The number 5 also filters the pick list in MembrosFreteFechamento; the two must change
    // together, or a picked text would be refused on exit.
    if (q.FieldByName("ID_PROCESSO_NOTIFICACAO")->AsInteger() != 5)
        recusa("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo "
               "Logística.");
    descricao->SetValue(q.FieldByName("NOME")->Value());
}

} // namespace melvanta
