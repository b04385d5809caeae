// The library's routines: look-ups on its connection and the text conversions.
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/Environment.h"
#include "tests/melvanta/melvanta_fixture.h"

#include <cmath>

namespace melvanta::testing {
namespace {

// Each test works on its own copy of the database, connected as VENDAS with company 1. The base
// SetUp must come first, since Conecta needs the file it creates; Conecta also empties registro,
// so the statements of connecting are not counted.
class Morva7Test : public MelvantaTest {
protected:
    void SetUp() override {
        MelvantaTest::SetUp();
        Conecta();
    }
    void TearDown() override {
        // These overrides are not part of the database copy and would otherwise carry over into
        // the next test of the process.
        rtl::SetEnvironmentOverride("ClientName", std::nullopt);
        rtl::SetComputerNameOverride(std::nullopt);
        MelvantaTest::TearDown();
    }
};

TEST_F(Morva7Test, BuscaValorGivesTextOrNullAndBindsTheKeyOnce) {
    // The fixture stores 1.5 for company 2. The result is text with a decimal comma, not a number,
    // and the key 99, which has no row, gives null instead of an error.
    const rtl::Variant achado = BuscaValor("MORVA_VEN.PARAMETROS", "PERCENTUAL_LIMITE_TROCA",
                                           "CODIGO_EMPRESA", "", rtl::Variant(std::int64_t(2)));
    EXPECT_TRUE(achado.IsString());
    EXPECT_EQ(achado.AsString(), "1,5");
    EXPECT_TRUE(BuscaValor("MORVA_VEN.PARAMETROS", "PERCENTUAL_LIMITE_TROCA", "CODIGO_EMPRESA", "",
                           rtl::Variant(std::int64_t(99)))
                    .IsNull());
    // Drops the two look-ups above so that the count covers only the next one.
    registro.Reset();
    BuscaValor("MORVA_VEN.PARAMETROS", "FRETE_PADRAO", "CODIGO_EMPRESA", "FRETE_PADRAO = 'F'",
               rtl::Variant(std::int64_t(2)));
    ASSERT_EQ(registro.Count(), 1);
    // The key travels as parameter :1, while the extra condition is put into the text in
    // parentheses, so an OR inside it could not widen the search beyond the key.
    EXPECT_EQ(registro.Statements()[0], "SELECT FRETE_PADRAO FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA "
                                        "= :1\r\nAND (FRETE_PADRAO = 'F')");
}

TEST_F(Morva7Test, AValueOfTwelveAndAHalfReadsAsTextWithTheDecimalComma) {
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET PERCENTUAL_LIMITE_TROCA = 12.5 WHERE CODIGO_EMPRESA = 1;");
    EXPECT_EQ(BuscaValor("MORVA_VEN.PARAMETROS", "PERCENTUAL_LIMITE_TROCA", "CODIGO_EMPRESA", "",
                         rtl::Variant(std::int64_t(1)))
                  .AsString(),
              "12,5");
}

TEST_F(Morva7Test, ProximoSequencialNamesTheTrimmedSequenceWhenItFails) {
    // The message carries the name without its outer blanks: " X.Y " gives "Sequence X.Y não
    // existe!", and an empty name leaves two blanks in a row.
    for (const char* nome : {" X.Y ", "X.Y; DROP TABLE T", ""}) {
        try {
            ProximoSequencial(nome);
            // Reached only if the call returns. It records a failure without throwing, so the
            // catch below does not swallow it.
            ADD_FAILURE() << nome;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), "Sequence " + rtl::Trim(nome) + " não existe!");
        }
    }
    // The trimmed name is used for the look-up as well, so an existing sequence is found despite
    // the blanks.
    EXPECT_GE(ProximoSequencial(" MORVA_VEN.SQ_PEDIDO "), 1);
}

TEST_F(Morva7Test, DatabaseRoutines) {
    EXPECT_EQ(UsuarioBanco(), "VENDAS");
    EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
    // An unknown id is answered with 0, not with an exception.
    EXPECT_EQ(EntidadeAtiva(424242), 0);
    EXPECT_EQ(LayoutExpedicaoAtivo(424242), 0);
    // Category 0 is accepted although no such row was added, and no dialog is scripted for it; the
    // next test shows that 77 is refused.
    EXPECT_TRUE(ValidaCategoriaPedido(0));
    EXPECT_TRUE(LeConfiguracao("CALCULO_FATURAMENTO").IsNull()) << "the configuration table has no row";
    // Only a lower bound, as the server's clock moves on; a zero date would fail it.
    EXPECT_GT(DataServidor().Value(), 40000);
}

TEST_F(Morva7Test, ValidaCategoriaPedidoSaysWhyByMessage) {
    db->runScript("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) "
                  "VALUES (5, 'Inativa', 0);");
    // Queued in the order of the calls below: 77 does not exist, 5 exists but is inactive.
    dialogos.Expect("Categoria não cadastrada!").Expect("Atenção! Esta categoria está desativada!");
    EXPECT_FALSE(ValidaCategoriaPedido(77));
    EXPECT_FALSE(ValidaCategoriaPedido(5));
}

