// The distribution page of a chain order and its stores dialog: column captions, the quantity
// check at 3 decimals, rows completed and aligned on refresh, and the stores ticked, refused,
// placed in free columns, taken away and all removed.
#include "kortavo/items/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

using testsupport::PickRow;

// The same text reaches a test by two roads. A refused cell edit carries it as the exception's
// message, and a refused posting shows it in a dialog. Both are compared whole, so a change of a
// single character in the page's text fails the tests.
const std::string kExcedido =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por "
    "favor verifique.";
const std::string kBloqueado = "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.";
const std::string kLimite =
    "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";
// The head office number of the demo order's customer (101).
const std::string kMatriz = "'11.222.333/0001-81'";

// A test seeds stores, blocks, items and distribution rows through the helpers first and only then
// calls Janela, because the window reads them when it opens. Destinos runs inside a Janela script
// and opens the second, modal window from the page. Results are mostly read back with SQL through
// N, Coluna and ColunaDaLoja, so they show what was written and not only what the screen holds.
class DetalheDistribuicaoTest : public DetalheFixture {
protected:
    void Exec(const std::string& sql) { sessao->execute(sql); }

    // NULL comes back as 0, so an expectation of 0 is met by an empty column as well as by a
    // stored zero.
    double N(const std::string& sql) {
        const server::Value v = Valor(sql);
        return v.isNull() ? 0 : v.asReal();
    }

    bool Nulo(const std::string& sql) { return Valor(sql).isNull(); }

    // A store of the customer's chain.
    void Loja(int codigo, const std::string& fantasia, const std::string& razao = "") {
        // The head office number joins the store to the chain of customer 101; kMatriz already
        // carries its SQL quotes. The store's own CGC is just its code, and the company name falls
        // back to the trade name plus " Ltda".
        Exec("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ) "
             "VALUES (" +
             std::to_string(codigo) + ", '" + (razao.empty() ? fantasia + " Ltda" : razao) + "', '" +
             fantasia + "', '" + std::to_string(codigo) + "', " + kMatriz + ")");
    }

    void Bloqueio(int codigo, const std::string& tipo, int id, const std::string& data) {
        // The type is "B" for a block and "D" for its lifting. Several entries may be given for
        // one store, and the blocked-store test relies on the one with the latest date deciding.
        Exec("INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
             "TIPO) VALUES (" +
             std::to_string(id) + ", " + std::to_string(codigo) + ", TO_DATE('" + data +
             "', 'DD/MM/YYYY'), '" + tipo + "')");
    }

    // The distribution row of an item with the columns given ("CODIGO_CLIENTE_1", "501", ...); its
    // key stays clear of the ones the sequence hands out.
    void Linha(int id, int item, const std::vector<std::pair<std::string, std::string>>& colunas = {}) {
        // Names and values grow in step, each with a leading comma, so they continue the three
        // fixed columns. {"CODIGO_CLIENTE_1", "501"} adds ", CODIGO_CLIENTE_1" to one list and ",
        // 501" to the other; with no columns both stay empty and the statement is still valid.
        std::string nomes, valores;
        for (const auto& [c, v] : colunas) {
            nomes += ", " + c;
            valores += ", " + v;
        }
        // An id of 1 gives the key 9001. The row belongs to order 1003 whatever item is passed, so
        // the item should be one of that order.
        Exec(
            "INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_ITEM_PEDIDO" +
            nomes + ") VALUES (" + std::to_string(9000 + id) + ", 1003, " + std::to_string(item) + valores +
            ")");
    }

    void Item(int chave, double quantidade) {
        Exec("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO) VALUES (" +
             std::to_string(chave) + ", 1003, 3, " + std::to_string(quantidade) + ", " +
             std::to_string(quantidade) + ", 89, 0)");
    }

    // Meant for an item with a single distribution row. A column without a store or quantity reads
    // as 0.
    double Coluna(int item, const std::string& coluna) {
        return N("SELECT NVL(" + coluna +
                 ", 0) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE "
                 "SEQUENCIAL_ITEM_PEDIDO = " +
                 std::to_string(item));
    }

