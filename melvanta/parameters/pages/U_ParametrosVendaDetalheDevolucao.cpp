// The page "Devolução Nota de Saída": abatement of the sale's title, cancellation of an abatement
// already granted, compensation of a return through a bank account of the row's company, and the
// weight-loss limit. Codes of the cancellation group, once stored, stay locked in this window.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Describes the return page as tables and adds the checks that tables cannot express. The field,
// search and key-check tables are joined only by control and column names, so a name such as
// DBEdit95 has to change in all of them and in the handlers together. A code comes in through a
// search button or by typing, is looked up in its own table, and its description goes to a second
// column of the row. LigaDevolucao attaches the special handlers, for the abatement box, the
// collection instruction and the bank account, and needs the controls to exist already.
std::vector<TCampoPagina> CamposDevolucao() {
    // Parent of the controls that lie directly on the page; those inside a group box name that box
    // instead, and the box is listed before them.
    constexpr const char* p = "TabSheet24";
    // A searchable code takes a run of rows: a label, the edit bound to the code, the search
    // button, and a text bound to the description. For the payoff type these are Label30,
    // DBEdit23, b_BaixaDev and DBText14, the same four that DBCheckBox16Click shows and hides.
    return {
        {T::Check, "DBCheckBox16", "ABATIMENTO_TITULO_DEVOLUCAO", "Utiliza Abatimento de Título", p, nullptr},
        {T::Rotulo, "Label30", nullptr, "Tipo Baixa", p, nullptr},
        {T::Edit, "DBEdit23", "CODIGO_BAIXA_DEVOLUCAO", nullptr, p, nullptr},
        {T::Botao, "b_BaixaDev", nullptr, nullptr, p, nullptr},
        {T::Texto, "DBText14", "DESCRICAO_BAIXA_DEVOLUCAO", nullptr, p, nullptr},
        {T::Check, "DBCheckBox43", "INCLUIR_NOTA_DEV_REG_ENTRADA",
         "Incluir Número Nota Venda Na Observação do Registro de Entrada", p, nullptr},
        {T::Check, "DBCheckBox45", "INCLUIR_FRETES", "Incluir Fretes", p, nullptr},
        {T::Check, "DBCheckBox77", "RASTREABILIDADE_REFATURAMENTO",
         "Manter a Rastreabilidade das Caixas Expedidas ao Refaturar", p, nullptr},
        {T::Check, "chkPermitirNFeNaoAutorizada", "PERMITE_NFE_NAO_AUTORIZADA_DEV",
         "Permitir NFe's não autorizadas", p, nullptr},
        {T::Check, "ckbDescontoAcordoComercial", "GERA_DESC_TIT_ACORDO_COMERCIAL",
         "Realizar Automaticamente a Devolução de Desconto do Acordo Comercial (Nota de Entrada)", p,
         nullptr},
        {T::Check, "DBCheckBoxPermiteDevolucaoUmBoAberto", "EXPEDIR_COM_UMA_DEV_PENDENTE",
         "Permite Expedir Etiquetas com um processo de Dovolução em Aberto", p, nullptr},
        {T::Check, "chkIncluirBODanfe", "ADD_BO_INFORM_ADICIONAIS_NFE",
         "Incluir Número do Boletim de Ocorrência nos Dados Adicionais do DANFE", p, nullptr},
        {T::Grupo, "GroupBox8", nullptr, "Cancelamento Abatimento Concedido (Titulo Receber)", p, nullptr},
        {T::Rotulo, "LabelInstrucaoCancelamento", nullptr, "Instrução Cancelamento", "GroupBox8", nullptr},
        {T::Edit, "DBEdit95", "INSTRUCAO_COB_CANCELAMENTO", nullptr, "GroupBox8", nullptr},
        {T::Botao, "SpeedButton44", nullptr, nullptr, "GroupBox8", nullptr},
        {T::Texto, "DBText55", "DESC_CANC_COBRANCA_TITULO", nullptr, "GroupBox8", nullptr},
        {T::Grupo, "GroupBox21", nullptr, "Cancelamento Abatimento Concedido (Titulo Pagar)", p, nullptr},
        {T::Rotulo, "LabelOcorrenciaPagar", nullptr, "Ocorrência Titulo Pagar", "GroupBox21", nullptr},
        {T::Edit, "DBEdit96", "OCORRENCIA_PAGAR_CANCELAMENTO", nullptr, "GroupBox21", nullptr},
        {T::Botao, "b_OcorrenciaPagar", nullptr, nullptr, "GroupBox21", nullptr},
        {T::Texto, "DBText56", "DESC_OCORRENCIA_CANCELAMENTO", nullptr, "GroupBox21", nullptr},
        {T::Rotulo, "LabelEspecieCreditoComissao", nullptr, "Espécie Crédito Comissão", "GroupBox21",
         nullptr},
        {T::Edit, "DBEdit97", "CODIGO_ESPECIE_CREDITO", nullptr, "GroupBox21", nullptr},
        {T::Botao, "b_EspeciedebitoComissao", nullptr, nullptr, "GroupBox21", nullptr},
        {T::Texto, "DBText57", "DESC_ESPECIE_CANCEL", nullptr, "GroupBox21", nullptr},
        {T::Grupo, "GRB_CompensacaoDevolucao", nullptr, "Compensação de Devolução", p, nullptr},
        {T::Rotulo, "LabelContaBancaria", nullptr, "Conta Bancária", "GRB_CompensacaoDevolucao", nullptr},
        {T::Edit, "DBEDT_Conta", "CONTA_BANCARIA", nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Botao, "B_ContaBancaria", nullptr, nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Texto, "DBTXT_Conta", "DESCRICAO_CONTA", nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Rotulo, "LabelBaixaReceber", nullptr, "Tipo Baixa Receber", "GRB_CompensacaoDevolucao", nullptr},
        {T::Edit, "DBEDT_BaixaReceber", "TIPO_BAIXA_COMPEN_DEV_RECEBER", nullptr, "GRB_CompensacaoDevolucao",
         nullptr},
        {T::Botao, "B_BaixaReceber", nullptr, nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Texto, "DBTXT_BaixaReceber", "DESCRICAO_RECEBER", nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Rotulo, "LabelBaixaPagar", nullptr, "Tipo Baixa Pagar", "GRB_CompensacaoDevolucao", nullptr},
        {T::Edit, "DBEDT_BaixaPagar", "TIPO_BAIXA_COMPEN_DEV_PAGAR", nullptr, "GRB_CompensacaoDevolucao",
         nullptr},
        {T::Botao, "B_BaixaPagar", nullptr, nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Texto, "DBTXT_BaixaPagar", "DESCRICAO_PAGAR", nullptr, "GRB_CompensacaoDevolucao", nullptr},
        {T::Grupo, "GBX_QuebraPeso", nullptr, "Quebra Peso", p, nullptr},
        {T::Rotulo, "LabelQuebraPeso", nullptr, "Peso limite para Ajuste Estoque Automático",
         "GBX_QuebraPeso", nullptr},
        {T::Edit, "DBEQuebraPeso", "LIMITE_QUEBRA_PESO", nullptr, "GBX_QuebraPeso", nullptr},
        {T::Rotulo, "LabelQuebraPesoKg", nullptr, "KG", "GBX_QuebraPeso", nullptr},
    };
}

