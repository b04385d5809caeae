// Cancelling an order and moving it to another company through MORVA_VEN.PKG_PEDIDO, called with
// arguments by name as the order dialogs call them: what is written, and the refusals in order.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace server::testing {
namespace {

// Runs the cancel and move procedures against five seeded orders, one for each state that matters,
// and reads the tables back to see what changed. The accepted calls are checked through text(),
// which turns a whole row into one string joined with bars. The refused calls are checked by error
// number, by the start of the message and by the rows left as they were. Both call texts carry
// their own COMMIT, which is reached only when the procedure returns without raising.
const char* const kCancela =
    "/*PRG# 0263*/ BEGIN MORVA_VEN.PKG_PEDIDO.CANCELAR(sequencial_pedido => :PEDIDO, data => :DATA, "
    "sequencial_motivo => :MOTIVO); COMMIT; END;";
const char* const kMove =
    "BEGIN MORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(SEQUENCIAL_PEDIDO_ORIGEM => :PEDIDO, "
    "CODIGO_EMPRESA_DESTINO => :DESTINO); COMMIT; END;";

class OrderCancelMove : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        // All five orders belong to company 1, so company 2 is a valid destination and company 1
        // gives the own-company refusal. The items of order 10 are worth 3 * 20 + 4.5 * 11.25 =
        // 110.625, the sum the move test expects on the copy.
        for (const char* sql : {
                 "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz')",
                 "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial')",
                 // 10 open, 11 cancelled, 12 on a load list, 13 invoiced with a live invoice, 14 with a
                 // cancelled one; item keys 1 and 2 taken so that the sequence must skip them.
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "SITUACAO, FECHADO, PEDIDO_CLIENTE) VALUES (10, 510, 1, 7, 'A', 1, 'OC-1')",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO) "
                 "VALUES (11, 511, 1, 'C')",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, "
                 "SEQUENCIAL_ROMANEIO) VALUES (12, 512, 1, 'A', 3)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO) "
                 "VALUES (13, 513, 1, 'F')",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO) "
                 "VALUES (14, 514, 1, 'F')",
                 "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                 "SITUACAO) VALUES (1, 1, 13, 'N')",
                 "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                 "SITUACAO) VALUES (2, 1, 14, 'C')",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "QUANTIDADE, VALOR_UNITARIO) VALUES (1, 10, 5, 3, 20)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "QUANTIDADE, VALOR_UNITARIO) VALUES (2, 10, 6, 4.5, 11.25)",
             })
            run(sql);
        // Committed so that undoing a refused call cannot take the seeded rows with it.
        session->commit();
    }
    // Lets counts and texts be compared in the same way: an integer is written in decimal, other
    // kinds go through asText. A null comes back as "", so the two cannot be told apart here.
    std::string text(const std::string& sql) {
        const Value v = scalar(sql);
        if (v.isNull()) return "";
        return v.kind() == Value::Kind::Integer ? std::to_string(v.asInteger()) : v.asText();
    }
};

TEST_F(OrderCancelMove, CancellingByNameWritesDateUserAndReason) {
    // Order 14 is invoiced, but its only invoice is cancelled, so the cancellation goes through.
    // The date is passed as null and the procedure has to fill it in: NVL2 below gives D for a
    // date and - for none.
    run(kCancela, {{"PEDIDO", 14}, {"DATA", Value()}, {"MOTIVO", 3}});
    EXPECT_EQ(text("SELECT SITUACAO || '|' || USUARIO_CANCELAMENTO || '|' || SEQUENCIAL_MOTIVO_CANCELAMENTO || '|' "
                   "|| NVL2(DATA_CANCELAMENTO, 'D', '-') FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 14"),
              "C|MORVA|3|D");
    // By name in any order, the date given.
    run("BEGIN MORVA_VEN.PKG_PEDIDO.CANCELAR(sequencial_motivo => 2, data => DATE '2024-03-05', "
        "sequencial_pedido => 10); END;");
    // The block above has no COMMIT; the change is visible because the same session reads it back.
    EXPECT_EQ(text("SELECT TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY') || '|' || SEQUENCIAL_MOTIVO_CANCELAMENTO "
                   "FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"),
              "05/03/2024|2");
}

