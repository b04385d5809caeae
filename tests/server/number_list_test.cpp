// The rows of a list of numbers given as one text (MORVA.PKG_MORVA.PPL_LISTA_NUMEROS): what fills
// an id list in one statement, whatever the number of keys.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace server::testing {
namespace {

// Binds one text of comma-separated numbers and checks the rows the table function gives back.
// NumberList holds the query helper, NumberListCases compares accepted texts item by item, and
// refused texts are checked by error code alone. NumberListIdList adds the schema, so that the
// same function can feed an INSERT of 2500 keys.
const char* const kLista = "SELECT NUMERO FROM TABLE(MORVA.PKG_MORVA.PPL_LISTA_NUMEROS(:L))";

class NumberList : public SessionTest {
protected:
    std::vector<Value> Numeros(const Value& lista) {
        std::vector<Value> out;
        for (const auto& linha : run(kLista, {{"L", lista}}).result.rows)
            out.push_back(linha.at(0));
        return out;
    }
};

struct CasoLista {
    const char* name;
    const char* texto;
    std::vector<Value> numeros;
};

class NumberListCases : public NumberList, public ::testing::WithParamInterface<CasoLista> {};

TEST_P(NumberListCases, OneRowPerItemInOrder) {
    const CasoLista& c = GetParam();
    const std::vector<Value> got = Numeros(Value(std::string(c.texto)));
    // A wrong count ends the test here, before the loop can index c.numeros past its end.
    ASSERT_EQ(got.size(), c.numeros.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i].asReal(), c.numeros[i].asReal()) << i;
}

// A repeated number keeps its own row (100001 comes twice), spaces around an item are dropped, 2e3
// reads as 2000, and an empty or blank text gives no row.
INSTANTIATE_TEST_SUITE_P(Casos, NumberListCases,
                         ::testing::Values(CasoLista{"Inteiros", "100001,7,100001", {Value(100001), Value(7), Value(100001)}},
                                           CasoLista{"ComEspacos", " 1 , 2 ,3 ", {Value(1), Value(2), Value(3)}},
                                           CasoLista{"Fracoes", "-3.5,2e3,0.25", {Value(-3.5), Value(2000.0), Value(0.25)}},
                                           CasoLista{"Vazio", "", {}},
                                           CasoLista{"SoEspacos", "   ", {}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(NumberList, ANullListGivesNoRow) {
    EXPECT_TRUE(Numeros(Value()).empty());
}

TEST_F(NumberList, AnythingButNumbersAndCommasIsAnInvalidNumber) {
    // An empty item is refused at the start, in the middle or at the end, and a space is refused
    // between two digits although it is accepted around an item.
    for (const char* ruim : {"1,,2", "1,", ",1", "1;2", "1 2", "1,abc", "1,2) OR (1=1", "1.2.3"})
        EXPECT_EQ(errorOf(kLista, {{"L", std::string(ruim)}}), 1722) << ruim;
}

class NumberListIdList : public NumberList {
protected:
    void SetUp() override {
        NumberList::SetUp();
        db->installSchema();
    }
};

TEST_F(NumberListIdList, FillsKeyTwoInOneStatementAndTheKeysJoinAsNumbers) {
    run("CREATE TABLE T_LISTA (ID NUMBER(10) PRIMARY KEY)");
    std::string lista;
    for (int i = 1; i <= 5000; ++i) {
        run("INSERT INTO T_LISTA (ID) VALUES (:I)", {{"I", i}});
        // The comma goes in only once the list has an item, giving 2,4,6 and so on; a leading one
        // would be refused with 1722.
        if (i % 2 == 0) lista += (lista.empty() ? "" : ",") + std::to_string(i);
    }
    const ExecResult r = run("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) "
                             "SELECT 2, NUMERO FROM TABLE(MORVA.PKG_MORVA.PPL_LISTA_NUMEROS(:L))",
                             {{"L", lista}});
    EXPECT_EQ(r.rowsAffected, 2500);
    // IN counts a table row once even if its key were repeated, so the number of inserted rows is
    // checked separately above.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_LISTA WHERE ID IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2)")
                  .asInteger(),
              2500);
}

} // namespace
} // namespace server::testing
