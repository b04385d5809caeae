// TF_DigitacaoPedido: the order record's own handlers: a new order's defaults and warnings, the
// checks every save of an order runs, the reserved invoice number and the delivery-date limit after
// the save.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kortavo {

namespace {

using Binds = std::vector<std::pair<std::string, rtl::Variant>>;

// The first column of the first row of a statement; null when there is none.
rtl::Variant Valor(const std::string& sql, const Binds& binds = {}) {
    rtl::TQuery q("Q_Verifica");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : binds) {
        rtl::TParam& p = q.ParamByName(nome);
        // A null brings no type with it, so a parameter whose type is still unknown is declared as
        // float before the null is set. With a real value the type stays as it was.
        if (p.DataType == rtl::ftUnknown) p.DataType = valor.IsNullOrEmpty() ? rtl::ftFloat : p.DataType;
        p.SetValue(valor);
    }
    q.Open();
    // A missing row and a null in the first column both come back as null, so a caller that must
    // tell them apart has to write its SELECT so that the column cannot be null.
    return q.IsEmpty() ? rtl::Variant::Null() : q.Fields[0]->Value();
}

void Executa(const std::string& sql, const Binds& binds = {}) {
    rtl::TQuery q("Q_Executa");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : binds) {
        rtl::TParam& p = q.ParamByName(nome);
        // Here a null makes the parameter float whatever type it had, while Valor changes only an
        // unknown type.
        if (valor.IsNullOrEmpty()) p.DataType = rtl::ftFloat;
        p.SetValue(valor);
    }
    q.ExecSQL();
}

// Null and empty count as 0, so a parameter that was never filled in reads as switched off in the
// comparisons with 1 below.
double N(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

std::string T(const rtl::Variant& v) {
    return rtl::VarToStr(v);
}

// The message of a refused save, then a silent abort of the post.
[[noreturn]] void Recusa(rtl::TMsgDlgType tipo, const std::string& texto, rtl::TWinControl* foco = nullptr) {
    rtl::MessageDlg(texto, tipo, {rtl::mbOK});
    if (foco != nullptr) {
        // A control that fails to take the focus must not replace the refusal: the error is
        // swallowed so that the Abort below is still reached and the caller stops.
        try {
            if (foco->CanFocus()) foco->SetFocus();
        } catch (const std::exception&) {
        }
    }
    rtl::Abort();
}

} // namespace

// ---- a new order -------------------------------------------------------------------------------