// Gives one entry for each code that has a search button, tying the edit and button to the code
// column, the description column and the query that lists the choices. The bank account is here
// too, although its typed value is checked by DBEDT_ContaExit and not by a row of
// VerificacoesDevolucao.
std::vector<TMembroFamilia> MembrosDevolucao() {
    // Fills in the members that are the same for every entry of this page, so a row below states
    // only what differs. The last argument, focaEdit, is true for DBEdit23 alone.
    auto membro = [](const char* edit, const char* botao, const char* coluna, const char* descricao,
                     const char* sql, int resultado, int pesquisa, int operador, bool focaEdit) {
        return TMembroFamilia{edit,     botao,    coluna,     descricao, sql,     resultado,
                              pesquisa, operador, F::Propria, nullptr,   nullptr, nullptr,
                              nullptr,  nullptr,  false,      false,     focaEdit};
    };
    // Common part of the two compensation searches. It ends in a line break after the WHERE
    // condition, so a further AND can be appended directly.
    const char* const baixaCompensacao =
        "SELECT TB.CODIGO_TIPO_BAIXA \"Código\", SUBSTR(TB.DESCRICAO, 1, 60) \"Descrição\"\n"
        "  FROM MORVA_FIN.TIPO_BAIXA TB\n WHERE TB.TIPO = 'CD'\n";
    // The entries receive c_str() pointers into these two strings. Static storage keeps those
    // pointers valid after the function returns; plain locals would leave them dangling.
    static const std::string receber = std::string(baixaCompensacao) + "   AND TB.RECEBER = 1";
    static const std::string pagar = std::string(baixaCompensacao) + "   AND TB.PAGAR = 1";
    return {
        membro("DBEdit23", "b_BaixaDev", "CODIGO_BAIXA_DEVOLUCAO", "DESCRICAO_BAIXA_DEVOLUCAO",
               "SELECT Codigo_Tipo_Baixa \"Código\", Descricao \"Descrição\"\n  FROM MORVA_FIN.TIPO_BAIXA\n"
               " WHERE Tipo = 'N'\n ORDER BY Descricao",
               1, 2, 1, true),
        membro("DBEdit95", "SpeedButton44", "INSTRUCAO_COB_CANCELAMENTO", "DESC_CANC_COBRANCA_TITULO",
               "SELECT i.codigo_instrucao_cobranca \"Código\", i.descricao \"Descrição\"\n"
               "  FROM MORVA_FIN.INSTRUCAO_COBRANCA i\n"
               " WHERE i.campo_modificacao = 'A'\n   AND i.tipo_modificacao = 'S'\n ORDER BY 1",
               1, 1, 2, false),
        membro("DBEdit96", "b_OcorrenciaPagar", "OCORRENCIA_PAGAR_CANCELAMENTO",
               "DESC_OCORRENCIA_CANCELAMENTO",
               "SELECT id_ocorrencia_pagar \"Código\", descricao \"Descrição\"\n  FROM "
               "MORVA_FIN.OCORRENCIA_PAGAR\n"
               " WHERE campo_modificacao = 'A'\n ORDER BY 1",
               1, 1, 2, false),
        membro("DBEdit97", "b_EspeciedebitoComissao", "CODIGO_ESPECIE_CREDITO", "DESC_ESPECIE_CANCEL",
               "SELECT codigo_especie \"Código\", nome \"Descrição\"\n  FROM MORVA_FIN.ESPECIE_COMISSAO\n"
               " WHERE operacao = 'C'\n ORDER BY 1",
               1, 1, 2, false),
        // The row's company goes into the text as a number.
        membro(
            "DBEDT_Conta", "B_ContaBancaria", "CONTA_BANCARIA", "DESCRICAO_CONTA",
            "SELECT CR.NUMERO_CONTA \"Número Conta\", CR.NOME \"Nome\"\n  FROM MORVA_FIN.CONTA_CORRENTE CR\n"
            " WHERE CR.ATIVA = 'S'\n   AND CR.CODIGO_EMPRESA = %EMPRESA%\n ORDER BY CR.NUMERO_CONTA",
            1, 1, 2, false),
        membro("DBEDT_BaixaReceber", "B_BaixaReceber", "TIPO_BAIXA_COMPEN_DEV_RECEBER", "DESCRICAO_RECEBER",
               receber.c_str(), 1, 1, 2, false),
        membro("DBEDT_BaixaPagar", "B_BaixaPagar", "TIPO_BAIXA_COMPEN_DEV_PAGAR", "DESCRICAO_PAGAR",
               pagar.c_str(), 1, 1, 2, false),
    };
}