    // The chain order 1003 open in its window.
    void Janela(const std::function<void(DetalheEspiao&)>& script) {
        // The order must be marked as a chain order before the list and window load it, since the
        // distribution page depends on this mark.
        Exec("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1003");
        Lista();
        Altera(1003, [&](DetalheEspiao& d) {
            // A failed ASSERT inside the script returns from the script only, so the lines below
            // still run and the window can close.
            script(d);
            // The script may leave an edit pending. Cancelling it and setting both flags lets the
            // window close without a question that no test has announced.
            d.exibeMensagem = false;
            d.permiteFechar = true;
            if (d.MainTable->State() != rtl::dsBrowse) d.MainTable->Cancel();
        });
    }

    // The stores dialog from the "Destinos" button; the script confirms or leaves it.
    void Destinos(DetalheEspiao& d, const std::function<void(TF_DigitacaoPedidoDetalhesRedeLojas&)>& script) {
        // The handler has to be registered before the click: the dialog is modal, so the click
        // does not return until the dialog is closed.
        modals.Expect("F_DigitacaoPedidoDetalhesRedeLojas", [&](rtl::TCustomForm& f) {
            auto& lojas = dynamic_cast<TF_DigitacaoPedidoDetalhesRedeLojas&>(f);
            script(lojas);
            // A script that pressed a closing button has already set a result, which must be kept.
            // Otherwise the dialog is cancelled here, or its modal loop would not end.
            if (lojas.Visible() && lojas.ModalResult() == rtl::mrNone) lojas.SetModalResult(rtl::mrCancel);
        });
        d.PageControl1->SetActivePage(d.tabDistribuicaoRede);
        testsupport::Click(*d.btnDestinos);
        // Nothing pending means the dialog really opened; without this a script that never ran
        // would pass unnoticed.
        EXPECT_EQ(modals.Pending(), 0);
    }

    // Ticks or unticks a store as a click on its box would.
    static void Marca(TF_DigitacaoPedidoDetalhesRedeLojas& f, int loja, double valor) {
        rtl::TcxGridDBTableView& v = *f.cxGridRedesLojasDBTV;
        // A position among the shown rows, which is what PickRow takes, and not a record number of
        // the dataset. A store that isn't listed gives -1 and stops the helper at the next line.
        const int linha = LinhaDe(v, loja);
        ASSERT_GE(linha, 0) << loja;
        PickRow(v, linha);
        v.EditCell(f.cxGridRedesLojasDBTVSELECIONADO, rtl::Variant(valor));
    }

    static double Marcada(TF_DigitacaoPedidoDetalhesRedeLojas& f, int loja) {
        // Reads the dataset and not the grid cell, so an undone tick is checked in the data
        // itself. Locate moves the dialog's current row to the store.
        EXPECT_TRUE(f.Q_RedesLojas->Locate("CODIGO_CLIENTE", loja));
        return f.Q_RedesLojas->FieldByName("SELECIONADO")->AsFloat();
    }

    // The column that holds a store on every distribution row of the order; 0 when none, -1 when
    // the rows disagree or it holds two.
    int ColunaDaLoja(int loja) {
        const std::string linhas = " FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, MORVA_VEN.ITEM_PEDIDO I "
                                   "WHERE I.SEQUENCIAL_ITEM_PEDIDO = "
                                   "D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = 1003";
        // Every distribution row of the order must hold the store in the same column, so each
        // column's count is compared with this total. With two rows, a store in column 2 of both
        // counts 2 and gives 2; a store in only one of them counts 1 and gives -1.
        const double total = N("SELECT COUNT(*)" + linhas);
        int achada = 0;
        for (int i = 1; i <= 50; ++i) {
            const double n = N("SELECT COUNT(*)" + linhas + " AND D.CODIGO_CLIENTE_" + std::to_string(i) +
                               " = " + std::to_string(loja));
            if (n == 0) continue;
            // The second half catches a store found complete in two columns: the first one has
            // already set achada.
            if (n != total || achada != 0) return -1;
            achada = i;
        }
        return achada;
    }

