// The translator on its own: unsupported constructs are named, Oracle's constructs become their
// SQLite forms, and the session's cache serves repeated statements until the schema changes.
#include "server/sql/Engine.h"
#include "server/sql/Translator.h"
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using internal::translate;

// Feeds statements straight to translate and checks either the Oracle error it raises or a
// fragment of the SQLite text it produces. An empty catalog serves where columns do not matter; a
// typed one shows how a column's type decides whether a text is converted. Further tests cover
// nesting depth and the list of binds. The last group goes through a real session, where
// translations are cached, and checks that reuse neither keeps old binds nor outlives a schema
// change.
class EmptyCatalog : public internal::Catalog {
public:
    bool isTemporary(const std::string&) const override { return false; }
    std::vector<internal::CatalogColumn> columns(const std::string&) const override { return {}; }
};

struct Refused {
    const char* name;
    const char* sql;
    // The Oracle error number. Constructs the translator does not support give 3001; malformed
    // statements give Oracle's own number for the mistake, such as 907 for a missing parenthesis.
    int code;
    const char* named; // part of the message
};

class TranslatorRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(TranslatorRefuses, NamesWhatItDoesNotSupport) {
    EmptyCatalog catalog;
    const auto& c = GetParam();
    try {
        translate(c.sql, catalog);
        // Reached only when translate accepted the statement. FAIL records the failure and returns
        // from the test, so the catch below sees only errors thrown by translate.
        FAIL() << "translated: " << c.sql;
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), c.code) << e.what();
        // Only a part of the message is searched for, so its wording may change as long as it
        // still names the construct.
        EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
}

