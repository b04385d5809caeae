// The billing sub-tab " Fundeinfra ": whether the company pays the contribution through a payable
// title, and the title's tax type, account, supplier, kind, local company and cost object.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFundeinfra.h"

#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

namespace {

// The FF high byte marks a VCL system colour and the 4 picks the Windows menu colour, so the tone
// follows the user's theme. It greys the six edits while the contribution is off.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// Position i must name the same item here and in kDescricoes, because the constructor pairs the
// two lists by index: 2 is dbeFornecedor here and lblDescricaoFornecedor there.
const std::vector<std::string> kEdits{"dbeEmpresaLocal",  "dbeEspecie",     "dbeFornecedor",
                                      "dbeContaContabil", "dbeObjetoCusto", "dbeTipoImpostoFundeinfra"};
const std::vector<std::string> kBotoes{"btnEmpresaLocalFundeinfra", "btnEspecieFundeinfra",
                                       "btnFornecedorFundeinfra",   "btnContaContabilFundeinfra",
                                       "btnObjetoCustoFundeinfra",  "btPesquisaImpostoFundeinfra"};
// These columns are wiped when the contribution is switched off. The prefix, due day, next-month
// mark and collection choice are not among them and keep their values.
const std::vector<std::string> kColunas{"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA",
                                        "FORNECEDOR_FUNDEINFRA",    "CONTA_CONTABIL_FUNDEINFRA",
                                        "OBJETO_CUSTO_FUNDEINFRA",  "TIPO_IMPOSTO_FUNDEINFRA"};
const std::vector<std::string> kDescricoes{"lblDescricaoEmpresaLocal", "lblDescricaoEspecie",
                                           "lblDescricaoFornecedor",   "lblDescricaoContaContabil",
                                           "lblDescricaoObjetoCusto",  "lblDescricaoImpostoFundeinfra"};

} // namespace

// A row gives the control kind, name, bound column, caption, parent and radio choices. The
// handlers find controls by these names, so a rename must be repeated in their strings. Five
// descriptions are labels without a column, filled by the exit checks; the tax type's is bound to
// DESCRICAO_IMPOSTO. Radio choices read caption=stored value, so the second choice of
// "Recolhimento" stores A.
std::vector<TCampoPagina> CamposFundeinfra() {
    return {
        {T::Check, "cbkGerarFundeinfra", "GERAR_CONTRIBUICAO_FUNDEINFRA",
         "Gerar Título Pagar Recolhimento Fundeinfra", "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelTipoImpostoFundeinfra", nullptr, "Tipo Imposto", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeTipoImpostoFundeinfra", "TIPO_IMPOSTO_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btPesquisaImpostoFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Texto, "lblDescricaoImpostoFundeinfra", "DESCRICAO_IMPOSTO", nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelContaContabilFundeinfra", nullptr, "Conta Contábil", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeContaContabil", "CONTA_CONTABIL_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btnContaContabilFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "lblDescricaoContaContabil", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelFornecedorFundeinfra", nullptr, "Fornecedor", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeFornecedor", "FORNECEDOR_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btnFornecedorFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "lblDescricaoFornecedor", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelEspecieFundeinfra", nullptr, "Espécie", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeEspecie", "ESPECIE_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btnEspecieFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "lblDescricaoEspecie", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelEmpresaLocalFundeinfra", nullptr, "Empresa Local", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeEmpresaLocal", "EMPRESA_LOCAL_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btnEmpresaLocalFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "lblDescricaoEmpresaLocal", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "LabelObjetoCustoFundeinfra", nullptr, "Objeto Custo", "tbsFundeinfra", nullptr},
        {T::Edit, "dbeObjetoCusto", "OBJETO_CUSTO_FUNDEINFRA", nullptr, "tbsFundeinfra", nullptr},
        {T::Botao, "btnObjetoCustoFundeinfra", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Rotulo, "lblDescricaoObjetoCusto", nullptr, nullptr, "tbsFundeinfra", nullptr},
        {T::Edit, "dbePrefixoDocumento", "PREFIXO_DOCUMENTO_FUNDEINFRA", "Prefixo Documento", "tbsFundeinfra",
         nullptr},
        {T::Edit, "dbsDiaVencimento", "DIAS_VENCIMENTO_FUNDEINFRA", "Dia Vencimento", "tbsFundeinfra",
         nullptr},
        {T::Check, "cbkVencimentoProximoMes", "VENCIMENTO_PROX_MES_FUNDEINFRA", "Vencimento no Próximo Mês",
         "tbsFundeinfra", nullptr},
        {T::Radio, "cxDBRadioGroup6", "RECOLHIMENTO_FUNDEINFRA", "Recolhimento", "tbsFundeinfra",
         "Na emissão da Nota=E|Periodicamente na Apuração=A"},
    };
}

