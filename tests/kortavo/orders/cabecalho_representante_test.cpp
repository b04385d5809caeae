// Representative and sales team of an order in both typing modes, the default team, the F3 keys
// of the code edits and the customer order number stored at once.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Drives the header's exits, key handlers and lookup button directly: a test writes the order's
// columns through F, calls the handler and reads back columns, flags and focus. The company given
// to Lista selects the rules, region mode for company 1 and team mode for company 2. Where a test
// changes the user, Conecta comes before Lista, so list and header both open under that user.
// Recusa wraps the calls expected to refuse and tells whether they did.
class CabecalhoRepresentanteTest : public CabecalhoFixture {};

// One row of the refusal table. Region and team are both written to the order whatever the mode,
// and the company decides which of them matters.
struct CasoRepresentante {
    const char* nome;
    // GERENTE means that the test does not reconnect; another name is connected before the list
    // opens.
    const char* usuario;
    int empresa;
    double regiao;      // region mode: the order's region
    // An empty string leaves the column null, which is not the same as team "0": the null team
    // refuses representative 201, while "0" accepts 202.
    const char* equipe; // team mode: the order's team
    double entidade;
    // Serves both as the expected dialog and as the expected outcome, since a non-empty text also
    // means that the exit must refuse and leave the flag down.
    const char* texto;  // "" when accepted
};

class CabecalhoRepresentanteRecusaTest : public CabecalhoRepresentanteTest,
                                         public ::testing::WithParamInterface<CasoRepresentante> {};

TEST_P(CabecalhoRepresentanteRecusaTest, ExitRefusalsByTypingMode) {
    const CasoRepresentante c = GetParam();
    if (std::string(c.usuario) != "GERENTE") Conecta(c.usuario);
    Lista(c.empresa);
    if (*c.texto) dialogs.Expect(c.texto);
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(c.regiao);
        if (*c.equipe) F("CODIGO_EQUIPE_VENDA").SetAsString(c.equipe);
        else F("CODIGO_EQUIPE_VENDA").Clear();
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(c.entidade);
        // Lowered first, so that a raised flag afterwards can come from the exit alone.
        d.Flag("Agente") = false;
        EXPECT_EQ(Recusa([&] { d.DBEdit1Exit(d.DBEdit1); }), *c.texto != '\0') << c.nome;
        EXPECT_EQ(d.Flag("Agente"), *c.texto == '\0') << c.nome;
    });
    // An expected dialog that never appeared would still be pending here.
    EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
}

// In region mode representative 202 with region 1 is refused for both users, but the wording
// differs between GERENTE and VENDAS, and region 0 has a third wording. In team mode 202 passes
// with teams "0" and "20" and fails with "99". The \r inside the texts is part of what is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoRepresentanteRecusaTest,
    ::testing::Values(
        CasoRepresentante{"region mode, linked", "GERENTE", 1, 1, "", 201, ""},
        CasoRepresentante{"region mode, no region", "GERENTE", 1, 0, "", 202,
                          "Este representante não está relacionado com pelo menos uma região de venda ou \r"
                          "não há permissões nas regiões de venda para o usuário ! "},
        CasoRepresentante{"region mode, sees every order", "GERENTE", 1, 1, "", 202,
                          "Este representante não está relacionado com a região de venda ou \r"
                          "não há permissões na região de venda para o usuário ! "},
        CasoRepresentante{"region mode, limited to his regions", "VENDAS", 1, 1, "", 202,
                          "Este representante não está relacionado com pelo a região de venda ou \r"
                          "não há permissões nas região de venda para o usuário ! "},
        CasoRepresentante{"team mode, no team of the user", "GERENTE", 2, 0, "", 201,
                          "Este representante não existe ou não está relacionado\r"
                          "com a Equipe de Venda informada !"},
        CasoRepresentante{"team mode, team 0 restricts nothing", "GERENTE", 2, 0, "0", 202, ""},
        CasoRepresentante{"team mode, his team", "GERENTE", 2, 0, "20", 202, ""},
        CasoRepresentante{"team mode, another team", "GERENTE", 2, 0, "99", 202,
                          "Este representante não existe ou não está relacionado\r"
                          "com a Equipe de Venda informada !"}));