// A doubled quote inside a quoted name belongs to the name. In doubled_quote_hides_the_rest
// everything up to the last quote is therefore one identifier, refused whole with 904, and the
// text after the semicolon is never taken as a second statement. START WITH is reported under the
// name CONNECT BY.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorRefuses,
    ::testing::Values(
        Refused{"connect_by", "select id from t connect by prior id = pai", 3001, "CONNECT BY"},
        Refused{"start_with", "select 1 from t start with a = 1", 3001, "CONNECT BY"},
        Refused{"database_link", "select * from t@remoto", 3001, "database links"},
        Refused{"returning", "insert into t (a) values (1) returning a into :x", 3001, "RETURNING INTO"},
        Refused{"extract_hour", "select extract(hour from sysdate) from dual", 3001, "EXTRACT(HOUR"},
        Refused{"interval", "select sysdate + interval '1' day from dual", 3001, "INTERVAL"},
        Refused{"rownum_in_an_expression", "select 1 from dual where rownum + 1 < 3", 3001, "ROWNUM"},
        Refused{"select_into", "select 1 into :x from dual", 3001, "SELECT INTO"},
        Refused{"outer_mark_in_list", "select a(+) from t", 3001, "(+)"},
        Refused{"two_statements", "select 1 from dual; select 2 from dual", 911, "invalid character"},
        Refused{"open_string", "select 'x from dual", 1756, "quoted string"},
        Refused{"open_paren", "select (1 from dual", 907, "missing right parenthesis"},
        Refused{"garbage", "frobnicate the table", 900, "frobnicate"},
        Refused{"doubled_quote_in_name", "select \"NO\"\"ME\" from t", 904,
                "\"NO\"\"ME\": invalid identifier"},
        Refused{"doubled_quote_hides_the_rest", "select \"a\"\" from t; drop table t --\" from t", 904,
                "\"a\"\" from t; drop table t --\""},
        Refused{"doubled_quote_in_bind", "select :\"A\"\"B\" from dual", 1745, ":\"A\"\"B\""},
        Refused{"empty_quoted_name", "select \"\" from dual", 1741, "zero-length"},
        Refused{"doubled_quote_unterminated", "select \"A\"\"B from dual", 1756, "quoted identifier"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Rewritten {
    const char* name;
    const char* sql;
    const char* contains;
};

class TranslatorRewrites : public ::testing::TestWithParam<Rewritten> {
protected:
    // Runs once, before the first case of the suite. The case that calls get_empresa without
    // parentheses depends on it.
    static void SetUpTestSuite() { internal::registerAllPackages(); } // package functions are known by name
};

TEST_P(TranslatorRewrites, GivesTheSqliteForm) {
    EmptyCatalog catalog;
    auto tr = translate(GetParam().sql, catalog);
    ASSERT_FALSE(tr.statements.empty());
    // One source statement can become several. They are joined with a line break so that a
    // fragment can span two of them, as in the merge case, which expects the INSERT right after
    // the UPDATE.
    std::string all;
    for (auto& s : tr.statements)
        all += s + "\n";
    EXPECT_NE(all.find(GetParam().contains), std::string::npos) << all;
}

// The NULLS clauses are written out because SQLite by itself sorts nulls as the smallest value,
// the reverse of Oracle. The condition marked (+) moves from WHERE into the ON of a LEFT JOIN.
// Binds are numbered by name regardless of case: :a and :A share ?1, and :b gets ?2. In the merge,
// the count of matching source rows is handed to MORVA_MERGE_ONCE along with the join condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorRewrites,
    ::testing::Values(
        Rewritten{"schema_table_with_bare_alias", "select pedido.id from morva_ven.pedido",
                  "FROM \"MORVA_VEN.PEDIDO\" AS \"PEDIDO\""},
        Rewritten{"outer_join", "select 1 from a x, b y where y.k(+) = x.k",
                  "FROM \"A\" AS \"X\" LEFT JOIN \"B\" AS \"Y\" ON Y.K = X.K"},
        Rewritten{"minus", "select 1 from dual minus select 2 from dual", " EXCEPT "},
        Rewritten{"nulls_last", "select a from t order by a", "ASC NULLS LAST"},
        Rewritten{"nulls_first_desc", "select a from t order by a desc", "DESC NULLS FIRST"},
        Rewritten{"delete_without_from", "delete morva.t where a = 1", "DELETE FROM \"MORVA.T\""},
        Rewritten{"for_update_dropped", "select a from t for update nowait", "SELECT A FROM \"T\""},
        Rewritten{"package_function_without_parens", "select morva.pkg_morva.get_empresa e from dual",
                  "MORVA_CALL('MORVA.PKG_MORVA.GET_EMPRESA')"},
        Rewritten{"sequence", "select Morva_Ven.Sq_Pedido.NextVal from dual",
                  "MORVA_NEXTVAL('MORVA_VEN.SQ_PEDIDO')"},
        Rewritten{"concat", "select a || b || 'c' from t", "MORVA_CONCAT(A, B, 'c')"},
        Rewritten{"empty_string", "select '' from dual", "SELECT NULL"},
        Rewritten{"same_bind_one_position", "select :a, :A, :b from dual", "?1 AS \":A\", ?1 AS \":A\", ?2"},
        Rewritten{"quoted_bind", "select :\"Preço\" from dual", "?1"},
        Rewritten{
            "merge_update_then_insert",
            "merge into t a using s b on (a.k = b.k) when matched then update set a.v = b.v "
            "when not matched then insert (k, v) values (b.k, b.v)",
            "UPDATE \"T\" AS \"A\" SET \"V\" = B.V FROM \"S\" AS \"B\" WHERE A.K = B.K AND "
            "MORVA_MERGE_ONCE((SELECT COUNT(*) FROM \"S\" AS \"B\" WHERE A.K = B.K))\nINSERT INTO \"T\""},
        Rewritten{"comments_anywhere", "select /*PRG# 0231*/ a -- fim\n from t", "SELECT A FROM \"T\""},
        Rewritten{"text_in_arithmetic", "select '2,5' * 2, 1 - :b from dual",
                  "MORVA_DEC(MORVA_AS_NUMBER('2,5') * 2) AS \"'2,5'*2\", MORVA_DEC(1 - MORVA_AS_NUMBER(?1))"},
        Rewritten{"bind_met_by_a_number", "select 1 from dual where 5 > :b", "5 > MORVA_AS_NUMBER(?1)"},
        Rewritten{"text_met_by_a_count", "select count(*) from t having count(*) = '3'",
                  "= MORVA_AS_NUMBER('3')"},
        Rewritten{"ddl_keeps_declared_types",
                  "create table morva.x (a number(10,2) default 0, b varchar2(10 byte))",
                  "\"A\" NUMBER(10,2) DEFAULT (0), \"B\" VARCHAR2(10)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranslatorLimits, DeepNestingIsRefusedNotCrashed) {
    EmptyCatalog catalog;
    // The parentheses balance, so the statement is well formed and only its depth of 100000 can be
    // the reason for the refusal.
    std::string sql = "select " + std::string(100000, '(') + "1" + std::string(100000, ')') + " from dual";
    try {
        translate(sql, catalog);
        FAIL() << "translated";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 3001);
    }
    // The limit must leave room for ordinary nesting: 100 levels still have to translate.
    std::string fine = "select " + std::string(100, '(') + "1" + std::string(100, ')') + " x from dual";
    EXPECT_NO_THROW(translate(fine, catalog));
}

TEST(TranslatorLimits, AStarSubqueryOverAnUnknownSourceIsRefusedNotCrashed) {
    EmptyCatalog catalog;
    try {
        // The star can only be expanded from the columns of nao_existe, and the empty catalog has
        // none to give. The expected answer is 942, Oracle's "table or view does not exist".
        translate("select nvl((select * from nao_existe union all select 1 from dual), 0) from dual", catalog);
        FAIL() << "translated";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 942);
    }
}

TEST(TranslatorBinds, AreListedOnceEachInOrderOfAppearance) {
    EmptyCatalog catalog;
    auto tr =
        translate(R"(update t set a = :Valor, b = :"Preço Liberado" where c = :1 and d = :valor)", catalog);
    // Four binds are written but three are listed: :valor at the end is the same unquoted name as
    // :Valor at the start and adds no entry.
    ASSERT_EQ(tr.binds.size(), 3u);
    EXPECT_EQ(tr.binds[0].name, "VALOR");
    EXPECT_FALSE(tr.binds[0].quoted);
    // A quoted bind keeps its case, blank and accent, while the unquoted one above is put in upper
    // case.
    EXPECT_EQ(tr.binds[1].name, "Preço Liberado");
    EXPECT_TRUE(tr.binds[1].quoted);
    // A numeric bind's name is its digits, not its place: "1" comes third in the list.
    EXPECT_EQ(tr.binds[2].name, "1");
}

// Columns known by type: what a text is compared with decides whether it converts.
class TypedCatalog : public internal::Catalog {
public:
    bool isTemporary(const std::string&) const override { return false; }
    std::vector<internal::CatalogColumn> columns(const std::string& table) const override {
        // Only this one table has known types. The unknown_table case reads morva.u, gets no
        // columns, and so must come out without a conversion.
        if (table != "MORVA.T") return {};
        return {{"VALOR", "NUMBER(10,2)"}, {"NOME", "VARCHAR2(10)"}, {"DATA", "DATE"}};
    }
};

struct Converted {
    const char* name;
    const char* sql;
    const char* contains; // empty: no conversion at all
};

class TranslatorConverts : public ::testing::TestWithParam<Converted> {};

TEST_P(TranslatorConverts, TextByWhatItIsComparedWith) {
    TypedCatalog catalog;
    auto tr = translate(GetParam().sql, catalog);
    ASSERT_EQ(tr.statements.size(), 1u);
    const std::string& sql = tr.statements[0];
    // An empty fragment would be found in any text, so it cannot be searched for. It selects the
    // opposite check, that no number conversion was added.
    if (*GetParam().contains)
        EXPECT_NE(sql.find(GetParam().contains), std::string::npos) << sql;
    else
        EXPECT_EQ(sql.find("MORVA_AS_NUMBER"), std::string::npos) << sql;
}

// A bind or text literal is converted when the other side is a number, whichever side it stands on
// and for each item of a list. When a character column meets the number 12, the column itself is
// converted. Two character operands, or two binds with no type between them, stay as they are. A
// date column calls for MORVA_DATE_IN instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorConverts,
    ::testing::Values(Converted{"bind_with_number_column", "select 1 from morva.t where valor = :v",
                                "VALOR = MORVA_AS_NUMBER(?1)"},
                      Converted{"bind_before_number_column", "select 1 from morva.t x where :v < x.valor",
                                "MORVA_AS_NUMBER(?1) < X.VALOR"},
                      Converted{"in_list", "select 1 from morva.t where valor not in (:a, '2,5')",
                                "NOT IN(MORVA_AS_NUMBER(?1), MORVA_AS_NUMBER('2,5'))"},
                      Converted{"between", "select 1 from morva.t where valor between :a and :b",
                                "BETWEEN MORVA_AS_NUMBER(?1) AND MORVA_AS_NUMBER(?2)"},
                      Converted{"char_column_with_number", "select 1 from morva.t where nome = 12",
                                "MORVA_AS_NUMBER(NOME) = 12"},
                      Converted{"update_where", "update morva.t set nome = 'a' where valor >= :v",
                                "VALOR >= MORVA_AS_NUMBER(?1)"},
                      Converted{"delete_where", "delete from morva.t where valor = :v",
                                "VALOR = MORVA_AS_NUMBER(?1)"},
                      Converted{"bind_with_date_column", "select 1 from morva.t where :d = data",
                                "MORVA_DATE_IN(?1) = DATA"},
                      Converted{"bind_with_char_column", "select 1 from morva.t where nome = :v", ""},
                      Converted{"text_with_char_column", "select 1 from morva.t where nome = '12'", ""},
                      Converted{"bind_with_bind", "select 1 from morva.t where :a = :b", ""},
                      Converted{"unknown_table", "select 1 from morva.u where valor = :v", ""}),
    [](const auto& info) { return std::string(info.param.name); });

