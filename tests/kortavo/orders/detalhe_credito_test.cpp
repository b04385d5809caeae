// The order header window's credit tests and the list's new-order defaults: card payments, a
// category that does not block, per-order and per-day limits, the replicated history reused, the
// update button, the defaults of a new order, a sequence that does not exist and the warnings.
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace kortavo::testing {
namespace {

// The tests here mostly share one pattern: limits and flags are written by SQL, the list and order
// 1003 are opened, and the window's checks are called directly with invented amounts. The SQL
// comes before the opening because the window reads the customer's credit position as it opens.
class DetalheCreditoTest : public DetalheFixture {};

// Both checks are first shown to refuse; then the charging type alone is changed to CT and both
// let far larger amounts through. Without the first pair the test could pass merely because no
// limit was in force.
TEST_F(DetalheCreditoTest, CardPaymentNeverExceedsCreditOrOrderLimit) {
    sessao->execute("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    sessao->execute(
        "UPDATE MORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, LIMITE_PEDIDO = 1 WHERE CODIGO_CLIENTE = 101");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_TRUE(d.UltrapassouLimiteCredito(1e9, false));
        // An argument of 0 still exceeds the limit of 1, so the argument is not the whole amount
        // compared.
        EXPECT_TRUE(d.UltrapassouLimitePedido(0));
        janela->MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->SetAsString("CT");
        EXPECT_FALSE(d.UltrapassouLimiteCredito(1e9, false));
        EXPECT_FALSE(d.UltrapassouLimitePedido(1e9));
        // The type set above leaves the record with an unsaved change; questions asked on leaving
        // are answered with no.
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
}

// The customer blocks as in the test above, but the category flag is not switched on, and that
// alone is enough to let 1e9 through.
TEST_F(DetalheCreditoTest, CategoryWithoutBlockingNeverRefusesOnCredit) {
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 101");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_FALSE(d.UltrapassouLimiteCredito(1e9, false));
        d.B_SairClick(d.B_Sair);
    });
}

// A negative limit and a zero one differ: -1 means no limit and ends the search, while 0 means
// none of its own and passes on to the head office's 500, which 1e6 exceeds.
TEST_F(DetalheCreditoTest, NegativeOrderLimitIgnoresTheNetworkLimit) {
    // 102 is the head office of 101 here, with a limit of 500 per order.
    sessao->execute(
        "UPDATE MORVA_FIN.CLIENTE SET CGC_MATRIZ = '22.333.444/0001-05', LIMITE_PEDIDO = -1 WHERE "
        "CODIGO_CLIENTE = 101");
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 500 WHERE CODIGO_CLIENTE = 102");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_FALSE(d.UltrapassouLimitePedido(1e6));
        d.B_SairClick(d.B_Sair);
    });
    // The same order and amount as before; the change from -1 to 0 is the whole difference.
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 0 WHERE CODIGO_CLIENTE = 101");
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_TRUE(d.UltrapassouLimitePedido(1e6));
        d.B_SairClick(d.B_Sair);
    });
}

