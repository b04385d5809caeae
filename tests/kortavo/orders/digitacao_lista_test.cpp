// The order list query: the displayed situation and the two derived codes, who sees which
// orders, the item values by case, and what saving through the list's update object writes.
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

using Linhas = std::map<int, std::vector<std::string>>;

TEST_F(DigitacaoFixture, EveryDisplayedSituationWithItsCodesAndColour) {
    Abre(1);
    Busca();
    // The three texts follow the order of the names passed to Colunas. Order 1009 has a null
    // situation, which reads as empty text, but its two codes are still filled.
    const Linhas esperado = {
        {1001, {"Aprovado", "C", "ABERTO"}},
        {1002, {"Pendente", "C", "ABERTO"}},
        {1003, {"Incompleto", "E", "ABERTO"}},
        {1004, {"Expedido", "C", "EXPEDIDO"}},
        {1005, {"Em Expedição", "C", "EXPEDIDO"}},
        {1006, {"Cancelado", "CA", "CANCELADO"}},
        {1007, {"Faturado", "C", "FATURADO"}},
        {1008, {"Reprovado", "C", "ABERTO"}},
        {1009, {"", "E", "ABERTO"}},
    };
    EXPECT_EQ(Colunas({"SITUACAO_PED", "SITUACAO_PEDIDO", "CONDICAO_PEDIDO"}), esperado);

    const std::map<std::string, rtl::TColor> cores = {{"Aprovado", 0xFF0000},     {"Pendente", 0xFF901E},
                                                      {"Incompleto", 0x0000FF},   {"Expedido", 0x008000},
                                                      {"Em Expedição", 0x80FF00}, {"Cancelado", 0x8C008C},
                                                      {"Faturado", 0x808080},     {"Reprovado", 0x286FFF}};
    rtl::TcxGridColumn* nome = janela->view_Pedido->GetColumnByFieldName("NOME_CLIENTE");
    rtl::TcxGridColumn* situacao = janela->view_Pedido->GetColumnByFieldName("SITUACAO_PED");
    // The focus is taken off the rows, and rows still selected are skipped, because a selected row
    // need not be painted in the colour of its situation. The cell painted is the customer's name,
    // while the colour is looked up by the situation of the same row.
    janela->view_Pedido->SetFocusedRowIndex(-1);
    for (int i = 0; i < janela->view_Pedido->RecordCountShown(); ++i) {
        const std::string s = janela->view_Pedido->Records(i).DisplayTexts(situacao->Index());
        const rtl::TcxCellPaint p = janela->view_Pedido->DrawCell(i, nome);
        if (janela->view_Pedido->Records(i).Selected()) continue;
        if (s.empty()) {
            EXPECT_EQ(p.FontColor, rtl::clWindowText) << "a null situation keeps the default colour";
        } else {
            // at() throws for a situation missing from the table, so a new one fails the test
            // until a colour is added for it.
            EXPECT_EQ(p.FontColor, cores.at(s)) << s;
        }
    }
}

TEST_F(DigitacaoFixture, AClosedOrderWithoutMixIsNeverPendente) {
    // Without this change 1002 is shown as Pendente. The missing variation makes PEDIDO_MIX null,
    // and the order must then drop out of that situation; the test leaves open which one it gets.
    sessao->execute("UPDATE MORVA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = NULL WHERE "
                    "SEQUENCIAL_TABELA_PRECO = 1");
    Abre(1);
    Busca();
    Vai(1002);
    EXPECT_TRUE(janela->MainTable->FieldByName("PEDIDO_MIX")->IsNull());
    EXPECT_NE(janela->MainTable->FieldByName("SITUACAO_PED")->AsString(), "Pendente");
}

TEST_F(DigitacaoFixture, RegionGrantsAndTeamsDecideWhatAUserSees) {
    // Replaces the GERENTE session that SetUp opened. Conecta also frees an open list, which is
    // why the second change of user needs no Free, while reopening under the same user does.
    Conecta("VENDAS");
    Abre(1);
    Busca();
    EXPECT_EQ(Numeros(), (std::vector<int>{1009, 1007, 1005, 1004, 1003, 1002, 1001}))
        << "regions 1 and 2, descending";
    rtl::Free(janela);
    janela = nullptr;
    Abre(2);
    Busca();
    EXPECT_EQ(Numeros(), (std::vector<int>{2003, 2002})) << "his own team order and the region's order";

    Conecta("GERENTE");
    Abre(2);
    Busca();
    EXPECT_EQ(Numeros(), (std::vector<int>{2003, 2002, 2001})) << "a member who sees the team's orders";
}