TEST_F(CabecalhoRepresentanteTest, UserWhoIsTheRepresentativeIsNotSentBackToTheEdit) {
    Lista(2);
    dialogs.AnswerAll(rtl::mrOk);
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        // Gives the focus a known place away from DBEdit1, so that both outcomes can be told
        // apart.
        d.DBEdit4->SetFocus();
        // The raised switch has to be tried first: the refusal then leaves the focus in DBEdit4.
        // The second refusal, with the switch down, moves it to DBEdit1, and after that a focus
        // left alone would look the same as a focus sent back.
        d.RepresentanteDigitando() = true;
        EXPECT_TRUE(Recusa([&] { d.DBEdit1Exit(d.DBEdit1); }));
        EXPECT_EQ(d.ActiveControl(), d.DBEdit4);
        d.RepresentanteDigitando() = false;
        EXPECT_TRUE(Recusa([&] { d.DBEdit1Exit(d.DBEdit1); }));
        EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
    });
}

TEST_F(CabecalhoRepresentanteTest, AcceptedRepresentantFillsHisColumnsAndTwoTeamsGiveNoDefault) {
    Lista(2);
    Novo([&](CabecalhoEspiao& d) {
        // The team is emptied so that a default filled in by the exit would show. Two teams
        // qualify for 202, so neither is picked and the column is still null afterwards.
        F("CODIGO_EQUIPE_VENDA").Clear();
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(202);
        d.DBEdit1Exit(d.DBEdit1);
        EXPECT_EQ(F("CODIGO_REPRESENTANTE").AsInteger(), 202);
        EXPECT_EQ(S("NOME_REPRESENTANTE"), "Vendas Interno");
        EXPECT_TRUE(F("CODIGO_EQUIPE_VENDA").IsNull());
        EXPECT_TRUE(d.BuscaEquipeVendaPadrao(202).IsNullOrEmpty());
    });
}

TEST_F(CabecalhoRepresentanteTest, OnlyTeamOfTheUserIsTheDefaultAndTheTeamExitFillsIt) {
    Conecta("VENDAS");
    Lista(2);
    Novo([&](CabecalhoEspiao& d) {
        // Connected as VENDAS, the same representative 202 that gave no default in the test above
        // has a single candidate, team "10".
        EXPECT_EQ(rtl::VarToStr(d.BuscaEquipeVendaPadrao(202)), "10");
        F("CODIGO_EQUIPE_VENDA").SetAsString("10");
        d.dbEquipeVendaExit(d.dbEquipeVenda);
        EXPECT_EQ(S("DESCRICAO_EQUIPE_VENDA"), "Equipe Litoral");
        // The team's code and its key are different values: code "10" is typed and key 1 is
        // stored.
        EXPECT_EQ(F("ID_EQUIPE_VENDA").AsInteger(), 1);
        // A team the user does not belong to is taken silently, without description.
        F("CODIGO_EQUIPE_VENDA").SetAsString("20");
        d.dbEquipeVendaExit(d.dbEquipeVenda);
        EXPECT_EQ(S("DESCRICAO_EQUIPE_VENDA"), "");
        EXPECT_TRUE(F("ID_EQUIPE_VENDA").IsNull());
    });
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(CabecalhoRepresentanteTest, InactiveRepresentativeIsRefusedAfterHisColumnsWereFilled) {
    // Deactivated before the header opens; the representative is otherwise acceptable for region
    // 1.
    Exec("UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 201");
    Lista();
    dialogs.Expect("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(1);
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        EXPECT_TRUE(Recusa([&] { d.DBEdit1Exit(d.DBEdit1); }));
        // The refusal does not undo what the exit had already written, so the columns still name
        // representative 201.
        EXPECT_EQ(F("CODIGO_REPRESENTANTE").AsInteger(), 201);
        EXPECT_EQ(S("NOME_REPRESENTANTE"), "Pampa Representações");
    });
    // Has to be an ASSERT, because the next line indexes the first call and an empty list would be
    // read out of bounds.
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtError);
}

