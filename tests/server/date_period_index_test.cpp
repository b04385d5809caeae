// A period on a date column written as TRUNC(column) BETWEEN TRUNC(a) AND TRUNC(b), alone or
// through a DECODE that picks the column, gives the same rows as before and reads the column's
// index instead of every row.
#include "server/sql/Engine.h"
#include "server/sql/Functions.h"
#include "tests/server/session_fixture.h"

#include <set>
#include <sqlite3.h>
#include <string>

namespace server::testing {
namespace {

// Checks a rewrite of date conditions from two sides. The parameterized tests compare row sets
// between the form that can be rewritten and the same condition with "+ 0", over a table holding
// every pair of the sample dates. The plan test asks SQLite which index it would use and looks at
// the translated SQL for conditions that must stay unchanged. Both sides matter: equal rows alone
// would not show that an index is read, and a good plan would not show that the rows are right.
class DatePeriod : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE T_PERIODO (ID NUMBER(10) PRIMARY KEY, EMPRESA NUMBER(4), EMISSAO DATE, FATURA DATE)");
        run("CREATE INDEX IX_T_PERIODO_EMISSAO ON T_PERIODO (EMPRESA, EMISSAO)");
        run("CREATE INDEX IX_T_PERIODO_FATURA ON T_PERIODO (EMPRESA, FATURA)");
        // around 1 to 3 June 2024, at midnight, late in the day, and around day 0 of the day numbers
        const char* datas[] = {"31/05/2024 23:59:59", "01/06/2024 00:00:00", "01/06/2024 13:30:00",
                               "03/06/2024 23:59:59", "04/06/2024 00:00:00", "30/12/1899 06:00:00",
                               "29/12/1899 12:00:00", "28/12/1899 18:00:00", nullptr};
        int id = 0;
        // Nine values for one column times nine for the other give 81 rows, so each date, null
        // included, meets each date in the other column. A condition that reads the wrong column
        // therefore changes the set of ids.
        for (const char* emissao : datas)
            for (const char* fatura : datas) {
                ++id;
                run("INSERT INTO T_PERIODO (ID, EMPRESA, EMISSAO, FATURA) VALUES (:I, 1, "
                    "TO_DATE(:E, 'DD/MM/YYYY HH24:MI:SS'), TO_DATE(:F, 'DD/MM/YYYY HH24:MI:SS'))",
                    {{"I", id}, {"E", emissao ? Value(std::string(emissao)) : Value()},
                     {"F", fatura ? Value(std::string(fatura)) : Value()}});
            }
        // Ends the transaction before Plano opens a second connection to the same database file.
        session->commit();
    }

    // Returns a set because an index read and a full read may give rows in different orders. The
    // condition is appended after AND without parentheses, so one with an OR at its top level
    // would escape the EMPRESA filter.
    std::set<std::int64_t> Ids(const std::string& condicao, const Binds& binds) {
        std::set<std::int64_t> ids;
        for (const auto& linha : run("SELECT ID FROM T_PERIODO WHERE EMPRESA = 1 AND " + condicao, binds).result.rows)
            ids.insert(linha.at(0).asInteger());
        return ids;
    }

    // The plan SQLite makes for the server's translation of a query.
    std::string Plano(const std::string& sql) {
        // Uses the last translated statement, which is taken to be the query itself.
        const auto tr = db->impl().translation(sql);
        sqlite3* raw = nullptr;
        sqlite3_open(db->path().c_str(), &raw);
        // The raw connection lacks the server's SQL functions, and SQLite refuses to prepare a
        // statement that names an unknown function.
        internal::registerFunctions(raw, session->impl());
        std::string plano;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, ("EXPLAIN QUERY PLAN " + tr->statements.back()).c_str(), -1, &st, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                plano += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
        else
            plano = sqlite3_errmsg(raw);
        // The statement has to be finalized first, since sqlite3_close refuses to close a
        // connection that still has one open.
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return plano;
    }
};

// One period as texts in DD/MM/YYYY HH24:MI:SS; a null pointer becomes a NULL bind.
struct Intervalo {
    const char* name;
    const char* de;
    const char* ate;
};

class DatePeriodCases : public DatePeriod, public ::testing::WithParamInterface<Intervalo> {};

