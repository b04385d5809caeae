// The release sheet and its default products: what it lists for a selection, the rows it writes
// (each committed alone), the company of the box used throughout, and the default-products window.
#include "kortavo/items/U_LiberacaoPrecoProduto.h"
#include "kortavo/items/U_LiberacaoPrecoProdutoPadrao.h"
#include "tests/kortavo/items/liberacao_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// The same day as in the list tests; each file keeps its own copy in its unnamed namespace. The
// sheet opens with this day at both ends of its period.
const double kHoje = std::floor(kPrimeiroMarco);

// Cuts the demo data down to one way through the sheet's lookups, so that the customer alone
// decides the rest. A test opens the sheet with Planilha, chooses with Cliente, adds a row with
// Linha, posts it with Posta and reads the grid with Linhas. Product sequences 1, 2 and 3 are the
// codes 1001, 2001 and 3001; the SQL uses the former and the grid the latter.
class PlanilhaTest : public LiberacaoFixture {
protected:
    void SetUp() override {
        LiberacaoFixture::SetUp();
        // Customer 101 (situation 1) may buy on condition 1 only; representative 201 sells table 100
        // of company 1, a table with its own conditions; product 2001 is the one default product.
        Exec("DELETE FROM MORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO <> 1");
        // All links go before the one is added, so the table found for a representative is known;
        // a test that wants representative 202 or table 3 must add its own link.
        Exec("DELETE FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE");
        Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, "
             "CODIGO_REPRESENTANTE) "
             "VALUES (1, 201)");
        // With this price type the sheet takes a payment condition, which must then be among the
        // table's own, here condition 1 alone. Tests that set 'UN' get no condition at all.
        Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 1");
        Exec("DELETE FROM MORVA_VEN.TABELA_PRECO_CONDICAO WHERE SEQUENCIAL_TABELA_PRECO = 1");
        Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, "
             "SEQUENCIAL_CONDICAO_PAGAMENTO) "
             "VALUES (1, 1)");
        Exec("DELETE FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO");
        Padrao(2);
        lista->Show();
    }

    // The product's sequence doubles as the row's id, so a product is to be added once per test.
    void Padrao(int produto) {
        Exec("INSERT INTO MORVA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) "
             "VALUES (:P, :P)",
             {{"P", produto}});
    }

    // A release of the sheet's selection (company 1, customer 101, representative 201, table 100,
    // condition 1) over a period.
    void Periodo(int id, int produto, double liberado, double de, double ate, int representante = 201) {
        // The previous price is 59.9 whatever the product, which tells a listed release from a
        // table price: product 2001 costs 17 in the table and shows 59,90 once a release of it is
        // listed. Both end days belong to the period, so a release for one day has the same date
        // twice.
        Exec("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
             "SEQUENCIAL_PRODUTO, "
             "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, VENDA_LIBERADA) "
             "VALUES (:I, 1, 101, :R, 1, 1, :P, 59.9, :L, :D, :A, 1)",
             {{"I", id},
              {"R", representante},
              {"P", produto},
              {"L", liberado},
              {"D", server::Value(server::Date{de})},
              {"A", server::Value(server::Date{ate})}});
    }

    // Opens the sheet from the list's button and runs the script in it.
    void Planilha(const std::function<void(TF_LiberacaoPrecoProduto&)>& script) {
        // The script is registered before the click because the window is modal and runs inside
        // it.
        modals.Expect("F_LiberacaoPrecoProduto", [script](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<TF_LiberacaoPrecoProduto&>(f);
            script(p);
            // Reached also when an ASSERT leaves the script early, so the modal window still
            // closes; a result that the script or a button has set is kept.
            if (p.ModalResult() == rtl::mrNone) p.SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*lista->SpeedButton1);
    }

    // The customer typed in its edit and left: representative, table and condition follow.
    static void Cliente(TF_LiberacaoPrecoProduto& p, const std::string& codigo = "101") {
        testsupport::Type(*p.NumEdit2, codigo);
        // Moving the focus is what fires the customer's exit, and with it the lookups of
        // representative, table and condition.
        testsupport::Focus(*p.AdrockDateTimeEdit1);
    }

    // A new row through the add button with a product code typed and a released price.
    static void Linha(TF_LiberacaoPrecoProduto& p, const std::string& codigo, double liberado) {
        testsupport::Click(*p.B_Adiciona);
        // The code goes in before the price because editing it looks the product up and fills
        // description and previous price. The row is left unposted, so a test can set further
        // fields before Posta or drop it with Cancel.
        p.DTVProduto->EditCell(p.DTVProdutoCODIGO_PRODUTO, rtl::Variant(codigo));
        p.DTVProduto->EditCell(p.DTVProdutoPRECO_LIBERADO, rtl::Variant(liberado));
    }

    static bool Posta(TF_LiberacaoPrecoProduto& p) {
        // A silent abort counts as a refusal; another exception passes through and fails the test.
        // False does not say what became of the row: it may stay in insert for correction or be
        // gone, so tests check the state as well.
        return !Recusa([&p] { p.Q_Produtos->Post(); });
    }

    // The listed rows as "code padrao table-price released".
    static std::vector<std::string> Linhas(TF_LiberacaoPrecoProduto& p) {
        std::vector<std::string> out;
        rtl::TDataSet& d = *p.Q_Produtos;
        // The walk moves the dataset's cursor and ends at the last row, so a test that then acts
        // on a product calls Locate first.
        for (d.First(); !d.Eof(); d.Next())
            out.push_back(d.FieldByName("CODIGO_PRODUTO")->AsString() + " " +
                          d.FieldByName("PADRAO")->AsString() + " " +
                          rtl::FormatFloat("0.00", d.FieldByName("PRECO_ANTERIOR")->AsFloat()) + " " +
                          rtl::FormatFloat("0.00", d.FieldByName("PRECO_LIBERADO")->AsFloat()));
        return out;
    }
};