void TF_DigitacaoPedido::LigaEventosPedido() {
    MainTable->AfterInsert = [this](rtl::TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->OnNewRecord = [this](rtl::TDataSet* d) { MainTableNewRecord(d); };
    MainTable->BeforeEdit = [this](rtl::TDataSet* d) { MainTableBeforeEdit(d); };
    MainTable->AfterCancel = [this](rtl::TDataSet* d) { MainTableAfterCancel(d); };
    Q_Observacoes->AfterPost = [this](rtl::TDataSet* d) { Q_ObservacoesAfterPost(d); };
}

void TF_DigitacaoPedido::MainTableAfterInsert(rtl::TDataSet*) {
    // The defaults belong to the order the header window starts.
    if (F_DigitacaoPedidoDetalhe == nullptr) return;
    rtl::TQuery& m = *MainTable;
    auto poe = [&m](const char* campo, const rtl::Variant& v) {
        // Columns the list does not select are not written by the order's insert either.
        if (rtl::TField* f = m.FindField(campo)) f->SetValue(v);
    };
    // This and the two flags set below are kept by the list, not by the order, so they are reset
    // here or a new order would start with the previous one's values.
    vIndiceDolar = 0;
    const rtl::Variant empresa = Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
    std::string sequencia = T(BuscaValor("MORVA_VEN.PARAMETROS", "SQ_PEDIDO", "CODIGO_EMPRESA", "", empresa));
    // A company may have its own sequence for order numbers; a missing or blank name falls back to
    // the common one.
    if (rtl::Trim(sequencia).empty()) sequencia = "Morva_Ven.SQ_Pedido";
    vExibirQtdeNegociadaMixProduto = false;
    vQtdeNegociadaPorItem = false;
    // Drawn once and kept, because the key, the text in NUMERO_PEDIDO and the occurrence row must
    // all carry the same number.
    const double sequencial = ProximoSequencial(sequencia);
    poe("SEQUENCIAL_PEDIDO", sequencial);
    poe("CODIGO_EMPRESA", empresa);
    poe("USUARIO_DIGITACAO", UsuarioBanco());
    // RegVenda must return a whole number as text; StrToInt raises on a blank or a letter, and the
    // insert would stop there.
    poe("SEQUENCIAL_REGIAO_VENDA", static_cast<double>(rtl::StrToInt(RegVenda())));
    const std::string equipe = EqpVenda();
    // The team is filled in only when the list works by team (setFiltroDigitacaoPedido with "E").
    // Blank and "0" both mean that no team is chosen.
    if (vFiltro_digitacao_pedido == "E" && !rtl::Trim(equipe).empty() && rtl::Trim(equipe) != "0") {
        poe("CODIGO_EQUIPE_VENDA", rtl::StrToFloat(equipe));
        poe("ID_EQUIPE_VENDA", BuscaValor("MORVA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA",
                                          "", rtl::StrToFloat(equipe)));
        poe("DESCRICAO_EQUIPE_VENDA", "-");
    }
    // The day comes from the server, so a wrong clock on the workstation does not date the order.
    // The whole part of the value is the day and the fraction the time: 45000.75 is 18:00 on day
    // 45000, and floor gives 45000.
    const double agora = DataServidor();
    const double hoje = std::floor(agora);
    poe("MERCADO", "I");
    poe("SITUACAO", "A");
    poe("DATA_CHEGADA", rtl::TDateTime(hoje));
    poe("CRIACAO", rtl::TDateTime(agora));
    poe("DATA_CRIACAO", rtl::TDateTime(agora));
    const double inicio = std::floor(static_cast<double>(Data->Date()));
    // The later of the list's date and today. A list standing on last week gives today, one
    // standing on tomorrow gives tomorrow, so a new order is never issued in the past.
    poe("DATA_EMISSAO", rtl::TDateTime(inicio > hoje ? inicio : hoje));
    poe("PERCENTUAL_FATURAMENTO", "0");
    poe("PERCENTUAL_RECEBIMENTO", "0");
    poe("NUMERO_PEDIDO", rtl::FloatToStr(sequencial));
    poe("ORDEM_CARREGAMENTO", 0.0);
    poe("REGIAO_VENDA", "-");
    poe("TIPO_FRETE", "C");
    for (const char* c : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA",
                          "PEDIDO_PLATAFORMA", "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO"})
        poe(c, 0.0);
    // RecusaAlteracao looks for "Aprovado" here, so a new order does not fall under its approval
    // rule.
    poe("SITUACAO_PED", "Incompleto");
    // The company's default freight is a modality number; a letter stored there gives no default.
    const rtl::Variant frete = Q_Empresa->FieldByName("CODIGO_MODALIDADE_FRETE")->Value();
    double modalidade = 0;
    // The null test comes first so that only a real value is parsed, and TryStrToFloat fills
    // modalidade before the branch reads it. A stored "1" gives 1, while "F" gives null instead of
    // an exception.
    poe("CODIGO_MODALIDADE_FRETE", !frete.IsNullOrEmpty() && rtl::TryStrToFloat(rtl::VarToStr(frete), modalidade)
                                       ? rtl::Variant(modalidade)
                                       : rtl::Variant::Null());
    poe("COBRAR_FRETE_VENDA", 0.0);
    poe("REENTREGA", 0.0);
    poe("DESCRICAO_CARTAO_SITUACAO", "Aguardando geração do link.");
    // Needs the key and the company already fixed above, since the occurrence row is tied to the
    // order by them.
    if (v_controla_numeracao_pedido == 1)
        Executa(
            "/*PRG# 0263*/ INSERT INTO MORVA_VEN.OCORRENCIA_PEDIDO (ID_OCORRENCIA_PEDIDO, "
            "SEQUENCIAL_PEDIDO,\n"
            " CODIGO_EMPRESA, DATA_ULT_ALTERACAO, STATUS_PEDIDO, USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, "
            "DATA_PEDIDO)\n"
            "VALUES (MORVA_VEN.SQ_OCORRENCIA_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA, SYSDATE, "
            "0, "
            "USER, 0, SYSDATE)",
            {{"SEQUENCIAL_PEDIDO", sequencial}, {"CODIGO_EMPRESA", empresa}});
    // The warnings come last, so the record already has all its defaults while a message box waits
    // for the user.
    verificaPedidoPedentes();
    verificaPedidoEntregaFutura();
}