    static int LinhaDe(rtl::TcxCustomGridTableView& v, int loja) {
        // Records(i) follows the order shown, so the value is fetched through its RecordIndex; the
        // two orders may differ when the grid is sorted.
        for (int i = 0; i < v.RecordCountShown(); ++i)
            if (v.DataController().FieldValue(v.Records(i).RecordIndex, "CODIGO_CLIENTE").AsFloat() == loja)
                return i;
        return -1;
    }
};

// ---- the grid ------------------------------------------------------------------------------------

TEST_F(DetalheDistribuicaoTest, ColumnsOfTheStoresInUseShowCodeAndTheFirstElevenCharactersOfTheTradeName) {
    Loja(501, "Açougue Vila Nova");
    Loja(503, "Bom Corte");
    // Column 2 is left out on purpose. The visible columns must be 1 and 3, the ones with a store,
    // and not simply the first two.
    Linha(1, 4, {{"CODIGO_CLIENTE_1", "501"}, {"CODIGO_CLIENTE_3", "503"}});
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        auto& v = *d.cxGridDistribuicaoRedeDBBTV;
        // The cut counts characters, not bytes. "Açougue Vil" has eleven characters, but in UTF-8
        // the "ç" takes two bytes, so a cut at eleven bytes would end in "Vi". A carriage return
        // parts the code from the name.
        EXPECT_EQ(d.colunasDistribuicao[0]->Caption, "501\rAçougue Vil");
        EXPECT_EQ(d.colunasDistribuicao[2]->Caption, "503\rBom Corte");
        // The vector starts at 0 and the columns at 1, so indexes 0 and 2 stand for columns 1 and
        // 3.
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(d.colunasDistribuicao[static_cast<std::size_t>(i)]->Visible, i == 0 || i == 2) << i + 1;
        EXPECT_TRUE(v.Bands()[1].Visible);
        EXPECT_EQ(v.Bands()[1].Width, 160);
        EXPECT_EQ(v.Bands()[0].Width, 531);
        EXPECT_FALSE(v.OptionsView.ColumnAutoWidth);
        EXPECT_EQ(d.colunasDistribuicao[0]->Name(), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1");
    });
}

// The item's row exists but none of its store columns is filled. The band and its columns hide,
// while the row itself stays in the dataset.
TEST_F(DetalheDistribuicaoTest, RowsWithoutStoresHideTheDistributionBand) {
    Linha(1, 4);
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        EXPECT_FALSE(d.cxGridDistribuicaoRedeDBBTV->Bands()[1].Visible);
        for (rtl::TcxGridColumn* c : d.colunasDistribuicao)
            EXPECT_FALSE(c->Visible);
        EXPECT_EQ(d.Q_ItemDistribuicaoRede->RecordCount(), 1);
    });
}

// One edit of column 2 against an item quantity, with column 1 already filled. The typed value is
// a Variant because a cleared cell delivers an empty string and not a number.
struct CasoQuantidade {
    const char* nome;
    double item;           // the item's QUANTIDADE
    double primeira;       // stored in column 1
    rtl::Variant digitada; // typed into column 2
    bool aceita;
};

// GoogleTest prints this name when a case fails; without it the parameter would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const CasoQuantidade& c) {
    return os << c.nome;
}

class QuantidadeDistribuidaTest : public DetalheDistribuicaoTest,
                                  public ::testing::WithParamInterface<CasoQuantidade> {};