// With no limit even 1e9 fits in the day. With 1000, already used up by the other orders, a single
// cent is too much.
TEST_F(DetalheCreditoTest, DayUsedUpByOtherOrdersExceedsAndNoDayLimitNever) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_FALSE(d.UltrapassouLimiteDia(1e9));
        d.B_SairClick(d.B_Sair);
    });
    // The other orders of the day already take more than 1000.
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 1000 WHERE CODIGO_CLIENTE = 101");
    Altera(1003, [&](DetalheEspiao& d) {
        // Closed so that the check cannot work from the position read when the window opened.
        d.Q_Credito_Cliente->Close();
        EXPECT_TRUE(d.UltrapassouLimiteDia(0.01));
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheCreditoTest, ReplicatedHistoryIsRefreshedOnceAndItsFiguresReused) {
    sessao->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1 WHERE CODIGO_EMPRESA = 1");
    Lista();
    // Cleared after the list has opened, so the count below covers the opening of the order alone.
    spy.Reset();
    Altera(1003, [&](DetalheEspiao& d) {
        auto chamadas = [&](const std::string& trecho) {
            int n = 0;
            for (const auto& s : spy.Statements())
                if (s.find(trecho) != std::string::npos) ++n;
            return n;
        };
        EXPECT_EQ(chamadas("ATUALIZA_HIST_CREDITO_CLIENTE"), 1);
        // From here the two checks must manage with the figures already loaded: neither the
        // procedure nor the replicated table may appear again.
        spy.Reset();
        d.UltrapassouLimiteCredito(0, false);
        d.UltrapassouLimiteCredito(0, false);
        EXPECT_EQ(chamadas("ATUALIZA_HIST_CREDITO_CLIENTE"), 0);
        EXPECT_EQ(chamadas("HISTORICO_LIMITE_CREDITO_RPL"), 0);
        d.B_SairClick(d.B_Sair);
    });
}

// ---- the replicated history's refresh: attempts, pauses, the flag, inside a save -----------------

class HistoricoReplicadoTest : public DetalheCreditoTest {
protected:
    void SetUp() override {
        DetalheCreditoTest::SetUp();
        sessao->execute(
            "UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1 WHERE CODIGO_EMPRESA = 1");
    }
    // Counts from the last spy.Reset(), so a test that resets in between counts its own calls and
    // not those of the opening.
    int Chamadas() {
        int n = 0;
        for (const auto& s : spy.Statements())
            if (s.find("ATUALIZA_HIST_CREDITO_CLIENTE") != std::string::npos) ++n;
        return n;
    }
    // Opens order 1003 with the pauses recorded instead of slept.
    void AbreComPausas(const std::function<void(DetalheEspiao&)>& script) {
        // The window is created first and shown last, because the refresh already runs during the
        // opening: the pause must be replaced, the spy cleared and the modal expectation
        // registered before AlteraRegistro.
        Lista();
        Vai(1003);
        DetalheEspiao& d = Cria();
        d.Pausa = [this](int ms) { pausas.push_back(ms); };
        spy.Reset();
        modals.Expect("F_DigitacaoPedidoDetalhe", [&d, script](rtl::TCustomForm&) {
            script(d);
            // Scripts that leave by B_Sair have already closed the window; for the others it is
            // cancelled here, or the modal would not end.
            if (d.Visible()) d.SetModalResult(rtl::mrCancel);
        });
        d.AlteraRegistro(*janela->MainTable);
    }
    // Milliseconds asked for, in order; nothing is actually waited.
    std::vector<int> pausas;
};

TEST_F(HistoricoReplicadoTest, FailingProcedureIsTriedThreeTimesWithAPauseAfterEach) {
    // Without the right to execute it, the procedure call itself fails, which is the case that
    // pauses between attempts.
    db->runScript("REVOKE EXECUTE ON MORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE FROM MORVA_USER");
    AbreComPausas([&](DetalheEspiao& d) {
        EXPECT_EQ(Chamadas(), 3);
        // Three pauses for three attempts: there is one after the last failure too.
        EXPECT_EQ(pausas, (std::vector<int>{1000, 1000, 1000}));
        // The position opens all the same, and the history is not tried again in this window.
        EXPECT_TRUE(d.Q_Credito_Cliente->Active());
        // The flag records that the refresh was attempted, not that it worked, so the call below
        // returns without trying again.
        EXPECT_TRUE(d.vExecutouAtualizacaoLimiteCredCliente);
        spy.Reset();
        d.AtualizaCreditoCliente();
        EXPECT_EQ(Chamadas(), 0);
    });
}

TEST_F(HistoricoReplicadoTest, NothingToUpdateIsTriedThreeTimesWithoutPause) {
    // The procedure can still be called but finds no row for the customer. That is retried like a
    // failure, yet without a pause, since nothing went wrong on the server.
    sessao->execute("DELETE FROM MORVA_FIN.LIMITE_CREDITO_CLIENTE WHERE CODIGO_CLIENTE = 101");
    AbreComPausas([&](DetalheEspiao&) {
        EXPECT_EQ(Chamadas(), 3);
        EXPECT_TRUE(pausas.empty());
    });
}

TEST_F(HistoricoReplicadoTest, UpdatedAtTheFirstAttemptAndAgainOnlyOnceTheFlagClears) {
    AbreComPausas([&](DetalheEspiao& d) {
        EXPECT_EQ(Chamadas(), 1);
        EXPECT_TRUE(pausas.empty());
        spy.Reset();
        d.AtualizaCreditoCliente();
        EXPECT_EQ(Chamadas(), 0);
        // Clearing the flag is what allows another refresh; closing or reopening the query is not
        // needed for it.
        d.vExecutouAtualizacaoLimiteCredCliente = false;
        d.AtualizaCreditoCliente();
        EXPECT_EQ(Chamadas(), 1);
        EXPECT_TRUE(d.vExecutouAtualizacaoLimiteCredCliente);
    });
}

// The refresh runs inside the save's transaction, so a refusal further on must roll back both. Two
// marks show it: a balance of 12345 and an empty update date, which a surviving refresh would have
// replaced.
TEST_F(HistoricoReplicadoTest, SaveRefusedAfterTheCreditCheckLeavesTheRefreshUndoneToo) {
    dialogs.AnswerAll(rtl::mrNo);
    // The representative's promotional ceiling, which the later check holds the order to.
    sessao->execute("INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, "
                    "DESCONTO_PROMOCIONAL_ATE) VALUES (1, 201, 1)");
    AbreComPausas([&](DetalheEspiao& d) {
        // Opening the window brought the history up to date (and committed it); start again from here.
        sessao->execute("UPDATE MORVA_FIN.LIMITE_CREDITO_CLIENTE SET SALDO_DEVEDOR = 12345, DATA_ATUALIZACAO = "
                        "NULL WHERE CODIGO_CLIENTE = 101");
        // The save's credit check refreshes the history inside the save's transaction...
        d.Q_Credito_Cliente->Close();
        // The flag was set by the opening; left set, the save would skip the refresh and the test
        // would prove nothing.
        d.vExecutouAtualizacaoLimiteCredCliente = false;
        rtl::TQuery& m = *janela->MainTable;
        m.FieldByName("VALOR_TOTAL")->SetAsFloat(m.FieldByName("VALOR_TOTAL")->AsFloat() + 1);
        m.FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-CREDITO");
        // ...and a later check refuses it.
        m.FieldByName("DESCONTO_PROMOCIONAL")->SetAsFloat(2);
        spy.Reset();
        EXPECT_THROW(d.B_GravaClick(d.B_Grava), rtl::EAbort);
        // Shows that the refresh really ran before the refusal; otherwise the unchanged balance
        // below would say nothing.
        EXPECT_EQ(Chamadas(), 1);
        // The refused save leaves the record in edit, so the user keeps what was typed.
        EXPECT_EQ(m.State(), rtl::dsEdit);
        d.B_SairClick(d.B_Sair);
    });
    // Read once the window has closed: the row still holds the old text and not "OC-CREDITO".
    EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText(), "S/N");
    EXPECT_EQ(Valor("SELECT SALDO_DEVEDOR FROM MORVA_FIN.LIMITE_CREDITO_CLIENTE WHERE CODIGO_CLIENTE = 101")
                  .asReal(),
              12345.0);
    EXPECT_TRUE(
        Valor("SELECT DATA_ATUALIZACAO FROM MORVA_FIN.LIMITE_CREDITO_CLIENTE WHERE CODIGO_CLIENTE = 101").isNull());
}