// Gives the checks for typed codes: where to look the code up, under which extra condition, where
// its description goes, and what to say and clear when it is not found. The bank account has no
// row, because its number has to be searched together with the company and the sequence found is
// stored in another column.
std::vector<TVerificacaoChave> VerificacoesDevolucao() {
    using V = TChaveVazia;
    // Where a row has an extra condition, it repeats the filter of the matching search in
    // MembrosDevolucao, so typing and picking accept the same codes. For the receivable payoff
    // type both ask for TIPO = 'CD' and RECEBER = 1; a change to one side has to be made on the
    // other.
    return {
        {"DBEdit23",
         "CODIGO_BAIXA_DEVOLUCAO",
         V::Verifica,
         false,
         {},
         "MORVA_FIN.TIPO_BAIXA",
         "Descricao",
         "Codigo_Tipo_Baixa",
         "",
         "DESCRICAO_BAIXA_DEVOLUCAO",
         nullptr,
         {},
         rtl::mtWarning},
        {"DBEdit95",
         "INSTRUCAO_COB_CANCELAMENTO",
         V::Nada,
         false,
         {},
         "MORVA_FIN.INSTRUCAO_COBRANCA",
         "descricao",
         "codigo_instrucao_cobranca",
         "campo_modificacao = 'A' and  tipo_modificacao  = 'S'",
         "DESC_CANC_COBRANCA_TITULO",
         "Instrução de cobrança inválida ou não cadastrada como abatimento!",
         {"INSTRUCAO_COB_CANCELAMENTO", "DESC_CANC_COBRANCA_TITULO"},
         rtl::mtWarning},
        {"DBEdit96",
         "OCORRENCIA_PAGAR_CANCELAMENTO",
         V::Nada,
         false,
         {},
         "MORVA_FIN.OCORRENCIA_PAGAR",
         "descricao",
         "id_ocorrencia_pagar",
         "campo_modificacao = 'A' ",
         "DESC_OCORRENCIA_CANCELAMENTO",
         "Ocorrência titulo pagar inválida ou não cadastrada como abatimento!",
         {"OCORRENCIA_PAGAR_CANCELAMENTO", "DESC_OCORRENCIA_CANCELAMENTO"},
         rtl::mtWarning},
        // The typed code stays in the edit; the stored species goes.
        {"DBEdit97",
         "CODIGO_ESPECIE_CREDITO",
         V::Nada,
         false,
         {},
         "MORVA_FIN.ESPECIE_COMISSAO",
         "nome",
         "codigo_especie",
         "operacao = 'C' ",
         "DESC_ESPECIE_CANCEL",
         "Espédie inválida ou não cadastrada como crédito!",
         {"ESPECIE_COMISSAO_CANCELAMENTO", "DESC_ESPECIE_CANCEL"},
         rtl::mtWarning},
        {"DBEDT_BaixaReceber",
         "TIPO_BAIXA_COMPEN_DEV_RECEBER",
         V::Limpa,
         false,
         {"TIPO_BAIXA_COMPEN_DEV_RECEBER", "DESCRICAO_RECEBER"},
         "MORVA_FIN.TIPO_BAIXA",
         "DESCRICAO",
         "CODIGO_TIPO_BAIXA",
         "TIPO = 'CD' AND RECEBER = 1",
         "DESCRICAO_RECEBER",
         "Tipo de Baixa Receber não localizado ou não permitido para a Operação!",
         {"TIPO_BAIXA_COMPEN_DEV_RECEBER", "DESCRICAO_RECEBER"},
         rtl::mtWarning},
        {"DBEDT_BaixaPagar",
         "TIPO_BAIXA_COMPEN_DEV_PAGAR",
         V::Limpa,
         false,
         {"TIPO_BAIXA_COMPEN_DEV_PAGAR", "DESCRICAO_PAGAR"},
         "MORVA_FIN.TIPO_BAIXA",
         "DESCRICAO",
         "CODIGO_TIPO_BAIXA",
         "TIPO = 'CD' AND PAGAR = 1",
         "DESCRICAO_PAGAR",
         "Tipo de Baixa Pagar não localizado ou não permitido para operação!",
         {"TIPO_BAIXA_COMPEN_DEV_PAGAR", "DESCRICAO_PAGAR"},
         rtl::mtWarning},
    };
}

} // namespace paginas