TEST_P(QuantidadeDistribuidaTest, TheRowTotalMayReachTheItemQuantityButNotPassIt) {
    const CasoQuantidade c = GetParam();
    Loja(501, "Loja Um");
    Loja(502, "Loja Dois");
    // Item 4 gets the case's quantity before the window opens, as the check measures the row's
    // total against it.
    Exec("UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = " + std::to_string(c.item) +
         " WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Linha(1, 4,
          {{"CODIGO_CLIENTE_1", "501"},
           {"CODIGO_CLIENTE_2", "502"},
           {"QUANTIDADE_1", std::to_string(c.primeira)},
           {"QUANTIDADE_2", "0"}});
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        auto& v = *d.cxGridDistribuicaoRedeDBBTV;
        PickRow(v, 0);
        v.SetFocusedColumn(d.colunasDistribuicao[1]);
        if (c.aceita) {
            EXPECT_NO_THROW(v.EditCell(d.colunasDistribuicao[1], c.digitada));
            // A string here can only be the cleared cell, which has to be stored and totalled as
            // 0.
            const double esperado = c.digitada.IsString() ? 0 : c.digitada.AsFloat();
            EXPECT_NEAR(Coluna(4, "QUANTIDADE_2"), esperado, 1e-9);
            EXPECT_NEAR(d.Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO")->AsFloat(),
                        c.primeira + esperado, 1e-9);
        } else {
            try {
                v.EditCell(d.colunasDistribuicao[1], c.digitada);
                // ADD_FAILURE records the miss without throwing, so the checks after the catch
                // still run and show what was stored.
                ADD_FAILURE() << "accepted";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), kExcedido);
            }
            EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 0);
            // Back in browse state, the refused value is not left pending, where a later post
            // could still write it.
            EXPECT_EQ(d.Q_ItemDistribuicaoRede->State(), rtl::dsBrowse);
        }
    });
}

// The tenths need the rounding to 3 decimals: as doubles 0.1 + 0.2 is slightly more than 0.3 and a
// plain comparison would refuse it. 0.1 + 0.201 is 0.301 and must be refused. In the cleared case
// column 1 already takes the whole 2, so only a value counted as 0 fits.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuantidadeDistribuidaTest,
    ::testing::Values(CasoQuantidade{"WhatIsLeftIsAccepted", 2, 0.5, rtl::Variant(1.5), true},
                      CasoQuantidade{"OneThousandthAboveIsRefused", 2, 0.5, rtl::Variant(1.501), false},
                      CasoQuantidade{"TenthsThatAddUpExactlyAreAccepted", 0.3, 0.1, rtl::Variant(0.2), true},
                      CasoQuantidade{"TenthsOneThousandthAboveAreRefused", 0.3, 0.1, rtl::Variant(0.201),
                                     false},
                      CasoQuantidade{"AClearedCellCountsZero", 2, 2, rtl::Variant(""), true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheDistribuicaoTest, TheTotalCountsAClearedOrEmptyValueAsZero) {
    // The function puts the given value in place of what the numbered column stores and adds the
    // other columns. With 1.25 in column 1 and 0.5 in column 7, an empty value for column 1 gives
    // 0.5, a null for column 7 gives 1.25, and 0.25 for the empty column 50 gives 2.
    Linha(1, 4, {{"QUANTIDADE_1", "1.25"}, {"QUANTIDADE_7", "0.5"}});
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        EXPECT_DOUBLE_EQ(d.calculaTotalDistribuido(rtl::Variant(""), 1), 0.5);
        EXPECT_DOUBLE_EQ(d.calculaTotalDistribuido(rtl::Variant::Null(), 7), 1.25);
        EXPECT_DOUBLE_EQ(d.calculaTotalDistribuido(rtl::Variant(0.25), 50), 2);
        // With the dataset closed there is no row to add up, so the result is 0 even though a
        // value of 1 is passed.
        d.Q_ItemDistribuicaoRede->Close();
        EXPECT_EQ(d.calculaTotalDistribuido(rtl::Variant(1.0), 1), 0);
    });
}

TEST_F(DetalheDistribuicaoTest, AStoredRowAboveTheQuantityIsRefusedOnPosting) {
    Linha(1, 4, {{"QUANTIDADE_1", "1"}});
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        rtl::TQuery& q = *d.Q_ItemDistribuicaoRede;
        q.Edit();
        // Writing the field directly goes round the grid's cell check, so only the check made on
        // posting can stop it: 1 + 1.001 = 2.001.
        q.FieldByName("QUANTIDADE_2")->SetAsFloat(1.001);
        // On this road the text comes in a dialog and the call then ends in EAbort, unlike a cell
        // edit, whose exception carries the text itself.
        dialogs.Expect(kExcedido, rtl::mrOk);
        EXPECT_THROW(d.PostaDistribuicaoPendente(), rtl::EAbort);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 0);
        // No second Edit is needed: the refused row stays in edit so that it can be corrected. 1 +
        // 1 = 2 is then accepted.
        q.FieldByName("QUANTIDADE_2")->SetAsFloat(1);
        d.PostaDistribuicaoPendente();
        EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 1);
        EXPECT_EQ(q.FieldByName("TOTAL_DISTRIBUIDO")->AsFloat(), 2);
    });
}