TEST_F(CabecalhoRepresentanteTest, ClearingTheRepresentativeEmptiesHisColumns) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(1);
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        // Fills the columns and raises the flag first, otherwise the empty values checked after
        // the second exit would prove nothing.
        d.DBEdit1Exit(d.DBEdit1);
        EXPECT_TRUE(d.Flag("Agente"));
        F("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
        d.DBEdit1Exit(d.DBEdit1);
        EXPECT_TRUE(F("CODIGO_REPRESENTANTE").IsNull());
        EXPECT_EQ(S("NOME_REPRESENTANTE"), "");
        EXPECT_EQ(S("FORMA_PEDIDO"), "");
        EXPECT_FALSE(d.Flag("Agente"));
    });
}

TEST_F(CabecalhoRepresentanteTest, RegionModeLookupOffersTheRepresentativesOfTheCustomer) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        // With region 0 and no customer, neither of them narrows the lookup.
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        F("CODIGO_ENTIDADE_CLIENTE").Clear();
        // Row 0 cancels the lookup but still records the rows offered; the later call with 1 takes
        // the first row, which is 201.
        Pesquisa(0);
        d.b_representanteClick(d.b_representante);
        EXPECT_EQ(linhasPesquisa, (std::vector<std::string>{"201"})); // region 3 has no granted user
        Pesquisa(1);
        d.b_representanteClick(d.b_representante);
        EXPECT_EQ(F("CODIGO_REPRESENTANTE").AsInteger(), 201);
        EXPECT_TRUE(d.Flag("Agente"));
    });
}

TEST_F(CabecalhoRepresentanteTest, F3ClicksTheLookupButtonOnlyWhileItIsEnabled) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        std::vector<std::pair<rtl::TWinControl*, rtl::TSpeedButton*>> pares{
            {d.DBEdit3, d.B_Categoria},       {d.DBEdit5, d.B_TabelaPreco}, {d.DBEdit6, d.B_CondicaoPagamento},
            {d.DBEdit11, d.B_EspeciePagamento}, {d.DBEdit1, d.b_representante}, {d.dbEquipeVenda, d.b_EquipeVenda},
            {d.DBEdit15, d.SpeedButton4}};
        for (auto& [edit, botao] : pares) {
            int cliques = 0;
            // Replaces the button's own handler with a counter, so F3 opens no lookup window.
            botao->OnClick = [&cliques](rtl::TObject*) { ++cliques; };
            rtl::Word f3 = rtl::VK_F3;
            // The disabled press comes first and must leave the count at 0; the enabled one must
            // then bring it to exactly 1.
            botao->SetEnabled(false);
            edit->OnKeyDown(edit, f3, {});
            EXPECT_EQ(cliques, 0) << botao->Name();
            botao->SetEnabled(true);
            edit->OnKeyDown(edit, f3, {});
            EXPECT_EQ(cliques, 1) << botao->Name();
            // The counter is captured by reference and dies with this pass of the loop, so the
            // handler must not outlive it.
            botao->OnClick = nullptr;
        }
    });
}

TEST_F(CabecalhoRepresentanteTest, CustomerOrderNumberIsStoredAsTyped) {
    // Gives order 1003 an origin order before the header reads it, which
    // PedidoOrigemSemNotaAutorizada needs to answer true.
    Exec("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1001 WHERE SEQUENCIAL_PEDIDO = 1003");
    Lista();
    Altera(1003, [&](CabecalhoEspiao& d) {
        EXPECT_TRUE(d.PedidoOrigemSemNotaAutorizada());
        F("PEDIDO_CLIENTE").SetAsString("00123");
        d.DBEdit12Exit(d.DBEdit12);
        // Read from the table while the header is still open, which shows that the exit itself
        // stores the value. The leading zeros tell text from number: a numeric round trip would
        // give "123".
        EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText(),
                  "00123");
        F("PEDIDO_CLIENTE").SetAsString("OC-7A");
        d.DBEdit12Exit(d.DBEdit12);
        EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText(),
                  "OC-7A");
        // Answers no to whatever the header asks on leaving; the number is already stored by then.
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
}

} // namespace
} // namespace kortavo::testing
