// The billing sub-tabs "Espécie / Série Notas Fiscais", "Cancelamento Nota" and "Arquivo
// Expedição": species and series per invoice sort, what cancelling an invoice does to titles and
// stock, and the automatic text of the shipping-file e-mail.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFaturamentoNotas.h"

#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Describes the controls of the invoice-kind, cancellation and shipping e-mail sub-tabs and
// enforces their rules on the window's main record. Two free functions supply the control table
// and the lookups with an F3 key, while the page object binds its own buttons and the exit and
// click handlers. The steps named in calls to Passo prepare state: EstacaoTrabalho has to run
// before a reception destination is looked up, because it loads the permission, kept on the
// window, that decides which destinations are offered. The two stock-return boxes exclude each
// other, and a code that fails its check ends in Abort.
std::vector<TCampoPagina> CamposNotas() {
    std::vector<TCampoPagina> c{
        {T::Rotulo, "LabelEspecie", nullptr, "Espécie", "TabSheet18", nullptr},
        {T::Rotulo, "LabelSerie", nullptr, "Série", "TabSheet18", nullptr},
    };
    // One row of the species and series table: the caption and its label's name, then the column
    // and edit name for the species, and the same pair for the series.
    struct Linha {
        const char *rotulo, *nomeRotulo, *especie, *editEspecie, *serie, *editSerie;
    };
    static const Linha linhas[] = {
        {"Nota Saída", "LabelNotaSaida", "ESPECIE", "DBEdit38", "SERIE", "DBEdit11"},
        {"Nota Entrada / Matéria-Prima", "LabelMateriaPrima", "ESPECIE_MATERIA_PRIMA", "DBEdit39",
         "SERIE_MATERIA_PRIMA", "DBEdit42"},
        {"Devolução  Entrada Suprimentos", "LabelDevolucaoEntrada", "ESPECIE_DEVOLUCAO_ENTRADA", "DBEdit40",
         "SERIE_DEVOLUCAO_ENTRADA", "DBEdit43"},
        {"Devolução Saída", "LabelDevolucaoSaida", "ESPECIE_DEVOLUCAO_SAIDA", "DBEdit41",
         "SERIE_DEVOLUCAO_SAIDA", "DBEdit44"},
        {"Devolução Entrada  Matéria-Prima", "LabelDevMateriaPrima", "ESPECIE_DEV_MATERIA_PRIMA", "DBEdit81",
         "SERIE_DEV_MATERIA_PRIMA", "DBEdit82"},
        {"Nota  Serviço", "LabelNfse", "ESPECIE_NFSE", "DBEditEspNfse", "SERIE_NFSE", "DBEnfSE"},
        {"NF-e Entrada Produtor Rural", "LabelEntradaProdutor", "ESPECIE_NFE_ENT_PRODUTOR_RURAL",
         "edtEntradaEspecie", "SERIE_NFE_ENT_PRODUTOR_RURAL", "edtEntradaSerie"},
        {"NF-e Saída Produtor Rural", "LabelSaidaProdutor", "ESPECIE_NFE_SAI_PRODUTOR_RURAL",
         "edtSaidaEspecie", "SERIE_NFE_SAI_PRODUTOR_RURAL", "edtSaidaSerie"},
    };
    // Each row yields a label, a species edit and a series edit, in that order. The first one
    // gives LabelNotaSaida with the caption "Nota Saída", DBEdit38 on ESPECIE and DBEdit11 on
    // SERIE, so a further invoice kind takes just one more row.
    for (const Linha& l : linhas) {
        c.push_back({T::Rotulo, l.nomeRotulo, nullptr, l.rotulo, "TabSheet18", nullptr});
        c.push_back({T::Edit, l.editEspecie, l.especie, nullptr, "TabSheet18", nullptr});
        c.push_back({T::Edit, l.editSerie, l.serie, nullptr, "TabSheet18", nullptr});
    }
    const std::vector<TCampoPagina> resto{
        {T::Check, "DBCheckBox22", "CONTROLA_NUMERACAO_NOTA",
         "Ativa controle de numeração de notas por espécie e série", "TabSheet18", nullptr},
        {T::Rotulo, "LabelTipoBaixa", nullptr, "Tipo Baixa", "tabCancelamentoNota", nullptr},
        {T::Edit, "DBEdit37", "CODIGO_BAIXA_CANCELAMENTO_NOTA", nullptr, "tabCancelamentoNota", nullptr},
        {T::Botao, "SpeedButton22", nullptr, nullptr, "tabCancelamentoNota", nullptr},
        {T::Texto, "DBText26", "DESC_BAIXA_CANCELAMENTO_NOTA", nullptr, "tabCancelamentoNota", nullptr},
        {T::Rotulo, "LabelInstrucao", nullptr, "Instrução", "tabCancelamentoNota", nullptr},
        {T::Edit, "DBEdit48", "CODIGO_INSTRUCAO_CANCELAMENTO", nullptr, "tabCancelamentoNota", nullptr},
        {T::Botao, "SpeedButton25", nullptr, nullptr, "tabCancelamentoNota", nullptr},
        {T::Texto, "DBText29", "DESC_INSTRUCAO_CANCELAMENTO", nullptr, "tabCancelamentoNota", nullptr},
        {T::Rotulo, "LabelTipoMovEstorno", nullptr, "Tipo Mov. Estoque Estorno", "tabCancelamentoNota",
         nullptr},
        {T::Edit, "dbeTipoMovEstoqueEstorno", "TIPO_MOV_ESTOQUE_CANCELAMENTO", nullptr, "tabCancelamentoNota",
         nullptr},
        {T::Botao, "btnPesquisaTipoMovEstoqueEstorno", nullptr, nullptr, "tabCancelamentoNota", nullptr},
        {T::Texto, "DbtTipoMovEstoqueEstorno", "DESC_MOV_CANCELAMENTO_ESTORNO", nullptr,
         "tabCancelamentoNota", nullptr},
        {T::Check, "chkExigeRecpFisRetEstCancelamento", "EXIGE_RECEPCAO_CANCELAMENTO",
         "Exige Recepção Física de Retorno do Estoque no Cancelamento", "tabCancelamentoNota", nullptr},
        {T::Check, "cxRetornoAutomatico", "REALIZA_RECEPCAO_AUTO", "Realiza retorno automático do Estoque",
         "tabCancelamentoNota", nullptr},
        {T::Grupo, "grExigeRecepcao", nullptr, nullptr, "tabCancelamentoNota", nullptr},
        {T::Rotulo, "LabelDestinoRecepcao", nullptr, "Destino Recepção", "grExigeRecepcao", nullptr},
        {T::Edit, "edtDestinoRecep", "CODIGO_DESTINO", nullptr, "grExigeRecepcao", nullptr},
        {T::Botao, "btnDestino", nullptr, nullptr, "grExigeRecepcao", nullptr},
        {T::Texto, "txtDestino", "DESC_DESTINO_RECEP", nullptr, "grExigeRecepcao", nullptr},
        {T::Grupo, "GroupBoxArquivoExpedicao", nullptr,
         "Envia Arquivo da Expedição por E-mail no Faturamento", "tabArquivoExpedicao", nullptr},
        {T::Rotulo, "LabelAutoTexto", nullptr, "Auto Texto", "GroupBoxArquivoExpedicao", nullptr},
        {T::Edit, "dbedtAutoTexto", "ID_AUTO_TEXTO_EXPED_FAT_EMAIL", nullptr, "GroupBoxArquivoExpedicao",
         nullptr},
        {T::Botao, "spbPesquisarAutoTexto", nullptr, nullptr, "GroupBoxArquivoExpedicao", nullptr},
        {T::Texto, "dbTxtDescricaoAutoTexto", "DESC_AUTO_TXT_EXPED_FAT_EMAIL", nullptr,
         "GroupBoxArquivoExpedicao", nullptr},
    };
    // The eight rows have added 24 entries to the two headings, so these start at the 27th. Inside
    // this block each group box is listed ahead of the controls that name it as their parent.
    c.insert(c.end(), resto.begin(), resto.end());
    return c;
}

