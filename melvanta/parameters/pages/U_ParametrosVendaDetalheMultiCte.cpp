// The sub-tab "Multi CTe": the integration's API record, branch code, the incoming-invoice
// categories of the freight bills it brings, and their financial distribution (an accounting
// account of the row's company group and, where the account demands it, a cost object).
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Each code edit is followed by its lookup button and by a text bound to a separate description
// column. The exit handlers fill those descriptions, so a control's name, its column and its
// description column must match the names used there, in MembrosMultiCte and in the two lists
// further down.
std::vector<TCampoPagina> CamposMultiCte() {
    constexpr const char* p = "tabMultiCTe";
    constexpr const char* g = "GroupBoxDistribuicaoFinanceira";
    return {
        {T::Check, "ckbAtivarIntegracaoMultiCTe", "ATIVAR_INTEGRACAO_MULTI_CTE",
         "Ativar Integração Multi CTe", p, nullptr},
        {T::Rotulo, "LabelApiMultiCte", nullptr, "API", p, nullptr},
        {T::Edit, "edtAPIIntegracaoMultiCTe", "ID_INTEGRACAO_API_MULTI_CTE", nullptr, p, nullptr},
        {T::Botao, "btnAPIIntegracaoMultiCTe", nullptr, nullptr, p, nullptr},
        {T::Texto, "txtAPIIntegracaoMultiCTe", "DESC_INTEGRACAO_API_MULTI_CTE", nullptr, p, nullptr},
        {T::Rotulo, "LabelFilialMultiCte", nullptr, "Código Filial", p, nullptr},
        {T::Edit, "edtCodigoFilialIntegracaoMultiCTe", "CODIGO_FILIAL_INTEG_MULTI_CTE", nullptr, p, nullptr},
        {T::Rotulo, "LabelCategoriaCte", nullptr, "Categoria CTe", p, nullptr},
        {T::Edit, "dbeCategoriaCTe", "MULTICTE_CATEGORIA", nullptr, p, nullptr},
        {T::Botao, "btnCategoriaCTe", nullptr, nullptr, p, nullptr},
        {T::Texto, "txtCategoriaCTe", "DESCR_CATEGORIA_CTE", nullptr, p, nullptr},
        {T::Rotulo, "LabelCategoriaCteComplementar", nullptr, "Categoria CTe Complementar", p, nullptr},
        {T::Edit, "dbeCategoriaCTeComplementar", "MULTICTE_COMP_CATEGORIA", nullptr, p, nullptr},
        {T::Botao, "btnCategoriaCTeComplementar", nullptr, nullptr, p, nullptr},
        {T::Texto, "txtCategoriaCTeComplementar", "DESCR_CATEGORIA_CTE_COMPL", nullptr, p, nullptr},
        {T::Grupo, g, nullptr, "Distribuição Financeira ", p, nullptr},
        {T::Rotulo, "LabelContaMultiCte", nullptr, "Conta Contábil", g, nullptr},
        {T::Edit, "dbeContaContabilMultiCteDistribuicaoFinanceira", "MULTICTE_CONTA_CONTABIL", nullptr, g,
         nullptr},
        {T::Botao, "sbContaContabilMultiCteDistribuicaoFinanceira", nullptr, nullptr, g, nullptr},
        {T::Texto, "txtContaContabilMultiCte", "DESCR_CONTA_CONTABIL_MC", nullptr, g, nullptr},
        {T::Rotulo, "LabelObjetoCustoMultiCte", nullptr, "Objeto Custo", g, nullptr},
        {T::Edit, "dbeObjetoCustoMultiCteDistribuicaoFinanceira", "MULTICTE_OBJETO_CUSTO", nullptr, g,
         nullptr},
        {T::Botao, "sbObjetoCustoMultiCteDistribuicaoFinanceira", nullptr, nullptr, g, nullptr},
        {T::Texto, "txtObjetoCustoMultiCte", "DESCR_OBJETO_CUSTO_MC", nullptr, g, nullptr},
    };
}