TEST_F(DigitacaoFixture, OwnOrdersOnlyMeansTypedOrRepresentedByTheUser) {
    // Written through the GERENTE session before VENDAS connects. Compared with the region test,
    // 1006 and 1008 now appear and 1002, 1004 and 1007 vanish: this rule replaces the regions and
    // does not narrow them.
    sessao->execute("UPDATE MORVA_RH.FUNCIONARIO SET VISUALIZA_PEDIDOS_USUARIO = 1, VISUALIZAR_PEDIDOS = 1 "
                    "WHERE USERNAME = 'VENDAS'");
    Conecta("VENDAS");
    Abre(1);
    Busca();
    EXPECT_EQ(Numeros(), (std::vector<int>{1009, 1008, 1006, 1005, 1003, 1001}))
        << "typed by him (1001, 1003, 1005, 1009, 1006) or for his representative (1006, 1008)";
}

TEST_F(DigitacaoFixture, ContainerOrdersShowOnlyForConsultation) {
    sessao->execute(
        "INSERT INTO MORVA_VEN.CONTAINER (SEQUENCIAL_CONTAINER, SEQUENCIAL_PEDIDO) VALUES (1, 1001)");
    Abre(1);
    Busca();
    EXPECT_FALSE(janela->MainTable->Locate("NUMERO_PEDIDO", 1001));
    janela->origem = "CO";
    // Runs the search again with the criteria Busca left in the boxes, so the origin is the only
    // difference between the two results.
    janela->B_LocalizaClick(nullptr);
    EXPECT_TRUE(janela->MainTable->Locate("NUMERO_PEDIDO", 1001));
}