TEST_F(PlanilhaTest, ChoosingACustomerFillsRepresentativeTableAndConditionAtOnce) {
    // A second, higher representative of the customer's, selling the same table.
    Exec("INSERT INTO MORVA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (101, "
         "202)");
    Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
         "VALUES (1, 202)");
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        EXPECT_EQ(p.Caption(), "Planilha de Liberação");
        EXPECT_EQ(p.dblEmpresa->KeyValue().AsFloat(), 1);
        EXPECT_FALSE(p.B_Adiciona->Enabled());
        EXPECT_FALSE(p.cxGrid1->Enabled());
        Cliente(p);
        EXPECT_EQ(p.Label5->Caption(), "Açougue Central");
        // The customer has 201 and 202, and the higher one is taken. The boxes show codes while
        // the tables hold sequences: table 1 appears as 100 and condition 1 as 000.
        EXPECT_EQ(p.NumEdit1->Text(), "202");
        EXPECT_EQ(p.Label2->Caption(), "Vendas Interno");
        EXPECT_EQ(p.NumEdit3->Text(), "100");
        EXPECT_EQ(p.Label6->Caption(), "Tabela Geral");
        EXPECT_EQ(p.NumEdit4->Text(), "000");
        EXPECT_EQ(p.Label9->Caption(), "À vista");
        EXPECT_TRUE(p.B_Adiciona->Enabled());
        EXPECT_TRUE(p.cxGrid1->Enabled());
    });
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(PlanilhaTest, ADefaultProductWithoutAReleaseShowsTheMinimumTablePrice) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        // Nothing chosen yet: only the default product, priced in no table.
        ASSERT_EQ(p.Q_Produtos->RecordCount(), 1);
        Cliente(p);
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"2001 1 17,00 0,00"}));
        // A default product is never offered for deletion.
        EXPECT_FALSE(p.B_Exclui->Enabled());
        // F9 reads the sheet again: a release made meanwhile now shows on the default product.
        Periodo(511, 2, 16, kHoje, kHoje);
        testsupport::PressKey(p, rtl::VK_F9);
        // The previous price is now the one stored with the release, 59,90, and no longer the
        // table's 17,00; the product is still marked as a default one.
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"2001 1 59,90 16,00"}));
    });
}

TEST_F(PlanilhaTest, TwoReleasesValidInThePeriodShowAsOneRowWithTheSmallerPrice) {
    // Both periods contain today: 501 runs from three days before to three after at 52, 502 from
    // one before to one after at 50. The sheet joins them into one row at 50.
    Periodo(501, 1, 52, kHoje - 3, kHoje + 3);
    Periodo(502, 1, 50, kHoje - 1, kHoje + 1);
    // Not valid on both days, or another representative's: not listed.
    Periodo(503, 1, 40, kHoje + 1, kHoje + 5);
    Periodo(504, 3, 70, kHoje - 1, kHoje + 1, 202);
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1001 0 59,90 50,00", "2001 1 17,00 0,00"}));
        // Linhas left the cursor at the end. Unlike the default product 2001, this one may be
        // offered for deletion.
        ASSERT_TRUE(p.Q_Produtos->Locate("CODIGO_PRODUTO", rtl::Variant("1001")));
        EXPECT_TRUE(p.B_Exclui->Enabled());
    });
}