namespace {

// Shared by both category lookups. A category that does not use user permission is offered to
// everyone; otherwise it needs a row in CATEGORIA_ENTRADA_USUARIO for USER, the database user of
// the session. Inactive categories are left out in either case.
constexpr const char* kCategoria =
    "SELECT t.DESCRICAO \"Descrição\", t.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\"\n"
    "  FROM MORVA_MAT.CATEGORIA_NOTA_ENTRADA t\n"
    " WHERE t.ATIVA = 1\n"
    "   AND (T.UTILIZA_PERMISSAO_USUARIO = 0\n"
    "        OR EXISTS (SELECT 1 FROM MORVA_MAT.CATEGORIA_ENTRADA_USUARIO U\n"
    "                    WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = t.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "                      AND U.USUARIO = USER))";

} // namespace

std::vector<TMembroFamilia> MembrosMultiCte() {
    // Fills in what these members have in common, above all F::Propria: each edit is checked by
    // its own exit handler. resultado is the position of the code in the SELECT, 1 for the API
    // query, which puts "Código" first, and 2 for the others, which start with the description.
    // Reordering a query's columns means changing this number as well.
    auto membro = [](const char* edit, const char* botao, const char* coluna, const char* descricao,
                     const char* sql, int resultado, int operador, bool guarda) {
        return TMembroFamilia{edit,    botao,    coluna,     descricao, sql,     resultado,
                              2,       operador, F::Propria, nullptr,   nullptr, nullptr,
                              nullptr, nullptr,  guarda,     false,     false};
    };
    // Only the API member is guarded, so F3 does not press its button while it is disabled. In the
    // account query %EMPRESA% takes the place of the row's company; CondicoesContaMultiCte states
    // the same conditions for the exit check, and the two must stay in step, or an account chosen
    // in the lookup could be refused on leaving the edit.
    return {
        membro("edtAPIIntegracaoMultiCTe", "btnAPIIntegracaoMultiCTe", "ID_INTEGRACAO_API_MULTI_CTE",
               "DESC_INTEGRACAO_API_MULTI_CTE",
               "SELECT IA.ID_INTEGRACAO_API \"Código\", IA.NOME \"Descrição\"\n  FROM "
               "MORVA_MAT.INTEGRACAO_API IA",
               1, 3, true),
        membro("dbeCategoriaCTe", "btnCategoriaCTe", "MULTICTE_CATEGORIA", "DESCR_CATEGORIA_CTE", kCategoria,
               2, 1, false),
        membro("dbeCategoriaCTeComplementar", "btnCategoriaCTeComplementar", "MULTICTE_COMP_CATEGORIA",
               "DESCR_CATEGORIA_CTE_COMPL", kCategoria, 2, 1, false),
        // The accounts of the row's company and of the companies it is a branch of, leaves only.
        membro("dbeContaContabilMultiCteDistribuicaoFinanceira",
               "sbContaContabilMultiCteDistribuicaoFinanceira", "MULTICTE_CONTA_CONTABIL",
               "DESCR_CONTA_CONTABIL_MC",
               "SELECT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\"\n  FROM MORVA_FIS.CONTA_CONTABIL CC\n"
               " WHERE CC.ATIVA = 1\n   AND CC.VISIVEL_FINANCEIRO = 1\n"
               "   AND (CC.CODIGO_EMPRESA = %EMPRESA%\n"
               "        OR CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM MORVA_FIS.FILIAL E\n"
               "                                  WHERE E.CODIGO_EMPRESA_FILIAL = %EMPRESA%))\n"
               "   AND MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
               2, 1, false),
        membro("dbeObjetoCustoMultiCteDistribuicaoFinanceira", "sbObjetoCustoMultiCteDistribuicaoFinanceira",
               "MULTICTE_OBJETO_CUSTO", "DESCR_OBJETO_CUSTO_MC",
               "SELECT O.Descricao \"Descrição\", O.Codigo_Objeto_Custo \"Código\"\n"
               "  FROM MORVA_GER.OBJETO_CUSTO O\n WHERE O.Ativo = 1",
               2, 1, false),
    };
}

} // namespace paginas