namespace {

// Shown by DBEdit95Exit instead of the message of the DBEdit95 row, because here the instruction
// exists but is not acceptable.
constexpr const char* kEstornoComissao =
    "Essa instrução esta configurada para gerar estorno na comissão do agente. Favor Verifique!";
// Used both when the company has no account with the typed number and when the account found has
// no name.
constexpr const char* kContaNaoLocalizada = "Conta Corrente não localizada ou não cadastrada!";

} // namespace

// A control that is not found is simply left without its handler. Assigning OnExit replaces a
// handler set earlier, so DBEdit95Exit has to run the ordinary key check itself before its own.
void TF_ParametrosVendaDetalhe::LigaDevolucao() {
    if (auto* c = Controle<rtl::TControl>("DBCheckBox16"))
        c->OnClick = [this](rtl::TObject* s) { DBCheckBox16Click(s); };
    if (auto* e = Controle<rtl::TWinControl>("DBEdit95"))
        e->OnExit = [this](rtl::TObject* s) { DBEdit95Exit(s); };
    if (auto* e = Controle<rtl::TWinControl>("DBEDT_Conta"))
        e->OnExit = [this](rtl::TObject* s) { DBEDT_ContaExit(s); };
}

// Shows the payoff type only while the abatement box is ticked. Only visibility changes: a code
// already in the row stays there when the box is unticked. The sender is not used, so the method
// can also be called directly to bring the controls in line with the box.
void TF_ParametrosVendaDetalhe::DBCheckBox16Click(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("DBCheckBox16");
    // A missing check box counts as unticked and hides the four controls.
    const bool marcado = caixa != nullptr && caixa->Checked();
    for (const char* nome : {"Label30", "DBEdit23", "b_BaixaDev", "DBText14"})
        if (auto* c = Controle<rtl::TControl>(nome)) c->SetVisible(marcado);
}