namespace {

// Offers entry movements ('E') whose species neither counts towards nor overwrites the cost value.
// A null in either cost column fails the "= 0" test and hides the movement.
// dbeTipoMovEstoqueEstornoExit repeats these conditions for typed codes, so a change here has to
// be made there too, or the list would offer codes that the exit refuses.
const char* const kTipoMovEstorno =
    "SELECT T.CODIGO_TIPO_MOVIMENTACAO \"Código\", T.DESCRICAO \"Descrição\"\n"
    "  FROM MORVA_MAT.TIPO_MOVIMENTACAO T, MORVA_MAT.ESPECIE E\n"
    " WHERE E.CODIGO_ESPECIE = T.CODIGO_ESPECIE\n   AND T.OPERACAO = 'E'\n"
    "   AND E.INCIDE_VALOR_CUSTO = 0\n   AND E.SOBREPOR_VALOR_CUSTO = 0";

} // namespace

// The two members with an F3 key; the other buttons of these sub-tabs are bound by the page.
std::vector<TMembroFamilia> MembrosNotas() {
    // The instruction is checked through the table, columns and filter given in its own entry, and
    // that filter carries the same two conditions as its list query. The movement type has nulls
    // there and F::Propria, because its check needs a join and is done by
    // dbeTipoMovEstoqueEstornoExit.
    return {
        {"DBEdit48", "SpeedButton25", "CODIGO_INSTRUCAO_CANCELAMENTO", "DESC_INSTRUCAO_CANCELAMENTO",
         "SELECT /*PRG#4512*/ codigo_instrucao_cobranca \"Código\", descricao \"Descrição\" FROM "
         "MORVA_FIN.INSTRUCAO_COBRANCA WHERE gera_remessa = 1 and tipo_complemento = 'C'",
         1, 2, 2, F::Descricao, "MORVA_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA",
         "tipo_complemento ='C' and gera_remessa = 1", nullptr, false, false, true},
        {"dbeTipoMovEstoqueEstorno", "btnPesquisaTipoMovEstoqueEstorno", "TIPO_MOV_ESTOQUE_CANCELAMENTO",
         "DESC_MOV_CANCELAMENTO_ESTORNO", kTipoMovEstorno, 1, 2, 2, F::Propria, nullptr, nullptr, nullptr,
         nullptr, nullptr, false, false, true},
    };
}

