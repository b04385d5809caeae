// The order's item dataset: derived columns, the mix remainder, whether the order may be changed,
// the insert refusals, each post and delete applied at once with the rows that hang on the item,
// and which columns an item update writes.
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// Checks the item dataset of an order by running it inside the real detail window against a
// database and reading both sides. Tests change parameters or rows by SQL, then call Lista to open
// the list and Altera to open order 1003 and run a body on its detail window. Inside the body they
// drive Q_Item_Pedido or the order fields in MainTable, and compare field values, queued dialogs,
// sent statements and stored rows. List and detail share the order record, so bodies that edit
// MainTable cancel or reset it before closing. SQL preparation has to come before the items are
// opened, because the derived columns are read from the opened dataset.
class DetalheItensTest : public DetalheFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first because the sequence is read through Valor, which needs the
        // session. Each pass consumes one key, and the loop stops at the first draw of 50 or more,
        // so keys given to items posted later do not meet the demo ones.
        DetalheFixture::SetUp();
        // The demo items took the first keys by hand.
        while (Valor("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").asReal() < 50) {
        }
    }
    // Inserts straight by SQL, past the dataset's own checks and defaults. The row goes to order
    // 1003, not expedited, with the same number as quantity and original quantity. Extra columns
    // and their values are pasted in as text, so both strings must begin with a comma and list
    // their entries in the same order.
    void Item(int chave, int produto, double quantidade, double preco, const std::string& extra = "",
              const std::string& valores = "") {
        Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
              "SEQUENCIAL_PRODUTO, "
              "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO" +
                  extra + ") VALUES (:K, 1003, :P, :Q, :Q, :V, 0" + valores + ")",
              {{"K", chave}, {"P", produto}, {"Q", quantidade}, {"V", preco}});
    }
    // The condition is pasted into the statement as it stands, so callers pass complete SQL.
    int Conta(const std::string& tabela, const std::string& where) {
        return static_cast<int>(Valor("SELECT COUNT(*) FROM " + tabela + " WHERE " + where).asReal());
    }
    // Moves the dataset to the item and leaves it there, so later reads without a Locate see this
    // row. It uses EXPECT because ASSERT cannot be used in a function that returns a value; after
    // a failed Locate it still reads whichever row is current.
    double Campo(DetalheEspiao& d, int item, const char* campo) {
        EXPECT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", item));
        return d.Q_Item_Pedido->FieldByName(campo)->AsFloat();
    }
};

// Expected line total, weight and piece count of one item, keyed by the item number given to Item.
struct Derivado {
    int item;
    double valor, peso, pecas;
};

// The total is price times the quantity that counts for the kind of item. Item 103 has 3 units at
// 19.5 kg, so 58.5 kg at 2 gives 117, while plain unit item 104 is 4 at 7.25, or 29. Item 105 is
// charged for its 9.8 kg, giving 98, but still counts 10 pieces. Item 102, at 0.4 kg, counts as
// one whole piece.
TEST_F(DetalheItensTest, DerivedColumnsOfEachKindOfItem) {
    Item(101, 1, 10.5, 10);                               // weight item
    Item(102, 1, 0.4, 10);                                // below the average piece weight
    Item(103, 2, 3, 2, ", PESO_MEDIO_ESTOQUE", ", 19.5"); // unit item of a product sold by kg
    Item(104, 3, 4, 7.25);                                // plain unit item
    Item(105, 1, 10, 10, ", QUANTIDADE_PESO", ", 9.8");   // expedited by its weight
    Item(106, 3, 100, 1, ", ROTULO", ", 'CANCELADO'");    // cancelled
    // Item inserts EXPEDIDO as 0, so the expedited case has to be set afterwards. It must happen
    // before the items are opened.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 105");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        for (const Derivado& c :
             {Derivado{101, 105, 10.5, 10.5}, Derivado{102, 4, 0.4, 1}, Derivado{103, 117, 58.5, 3},
              Derivado{104, 29, 20, 4}, Derivado{105, 98, 9.8, 10}, Derivado{106, 100, 500, 100}}) {
            SCOPED_TRACE(c.item);
            EXPECT_DOUBLE_EQ(Campo(d, c.item, "VALOR_TOTAL"), c.valor);
            EXPECT_DOUBLE_EQ(Campo(d, c.item, "PESO_ITEM"), c.peso);
            EXPECT_DOUBLE_EQ(Campo(d, c.item, "QUANTIDADE_ITEM"), c.pecas);
        }
        // Item 4 of the demo (178) and all of the above but the cancelled one.
        EXPECT_DOUBLE_EQ(Campo(d, 101, "VALOR_TOTAL_GERAL_PEDIDO"), 178 + 105 + 4 + 117 + 29 + 98);
        // Reads the row where the last Campo call left the cursor, which is item 101, the one sold
        // by weight.
        EXPECT_EQ(d.Q_Item_Pedido->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "KG");
        // The gross weight takes the 3 units of item 103 at 20 kg each, so it adds 60 here and not
        // the 58.5 of the item's own weight column. The sum is 80.9, compared with a tolerance
        // because it is built from decimal fractions.
        EXPECT_NEAR(d.Q_Peso->FieldByName("PESO_BRUTO")->AsFloat(), 10.5 + 0.4 + 3 * 20 + 10, 1e-9);
        d.B_SairClick(d.B_Sair);
    });
}