struct CasoCompleta {
    const char* nome;
    const char* situacao;
    bool lojasCopiadas;
};

std::ostream& operator<<(std::ostream& os, const CasoCompleta& c) {
    return os << c.nome;
}

class CompletaDistribuicaoTest : public DetalheDistribuicaoTest,
                                 public ::testing::WithParamInterface<CasoCompleta> {};

// Item 90 starts without a distribution row while item 4 has one. The refresh must create the
// missing row and take over the store in the same column, but not its quantity. In a cancelled
// order the row is created too, but its store column stays empty.
TEST_P(CompletaDistribuicaoTest, ARefreshAddsTheMissingRowsWithTheOrdersStores) {
    const CasoCompleta c = GetParam();
    Loja(502, "Loja Dois");
    Item(90, 1);
    Linha(1, 4, {{"CODIGO_CLIENTE_2", "502"}, {"QUANTIDADE_2", "1"}});
    Exec(std::string("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = '") + c.situacao +
         "' WHERE SEQUENCIAL_PEDIDO = 1003");
    Janela([&](DetalheEspiao& d) {
        d.AtualizaGradeDistribuicao();
        EXPECT_EQ(
            N("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 90"),
            1);
        EXPECT_EQ(Coluna(90, "CODIGO_CLIENTE_2"), c.lojasCopiadas ? 502 : 0);
        EXPECT_EQ(Coluna(90, "QUANTIDADE_2"), 0);
        EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 1);
        EXPECT_EQ(d.Q_ItemDistribuicaoRede->RecordCount(), 2);
        // A second refresh adds nothing.
        d.AtualizaGradeDistribuicao();
        EXPECT_EQ(N("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_PEDIDO = 1003"),
                  2);
    });
}

INSTANTIATE_TEST_SUITE_P(Casos, CompletaDistribuicaoTest,
                         ::testing::Values(CasoCompleta{"OpenOrder", "E", true},
                                           CasoCompleta{"CancelledOrderKeepsNewRowsWithoutStores", "C",
                                                        false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheDistribuicaoTest, TheSwitchShowsThePageAndMarksTheOrder) {
    Janela([&](DetalheEspiao& d) {
        ASSERT_TRUE(d.ckbDistribuicaoRede->Checked());
        EXPECT_TRUE(d.tabDistribuicaoRede->TabVisible());
        // Enabled by hand so that the click works whatever state the window gave the box for this
        // order.
        d.ckbDistribuicaoRede->SetEnabled(true);
        // The switch writes DISTRIBUICAO_REDE into the order header, which has to be in edit for
        // that.
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        testsupport::Click(*d.ckbDistribuicaoRede);
        EXPECT_EQ(d.MainTable->FieldByName("DISTRIBUICAO_REDE")->AsFloat(), 0);
        EXPECT_FALSE(d.tabDistribuicaoRede->TabVisible());
        // Switching off also closes the page's dataset, and switching on opens it again; page,
        // dataset and header field must change together.
        EXPECT_FALSE(d.Q_ItemDistribuicaoRede->Active());
        testsupport::Click(*d.ckbDistribuicaoRede);
        EXPECT_EQ(d.MainTable->FieldByName("DISTRIBUICAO_REDE")->AsFloat(), 1);
        EXPECT_TRUE(d.tabDistribuicaoRede->TabVisible());
        EXPECT_TRUE(d.Q_ItemDistribuicaoRede->Active());
    });
}

// ---- the stores dialog ---------------------------------------------------------------------------

TEST_F(DetalheDistribuicaoTest, ABlockedStoreIsRefusedAndItsTickUndone) {
    Loja(501, "Loja Um");
    Loja(502, "Loja Dois");
    // Store 502 was freed in January and blocked in February, store 501 the other way round. Both
    // have a block in their history, so only the latest entry can tell them apart.
    Bloqueio(502, "D", 1, "01/01/2024");
    Bloqueio(502, "B", 2, "01/02/2024");
    Bloqueio(501, "B", 3, "01/01/2024");
    Bloqueio(501, "D", 4, "01/02/2024"); // unblocked again later
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            EXPECT_EQ(f.Caption(), "Redes Lojas");
            dialogs.Expect(kBloqueado, rtl::mrOk);
            EXPECT_THROW(Marca(f, 502, 1), rtl::EAbort);
            EXPECT_EQ(dialogs.Pending(), 0);
            // The tick must be gone from the data and from the count, or confirming the dialog
            // would still place the store.
            EXPECT_EQ(Marcada(f, 502), 0);
            EXPECT_EQ(f.QtdeAdicionada(), 0);
            Marca(f, 501, 1);
            EXPECT_EQ(f.QtdeAdicionada(), 1);
            // A blocked store is written in red, the others in black.
            rtl::TcxGridDBTableView& v = *f.cxGridRedesLojasDBTV;
            rtl::TcxGridColumn* codigo = v.GetColumnByFieldName("CODIGO_CLIENTE");
            EXPECT_EQ(v.DrawCell(LinhaDe(v, 502), codigo).FontColor, rtl::clRed);
            // Store 501 was picked by its tick just before. Moving to another row lets it be drawn
            // as an ordinary row and not as the focused one.
            PickRow(v, LinhaDe(v, 502));
            EXPECT_EQ(v.DrawCell(LinhaDe(v, 501), codigo).FontColor, rtl::clBlack);
            testsupport::Click(*f.B_Adicionar);
        });
        EXPECT_EQ(ColunaDaLoja(501), 1);
        EXPECT_EQ(ColunaDaLoja(502), 0);
    });
}

