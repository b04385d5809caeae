// Delivery, freight, remittance and returned invoice of an order; orders a transfer order made,
// the customer order number rule and the decimal routines.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Exercises the header's delivery side: the address boxes, freight modality and charge, returned
// invoice, remittance customer and customer order number. Most tests set fields in the open
// window, call one handler and compare the record with the state of the controls, because the two
// have to agree. Some refusals abort silently while others just clear a field, and Recusa tells
// them apart. An order opened with Altera is left through the exit button inside its script. The
// rounding cases at the end need no window at all.
class CabecalhoEntregaTest : public CabecalhoFixture {
protected:
    void Modalidades() {
        // The table is emptied first, so that the counts and the order checked later depend on
        // these six codes alone.
        Exec("DELETE FROM MORVA_FIS.MODALIDADE_FRETE_NFE");
        for (int m : {0, 1, 2, 3, 4, 9})
            Exec("INSERT INTO MORVA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (" +
                 std::to_string(m) + ", 'Modalidade " + std::to_string(m) + "')");
    }
};

TEST_F(CabecalhoEntregaTest, TheTwoAddressBoxesExcludeEachOther) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_CLIENTE").SetAsFloat(101);
        // Ticking the other address unticks and disables the main one and opens the address list.
        d.check_outro->UserClick();
        EXPECT_TRUE(d.check_outro->Checked());
        EXPECT_FALSE(d.check_enderecoprincipal->Checked());
        EXPECT_FALSE(d.check_enderecoprincipal->Enabled());
        EXPECT_TRUE(d.DBLookupComboBox2->Enabled());
        // The same box again, now unticked: the main address comes back by itself, so the order
        // never ends up with neither.
        d.check_outro->UserClick();
        EXPECT_TRUE(d.check_enderecoprincipal->Checked());
        EXPECT_TRUE(d.check_enderecoprincipal->Enabled());
        EXPECT_FALSE(d.DBLookupComboBox2->Enabled());
        EXPECT_EQ(d.lb_cidade_local_entrega->Caption(), "");
        // The same exchange started from the main box. Unticking it ticks the other and enables
        // its button, and ticking it again locks both.
        d.check_enderecoprincipal->UserClick();
        EXPECT_TRUE(d.check_outro->Checked());
        EXPECT_TRUE(d.check_outro->Enabled());
        EXPECT_TRUE(d.B_Local_Entrega->Enabled());
        d.check_enderecoprincipal->UserClick();
        EXPECT_FALSE(d.check_outro->Checked());
        EXPECT_FALSE(d.check_outro->Enabled());
        EXPECT_FALSE(d.B_Local_Entrega->Enabled());
    });
}

TEST_F(CabecalhoEntregaTest, ModalityOneLocksTheFreightChargeAndModalityThreeFreesIt) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        // The order is marked as open, with a charge and a value already present, so that the
        // clearing below has something to clear.
        F("FECHADO").SetAsFloat(0);
        F("COBRAR_FRETE_VENDA").SetAsFloat(1);
        F("VALOR_FRETE").SetAsFloat(150);
        d.dblkModalidadeFrete->SetKeyValue(1);
        // Setting the key doesn't run the event, so the handler is called as closing the list
        // would.
        d.dblkModalidadeFreteCloseUp(d.dblkModalidadeFrete);
        EXPECT_FALSE(d.chkCobrarFrete->Checked());
        EXPECT_FALSE(d.chkCobrarFrete->Enabled());
        EXPECT_EQ(F("COBRAR_FRETE_VENDA").AsInteger(), 0);
        // The amount goes to zero along with the charge; a value left in a locked edit could no
        // longer be corrected.
        EXPECT_EQ(F("VALOR_FRETE").AsFloat(), 0);
        EXPECT_TRUE(d.edtValorFrete->ReadOnly());
        d.dblkModalidadeFrete->SetKeyValue(3);
        d.dblkModalidadeFreteCloseUp(d.dblkModalidadeFrete);
        // Modality 3 just frees the box. The charge stays at 0 until the user ticks it, which also
        // makes the amount writable.
        EXPECT_TRUE(d.chkCobrarFrete->Enabled());
        d.chkCobrarFrete->UserClick();
        EXPECT_EQ(F("COBRAR_FRETE_VENDA").AsInteger(), 1);
        EXPECT_FALSE(d.edtValorFrete->ReadOnly());
    });
}