namespace {

// The controls that follow the check box. The check box is left out on purpose of use: were it
// disabled with the rest, the integration could not be switched on again.
const char* const kControlesMultiCte[] = {"edtAPIIntegracaoMultiCTe",
                                          "btnAPIIntegracaoMultiCTe",
                                          "edtCodigoFilialIntegracaoMultiCTe",
                                          "dbeCategoriaCTe",
                                          "btnCategoriaCTe",
                                          "dbeCategoriaCTeComplementar",
                                          "btnCategoriaCTeComplementar",
                                          "dbeContaContabilMultiCteDistribuicaoFinanceira",
                                          "dbeObjetoCustoMultiCteDistribuicaoFinanceira",
                                          "sbContaContabilMultiCteDistribuicaoFinanceira",
                                          "sbObjetoCustoMultiCteDistribuicaoFinanceira"};

// What is cleared when the integration is off: codes together with their descriptions, so that no
// description is left without its code. The switch's own column, ATIVAR_INTEGRACAO_MULTI_CTE, is
// not among them.
const char* const kColunasMultiCte[] = {
    "CODIGO_FILIAL_INTEG_MULTI_CTE", "ID_INTEGRACAO_API_MULTI_CTE", "DESC_INTEGRACAO_API_MULTI_CTE",
    "DESCR_CATEGORIA_CTE_COMPL",     "DESCR_CATEGORIA_CTE",         "MULTICTE_CATEGORIA",
    "MULTICTE_COMP_CATEGORIA",       "MULTICTE_CONTA_CONTABIL",     "MULTICTE_OBJETO_CUSTO",
    "DESCR_CONTA_CONTABIL_MC",       "DESCR_OBJETO_CUSTO_MC"};

} // namespace

// Must run after the general wiring in LigaDevolucaoFreteIntegracao, because it replaces the
// cost-object button's click and takes away two key handlers that were assigned there.
void TF_ParametrosVendaDetalhe::LigaMultiCte() {
    if (auto* c = Controle<rtl::TControl>("ckbAtivarIntegracaoMultiCTe")) {
        c->OnClick = [this](rtl::TObject* s) { ckbAtivarIntegracaoMultiCTeClick(s); };
        // Leaving the check box applies the state once more with the same handler. OnExit belongs
        // to windowed controls, hence the cast.
        if (auto* w = dynamic_cast<rtl::TWinControl*>(c))
            w->OnExit = [this](rtl::TObject* s) { ckbAtivarIntegracaoMultiCTeClick(s); };
    }
    // Takes the handler as a pointer to member and binds it to this window; an edit that is not
    // found is passed over.
    auto saida = [this](const char* edit, void (TF_ParametrosVendaDetalhe::*handler)(rtl::TObject*)) {
        if (auto* e = Controle<rtl::TWinControl>(edit))
            e->OnExit = [this, handler](rtl::TObject* s) { (this->*handler)(s); };
    };
    saida("edtAPIIntegracaoMultiCTe", &TF_ParametrosVendaDetalhe::edtAPIIntegracaoMultiCTeExit);
    saida("dbeCategoriaCTe", &TF_ParametrosVendaDetalhe::dbeCategoriaCTeExit);
    saida("dbeCategoriaCTeComplementar", &TF_ParametrosVendaDetalhe::dbeCategoriaCTeComplementarExit);
    saida("dbeContaContabilMultiCteDistribuicaoFinanceira",
          &TF_ParametrosVendaDetalhe::dbeContaContabilMultiCteDistribuicaoFinanceiraExit);
    saida("dbeObjetoCustoMultiCteDistribuicaoFinanceira",
          &TF_ParametrosVendaDetalhe::dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit);
    // The cost-object lookup needs its own click, since it requires an account first and may
    // narrow the query by that account.
    if (auto* b = Controle<rtl::TControl>("sbObjetoCustoMultiCteDistribuicaoFinanceira"))
        b->OnClick = [this](rtl::TObject* s) { sbObjetoCustoMultiCteDistribuicaoFinanceiraClick(s); };
    // The account and cost-object edits have no key handler.
    for (const char* nome :
         {"dbeContaContabilMultiCteDistribuicaoFinanceira", "dbeObjetoCustoMultiCteDistribuicaoFinanceira"})
        if (auto* e = Controle<rtl::TWinControl>(nome)) e->OnKeyDown = nullptr;
}