TEST_F(DetalheDistribuicaoTest, AFiftyFirstStoreIsRefusedUntilAnotherIsTakenAway) {
    std::vector<std::pair<std::string, std::string>> colunas;
    // Stores 601 to 651 are created, but only the first fifty fill columns 1 to 50; 651 is the one
    // too many.
    for (int i = 1; i <= 51; ++i) {
        Loja(600 + i, "Loja " + std::to_string(i));
        if (i <= 50) colunas.emplace_back("CODIGO_CLIENTE_" + std::to_string(i), std::to_string(600 + i));
    }
    Linha(1, 4, colunas);
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            EXPECT_EQ(f.QtdeAdicionada(), 50);
            dialogs.Expect(kLimite, rtl::mrOk);
            EXPECT_THROW(Marca(f, 651, 1), rtl::EAbort);
            EXPECT_EQ(dialogs.Pending(), 0);
            EXPECT_EQ(Marcada(f, 651), 0);
            EXPECT_EQ(f.QtdeAdicionada(), 50);
            // Unticking 620 brings the count to 49, which leaves room for 651 and takes it back to
            // 50.
            Marca(f, 620, 0);
            Marca(f, 651, 1);
            EXPECT_EQ(f.QtdeAdicionada(), 50);
            testsupport::Click(*f.B_Adicionar);
        });
        EXPECT_EQ(ColunaDaLoja(620), 0);
        // Store 620 stood in column 20, the only one set free, so 651 has to land there.
        EXPECT_EQ(ColunaDaLoja(651), 20);
    });
}

TEST_F(DetalheDistribuicaoTest, NewStoresTakeTheLowestFreeColumnsAndNoneIsLost) {
    Loja(501, "Loja Um");
    Loja(502, "Loja Dois");
    Loja(503, "Loja Tres");
    Loja(504, "Loja Quatro");
    Item(90, 1);
    // Column 2 is free but keeps a quantity of a store taken away before.
    Linha(1, 4, {{"CODIGO_CLIENTE_1", "501"}, {"CODIGO_CLIENTE_3", "503"}, {"QUANTIDADE_2", "1"}});
    // Both rows must have their stores in the same columns; otherwise ColunaDaLoja would answer
    // -1.
    Linha(2, 90, {{"CODIGO_CLIENTE_1", "501"}, {"CODIGO_CLIENTE_3", "503"}});
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            EXPECT_EQ(f.QtdeAdicionada(), 2);
            Marca(f, 504, 1);
            Marca(f, 502, 1);
            testsupport::Click(*f.B_Adicionar);
        });
        EXPECT_EQ(ColunaDaLoja(501), 1);
        EXPECT_EQ(ColunaDaLoja(503), 3);
        const int a = ColunaDaLoja(504), b = ColunaDaLoja(502);
        // Which of the two new stores comes first is left open. Only the columns are fixed: 2 is
        // the gap and 4 the next free one after store 503.
        EXPECT_EQ(std::min(a, b), 2);
        EXPECT_EQ(std::max(a, b), 4);
        // The leftover 1 must not pass to the store that now takes column 2.
        EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 0);
        // The grid shows the four stores.
        int visiveis = 0;
        for (rtl::TcxGridColumn* c : d.colunasDistribuicao)
            visiveis += c->Visible ? 1 : 0;
        EXPECT_EQ(visiveis, 4);
    });
}

