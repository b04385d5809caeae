// A price release made for an order item: through the header window's hidden release list, as its
// release button hands the item over, valid on the order's emission date it is the released price
// of the item's price query, and the item priced at it below the table's floor then posts; and the
// same made by the item grid's release button itself, from the click to the item's post.
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"
#include "tests/kortavo/items/produto_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// Order 1003: customer 101, representative 201, table 101 (product 1001 at 57,50 with a floor of
// 54,00), condition 000, emitted on the server's day.
constexpr double kTabela = 57.5;
constexpr double kLiberado = 50;

struct Validade {
    const char* nome;
    int inicio; // days from the order's emission date
    bool posta;
};

std::ostream& operator<<(std::ostream& o, const Validade& v) {
    return o << v.nome;
}

class LiberacaoPedidoFixture : public ProdutoFixture {
protected:
    void SetUp() override {
        ProdutoFixture::SetUp();
        // The typed price stays (the product's exit would put the table's back), and a band of
        // the manager's admits the release's 13% at once.
        Valor("UPDATE MORVA_VEN.TIPO_TABELA SET PERMITIR_ALTERAR_PRECO = 1");
        Valor("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 0 WHERE USERNAME = 'GERENTE'");
        Valor("INSERT INTO MORVA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, "
              "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (1, 0, 20, 'P')");
        Valor("INSERT INTO MORVA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) "
              "VALUES (1, 'GERENTE')");
    }