// The configured foreign currency is 7. With the index at 7 the total is shown with three
// decimals, and with the index at 3 it falls back to two. Only the format changes: item 4 is worth
// 178 both times.
TEST_F(DetalheItensTest, ForeignCurrencyShowsTotalsWithThreeDecimals) {
    Valor("UPDATE MORVA.CONFIG_MORVA SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 7");
    Lista();
    for (auto [indice, formato] : {std::pair{7.0, "###,###0.000"}, std::pair{3.0, "#,###,###,##0.00"}}) {
        SCOPED_TRACE(indice);
        // The bindings are copied into named captures because a lambda cannot capture structured
        // bindings directly before C++20.
        Altera(1003, [&, indice = indice, formato = formato](DetalheEspiao& d) {
            vIndiceDolar = indice;
            // The items are opened again after the index changes, so that the display format is
            // chosen with the new value.
            d.AbreItens();
            EXPECT_EQ(d.Q_Item_Pedido->FieldByName("VALOR_TOTAL")->DisplayFormat, formato);
            EXPECT_DOUBLE_EQ(Campo(d, 4, "VALOR_TOTAL"), 178);
            d.B_SairClick(d.B_Sair);
        });
    }
    vIndiceDolar = 0;
}

// The remainder is the expected quantity less the total of the items, rounded to a whole number. A
// surplus of 2.5 gives 2 and 3.5 gives 4, where rounding halves up would give 3 and 4, so the
// first pair tells the two rules apart. An expected quantity one below the total gives 0 instead
// of -1.
TEST_F(DetalheItensTest, MixRemainderRoundsHalfToEvenAndNeverGoesNegative) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        janela->vExibirQtdeNegociadaMixProduto = true;
        const double total = d.Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat();
        for (auto [acima, resto] : {std::pair{2.5, 2.0}, std::pair{3.5, 4.0}, std::pair{-1.0, 0.0}}) {
            SCOPED_TRACE(acima);
            // Set relative to the current total, so the case does not depend on what the demo
            // items add up to. AbreItens then recalculates RESTANTE_MIX_PRODUTO on the order
            // record.
            janela->MainTable->FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(total + acima);
            d.AbreItens();
            EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), resto);
        }
        // The switch goes off and the edited quantity is discarded before closing, so the window
        // leaves without a pending change to the order.
        janela->vExibirQtdeNegociadaMixProduto = false;
        janela->MainTable->Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

// One order state: the fields to set on top of a neutral record, whether another order derives
// from this one, and the expected answer of alterarPedido.
struct Alteracao {
    const char* caso;
    std::vector<std::pair<const char*, rtl::Variant>> campos;
    bool derivados;
    bool resultado;
};