// Switching on only enables the controls. Switching off also clears the columns, provided there is
// an open table to clear them in.
void TF_ParametrosVendaDetalhe::HabilitaIntegracaoMultiCTe(bool ligado) {
    for (const char* nome : kControlesMultiCte)
        if (auto* c = Controle<rtl::TControl>(nome)) c->SetEnabled(ligado);
    if (ligado || MainTable == nullptr || !MainTable->Active()) return;
    Limpa(std::vector<std::string>(std::begin(kColunasMultiCte), std::end(kColunasMultiCte)));
}

// Ignored unless this is the current window and it is showing, so a click raised while the window
// is still being prepared cannot clear the columns. Passo46IntegracaoMultiCTe sets the first
// state.
void TF_ParametrosVendaDetalhe::ckbAtivarIntegracaoMultiCTeClick(rtl::TObject*) {
    if (F_ParametrosVendaDetalhe != this || !Showing()) return;
    auto* caixa = Controle<rtl::TDBCheckBox>("ckbAtivarIntegracaoMultiCTe");
    try {
        HabilitaIntegracaoMultiCTe(caixa != nullptr && caixa->Checked());
    } catch (const std::exception&) {
        // If switching fails, the controls are left enabled. The call with true returns before the
        // clearing, so the step that may have failed is not tried again.
        HabilitaIntegracaoMultiCTe(true);
    }
}

// Sets the state without the click handler's conditions, which could ignore the call during the
// show step. A check box that is not found counts as off.
void TF_ParametrosVendaDetalhe::Passo46IntegracaoMultiCTe() {
    auto* caixa = Controle<rtl::TDBCheckBox>("ckbAtivarIntegracaoMultiCTe");
    HabilitaIntegracaoMultiCTe(caixa != nullptr && caixa->Checked());
}