    double Emissao() {
        return Valor("SELECT DATA_EMISSAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal();
    }

    // The order's item of product 1001 typed last.
    double ItemNovo() {
        return Valor("SELECT MAX(I.SEQUENCIAL_ITEM_PEDIDO) FROM MORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
                     "1003 AND I.SEQUENCIAL_PRODUTO = 1")
            .asReal();
    }

    // Element 0 as the item grid's release button fills it from the order and the item, here
    // with the release starting `inicio` days from the emission date.
    TLiberacaoTelaPedido DoItem(double item, int inicio) {
        auto r = sessao->execute(
            "SELECT EC.CODIGO_ENTIDADE, P.CODIGO_EMPRESA, ER.CODIGO_ENTIDADE, P.SEQUENCIAL_TABELA_PRECO, "
            "T.NUMERO_TABELA, PR.CODIGO_PRODUTO, I.VALOR_UNITARIO, P.DATA_EMISSAO, P.SEQUENCIAL_CONDICAO_PAGAMENTO, "
            "CP.CODIGO_CONDICAO_PAGAMENTO FROM MORVA_VEN.PEDIDO P "
            "JOIN MORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
            "JOIN MORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
            "JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
            "JOIN MORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE "
            "JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
            "JOIN MORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE "
            "JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO "
            "JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
            "WHERE I.SEQUENCIAL_ITEM_PEDIDO = :I",
            {{"I", item}});
        EXPECT_EQ(r.result.rows.size(), 1u);
        const auto& l = r.result.rows.at(0);
        TLiberacaoTelaPedido e;
        e.CODIGO_CLIENTE = l[0].asReal();
        e.CODIGO_EMPRESA = l[1].asReal();
        e.CODIGO_REPRESENTANTE = l[2].asReal();
        e.SEQUENCIAL_TABELA_PRECO = l[3].asReal();
        e.NUMERO_TABELA = l[4].asReal();
        e.CODIGO_PRODUTO = rtl::StrToFloat(l[5].asText());
        e.PRECO_LIBERADO = l[6].asReal();
        e.DATA = rtl::TDateTime(std::floor(l[7].asReal()) + inicio);
        e.SEQUENCIAL_CONDICAO_PAGAMENTO = l[8].asReal();
        e.CODIGO_CONDICAO_PAGAMENTO = l[9].asText();
        e.SEQUENCIAL_ITEM_PEDIDO = item;
        return e;
    }

    // The header's hidden list opens the release for the item; the user types the released price
    // and saves.
    void Libera(DetalheEspiao& d, double item, int inicio) {
        auto* lista = dynamic_cast<TF_LiberacaoPreco*>(d.F_LiberacaoPreco);
        ASSERT_NE(lista, nullptr);
        lista->SelecionaEmpresa(1);
        lista->B_LocalizaClick(lista->B_Localiza);
        F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido = {DoItem(item, inicio)};
        modals.Expect("F_LiberacaoPrecoDetalhe", [lista](rtl::TCustomForm& f) {
            auto& detalhe = dynamic_cast<TF_LiberacaoPrecoDetalhe&>(f);
            EXPECT_DOUBLE_EQ(lista->MainTable->FieldByName("Preço Anterior")->AsFloat(), kTabela);
            lista->MainTable->FieldByName("Preço Liberado")->SetAsFloat(kLiberado);
            detalhe.B_Grava->Click();
            if (detalhe.Visible() && detalhe.ModalResult() == rtl::mrNone) {
                ADD_FAILURE() << "a liberação não foi gravada";
                lista->MainTable->Cancel();
                detalhe.SetModalResult(rtl::mrCancel);
            }
        });
        lista->B_NovoClick(lista->B_Novo);
        F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.clear();
    }

    double Coluna(DetalheEspiao& d, const char* coluna) {
        return d.Q_PPL_TABELA_PRECO->FieldByName(coluna)->AsFloat();
    }

    // Adds product 1001 to the order at the table's price; the script then runs in the header window.
    double ItemATabela(const std::function<void(DetalheEspiao&, double)>& depois) {
        double item = 0;
        Item(
            0,
            [](DetalheEspiao& d, Produto& j) {
                Produto_(j, "1001");
                testsupport::Retype(*j.DBEdit2, "1");
                Campo(d, "VALOR_UNITARIO")->SetAsFloat(kTabela);
                j.B_GravaClick(j.B_Grava);
            },
            1003,
            [&](DetalheEspiao& d) {
                item = ItemNovo();
                ASSERT_GT(item, 0);
                depois(d, item);
            });
        return item;
    }

    double PrecoGravado(double item) {
        return Valor("SELECT VALOR_UNITARIO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :I",
                     {{"I", item}})
            .asReal();
    }
};

class LiberacaoPedidoTest : public LiberacaoPedidoFixture, public ::testing::WithParamInterface<Validade> {};

TEST_P(LiberacaoPedidoTest, TheReleasedPriceIsTheItemsFloorOnlyOnTheOrdersEmissionDate) {
    const Validade& c = GetParam();
    // The item at the table's price, then the release the item's button would open for it.
    const double item = ItemATabela([&](DetalheEspiao& d, double novo) { Libera(d, novo, c.inicio); });
    EXPECT_EQ(Conta("MORVA_VEN.LIBERACAO_PRECO", "SEQUENCIAL_ITEM_PEDIDO = " + rtl::FloatToStr(item) +
                                                     " AND CODIGO_CLIENTE = 101 AND SEQUENCIAL_TABELA_PRECO = 2 "
                                                     "AND SEQUENCIAL_PRODUTO = 1 AND PRECO_LIBERADO = 50 "
                                                     "AND PRECO_ANTERIOR = 57.5 AND USUARIO = 'GERENTE'"),
              1);
    EXPECT_DOUBLE_EQ(Valor("SELECT DATA_VENCIMENTO FROM MORVA_VEN.LIBERACAO_PRECO").asReal(), Emissao() + c.inicio);

    // The item changed to the released price, below the table's floor.
    Item(static_cast<int>(item), [&](DetalheEspiao& d, Produto& j) {
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(kLiberado);
        if (c.posta) {
            j.B_GravaClick(j.B_Grava);
        } else {
            dialogs.Expect("Valor unitário não pode ser menor que 54,0000 !");
            EXPECT_THROW(j.B_GravaClick(j.B_Grava), rtl::EAbort);
            EXPECT_EQ(dialogs.Pending(), 0);
            EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsEdit);
        }
        // The item's price query, as the post check read it.
        ASSERT_TRUE(d.Q_PPL_TABELA_PRECO->Active());
        EXPECT_DOUBLE_EQ(Coluna(d, "PRECO_LIBERADO"), c.posta ? kLiberado : 0);
        EXPECT_DOUBLE_EQ(Coluna(d, "PRECO_MINIMO"), c.posta ? kLiberado : 54);
        EXPECT_DOUBLE_EQ(Coluna(d, "PRECO_MINIMO_TABELA"), 54);
    });
    EXPECT_DOUBLE_EQ(PrecoGravado(item), c.posta ? kLiberado : kTabela);
}