// One blocking field is enough for a refusal. A cancelled order is the exception only when it has
// DISTRIBUICAO_REDE set and a derived order exists; either one missing gives false. The last case
// adds a seal to that exception and is refused again, so the seal outranks it.
TEST_F(DetalheItensTest, WhetherTheOrderMayBeChangedInItsOrder) {
    Lista();
    const std::vector<Alteracao> casos = {
        {"aberto", {}, false, true},
        {"com lacre", {{"NUMERO_LACRE", "L-1"}}, false, false},
        {"de outro pedido", {{"SEQUENCIAL_PEDIDO_ORIGEM", 1001.0}}, false, false},
        {"fechado", {{"FECHADO", 1.0}}, false, false},
        {"faturado", {{"SITUACAO_PED", "Faturado"}}, false, false},
        {"refaturado", {{"PEDIDO_REFATURADO", 1.0}}, false, false},
        {"condição faturado", {{"CONDICAO_PEDIDO", "FATURADO"}}, false, false},
        {"cancelado", {{"CONDICAO_PEDIDO", "CANCELADO"}}, false, false},
        {"cancelado mestre sem derivados",
         {{"CONDICAO_PEDIDO", "CANCELADO"}, {"DISTRIBUICAO_REDE", 1.0}},
         false,
         false},
        {"cancelado mestre com derivados",
         {{"CONDICAO_PEDIDO", "CANCELADO"}, {"DISTRIBUICAO_REDE", 1.0}},
         true,
         true},
        {"mestre com derivados e lacre",
         {{"CONDICAO_PEDIDO", "CANCELADO"}, {"DISTRIBUICAO_REDE", 1.0}, {"NUMERO_LACRE", "L-2"}},
         true,
         false},
    };
    Altera(1003, [&](DetalheEspiao& d) {
        rtl::TQuery& m = *janela->MainTable;
        for (const Alteracao& c : casos) {
            SCOPED_TRACE(c.caso);
            // All fields used by the cases are put back to neutral first. Otherwise the seal of
            // the second case would still be there and make the later ones false for the wrong
            // reason.
            for (const char* f :
                 {"NUMERO_LACRE", "SEQUENCIAL_PEDIDO_ORIGEM", "SITUACAO_PED", "CONDICAO_PEDIDO"})
                m.FieldByName(f)->Clear();
            for (const char* f : {"FECHADO", "PEDIDO_REFATURADO", "DISTRIBUICAO_REDE"})
                m.FieldByName(f)->SetAsFloat(0);
            for (const auto& [f, v] : c.campos)
                m.FieldByName(f)->SetValue(v);
            // The derived order is removed on each pass and inserted only when the case wants it.
            // Two cases in a row want it, so without the delete the second insert would repeat
            // order 9901.
            sessao->execute("DELETE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9901");
            if (c.derivados)
                sessao->execute(
                    "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                    "SEQUENCIAL_PEDIDO_ORIGEM) VALUES (9901, 9901, 1, 1003)");
            EXPECT_EQ(d.alterarPedido(), c.resultado);
        }
        m.Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

// Both refusals are raised from Insert itself: a dialog is shown, then EAbort is thrown and no new
// row is left open. The expected dialog is queued before each attempt.
TEST_F(DetalheItensTest, InsertRefusedForABlockedRegistryOrAMixWithoutExpectedQuantity) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        janela->MainTable->FieldByName("SITUACAO_SINTEGRA")->SetAsString("B");
        dialogs.Expect("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz");
        EXPECT_THROW(d.Q_Item_Pedido->Insert(), rtl::EAbort);
        // Lifts the first refusal, so the next attempt gets as far as the mix check.
        janela->MainTable->FieldByName("SITUACAO_SINTEGRA")->SetAsString("H");
        janela->vExibirQtdeNegociadaMixProduto = true;
        janela->MainTable->FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(0);
        dialogs.Expect(
            "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por "
            "Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!");
        EXPECT_THROW(d.Q_Item_Pedido->Insert(), rtl::EAbort);
        janela->vExibirQtdeNegociadaMixProduto = false;
        for (const auto& c : dialogs.Calls())
            EXPECT_EQ(c.Request.Icon, rtl::mtError);
        // After two refused inserts the dataset is still browsing, with no half-started row.
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsBrowse);
        janela->MainTable->Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

// A new item of product 1 posted through the dataset.
void NovoItem(DetalheEspiao& d, double quantidade) {
    d.Q_Item_Pedido->Insert();
    d.Q_Item_Pedido->FieldByName("SEQUENCIAL_PRODUTO")->SetAsFloat(1);
    // The post's checks read the typed code and hold the price to the table's floor.
    d.Q_Item_Pedido->FieldByName("CODIGO_PRODUTO")->SetAsString("1001");
    d.Q_Item_Pedido->FieldByName("QUANTIDADE")->SetAsFloat(quantidade);
    d.Q_Item_Pedido->FieldByName("VALOR_UNITARIO")->SetAsFloat(60);
    d.Q_Item_Pedido->FieldByName("EXPEDIDO_ITEM")->SetAsFloat(0);
    // The row goes to the database with the post, and the cursor stays on it, so callers can read
    // the new key from the dataset right afterwards.
    d.Q_Item_Pedido->Post();
}

TEST_F(DetalheItensTest, PostedItemIsInTheDatabaseAtOnceWithItsDefaults) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        NovoItem(d, 7);
        const double chave = d.Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
        EXPECT_FALSE(d.Q_Item_Pedido->UpdatesPending());
        // Read by a separate query while the window is still open and the order has not been
        // saved, which shows that the item did not wait for the order's save.
        auto r =
            sessao->execute("SELECT QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, "
                            "DESCONTO, PRECO_CUSTO, DESATIVAR_CONTRATO, SEQUENCIAL_TABELA_PRECO "
                            "FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :K",
                            {{"K", chave}});
        ASSERT_EQ(r.result.rows.size(), 1u);
        const auto& l = r.result.rows[0];
        EXPECT_DOUBLE_EQ(l[0].asReal(), 7);
        // NovoItem never sets the original quantity; the 7 is taken from the quantity. The unit,
        // shipping mode, discount, cost and contract flag checked below are likewise filled in by
        // the dataset.
        EXPECT_DOUBLE_EQ(l[1].asReal(), 7);
        EXPECT_EQ(l[2].asText(), "U");
        EXPECT_EQ(l[3].asText(), "L");
        EXPECT_DOUBLE_EQ(l[4].asReal(), 0);
        EXPECT_DOUBLE_EQ(l[5].asReal(), 0);
        EXPECT_DOUBLE_EQ(l[6].asReal(), 0);
        EXPECT_TRUE(l[7].isNull());
        // The order is not marked for distribution in this test, so the item gets no distribution
        // row. The key is a double and becomes text with decimals, which still compares equal in
        // SQL.
        EXPECT_EQ(
            Conta("MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE", "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(chave)),
            0);
        d.B_SairClick(d.B_Sair);
    });
}