TEST_F(DigitacaoFixture, AUserNamedWithAnUnderscoreGetsOnlyHisOwnRights) {
    // In an SQL LIKE the underscore stands for any one character, so VEND_S would match VENDAS as
    // a pattern. Conecta creates this user with no employee row, and the permission query must
    // stay empty until one is inserted.
    Conecta("VEND_S");
    Abre(1);
    EXPECT_TRUE(janela->Q_VerificaPermissao->IsEmpty()) << "VENDAS's row is not his";
    sessao->execute("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CANCELAR_PEDIDO) "
                    "VALUES (9, 'VEND_S', 1)");
    janela->BuscaPermissaoUsuario();
    EXPECT_EQ(janela->Q_VerificaPermissao->RecordCount(), 1);
    EXPECT_EQ(janela->Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO")->AsInteger(), 1);
}

struct CasoItem {
    const char* name;
    int produto;
    int expedido;
    double quantidade, quantidadePeso, quantidadeExpedido, pesoMedio, unitario;
    double total;       // two such items, each rounded to 2 decimals
    double totalEquipe; // the team branch: unrounded, the product's net weight alone
};

class ValorItens : public DigitacaoFixture, public ::testing::WithParamInterface<CasoItem> {};

TEST_P(ValorItens, SixCasesRoundedPerItemAndTheTeamBranchUnrounded) {
    const CasoItem& c = GetParam();
    // The same items go into 3001 of company 1 without a team and 3002 of company 2 with team 1,
    // so one case covers both branches of the query. A team of 0 is bound as null.
    for (auto [pedido, empresa, equipe] : {std::tuple{3001, 1, 0}, std::tuple{3002, 2, 1}}) {
        sessao->execute(
            "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
            "SEQUENCIAL_CONDICAO_PAGAMENTO, "
            "CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, SEQUENCIAL_REGIAO_VENDA, "
            "USUARIO_DIGITACAO, ID_EQUIPE_VENDA) VALUES (:P, :P, :E, TRUNC(SYSDATE), 1, 102, 1, 1, 201, 1, "
            "'A', 1, 1, "
            "'GERENTE', :EQ)",
            {{"P", pedido}, {"E", empresa}, {"EQ", equipe ? server::Value(1) : server::Value()}});
        // Two equal items separate rounding per item from rounding the sum: 3 x 19.5 x 1.111 is
        // 64.9935, so 64.99 twice gives 129.98, whereas the rounded sum would be 129.99.
        for (int i = 0; i < 2; ++i)
            sessao->execute(
                "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, PESO_MEDIO_ESTOQUE, "
                "VALOR_UNITARIO, EXPEDIDO) VALUES (MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL + 100, :P, :PR, :Q, "
                ":QP, :QE, :PM, :V, :X)",
                {{"P", pedido},
                 {"PR", c.produto},
                 {"Q", c.quantidade},
                 {"QP", c.quantidadePeso},
                 {"QE", c.quantidadeExpedido},
                 {"PM", c.pesoMedio},
                 {"V", c.unitario},
                 {"X", c.expedido}});
    }
    for (auto [empresa, numero, esperado] :
         {std::tuple{1, 3001, c.total}, std::tuple{2, 3002, c.totalEquipe}}) {
        // The list is rebuilt for each company, since Abre sets the session's company before
        // creating the window. The orders are dated by the fixed server clock, so the default
        // period finds them.
        if (janela != nullptr) rtl::Free(janela);
        janela = nullptr;
        Abre(empresa);
        Busca(0, "=", std::to_string(numero));
        ASSERT_EQ(Numeros(), std::vector<int>{numero});
        EXPECT_NEAR(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), esperado, 1e-9) << numero;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValorItens,
    ::testing::Values(CasoItem{"ExpedidoUnidadeKg", 2, 1, 3, 0, 0, 19.5, 1.111, 129.98, 133.32},
                      CasoItem{"ExpedidoUnidadeOutra", 3, 1, 8, 0, 7, 0, 1.1111, 15.56, 15.5554},
                      CasoItem{"ExpedidoPeso", 1, 1, 12, 10.333, 0, 0, 1.5, 31.0, 30.999},
                      CasoItem{"AbertoUnidadeKg", 2, 0, 3, 0, 0, 19.5, 1.111, 129.98, 133.32},
                      CasoItem{"AbertoUnidadeOutra", 3, 0, 7, 0, 0, 0, 1.1111, 15.56, 15.5554},
                      CasoItem{"AbertoPeso", 1, 0, 10.333, 0, 0, 0, 1.5, 31.0, 30.999}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DigitacaoFixture, SavingNeverChangesCompanyNumberStateOrClosingAndFillsNulls) {
    Abre(1);
    Busca();
    Vai(1003);
    rtl::TDataSet& m = *janela->MainTable;
    m.Edit();
    // These four edits are accepted by the dataset but must not reach the table; the row read back
    // still has company 1, number 1003, state A and closing 0.
    m.FieldByName("CODIGO_EMPRESA")->SetAsInteger(2);
    m.FieldByName("NUMERO_PEDIDO")->SetAsInteger(77);
    m.FieldByName("SITUACAO")->SetAsString("C");
    m.FieldByName("FECHADO")->SetAsInteger(1);
    m.FieldByName("PEDIDO_CLIENTE")->Clear();
    for (const char* d :
         {"DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO", "DESCONTO_DUPLICATA", "DESCONTO_ESPECIAL"})
        m.FieldByName(d)->Clear();
    // A change that must be saved, nine days after the fixed 1 March. It proves that the update
    // really ran, so the four unchanged columns can't be explained by a save that did nothing.
    m.FieldByName("DATA_ENTREGA")->SetAsDateTime(rtl::TDateTime(kPrimeiroMarco + 9));
    m.Post();
    m.ApplyUpdates();
    m.CommitUpdates();
    auto r = sessao->execute(
        "SELECT CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO, FECHADO, PEDIDO_CLIENTE, "
        "DESCONTO_PROMOCIONAL + DESCONTO_CONCEDIDO + DESCONTO_DUPLICATA + DESCONTO_ESPECIAL, "
        "TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003");
    const auto& l = r.result.rows.at(0);
    EXPECT_EQ(l[0].asInteger(), 1);
    EXPECT_EQ(l[1].asInteger(), 1003);
    EXPECT_EQ(l[2].asText(), "A");
    EXPECT_EQ(l[3].asInteger(), 0);
    EXPECT_EQ(l[4].asText(), "S/N");
    EXPECT_EQ(l[5].asReal(), 0.0);
    EXPECT_EQ(l[6].asText(), "10/03/2024");

    // The insert takes the other path: here company, number, state and closing are written as
    // given, and the client order, the discounts, the freight and the redelivery are left unset
    // for the update object to fill.
    m.Append();
    m.FieldByName("SEQUENCIAL_PEDIDO")->SetAsInteger(4001);
    m.FieldByName("NUMERO_PEDIDO")->SetAsInteger(4001);
    m.FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
    m.FieldByName("SITUACAO")->SetAsString("A");
    m.FieldByName("FECHADO")->SetAsInteger(0);
    m.Post();
    m.ApplyUpdates();
    m.CommitUpdates();
    auto n = sessao->execute(
        "SELECT PEDIDO_CLIENTE, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA, "
        "DESCONTO_ESPECIAL, VALOR_FRETE, REENTREGA FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 4001");
    const auto& i = n.result.rows.at(0);
    EXPECT_EQ(i[0].asText(), "S/N");
    // Starts at 1 because column 0 is the text S/N; the remaining columns must all read as zero.
    for (std::size_t k = 1; k < i.size(); ++k)
        EXPECT_EQ(i[k].asReal(), 0.0) << k;
    EXPECT_NE(janela->UPD_MainTable->ModifySQL.Text().find("/*PRG# 0263*/"), std::string::npos);
}

} // namespace
} // namespace kortavo::testing
