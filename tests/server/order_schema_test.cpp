// The supporting order-entry tables: present after installation, reservation keys given by the
// database.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace server::testing {
namespace {

// Installs the schema for each test and checks that supporting objects can be used, not what they
// hold. The first test goes through lists of table and sequence names and runs a small query on
// each, taking error code 0 as success. The second inserts reservations without their key columns
// and reads back the keys that were filled in.
class OrderSchema : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
    }
};

TEST_F(OrderSchema, SupportingTablesAreReadable) {
    // COUNT(*) returns a row for an empty table too, so the check needs no data: it fails only if
    // the table is absent or cannot be read. The names are qualified with their schema, so a table
    // created under another owner would fail as well. The failing name is printed, and the loop
    // goes on to the rest.
    for (const char* table : {"MORVA_FIN.CLIENTE_TABELA_PRECO",
                              "MORVA_FIN.CONDICAO_SITUACAO",
                              "MORVA_FIN.TIPO_COMISSAO",
                              "MORVA_FIN.CONTA_CORRENTE_AGENTE",
                              "MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE",
                              "MORVA_FIN.LIMITE_SOLICITACAO",
                              "MORVA_FIN.LOCAL_ENTREGA",
                              "MORVA_FIN.OCORRENCIA_CLIENTE",
                              "MORVA_FIS.MODALIDADE_FRETE_NFE",
                              "MORVA_MAT.ESTADO",
                              "MORVA_MAT.ENDERECO_ALMOXARIFADO",
                              "MORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL",
                              "MORVA_MAT.ITEM_ENTRADA",
                              "MORVA_MAT.INUTILIZACAO_NFE",
                              "MORVA_PCP.PALLET",
                              "MORVA_PCP.LOTE_ENTRADA",
                              "MORVA_VEN.TABELA_PRECO_REPRESENTANTE",
                              "MORVA_VEN.TABELA_PRECO_CONDICAO",
                              "MORVA_VEN.OCORRENCIA_TABELA_PRECO",
                              "MORVA_VEN.PARCELA_CONDICAO",
                              "MORVA_VEN.COMPOSICAO",
                              "MORVA_VEN.ITEM_GRUPO_ICMS",
                              "MORVA_VEN.CAMPANHA_FIFO",
                              "MORVA_VEN.EQUIPE_VENDA_MEMBRO",
                              "MORVA_VEN.SECAO_COMERCIAL_CLIENTE",
                              "MORVA_VEN.DISPONIBILIDADE_VENDA",
                              "MORVA_VEN.DISPONIBILIDADE_PRODUTO",
                              "MORVA_VEN.DISPONIBILIDADE_REGIAO",
                              "MORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA",
                              "MORVA_VEN.FAIXA_LIBERACAO_PRECO",
                              "MORVA_VEN.FAIXA_LIBERACAO_PRECO_USER",
                              "MORVA_VEN.LIBERACAO_PRECO_PRODUTO",
                              "MORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL",
                              "MORVA_VEN.MOTIVO_CANCELAMENTO",
                              "MORVA_VEN.OCORRENCIA_PEDIDO",
                              "MORVA_VEN.CRITERIO_EXPEDICAO",
                              "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO",
                              "MORVA_VEN.ITEM_RESERVA_CAIXA",
                              "MORVA_VEN.ITEM_RESERVA_PALLET",
                              "MORVA_VEN.LOTE_SEPARACAO_OCORRENCIA"})
        EXPECT_EQ(errorOf(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // Asking for NEXTVAL proves that the sequence exists and may be used, but it also takes a
    // number from it. A test that counted on the first value of one of these would have to run on
    // its own installation.
    for (const char* sequence :
         {"MORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE", "MORVA_FIN.SQ_LIMITE_SOLICITACAO",
          "MORVA_FIN.SQ_OCORRENCIA_CLIENTE", "MORVA_FIN.SQ_CREDITO_CLIENTE", "MORVA_MAT.SQ_INUTILIZACAO_NFE",
          "MORVA_VEN.SQ_LIBERACAO_PRECO_PRODUTO", "MORVA_VEN.SQ_OCORRENCIA_PEDIDO",
          "MORVA_VEN.SQ_CRITERIO_EXPEDICAO", "MORVA_VEN.SQ_ITEM_PEDIDO_EXPORTACAO"})
        EXPECT_EQ(errorOf(std::string("SELECT ") + sequence + ".NEXTVAL FROM DUAL"), 0) << sequence;
}

TEST_F(OrderSchema, ReservationKeysComeFromTheDatabase) {
    // ID_ITEM_RESERVA_CAIXA is left out on purpose in both inserts. The two rows share the same
    // order item and differ in the lot, so the item alone does not identify a reservation.
    run("INSERT INTO MORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (1, 10)");
    run("INSERT INTO MORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (1, 11)");
    run("INSERT INTO MORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, QUANTIDADE_RESERVADA) "
        "VALUES (1, 20, 5)");
    // Compares the two keys with each other and not with fixed numbers: a difference of 1 means
    // distinct, consecutive keys, wherever the numbering starts.
    EXPECT_EQ(scalar("SELECT MAX(ID_ITEM_RESERVA_CAIXA) - MIN(ID_ITEM_RESERVA_CAIXA) FROM "
                     "MORVA_VEN.ITEM_RESERVA_CAIXA")
                  .asInteger(),
              1);
    // With a single pallet row there is nothing to compare, so it is enough that the key was
    // filled in.
    EXPECT_FALSE(scalar("SELECT ID_ITEM_RESERVA_PALLET FROM MORVA_VEN.ITEM_RESERVA_PALLET").isNull());
}

} // namespace
} // namespace server::testing