// The first item of a distributed order gets a row with blank customers, having nothing to copy.
// The second copies the customers already entered for the order, here 101 in column 1 and 104 in
// column 50.
TEST_F(DetalheItensTest, DistributionRowOfANewItemWithAndWithoutOtherRows) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        janela->MainTable->FieldByName("DISTRIBUICAO_REDE")->SetAsFloat(1);
        NovoItem(d, 1);
        const int primeiro = d.Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsInteger();
        const std::string onde = "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(primeiro);
        EXPECT_EQ(Conta("MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE", onde), 1);
        EXPECT_EQ(Conta("MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE", onde + " AND CODIGO_CLIENTE_1 IS NULL AND "
                                                                     "CODIGO_CLIENTE_50 IS NULL"),
                  1);
        // Filled in by SQL between the two inserts, so the second item has a row with customers to
        // copy from.
        Valor("UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_1 = 101, CODIGO_CLIENTE_50 = 104 "
              "WHERE " +
              onde);
        NovoItem(d, 2);
        const std::string segundo =
            "SEQUENCIAL_ITEM_PEDIDO = " + d.Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsString();
        EXPECT_EQ(Conta("MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
                        segundo + " AND CODIGO_CLIENTE_1 = 101 AND CODIGO_CLIENTE_50 = 104"),
                  1);
        // Posting the item again keeps its one row.
        d.Q_Item_Pedido->Edit();
        d.Q_Item_Pedido->FieldByName("QUANTIDADE")->SetAsFloat(3);
        d.Q_Item_Pedido->Post();
        EXPECT_EQ(Conta("MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE", segundo), 1);
        // The distribution mark was set only in the open record, and is put back before the window
        // closes.
        janela->MainTable->FieldByName("DISTRIBUICAO_REDE")->SetAsFloat(0);
        d.B_SairClick(d.B_Sair);
    });
}