// The figures are compared both with the package's functions and with the seeded numbers, so an
// error shared by the window and the package would still show.
TEST_F(DetalheCreditoTest, LocalPositionComesFromTheFinancePackage) {
    sessao->execute("UPDATE MORVA_FIN.LIMITE_CREDITO_CLIENTE SET LIMITE_CREDITO = 8000, SALDO_DEVEDOR = 1500 "
                    "WHERE CODIGO_CLIENTE = 101");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        d.AtualizaCreditoCliente();
        rtl::TQuery& c = *d.Q_Credito_Cliente;
        ASSERT_TRUE(c.Active());
        EXPECT_EQ(c.FieldByName("VALOR_CREDITO_TOTAL")->AsFloat(),
                  Valor("SELECT MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(101) FROM DUAL").asReal());
        EXPECT_EQ(c.FieldByName("VALOR_CREDITO_TOTAL")->AsFloat(), 8000.0);
        EXPECT_EQ(c.FieldByName("VALOR_DEBITO_FINANCEIRO")->AsFloat(), 1500.0);
        const double pendentes =
            Valor("SELECT MORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(101, 0, 0) FROM DUAL").asReal();
        // A pending total of 0 would make the comparisons below hold even if it were left out.
        EXPECT_GT(pendentes, 0.0);
        EXPECT_DOUBLE_EQ(c.FieldByName("VALOR_DEBITO_PEDIDOS_PENDENTES")->AsFloat(), pendentes);
        // Available is limit plus tolerance, less debt and pending orders: with no tolerance and
        // 1000 pending, 8000 - 1500 - 1000 gives 5500.
        EXPECT_DOUBLE_EQ(c.FieldByName("VALOR_DISPONIVEL")->AsFloat(),
                         8000.0 + c.FieldByName("VALOR_TOLERANCIA_CTG")->AsFloat() - 1500.0 - pendentes);
        // The instalments of condition 1 fall due on the delivery date itself (0 days).
        EXPECT_EQ(c.FieldByName("VENCIMENTOS")->AsString(),
                  Valor("SELECT MORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(DATA_ENTREGA, "
                        "SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_EMPRESA) FROM MORVA_VEN.PEDIDO WHERE "
                        "SEQUENCIAL_PEDIDO = 1003")
                      .asText());
        // The comparison above would also pass with two empty strings.
        EXPECT_FALSE(c.FieldByName("VENCIMENTOS")->AsString().empty());
        d.B_SairClick(d.B_Sair);
    });
}