TEST_F(OrderCancelMove, CancellingRefusesAndWritesNothing) {
    struct Caso {
        const char* name;
        int pedido;
        const char* texto;
    };
    for (const Caso& c : {Caso{"unknown order", 99, "ORA-20001: Pedido não encontrado!"},
                          Caso{"already cancelled", 11, "ORA-20001: Pedido já está cancelado!"},
                          Caso{"live invoice", 13, "ORA-20001: Pedido possui nota fiscal não cancelada!"}}) {
        std::string erro;
        // errorOf gives the number without its sign, 20001 for ORA-20001, and puts the full
        // message in erro.
        EXPECT_EQ(errorOf(kCancela, {{"PEDIDO", c.pedido}, {"DATA", Value()}, {"MOTIVO", 2}}, &erro), 20001) << c.name;
        // rfind with position 0 can match only at the start, so this is a starts-with test; the
        // rest of the message may hold the call stack.
        EXPECT_EQ(erro.rfind(c.texto, 0), 0u) << c.name << ": " << erro;
        // The stack line shows that the refusal was raised inside the package and not by the
        // calling block.
        EXPECT_NE(erro.find("ORA-06512: at \"MORVA_VEN.PKG_PEDIDO\""), std::string::npos) << c.name;
    }
    EXPECT_EQ(text("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 13"), "F");
}

TEST_F(OrderCancelMove, AnUnknownArgumentNameIsRefused) {
    // Any error will do, since the point is that a wrong name does not reach the order; its state
    // is read next.
    EXPECT_NE(errorOf("BEGIN MORVA_VEN.PKG_PEDIDO.CANCELAR(pedido => 10); END;"), 0);
    EXPECT_EQ(text("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "A");
}

TEST_F(OrderCancelMove, MovingCancelsTheOrderAndRecreatesItWithItsItemsInTheDestination) {
    run(kMove, {{"PEDIDO", 10}, {"DESTINO", 2}});
    EXPECT_EQ(text("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "C");
    // COUNT is 1, so every MAX is simply the value of the single new order: company 2, the
    // customer, closed flag and customer order number of order 10, and state A although the
    // original is now C.
    EXPECT_EQ(text("SELECT COUNT(*) || '|' || MAX(CODIGO_EMPRESA) || '|' || MAX(CODIGO_CLIENTE) || '|' || "
                   "MAX(SITUACAO) || '|' || MAX(FECHADO) || '|' || MAX(PEDIDO_CLIENTE) FROM MORVA_VEN.PEDIDO "
                   "WHERE SEQUENCIAL_PEDIDO_ORIGEM = 10"),
              "1|2|7|A|1|OC-1");
    // The sum shows a decimal comma because the number is turned into text by the concatenation.
    // The lowest new key is 3, as 1 and 2 belong to the items of order 10.
    EXPECT_EQ(text("SELECT COUNT(*) || '|' || SUM(I.QUANTIDADE * I.VALOR_UNITARIO) || '|' || "
                   "MIN(I.SEQUENCIAL_ITEM_PEDIDO) FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PEDIDO P "
                   "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PEDIDO_ORIGEM = 10"),
              "2|110,625|3");
    // The items are copied, not moved: the cancelled order keeps its own two.
    EXPECT_EQ(text("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "2");
}

TEST_F(OrderCancelMove, MovingRefusesInOrderAndWritesNothing) {
    struct Caso {
        const char* name;
        int pedido;
        int destino;
        const char* texto;
    };
    // Each case breaks a single rule and leaves the other argument valid, so the message expected
    // can come from that rule alone.
    for (const Caso& c : {Caso{"unknown order", 99, 2, "Pedido não encontrado!"},
                          Caso{"unknown company", 10, 9, "Empresa destino não encontrada!"},
                          Caso{"own company", 10, 1, "A empresa destino deve ser diferente da empresa do pedido!"},
                          Caso{"cancelled", 11, 2, "Pedido cancelado não pode ser movido!"},
                          Caso{"on a load list", 12, 2, "Pedido em romaneio não pode ser movido!"}}) {
        std::string erro;
        EXPECT_EQ(errorOf(kMove, {{"PEDIDO", c.pedido}, {"DESTINO", c.destino}}, &erro), 20001) << c.name;
        EXPECT_EQ(erro.rfind(std::string("ORA-20001: ") + c.texto, 0), 0u) << c.name << ": " << erro;
    }
    // Still the five seeded orders, so no refused move left a copy behind; order 10, the target of
    // two of the cases, is still open.
    EXPECT_EQ(text("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO"), "5");
    EXPECT_EQ(text("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "A");
}

} // namespace
} // namespace server::testing