// One table price per product: a product typed in the grid and the same product listed are both
// priced for the chosen representative, whose colleague's cheaper release does not count.
TEST_F(PlanilhaTest, ATypedProductAndAListedOneArePricedForTheSameRepresentative) {
    Exec("INSERT INTO MORVA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (101, "
         "202)");
    Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
         "VALUES (1, 202)");
    // Both releases are 201's while the sheet takes 202, the higher representative. Were they
    // counted, 2001 would show 15 as released and 1001 would be listed at 45; instead the typed
    // 1001 gets the table price of 55.
    Periodo(505, 2, 15, kHoje - 1, kHoje + 1, 201);
    Periodo(506, 1, 45, kHoje - 1, kHoje + 1, 201);
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_EQ(p.NumEdit1->Text(), "202");
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"2001 1 17,00 0,00"}));
        testsupport::Click(*p.B_Adiciona);
        p.DTVProduto->EditCell(p.DTVProdutoCODIGO_PRODUTO, rtl::Variant("1001"));
        EXPECT_EQ(p.Q_Produtos->FieldByName("DESCRICAO")->AsString(), "Picanha bovina resfriada");
        EXPECT_EQ(p.Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(), 55);
        p.Q_Produtos->Cancel();
    });
}

TEST_F(PlanilhaTest, AnUnknownTypedProductIsRefusedAndItsRowGoes) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        // The message comes from editing the code, within Linha, so it is expected beforehand.
        // Afterwards the one row left is the default product's.
        dialogs.Expect("Produto não encontrado!");
        Linha(p, "9999", 10);
        EXPECT_EQ(p.Q_Produtos->State(), rtl::dsBrowse);
        EXPECT_EQ(p.Q_Produtos->RecordCount(), 1);
    });
    EXPECT_EQ(Contagem(), 0);
}

// One posted row: what is typed and what must be stored. With gravadas at 0 the post still
// succeeds but no release appears, and peso is not looked at.
struct CasoEscrita {
    const char* nome;
    bool rede;
    double liberado;
    int gravadas;
    const char* peso; // stored expected quantity, "" for null
};

class PlanilhaEscritaTest : public PlanilhaTest, public ::testing::WithParamInterface<CasoEscrita> {};

TEST_P(PlanilhaEscritaTest, APostedRowIsWrittenAsARelease) {
    const CasoEscrita& c = GetParam();
    Exec("UPDATE MORVA_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1 WHERE CODIGO_EMPRESA = 1");
    Planilha([this, &c](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        if (c.rede) testsupport::Click(*p.CheckBox1);
        Linha(p, "3001", c.liberado);
        // Set on the field and not in the cell, because with Rede ticked the column cannot be
        // edited; the null stored in that case shows that the write itself drops the quantity.
        p.Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO")->SetAsFloat(120);
        ASSERT_TRUE(Posta(p));
    });
    ASSERT_EQ(Contagem(), c.gravadas);
    if (c.gravadas == 0) return;
    const auto r = sessao->execute("SELECT CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                                   "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, PRECO_ANTERIOR, "
                                   "PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, REDE, "
                                   "LIBERADO_PRECO_FORA_ALCADA, TO_CHAR(PESO_MINIMO_LIBERACAO) "
                                   "FROM MORVA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 3");
    ASSERT_EQ(r.result.rows.size(), 1u);
    const auto& l = r.result.rows[0];
    EXPECT_EQ(l[0].asReal(), 1);
    EXPECT_EQ(l[1].asReal(), 101);
    EXPECT_EQ(l[2].asReal(), 201);
    EXPECT_EQ(l[3].asReal(), 1);
    EXPECT_EQ(l[4].asReal(), 1);
    EXPECT_EQ(l[5].asReal(), 80);
    EXPECT_EQ(l[6].asReal(), c.liberado);
    EXPECT_EQ(l[7].asDate().days, kHoje);
    EXPECT_EQ(l[8].asDate().days, kHoje);
    EXPECT_EQ(l[9].asReal(), c.rede ? 1 : 0);
    // 80 down to 70 with no band and the right: outside the bands.
    EXPECT_EQ(l[10].asReal(), 1);
    // Null becomes the empty text, so a dropped quantity is told apart from a stored 0, which
    // would read as "0".
    EXPECT_EQ(l[11].isNull() ? std::string() : l[11].asText(), c.peso);
}