TEST_F(CabecalhoEntregaTest, ModalitiesOfTheOlderInvoiceLayoutAndTheCustomersOwnFirst) {
    Modalidades();
    // Modality 2 is neither the first nor the last code, so finding it on top can't come from
    // plain sorting.
    Exec("UPDATE MORVA_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = 2, COBRAR_FRETE_VENDA = 1 WHERE CODIGO_CLIENTE = 101");
    // The sales parameters keep a letter there: no modality of the list is the company's.
    Exec("UPDATE MORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '3.10', FRETE_PADRAO = 'C' WHERE CODIGO_EMPRESA = 1");
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_CLIENTE").SetAsFloat(101);
        d.CarregaModalidadeFrete();
        std::vector<int> modalidades;
        rtl::TQuery& q = *d.Q_ModalidadePadrao;
        for (q.First(); !q.Eof(); q.Next())
            modalidades.push_back(q.FieldByName("CODIGO_MODALIDADE_FRETE")->AsInteger());
        // The customer's 2 leads and the rest follow in ascending order. Layout 3.10 leaves out 3
        // and 4.
        EXPECT_EQ(modalidades, (std::vector<int>{2, 0, 1, 9}));
        // A new order takes the first row and its charge.
        EXPECT_EQ(F("CODIGO_MODALIDADE_FRETE").AsInteger(), 2);
        // The box is disabled but not read-only, so the customer's charge is still taken.
        EXPECT_FALSE(d.chkCobrarFrete->Enabled());
        EXPECT_EQ(F("COBRAR_FRETE_VENDA").AsInteger(), 1);
        Exec("UPDATE MORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00' WHERE CODIGO_EMPRESA = 1");
        // The layout version is read again on each load, so the change takes effect in the open
        // window and all six rows appear.
        d.CarregaModalidadeFrete();
        int linhas = 0;
        for (q.First(); !q.Eof(); q.Next())
            ++linhas;
        EXPECT_EQ(linhas, 6);
    });
}

TEST_F(CabecalhoEntregaTest, DefaultModalityIsAppliedOnANewOrderOnly) {
    Modalidades();
    // Modality 0 is a real code and not an empty value, so the new order below has to take it.
    Exec("UPDATE MORVA_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = 0, COBRAR_FRETE_VENDA = 1 WHERE CODIGO_CLIENTE = 101");
    Lista();
    Altera(1003, [&](CabecalhoEspiao& d) {
        // Compared as text before and after, which also works if the order has no modality.
        const rtl::Variant antes = F("CODIGO_MODALIDADE_FRETE").Value();
        d.CarregaModalidadeFrete();
        EXPECT_EQ(rtl::VarToStr(F("CODIGO_MODALIDADE_FRETE").Value()), rtl::VarToStr(antes));
        // Leaving may ask a question; the standing answer keeps the exit from waiting.
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
    // Drops the standing answer and the recorded calls before the second window opens.
    dialogs.Clear();
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_CLIENTE").SetAsFloat(101);
        d.CarregaModalidadeFrete();
        EXPECT_EQ(F("CODIGO_MODALIDADE_FRETE").AsInteger(), 0);
        EXPECT_EQ(F("COBRAR_FRETE_VENDA").AsInteger(), 1);
        EXPECT_TRUE(d.chkCobrarFrete->Checked());
    });
}