// One row is hung on item 4 in each of five tables before the window opens. Deleting the item in
// the dataset must clear all five as well as the item, with no save of the order.
TEST_F(DetalheItensTest, DeletingAnItemLeavesNoRowThatHangsOnIt) {
    const std::string item = "SEQUENCIAL_ITEM_PEDIDO = 4";
    Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO) "
          "VALUES (1, 4)");
    Valor("INSERT INTO MORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (4, 1)");
    Valor("INSERT INTO MORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET) VALUES (4, 1)");
    Valor("INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO) VALUES "
          "(1, 4)");
    Valor("INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
          "SEQUENCIAL_ITEM_PEDIDO) "
          "VALUES (1, 4)");
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        // A failed ASSERT leaves only this lambda; the counts after Altera still run and would
        // then fail too.
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 4));
        d.Q_Item_Pedido->Delete();
        d.B_SairClick(d.B_Sair);
    });
    for (const char* t : {"MORVA_VEN.ITEM_PEDIDO", "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO",
                          "MORVA_VEN.ITEM_RESERVA_CAIXA", "MORVA_VEN.ITEM_RESERVA_PALLET",
                          "MORVA_VEN.CRITERIO_EXPEDICAO", "MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE"})
        EXPECT_EQ(Conta(t, item), 0) << t;
}

// Returns the first matching statement in sending order, or an empty string when none was sent,
// which the caller reports as a failure.
std::string UpdateDoItem(const std::vector<std::string>& enviados) {
    for (const auto& s : enviados)
        if (s.find("UPDATE MORVA_VEN.ITEM_PEDIDO") != std::string::npos) return s;
    return "";
}

// The switch selects between two column sets. Off, the update writes QUANTIDADE_EXPEDIDO and
// neither the commission nor QUANTIDADE_ORIGINAL; on, it is the other way round. The customer's
// product code and the note are written in both cases.
TEST_F(DetalheItensTest, ItemUpdateWritesTheCommissionOnlyWithTheSwitch) {
    for (int chave : {0, 1}) {
        SCOPED_TRACE(chave);
        Valor("UPDATE MORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = :A WHERE CODIGO_EMPRESA = 1",
              {{"A", chave}});
        // The second pass must not reuse windows built under the old parameter. The detail window
        // is freed before the list window it works on, and the pointers are cleared so that Lista
        // and Altera start afresh.
        if (janela != nullptr) {
            if (detalhe != nullptr) rtl::Free(detalhe);
            detalhe = nullptr;
            rtl::Free(janela);
            janela = nullptr;
        }
        Lista();
        Altera(1003, [&](DetalheEspiao& d) {
            ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 4));
            // Forgets what opening and locating sent, so the update found below comes from this
            // post.
            spy.Reset();
            d.Q_Item_Pedido->Edit();
            d.Q_Item_Pedido->FieldByName("CODIGO_PRODUTO_CLIENTE")
                ->SetAsString("CLI-" + std::to_string(chave));
            d.Q_Item_Pedido->FieldByName("OBSERVACAO")->SetAsString("obs " + std::to_string(chave));
            d.Q_Item_Pedido->FieldByName("COMISSAO")->SetAsFloat(3);
            d.Q_Item_Pedido->Post();
            const std::string update = UpdateDoItem(spy.Statements());
            ASSERT_FALSE(update.empty());
            EXPECT_EQ(update.find("COMISSAO = ") != std::string::npos, chave == 1);
            EXPECT_EQ(update.find("QUANTIDADE_ORIGINAL") != std::string::npos, chave == 1);
            EXPECT_EQ(update.find("QUANTIDADE_EXPEDIDO") != std::string::npos, chave == 0);
            d.B_SairClick(d.B_Sair);
        });
        EXPECT_EQ(Valor("SELECT CODIGO_PRODUTO_CLIENTE FROM MORVA_VEN.ITEM_PEDIDO WHERE " +
                        std::string("SEQUENCIAL_ITEM_PEDIDO = 4"))
                      .asText(),
                  "CLI-" + std::to_string(chave));
        EXPECT_EQ(
            Valor("SELECT OBSERVACAO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 4").asText(),
            "obs " + std::to_string(chave));
        // The 3 typed in the dataset is stored only with the switch on. NVL makes a commission
        // that was never filled read as 0.
        EXPECT_DOUBLE_EQ(
            Valor("SELECT NVL(COMISSAO, 0) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 4")
                .asReal(),
            chave == 1 ? 3 : 0);
    }
}

} // namespace
} // namespace kortavo::testing
