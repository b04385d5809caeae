// The checks on saving a price release: the price bands with the right to release outside them,
// the table, condition and quantity steps after them, and the shared table-price and
// condition-for-table statements.
#include "kortavo/items/U_LiberacaoPrecoConsultas.h"
#include "tests/kortavo/items/liberacao_fixture.h"

#include <cmath>
#include <optional>
#include <vector>

namespace kortavo::testing {
namespace {

// One price band as the fixture's Faixa() takes it: a lower and an upper limit plus the measure
// they apply to, "P" for the discount as a percentage of the table price and "V" for the discount
// as an amount.
struct FaixaCaso {
    double minimo, maximo;
    const char* tipo;
};

struct CasoFaixa {
    const char* nome;
    std::vector<FaixaCaso> faixas;
    bool direito;
    // When every band fails, the last one decides the wording: ending on "V" quotes the released
    // price, R$ 100,0000, and not the discount of 20.00, while ending on "P" quotes 16,67%.
    const char* mensagem; // "" when no message is shown
    bool recusa;
    // Expected LIBERADO_PRECO_FORA_ALCADA after a save: 1 when only the right let the price
    // through, 0 when a band admitted it. It is not compared for a refused case.
    double foraAlcada;
    bool passos7a11; // the table, condition and quantity steps ran (the unit table dropped the condition)
};

// googletest prints a failing parameter through this operator, found by argument-dependent lookup,
// so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& o, const CasoFaixa& c) {
    return o << c.nome;
}

// Table price 120.00, released 100.00: P = 16.67, V = 20.00.
const std::vector<CasoFaixa> kCasosFaixa = {
    {"admitida", {{0, 20, "P"}}, false, "", false, 0, false},
    {"ForaComDireito", {{0, 10, "P"}}, true, "", false, 1, true},
    {"RecusadaPercentual", {{0, 10, "P"}}, false, "Usuário não tem permissão de liberação de preço de 16,67%", true, 0,
     false},
    {"UltimaFaixaValor", {{0, 10, "P"}, {1, 5, "V"}}, false,
     "Usuário não tem permissão de liberação de preço de R$ 100,0000", true, 0, false},
    {"UltimaFaixaPercentual", {{0, 5, "V"}, {1, 10, "P"}}, false,
     "Usuário não tem permissão de liberação de preço de 16,67%", true, 0, false},
    {"FaixaValorAdmite", {{0, 10, "P"}, {1, 25, "V"}}, false, "", false, 0, false},
    {"NoLimiteDaFaixa", {{0, 16.67, "P"}}, false, "", false, 0, false},
    {"SemFaixaComDireito", {}, true, "", false, 1, true},
    {"SemFaixaSemDireito", {}, false, "Usuário não tem permissão para liberação de preço.", true, 0, false},
};

class LiberacaoVerificacoesTest : public LiberacaoFixture {
protected:
    // A new release of customer 101, representative 201, table 100 and product 1001, typed
    // straight into the row as the detail window leaves it.
    void Preenche(double anterior, double liberado) {
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
        F("CODIGO_CLIENTE").SetAsFloat(101);
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        F("CODIGO_REPRESENTANTE").SetAsFloat(201);
        F("SEQUENCIAL_TABELA_PRECO").SetAsFloat(1);
        F("Número Tabela").SetAsFloat(100);
        F("SEQUENCIAL_PRODUTO").SetAsFloat(1);
        F("CODIGO_PRODUTO").SetAsString("1001");
        F("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(1);
        F("Preço Anterior").SetAsFloat(anterior);
        F("Preço Liberado").SetAsFloat(liberado);
    }
    void Novo() {
        Lista();
        lista->MainTable->Insert();
    }
    // Raises the stored price from 59.90 to 120, so that a release at 100 is a real discount of
    // 20.00, or 16.67%.
    void TabelaA120() {
        Exec("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO = 120 WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
    }
    // True means the post was refused, not that it succeeded.
    bool Posta() {
        return Recusa([this] { lista->MainTable->Post(); });
    }
};

class LiberacaoFaixasTest : public LiberacaoVerificacoesTest, public ::testing::WithParamInterface<CasoFaixa> {};

TEST_P(LiberacaoFaixasTest, BandsDecideTheSave) {
    const CasoFaixa& c = GetParam();
    // Ids rise in the order of the vector, which keeps the last listed band the last one; the two
    // UltimaFaixa cases depend on that.
    int id = 1;
    for (const FaixaCaso& f : c.faixas)
        Faixa(id++, f.minimo, f.maximo, f.tipo);
    Direito(c.direito);
    TabelaA120();
    Novo();
    Preenche(120, 100);
    // A marker value: a discounted save must replace it with GERENTE, and a refused one must leave
    // it alone.
    F("Usuário Liberação").SetAsString("OUTRO");
    if (*c.mensagem != '\0') dialogs.Expect(c.mensagem);
    EXPECT_EQ(Posta(), c.recusa);
    EXPECT_EQ(dialogs.Pending(), 0);
    // A refusal has to leave the user's row open for correction, still inserting and with the
    // typed values intact.
    if (c.recusa) {
        EXPECT_EQ(lista->MainTable->State(), rtl::dsInsert);
        EXPECT_EQ(D("Preço Liberado"), 100);
        EXPECT_EQ(D("Preço Anterior"), 120);
        EXPECT_EQ(S("Usuário Liberação"), "OUTRO");
        lista->MainTable->Cancel();
        EXPECT_EQ(Contagem(), 0);
        return;
    }
    EXPECT_EQ(lista->MainTable->State(), rtl::dsBrowse);
    EXPECT_EQ(D("LIBERADO_PRECO_FORA_ALCADA"), c.foraAlcada);
    EXPECT_EQ(S("Usuário Liberação"), "GERENTE");
    EXPECT_EQ(D("Preço Anterior"), 120);
    // A price inside a band skips the later steps and keeps condition 1. A price let through by
    // the right runs them, and the unit-priced table then clears the condition.
    EXPECT_EQ(F("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull(), c.passos7a11);
    // Post and the write to the database are separate steps, so the row is counted only after the
    // updates are applied.
    lista->MainTable->ApplyUpdates();
    EXPECT_EQ(Contagem(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, LiberacaoFaixasTest, ::testing::ValuesIn(kCasosFaixa),
                         [](const auto& info) { return std::string(info.param.nome); });

// The band is judged on the table price the release stores, not on what the row held before.
TEST_F(LiberacaoVerificacoesTest, TheBandJudgesTheTablePriceThatIsStored) {
    // With a limit of 10% and no right, the typed 120 against 100 would give 16.67% and be
    // refused. The save passes only if the discount is worked out from the stored 59.90.
    Faixa(1, 0, 10);
    Direito(false);
    Novo();
    Preenche(120, 100);
    // Table price 59.90 is below the released price: no discount, no band, nothing refused.
    EXPECT_FALSE(Posta());
    EXPECT_EQ(D("Preço Anterior"), 59.9);
    EXPECT_EQ(D("LIBERADO_PRECO_FORA_ALCADA"), 0);
    lista->MainTable->ApplyUpdates();
    EXPECT_EQ(Valor("SELECT PRECO_ANTERIOR FROM MORVA_VEN.LIBERACAO_PRECO").asReal(), 59.9);
}

TEST_F(LiberacaoVerificacoesTest, WithoutDiscountNoBandIsReadAndTheUserStays) {
    // There are no bands and no right here, the setup in which any discount is refused, so a
    // successful save shows that equal prices never reach the band check.
    Direito(false);
    Novo();
    Preenche(59.9, 59.9);
    F("Usuário Liberação").SetAsString("OUTRO");
    EXPECT_FALSE(Posta());
    EXPECT_EQ(D("LIBERADO_PRECO_FORA_ALCADA"), 0);
    EXPECT_EQ(S("Usuário Liberação"), "OUTRO");
    // A unit-priced table keeps no condition.
    EXPECT_TRUE(F("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
}

// The right is not set here and the fixture's default grants it, as the second post shows by
// saving with the out-of-band flag at 1.
TEST_F(LiberacaoVerificacoesTest, OutsideTheBandsTheConditionMustFitTheTable) {
    Faixa(1, 0, 10);
    // A "CA" table accepts only conditions listed for it in TABELA_PRECO_CONDICAO, and condition 1
    // is not listed yet.
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 1");
    TabelaA120();
    Novo();
    Preenche(120, 100);
    dialogs.Expect("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    EXPECT_TRUE(Posta());
    EXPECT_EQ(lista->MainTable->State(), rtl::dsInsert);
    EXPECT_EQ(D("Preço Liberado"), 100);
    EXPECT_EQ(Contagem(), 0);
    // With the condition on the table the same release is saved, outside the bands.
    Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 1)");
    // The refused row is still in insert state, so it is posted again without being refilled.
    EXPECT_FALSE(Posta());
    EXPECT_EQ(D("LIBERADO_PRECO_FORA_ALCADA"), 1);
    // Unlike a unit-priced table, this one keeps the condition on the row.
    EXPECT_EQ(D("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1);
}


TEST_F(LiberacaoVerificacoesTest, EachStepRefusesWithItsMessageAndWritesNothing) {
    // Each entry pairs the expected message with the single change that triggers it. The last one
    // works because Preenche() leaves the quantity unset.
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         [this] { Exec("UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 101"); }},
        {"Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         [this] { Exec("UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 201"); }},
        {"Cliente não cadastrado!", [this] { F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(999); }},
        {"Representante não cadastrado!", [this] { F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(998); }},
        {"Não foi informado o produto. Por favor, verifique!", [this] { F("SEQUENCIAL_PRODUTO").Clear(); }},
        {"Não foi informado o Preço Liberado. Por favor, verifique!", [this] { F("Preço Liberado").Clear(); }},
        {"Tabela de Preço não existente ou não permitida para a empresa selecionada! ",
         [this] { F("Número Tabela").SetAsFloat(200); }},
        {"A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.",
         [this] { F("VARIACAO_UNIDADE_VENDIDA").SetAsFloat(1); }},
    };
    for (const auto& [mensagem, prepara] : casos) {
        SCOPED_TRACE(mensagem);
        // The first two cases deactivate an entity. Without this reset, later cases would stop at
        // the inactive customer or agent message instead of their own.
        Exec("UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 1");
        // The previous case leaves its refused row in insert state; it is dropped so that the next
        // one starts from a new row.
        if (lista->MainTable->Active() && lista->MainTable->State() == rtl::dsInsert) lista->MainTable->Cancel();
        Novo();
        // Released and table price are equal, which keeps the bands out of the result.
        Preenche(59.9, 59.9);
        // Runs after Preenche(), which would otherwise overwrite the field the case changes.
        prepara();
        dialogs.Expect(mensagem);
        EXPECT_TRUE(Posta());
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(lista->MainTable->State(), rtl::dsInsert);
        EXPECT_EQ(Contagem(), 0);
    }
}

// ---- the table price ------------------------------------------------------------------------------

struct CasoPreco {
    const char* nome;
    const char* item; // SET clause of the product's ITEM_PRECO row
    int variacao;
    const char* condicao; // SET clause of condition 1, "" for none on the table
    double quantidade;
    std::optional<double> preco;
};

std::ostream& operator<<(std::ostream& o, const CasoPreco& c) {
    return o << c.nome;
}

// Quantity limits 10 to 60 with surcharges 1 to 6 on a base of 10. The first limit not below the
// quantity applies: 10 gives 11, 25 gives 13, 50 gives 15. Beyond the last limit the last
// surcharge stays, so 61 gives 16.
const char* const kFaixas = "PRECO = 10, FAIXA1 = 10, FAIXA2 = 20, FAIXA3 = 30, FAIXA4 = 40, FAIXA5 = 50, FAIXA6 = 60, "
                            "VLR_DESCONTO_FAIXA = 1, VLR_DESCONTO_FAIXA2 = 2, VLR_DESCONTO_FAIXA3 = 3, "
                            "VLR_DESCONTO_FAIXA4 = 4, VLR_DESCONTO_FAIXA5 = 5, VLR_DESCONTO_FAIXA6 = 6";

// The item discount counts only with variation: 50 less 10% is 45, plus 2 is 47, while without
// variation 50 stays. A condition's percentage is rounded half up as an amount before it is
// applied: 5% of 10.5 is 0.525, so 0.53 at two places, giving 11.03 or 9.97, and 1 at zero places,
// giving 11.5. An empty next limit ends the search, so quantity 99 still takes the first
// surcharge.
const std::vector<CasoPreco> kCasosPreco = {
    {"SemVariacaoPrecoSimples", "PRECO = 50, PERMITE_DESCONTO = 1, DESCONTO = 10", 0, "", 0, 50},
    {"VariacaoComDescontoNaBase", "PRECO = 50, PERMITE_DESCONTO = 1, DESCONTO = 10, FAIXA1 = 10, VLR_DESCONTO_FAIXA = 2",
     1, "", 5, 47},
    {"PrimeiraFaixa", kFaixas, 1, "", 10, 11},
    {"TerceiraFaixa", kFaixas, 1, "", 25, 13},
    {"QuintaFaixa", kFaixas, 1, "", 50, 15},
    {"AlemDaUltima", kFaixas, 1, "", 61, 16},
    {"FaixaSeguinteVazia", "PRECO = 10, FAIXA1 = 10, VLR_DESCONTO_FAIXA = 1, VLR_DESCONTO_FAIXA2 = 9", 1, "", 99, 11},
    {"AcrescimoMetadeAcima", "PRECO = 10.5", 0, "ACRESCIMO = 5, PRECISAO = 2", 0, 11.03},
    {"LimiteDescontoMetadeAcima", "PRECO = 10.5", 0, "LIMITE_DESCONTO = 5, PRECISAO = 2", 0, 9.97},
    {"AcrescimoSemCasas", "PRECO = 10.5", 0, "ACRESCIMO = 5, PRECISAO = 0", 0, 11.5},
    {"SemLinhaDaCondicao", "PRECO = 10.5", 0, nullptr, 0, 10.5},
    {"ProdutoForaDaTabela", nullptr, 0, "", 0, std::nullopt},
};

class LiberacaoPrecoTabelaTest : public LiberacaoFixture, public ::testing::WithParamInterface<CasoPreco> {};

TEST_P(LiberacaoPrecoTabelaTest, TablePriceOfTheCase) {
    const CasoPreco& c = GetParam();
    if (c.item == nullptr) Exec("DELETE FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
    else Exec(std::string("UPDATE MORVA_VEN.ITEM_PRECO SET ") + c.item +
              ", PRECO_CUSTO = 7 WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = :V WHERE SEQUENCIAL_TABELA_PRECO = 1",
         {{"V", c.variacao}});
    // An empty string links condition 1 to the table unchanged. A null pointer leaves it unlinked
    // but gives it a 5% surcharge, so the expected 10.5 proves that an unlinked condition has no
    // effect on the price.
    if (c.condicao != nullptr) {
        Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
             "VALUES (1, 1)");
        if (*c.condicao != '\0')
            Exec(std::string("UPDATE MORVA_VEN.CONDICAO_PAGAMENTO SET ") + c.condicao +
                 " WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1");
    } else {
        Exec("UPDATE MORVA_VEN.CONDICAO_PAGAMENTO SET ACRESCIMO = 5, PRECISAO = 2 WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1");
    }
    const auto preco = liberacao::PrecoTabela(rtl::Variant(1.0), rtl::Variant(1.0), rtl::Variant(1.0), c.quantidade);
    // Fatal on a mismatch, so the dereferences below cannot meet an empty optional; the product
    // without a row then returns early.
    ASSERT_EQ(preco.has_value(), c.preco.has_value());
    if (!preco) return;
    EXPECT_NEAR(preco->PRECO, *c.preco, 1e-9);
    // Surcharges and discounts change the sale price only; the cost comes back as stored.
    EXPECT_EQ(preco->PRECO_CUSTO, 7);
}

INSTANTIATE_TEST_SUITE_P(Casos, LiberacaoPrecoTabelaTest, ::testing::ValuesIn(kCasosPreco),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the condition for a table --------------------------------------------------------------------

struct CasoCondicao {
    const char* nome;
    // Selects where the condition must be found: "CA" looks at the table's condition list, "CO" at
    // the table's items, and "UN" at neither. The customer's credit situation must have it as
    // well, whatever the type.
    const char* tipo;
    bool naTabela;  // TABELA_PRECO_CONDICAO has the condition
    bool noItem;    // an ITEM_PRECO row of the table has it
    bool naSituacao; // the customer's credit situation has it
    bool admite;
};

std::ostream& operator<<(std::ostream& o, const CasoCondicao& c) {
    return o << c.nome;
}

// The CA and CO cases set the two sources to opposite values, so reading the wrong source would
// flip the expected answer.
const std::vector<CasoCondicao> kCasosCondicao = {
    {"CaNaTabela", "CA", true, false, true, true},     {"CaForaDaTabela", "CA", false, true, true, false},
    {"CoNoItem", "CO", false, true, true, true},        {"CoForaDoItem", "CO", true, false, true, false},
    {"UnSempre", "UN", false, false, true, true},       {"ForaDaSituacao", "UN", true, true, false, false},
};

class LiberacaoCondicaoTest : public LiberacaoFixture, public ::testing::WithParamInterface<CasoCondicao> {};

TEST_P(LiberacaoCondicaoTest, ConditionForTable) {
    const CasoCondicao& c = GetParam();
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = :T WHERE SEQUENCIAL_TABELA_PRECO = 1", {{"T", c.tipo}});
    if (c.naTabela)
        Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
             "VALUES (1, 2)");
    // Every item of the table gets the same condition: 2, the one being asked about, or 3 as a
    // different one, so that a miss is tested against filled rows and not nulls.
    Exec("UPDATE MORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = :C WHERE SEQUENCIAL_TABELA_PRECO = 1",
         {{"C", c.noItem ? server::Value(2) : server::Value(3)}});
    if (!c.naSituacao) Exec("DELETE FROM MORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 2");
    EXPECT_EQ(liberacao::CondicaoAdmitida(rtl::Variant(101.0), rtl::Variant(1.0), rtl::Variant(2.0)), c.admite);
}

INSTANTIATE_TEST_SUITE_P(Casos, LiberacaoCondicaoTest, ::testing::ValuesIn(kCasosCondicao),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace kortavo::testing