// Checks only while the row is being edited, so moving through the edits of an unchanged row does
// not search. An id of 0 clears the description.
void TF_ParametrosVendaDetalhe::edtAPIIntegracaoMultiCTeExit(rtl::TObject*) {
    if (NO_Update || !Editando()) return;
    const double id = Numero("ID_INTEGRACAO_API_MULTI_CTE");
    rtl::TField* descricao = MainTable->FieldByName("DESC_INTEGRACAO_API_MULTI_CTE");
    if (id == 0) {
        descricao->Clear();
        return;
    }
    const rtl::Variant nome =
        BuscaValor("MORVA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "", rtl::Variant(id));
    if (!nome.IsNull()) {
        descricao->SetValue(nome);
        return;
    }
    // Milder than the other checks of this page: the user is told and the description is cleared,
    // but without Abort, so the edit can be left and the id stays in its column.
    rtl::MessageDlg("ATENÇÃO! API Integração não localizad. Por favor verifique.", rtl::mtError, {rtl::mbOK});
    descricao->Clear();
}

// The common exit check of the two category edits, which differ only in names and message. A code
// that is not found leaves the description empty, keeps the code itself for correction and stops
// with Abort after the focus has gone back.
void TF_ParametrosVendaDetalhe::ValidaCategoriaMultiCte(const char* edit, const char* coluna,
                                                        const char* descricao, const char* mensagem) {
    if (NO_Update || !Editando()) return;
    auto* e = Controle<rtl::TControl>(edit);
    // Whether the edit is empty is judged by the text on screen, with the column as a substitute
    // if the control is not found. Blanks alone count as empty.
    const std::string texto = e != nullptr ? e->Text() : Texto(coluna);
    rtl::TField* d = MainTable->FieldByName(descricao);
    if (rtl::Trim(texto).empty()) {
        d->SetValue(rtl::Variant(std::string()));
        return;
    }
    // The search uses the column's value, not the screen text, so the key keeps the type of its
    // field.
    const rtl::Variant achado =
        BuscaValor("MORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                   MainTable->FieldByName(coluna)->Value());
    if (!achado.IsNull()) {
        d->SetValue(achado);
        return;
    }
    rtl::MessageDlg(mensagem, rtl::mtWarning, {rtl::mbOK});
    FocaControle(edit);
    d->SetValue(rtl::Variant(std::string()));
    rtl::Abort();
}

void TF_ParametrosVendaDetalhe::dbeCategoriaCTeExit(rtl::TObject*) {
    ValidaCategoriaMultiCte("dbeCategoriaCTe", "MULTICTE_CATEGORIA", "DESCR_CATEGORIA_CTE",
                            "Categoria CTe não encontrada, por favor, verifique");
}

void TF_ParametrosVendaDetalhe::dbeCategoriaCTeComplementarExit(rtl::TObject*) {
    ValidaCategoriaMultiCte("dbeCategoriaCTeComplementar", "MULTICTE_COMP_CATEGORIA",
                            "DESCR_CATEGORIA_CTE_COMPL",
                            "Categoria CTe Complementar não encontrada, por favor, verifique");
}

// The qualifying accounts: active, visible to finance, a leaf, of the row's company or of a company
// it is a branch of.
std::string TF_ParametrosVendaDetalhe::CondicoesContaMultiCte() const {
    // The cast to an integer matters: to_string of the double 12.0 would give "12.000000", while
    // this gives "12", which goes into the SQL twice.
    const std::string empresa = std::to_string(static_cast<long long>(Numero("CODIGO_EMPRESA")));
    // The text relies on the caller's query naming CONTA_CONTABIL as CC. For company 12, a row in
    // FILIAL with CODIGO_EMPRESA 5 and CODIGO_EMPRESA_FILIAL 12 makes the accounts of company 5
    // qualify too. The parentheses around the OR keep the active, visible and leaf conditions in
    // force for both halves.
    return "CC.ATIVA = 1 AND CC.VISIVEL_FINANCEIRO = 1 AND (CC.CODIGO_EMPRESA = " + empresa +
           " OR CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM MORVA_FIS.FILIAL E WHERE "
           "E.CODIGO_EMPRESA_FILIAL = " +
           empresa + ")) AND MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";
}

// The links of an account with cost centres restrict its cost objects; without links, nothing.
std::string TF_ParametrosVendaDetalhe::RestricaoObjetoCustoMultiCte() const {
    // First finds the account by its number under the qualifying conditions, since the links are
    // kept by the internal CODIGO_CONTA_CONTABIL and not by the number the user types.
    rtl::TFDQuery conta;
    conta.Connection = Global_Library->DBXConnection;
    conta.SQL.SetText(
        "SELECT CC.POSSUI_CENTRO_CUSTO, CC.CODIGO_CONTA_CONTABIL\n  FROM MORVA_FIS.CONTA_CONTABIL CC\n"
        " WHERE " +
        CondicoesContaMultiCte() + "\n   AND CC.CONTA = :CONTA");
    conta.ParamByName("CONTA").SetAsFloat(Numero("MULTICTE_CONTA_CONTABIL"));
    conta.Open();
    // An account that does not qualify, or that has no cost centres, puts no restriction on the
    // cost objects.
    if (conta.IsEmpty() || conta.FieldByName("POSSUI_CENTRO_CUSTO")->AsInteger() != 1) return "";
    const double codigo = conta.FieldByName("CODIGO_CONTA_CONTABIL")->AsFloat();
    rtl::TFDQuery links;
    links.Connection = Global_Library->DBXConnection;
    links.SQL.SetText("SELECT COUNT(*) FROM morva_fis.conta_contabil_objeto_custo\n"
                      " WHERE codigo_conta_contabil = :codigo_conta_contabil");
    links.ParamByName("codigo_conta_contabil").SetAsFloat(codigo);
    links.Open();
    if (links.Fields[0]->AsInteger() == 0) return "";
    // Made to be appended to a query that already has a WHERE and names OBJETO_CUSTO as O; both
    // callers do. For an account with internal code 345 it keeps only the cost objects that have a
    // link row with codigo_conta_contabil = 345.
    return "\n   AND EXISTS (SELECT 1 FROM morva_fis.conta_contabil_objeto_custo L\n"
           "                WHERE L.codigo_objeto_custo = O.codigo_objeto_custo\n"
           "                  AND L.codigo_conta_contabil = " +
           std::to_string(static_cast<long long>(codigo)) + ")";
}

// Searches under the same conditions as the lookup, so an existing account is still refused if it
// is inactive, hidden from finance, has child accounts or belongs to an unrelated company. On
// refusal the number stays in the edit and only the description is emptied.
void TF_ParametrosVendaDetalhe::dbeContaContabilMultiCteDistribuicaoFinanceiraExit(rtl::TObject*) {
    if (NO_Update || !Editando()) return;
    auto* e = Controle<rtl::TControl>("dbeContaContabilMultiCteDistribuicaoFinanceira");
    const std::string texto = rtl::Trim(e != nullptr ? e->Text() : Texto("MULTICTE_CONTA_CONTABIL"));
    rtl::TField* descricao = MainTable->FieldByName("DESCR_CONTA_CONTABIL_MC");
    if (texto.empty()) {
        descricao->SetValue(rtl::Variant(std::string()));
        return;
    }
    const rtl::Variant achado = BuscaValor("MORVA_FIS.CONTA_CONTABIL CC", "CC.Descricao", "CC.CONTA",
                                           CondicoesContaMultiCte(), rtl::Variant(texto));
    if (!achado.IsNull()) {
        descricao->SetValue(achado);
        return;
    }
    rtl::MessageDlg("Conta Contábil não encontrada, por favor, verifique", rtl::mtWarning, {rtl::mbOK});
    FocaControle("dbeContaContabilMultiCteDistribuicaoFinanceira");
    descricao->SetValue(rtl::Variant(std::string()));
    rtl::Abort();
}

void TF_ParametrosVendaDetalhe::sbObjetoCustoMultiCteDistribuicaoFinanceiraClick(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    // Asked before PoeEmEdicao, so a refusal does not put the row into edit mode.
    if (Texto("MULTICTE_CONTA_CONTABIL").empty()) {
        rtl::MessageDlg("Informe o campo \"Conta Contábil\".", rtl::mtWarning, {rtl::mbOK});
        rtl::Abort();
    }
    PoeEmEdicao();
    const TMembroFamilia* m = MembroPorEdit("dbeObjetoCustoMultiCteDistribuicaoFinanceira");
    if (m == nullptr) return;
    // A copy, because the restriction is appended for this click only and the member's own query
    // must stay as it is for the next one.
    std::string sql = m->sql;
    if (plano_contas_unificado == 1) sql += RestricaoObjetoCustoMultiCte();
    // The lookup already applied the account's links: its choice is checked for existence only.
    struct Volta {
        bool& flag;
        ~Volta() { flag = true; }
    } volta{vValidaObjetoCustoDaContaContabil};
    vValidaObjetoCustoDaContaContabil = false;
    ClicaBotao(*m, sql);
}

// The cost object must exist and be active. With plano_contas_unificado at 1 it must also satisfy
// the account's links, unless the lookup button has switched that part off for its own choice.
void TF_ParametrosVendaDetalhe::dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit(rtl::TObject*) {
    if (NO_Update || !Editando()) return;
    auto* e = Controle<rtl::TControl>("dbeObjetoCustoMultiCteDistribuicaoFinanceira");
    const std::string texto = rtl::Trim(e != nullptr ? e->Text() : Texto("MULTICTE_OBJETO_CUSTO"));
    rtl::TField* descricao = MainTable->FieldByName("DESCR_OBJETO_CUSTO_MC");
    if (texto.empty()) {
        descricao->SetValue(rtl::Variant(std::string()));
        return;
    }
    std::string sql = "SELECT O.Descricao \"Descrição\"\n  FROM MORVA_GER.OBJETO_CUSTO O\n"
                      " WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO\n   AND O.Ativo = 1";
    if (plano_contas_unificado == 1 && vValidaObjetoCustoDaContaContabil)
        sql += RestricaoObjetoCustoMultiCte();
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(sql);
    q.ParamByName("CODIGO_OBJETO_CUSTO").SetAsFloat(Numero("MULTICTE_OBJETO_CUSTO"));
    q.Open();
    // Unlike the account's check, this one clears the code as well as the description, so a
    // refused cost object does not stay in the row; the focus is not moved explicitly.
    if (q.IsEmpty()) {
        rtl::MessageDlg(
            "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.",
            rtl::mtWarning, {rtl::mbOK});
        descricao->SetValue(rtl::Variant(std::string()));
        MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->Clear();
        rtl::Abort();
    }
    // The query selects a single column, the description, so the first field is the text to show.
    descricao->SetValue(q.Fields[0]->Value());
}

} // namespace melvanta