// Prepares the permission query without running it here, then ties the controls to their handlers.
// The control names must match those in CamposNotas and MembrosNotas, since they are the only link
// between the tables and this code.
TPaginaNotas::TPaginaNotas(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    Consulta(Q_PermiteCamara, DS_PermiteCamara, "Q_PermiteCamara",
             "SELECT PB.PERMITE_ENDERECAR_CAMARA\n  FROM MORVA_PCP.PARAMETRO_BALANCA PB\n"
             " WHERE PB.ESTACAO = :P_ESTACAO\n   AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Lookups whose buttons this page binds itself. The write-off type has F::Nenhuma and gets no
    // exit handler here, while the auto text has F::Propria and is checked by dbedtAutoTextoExit.
    // Its list is fixed to notification process 7, the same number that the exit handler passes as
    // a parameter.
    botoes_ = {
        {"DBEdit37", "SpeedButton22", "CODIGO_BAIXA_CANCELAMENTO_NOTA", nullptr,
         "SELECT /*PRG#4512*/ Codigo_Tipo_Baixa \"Código\", Descricao \"Descrição\" FROM "
         "MORVA_FIN.TIPO_BAIXA WHERE "
         "Tipo = 'N' ORDER BY Descricao",
         1, 2, 2, F::Nenhuma, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, true},
        {"dbedtAutoTexto", "spbPesquisarAutoTexto", "ID_AUTO_TEXTO_EXPED_FAT_EMAIL", nullptr,
         "SELECT AT.ID_AUTO_TEXTO \"Código\", AT.NOME \"Nome\", AT.ASSUNTO \"Assunto\", AT.MENSAGEM "
         "\"Mensagem\",\n"
         "       AT.ID_PROCESSO_NOTIFICACAO \"Id Processo Notificação\", PN.DESCRICAO \"Descrição\"\n"
         "  FROM MORVA.AUTO_TEXTO AT, MORVA.PROCESSO_NOTIFICACAO PN\n"
         " WHERE PN.ID_PROCESSO_NOTIFICACAO (+) = AT.ID_PROCESSO_NOTIFICACAO\n   AND "
         "AT.ID_PROCESSO_NOTIFICACAO = 7",
         1, 2, 1, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, true},
    };
    // The click handlers keep pointers to elements of botoes_, so the vector must be complete
    // before this loop and must not grow or be reassigned afterwards. A reallocation would leave
    // the handlers pointing at freed memory.
    for (const TMembroFamilia& m : botoes_) {
        const TMembroFamilia* membro = &m;
        Clique(m.botao, [this, membro] { janela.ClicaBotao(*membro); });
    }
    for (const char* serie : {"DBEdit11", "DBEdit42", "DBEdit43", "DBEdit44", "DBEnfSE"})
        Saida(serie, [this] { DBEdit11Exit(); });
    Saida("dbeTipoMovEstoqueEstorno", [this] { dbeTipoMovEstoqueEstornoExit(); });
    Saida("edtDestinoRecep", [this] { edtDestinoRecepExit(); });
    Saida("dbedtAutoTexto", [this] { dbedtAutoTextoExit(); });
    Clique("btnDestino", [this] { btnDestinoClick(); });
    Clique("chkExigeRecpFisRetEstCancelamento", [this] { chkExigeRecpFisRetEstCancelamentoClick(); });
    Clique("cxRetornoAutomatico", [this] { cxRetornoAutomaticoClick(); });
}

// Releases the data source ahead of the query it was set up with, so it does not outlive its
// dataset.
TPaginaNotas::~TPaginaNotas() {
    DS_PermiteCamara.reset();
    Q_PermiteCamara.reset();
}

// Runs the part of a named step that concerns this page; a name that matches none of the three
// tests does nothing.
void TPaginaNotas::Passo(const std::string& passo) {
    // The destination can be edited only while automatic return is ticked and the page is not
    // read-only. A missing check box counts as unticked.
    if (passo == "DestinoRecepcao") {
        auto* caixa = C<rtl::TDBCheckBox>("cxRetornoAutomatico");
        const bool ligado = caixa != nullptr && caixa->Checked();
        Habilita({"edtDestinoRecep", "btnDestino"}, ligado && !SomenteLeituraAtivo(), rtl::clBtnFace);
    }
    // The permission depends on both workstation and company, so the query is closed and reopened
    // with fresh parameters. No row for that pair gives 0, which FiltroCamara treats as not
    // permitted.
    if (passo == "EstacaoTrabalho") {
        rtl::TFDQuery& q = *Q_PermiteCamara;
        q.Close();
        q.ParamByName("P_ESTACAO").SetAsString(janela.nomeTerminal);
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
        q.Open();
        janela.permite_enderecar_camara = q.IsEmpty() ? 0 : q.Fields[0]->AsInteger();
    }
    // Resetting the data link makes the box show the field's current value again.
    if (passo == "RetornoAutomatico") {
        if (auto* b = C<rtl::TDBCheckBox>("cxRetornoAutomatico")) b->DataLink().Reset();
    }
}

// A series left blank, or holding only spaces, is stored as "-", so SERIE is not left empty once
// this handler has run on an editable page.
void TPaginaNotas::DBEdit11Exit() {
    if (SomenteLeituraAtivo()) return;
    auto* serie = C<rtl::TDBEdit>("DBEdit11");
    if (serie != nullptr && rtl::Trim(serie->Text()).empty()) Poe("SERIE", rtl::Variant(std::string("-")));
}

// Checks a typed reversal movement; an empty field is accepted as it is. The description is filled
// in before the rule is tested, so a refused code already shows what it stands for when the
// message appears.
void TPaginaNotas::dbeTipoMovEstoqueEstornoExit() {
    if (SomenteLeituraAtivo()) return;
    rtl::TField* tipo = Campo("TIPO_MOV_ESTOQUE_CANCELAMENTO");
    if (tipo == nullptr || tipo->IsNull()) return;
    Poe("DESC_MOV_CANCELAMENTO_ESTORNO", BuscaValor("MORVA_MAT.TIPO_MOVIMENTACAO", "descricao",
                                                    "CODIGO_TIPO_MOVIMENTACAO", "", tipo->Value()));
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(
        "SELECT T.CODIGO_TIPO_MOVIMENTACAO, T.DESCRICAO\n"
        "  FROM MORVA_MAT.TIPO_MOVIMENTACAO T, MORVA_MAT.ESPECIE E\n"
        " WHERE E.CODIGO_ESPECIE = T.CODIGO_ESPECIE\n   AND T.CODIGO_TIPO_MOVIMENTACAO = :CODIGO\n"
        "   AND T.OPERACAO = 'E'\n   AND E.INCIDE_VALOR_CUSTO = 0\n   AND E.SOBREPOR_VALOR_CUSTO = 0");
    q.ParamByName("CODIGO").SetValue(tipo->Value());
    q.Open();
    // No row means that the code is unknown or breaks one of the entry and cost conditions. Abort
    // raises a silent exception, which stops the exit without a second message, and the local
    // query is freed as the stack unwinds.
    if (q.IsEmpty()) {
        rtl::MessageDlg(
            "Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de "
            "Entrada e que não incida no Custo Médio.",
            rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
}

namespace {

// Only the value 1 selects destinations that have a camara; 0 and any other number select those
// without one. The button and the exit handler share this text so that both accept the same
// destinations.
std::string FiltroCamara(int permite) {
    return permite == 1 ? "id_camara is not null" : "id_camara is null";
}

} // namespace

// Lets the user pick among active destinations allowed for this workstation. A null result leaves
// the record untouched.
void TPaginaNotas::btnDestinoClick() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    const rtl::Variant id = F_PesquisaGlobalXE->Open(
        "SELECT codigo_destino \"Código\", descricao \"Descrição\", ID_DESTINO_RECEPCAO_PRODUTO \"Id\"\n"
        "  FROM MORVA_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT\n WHERE ATIVO = 1\n   AND " +
            FiltroCamara(janela.permite_enderecar_camara) + "\n ORDER BY codigo_destino",
        3, 2, 3, morva::pgWordSearch, "");
    if (id.IsNull()) return;
    // The search returns the id, while the edit shows the code, so the code is fetched separately
    // by that id.
    const rtl::Variant codigo = BuscaValor("MORVA_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "CODIGO_DESTINO",
                                           "ID_DESTINO_RECEPCAO_PRODUTO", "", id);
    Poe("ID_DESTINO_RECEPCAO", id);
    if (!codigo.IsNull() && !codigo.AsString().empty()) Poe("CODIGO_DESTINO", codigo);
    // The edit is refreshed from the field, and then the exit rule runs as if the code had been
    // typed, which fills in the description and resolves the id again from the code.
    if (auto* e = C<rtl::TDBEdit>("edtDestinoRecep")) e->DataLink().Reset();
    edtDestinoRecepExit();
}

// Resolves a destination code into its description and id. It reads the field of the main record
// and not the text of the edit, so the code must already be in the field.
void TPaginaNotas::edtDestinoRecepExit() {
    if (SomenteLeituraAtivo()) return;
    const std::string codigo = rtl::Trim(janela.Texto("CODIGO_DESTINO"));
    // "0" is treated like a blank code: both clear code, description and id together, so no id
    // stays behind without its code. The clearing needs a record in edit mode.
    if (codigo.empty() || codigo == "0") {
        if (EmEdicao(janela.MainTable)) {
            Limpa({"CODIGO_DESTINO", "DESC_DESTINO_RECEP", "ID_DESTINO_RECEPCAO"});
        }
        return;
    }
    // This search has no filter on active state or camara, so a saved code whose destination was
    // later deactivated still gets its description and does not raise the error below.
    const rtl::Variant descricao = BuscaValor("MORVA_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "DESCRICAO",
                                              "CODIGO_DESTINO", "", rtl::Variant(codigo));
    // Written before the null test, so an unknown code removes the previous description before the
    // handler aborts.
    Poe("DESC_DESTINO_RECEP", descricao);
    if (descricao.IsNull()) {
        rtl::MessageDlg("Destino de Recepção não encontrado. Por favor, verifique!", rtl::mtError,
                        {rtl::mbOK});
        rtl::Abort();
    }
    // A typed code stores its destination when the lookup would have offered it.
    const rtl::Variant id = BuscaValor(
        "MORVA_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "ID_DESTINO_RECEPCAO_PRODUTO", "CODIGO_DESTINO",
        "ATIVO = 1 AND " + FiltroCamara(janela.permite_enderecar_camara), rtl::Variant(codigo));
    if (!id.IsNull()) Poe("ID_DESTINO_RECEPCAO", rtl::Variant(ConverteTextoNumero(id.AsString(), 0)));
}

// Keeps the auto text's description in step with its id: a null id clears the description, and a
// valid one copies NOME.
void TPaginaNotas::dbedtAutoTextoExit() {
    if (SomenteLeituraAtivo()) return;
    rtl::TField* texto = Campo("ID_AUTO_TEXTO_EXPED_FAT_EMAIL");
    if (texto == nullptr) return;
    if (texto->IsNull()) {
        Poe("DESC_AUTO_TXT_EXPED_FAT_EMAIL", rtl::Variant());
        return;
    }
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(
        "SELECT AT.ID_AUTO_TEXTO, AT.NOME\n  FROM MORVA.AUTO_TEXTO AT, MORVA.PROCESSO_NOTIFICACAO PN\n"
        " WHERE PN.ID_PROCESSO_NOTIFICACAO (+) = AT.ID_PROCESSO_NOTIFICACAO\n"
        "   AND AT.ID_PROCESSO_NOTIFICACAO = :PROCESSO\n   AND AT.ID_AUTO_TEXTO = :ID");
    // The outer join keeps an auto text even when its process has no row of its own, but the text
    // itself must carry process 7. An existing id from another process is therefore refused as
    // well.
    q.ParamByName("PROCESSO").SetAsInteger(7);
    q.ParamByName("ID").SetValue(texto->Value());
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg("Código Auto Texto informado não pertence ao Processo de Notificação 7 - Comercial!",
                        rtl::mtError, {rtl::mbOK});
        // Focus goes back to the edit before Abort, because nothing after the exception would run.
        // CanFocus guards the call, since focusing a hidden or disabled control raises an error.
        if (auto* e = C<rtl::TWinControl>("dbedtAutoTexto"); e != nullptr && e->CanFocus()) e->SetFocus();
        rtl::Abort();
    }
    Poe("DESC_AUTO_TXT_EXPED_FAT_EMAIL", q.FieldByName("NOME")->Value());
}

// Requiring physical reception rules out automatic return. Ticking this box disables the other one
// and switches its value off; unticking it only makes the other available again.
void TPaginaNotas::chkExigeRecpFisRetEstCancelamentoClick() {
    auto* exige = C<rtl::TDBCheckBox>("chkExigeRecpFisRetEstCancelamento");
    const bool ligado = exige != nullptr && exige->Checked();
    Habilita({"cxRetornoAutomatico"}, !ligado, rtl::clBtnFace);
    if (!ligado) return;
    // The field has to be 0 before the other handler is called, because that handler reads its
    // check box and should take the unticked path, which clears and disables the destination.
    if (janela.Numero("REALIZA_RECEPCAO_AUTO") != 0) {
        Poe("REALIZA_RECEPCAO_AUTO", rtl::Variant(std::int64_t(0)));
        cxRetornoAutomaticoClick();
    }
    // Runs even when automatic return was already 0 and the call above was skipped, so a leftover
    // destination code is removed in that case too.
    if (EmEdicao(janela.MainTable)) Limpa({"CODIGO_DESTINO"});
}

// The counterpart of the reception rule: ticking automatic return disables the reception box and
// opens the destination for input, while unticking clears code, description and id and closes it.
void TPaginaNotas::cxRetornoAutomaticoClick() {
    auto* caixa = C<rtl::TDBCheckBox>("cxRetornoAutomatico");
    const bool ligado = caixa != nullptr && caixa->Checked();
    Habilita({"chkExigeRecpFisRetEstCancelamento"}, !ligado, rtl::clBtnFace);
    if (!ligado) {
        if (EmEdicao(janela.MainTable))
            Limpa({"CODIGO_DESTINO", "DESC_DESTINO_RECEP", "ID_DESTINO_RECEPCAO"});
    }
    Habilita({"edtDestinoRecep", "btnDestino"}, ligado, rtl::clBtnFace);
}

// Hands the page over as its base type, so the caller owns it and needs to know only
// TPaginaDetalhe.
std::unique_ptr<TPaginaDetalhe> CriaPaginaNotas(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaNotas>(janela);
}

} // namespace melvanta::paginas