TEST_F(CabecalhoEntregaTest, ReturnedInvoiceOfAnotherCustomerIsRefused) {
    Exec("INSERT INTO MORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
         "SOLICITAR_BOLETIM_OCORRENCIA) VALUES (90, 'Devolução', 1)");
    // Both invoices have the same company, status and category. They belong to customers 102 and
    // 101, so it is the customer that decides.
    Exec("INSERT INTO MORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, SITUACAO, "
         "CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (9001, 1, 4455, '1', 'A', 102, 90)");
    Exec("INSERT INTO MORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, SITUACAO, "
         "CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (9002, 1, 4456, '2', 'A', 101, 90)");
    Lista();
    dialogs.Expect("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por "
                   "favor Verifique!");
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_CLIENTE").SetAsFloat(101);
        F("NOTA_DEVOLUCAO").SetAsFloat(9001);
        EXPECT_TRUE(Recusa([&] { d.DBNotaDevolucaoExit(d.DBNotaDevolucao); }));
        EXPECT_FALSE(d.Flag("Nota"));
        // The field holds the invoice's sequence and not its printed number: 9002 is shown as note
        // 4456. Accepting it also sets the flag that the refusal left false.
        F("NOTA_DEVOLUCAO").SetAsFloat(9002);
        d.DBNotaDevolucaoExit(d.DBNotaDevolucao);
        EXPECT_TRUE(d.Flag("Nota"));
        EXPECT_EQ(S("DESC_ENTRADA_DEV"), "Nota: 4456 Série: 2");
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

// A customer order number and whether the rule refuses it.
struct CasoPedidoCliente {
    const char* numero;
    bool recusa;
};

class CabecalhoPedidoClienteTest : public CabecalhoEntregaTest,
                                   public ::testing::WithParamInterface<CasoPedidoCliente> {};

TEST_P(CabecalhoPedidoClienteTest, CustomerOrderNumberWhenTheInvoiceXmlAsksForIt) {
    const CasoPedidoCliente c = GetParam();
    Lista();
    // The text is queued before the window opens and just for refusals, so an accepted number must
    // pass without it.
    if (c.recusa)
        dialogs.Expect("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!");
    Altera(1001, [&](CabecalhoEspiao& d) {
        // Switched on for this window alone. The check is called directly, apart from saving or
        // leaving.
        d.vExigeInfPedidoCompraXML = 1;
        F("PEDIDO_CLIENTE").SetAsString(c.numero);
        EXPECT_EQ(Recusa([&] { d.ValidaPedidoCliente(); }), c.recusa) << c.numero;
        // Both leave flags follow the result: a refusal turns them false and a valid number leaves
        // them true.
        EXPECT_EQ(d.permiteFechar, !c.recusa);
        EXPECT_EQ(d.Sair(), !c.recusa);
        // Put back so that the exit button below starts from a window that isn't already leaving.
        d.Sair() = false;
        // Leaving checks the stored number again: without the rule, and with the leave the
        // refusal took back allowed again, the window goes.
        d.vExigeInfPedidoCompraXML = 0;
        d.permiteFechar = true;
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
}

// The comparison is case-sensitive: "S/N" counts as missing and is refused like an empty text,
// while "s/n" passes as a number.
INSTANTIATE_TEST_SUITE_P(Casos, CabecalhoPedidoClienteTest,
                         ::testing::Values(CasoPedidoCliente{"S/N", true}, CasoPedidoCliente{"s/n", false},
                                           CasoPedidoCliente{"", true}, CasoPedidoCliente{"OC-1", false}));

TEST_F(CabecalhoEntregaTest, TransferOrderOpensReadOnlyWithItsMessage) {
    // This row alone ties order 1003 to a transfer, which the window looks up when it opens.
    Exec("INSERT INTO MORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 1003)");
    Lista();
    // Queued before Altera, because the message appears while the order is being opened.
    dialogs.Expect("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
                   "visualizar os dados");
    Altera(1003, [&](CabecalhoEspiao& d) {
        EXPECT_TRUE(d.v_gerado_automatico_ordem_transferencia);
        EXPECT_TRUE(d.DBEdit3->ReadOnly());
        EXPECT_FALSE(d.B_Categoria->Enabled());
        // Everything else may be locked, but the exit has to stay usable or the window could not
        // be left.
        EXPECT_TRUE(d.B_Sair->Enabled());
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtInformation);
}

TEST_F(CabecalhoEntregaTest, UnlinkedRemittanceCustomerClearsBothFields) {
    Lista();
    dialogs.Expect("Cliente não Encontrado");
    Novo([&](CabecalhoEspiao& d) {
        // Customers are checked against this representative: 102 is linked to 201 and is kept.
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_REPRESENTANTE").SetAsFloat(201);
        F("CODIGO_CLIENTE_REMESSA").SetAsFloat(102);
        d.DBEdit15Exit(d.DBEdit15);
        EXPECT_EQ(S("CODIGO_CLIENTE_REMESSA"), "102");
        F("CODIGO_CLIENTE_REMESSA").SetAsFloat(103); // customer of representative 202
        // A wrong remittance customer shows its message and empties the field but doesn't abort,
        // so the user can go on without one.
        EXPECT_FALSE(Recusa([&] { d.DBEdit15Exit(d.DBEdit15); }));
        EXPECT_TRUE(F("CODIGO_CLIENTE_REMESSA").IsNull());
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

// One value with its rounded and its truncated result at the same number of places.
struct CasoDecimais {
    int casas;
    double valor, arredondado, truncado;
};

// Both routines are static, so this suite skips the window and database setup of the others.
class CabecalhoDecimaisTest : public ::testing::TestWithParam<CasoDecimais> {};

TEST_P(CabecalhoDecimaisTest, HalfEvenOnTheScaledValueAndTruncationTowardZero) {
    const CasoDecimais c = GetParam();
    // The places are passed as one byte, so a case has to stay within 0 to 255.
    const auto casas = static_cast<unsigned char>(c.casas);
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::ArredondaCasasDecimais(casas, c.valor), c.arredondado) << c.valor;
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::TruncaCasasDecimais(casas, c.valor), c.truncado) << c.valor;
}

// At two places 0.125 scales to 12.5 and rounds to the even 12, while 0.375 scales to 37.5 and
// rounds to 38 but truncates to 37. Negative values mirror this: -1.4375 scales to -143.75, which
// rounds to -144 and truncates to -143, towards zero. The halves in 0.125 and 0.375 are exact in
// binary, so those ties are real ones.
INSTANTIATE_TEST_SUITE_P(Casos, CabecalhoDecimaisTest,
                         ::testing::Values(CasoDecimais{2, 0.125, 0.12, 0.12}, CasoDecimais{2, 0.375, 0.38, 0.37},
                                           CasoDecimais{2, -0.125, -0.12, -0.12},
                                           CasoDecimais{2, -1.4375, -1.44, -1.43},
                                           CasoDecimais{4, 1.23456789, 1.2346, 1.2345},
                                           CasoDecimais{4, -2.00005, -2.0, -2.0}, CasoDecimais{4, 7.0, 7.0, 7.0}));

} // namespace
} // namespace kortavo::testing