INSTANTIATE_TEST_SUITE_P(Casos, PlanilhaEscritaTest,
                         ::testing::Values(CasoEscrita{"ComQuantidade", false, 70, 1, "120"},
                                           CasoEscrita{"RedeSemQuantidade", true, 70, 1, ""},
                                           CasoEscrita{"PrecoZeroNadaGrava", false, 0, 0, ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(PlanilhaTest, APostedRowUpdatesTheMatchingReleaseInsteadOfAddingOne) {
    // Same selection and same one-day period as the sheet's, so the row listed is this release;
    // posting 51 over its 52 must keep id 507 and add none.
    Periodo(507, 1, 52, kHoje, kHoje);
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_TRUE(p.Q_Produtos->Locate("CODIGO_PRODUTO", rtl::Variant("1001")));
        p.DTVProduto->EditCell(p.DTVProdutoPRECO_LIBERADO, rtl::Variant(51.0));
        ASSERT_TRUE(Posta(p));
    });
    EXPECT_EQ(Contagem(), 1);
    EXPECT_EQ(
        Valor("SELECT PRECO_LIBERADO FROM MORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 507").asReal(),
        51);
}

// Each written row is committed by its own block: a later refusal, and even a rollback of the
// session's transaction, leave it; a row that writes nothing commits nothing either.
TEST_F(PlanilhaTest, EachWrittenRowIsCommittedAloneAndARefusedRowLeavesTheEarlierOnes) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        // Opened so that the Rollback below has something to undo: if the row for 1001 shared this
        // transaction it would vanish, and the final count of 1 shows that it was committed when
        // posted.
        base->StartTransaction();
        Linha(p, "1001", 50);
        ASSERT_TRUE(Posta(p));
        // The next row needs the right, which is gone now.
        Direito(false);
        Linha(p, "3001", 70);
        dialogs.Expect("Usuário não tem permissão para liberação de preço.");
        EXPECT_FALSE(Posta(p));
        // The refused row keeps its values and stays in insert, so the user can correct it; here
        // it is cancelled before the window closes.
        EXPECT_EQ(p.Q_Produtos->State(), rtl::dsInsert);
        EXPECT_EQ(p.Q_Produtos->FieldByName("PRECO_LIBERADO")->AsFloat(), 70);
        p.Q_Produtos->Cancel();
        base->Rollback();
    });
    EXPECT_EQ(Contagem(), 1);
    EXPECT_EQ(Contagem("SEQUENCIAL_PRODUTO = 1 AND PRECO_LIBERADO = 50"), 1);
}

TEST_F(PlanilhaTest, ARowThatWritesNothingLeavesTheSessionsTransactionOpen) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        base->StartTransaction();
        // A marker in the open transaction. A commit by the zero-priced row would make it
        // permanent; since nothing is written, the rollback takes it away and the count is 0.
        Liberacao(601, kHoje, 59.9, 50);
        Linha(p, "3001", 0);
        ASSERT_TRUE(Posta(p));
        base->Rollback();
    });
    EXPECT_EQ(Contagem(), 0);
}

TEST_F(PlanilhaTest, WithAllCompaniesChosenTheGridIsClosedAndNothingIsWritten) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_TRUE(p.B_Adiciona->Enabled());
        // 0 is the key of the entry for all companies. With no single company to write for, the
        // controls close again although the customer is still entered.
        p.dblEmpresa->Pick(rtl::Variant(0));
        EXPECT_EQ(p.dblEmpresa->Text(), "<Todas>");
        EXPECT_FALSE(p.B_Adiciona->Enabled());
        EXPECT_FALSE(p.cxGrid1->Enabled());
        // Even a row that reaches the dataset is not written.
        p.Q_Produtos->Append();
        // The fields are set directly because the grid is disabled, which leaves the post's own
        // check as the thing under test. It aborts and discards the row.
        p.Q_Produtos->FieldByName("CODIGO_PRODUTO")->SetAsString("1001");
        p.Q_Produtos->FieldByName("SEQUENCIAL_PRODUTO")->SetAsFloat(1);
        p.Q_Produtos->FieldByName("PRECO_LIBERADO")->SetAsFloat(50);
        EXPECT_FALSE(Posta(p));
        EXPECT_EQ(p.Q_Produtos->State(), rtl::dsBrowse);
    });
    EXPECT_EQ(Contagem(), 0);
}

// The company of the box is the one listed, priced and written, not the one current at opening.
TEST_F(PlanilhaTest, TheBoxsCompanyIsTheOneWritten) {
    // Table 3 is company 2's number 200; without this link representative 201 would have no table
    // there.
    Exec("INSERT INTO MORVA_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
         "VALUES (3, 201)");
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN', VARIACAO_UNIDADE_VENDIDA = 0 "
         "WHERE SEQUENCIAL_TABELA_PRECO = 3");
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        // The company is picked before the customer, so the lookups already run for company 2,
        // while the list behind the sheet still stands on company 1.
        p.dblEmpresa->Pick(rtl::Variant(2));
        Cliente(p);
        EXPECT_EQ(p.NumEdit3->Text(), "200");
        // A unit-priced table has no condition whose exit refreshes: the user refreshes.
        testsupport::Click(*p.b_execute);
        Linha(p, "1001", 50);
        EXPECT_EQ(p.Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(), 56);
        ASSERT_TRUE(Posta(p));
    });
    EXPECT_EQ(Contagem("CODIGO_EMPRESA = 2 AND SEQUENCIAL_TABELA_PRECO = 3 AND PRECO_ANTERIOR = 56"), 1);
    EXPECT_EQ(Contagem("CODIGO_EMPRESA = 1"), 0);
}