// The same condition with the column behind an addition reads every row the old way.
TEST_P(DatePeriodCases, SameRowsAsTheConditionAlone) {
    const Intervalo& c = GetParam();
    const auto dia = [](const char* d) {
        return d ? Value(std::string(d)) : Value();
    };
    const std::string de = "TRUNC(TO_DATE(:DE, 'DD/MM/YYYY HH24:MI:SS'))";
    const std::string ate = "TRUNC(TO_DATE(:ATE, 'DD/MM/YYYY HH24:MI:SS'))";
    // 0 picks EMISSAO in the first DECODE; 1 and NULL fall to its default, FATURA. The text "0"
    // tests a bind whose type differs from the number it is compared with. No expected choice is
    // written down for it: both forms just have to agree.
    for (const Value& tipo : {Value(0), Value(1), Value(), Value(std::string("0"))}) {
        const Binds b{{"DE", dia(c.de)}, {"ATE", dia(c.ate)}, {"TIPO", tipo}};
        EXPECT_EQ(Ids("TRUNC(EMISSAO) BETWEEN " + de + " AND " + ate, b),
                  Ids("TRUNC(EMISSAO) + 0 BETWEEN " + de + " AND " + ate, b));
        EXPECT_EQ(Ids("DECODE(:TIPO, 0, TRUNC(EMISSAO), TRUNC(FATURA)) BETWEEN " + de + " AND " + ate, b),
                  Ids("DECODE(:TIPO, 0, TRUNC(EMISSAO), TRUNC(FATURA)) + 0 BETWEEN " + de + " AND " + ate, b));
        // Without a default, this DECODE gives NULL unless TIPO is 1. BETWEEN is then not true for
        // any row, and the rewritten form must also return none.
        EXPECT_EQ(Ids("DECODE(:TIPO, 1, TRUNC(FATURA)) BETWEEN " + de + " AND " + ate, b),
                  Ids("DECODE(:TIPO, 1, TRUNC(FATURA)) + 0 BETWEEN " + de + " AND " + ate, b));
    }
}

// TresDias must keep 03/06 23:59:59 and drop 04/06 00:00:00. UmDiaComHoras starts later than it
// ends until TRUNC brings both to 1 June, which leaves two EMISSAO values times nine FATURA
// values, 18 rows. Invertido and SemInicio match nothing.
INSTANTIATE_TEST_SUITE_P(Casos, DatePeriodCases,
                         ::testing::Values(Intervalo{"TresDias", "01/06/2024 00:00:00", "03/06/2024 00:00:00"},
                                           Intervalo{"UmDiaComHoras", "01/06/2024 18:00:00", "01/06/2024 09:00:00"},
                                           Intervalo{"Invertido", "03/06/2024 00:00:00", "01/06/2024 00:00:00"},
                                           Intervalo{"DiaZero", "30/12/1899 00:00:00", "30/12/1899 00:00:00"},
                                           Intervalo{"AntesDoDiaZero", "28/12/1899 00:00:00", "29/12/1899 00:00:00"},
                                           Intervalo{"SemInicio", nullptr, "03/06/2024 00:00:00"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DatePeriod, ThePeriodReadsTheDateIndexes) {
    // The binds stay unset because the query is planned and not run.
    const std::string periodo = " BETWEEN TRUNC(:DE) AND TRUNC(:ATE)";
    const std::string so = Plano("SELECT ID FROM MORVA.T_PERIODO WHERE EMPRESA = 1 AND TRUNC(EMISSAO)" + periodo);
    // SQLite writes > and < in its plan for inclusive bounds too, so this text says that the
    // column is searched by range, not that the ends are left out.
    EXPECT_NE(so.find("IX_T_PERIODO_EMISSAO (EMPRESA=? AND EMISSAO>? AND EMISSAO<?)"), std::string::npos) << so;
    // The value of TIPO is unknown while planning, so one plan has to hold a search for each
    // column the DECODE may pick.
    const std::string decode = Plano("SELECT ID FROM MORVA.T_PERIODO WHERE EMPRESA = 1 AND "
                                     "DECODE(:TIPO, 0, TRUNC(EMISSAO), TRUNC(FATURA))" + periodo);
    EXPECT_NE(decode.find("IX_T_PERIODO_EMISSAO (EMPRESA=? AND EMISSAO>? AND EMISSAO<?)"), std::string::npos) << decode;
    EXPECT_NE(decode.find("IX_T_PERIODO_FATURA (EMPRESA=? AND FATURA>? AND FATURA<?)"), std::string::npos) << decode;
    // a number column, a bound that is not TRUNC, or NOT BETWEEN keep the condition as it is
    for (const char* outro : {"TRUNC(ID) BETWEEN TRUNC(:DE) AND TRUNC(:ATE)", "TRUNC(EMISSAO) BETWEEN :DE AND :ATE",
                              "TRUNC(EMISSAO) NOT BETWEEN TRUNC(:DE) AND TRUNC(:ATE)"}) {
        const auto tr = db->impl().translation(std::string("SELECT ID FROM MORVA.T_PERIODO WHERE ") + outro);
        EXPECT_EQ(tr->statements.back().find(" - 1"), std::string::npos) << outro << "\n" << tr->statements.back();
    }
}

} // namespace
} // namespace server::testing