INSTANTIATE_TEST_SUITE_P(Liberacoes, LiberacaoPedidoTest,
                         ::testing::Values(Validade{"NaDataDeEmissao", 0, true},
                                           Validade{"ComecaNoDiaSeguinte", 1, false},
                                           Validade{"TerminouNaVespera", -1, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

using LiberacaoPeloBotaoTest = LiberacaoPedidoFixture;

// The item grid's release button on the new item: the detail opens filled from the order and the
// item, the released price is typed and saved; the item below that price is refused, at it posts.
TEST_F(LiberacaoPeloBotaoTest, TheItemGridsReleaseButtonMakesTheReleaseAndTheItemPostsAtItsPrice) {
    bool gravou = false;
    const double item = ItemATabela([&](DetalheEspiao& d, double novo) {
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", novo));
        modals.Expect("F_LiberacaoPrecoDetalhe", [&](rtl::TCustomForm& f) {
            auto& detalhe = dynamic_cast<TF_LiberacaoPrecoDetalhe&>(f);
            rtl::TDataSet& l = *dynamic_cast<TF_LiberacaoPreco&>(*d.F_LiberacaoPreco).MainTable;
            EXPECT_EQ(l.State(), rtl::dsInsert);
            // The order's customer and representative and the item's product, all given.
            EXPECT_EQ(detalhe.DBEdit1->Text(), "101");
            EXPECT_EQ(detalhe.DBEdit3->Text(), "201");
            EXPECT_EQ(detalhe.DBEdit2->Text(), "1001");
            EXPECT_DOUBLE_EQ(l.FieldByName("Preço Anterior")->AsFloat(), kTabela);
            EXPECT_DOUBLE_EQ(l.FieldByName("Preço Liberado")->AsFloat(), kTabela);
            testsupport::Retype(*detalhe.DBEdit4, "50");
            testsupport::Click(*detalhe.B_Grava);
            gravou = !detalhe.Visible() || detalhe.ModalResult() != rtl::mrNone;
            if (!gravou) {
                l.Cancel();
                detalhe.SetModalResult(rtl::mrCancel);
            }
        });
        testsupport::Click(*d.btnLiberarPrecoVenda);
        EXPECT_EQ(modals.Pending(), 0);
        EXPECT_TRUE(F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
    });
    ASSERT_TRUE(gravou);
    EXPECT_EQ(Conta("MORVA_VEN.LIBERACAO_PRECO", "SEQUENCIAL_ITEM_PEDIDO = " + rtl::FloatToStr(item) +
                                                     " AND CODIGO_CLIENTE = 101 AND CODIGO_REPRESENTANTE = 201 "
                                                     "AND SEQUENCIAL_TABELA_PRECO = 2 AND SEQUENCIAL_PRODUTO = 1 "
                                                     "AND PRECO_LIBERADO = 50 AND PRECO_ANTERIOR = 57.5 "
                                                     "AND USUARIO = 'GERENTE'"),
              1);
    EXPECT_DOUBLE_EQ(Valor("SELECT TRUNC(DATA_VENCIMENTO) FROM MORVA_VEN.LIBERACAO_PRECO").asReal(),
                     std::floor(Emissao()));

    // Below the released price the item is refused; at it, it posts.
    Item(static_cast<int>(item), [&](DetalheEspiao& d, Produto& j) {
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(kLiberado - 1);
        dialogs.Expect("Valor unitário não pode ser menor que 50,0000 !");
        EXPECT_THROW(j.B_GravaClick(j.B_Grava), rtl::EAbort);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsEdit);
        EXPECT_DOUBLE_EQ(PrecoGravado(item), kTabela);
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(kLiberado);
        j.B_GravaClick(j.B_Grava);
        EXPECT_DOUBLE_EQ(Coluna(d, "PRECO_LIBERADO"), kLiberado);
    });
    EXPECT_DOUBLE_EQ(PrecoGravado(item), kLiberado);
}

} // namespace
} // namespace kortavo::testing