// Wires the sub-tab once. From then on a button opens its lookup through botoes_, leaving an edit
// runs the matching check, and the check box opens or wipes the whole group. The buttons start
// disabled and wait for Passo or the check box to enable them.
TPaginaFundeinfra::TPaginaFundeinfra(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    // The null validator entries go with F::Propria: these edits are checked by the page's own
    // exit methods. resultado is the 1-based position of the key in the SELECT: the tax type lists
    // description then code, hence 2, while the supplier lists its code first, hence 1. Reordering
    // a SELECT means changing that number.
    auto membro = [](const char* edit, const char* botao, const char* coluna, const char* sql,
                     int resultado) {
        return TMembroFamilia{edit,    botao,   coluna,  nullptr, sql,     resultado, 2,     1,    F::Propria,
                              nullptr, nullptr, nullptr, nullptr, nullptr, false,     false, false};
    };
    // The account and cost-object statements are made when the button is pressed.
    botoes_ = {
        membro("dbeTipoImpostoFundeinfra", "btPesquisaImpostoFundeinfra", "TIPO_IMPOSTO_FUNDEINFRA",
               "SELECT i.DESCRICAO \"Descrição\", i.CODIGO_TIPO_IMPOSTO \"Código\" FROM "
               "MORVA_FIS.TIPO_IMPOSTO i ORDER "
               "BY i.DESCRICAO",
               2),
        membro("dbeContaContabil", "btnContaContabilFundeinfra", "CONTA_CONTABIL_FUNDEINFRA", "", 2),
        membro("dbeFornecedor", "btnFornecedorFundeinfra", "FORNECEDOR_FUNDEINFRA",
               "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Nome do Fornecedor\" FROM "
               "MORVA_MAT.FORNECEDOR",
               1),
        membro("dbeEspecie", "btnEspecieFundeinfra", "ESPECIE_FUNDEINFRA",
               "SELECT SEQUENCIAL_ESPECIE_TITULO \"Cód\", (CODIGO_ESPECIE||' - '||DESCRICAO) \"Descrição\", "
               "CODIGO_ESPECIE \"Código\" FROM MORVA_FIN.ESPECIE_TITULO",
               1),
        membro("dbeEmpresaLocal", "btnEmpresaLocalFundeinfra", "EMPRESA_LOCAL_FUNDEINFRA",
               "SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_EMPRESA \"Código\" FROM MORVA_FIS.EMPRESA", 2),
        membro("dbeObjetoCusto", "btnObjetoCustoFundeinfra", "OBJETO_CUSTO_FUNDEINFRA", "", 2),
    };
    // The handlers pick members by index, so the order of botoes_ is fixed: 0 tax type, 1 account,
    // 2 supplier, 3 kind, 4 local company, 5 cost object. kBotoes has a different order.
    Clique("btPesquisaImpostoFundeinfra", [this] { janela.ClicaBotao(botoes_[0]); });
    // The filter is built inside the handler because it depends on the company of the row open at
    // that moment.
    Clique("btnContaContabilFundeinfra", [this] {
        janela.ClicaBotao(botoes_[1], "SELECT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\"\n  FROM "
                                      "MORVA_FIS.CONTA_CONTABIL CC\n WHERE " +
                                          ContasPermitidas());
    });
    Clique("btnFornecedorFundeinfra", [this] { janela.ClicaBotao(botoes_[2]); });
    Clique("btnEspecieFundeinfra", [this] { janela.ClicaBotao(botoes_[3]); });
    Clique("btnEmpresaLocalFundeinfra", [this] { janela.ClicaBotao(botoes_[4]); });
    Clique("btnObjetoCustoFundeinfra", [this] { btnObjetoCustoFundeinfraClick(); });
    TeclaF3("dbeTipoImpostoFundeinfra", [this] { janela.ClicaBotao(botoes_[0]); });

    Saida("dbeEmpresaLocal", [this] { dbeEmpresaLocalExit(); });
    Saida("dbeEspecie", [this] { dbeEspecieExit(); });
    Saida("dbeFornecedor", [this] { dbeFornecedorExit(); });
    Saida("dbeTipoImpostoFundeinfra", [this] { dbeTipoImpostoFundeinfraExit(); });
    Saida("dbeContaContabil", [this] { dbeContaContabilExit(); });
    Saida("dbeObjetoCusto", [this] { dbeObjetoCustoExit(); });
    // Emptying an edit blanks its description at once, without waiting for the exit check. The
    // label's name is copied into the handler, since the loop's variables are gone when the event
    // fires.
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        auto* e = C<rtl::TDBEdit>(kEdits[i]);
        const std::string descricao = kDescricoes[i];
        if (e != nullptr)
            e->OnChange = [this, e, descricao](rtl::TObject*) {
                if (rtl::Trim(e->Text()).empty())
                    if (auto* l = C<rtl::TControl>(descricao)) l->SetCaption("");
            };
    }
    Clique("cbkGerarFundeinfra", [this] { cbkGerarFundeinfraClick(); });
    Habilita(kBotoes, false, rtl::clBtnFace);
}