// A code once stored can no longer be changed here.
void TF_ParametrosVendaDetalhe::HabilitaCamposDevolucaoNota() {
    // Only the codes of the two cancellation groups are locked; the payoff types and the bank
    // account stay open to change.
    const std::pair<const char*, const char*> pares[] = {{"DBEdit95", "SpeedButton44"},
                                                         {"DBEdit96", "b_OcorrenciaPagar"},
                                                         {"DBEdit97", "b_EspeciedebitoComissao"}};
    for (const auto& [edit, botao] : pares) {
        auto* e = Controle<rtl::TControl>(edit);
        if (e == nullptr) continue;
        // Edit and button are enabled together, and only while the edit is empty: with "12" in
        // DBEdit95 both it and SpeedButton44 are locked. The test reads the text on screen and not
        // the stored column, so a call made while a typed code is still unsaved would lock that
        // code as well.
        Habilita({edit, botao}, e->Text().empty(), rtl::clBtnFace);
    }
}

// Runs the ordinary key check on the collection instruction and then a second one, which refuses
// an instruction that reverses the agent's commission.
void TF_ParametrosVendaDetalhe::DBEdit95Exit(rtl::TObject*) {
    const TVerificacaoChave* v = nullptr;
    // The pointer refers to an element of the list VerificacoesChave returns, so that list has to
    // outlive the loop. Without a DBEdit95 row the handler ends without checking anything.
    for (const TVerificacaoChave& x : VerificacoesChave())
        if (std::string(x.edit) == "DBEdit95") v = &x;
    if (v == nullptr) return;
    VerificaChave(*v);
    // Read after VerificaChave, since the row names this column among those to clear on failure;
    // an empty value leaves nothing more to check.
    if (NO_Update || Texto("INSTRUCAO_COB_CANCELAMENTO").empty()) return;
    // Uses the condition of the same row, so the flag is read from an instruction that meets the
    // same terms as the first check.
    const rtl::Variant estorno =
        BuscaValor("MORVA_FIN.INSTRUCAO_COBRANCA", "gera_estorno_comissao", "codigo_instrucao_cobranca",
                   v->condicao, MainTable->FieldByName("INSTRUCAO_COB_CANCELAMENTO")->Value());
    // Only a flag that is present and converts to 0 lets the instruction through. "0" returns
    // here, while "1", a null and an empty text all go on to the refusal. The null and empty tests
    // are needed because the null is turned into an empty text, for which the conversion is given
    // 0 as its second argument.
    if (ConverteTextoNumero(estorno.IsNull() ? "" : estorno.AsString(), 0) == 0 && !estorno.IsNull() &&
        !estorno.AsString().empty())
        return;
    RecusaChave(*v, kEstornoComissao);
}