// The customer's own table of company 1 is not one of company 2's: after the change nothing is
// chosen, so nothing can be written with it.
TEST_F(PlanilhaTest, ChangingTheCompanyLooksTheTableUpAgainInTheNewOne) {
    Exec("DELETE FROM MORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 101");
    Exec("INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (101, "
         "1)");
    Planilha([](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_TRUE(p.B_Adiciona->Enabled());
        p.dblEmpresa->Pick(rtl::Variant(2));
        EXPECT_FALSE(p.B_Adiciona->Enabled());
        EXPECT_FALSE(p.cxGrid1->Enabled());
        // Back in company 1 the table is found again.
        p.dblEmpresa->Pick(rtl::Variant(1));
        EXPECT_TRUE(p.B_Adiciona->Enabled());
        EXPECT_EQ(p.Label6->Caption(), "Tabela Geral");
    });
}

TEST_F(PlanilhaTest, AUnitPricedTableEmptiesAndDisablesTheCondition) {
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 1");
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        EXPECT_EQ(p.NumEdit4->Text(), "");
        EXPECT_FALSE(p.NumEdit4->Enabled());
        EXPECT_FALSE(p.SpeedButton4->Enabled());
        testsupport::Click(*p.b_execute);
        Linha(p, "1001", 50);
        ASSERT_TRUE(Posta(p));
    });
    // The column must be null, not 0, for a release bound to no condition.
    EXPECT_EQ(Contagem("SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL"), 1);
}

TEST_F(PlanilhaTest, ARefusedConditionIsDroppedAndTheTableKept) {
    // Lets customer situation 1 buy on condition 2 as well, the one with code 028. The customer's
    // check then passes and the refusal comes from the table, whose only condition is 1.
    Exec("INSERT INTO MORVA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, "
         "SEQUENCIAL_SITUACAO_CLIENTE) "
         "VALUES (2, 1)");
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        dialogs.Expect("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
        testsupport::Retype(*p.NumEdit4, "028");
        testsupport::Focus(*p.AdrockDateTimeEdit1);
        EXPECT_EQ(p.Label9->Caption(), "");
        // The table stays; rows now are for no condition.
        EXPECT_TRUE(p.B_Adiciona->Enabled());
        testsupport::Click(*p.b_execute);
        EXPECT_TRUE(p.B_Adiciona->Enabled());
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"2001 1 17,00 0,00"}));
    });
}

TEST_F(PlanilhaTest, DeleteRemovesTheProductsMatchingReleases) {
    // 508 and 509 both contain today and are shown as one row, so one deletion must remove the
    // two. 510 starts in three days, was never part of that row and stays.
    Periodo(508, 1, 52, kHoje - 1, kHoje + 1);
    Periodo(509, 1, 50, kHoje - 2, kHoje + 2);
    Periodo(510, 1, 50, kHoje + 3, kHoje + 4);
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_TRUE(p.Q_Produtos->Locate("CODIGO_PRODUTO", rtl::Variant("1001")));
        dialogs.Expect("Deseja excluir registro?", rtl::mrYes);
        testsupport::Click(*p.B_Exclui);
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"2001 1 17,00 0,00"}));
    });
    EXPECT_EQ(Contagem(), 1);
    EXPECT_EQ(Contagem("ID_LIBERACAO_PRECO = 510"), 1);
}