TEST_F(DetalheDistribuicaoTest, AStoreTakenAwayLeavesItsColumnEmptyQuantitiesIncluded) {
    Loja(501, "Loja Um");
    Loja(502, "Loja Dois");
    Loja(503, "Loja Tres");
    Linha(1, 4,
          {{"CODIGO_CLIENTE_1", "501"},
           {"CODIGO_CLIENTE_2", "502"},
           {"QUANTIDADE_1", "1.5"},
           {"QUANTIDADE_2", "0.5"}});
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            Marca(f, 503, 1); // before the store it replaces in the grid's order
            Marca(f, 501, 0);
            EXPECT_EQ(f.QtdeAdicionada(), 2);
            testsupport::Click(*f.B_Adicionar);
        });
        EXPECT_EQ(ColunaDaLoja(501), 0);
        // Store 503 gets the column that 501 gives up in the same confirmation, although it was
        // ticked first. Removals therefore have to be handled before new stores are placed;
        // otherwise it would land in column 3.
        EXPECT_EQ(ColunaDaLoja(503), 1);
        EXPECT_EQ(Coluna(4, "QUANTIDADE_1"), 0);
        EXPECT_EQ(Coluna(4, "QUANTIDADE_2"), 0.5);
        // Column 50 is empty, so passing an empty value for it returns the stored sum: the 1.5 of
        // the removed store is gone and 0.5 remains.
        EXPECT_DOUBLE_EQ(d.calculaTotalDistribuido(rtl::Variant(""), 50), 0.5);
    });
}

const std::string kLinhasDoPedido =
    "SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, MORVA_VEN.ITEM_PEDIDO I WHERE "
    "I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = 1003";

TEST_F(DetalheDistribuicaoTest, EveryStoreUntickedAndConfirmedDeletesEveryRowOfTheOrder) {
    Loja(501, "Loja Um");
    Item(90, 1);
    Linha(1, 4, {{"CODIGO_CLIENTE_1", "501"}});
    Linha(2, 90, {{"CODIGO_CLIENTE_1", "501"}});
    // A row of another order stays.
    Exec("INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
         "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1) VALUES (9003, 1001, 1, 501)");
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            Marca(f, 501, 0);
            EXPECT_EQ(f.QtdeAdicionada(), 0);
            testsupport::Click(*f.B_Adicionar);
            // This has to be asked while the dialog's script is still running, before the page's
            // refresh creates the rows again.
            EXPECT_EQ(N(kLinhasDoPedido), 0);
        });
        // The refresh after the dialog makes them again, without stores, while the switch is on.
        EXPECT_EQ(N(kLinhasDoPedido), 2);
        EXPECT_EQ(ColunaDaLoja(501), 0);
        EXPECT_EQ(N("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE "
                    "ID_PEDIDO_DISTRIBUICAO_REDE = 9003"),
                  1);
    });
}

TEST_F(DetalheDistribuicaoTest, LeavingTheDialogWritesNothing) {
    Loja(501, "Loja Um");
    Janela([&](DetalheEspiao& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
            // The tick lives only in the dialog until it is confirmed, so leaving must not bring
            // store 501 into any column.
            Marca(f, 501, 1);
            testsupport::Click(*f.B_Sair);
        });
        EXPECT_EQ(ColunaDaLoja(501), 0);
    });
}

} // namespace
} // namespace kortavo::testing
