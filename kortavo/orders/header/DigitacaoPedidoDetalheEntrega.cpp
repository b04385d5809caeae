// TF_DigitacaoPedidoDetalhe: delivery date and place, commercial section, port, freight, remittance
// customer and returned invoice of an order; the reserved-number panel, orders a transfer order
// generated, the customer order number rule, the table's currency index and the decimal routines.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

using namespace cabecalho;
using detalhe::Le;
using detalhe::Num;

namespace {

// Keeps the order record, the controls and the lookup queries in step. A search button stores the
// pick in the order and calls the exit handler of the matching edit, so a picked value gets the
// same lookup as a typed one, and that handler writes the description back. Some exit handlers
// also set readiness flags such as DataEntrega_OK. The two delivery boxes mirror each other under
// the shared flag marcandoEntrega_, and the freight handlers run as a chain from mode to charge
// box to value. VerificaOrdemTransferencia must run before BloqueiaPedidoOrdemTransferencia, which
// reads its flag.
bool Pais5860() {
    return rtl::VarToStr(LeConfiguracao("codigo_pais_empresa")) == "5860";
}

// Sets a box without running the handler that its own change would run.
struct Silencio {
    bool& f;
    // The value found on entry, not simply false: a guard nested inside another hands back true,
    // so the outer one stays in force.
    bool antes;
    explicit Silencio(bool& flag) : f(flag), antes(flag) { f = true; }
    ~Silencio() { f = antes; }
};

} // namespace

// ---- delivery date --------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega() {
    const bool marcada = CheckBox1->Checked();
    AdrockDBDateTimeEdit1->SetEnabled(marcada);
    AdrockDBDateTimeEdit1->SetColor(marcada ? rtl::clWindow : clMenu);
    rtl::TQuery& p = Pedido();
    // The date is dropped only while the record is being edited and only when there is one, so
    // refreshing the controls of a browsed order leaves its record alone.
    if (!marcada && (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) && !Le(p, "DATA_ENTREGA").IsNullOrEmpty())
        PoeCampo("DATA_ENTREGA", rtl::Variant::Null());
}

// Catches focus that reaches the date while its box is unticked: the edit is disabled again and
// the date cleared, so the box and the field agree.
void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(rtl::TObject*) {
    if (CheckBox1->Checked()) return;
    AdrockDBDateTimeEdit1->SetEnabled(false);
    PoeCampo("DATA_ENTREGA", rtl::Variant::Null());
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    AtualizaCreditoCliente();
    // The flag follows the field in both directions, so clearing the date also takes the readiness
    // away.
    DataEntrega_OK = !Le(Pedido(), "DATA_ENTREGA").IsNullOrEmpty();
    // The date's own readiness test leaves the section out.
    IniciaItensSePronto(false);
}

// Saves a new date at once on an order that has an origin order. AplicaSituacaoEdicao disables the
// close button of such an order but leaves its date open, and that is the state tested here; with
// the button enabled, the date waits for the normal save.
void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    if (Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty() || B_FecharPedido->Enabled() || !RegistroAlterado(&p))
        return;
    Grava();
    // If the save left the record in browse, it goes back to edit so that typing can continue.
    if (p.State() == rtl::dsBrowse) p.Edit();
}

// ---- delivery place -------------------------------------------------------------------------------