TEST_F(PlanilhaTest, DefaultProductsAreAddedAndRemovedAtOnce) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        // Three windows nest here: the sheet, the default products and the lookup. Each
        // expectation is registered before the click that opens its window.
        modals.Expect("F_LiberacaoPrecoProdutoPadrao", [this](rtl::TCustomForm& f) {
            auto& w = dynamic_cast<TF_LiberacaoPrecoProdutoPadrao&>(f);
            EXPECT_EQ(w.Caption(), "Produtos Padrão");
            ASSERT_EQ(w.Q_ProdutosPadrao->RecordCount(), 1);
            // The lookup offers only products that are not default ones: 1001 and 3001.
            Pesquisa(2);
            testsupport::Click(*w.B_Adiciona);
            // Counted while the window is still open: the product is stored by the click, not on
            // closing.
            EXPECT_EQ(
                Valor("SELECT COUNT(*) FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 3")
                    .asReal(),
                1);
            ASSERT_EQ(w.Q_ProdutosPadrao->RecordCount(), 2);
            ASSERT_TRUE(w.Q_ProdutosPadrao->Locate("CODIGO_PRODUTO", rtl::Variant("2001")));
            dialogs.Expect("Deseja excluir registro?", rtl::mrYes);
            testsupport::Click(*w.B_Exclui);
            EXPECT_EQ(
                Valor("SELECT COUNT(*) FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 2")
                    .asReal(),
                0);
            EXPECT_EQ(w.Q_ProdutosPadrao->RecordCount(), 1);
            w.SetModalResult(rtl::mrOk);
        });
        testsupport::Click(*p.b_produtos);
        // The global is null again once the modal call returns, so nothing may reach the window
        // through it after that.
        EXPECT_EQ(F_LiberacaoPrecoProdutoPadrao, nullptr);
        Cliente(p);
        // After the swap 3001 is the default product, at its table price of 80, and 2001 is no
        // longer listed.
        EXPECT_EQ(Linhas(p), (std::vector<std::string>{"3001 1 80,00 0,00"}));
    });
}

TEST_F(PlanilhaTest, TheNewItemRowF3AndTabOnTheCommissionTypeOneRowAfterAnother) {
    Planilha([this](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        testsupport::Focus(*p.cxGrid1);
        // A way of adding without B_Adiciona: the grid's own new row starts an insert with the
        // focus on the code, where F3 opens the lookup.
        p.DTVProduto->ClickNewItemRow();
        ASSERT_EQ(p.Q_Produtos->State(), rtl::dsInsert);
        ASSERT_EQ(p.DTVProduto->FocusedColumn(), p.DTVProdutoCODIGO_PRODUTO);
        // F3 on the code opens the product lookup, which offers no default product.
        modals.Expect("F_PesquisaGlobal5", [](rtl::TCustomForm& f) {
            auto& l = dynamic_cast<TF_PesquisaGlobal5&>(f);
            for (l.Query->First(); !l.Query->Eof(); l.Query->Next())
                EXPECT_NE(l.Query->Fields[0]->AsString(), "2001");
            ASSERT_TRUE(l.Query->Locate("Código", rtl::Variant("3001")));
            testsupport::DblClick(*l.DBGrid1);
        });
        testsupport::PressKey(p, rtl::VK_F3);
        EXPECT_EQ(p.Q_Produtos->FieldByName("CODIGO_PRODUTO")->AsString(), "3001");
        EXPECT_EQ(p.Q_Produtos->FieldByName("DESCRICAO")->AsString(), "Linguiça toscana pacote 5 kg");
        EXPECT_EQ(p.Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(), 80);
        p.DTVProduto->EditCell(p.DTVProdutoPRECO_LIBERADO, rtl::Variant(75.0));
        // Tab on the commission posts the row and opens the next, so several can be typed without
        // leaving the keyboard.
        p.DTVProduto->SetFocusedColumn(p.DTVProdutoCOMISSAO);
        testsupport::PressKey(p, rtl::VK_TAB);
        // The row is written and the next one starts on its code.
        EXPECT_EQ(Contagem("SEQUENCIAL_PRODUTO = 3 AND PRECO_LIBERADO = 75"), 1);
        EXPECT_EQ(p.Q_Produtos->State(), rtl::dsInsert);
        EXPECT_TRUE(p.Q_Produtos->FieldByName("CODIGO_PRODUTO")->IsNull());
        EXPECT_EQ(p.DTVProduto->FocusedColumn(), p.DTVProdutoCODIGO_PRODUTO);
        // Leaving posts the empty row, which goes away unwritten.
        testsupport::Click(*p.B_Sair);
    });
    EXPECT_EQ(Contagem(), 1);
}

// The bands are inserted for GERENTE with ids from 1. recusa is the expected message, and
// foraAlcada is compared only if the row is written.
struct CasoFaixas {
    const char* nome;
    std::vector<std::pair<double, double>> faixas; // percentage bands of the user
    bool direito;
    const char* recusa; // "" when the row is written
    double foraAlcada;
};

class PlanilhaFaixasTest : public PlanilhaTest, public ::testing::WithParamInterface<CasoFaixas> {};