// Answering no ends it without a further message. Answering yes without a customer leads to the
// second message, so the question comes before the customer is checked.
TEST_F(DetalheCreditoTest, UpdateButtonAsksAndNeedsACustomer) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        dialogs.Expect(
            "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
            rtl::mrNo);
        d.btnAtualizaLimiteCreditoClick(d.btnAtualizaLimiteCredito);
        EXPECT_EQ(dialogs.Pending(), 0);
        janela->MainTable->FieldByName("CODIGO_CLIENTE")->Clear();
        dialogs.Expect(
            "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
            rtl::mrYes);
        dialogs.Expect("É necessário informar o cliente para poder atualizar a Situação !!");
        d.btnAtualizaLimiteCreditoClick(d.btnAtualizaLimiteCredito);
        EXPECT_EQ(dialogs.Pending(), 0);
        // Set after the expected dialogs are accounted for, to answer what leaving with a cleared
        // customer may ask.
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
}

// ---- a new order ---------------------------------------------------------------------------------

TEST_F(DetalheCreditoTest, NewOrderDefaults) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Novo([&](DetalheEspiao&) {
        rtl::TQuery& m = *janela->MainTable;
        EXPECT_EQ(m.State(), rtl::dsInsert);
        // The number is already there while the record is being inserted; NUMERO_PEDIDO below must
        // repeat it.
        const double seq = m.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        EXPECT_GT(seq, 0);
        struct Padrao {
            const char* campo;
            std::string valor;
        };
        for (const Padrao& p :
             {Padrao{"NUMERO_PEDIDO", rtl::FloatToStr(seq)}, Padrao{"CODIGO_EMPRESA", "1"},
              Padrao{"USUARIO_DIGITACAO", "GERENTE"}, Padrao{"SEQUENCIAL_REGIAO_VENDA", "0"},
              Padrao{"MERCADO", "I"}, Padrao{"SITUACAO", "A"}, Padrao{"ORDEM_CARREGAMENTO", "0"},
              Padrao{"TIPO_FRETE", "C"}, Padrao{"DESCONTO_PROMOCIONAL", "0"}, Padrao{"VALOR_FRETE", "0"},
              Padrao{"DISTRIBUICAO_REDE", "0"}, Padrao{"FECHADO", "0"}, Padrao{"SITUACAO_PED", "Incompleto"},
              Padrao{"COBRAR_FRETE_VENDA", "0"}, Padrao{"REENTREGA", "0"}, Padrao{"CODIGO_CLIENTE", ""},
              Padrao{"DESCRICAO_CARTAO_SITUACAO", "Aguardando geração do link."}}) {
            SCOPED_TRACE(p.campo);
            // A column the query does not carry is passed over, so the table checks the defaults
            // of those that exist.
            if (rtl::TField* f = m.FindField(p.campo)) {
                EXPECT_EQ(f->AsString(), p.valor);
            }
        }
        // A date's whole part is the day and its fraction the time; floor leaves the time of day
        // out of the comparison.
        EXPECT_EQ(std::floor(m.FieldByName("DATA_EMISSAO")->AsFloat()), std::floor(kPrimeiroMarco));
    });
}