// Turns an account number and a company into the account's sequence, which is the value the row
// stores. Both keys are needed, as the number is looked up within one company only.
double TF_ParametrosVendaDetalhe::retornaContaCorrente(double P_NumeroConta, double P_Empresa) {
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT SEQUENCIAL_CONTA_CORRENTE\n  FROM MORVA_FIN.CONTA_CORRENTE\n"
                  " WHERE NUMERO_CONTA = :CONTA\n   AND CODIGO_EMPRESA = :EMPRESA");
    q.ParamByName("CONTA").SetAsFloat(P_NumeroConta);
    q.ParamByName("EMPRESA").SetAsFloat(P_Empresa);
    q.Open();
    // 0 means that no account matched, and DBEDT_ContaExit relies on that value. If several rows
    // matched, the first one fetched would be used.
    return q.IsEmpty() ? 0 : q.Fields[0]->AsFloat();
}

// Resolves the typed account number to its sequence and name, and keeps number, sequence and name
// in step: either all three describe one account or the entry is refused. Nothing is done in a
// read-only window.
void TF_ParametrosVendaDetalhe::DBEDT_ContaExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    // Built here only to carry the edit, the message and the columns to clear into RecusaChave.
    // The table and key members stay null because the lookup by number and company is done by
    // retornaContaCorrente.
    const TVerificacaoChave conta{"DBEDT_Conta",
                                  "CONTA_BANCARIA",
                                  TChaveVazia::Nada,
                                  false,
                                  {},
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  kContaNaoLocalizada,
                                  {"CONTA_COMPENSACAO_DEV", "CONTA_BANCARIA", "DESCRICAO_CONTA"},
                                  rtl::mtWarning};
    // An emptied edit is a valid choice and not an error: the sequence and the name are cleared
    // along with the number, and no message appears. Otherwise the row would go on pointing to the
    // old account.
    if (Texto("CONTA_BANCARIA").empty()) {
        PoeEmEdicao();
        Limpa(std::vector<std::string>(conta.limpaFalha.begin(), conta.limpaFalha.end()));
        return;
    }
    // The account number belongs to the row's company, whatever company the connection is on.
    const double sequencial = retornaContaCorrente(Numero("CONTA_BANCARIA"), Numero("CODIGO_EMPRESA"));
    // The row has to be in edit state before any of its fields is assigned.
    PoeEmEdicao();
    // The sequence is stored before the result is judged, so an unknown number puts 0 here for a
    // moment; the column is in limpaFalha so that the refusal below covers it too.
    MainTable->FieldByName("CONTA_COMPENSACAO_DEV")->SetValue(rtl::Variant(sequencial));
    // The sequence identifies the account by itself, so no extra condition on the company is
    // passed.
    const rtl::Variant nome = BuscaValor("MORVA_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE", "",
                                         rtl::Variant(sequencial));
    // For example, if number 1234 of company 2 has sequence 57 and a name, 57 stays in
    // CONTA_COMPENSACAO_DEV and the name is written below. If company 2 has no such number the
    // sequence is 0 and the entry is refused, even if another company has an account 1234.
    if (sequencial == 0 || nome.IsNull()) {
        RecusaChave(conta, conta.mensagem);
        return;
    }
    MainTable->FieldByName("DESCRICAO_CONTA")->SetValue(nome);
}

} // namespace melvanta