void TF_DigitacaoPedido::verificaPedidoPedentes() {
    if (!Q_Parametros->Active()) Q_Parametros->Open();
    if (N(Q_Parametros->FieldByName("EMITIR_ALERTA_PEDIDO_PENDENTE")->Value()) != 1) return;
    // Days left are the delivery date, or the issue date when there is none, plus the cancellation
    // days, minus today, and never below 0. Delivery on the 10th with 5 days gives 3 on the 12th
    // and 0 on the 20th. A representative's own exception goes before the company's number. Only
    // orders of the logged-in user's representative that are on no load list and were issued
    // before today count, and Valor keeps just the first row.
    const rtl::Variant dias = Valor(
        "/*PRG# 0263*/ SELECT GREATEST(0, NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) + NVL((SELECT "
        "MAX(X.DIAS_CANCELAMENTO)\n"
        "  FROM MORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X WHERE X.CODIGO_REPRESENTANTE = "
        "P.CODIGO_REPRESENTANTE\n"
        "  AND X.CODIGO_EMPRESA = P.CODIGO_EMPRESA), NVL(PA.DIAS_CANCELAMENTO_PEDIDO, 0)) - TRUNC(SYSDATE)) "
        "DIAS\n"
        "FROM MORVA_VEN.PEDIDO P, MORVA_VEN.PARAMETROS PA, MORVA_FIN.REPRESENTANTE R, MORVA_RH.FUNCIONARIO "
        "F\n"
        "WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND F.ID_ENTIDADE = R.ID_ENTIDADE AND "
        "F.USERNAME = "
        "USER\n"
        " AND P.SITUACAO IN ('E', 'A') AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.DATA_EMISSAO < TRUNC(SYSDATE)",
        {{"CODIGO_EMPRESA", Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()}});
    // The NVLs and the condition on the issue date keep DIAS from being null in a found row, so
    // null here means that no order is pending.
    if (dias.IsNullOrEmpty()) return;
    const std::string texto = "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique "
                              "para atualizar as infromações.";
    // The number of days is mentioned only where the company cancels pending orders automatically;
    // otherwise the deadline has no consequence to announce.
    if (N(Q_Parametros->FieldByName("CANCELAR_AUT_PEDIDOS")->Value()) != 1)
        rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
    else
        rtl::MessageDlg(texto + " Não havendo atualizações o pedido será cancelado em " +
                            rtl::FloatToStr(N(dias)) + " dias!",
                        rtl::mtWarning, {rtl::mbOK});
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
    if (!Q_Parametros->Active()) Q_Parametros->Open();
    if (N(Q_Parametros->FieldByName("EMITIR_ALERT_PEDIDO_DT_FUTURA")->Value()) != 1) return;
    // Goes by the creation date, unlike the pending check, because MainTableAfterInsert may issue
    // an order ahead of today; such an order still counts as typed on an earlier day. Delivery
    // must lie after today, so one due today gives no warning.
    const rtl::Variant existe = Valor(
        "/*PRG# 0263*/ SELECT 1 FROM MORVA_VEN.PEDIDO P, MORVA_FIN.REPRESENTANTE R, MORVA_RH.FUNCIONARIO F\n"
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
        " AND F.ID_ENTIDADE = R.ID_ENTIDADE AND F.USERNAME = USER AND P.SITUACAO IN ('E', 'A')\n"
        " AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.DATA_CRIACAO < TRUNC(SYSDATE) AND P.DATA_ENTREGA > "
        "TRUNC(SYSDATE)",
        {{"CODIGO_EMPRESA", Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()}});
    if (!existe.IsNullOrEmpty())
        rtl::MessageDlg(
            "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique "
            "os pedidos para evitar futuros problemas!",
            rtl::mtWarning, {rtl::mbOK});
}