namespace {

// Fills the four labels from the row the query stands on, so the caller must have placed it there.
// With mostra false, or the query closed or empty, the labels go blank and no field is read.
void Rotulos(TF_DigitacaoPedidoDetalhe& d, bool mostra) {
    rtl::TQuery& q = *d.Q_LocalEntrega;
    const bool linha = mostra && q.Active() && !q.IsEmpty();
    auto poe = [&](rtl::TLabel* l, const char* c) { l->SetCaption(linha ? q.FieldByName(c)->AsString() : ""); };
    poe(d.lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA");
    poe(d.lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA");
    poe(d.lb_cep_local_entrega, "CEP_LOCAL_ENTREGA");
    poe(d.lb_uf_local_entrega, "UF_LOCAL_ENTREGA");
}

void ReabreLocais(TF_DigitacaoPedidoDetalhe& d, rtl::TDataSet& p, double local, int flag) {
    rtl::TQuery& q = *d.Q_LocalEntrega;
    // The query is closed before its parameters change because they take effect at the next Open.
    q.Close();
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
    q.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetAsFloat(local);
    q.ParamByName("LOCAL_ENTREGA").SetAsFloat(flag);
    q.Open();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(rtl::TObject*) {
    // Setting the other box below would run its own click handler, which would set this one in
    // turn; the flag stops that loop at its first step.
    if (marcandoEntrega_) return;
    Silencio s(marcandoEntrega_);
    const bool principal = check_enderecoprincipal->Checked();
    // Ticked passes flag 0 and unticked passes 1; check_outroClick passes the opposite pair, so
    // the same choice gives the same list from either box.
    ReabreLocais(*this, Pedido(), 0, principal ? 0 : 1);
    check_outro->SetChecked(!principal);
    check_outro->SetEnabled(!principal);
    B_Local_Entrega->SetEnabled(!principal);
    // Going back to the main address drops the chosen place, and the test on the next line then
    // blanks the labels.
    if (principal) DBLookupComboBox2->SetKeyValue(rtl::Variant::Null());
    Rotulos(*this, !principal && !DBLookupComboBox2->KeyValue().IsNullOrEmpty());
}

// The mirror of check_enderecoprincipalClick: ticking this box enables the place list and clears
// and disables the main address box. Unticking it does the reverse and drops the chosen place.
void TF_DigitacaoPedidoDetalhe::check_outroClick(rtl::TObject*) {
    if (marcandoEntrega_) return;
    Silencio s(marcandoEntrega_);
    const bool outro = check_outro->Checked();
    ReabreLocais(*this, Pedido(), 0, outro ? 1 : 0);
    DBLookupComboBox2->SetEnabled(outro);
    check_enderecoprincipal->SetChecked(!outro);
    check_enderecoprincipal->SetEnabled(!outro);
    if (!outro) DBLookupComboBox2->SetKeyValue(rtl::Variant::Null());
    Rotulos(*this, outro && !DBLookupComboBox2->KeyValue().IsNullOrEmpty());
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp(rtl::TObject*) {
    const rtl::Variant chave = DBLookupComboBox2->KeyValue();
    // The query has to stand on the chosen place before Rotulos reads its fields.
    if (!chave.IsNullOrEmpty() && Q_LocalEntrega->Active())
        Q_LocalEntrega->Locate("SEQUENCIAL_LOCAL_ENTREGA", chave);
    Rotulos(*this, !chave.IsNullOrEmpty());
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    if (Le(p, "CODIGO_CLIENTE").IsNullOrEmpty()) {
        rtl::MessageDlg("É necessário informar o Cliente!", rtl::mtWarning, {rtl::mbOK});
        if (!pedido::Foca(DBEdit4)) pedido::Foca(Panel_AgenteCliente);
        // Abort raises a silent exception, so the search, whose SQL needs the customer's code,
        // never starts without one.
        rtl::Abort();
    }
    pedido::Foca(DBLookupComboBox2);
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT L.NUMERO_MATRICULA \"Matrícula\", L.CNPJ_COBRANCA \"Cnpj\", L.RAZAO_SOCIAL \"Razão Social\",\n"
        " L.SEQUENCIAL_LOCAL_ENTREGA \"Local\"\nFROM MORVA_FIN.LOCAL_ENTREGA L WHERE L.CODIGO_CLIENTE = " +
            Inteiro(Num(p, "CODIGO_CLIENTE")),
        4, 1, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    // Read before the field is overwritten on the next line; afterwards it could no longer tell a
    // first choice (flag 0) from a change of place (flag 1).
    const bool semLocal = Le(p, "SEQUENCIAL_LOCAL_ENTREGA").IsNullOrEmpty();
    PoeCampo("SEQUENCIAL_LOCAL_ENTREGA", v);
    ReabreLocais(*this, p, v.AsFloat(), semLocal ? 0 : 1);
    DBLookupComboBox2->SetKeyValue(v);
    // Setting the key from code is not a close-up of the list, so the handler is called by hand to
    // place the query and fill the labels.
    DBLookupComboBox2CloseUp(DBLookupComboBox2);
}

// ---- commercial section and port ------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_secaoClick(rtl::TObject*) {
    pedido::Foca(DBEdit9);
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\"\n"
        "FROM MORVA_VEN.SECAO_COMERCIAL S WHERE EXISTS (SELECT 1 FROM MORVA_VEN.SECAO_COMERCIAL_CLIENTE SC\n"
        "  WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = " +
            Inteiro(Num(Pedido(), "CODIGO_CLIENTE")) + ")",
        2, 1, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Pedido().FieldByName("ID_SECAO_COMERCIAL")->SetValue(v);
    DBEdit9Exit(DBEdit9);
}

void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    // Without the change test, merely passing through the edit would put the section's price table
    // back over the one the order holds.
    if (Le(p, "ID_SECAO_COMERCIAL").IsNullOrEmpty() || !RegistroAlterado(&p)) return;
    // The left join keeps a section that has no price table; an inner join would lose its name as
    // well.
    auto q = Abre("/*PRG#270*/ SELECT S.DESCRICAO, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA, "
                  "TP.SEQUENCIAL_TABELA_PRECO\n"
                  "FROM MORVA_VEN.SECAO_COMERCIAL_CLIENTE SC\n"
                  " JOIN MORVA_VEN.SECAO_COMERCIAL S ON S.ID_SECAO_COMERCIAL = SC.ID_SECAO_COMERCIAL\n"
                  " LEFT JOIN MORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO\n"
                  "WHERE SC.CODIGO_CLIENTE = :CLIENTE AND SC.ID_SECAO_COMERCIAL = :SECAO",
                  {{"CLIENTE", Le(p, "CODIGO_CLIENTE")}, {"SECAO", Le(p, "ID_SECAO_COMERCIAL")}});
    // A section not linked to this customer changes nothing: the fields and both flags stay as
    // they were.
    if (q->IsEmpty()) return;
    PoeCampo("DESCRICAO_SECAO_COMERCIAL", q->FieldByName("DESCRICAO")->Value());
    PoeCampo("NUMERO_TABELA", q->FieldByName("NUMERO_TABELA")->Value());
    PoeCampo("SEQUENCIAL_TABELA_PRECO", q->FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
    PoeCampo("DESCRICAO_TABELA_PRECO", q->FieldByName("DESCRICAO_TABELA")->Value());
    Secao_OK = true;
    TabelaPreco_OK = true;
}

void TF_DigitacaoPedidoDetalhe::b_portoClick(rtl::TObject*) {
    pedido::Foca(DBEdit14);
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Descrição\", UF \"UF\" FROM MORVA_VEN.PORTO ORDER BY 2", 1, 2,
        1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Pedido().FieldByName("SEQUENCIAL_PORTO")->SetValue(v);
    DBEdit14Exit(DBEdit14);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(rtl::TObject*) {
    if (rtl::Trim(DBEdit14->Text()).empty()) return;
    const rtl::Variant d =
        BuscaValor("MORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO", "", Le(Pedido(), "SEQUENCIAL_PORTO"));
    // A code with no matching port blanks the description, so the previous port's name does not
    // stay beside the new code.
    PoeCampo("DESCRICAO_PORTO", d.IsNullOrEmpty() ? rtl::Variant("") : d);
}

// ---- freight --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::CarregaModalidadeFrete() {
    rtl::TQuery& p = Pedido();
    Q_ModalidadePadrao->Close();
    Q_ModalidadePadrao->ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
    Q_ModalidadePadrao->ParamByName("CODIGO_EMPRESA").SetAsFloat(Num(p, "CODIGO_EMPRESA"));
    Q_ModalidadePadrao->Open();
    // The query is reopened for any order, but its defaults are copied only into one being
    // inserted; a stored order keeps the freight it was saved with.
    if (Q_ModalidadePadrao->IsEmpty() || !Inserindo()) return;
    Q_ModalidadePadrao->First();
    const rtl::Variant modalidade = Q_ModalidadePadrao->FieldByName("CODIGO_MODALIDADE_FRETE")->Value();
    dblkModalidadeFrete->SetKeyValue(modalidade);
    PoeCampo("CODIGO_MODALIDADE_FRETE", modalidade);
    // Runs before the test below because it decides whether the charge box is enabled.
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    // The same as "enabled or not read-only": the default charge is skipped only when the box is
    // both disabled and read-only.
    if (!(!chkCobrarFrete->Enabled() && chkCobrarFrete->ReadOnly)) {
        const bool cobra = Q_ModalidadePadrao->FieldByName("COBRAR_FRETE_VENDA")->AsFloat() == 1;
        PoeCampo("COBRAR_FRETE_VENDA", cobra ? 1.0 : 0.0);
        // Run again because the charge may have changed since the mode's handler ran it.
        cxDBCheckBox1PropertiesChange(chkCobrarFrete);
    }
}

void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(rtl::TObject*) {
    const rtl::Variant chave = dblkModalidadeFrete->KeyValue();
    const double modalidade = chave.IsNullOrEmpty() ? 0 : chave.AsFloat();
    rtl::TQuery& p = Pedido();
    // An empty mode counts as 0. Modes 0 and 3 leave the charge to the user while the order is
    // open. With mode 1, for example, the box is disabled, the charge becomes 0 if the record is
    // being edited, and the call at the end makes the freight value read-only and zero.
    if (modalidade != 0 && modalidade != 3) {
        chkCobrarFrete->SetEnabled(false);
        if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) PoeCampo("COBRAR_FRETE_VENDA", 0.0);
    } else {
        chkCobrarFrete->SetEnabled(Num(p, "FECHADO") == 0);
    }
    cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

// Takes the charge from the field, not from the box, so it also serves callers that have just
// written the field. Not charged locks and greys the freight value; charged on an open order frees
// it; charged on a closed order leaves the edit as it was.
void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    // The box shows the field; a user's click has posted its value before this runs.
    {
        Silencio s(marcandoEntrega_);
        chkCobrarFrete->SetChecked(Num(p, "COBRAR_FRETE_VENDA") == 1);
    }
    const bool cobra = Num(p, "COBRAR_FRETE_VENDA") == 1;
    if (!cobra) {
        edtValorFrete->SetReadOnly(true);
        edtValorFrete->SetColor(rtl::clBtnFace);
        // Only a positive value in a record being edited is zeroed, so showing a stored order does
        // not alter it.
        if (editando && Num(p, "VALOR_FRETE") > 0) PoeCampo("VALOR_FRETE", 0.0);
    } else if (Num(p, "FECHADO") == 0) {
        edtValorFrete->SetReadOnly(false);
        edtValorFrete->SetColor(rtl::clWindow);
    }
}

// ---- remittance customer and returned invoice -----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(rtl::TObject*) {
    pedido::Foca(DBEdit15);
    rtl::TQuery& p = Pedido();
    // DISTINCT is needed because a customer linked to several representatives would otherwise be
    // listed once for each link.
    std::string sql = "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.NOME_FANTASIA \"Fantasia\", E.NOME \"Razão "
                      "Social\", E.CGC \"CNPJ\"\n"
                      "FROM MORVA_VEN.ENTIDADE E, MORVA_FIN.CLIENTE C, MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
                      "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    // With a representative on the order, the list narrows to that representative's customers
    // whose link has not been excluded.
    if (!Le(p, "CODIGO_REPRESENTANTE").IsNullOrEmpty())
        sql += "\n AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(p, "CODIGO_REPRESENTANTE")) +
               " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql + "\nORDER BY 2", 1, 2, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("CODIGO_CLIENTE_REMESSA")->SetValue(v);
    DBEdit15Exit(DBEdit15);
}

void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    if (Le(p, "CODIGO_CLIENTE_REMESSA").IsNullOrEmpty()) return;
    // The code must belong to a customer with a live link to the order's representative; existing
    // as a customer is not enough.
    const rtl::Variant nome = pedido::Valor(
        "/*PRG#270*/ SELECT E.NOME FROM MORVA_FIN.CLIENTE C, MORVA_VEN.ENTIDADE E, MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
        "WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND C.CODIGO_CLIENTE = :CLIENTE AND CR.CODIGO_CLIENTE = "
        "C.CODIGO_CLIENTE\n"
        " AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL",
        {{"CLIENTE", Le(p, "CODIGO_CLIENTE_REMESSA")}, {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}});
    if (!nome.IsNullOrEmpty()) {
        PoeCampo("RAZAO_CLIENTE_REMESSA", nome);
        return;
    }
    rtl::MessageDlg("Cliente não Encontrado", rtl::mtError, {rtl::mbOK});
    // Name and code are cleared together. FechaPedido later refuses an order without this code
    // while the remittance tab is visible.
    PoeCampo("RAZAO_CLIENTE_REMESSA", rtl::Variant::Null());
    PoeCampo("CODIGO_CLIENTE_REMESSA", rtl::Variant::Null());
}

namespace {

// Shared by the search and the exit check so that both apply the same conditions. It ends inside
// the WHERE clause, so callers continue with AND. The NVL on SITUACAO matters: a null compared
// with NOT IN is never true, and such notes would drop out.
const char* kNotasDevolucao = "FROM MORVA_MAT.NOTA_ENTRADA NE, MORVA_MAT.CATEGORIA_NOTA_ENTRADA CNE\n"
                              "WHERE CNE.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                              " AND NVL(CNE.SOLICITAR_BOLETIM_OCORRENCIA, 0) = 1 AND NVL(NE.SITUACAO, ' ') NOT IN "
                              "('F', 'C')\n";

} // namespace

void TF_DigitacaoPedidoDetalhe::b_nota_devClick(rtl::TObject*) {
    pedido::Foca(DBNotaDevolucao);
    rtl::TQuery& p = Pedido();
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT NE.SEQUENCIAL_NOTA_ENTRADA \"Chave\", NE.ESPECIE \"Espécie\", NE.SERIE \"Série\", NE.NUMERO_NOTA "
        "\"Documento\",\n NE.DATA_EMISSAO \"Data Emissão\", NE.DATA_ENTRADA \"Data Entrada\", C.CODIGO_CLIENTE "
        "\"Código Cliente\",\n C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n" +
            std::string(kNotasDevolucao) +
            " AND NE.CODIGO_EMPRESA = " + Inteiro(Num(p, "CODIGO_EMPRESA")) +
            "\n AND EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE C2 WHERE C2.CODIGO_CLIENTE = NE.CODIGO_CLIENTE)",
        1, 4, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("NOTA_DEVOLUCAO")->SetValue(v);
    DBNotaDevolucaoExit(DBNotaDevolucao);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    // No note, or a record not being edited, leaves the flag and the descriptions untouched.
    if (Num(p, "NOTA_DEVOLUCAO") == 0 || !editando) return;
    auto q = Abre(std::string("/*PRG#270*/ SELECT NE.NUMERO_NOTA, NE.SERIE\n") + kNotasDevolucao +
                      " AND NE.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NE.CODIGO_EMPRESA = :EMPRESA\n"
                      " AND NE.CODIGO_CLIENTE = :CLIENTE",
                  {{"NOTA", Le(p, "NOTA_DEVOLUCAO")},
                   {"EMPRESA", Le(p, "CODIGO_EMPRESA")},
                   {"CLIENTE", Le(p, "CODIGO_CLIENTE")}});
    if (q->IsEmpty()) {
        // Lowered before the refusal, so it is already false however Recusa leaves this method.
        NotaDevolucao_Ok = false;
        pedido::Recusa(rtl::mtError, "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente "
                                     "informado neste pedido! Por favor Verifique!");
    }
    // Note 1234 of series 1 reads "Nota: 1234 Série: 1".
    PoeCampo("DESC_ENTRADA_DEV",
             "Nota: " + q->FieldByName("NUMERO_NOTA")->AsString() + " Série: " + q->FieldByName("SERIE")->AsString());
    PoeCampo("NRO_NOTA_DEV", q->FieldByName("NUMERO_NOTA")->Value());
    NotaDevolucao_Ok = true;
    IniciaItensSePronto(false);
}

// ---- window routines ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ExibeNumeroReservado() {
    if (!Pais5860()) return;
    pnlNumeroReservado->SetVisible(pedido::N(BuscaValor("MORVA_VEN.CATEGORIA_PEDIDO",
                                                        "NVL(UTILIZA_NUMERACAO_NF_RESERVADA, 0)",
                                                        "SEQUENCIAL_CATEGORIA_PEDIDO", "",
                                                        Le(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO"))) == 1);
}

// Leaves the answer in a flag, which BloqueiaPedidoOrdemTransferencia and AplicaSituacaoEdicao
// read without querying again. It must be refreshed when another order is shown.
void TF_DigitacaoPedidoDetalhe::VerificaOrdemTransferencia(double sequencialPedido) {
    v_gerado_automatico_ordem_transferencia =
        pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :P",
                       {{"P", sequencialPedido}});
}

void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoOrdemTransferencia() {
    if (!v_gerado_automatico_ordem_transferencia) return;
    HabilitaControles(this, false);
    // Enabled after the whole window has been disabled; in the other order the user would be left
    // without the exit button.
    B_Sair->SetEnabled(true);
    rtl::MessageDlg("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é "
                    "permitido visualizar os dados",
                    rtl::mtInformation, {rtl::mbOK});
}

void TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() {
    rtl::TQuery& p = Pedido();
    // The number is demanded only when the setting is 1 and the order already has items; otherwise
    // the closing flags keep their values.
    if (vExigeInfPedidoCompraXML != 1 || QuantidadeItensPedido(Num(p, "SEQUENCIAL_PEDIDO")) <= 0) return;
    const std::string numero = rtl::VarToStr(Le(p, "PEDIDO_CLIENTE"));
    // Blank text and "S/N" both count as no number. The comparison is exact, so "s/n" in lower
    // case passes.
    if (!rtl::Trim(numero).empty() && numero != "S/N") {
        sair = true;
        permiteFechar = true;
        return;
    }
    rtl::MessageDlg("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
                    rtl::mtError, {rtl::mbOK});
    GravandoPedido = false;
    sair = false;
    permiteFechar = false;
    // FormCloseQuery catches this abort and keeps the window open. The flags are reset first
    // because nothing after this line runs.
    rtl::Abort();
}

bool TF_DigitacaoPedidoDetalhe::PedidoOrigemSemNotaAutorizada() {
    rtl::TQuery& p = Pedido();
    if (Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty()) return false;
    // The origin field only decides whether the question applies; the invoice is looked for under
    // this order's own sequence, not the origin's.
    return !pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_NFE.NOTA_FISCAL NF, MORVA_MAT.NOTA_SAIDA NS\n"
                           "WHERE NS.SEQUENCIAL_PEDIDO = :PEDIDO AND NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                           " AND NF.TIPO_DOCUMENTO = 1 AND NF.SITUACAO = 'A'",
                           {{"PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}});
}

// Finds the currency index of the order's price table by table number and company. For a company
// in another country vIndiceDolar keeps its value.
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() {
    if (!Pais5860()) return;
    rtl::TQuery& p = Pedido();
    vIndiceDolar = pedido::N(pedido::Valor(
        "/*PRG#270*/ SELECT I.CODIGO_INDICE FROM MORVA_VEN.TABELA_PRECO TP, MORVA_FIN.INDICE I\n"
        "WHERE I.CODIGO_INDICE = TP.CODIGO_INDICE AND TP.NUMERO_TABELA = :NUMERO_TABELA AND TP.CODIGO_EMPRESA = "
        ":EMPRESA",
        {{"NUMERO_TABELA", Le(p, "NUMERO_TABELA")}, {"EMPRESA", Le(p, "CODIGO_EMPRESA")}}));
}

} // namespace kortavo