// 17,00 down to 15,60 is 8,24%; the sheet joins the bands of one type into one.
TEST_P(PlanilhaFaixasTest, TheBandsOfOneTypeJudgeTheRowAsOne) {
    const CasoFaixas& c = GetParam();
    int id = 1;
    for (const auto& [minimo, maximo] : c.faixas)
        Faixa(id++, minimo, maximo);
    Direito(c.direito);
    Planilha([this, &c](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        ASSERT_TRUE(p.Q_Produtos->Locate("CODIGO_PRODUTO", rtl::Variant("2001")));
        p.DTVProduto->EditCell(p.DTVProdutoPRECO_LIBERADO, rtl::Variant(15.6));
        if (*c.recusa != 0) dialogs.Expect(c.recusa);
        EXPECT_EQ(Posta(p), *c.recusa == 0);
        if (*c.recusa != 0) p.Q_Produtos->Cancel();
    });
    if (*c.recusa != 0) {
        EXPECT_EQ(Contagem(), 0);
        return;
    }
    EXPECT_EQ(
        Valor("SELECT LIBERADO_PRECO_FORA_ALCADA FROM MORVA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 2")
            .asReal(),
        c.foraAlcada);
}

// The reduction is 8,24%. Bands 0 to 5 and 9 to 10 each miss it, but joined they reach from 0 to
// 10 and admit it. With 0 to 5 alone the right decides: with it the row is stored flagged 1,
// without it the message names the percentage. Having no band at all gives another message, with
// no percentage.
INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaFaixasTest,
    ::testing::Values(
        CasoFaixas{"Admitida", {{0, 10}}, false, "", 0},
        CasoFaixas{"DuasFaixasJuntas", {{0, 5}, {9, 10}}, false, "", 0},
        CasoFaixas{"ForaComDireito", {{0, 5}}, true, "", 1},
        CasoFaixas{
            "ForaSemDireito", {{0, 5}}, false, "Usuário não tem permissão de liberação de preço de 8,24%", 0},
        CasoFaixas{"SemFaixaSemDireito", {}, false, "Usuário não tem permissão para liberação de preço.", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// A table priced by quantity: the expected quantity typed reprices the row from its band.
TEST_F(PlanilhaTest, TheExpectedQuantityOfAQuantityPricedTableRepricesTheRow) {
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 1");
    // Price 10 with six bands, each limit ten above the last, and amounts 1 to 6. The amount is
    // added here: 25 lies above 20 and below 30, the third band, so the row costs 10 + 3 = 13.
    Exec(
        "UPDATE MORVA_VEN.ITEM_PRECO SET PRECO = 10, FAIXA1 = 10, FAIXA2 = 20, FAIXA3 = 30, FAIXA4 = 40, "
        "FAIXA5 = 50, FAIXA6 = 60, VLR_DESCONTO_FAIXA = 1, VLR_DESCONTO_FAIXA2 = 2, VLR_DESCONTO_FAIXA3 = 3, "
        "VLR_DESCONTO_FAIXA4 = 4, VLR_DESCONTO_FAIXA5 = 5, VLR_DESCONTO_FAIXA6 = 6 "
        "WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
    Planilha([](TF_LiberacaoPrecoProduto& p) {
        Cliente(p);
        EXPECT_EQ(p.DTVProdutoPESO_MINIMO->Caption, "Qtde Prevista");
        EXPECT_TRUE(p.DTVProdutoPESO_MINIMO->Options.Editing);
        Linha(p, "1001", 9);
        rtl::TDataSet& d = *p.Q_Produtos;
        p.DTVProduto->EditCell(p.DTVProdutoPESO_MINIMO, rtl::Variant(25.0));
        EXPECT_EQ(d.FieldByName("PRECO_ANTERIOR")->AsFloat(), 13);
        EXPECT_EQ(d.FieldByName("PESO_MINIMO_LIBERACAO")->AsFloat(), 25);
        // Text that is no number counts as quantity 0, which falls in the first band: 10 + 1 = 11.
        // The earlier 25 is replaced by 0.
        p.DTVProduto->EditCell(p.DTVProdutoPESO_MINIMO, rtl::Variant("abc"));
        EXPECT_EQ(d.FieldByName("PRECO_ANTERIOR")->AsFloat(), 11);
        EXPECT_EQ(d.FieldByName("PESO_MINIMO_LIBERACAO")->AsFloat(), 0);
        d.Cancel();
    });
}

// editavel and titulo are what the column shows once the customer is chosen, with Rede ticked
// beforehand if rede is set.
struct CasoPeso {
    const char* nome;
    int acordo;   // LIBERAR_PRECO_ACORDO_QTDE_NEG
    int variacao; // the table's unit variation
    bool rede;
    bool editavel;
    const char* titulo;
};

class PlanilhaPesoTest : public PlanilhaTest, public ::testing::WithParamInterface<CasoPeso> {};

TEST_P(PlanilhaPesoTest, TheExpectedQuantityColumnFollowsTheParameterTheTableAndRede) {
    const CasoPeso& c = GetParam();
    Exec("UPDATE MORVA_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = :A WHERE CODIGO_EMPRESA = 1",
         {{"A", c.acordo}});
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = :V WHERE SEQUENCIAL_TABELA_PRECO = 1",
         {{"V", c.variacao}});
    Planilha([&c](TF_LiberacaoPrecoProduto& p) {
        // Ticked before the customer here and after it at the end, so the column has to be set up
        // again on both events.
        if (c.rede) testsupport::Click(*p.CheckBox1);
        Cliente(p);
        EXPECT_EQ(p.DTVProdutoPESO_MINIMO->Options.Editing, c.editavel);
        EXPECT_EQ(p.DTVProdutoPESO_MINIMO->Caption, c.titulo);
        // Ticking "Rede" afterwards closes the column unless the table is priced by quantity.
        if (c.rede) return;
        testsupport::Click(*p.CheckBox1);
        EXPECT_EQ(p.DTVProdutoPESO_MINIMO->Options.Editing, c.variacao == 1);
    });
}

// Either the parameter or a table priced by quantity opens the column. Rede closes it only in the
// first case; a table priced by quantity keeps it open and is also what changes the title.
INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaPesoTest,
    ::testing::Values(CasoPeso{"SemAcordo", 0, 0, false, false, "Peso Mínimo"},
                      CasoPeso{"ComAcordo", 1, 0, false, true, "Peso Mínimo"},
                      CasoPeso{"ComAcordoERede", 1, 0, true, false, "Peso Mínimo"},
                      CasoPeso{"TabelaPorQuantidadeERede", 0, 1, true, true, "Qtde Prevista"},
                      CasoPeso{"TabelaPorQuantidade", 0, 1, false, true, "Qtde Prevista"}),
    [](const auto& info) { return std::string(info.param.nome); });

// One way for the customer's exit to fail. preparo changes the data before the sheet opens, so the
// refusal comes from the lookups and not from the typed code.
struct CasoCliente {
    const char* nome;
    const char* preparo; // statement run first
    const char* mensagem;
};

class PlanilhaClienteTest : public PlanilhaTest, public ::testing::WithParamInterface<CasoCliente> {};

// A refusal of the customer's exit leaves nothing chosen for the grid.
TEST_P(PlanilhaClienteTest, TheCustomerExitRefuses) {
    const CasoCliente& c = GetParam();
    Exec(c.preparo);
    Planilha([this, &c](TF_LiberacaoPrecoProduto& p) {
        dialogs.Expect(c.mensagem);
        EXPECT_TRUE(Recusa([&p] {
            p.NumEdit2->SetText("101");
            p.NumEdit2Exit(p.NumEdit2);
        }));
        // The name is already shown when the refusal comes, so a filled label does not mean a
        // chosen customer. Even a refresh must keep the add button closed.
        EXPECT_EQ(p.Label5->Caption(), "Açougue Central");
        testsupport::Click(*p.b_execute);
        EXPECT_FALSE(p.B_Adiciona->Enabled());
    });
}

// The exit stops at three points: the customer's entity is inactive, the representative's is, or
// the customer has no representative, since a link with DATA_EXCLUSAO set does not count.
INSTANTIATE_TEST_SUITE_P(
    Casos, PlanilhaClienteTest,
    ::testing::Values(
        CasoCliente{
            "ClienteInativo", "UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 101",
            "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        CasoCliente{
            "RepresentanteInativo", "UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 201",
            "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        CasoCliente{"SemRepresentante",
                    "UPDATE MORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE "
                    "WHERE CODIGO_CLIENTE = 101",
                    "Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, "
                    "verifique!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(PlanilhaTest, TheVendaLiberadaColumnExplainsItselfInThePanel) {
    Planilha([](TF_LiberacaoPrecoProduto& p) {
        EXPECT_EQ(p.Panel1->Caption(), "");
        // The panel follows the focused column: it is empty on opening, explains this one and is
        // cleared again on the commission.
        p.DTVProduto->SetFocusedColumn(p.DTVProdutoVENDA_LIBERADA);
        EXPECT_EQ(p.Panel1->Caption(), "* Forçar Venda Liberada: A Venda para o produto ficará liberada "
                                       "independentemente de estar bloqueada na tabela de preço ");
        p.DTVProduto->SetFocusedColumn(p.DTVProdutoCOMISSAO);
        EXPECT_EQ(p.Panel1->Caption(), "");
    });
}

} // namespace
} // namespace kortavo::testing