void TF_DigitacaoPedido::MainTableNewRecord(rtl::TDataSet*) {
    if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->DBEdit1->SetEnabled(true);
}

void TF_DigitacaoPedido::MainTableBeforeEdit(rtl::TDataSet*) {
    // The print marks set the flag again after their own edits, just before posting.
    vSelecao = false;
}

void TF_DigitacaoPedido::MainTableAfterCancel(rtl::TDataSet*) {
    // The notes are typed along with the order, so they are dropped with it. Cancel does nothing
    // when no change is pending; only a closed query has to be ruled out.
    if (Q_Observacoes->Active()) Q_Observacoes->Cancel();
}

void TF_DigitacaoPedido::Q_ObservacoesAfterPost(rtl::TDataSet*) {
    // Inside the header window's save; the list alone keeps its own cached update.
    if (F_DigitacaoPedidoDetalhe == nullptr) return;
    // The order of these two matters: ApplyUpdates sends the cached changes to the database and
    // CommitUpdates then empties the cache. The other way round the notes would be dropped unsent,
    // and without the second call they would be sent again.
    Q_Observacoes->ApplyUpdates();
    Q_Observacoes->CommitUpdates();
}

// ---- the reserved invoice number ---------------------------------------------------------------

void TF_DigitacaoPedido::geraRegistroNumeroReservado() {
    rtl::TQuery& m = *MainTable;
    const rtl::Variant pedido = m.FieldByName("SEQUENCIAL_PEDIDO")->Value();
    // The reservation is rebuilt rather than updated. Deleting first releases the old number when
    // the order changes from 120 to 121, and also when the number is cleared.
    Executa(
        "/*PRG# 0263*/ DELETE FROM MORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        {{"SEQUENCIAL_PEDIDO", pedido}});
    const double numero = N(m.FieldByName("NUMERO_RESERVADO_NOTA")->Value());
    // An order without a reserved number needs only the delete above.
    if (numero == 0) return;
    const rtl::Variant serie = m.FieldByName("SERIE_RESERVADO_NOTA")->Value();
    // Looks for the same series and number held by anyone else. The NVL matters: a row with no
    // order has a null key, and null <> 500 is not true in SQL, so without it such a row would be
    // overlooked. The reason found is shown to the user, and Recusa aborts before the insert.
    const rtl::Variant motivo = Valor("/*PRG# 0263*/ SELECT MOTIVO FROM MORVA_MAT.INUTILIZACAO_NFE\n"
                                      "WHERE SERIE = :SERIE AND NUMERO_INICIAL = :NUMERO AND "
                                      "NVL(SEQUENCIAL_PEDIDO, 0) <> :SEQUENCIAL_PEDIDO",
                                      {{"SERIE", serie}, {"NUMERO", numero}, {"SEQUENCIAL_PEDIDO", pedido}});
    if (!motivo.IsNullOrEmpty())
        Recusa(rtl::mtWarning,
               "Numeração de Nota Fiscal Reservada não permitida! " + T(motivo) + "! Verifique!");
    // One reserved number is stored as a range of one: the :NUMERO bind fills both the first and
    // the last number.
    Executa(
        "/*PRG# 0263*/ INSERT INTO MORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL,\n"
        " NUMERO_FINAL, MOTIVO, USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO)\n"
        "VALUES (MORVA_MAT.SQ_INUTILIZACAO_NFE.NEXTVAL, :SERIE, :NUMERO, :NUMERO, :MOTIVO, USER, SYSDATE,\n"
        " :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO)",
        {{"SERIE", serie},
         {"NUMERO", numero},
         {"MOTIVO", "Numeração Reservada para o Pedido " + T(pedido)},
         {"CODIGO_EMPRESA", m.FieldByName("CODIGO_EMPRESA")->Value()},
         {"SEQUENCIAL_PEDIDO", pedido}});
}

// ---- after the save ----------------------------------------------------------------------------

rtl::TDateTime TF_DigitacaoPedido::SomaDiasUteis(int dias, rtl::TDateTime data) {
    // Moves one day at a time and lets the database function push each date on, so a day that is
    // no business day is not counted. If it moves Saturday to Monday, 2 days from a Friday give
    // Monday and then Tuesday, where plain addition would give Sunday. With 0 days the date comes
    // back unchanged, and each day costs one query.
    double d = static_cast<double>(data);
    for (int i = 0; i < dias; ++i)
        d = N(Valor(
            "select morva_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from dual",
            {{"codigo_empresa", MainTable->FieldByName("CODIGO_EMPRESA")->Value()},
             {"data", rtl::Variant(rtl::TDateTime(d + 1))}}));
    return rtl::TDateTime(d);
}

void TF_DigitacaoPedido::MainTableAfterPostPedido() {
    TF_DigitacaoPedidoDetalhe* d = F_DigitacaoPedidoDetalhe;
    // Posts made by the list itself, with no header window open, need none of these steps.
    if (d == nullptr) return;
    // Locked before the date is checked, so these controls stay locked even when the delivery date
    // is refused below.
    d->DBEdit5->SetEnabled(false);
    d->DBEdit5->SetColor(rtl::clBtnFace);
    d->B_TabelaPreco->SetEnabled(false);
    rtl::TQuery& m = *MainTable;
    const rtl::Variant entrega = m.FieldByName("DATA_ENTREGA")->Value();
    // An order without a delivery date has no limit to check, and the focus is left where it is.
    if (entrega.IsNullOrEmpty()) return;
    // The check box picks one of two endings: checked, the delivery limit is tested and the method
    // ends; unchecked, only the focus is moved.
    if (d->CheckBox1->Checked()) {
        if (!Q_Parametros->Active()) Q_Parametros->Open();
        // An unset limit counts as 0 days, which leaves the issue date as the only delivery date
        // accepted.
        const int dias = static_cast<int>(N(Q_Parametros->FieldByName("DIAS_MAXIMO_ENTREGA")->Value()));
        const bool uteis = T(Q_Parametros->FieldByName("TIPO_DIAS_MAXIMO_ENTREGA")->Value()) == "U";
        // The time of day is cut off here and from the delivery date below, so both are compared
        // as whole days.
        const double emissao = std::floor(N(m.FieldByName("DATA_EMISSAO")->Value()));
        // "U" counts business days through SomaDiasUteis; any other value counts calendar days.
        // Issued on the 10th with a limit of 5 calendar days, the last day is the 15th.
        const double limite =
            uteis ? static_cast<double>(SomaDiasUteis(dias, rtl::TDateTime(emissao))) : emissao + dias;
        const double dia = std::floor(entrega.AsFloat());
        // The limit day itself is still accepted: with the 10th and the 15th as bounds, the 15th
        // passes and the 16th is refused. A date before the issue date, such as the 9th, is
        // refused with the same message.
        if (dia > limite || dia < emissao)
            Recusa(rtl::mtError,
                   "Data de Entrega ultrapassou o limite permitido de " + std::to_string(dias) + " dias" +
                       (uteis ? " úteis" : "") +
                       "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro "
                       "Comercial!");
        return;
    }
    // The order of this list is the order of preference: the first control able to take the focus
    // gets it and the loop ends. CanFocus is asked first because SetFocus raises on a hidden or
    // disabled control.
    for (rtl::TWinControl* c : std::initializer_list<rtl::TWinControl*>{
             d->DBEdit1, d->dbEquipeVenda, d->Panel_AgenteCliente, d->PageControl1})
        if (c->CanFocus()) {
            c->SetFocus();
            break;
        }
}

} // namespace kortavo