using TranslationCache = SessionTest;

TEST_F(TranslationCache, RepeatedStatementIsTranslatedOnce) {
    // The counter belongs to the database and may already have counted earlier statements, so only
    // the difference is checked.
    auto before = db->impl().translationsMade();
    // The bind changes from 0 to 4 while the text stays the same, so five runs must cost one
    // translation and still give five different results.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scalar("select :n + 1 from dual", {{"N", i}}), Value(i + 1));
    EXPECT_EQ(db->impl().translationsMade() - before, 1u);
}

TEST_F(TranslationCache, SchemaChangeRetranslatesWithTheNewColumns) {
    // The same text is run before and after the table is created. An outcome kept from the first
    // attempt would go on giving 942, and without the new column's type '1,5' might not be stored
    // as the number 1.5.
    const std::string insert = "insert into morva.tarde (n) values ('1,5')";
    EXPECT_EQ(errorOf(insert), 942);
    run("create table morva.tarde (n number(5,1))");
    EXPECT_EQ(errorOf(insert), 0);
    EXPECT_EQ(scalar("select n from morva.tarde"), Value(1.5));
}

TEST_F(TranslationCache, ReusedStatementTakesEachCallsBinds) {
    EXPECT_EQ(scalar("select nvl(:v, 'nulo') from dual", {{"V", "a"}}), Value("a"));
    // A null bind is a value of its own: nvl must see it and give 'nulo', not the "a" left from
    // the call before.
    EXPECT_EQ(scalar("select nvl(:v, 'nulo') from dual", {{"V", Value()}}), Value("nulo"));
    // Without any bind the reused statement must fail with 1008, Oracle's "not all variables
    // bound", and not run with the value of an earlier call.
    EXPECT_EQ(errorOf("select nvl(:v, 'nulo') from dual"), 1008);
}

} // namespace
} // namespace server::testing