// When the list's period begins a day after kPrimeiroMarco, the new order is dated by that
// beginning and not by kPrimeiroMarco as in the defaults test.
TEST_F(DetalheCreditoTest, PeriodStartingTomorrowGivesTheEmissionDate) {
    Lista();
    janela->ComboPeriodo->SetItemIndex(0);
    janela->Data->SetDate(rtl::TDateTime(std::floor(kPrimeiroMarco) + 1));
    dialogs.AnswerAll(rtl::mrNo);
    Novo([&](DetalheEspiao&) {
        EXPECT_EQ(std::floor(janela->MainTable->FieldByName("DATA_EMISSAO")->AsFloat()),
                  std::floor(kPrimeiroMarco) + 1);
    });
}

TEST_F(DetalheCreditoTest, OrderSequenceThatDoesNotExistInsertsNothing) {
    sessao->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET SQ_PEDIDO = 'MORVA_VEN.SQ_NAO_EXISTE' WHERE CODIGO_EMPRESA = 1");
    Lista();
    const auto antes = Valor("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO").asInteger();
    dialogs.AnswerAll(rtl::mrNo);
    // The window is created and called directly instead of through Novo, as the insertion must
    // fail before any window is shown.
    DetalheEspiao& d = Cria();
    try {
        d.NovoRegistro(*janela->MainTable);
        ADD_FAILURE() << "the insertion went through";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Sequence MORVA_VEN.SQ_NAO_EXISTE não existe!");
    }
    // The failure may leave the dataset in insert; cancelling drops the unfinished record before
    // the rows are counted again.
    if (janela->MainTable->State() == rtl::dsInsert) janela->MainTable->Cancel();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO").asInteger(), antes);
}

// With CONTROLA_NUMERACAO_PEDIDO on, opening a new order already writes its occurrence with status
// 0. The query runs while the order itself is still unsaved.
TEST_F(DetalheCreditoTest, OccurrenceRowExistsBeforeTheSave) {
    sessao->execute("UPDATE MORVA.CONFIG_MORVA SET CONTROLA_NUMERACAO_PEDIDO = 1");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Novo([&](DetalheEspiao&) {
        const double seq = janela->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = :S AND "
                        "STATUS_PEDIDO = 0",
                        {{"S", seq}})
                      .asInteger(),
                  1);
    });
}

TEST_F(DetalheCreditoTest, PendingAndFutureDeliveryWarnings) {
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, "
                    "EMITIR_ALERT_PEDIDO_DT_FUTURA = 1,"
                    " CANCELAR_AUT_PEDIDOS = 1 WHERE CODIGO_EMPRESA = 1");
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET DIAS_CANCELAMENTO_PEDIDO = 10 WHERE CODIGO_EMPRESA = 1");
    // One order serves both warnings: entered 3 days ago it counts as pending from an earlier day,
    // and its delivery in 2 days lies in the future.
    sessao->execute(
        "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'A', DATA_EMISSAO = TRUNC(SYSDATE) - 3, DATA_CRIACAO = "
        "TRUNC(SYSDATE) - 3, DATA_ENTREGA = TRUNC(SYSDATE) + 2 WHERE SEQUENCIAL_PEDIDO = 1008");
    Conecta("VENDAS");
    Lista();
    // The 12 days are the 2 left until delivery plus the 10 of DIAS_CANCELAMENTO_PEDIDO. Counting
    // from the emission date would give 7, so the case tells the two apart.
    dialogs.Expect(
        "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
        "infromações. Não havendo atualizações o pedido será cancelado em 12 dias!");
    dialogs.Expect(
        "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os "
        "pedidos para evitar futuros problemas!");
    Novo([&](DetalheEspiao&) {
        // Both warnings must have appeared by the time the window is open; the blanket answer
        // comes afterwards, so it cannot stand in for them.
        EXPECT_EQ(dialogs.Pending(), 0);
        dialogs.AnswerAll(rtl::mrNo);
    });
}

} // namespace
} // namespace kortavo::testing