// Enabling needs both the mark and a row open for change, but the colour follows the mark alone: a
// marked row in read-only mode gets disabled edits on the normal window colour. The last argument
// is false because this step must not erase the row's columns.
void TPaginaFundeinfra::Passo(const std::string& passo) {
    if (passo == "IcmsStAntecipado") {
        auto* caixa = C<rtl::TDBCheckBox>("cbkGerarFundeinfra");
        const bool ligado = caixa != nullptr && caixa->Checked();
        HabilitaFundeinfra(ligado && !SomenteLeituraAtivo(), ligado ? rtl::clWindow : clMenu, false);
    }
}

void TPaginaFundeinfra::SomenteLeitura() {
    Habilita(kBotoes, false, rtl::clBtnFace);
}

void TPaginaFundeinfra::MudouSubAba(const std::string& aba) {
    if (aba == "tbsFundeinfra") tbsFundeinfraShow();
}

// AStatus and ACor are independent, so the caller has to pass a matching pair. Label captions are
// blanked on every call, even when no column is cleared; the exit checks run by tbsFundeinfraShow
// write them again.
void TPaginaFundeinfra::HabilitaFundeinfra(bool AStatus, rtl::TColor ACor, bool AClearFields) {
    for (const std::string& nome : kEdits)
        if (auto* e = C<rtl::TControl>(nome)) {
            e->SetEnabled(AStatus);
            e->SetColor(ACor);
        }
    for (const std::string& nome : kBotoes)
        if (auto* b = C<rtl::TControl>(nome)) b->SetEnabled(AStatus);
    // PoeEmEdicao comes before the Clear calls because a VCL field refuses changes while its
    // dataset is only browsing. A closed table or an absent column is skipped.
    if (AClearFields && janela.MainTable != nullptr && janela.MainTable->Active()) {
        PoeEmEdicao();
        for (const std::string& c : kColunas)
            if (rtl::TField* f = Campo(c)) f->Clear();
    }
    for (const std::string& nome : kDescricoes)
        if (auto* l = dynamic_cast<rtl::TLabel*>(C<rtl::TControl>(nome))) l->SetCaption("");
}

// The read-only test comes first because switching the mark off erases six columns. Marking the
// box again opens the group but does not bring the former values back.
void TPaginaFundeinfra::cbkGerarFundeinfraClick() {
    if (SomenteLeituraAtivo()) return;
    auto* caixa = C<rtl::TDBCheckBox>("cbkGerarFundeinfra");
    if (caixa != nullptr && caixa->Checked())
        HabilitaFundeinfra(true, rtl::clWindow, false);
    else
        HabilitaFundeinfra(false, clMenu, true);
}

