// The database routines every window uses: what they read and write, the statements they send,
// and how they fail.
#include "kortavo/framework/U_MORVA.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Application.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kortavo::testing {
namespace {

using rtl::Variant;

// Turns a failure into text, so that a test can compare the message directly. A call that raises
// nothing gives "<no exception>", which then shows up as a plain mismatch. Exceptions not derived
// from std::exception pass through to the test framework.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// A statement as sent, without the line break the layer may put after its last line.
std::string Enviado(const std::string& sql) {
    // Only breaks at the end are dropped: "A\r\nB\r\n" becomes "A\r\nB", so the breaks between
    // lines still count in a comparison. BasesFixture has a member of the same name that would
    // hide this function in its tests; the tests here stand on MorvaFixture, which has none.
    std::string s = sql;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// ---- pure routines

struct Substituicao {
    const char* name;
    std::string texto, antigo, novo, esperado;
};

// "aaa" with "a" turned into "aa" gives six letters, two for each original one; a search that went
// back over inserted text would not end. In "aaaa" the pair "aa" is found at 0 and again at 2,
// hence two "b". An empty old text is a case of its own, since it would match everywhere.
TEST(SubstituiTexto, ReplacesLeftToRightWithoutSearchingWhatWasInserted) {
    const std::vector<Substituicao> rows = {
        {"InsertedNotSearchedAgain", "aaa", "a", "aa", "aaaaaa"},
        {"EmptyOldLeavesText", "abc", "", "x", "abc"},
        {"CaseSensitive", "Abca", "a", "x", "Abcx"},
        {"NoOccurrence", "abc", "z", "y", "abc"},
        {"NonOverlapping", "aaaa", "aa", "b", "bb"},
        {"EmptyNewRemoves", "a-b-c", "-", "", "abc"},
        {"Marker", "WHERE 1=1 /* Clausula WHERE */", "/* Clausula WHERE */", "AND X = :X",
         "WHERE 1=1 AND X = :X"},
        {"EmptyText", "", "a", "b", ""},
    };
    // The rows are checked with EXPECT, so one that fails does not keep the later ones from
    // running, and its name tells which it was.
    for (const auto& r : rows)
        EXPECT_EQ(SubstituiTexto(r.texto, r.antigo, r.novo), r.esperado) << r.name;
}

struct Juncao {
    const char* name;
    std::string texto, esperado;
};

// Lines are trimmed before they are joined: "  a  ", "" and "  b  " become "a", "" and "b", and
// the two joining blanks leave "a  b". The result has no blanks at its ends either, so a leading
// empty line or a text of empty lines leaves no trace.
TEST(JuntaLinhas, TrimsEachLineAndJoinsWithOneBlank) {
    const std::vector<Juncao> rows = {
        {"EmptyLineAddsItsBlank", "  a  \r\n\r\n  b  ", "a  b"},
        {"OneLine", "  só  ", "só"},
        {"TrailingBreak", "a\r\nb\r\n", "a b"},
        {"BareLineFeeds", "a\nb\nc", "a b c"},
        {"AllEmpty", "\r\n\r\n", ""},
        {"LeadingEmptyLineTrimmedAway", "\r\nx", "x"},
        {"Nothing", "", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(JuntaLinhas(r.texto), r.esperado) << r.name;
}

struct Arredondamento {
    const char* name;
    double valor;
    // Wider than an int because the row "Large" expects 3000000001, beyond the 32-bit signed
    // range.
    std::int64_t esperado;
};

TEST(ArredondaMoeda, HalfUpForPositivesTruncatedForNegatives) {
    const std::vector<Arredondamento> rows = {
        {"Half", 2.5, 3},
        {"JustBelowHalf", 2.4999, 2},
        {"NegativeHalf", -2.5, -2},
        {"NegativeAbove", -2.9999, -2},
        {"Whole", 7, 7},
        {"Zero", 0, 0},
        {"AlmostNext", 2.9999, 3},
        {"Small", 0.5, 1},
        {"Large", 3000000000.5, 3000000001},
    };
    // The value passes through Currency first, a type with four decimal places; no row has more,
    // so the conversion itself does not round.
    for (const auto& r : rows)
        EXPECT_EQ(ArredondaMoeda(rtl::Currency::FromDouble(r.valor)), r.esperado) << r.name;
}

TEST(IIfVariant, GivesTheSecondWhenTheConditionHolds) {
    // The condition is a variant too and is converted: the number 0 counts as false and the text
    // "True" as true. A Null chosen as the result comes back as Null.
    EXPECT_EQ(IIfVariant(Variant(true), Variant(1), Variant("b")), Variant(1));
    EXPECT_EQ(IIfVariant(Variant(false), Variant(1), Variant("b")), Variant("b"));
    EXPECT_EQ(IIfVariant(Variant(0), Variant(1), Variant("b")), Variant("b"));
    EXPECT_EQ(IIfVariant(Variant("True"), rtl::Null(), Variant(2)), rtl::Null());
}

TEST(DiretorioTemporario, EndsWithTheSeparatorAndExists) {
    const std::string dir = DiretorioTemporario();
    // Stops here on an empty name, because back() on an empty string is undefined. The closing
    // separator lets callers append a file name directly.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// ---- routines on the database

using Rotinas = MorvaFixture;

// Zero and negative codes both stand for all companies. The spy's count of 0 shows that the text
// is given without asking the server.
TEST_F(Rotinas, NomeEmpresaOfAllCompaniesSendsNothing) {
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
    EXPECT_EQ(spy.Count(), 0);
}

TEST_F(Rotinas, ValidaCategoriaPedidoOfKeyZeroIsValidWithoutQueryOrMessage) {
    // MorvaFixture has no scripted dialogs of its own, so the test makes them before the call; a
    // message would then be recorded in Calls().
    testsupport::ScriptedDialogs dialogs;
    EXPECT_TRUE(ValidaCategoriaPedido(0));
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(spy.Count(), 0);
}

TEST_F(Rotinas, NomeEmpresaIsTheLegalNameInUpperCase) {
    Run("insert into morva_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico São João')");
    // The accented letters have to change as well, "í" to "Í" and "ã" to "Ã". A company that does
    // not exist gives an empty string and no exception.
    EXPECT_EQ(NomeEmpresa(1), "FRIGORÍFICO SÃO JOÃO");
    EXPECT_EQ(NomeEmpresa(2), "");
}

TEST_F(Rotinas, UserNameIdCompanyAndClock) {
    EXPECT_EQ(UsuarioBanco(), "MORVA");
    const int uid = CodigoUsuarioBanco();
    EXPECT_EQ(uid, Scalar("select uid from dual").asInteger());
    // Run works on the host session whose handle "Data_Base" has adopted, so a company set here is
    // the one the library reads back in the same session.
    Run("begin morva.pkg_morva.set_empresa(3); end;");
    EXPECT_EQ(EmpresaAtual(), Variant(3));
    EXPECT_EQ(EmpresaAtual().VarType(), rtl::varInteger);
    const rtl::TDateTime agora = rtl::EncodeDateTime(2026, 3, 14, 15, 9, 26, 0);
    // The server's clock is set to a fixed moment, so the test fails if DataServidor takes the
    // time from the local machine. The tolerance of 1e-6 days is about 0.09 seconds, so the
    // seconds must be right.
    db->setClock(agora.Value());
    EXPECT_NEAR(DataServidor().Value(), agora.Value(), 1e-6);
}

// The key is bound as :1. An extra condition goes on a second line inside parentheses, so that an
// OR within it could not loosen the comparison with the key.
TEST_F(Rotinas, BuscaValorSendsOneLineWithoutConditionAndTwoWithOne) {
    Run("insert into morva_ven.entidade (id_entidade, nome, ativa) values (10, 'Açougue Central', 1)");
    Run("insert into morva_ven.entidade (id_entidade, nome, ativa) values (11, 'Casa de Carnes', 0)");

    EXPECT_EQ(BuscaValor("MORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(10)),
              Variant("Açougue Central"));
    // The inserts above went straight through the session and not through the TDatabase that holds
    // the spy, so the count covers only what the library sent.
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(Enviado(spy.Statements()[0]), "SELECT NOME FROM MORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :1");

    spy.Reset();
    // Entity 11 exists but has ATIVA 0, so the condition leaves no row. The result is the same
    // Null as for the missing key 99 below: a caller cannot tell the two apart.
    EXPECT_EQ(BuscaValor("MORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1", Variant(11)), rtl::Null());
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(Enviado(spy.Statements()[0]),
              "SELECT NOME FROM MORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :1\r\nAND (ATIVA = 1)");

    EXPECT_EQ(BuscaValor("MORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(99)), rtl::Null());
}

TEST_F(Rotinas, BuscaValorBindsTheKeyAsTextSoAQuoteIsJustAValue) {
    Run("insert into morva_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'x')");
    // Written into the statement between quotes, this key would make the condition true for the
    // stored row and return "x". As a bound value it is compared whole and finds nothing.
    EXPECT_EQ(BuscaValor("MORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "DESCRICAO", "", Variant("x' or '1'='1")),
              rtl::Null());
    EXPECT_EQ(BuscaValor("MORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "DESCRICAO", "", Variant("x")),
              Variant("x"));
}

TEST_F(Rotinas, BuscaRegistroGivesOneInputOutputParameterPerColumn) {
    Run("insert into morva_ven.entidade (id_entidade, nome, ativa) values (10, null, 1)");
    // The caller owns the parameter list that comes back. The columns are given as one text
    // separated by commas, and the parameters keep that order.
    std::unique_ptr<rtl::TParams> p =
        BuscaRegistro("MORVA_VEN.ENTIDADE", "ID_ENTIDADE, NOME, ATIVA", "ID_ENTIDADE", "", Variant(10.0));
    // Both checks stop the test, as the lines below dereference the pointer and index three
    // parameters.
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Count(), 3);
    const char* nomes[] = {"ID_ENTIDADE", "NOME", "ATIVA"};
    const std::string valores[] = {"10", "", "1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*p)[i].Name, nomes[i]);
        EXPECT_EQ((*p)[i].ParamType, rtl::ptInputOutput) << nomes[i];
        EXPECT_EQ((*p)[i].AsString(), valores[i]) << nomes[i];
    }
    // The types follow the columns and not the contents: NOME is null in this row, reads as an
    // empty text and is still a string parameter.
    EXPECT_EQ((*p)[0].DataType, rtl::ftFloat);
    EXPECT_EQ((*p)[1].DataType, rtl::ftString);
    // No row gives a null pointer instead of an empty list, so callers must test the pointer
    // before they use it.
    EXPECT_EQ(BuscaRegistro("MORVA_VEN.ENTIDADE", "*", "ID_ENTIDADE", "", Variant(11.0)), nullptr);
}

// The argument is the name of a column in MORVA.CONFIG_MORVA. A table without its row is an
// ordinary case that yields Null, not an error.
TEST_F(Rotinas, LeConfiguracaoIsNullWhileTheTableIsEmpty) {
    EXPECT_EQ(LeConfiguracao("FORMA_FATURAMENTO"), rtl::Null());
    Run("insert into morva.config_morva (forma_faturamento, limite_itens_pedido) values ('P', 40)");
    EXPECT_EQ(LeConfiguracao("FORMA_FATURAMENTO"), Variant("P"));
    EXPECT_EQ(LeConfiguracao("LIMITE_ITENS_PEDIDO").AsInteger(), 40);
}

// An inactive entity and one that does not exist both give 0, so the result cannot be used to find
// out whether the entity exists.
TEST_F(Rotinas, EntidadeAtivaIsZeroForNoRow) {
    Run("insert into morva_ven.entidade (id_entidade, ativa) values (1, 1)");
    Run("insert into morva_ven.entidade (id_entidade, ativa) values (2, 0)");
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    EXPECT_EQ(EntidadeAtiva(3), 0);
}

// Blanks around the name are trimmed and the two spellings reach the same sequence, so the second
// call gives 2. The name stands in the statement itself, in the case the caller wrote, because an
// identifier cannot be bound.
TEST_F(Rotinas, ProximoSequencialGivesTheNextValues) {
    EXPECT_EQ(ProximoSequencial(" MORVA.SQ_PREFERENCIA_USUARIO "), 1);
    EXPECT_EQ(ProximoSequencial("morva.sq_preferencia_usuario"), 2);
    EXPECT_EQ(Enviado(spy.Statements().back()),
              "SELECT morva.sq_preferencia_usuario.NEXTVAL SEQUENCIAL FROM DUAL");
}

struct FalhaSequencia {
    const char* name;
    std::string nome;
    std::string mensagem;
    // Tells names that are well formed but fail on the server from those turned down before a
    // statement is sent.
    bool chegaAoServidor;
    bool semConexao = false;
};

// A name with a quote, a blank inside, an empty part or nothing at all is refused locally, since
// it would become part of the statement's text. Whatever the cause, the message is the same and
// carries the trimmed name; for "   " nothing is left between the two blanks of "Sequence  não
// existe!".
TEST_F(Rotinas, ProximoSequencialTurnsEveryFailureIntoOneMessage) {
    const std::vector<FalhaSequencia> rows = {
        {"Missing", "MORVA.SQ_NAO_EXISTE", "Sequence MORVA.SQ_NAO_EXISTE não existe!", true},
        {"TrimmedInMessage", "  MORVA.SQ_X  ", "Sequence MORVA.SQ_X não existe!", true},
        {"NoConnection", "MORVA.SQ_PREFERENCIA_USUARIO", "Sequence MORVA.SQ_PREFERENCIA_USUARIO não existe!",
         true, true},
        {"StatementText", "MORVA.SQ_PREFERENCIA_USUARIO FROM DUAL --",
         "Sequence MORVA.SQ_PREFERENCIA_USUARIO FROM DUAL -- não existe!", false},
        {"Quote", "X'||Y", "Sequence X'||Y não existe!", false},
        {"EmptyPart", "MORVA..SQ", "Sequence MORVA..SQ não existe!", false},
        {"TrailingPoint", "MORVA.", "Sequence MORVA. não existe!", false},
        {"Empty", "   ", "Sequence  não existe!", false},
    };
    for (const auto& r : rows) {
        spy.Reset();
        // The sequence in this row exists, so the error can come only from the statement made to
        // fail here.
        if (r.semConexao) spy.FailStatement(1);
        EXPECT_EQ(MessageOf([&] { ProximoSequencial(r.nome); }), r.mensagem) << r.name;
        EXPECT_EQ(spy.Count() > 0, r.chegaAoServidor) << r.name;
        // Disarms the failure, so that it cannot carry over into the next row.
        spy.FailStatement(0);
    }
}

// The second line holds the marker twice, so replacing only the first occurrence per line would
// fail. The query is never opened; only its lines change, and their number stays the same.
TEST_F(Rotinas, SubstituiNoSQLReplacesInEveryLine) {
    rtl::TQuery q;
    q.SQL.Add("SELECT A FROM T /*X*/");
    q.SQL.Add("WHERE /*X*/ AND /*X*/");
    SubstituiNoSQL(q, "/*X*/", "B");
    EXPECT_EQ(q.SQL.Text(), "SELECT A FROM T B\r\nWHERE B AND B\r\n");
}

TEST_F(Rotinas, ValidaCategoriaPedidoTellsMissingAndInactive) {
    Run("insert into morva_ven.categoria_pedido (sequencial_categoria_pedido, ativa) values (1, 1)");
    Run("insert into morva_ven.categoria_pedido (sequencial_categoria_pedido, ativa) values (2, 0)");
    testsupport::ScriptedDialogs dialogs;
    EXPECT_TRUE(ValidaCategoriaPedido(1));
    EXPECT_TRUE(dialogs.Calls().empty());

    // The answer has to be queued before the call, because the message is answered while
    // ValidaCategoriaPedido is still running.
    dialogs.Expect("Categoria não cadastrada!", rtl::IDOK);
    EXPECT_FALSE(ValidaCategoriaPedido(3));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Caption, "Atenção");
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtWarning);

    dialogs.Expect("Atenção! Esta categoria está desativada!", rtl::IDOK);
    EXPECT_FALSE(ValidaCategoriaPedido(2));
    // Calls() keeps growing through the test, so the second message is at index 1. Both refusals
    // share the caption and differ in icon: a warning for a missing category, an error for an
    // inactive one.
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[1].Request.Caption, "Atenção");
    EXPECT_EQ(dialogs.Calls()[1].Request.Icon, rtl::mtError);
}

TEST_F(Rotinas, LogotipoEmpresaOfTheCurrentCompanyAndNeverRaises) {
    // The zero byte and 0xFF are there on purpose: a copy that stopped at a zero or converted the
    // bytes as text would not match.
    const server::Blob logo = {0x89, 'P', 'N', 'G', 0x00, 0xFF};
    Run("insert into morva_fis.empresa (codigo_empresa, logotipo) values (1, :l)",
        {{"L", server::Value(logo)}});
    Run("insert into morva_fis.empresa (codigo_empresa) values (2)");
    Run("begin morva.pkg_morva.set_empresa(1); end;");
    std::optional<std::string> bytes = LogotipoEmpresa();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, std::string(logo.begin(), logo.end()));

    Run("begin morva.pkg_morva.set_empresa(2); end;");
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << "null logo";
    Run("begin morva.pkg_morva.set_empresa(5); end;");
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << "no row";
    Run("begin morva.pkg_morva.set_empresa(1); end;");
    // Company 1 has a logo, so an empty result here comes from the failed statement alone. The
    // caller sees a failure just as it sees a missing logo.
    spy.FailStatement(1);
    EXPECT_NO_THROW(EXPECT_FALSE(LogotipoEmpresa().has_value())) << "failure";
}

// ---- the id-list table

struct ValorClausula {
    const char* name;
    Variant valor;
    // The one column that must receive the value; the test expects Null in the other two.
    const char* coluna;
    server::Value esperado;
};

TEST_F(Rotinas, InsereClausulaInFillsTheColumnOfEachKind) {
    const rtl::TDateTime dia = rtl::EncodeDate(2026, 5, 17);
    // Has a time of day, unlike the plain date above, to show that DATA keeps the hours and
    // minutes.
    const rtl::TDateTime momento = rtl::EncodeDateTime(2026, 5, 17, 8, 30, 15, 0);
    const std::vector<ValorClausula> rows = {
        {"Smallint", Variant(std::int16_t{-7}), "NUMERO", server::Value(-7.0)},
        {"Integer", Variant(123456), "NUMERO", server::Value(123456.0)},
        {"Single", Variant(2.5f), "NUMERO", server::Value(2.5)},
        {"Double", Variant(1234.25), "NUMERO", server::Value(1234.25)},
        {"Currency", Variant(rtl::Currency::FromDouble(19.9)), "NUMERO", server::Value(19.9)},
        {"Byte", Variant(std::uint8_t{200}), "NUMERO", server::Value(200.0)},
        {"Date", Variant(dia), "DATA", server::Value(server::Date{dia.Value()})},
        {"DateTime", Variant(momento), "DATA", server::Value(server::Date{momento.Value()})},
        {"UnicodeString", Variant("Pão de Açúcar"), "CARACTER", server::Value("Pão de Açúcar")},
        {"AnsiString", Variant::AnsiString("ABC"), "CARACTER", server::Value("ABC")},
    };
    for (const auto& r : rows) {
        // Each insert adds a row under the key, so without this the second pass would find two
        // rows and stop at the size check.
        LimpaClausulaIn(7);
        InsereClausulaIn(7, r.valor);
        auto res = Run("select numero, data, caracter from morva.clausula_in where chave = 7");
        ASSERT_EQ(res.result.rows.size(), 1u) << r.name;
        const auto& row = res.result.rows[0];
        const std::string colunas[] = {"NUMERO", "DATA", "CARACTER"};
        for (int c = 0; c < 3; ++c) {
            if (colunas[c] == r.coluna) {
                // Numbers and dates are compared with a tolerance, because both are floating-point
                // values that have been through the database; text has to match exactly.
                if (r.esperado.kind() == server::Value::Kind::Real) {
                    EXPECT_NEAR(row[c].asReal(), r.esperado.asReal(), 1e-9) << r.name;
                } else if (r.esperado.kind() == server::Value::Kind::Date) {
                    EXPECT_NEAR(row[c].asDate().days, r.esperado.asDate().days, 1e-6) << r.name;
                } else {
                    EXPECT_EQ(row[c], r.esperado) << r.name;
                }
            } else {
                EXPECT_TRUE(row[c].isNull()) << r.name << " " << colunas[c];
            }
        }
    }
}

// The statement goes in its three lines, the middle one naming the column by the value's kind,
// with the key and the value bound as :CHAVE and :DADOS.
TEST_F(Rotinas, InsereClausulaInSendsItsStatementInItsLines) {
    // The middle line is compared to the last blank: "NUMERO ) " and "CARACTER ) " end in one,
    // "DATA )" does not.
    const std::vector<std::pair<Variant, const char*>> rows = {
        {Variant(42), "NUMERO ) "},
        {Variant(rtl::EncodeDate(2026, 5, 17)), "DATA )"},
        {Variant("abc"), "CARACTER ) "},
    };
    for (const auto& [valor, coluna] : rows) {
        spy.Reset();
        InsereClausulaIn(5, valor);
        ASSERT_EQ(spy.Count(), 1) << coluna;
        std::vector<std::string> linhas;
        std::istringstream texto(spy.Statements()[0]);
        for (std::string l; std::getline(texto, l);) {
            // Splitting at the line feed and dropping the carriage return makes the check
            // independent of which kind of break was sent; a break after the last line adds no
            // entry either.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            linhas.push_back(l);
        }
        EXPECT_EQ(linhas, (std::vector<std::string>{"INSERT INTO MORVA.CLAUSULA_IN ( CHAVE , ", coluna,
                                                    "VALUES ( :CHAVE , :DADOS )"}))
            << coluna;
        std::vector<std::string> nomes;
        // Names are put in upper case and sorted, so neither their case nor the order of the binds
        // matters.
        for (const server::Bind& b : spy.StatementBinds().at(0))
            nomes.push_back(rtl::UpperCase(b.name));
        std::sort(nomes.begin(), nomes.end());
        EXPECT_EQ(nomes, (std::vector<std::string>{"CHAVE", "DADOS"})) << coluna;
    }
    // Nothing cleared key 5 between the passes: one key holds a whole list of values.
    EXPECT_EQ(Count("select count(*) from morva.clausula_in where chave = 5"), 3);
}

// Being numeric or textual is not enough: Int64 and Word are refused although Integer and Byte are
// taken, and OleStr although the other two string kinds are. Callers must convert such values
// first.
TEST_F(Rotinas, InsereClausulaInRefusesOtherKindsBeforeWritingAnything) {
    const std::vector<std::pair<const char*, Variant>> rows = {
        {"Int64", Variant(std::int64_t{5})}, {"Word", Variant(std::uint16_t{5})}, {"Null", rtl::Null()},
        {"Boolean", Variant(true)},          {"OleStr", Variant::OleStr("abc")},  {"Empty", Variant()},
    };
    for (const auto& [name, valor] : rows) {
        spy.Reset();
        EXPECT_EQ(MessageOf([&] { InsereClausulaIn(8, valor); }), "Tipo de dado inválido!") << name;
        // The kind is checked before anything is sent, so a refused value leaves no row behind.
        EXPECT_EQ(spy.Count(), 0) << name;
    }
    EXPECT_EQ(Count("select count(*) from morva.clausula_in"), 0);
}

TEST_F(Rotinas, LimpaClausulaInClearsOnlyItsKey) {
    InsereClausulaIn(1, Variant(10));
    InsereClausulaIn(1, Variant(11));
    InsereClausulaIn(2, Variant(20));
    LimpaClausulaIn(1);
    EXPECT_EQ(Count("select count(*) from morva.clausula_in where chave = 1"), 0);
    EXPECT_EQ(Count("select count(*) from morva.clausula_in where chave = 2"), 1);
}

// ---- changed records

class RegistroAlteradoTest : public MorvaFixture {
protected:
    // The base class goes first, because the query needs the session it sets up. Each test then
    // starts with the query open on one record, browsing, with a null LOGOTIPO.
    void SetUp() override {
        MorvaFixture::SetUp();
        Run("insert into morva_fis.empresa (codigo_empresa, razao_social, fantasia) values (1, 'Alfa', 'A')");
        q.SQL.Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, FANTASIA, LOGOTIPO FROM MORVA_FIS.EMPRESA");
        q.Open();
    }
    void TearDown() override {
        // Closed while the database still has its handle, which the base class's TearDown takes
        // away.
        q.Close();
        MorvaFixture::TearDown();
    }
    rtl::TQuery q;
};

// A null pointer, a closed query and an open one that is only browsing are all accepted and count
// as unchanged, so callers need not check the state first.
TEST_F(RegistroAlteradoTest, MissingOrClosedQueryIsUnchanged) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    rtl::TQuery fechada;
    EXPECT_FALSE(RegistroAlterado(&fechada));
    EXPECT_FALSE(RegistroAlterado(&q)) << "browsing";
}

// The answer comes from comparing values, not from whether a field was written: "Alfa" to "Beta"
// is a change, and going back to "Alfa" undoes it. Clearing FANTASIA, which held "A", counts as
// one.
TEST_F(RegistroAlteradoTest, EditTypedBackToTheOldValuesIsUnchanged) {
    q.Edit();
    q.FieldByName("RAZAO_SOCIAL")->SetAsString("Beta");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.FieldByName("RAZAO_SOCIAL")->SetAsString("Alfa");
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("CODIGO_EMPRESA")->SetAsString("1");
    EXPECT_FALSE(RegistroAlterado(&q)) << "same text";
    q.FieldByName("FANTASIA")->Clear();
    EXPECT_TRUE(RegistroAlterado(&q)) << "cleared";
}

TEST_F(RegistroAlteradoTest, InsertCountsAnyValueAndBlobCountsItsFlag) {
    q.Insert();
    // A new record in which nothing has been filled in is not yet a change.
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("FANTASIA")->SetAsString("N");
    EXPECT_TRUE(RegistroAlterado(&q));
    // Drops the new record, so that Edit works on the stored one. No other field is touched after
    // it, and the result rests on LOGOTIPO alone.
    q.Cancel();
    q.Edit();
    q.FieldByName("LOGOTIPO")->SetAsString("img");
    EXPECT_TRUE(RegistroAlterado(&q));
}

TEST_F(RegistroAlteradoTest, EmptyResultHasNoCurrentRecord) {
    // The query has to be opened again to see the deletion; it is then open with no record at all,
    // and the answer must still be false.
    q.Close();
    Run("delete from morva_fis.empresa");
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));
}

} // namespace
} // namespace kortavo::testing
