// The load lists' same-day count of pass-on orders reads the customer's entity's representatives
// first: the schema's index on the representative's entity and the figure installed for it lead
// SQLite there, and the counts are those the plan without them gives.
#include "server/sql/Engine.h"
#include "server/sql/Functions.h"
#include "tests/server/session_fixture.h"

#include <map>
#include <sqlite3.h>
#include <string>
#include <tuple>

namespace server::testing {
namespace {

// The count as the load lists write it (by region and delivery date), for every order listed.
const char* kMarchant =
    "SELECT PEDIDO.SEQUENCIAL_PEDIDO,\n"
    "       (SELECT COUNT(1) FROM MORVA_VEN.PEDIDO P2, MORVA_FIN.REPRESENTANTE R2, MORVA_FIN.TIPO_COMISSAO "
    "T2\n"
    "         WHERE P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA AND P2.DATA_EMISSAO = PEDIDO.DATA_EMISSAO\n"
    "           AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL\n"
    "           AND R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE AND T2.ID_TIPO_COMISSAO = "
    "R2.ID_TIPO_COMISSAO\n"
    "           AND T2.COMPOSICAO = 'R' AND R2.ID_ENTIDADE = C.ID_ENTIDADE\n"
    "           AND P2.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA AND P2.DATA_ENTREGA = "
    "PEDIDO.DATA_ENTREGA) QTDE_MARCHANT\n"
    "  FROM MORVA_VEN.PEDIDO PEDIDO\n"
    "  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
    " ORDER BY PEDIDO.SEQUENCIAL_PEDIDO";

struct Pedido {
    int sequencial, empresa, cliente, representante, emissao, regiao, entrega;
    const char* situacao;
    int romaneio; // 0: on no list
    int marchant; // the count expected
};

// Customer 1 is entity 11, customer 2 entity 12. Representatives: 21 of entity 11 by pass-on, 22
// of entity 11 by another composition, 23 of entity 12 by pass-on, 24 of an entity of no customer.
// Day 0 in region 1 for delivery on day 2 unless the case says otherwise.
const Pedido kPedidos[] = {
    {1, 1, 1, 21, 0, 1, 2, "A", 0, 2},  // its own and order 2
    {2, 1, 2, 21, 0, 1, 2, "A", 0, 1},  // customer 2's pass-on representative has order 5
    {3, 1, 1, 22, 0, 1, 2, "A", 0, 2},  // another composition is no pass-on: orders 1 and 2
    {4, 1, 1, 21, 0, 1, 2, "C", 0, 2},  // a cancelled order counts the others, not itself
    {5, 1, 2, 23, 0, 1, 2, "A", 0, 1},  // its own
    {6, 1, 1, 21, 0, 2, 2, "A", 0, 1},  // another region
    {7, 1, 1, 21, 0, 1, 3, "A", 0, 1},  // another delivery date
    {8, 1, 1, 21, 1, 1, 2, "A", 0, 1},  // another day
    {9, 1, 1, 21, 0, 1, 2, "A", 77, 2}, // one on a list counts the others, not itself
    {10, 1, 1, 24, 0, 1, 2, "A", 0, 2}, // its representative is no customer's
    {11, 2, 1, 21, 0, 1, 2, "A", 0, 1}, // another company
};

class PlannerStatistics : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        run("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (1, 11)");
        run("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (2, 12)");
        run("INSERT INTO MORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, COMPOSICAO) VALUES (1, 'R')");
        run("INSERT INTO MORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, COMPOSICAO) VALUES (2, 'S')");
        for (const auto& [codigo, entidade, tipo] :
             {std::tuple{21, 11, 1}, {22, 11, 2}, {23, 12, 1}, {24, 99, 1}})
            run("INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, ID_TIPO_COMISSAO) "
                "VALUES (:C, :E, :T)",
                {{"C", codigo}, {"E", entidade}, {"T", tipo}});
        for (const Pedido& p : kPedidos)
            run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                "CODIGO_REPRESENTANTE, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA, DATA_ENTREGA, SITUACAO, "
                "SEQUENCIAL_ROMANEIO) VALUES (:P, :E, :C, :R, TO_DATE('01/03/2024', 'DD/MM/YYYY') + :D, :G, "
                "TO_DATE('01/03/2024', 'DD/MM/YYYY') + :N, :S, :L)",
                {{"P", p.sequencial},
                 {"E", p.empresa},
                 {"C", p.cliente},
                 {"R", p.representante},
                 {"D", p.emissao},
                 {"G", p.regiao},
                 {"N", p.entrega},
                 {"S", p.situacao},
                 {"L", p.romaneio == 0 ? Value() : Value(p.romaneio)}});
    }

    std::map<int, int> Contagens() {
        std::map<int, int> m;
        for (const auto& linha : run(kMarchant).result.rows)
            m[static_cast<int>(linha.at(0).asInteger())] = static_cast<int>(linha.at(1).asInteger());
        return m;
    }

    // The tables of the count in the order SQLite reads them, with the index each is read by.
    std::string OrdemDaContagem() {
        const auto tr = db->impl().translation(kMarchant);
        sqlite3* raw = nullptr;
        sqlite3_open(db->path().c_str(), &raw);
        internal::registerFunctions(raw, session->impl());
        std::string ordem;
        bool naContagem = false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, ("EXPLAIN QUERY PLAN " + tr->statements.back()).c_str(), -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string linha = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
                if (linha.find("CORRELATED SCALAR SUBQUERY") != std::string::npos)
                    naContagem = true;
                else if (naContagem)
                    ordem += linha + "\n";
            }
        else
            ordem = sqlite3_errmsg(raw);
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return ordem;
    }
};

TEST_F(PlannerStatistics, TheSameDayCountStartsFromTheCustomersRepresentatives) {
    const std::string ordem = OrdemDaContagem();
    EXPECT_EQ(ordem.rfind("SEARCH R2 USING INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE (ID_ENTIDADE=?)\n", 0),
              0u)
        << ordem;
    EXPECT_LT(ordem.find("T2"), ordem.find("P2")) << ordem;
}

TEST_F(PlannerStatistics, TheCountsAreThoseOfThePlanWithoutTheIndex) {
    std::map<int, int> esperado;
    for (const Pedido& p : kPedidos)
        esperado[p.sequencial] = p.marchant;
    EXPECT_EQ(Contagens(), esperado);
    run("DROP INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE");
    EXPECT_EQ(OrdemDaContagem().rfind("SEARCH P2 ", 0), 0u) << OrdemDaContagem();
    EXPECT_EQ(Contagens(), esperado);
}

// A database whose schema was installed before the index gets it, and its figure, when the schema
// is installed again.
TEST_F(PlannerStatistics, ADatabaseMadeBeforeTheIndexGetsItWithItsFigure) {
    run("DROP INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE");
    {
        sqlite3* raw = nullptr;
        sqlite3_open(db->path().c_str(), &raw);
        sqlite3_exec(raw,
                     "DELETE FROM _MORVA_SCHEMA_FILES WHERE NAME = 'morva_fin_representante_entidade.sql'",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    ASSERT_EQ(OrdemDaContagem().rfind("SEARCH P2 ", 0), 0u) << OrdemDaContagem();
    db->installSchema();
    EXPECT_EQ(OrdemDaContagem().rfind("SEARCH R2 USING INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE", 0), 0u)
        << OrdemDaContagem();
    std::map<int, int> esperado;
    for (const Pedido& p : kPedidos)
        esperado[p.sequencial] = p.marchant;
    EXPECT_EQ(Contagens(), esperado);
}

} // namespace
} // namespace server::testing