// Reruns the exit checks to fill the descriptions from the stored keys. The order decides what a
// refusal costs: an unknown supplier leaves the account, cost object and tax type unrefreshed.
void TPaginaFundeinfra::tbsFundeinfraShow() {
    // A refused key stops the remaining refreshes; the sub-tab is shown all the same.
    try {
        dbeEmpresaLocalExit();
        dbeEspecieExit();
        dbeFornecedorExit();
        dbeContaContabilExit();
        dbeObjetoCustoExit();
        dbeTipoImpostoFundeinfraExit();
    } catch (const rtl::EAbort&) {
    }
    // Kept outside the try so that the grey background is set even after a refused key.
    auto* caixa = C<rtl::TDBCheckBox>("cbkGerarFundeinfra");
    if (caixa == nullptr || !caixa->Checked())
        for (const std::string& nome : kEdits)
            if (auto* e = C<rtl::TControl>(nome)) e->SetColor(clMenu);
}

namespace {

std::string TextoDe(const rtl::TControl* c) {
    return c == nullptr ? std::string() : c->Text();
}

void Rotulo(rtl::TControl* l, const std::string& texto) {
    if (l != nullptr) l->SetCaption(texto);
}

} // namespace

// The edit's text only decides whether there is anything to look up; the search key is the
// column's value. A company not found blanks the label, shows an error and raises EAbort, without
// setting the focus itself as Verifica does.
void TPaginaFundeinfra::dbeEmpresaLocalExit() {
    auto* e = C<rtl::TDBEdit>("dbeEmpresaLocal");
    auto* l = C<rtl::TControl>("lblDescricaoEmpresaLocal");
    if (TextoDe(e).empty() || Campo("EMPRESA_LOCAL_FUNDEINFRA") == nullptr) {
        Rotulo(l, "");
        return;
    }
    const rtl::Variant nome = BuscaValor("MORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                         Campo("EMPRESA_LOCAL_FUNDEINFRA")->Value());
    if (nome.IsNull()) {
        Rotulo(l, "");
        rtl::MessageDlg("Empresa não encontrada. Verifique!", rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
    Rotulo(l, nome.AsString());
}

namespace {

// The shape of the supplier, kind and tax-type checks: a typed key not found is refused with a
// warning and keeps the focus.
void Verifica(TF_ParametrosVendaDetalhe& janela, const char* edit, const char* descricao, const char* coluna,
              const char* tabela, const char* campo, const char* chave, const char* mensagem, bool rotulo) {
    auto* e = janela.Controle<rtl::TDBEdit>(edit);
    auto* l = janela.Controle<rtl::TControl>(descricao);
    rtl::TField* f = janela.MainTable != nullptr ? janela.MainTable->FindField(coluna) : nullptr;
    // The result has two destinations. With rotulo true it becomes the label's caption; with false
    // it goes to the DESCRICAO_IMPOSTO column, and only while the row is being edited, since a
    // field cannot be assigned in browse state.
    auto escreve = [&](const rtl::Variant& v) {
        if (rotulo) {
            Rotulo(l, v.IsNull() ? "" : v.AsString());
        } else if (janela.Editando()) {
            if (rtl::TField* d = janela.MainTable->FindField("DESCRICAO_IMPOSTO")) d->SetValue(v);
        }
    };
    if (f == nullptr || TextoDe(e).empty() || f->IsNull()) {
        escreve(rtl::Variant());
        return;
    }
    const rtl::Variant achado = BuscaValor(tabela, campo, chave, "", f->Value());
    if (achado.IsNull()) {
        // The old description goes before the message, so it does not stand beside a refused key.
        // Text made of spaces alone passes the first test but is let go here without a warning.
        escreve(rtl::Variant());
        if (!rtl::Trim(TextoDe(e)).empty()) {
            rtl::MessageDlg(mensagem, rtl::mtWarning, {rtl::mbOK});
            if (e != nullptr && e->CanFocus()) e->SetFocus();
            rtl::Abort();
        }
        return;
    }
    escreve(achado);
}

} // namespace

// The query joins code and name, so code 10 named Boleto would show as "10 - Boleto". The key in
// the column is the sequential number, not that code.
void TPaginaFundeinfra::dbeEspecieExit() {
    Verifica(janela, "dbeEspecie", "lblDescricaoEspecie", "ESPECIE_FUNDEINFRA", "MORVA_FIN.ESPECIE_TITULO",
             "(CODIGO_ESPECIE||' - '||DESCRICAO)", "SEQUENCIAL_ESPECIE_TITULO",
             "Espécie não encontrada, por favor, verifique!", true);
}

void TPaginaFundeinfra::dbeFornecedorExit() {
    Verifica(janela, "dbeFornecedor", "lblDescricaoFornecedor", "FORNECEDOR_FUNDEINFRA",
             "MORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR",
             "Fornecedor não encontrado. por favor, verifique!", true);
}

// The last argument is false, so the name is written to the column the description control is
// bound to, not to a caption.
void TPaginaFundeinfra::dbeTipoImpostoFundeinfraExit() {
    Verifica(janela, "dbeTipoImpostoFundeinfra", "lblDescricaoImpostoFundeinfra", "TIPO_IMPOSTO_FUNDEINFRA",
             "MORVA_FIS.TIPO_IMPOSTO", "(DESCRICAO)", "CODIGO_TIPO_IMPOSTO",
             "Tipo de Imposto Fundeinfra não localizado, por favor verifique!", false);
}

// The row's company, not the connection's: a company edited from another one keeps its own accounts.
std::string TPaginaFundeinfra::ContasPermitidas() const {
    // Returns conditions without WHERE, for queries that alias CONTA_CONTABIL as CC. For company 7
    // it accepts accounts of 7 itself and of the companies that have 7 as a branch in FILIAL. The
    // parentheses around the OR matter: without them a condition the caller appends, such as the
    // one on CC.CONTA, would bind to the second half alone.
    const std::string empresa = Empresa();
    return "CC.ATIVA = 1\n   AND CC.VISIVEL_FINANCEIRO = 1\n   AND (CC.CODIGO_EMPRESA = " + empresa +
           "\n        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MORVA_FIS.FILIAL F\n"
           "                                  WHERE F.CODIGO_EMPRESA_FILIAL = " +
           empresa + "))\n   AND MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";
}

std::string TPaginaFundeinfra::RestricaoObjetoCusto() const {
    if (janela.plano_contas_unificado != 1) return "";
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT CC.POSSUI_CENTRO_CUSTO, CC.CODIGO_CONTA_CONTABIL\n  FROM MORVA_FIS.CONTA_CONTABIL "
                  "CC\n WHERE " +
                  ContasPermitidas() + "\n   AND CC.CONTA = :CONTA");
    q.ParamByName("CONTA").SetAsString(janela.Texto("CONTA_CONTABIL_FUNDEINFRA"));
    q.Open();
    // An account that is empty, not permitted or not marked for cost centres puts no restriction
    // on the object.
    if (q.IsEmpty() || q.Fields[0]->AsInteger() != 1) return "";
    // The code is read as a double and cut to an integer before it becomes SQL text: 1234.0 gives
    // "1234", where std::to_string on the double would give "1234.000000".
    const std::string conta = std::to_string(static_cast<long long>(q.Fields[1]->AsFloat()));
    rtl::TFDQuery ligados;
    ligados.Connection = Global_Library->DBXConnection;
    ligados.SQL.SetText(
        "SELECT COUNT(*) FROM MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = " +
        conta);
    ligados.Open();
    // An account with no linked objects means free choice. Without this count the IN below would
    // match nothing and every cost object would be refused.
    if (ligados.Fields[0]->AsInteger() == 0) return "";
    return "O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
           "MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
           "                          WHERE X.CODIGO_CONTA_CONTABIL = " +
           conta + ")";
}

// Has its own query instead of Verifica because the account must also meet ContasPermitidas. The
// key is read from the row's column, so the edit's text must have reached the field by then.
void TPaginaFundeinfra::dbeContaContabilExit() {
    auto* e = C<rtl::TDBEdit>("dbeContaContabil");
    auto* l = C<rtl::TControl>("lblDescricaoContaContabil");
    if (rtl::Trim(TextoDe(e)).empty()) {
        Rotulo(l, "");
        // Only a filled column is cleared, so leaving an edit that was already empty writes
        // nothing to the row.
        if (rtl::TField* f = Campo("CONTA_CONTABIL_FUNDEINFRA");
            janela.Editando() && f != nullptr && !f->IsNull())
            f->Clear();
        return;
    }
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT CC.DESCRICAO\n  FROM MORVA_FIS.CONTA_CONTABIL CC\n WHERE " + ContasPermitidas() +
                  "\n   AND CC.CONTA = :CONTA");
    q.ParamByName("CONTA").SetAsString(janela.Texto("CONTA_CONTABIL_FUNDEINFRA"));
    q.Open();
    if (q.IsEmpty()) {
        Rotulo(l, "");
        rtl::MessageDlg("Conta Contábil não encontrada, por favor, verifique", rtl::mtWarning, {rtl::mbOK});
        if (e != nullptr && e->CanFocus()) e->SetFocus();
        // The refused number is taken out of an editable row before Abort, which raises EAbort and
        // ends the exit here.
        if (janela.Editando()) Limpa({"CONTA_CONTABIL_FUNDEINFRA"});
        rtl::Abort();
    }
    Rotulo(l, q.Fields[0]->AsString());
}

void TPaginaFundeinfra::dbeObjetoCustoExit() {
    auto* e = C<rtl::TDBEdit>("dbeObjetoCusto");
    auto* l = C<rtl::TControl>("lblDescricaoObjetoCusto");
    if (!janela.Editando()) return;
    if (rtl::Trim(TextoDe(e)).empty()) {
        Rotulo(l, "");
        return;
    }
    std::string sql =
        "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
        "  FROM MORVA_GER.OBJETO_CUSTO O\n WHERE O.ATIVO = 1\n   AND O.CODIGO_OBJETO_CUSTO = :OBJETO";
    // btnObjetoCustoFundeinfraClick turns this flag off while its lookup runs; the object picked
    // there is still checked for being active, but not against the account.
    if (ValidaObjetoCusto()) {
        const std::string restricao = RestricaoObjetoCusto();
        if (!restricao.empty()) sql += "\n   AND " + restricao;
    }
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(sql);
    q.ParamByName("OBJETO").SetValue(Campo("OBJETO_CUSTO_FUNDEINFRA")->Value());
    q.Open();
    // An unknown object, an inactive one and one not linked to the account all end here with the
    // same message, and the column is cleared.
    if (q.IsEmpty()) {
        Rotulo(l, "");
        rtl::MessageDlg(
            "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.",
            rtl::mtWarning, {rtl::mbOK});
        Limpa({"OBJETO_CUSTO_FUNDEINFRA"});
        rtl::Abort();
    }
    // The object exists but has no description. The focus returns to the edit and the column keeps
    // its value, unlike the refusal above.
    if (q.Fields[0]->IsNull() || q.Fields[0]->AsString().empty()) {
        Rotulo(l, "");
        rtl::MessageDlg("Objeto Custo não encontrado, por favor, verifique!", rtl::mtWarning, {rtl::mbOK});
        if (e != nullptr && e->CanFocus()) e->SetFocus();
        rtl::Abort();
    }
    Rotulo(l, q.Fields[0]->AsString());
}

void TPaginaFundeinfra::btnObjetoCustoFundeinfraClick() {
    std::string sql = "SELECT o.Descricao \"Descrição\", o.Codigo_Objeto_Custo \"Código\"\n"
                      "  FROM MORVA_GER.OBJETO_CUSTO o\n WHERE o.Ativo = 1";
    const std::string restricao = RestricaoObjetoCusto();
    if (!restricao.empty()) sql += "\n   AND " + restricao;
    // The lookup offered only allowed objects already: the exit check does not test them again.
    ValidaObjetoCusto(false);
    // The destructor turns the check back on by every way out, including an EAbort raised during
    // the lookup. Otherwise one interrupted pick would leave later typed objects unchecked against
    // the account.
    struct Volta {
        TPaginaFundeinfra& p;
        ~Volta() { p.ValidaObjetoCusto(true); }
    } volta{*this};
    janela.ClicaBotao(botoes_[5], sql);
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaFundeinfra(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaFundeinfra>(janela);
}

} // namespace melvanta::paginas

namespace melvanta {

// Forwards to the page; when the window has no page of this type the call does nothing.
void TF_ParametrosVendaDetalhe::HabilitaFundeinfra(bool AStatus, rtl::TColor ACor, bool AClearFields) {
    if (auto* p = Pagina<paginas::TPaginaFundeinfra>()) p->HabilitaFundeinfra(AStatus, ACor, AClearFields);
}

} // namespace melvanta