TEST(Morva7Texto, SubstituiTextoNeverSearchesItsReplacement) {
    struct Caso {
        const char* texto;
        const char* antigo;
        const char* novo;
        const char* esperado;
    };
    // In "aaa" the first two letters become "a" and the search goes on behind them, giving "aa";
    // searching the result again would give "a". Likewise "b" to "bb" ends. An empty search text
    // changes nothing, and case matters.
    for (const Caso& c : {Caso{"aaa", "aa", "a", "aa"}, Caso{"abcabc", "b", "bb", "abbcabbc"},
                          Caso{"abc", "", "x", "abc"}, Caso{"Abc", "a", "x", "Abc"}})
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.esperado) << c.texto;
}

TEST(Morva7Texto, Conversions) {
    struct Caso {
        const char* texto;
        double esperado;
    };
    // Points group thousands and the comma marks decimals. The second argument, here -1, comes
    // back for empty or non-numeric text.
    for (const Caso& c : {Caso{"1.234,5", 1234.5}, Caso{"12,5", 12.5}, Caso{"", -1}, Caso{"abc", -1}})
        EXPECT_DOUBLE_EQ(ConverteTextoNumero(c.texto, -1), c.esperado) << c.texto;
    // Hours / 24 plus minutes / 1440, so "06:00" is 0.25. "25:00" is not wrapped at midnight,
    // "12h30" shows that the separator need not be a colon, and unreadable text gives 0.
    for (const Caso& c :
         {Caso{"06:00", 0.25}, Caso{"23:59", 23.0 / 24 + 59.0 / 1440}, Caso{"25:00", 25.0 / 24},
          Caso{"ab:cd", 0}, Caso{"", 0}, Caso{"12h30", 12.0 / 24 + 30.0 / 1440}})
        EXPECT_DOUBLE_EQ(ConverteHoraFracaoDia(c.texto), c.esperado) << c.texto;
}

TEST(Morva7Texto, NomeEstacaoTrabalhoTakesOnlyAUsableClientName) {
    rtl::SetComputerNameOverride("estacao-07");
    struct Caso {
        const char* cliente;
        const char* esperado;
    };
    // The first five client names are refused and the computer name is used in upper case; the
    // last two are accepted, trimmed and raised to upper case.
    for (const Caso& c : {Caso{"abc", "ESTACAO-07"}, Caso{"Console", "ESTACAO-07"},
                          Caso{"PC?1", "ESTACAO-07"}, Caso{"MS Sans Serif", "ESTACAO-07"},
                          Caso{"  ", "ESTACAO-07"}, Caso{"caixa01", "CAIXA01"}, Caso{" balcao ", "BALCAO"}}) {
        rtl::SetEnvironmentOverride("ClientName", std::string(c.cliente));
        EXPECT_EQ(NomeEstacaoTrabalho(), c.esperado) << c.cliente;
    }
    rtl::SetEnvironmentOverride("ClientName", std::nullopt);
    rtl::SetComputerNameOverride("uma-estacao-de-nome-longo");
    EXPECT_EQ(NomeEstacaoTrabalho(), "UMA-ESTACAO-DE-") << "at most 15 characters";
    // This test has no fixture to clear the overrides, so it must do so itself.
    rtl::SetComputerNameOverride(std::nullopt);
}

TEST_F(Morva7Test, RegistroAlteradoComparesTheTextOfTheValues) {
    db->runScript("UPDATE MORVA_VEN.PARAMETROS SET SERIE = '1' WHERE CODIGO_EMPRESA = 1;");
    rtl::TFDQuery q;
    q.Connection = &Conexao();
    q.SQL.SetText(
        "SELECT CODIGO_EMPRESA, SERIE, FRETE_PADRAO, PERCENTUAL_LIMITE_TROCA FROM MORVA_VEN.PARAMETROS "
        "WHERE CODIGO_EMPRESA = 1");
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q)) << "browse";
    q.Edit();
    // The column holds the text "1" and receives the number 1; as both read the same, the record
    // does not count as changed.
    q.FieldByName("SERIE")->SetValue(rtl::Variant(std::int64_t(1)));
    EXPECT_FALSE(RegistroAlterado(&q)) << "\"1\" to 1 is the same text";
    q.FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(2.25));
    EXPECT_FALSE(RegistroAlterado(&q));
    // Company 1 has 'C', so this is the first real difference. It is cancelled, never posted, and
    // the stored row stays as it was.
    q.FieldByName("FRETE_PADRAO")->SetValue(rtl::Variant(std::string("F")));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    EXPECT_FALSE(RegistroAlterado(nullptr));
}

} // namespace
} // namespace melvanta::testing
