// TF_DigitacaoPedidoDetalhe: the header fields' controls and datasets, their handlers wired to the
// edits and buttons, the readiness test that starts item entry, and the F3 key of the code edits.
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"

namespace kortavo {

using namespace cabecalho;

// Wires the order header and decides when item entry may begin. CriaCabecalho adds the last
// controls, gives the queries their texts and ties edits and buttons to their handlers; it uses
// many controls and datasets it does not create, so those must exist before it is called. The
// header's state lives in one flag per field: CabecalhoPronto combines them, IniciaItensSePronto
// presses B_Adiciona once they all hold, and FocaPrimeiroPendente leads the user to a field whose
// flag is still false. TeclaPesquisa gives the code edits a keyboard way to their search buttons.
void TF_DigitacaoPedidoDetalhe::CriaCabecalho() {
    B_Local_Entrega = montagem::Cria<rtl::TSpeedButton>(this, "B_Local_Entrega", TbS_Local);
    b_porto = montagem::Cria<rtl::TSpeedButton>(this, "b_porto", Tab_Exp);
    // An existing edit is adopted by name and renamed, so a later FindComponent with the old name
    // no longer finds it. A missing component, or one of another type, leaves DBEdit15 null, which
    // is why its wiring below is guarded.
    DBEdit15 = dynamic_cast<rtl::TDBEdit*>(FindComponent("DBEditClienteRemessa"));
    if (DBEdit15 != nullptr) DBEdit15->SetName("DBEdit15");
    SpeedButton4 = montagem::Cria<rtl::TSpeedButton>(this, "SpeedButton4", tabRemessaContaOrdem);

    // The left join keeps an entity that has no customer row: its customer columns come back null
    // and the NVL flags 0. The name is RAZAO_SOCIAL when the company's parameter is 'R', otherwise
    // NOME_FANTAZIA with the entity's NOME as fallback. MAX keeps the parameter subquery to a
    // single value even if several rows match. TEM_SECAO is a count, so test it against zero
    // rather than for 1.
    Q_Cliente->SQL.SetText(
        "/*PRG#270*/ SELECT E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,\n"
        " CASE WHEN (SELECT MAX(PA.TIPO_NOME_CLIENTE) FROM MORVA_VEN.PARAMETROS PA\n"
        "   WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA) = 'R' THEN C.RAZAO_SOCIAL\n"
        "   ELSE NVL(C.NOME_FANTAZIA, E.NOME) END NOME,\n"
        " NVL(C.EXIGE_INF_PEDIDO_COMPRA_XML, 0) EXIGE_INF_PEDIDO_COMPRA_XML,\n"
        " (SELECT COUNT(*) FROM MORVA_VEN.SECAO_COMERCIAL_CLIENTE SC WHERE SC.CODIGO_CLIENTE = C.CODIGO_CLIENTE) "
        "TEM_SECAO,\n"
        " NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ\n"
        "FROM MORVA_VEN.ENTIDADE E LEFT JOIN MORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
        "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    Q_Cliente->AfterOpen = [this](rtl::TDataSet* d) { Q_ClienteAfterOpen(d); };
    Q_Categoria->AfterOpen = [this](rtl::TDataSet* d) { Q_CategoriaAfterOpen(d); };
    Q_Entidade = std::make_unique<rtl::TQuery>("Q_Entidade");
    Q_Entidade->DatabaseName = "Data_Base";
    Q_Entidade->SQL.SetText(
        "/*PRG#270*/ SELECT ID_ENTIDADE FROM MORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    Q_VerificaTabelaPrecoCliente = std::make_unique<rtl::TQuery>("Q_VerificaTabelaPrecoCliente");
    Q_VerificaTabelaPrecoCliente->DatabaseName = "Data_Base";
    // Only price tables linked to the customer are listed. Description and number come twice,
    // under their display captions and under their plain names, so either can be used to find the
    // field.
    Q_VerificaTabelaPrecoCliente->SQL.SetText(
        "/*PRG#270*/ SELECT tp.descricao \"Descrição\", tp.numero_tabela \"Número\", tp.descricao,\n"
        " tp.sequencial_tabela_preco, tp.numero_tabela, tp.variacao_unidade_vendida, tp.tipo_qtde_negociada\n"
        "from morva_fin.cliente_tabela_preco ct, morva_ven.tabela_preco tp\n"
        "where tp.sequencial_tabela_preco = ct.sequencial_tabela_preco and ct.codigo_cliente = :CODIGO_CLIENTE\n"
        "order by tp.numero_tabela");
    // The first branch lists the modalities other than the customer's own, the second adds the
    // customer's own with its COBRAR_FRETE_VENDA; the NOT EXISTS keeps that one from appearing
    // twice. Rows with PADRAO 1 sort first, then by code. The company default is compared as text,
    // so a letter there matches no code instead of failing a number conversion. Codes 3 and 4 need
    // a leading digit of at least 4 in VERSAO_XML_NFE: "3.10" hides them, "4.00" shows them, and a
    // company without parameters counts as 0 and hides them.
    Q_ModalidadePadrao = std::make_unique<rtl::TQuery>("Q_ModalidadePadrao");
    Q_ModalidadePadrao->DatabaseName = "Data_Base";
    // The sales parameters keep the default freight as text (a letter or a modality code).
    Q_ModalidadePadrao->SQL.SetText(
        "/*PRG#270*/ SELECT * FROM (\n"
        "SELECT M.CODIGO_MODALIDADE_FRETE, SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) "
        "DESC_MODALIDADE,\n"
        " CASE WHEN TO_CHAR(M.CODIGO_MODALIDADE_FRETE) = (SELECT MAX(PA.FRETE_PADRAO) FROM MORVA_VEN.PARAMETROS PA\n"
        "   WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA) THEN 1 ELSE 0 END PADRAO, 0 COBRAR_FRETE_VENDA\n"
        "FROM MORVA_FIS.MODALIDADE_FRETE_NFE M\n"
        "WHERE NOT EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND C.CODIGO_MODALIDADE_FRETE = M.CODIGO_MODALIDADE_FRETE)\n"
        " AND (M.CODIGO_MODALIDADE_FRETE NOT IN (3, 4) OR NVL((SELECT MAX(TO_NUMBER(SUBSTR(PA.VERSAO_XML_NFE, 1, 1)))\n"
        "   FROM MORVA_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA), 0) >= 4)\n"
        "UNION ALL\n"
        "SELECT M.CODIGO_MODALIDADE_FRETE, SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120),\n"
        " 1, NVL(C.COBRAR_FRETE_VENDA, 0)\n"
        "FROM MORVA_FIS.MODALIDADE_FRETE_NFE M, MORVA_FIN.CLIENTE C\n"
        "WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND M.CODIGO_MODALIDADE_FRETE = C.CODIGO_MODALIDADE_FRETE\n"
        " AND (M.CODIGO_MODALIDADE_FRETE NOT IN (3, 4) OR NVL((SELECT MAX(TO_NUMBER(SUBSTR(PA.VERSAO_XML_NFE, 1, 1)))\n"
        "   FROM MORVA_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA), 0) >= 4)\n"
        ") ORDER BY PADRAO DESC, CODIGO_MODALIDADE_FRETE");
    DS_ModalidadePadrao = std::make_unique<rtl::TDataSource>("DS_ModalidadePadrao");
    DS_ModalidadePadrao->SetDataSet(Q_ModalidadePadrao.get());
    dblkModalidadeFrete->ListSource = DS_ModalidadePadrao.get();
    dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
    dblkModalidadeFrete->ListField = "DESC_MODALIDADE";

    // The member pointer is captured by value, because the stored handler runs long after this
    // local lambda is gone.
    auto clique = [this](rtl::TControl* c, void (TF_DigitacaoPedidoDetalhe::*h)(rtl::TObject*)) {
        c->OnClick = [this, h](rtl::TObject* s) { (this->*h)(s); };
    };
    auto saida = [this](rtl::TWinControl* c, void (TF_DigitacaoPedidoDetalhe::*h)(rtl::TObject*)) {
        c->OnExit = [this, h](rtl::TObject* s) { (this->*h)(s); };
    };
    clique(B_Categoria, &TF_DigitacaoPedidoDetalhe::B_CategoriaClick);
    clique(B_TabelaPreco, &TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick);
    clique(B_CondicaoPagamento, &TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick);
    clique(B_EspeciePagamento, &TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick);
    clique(b_representante, &TF_DigitacaoPedidoDetalhe::b_representanteClick);
    clique(b_EquipeVenda, &TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick);
    clique(B_Cliente, &TF_DigitacaoPedidoDetalhe::B_ClienteClick);
    clique(CheckBox1, &TF_DigitacaoPedidoDetalhe::CheckBox1Click);
    clique(check_enderecoprincipal, &TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick);
    clique(check_outro, &TF_DigitacaoPedidoDetalhe::check_outroClick);
    clique(B_Local_Entrega, &TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick);
    clique(b_secao, &TF_DigitacaoPedidoDetalhe::b_secaoClick);
    clique(b_porto, &TF_DigitacaoPedidoDetalhe::b_portoClick);
    // The freight box posts its value at once: checked 1, unchecked 0.
    chkCobrarFrete->OnClick = [this](rtl::TObject* s) {
        // A change of the box made while marcandoEntrega_ is set must not be written back to the
        // order.
        if (marcandoEntrega_) return;
        rtl::TQuery& p = Pedido();
        // A field can be assigned only while the dataset is in edit or insert state; the change
        // handler below runs in either case.
        if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert)
            PoeCampo("COBRAR_FRETE_VENDA", chkCobrarFrete->Checked() ? 1.0 : 0.0);
        cxDBCheckBox1PropertiesChange(s);
    };
    clique(SpeedButton4, &TF_DigitacaoPedidoDetalhe::SpeedButton4Click);
    clique(b_nota_dev, &TF_DigitacaoPedidoDetalhe::b_nota_devClick);
    saida(DBEdit3, &TF_DigitacaoPedidoDetalhe::DBEdit3Exit);
    saida(DBEdit5, &TF_DigitacaoPedidoDetalhe::DBEdit5Exit);
    saida(DBEdit6, &TF_DigitacaoPedidoDetalhe::DBEdit6Exit);
    saida(DBEdit11, &TF_DigitacaoPedidoDetalhe::DBEdit11Exit);
    saida(DBEdit1, &TF_DigitacaoPedidoDetalhe::DBEdit1Exit);
    saida(dbEquipeVenda, &TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit);
    saida(DBEdit12, &TF_DigitacaoPedidoDetalhe::DBEdit12Exit);
    saida(DBEdit4, &TF_DigitacaoPedidoDetalhe::DBEdit4Exit);
    saida(AdrockDBDateTimeEdit1, &TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit);
    // The close-up handler also serves the exit, so a value chosen by keyboard without dropping
    // the list is handled too. It can therefore run twice for one choice.
    saida(DBLookupComboBox2, &TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp);
    saida(DBEdit9, &TF_DigitacaoPedidoDetalhe::DBEdit9Exit);
    saida(DBEdit14, &TF_DigitacaoPedidoDetalhe::DBEdit14Exit);
    saida(DBNotaDevolucao, &TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit);
    if (DBEdit15 != nullptr) saida(DBEdit15, &TF_DigitacaoPedidoDetalhe::DBEdit15Exit);
    DBEdit4->OnEnter = [this](rtl::TObject* s) { DBEdit4Enter(s); };
    // The customer edit has a key handler of its own and so is left out of the TeclaPesquisa list
    // below.
    DBEdit4->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
    AdrockDBDateTimeEdit1->OnEnter = [this](rtl::TObject* s) { AdrockDBDateTimeEdit1Enter(s); };
    DBLookupComboBox2->OnCloseUp = [this](rtl::TObject* s) { DBLookupComboBox2CloseUp(s); };
    dblkModalidadeFrete->OnCloseUp = [this](rtl::TObject* s) { dblkModalidadeFreteCloseUp(s); };
    for (rtl::TWinControl* e : std::initializer_list<rtl::TWinControl*>{
             DBEdit3, DBEdit5, DBEdit6, DBEdit11, DBEdit1, dbEquipeVenda, DBEdit9, DBEdit14, DBNotaDevolucao})
        e->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { TeclaPesquisa(s, k, sh); };
    if (DBEdit15 != nullptr)
        DBEdit15->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { TeclaPesquisa(s, k, sh); };
}

// Finds the search button by comparing the sender with each edit, then clicks it: F3 in DBEdit5
// ends in B_TabelaPrecoClick. An edit hooked to this handler without a branch here leaves botao
// null, and the key does nothing.
void TF_DigitacaoPedidoDetalhe::TeclaPesquisa(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState) {
    if (Key != rtl::VK_F3) return;
    rtl::TSpeedButton* botao = nullptr;
    if (Sender == DBEdit3) botao = B_Categoria;
    else if (Sender == DBEdit5) botao = B_TabelaPreco;
    else if (Sender == DBEdit6) botao = B_CondicaoPagamento;
    else if (Sender == DBEdit11) botao = B_EspeciePagamento;
    else if (Sender == DBEdit1) botao = b_representante;
    else if (Sender == dbEquipeVenda) botao = b_EquipeVenda;
    else if (Sender == DBEdit9) botao = b_secao;
    else if (Sender == DBEdit14) botao = b_porto;
    else if (Sender == DBNotaDevolucao) botao = b_nota_dev;
    else if (Sender == DBEdit15) botao = SpeedButton4;
    // A closed order disables its buttons; F3 then does nothing either.
    if (botao != nullptr && botao->Enabled()) botao->Click();
}

// With comSecao false the section flag is ignored; the other flags are required in both cases.
bool TF_DigitacaoPedidoDetalhe::CabecalhoPronto(bool comSecao) const {
    return Agente_OK && Cliente_OK && (!comSecao || Secao_OK) && Categoria_OK && DataEntrega_OK &&
           TabelaPreco_OK && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok &&
           QuantidadePrevista_OK;
}

// Can be called after any field is settled, since nothing happens until the last flag holds.
// emCascata_ holds the click back while it is set, and Inserindo() limits it to an order being
// inserted.
void TF_DigitacaoPedidoDetalhe::IniciaItensSePronto(bool comSecao) {
    if (!emCascata_ && Inserindo() && CabecalhoPronto(comSecao)) B_Adiciona->Click();
}

// The first field still missing, in the order the header is typed.
void TF_DigitacaoPedidoDetalhe::FocaPrimeiroPendente() {
    // The chain stops at the first false flag: with category and price table both missing, the
    // focus goes to DBEdit3. The section is tested here without the comSecao choice. When every
    // flag tested is true, alvo stays null.
    rtl::TWinControl* alvo = nullptr;
    if (!Cliente_OK) alvo = DBEdit4;
    else if (!Secao_OK) alvo = DBEdit9;
    else if (!Categoria_OK) alvo = DBEdit3;
    else if (!TabelaPreco_OK) alvo = DBEdit5;
    else if (!CondicaoPagamento_OK) alvo = DBEdit6;
    else if (!EspeciePagamento_OK) alvo = DBEdit11;
    else if (!NotaDevolucao_Ok) alvo = DBNotaDevolucao;
    else if (!DataEntrega_OK) alvo = AdrockDBDateTimeEdit1;
    else if (!QuantidadePrevista_OK) alvo = dynamic_cast<rtl::TWinControl*>(FindComponent("edtQuantidadePrevista"));
    pedido::Foca(alvo);
}

// FindField returns null for an absent column, where FieldByName would raise, so an order query
// without that field is passed over silently. The caller must already have the order in edit or
// insert state.
void TF_DigitacaoPedidoDetalhe::PoeCampo(const std::string& campo, const rtl::Variant& valor) {
    if (rtl::TField* f = Pedido().FindField(campo)) f->SetValue(valor);
}

// With two places, 0.125 scales to 12.5 and gives 0.12, while 0.375 scales to 37.5 and gives 0.38.
// This relies on the default floating-point rounding mode, which nearbyint follows.
double TF_DigitacaoPedidoDetalhe::ArredondaCasasDecimais(unsigned char casas, double valor) {
    const double escala = std::pow(10.0, casas);
    // Half to even on the scaled value.
    return std::nearbyint(valor * escala) / escala;
}

// Cuts toward zero, whatever the sign: with two places 1.239 becomes 1.23 and -1.239 becomes
// -1.23, where rounding would give 1.24 and -1.24.
double TF_DigitacaoPedidoDetalhe::TruncaCasasDecimais(unsigned char casas, double valor) {
    return std::trunc(valor * std::pow(10.0, casas)) * std::pow(10.0, -static_cast<int>(casas));
}

} // namespace kortavo
