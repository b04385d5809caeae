// The sales-parameters list: the rows it reads, its buttons after the rights, the record window's
// save, delete and close question, the new row's defaults and the DANFE text stored after a post.
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/U_ParametrosVendaLinha.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "tests/melvanta/melvanta_fixture.h"

#include <algorithm>

namespace melvanta::testing {
namespace {

using testsupport::Click;

// The DANFE text lives on its billing sub-page: the user opens both tabs before typing.
void MostraDanfe(TF_ParametrosVendaDetalhe& d) {
    // The outer tab is selected before the one nested in it. A failed ASSERT leaves this helper
    // only, so the calling test goes on and reports its own failures as well.
    ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet5")));
    ASSERT_TRUE(d.PageControl4->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet21")));
}

// Opens the list against the test database and offers checks at three levels: the rows of the open
// dataset, the statements recorded on the connection, and the values stored in the table. Tests
// change rights or rows first, then call Abre, then use the buttons.
class ListaTest : public MelvantaTest {
protected:
    void SetUp() override {
        MelvantaTest::SetUp();
        Conecta();
    }
    void TearDown() override {
        // The list is freed and the queued messages are run before the base class takes down what
        // it set up, as the window still holds datasets on that connection.
        rtl::FreeAndNil(F_ParametrosVenda);
        Application->ProcessMessages();
        MelvantaTest::TearDown();
    }

    // The list as the host's modeless call leaves it.
    TF_ParametrosVenda& Abre() {
        // Sets the global F_ParametrosVenda that the other helpers read. The log is emptied
        // afterwards, so the statements that opening needs do not enter the counts of a test.
        Ex_F_ParametrosVenda(nullptr, false);
        registro.Reset();
        return *F_ParametrosVenda;
    }
    // Valid only after Abre, as it goes through the global list window.
    rtl::TFDQuery& Linha() { return *F_ParametrosVenda->MainTable; }

    // Walks the whole dataset and leaves it at its end, so a test that needs a certain row
    // afterwards must locate it again.
    std::vector<std::int64_t> Empresas() {
        std::vector<std::int64_t> codigos;
        rtl::TFDQuery& q = Linha();
        for (q.First(); !q.Eof(); q.Next())
            codigos.push_back(q.FieldByName("CODIGO_EMPRESA")->AsInteger());
        return codigos;
    }
    int Contam(const std::string& inicio) const {
        // Counts only statements that begin with the given word, in the same letter case; the word
        // further inside a statement does not count.
        return static_cast<int>(std::count_if(registro.Statements().begin(), registro.Statements().end(),
                                              [&](const std::string& s) { return s.rfind(inicio, 0) == 0; }));
    }
    // The flags are negative: 1 takes the right away and 0 leaves it. Direitos(1, 0, 1) therefore
    // forbids inserting and deleting but still allows changes. Both callers store the rights
    // before the list is opened.
    void Direitos(int noInsert, int noUpdate, int noDelete) {
        db->runScript(
            "INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) "
            "VALUES ('VENDAS', NULL, " +
            std::to_string(noInsert) + ", " + std::to_string(noUpdate) + ", " + std::to_string(noDelete) +
            ");");
    }
    // Reads the table with a query of its own, so it shows what was really stored and not what the
    // window holds. The company must have a row, as there is no result for a missing one.
    server::Value Guardado(const std::string& coluna, int empresa) {
        auto r = Consulta("SELECT " + coluna +
                          " FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
        return r.rows.at(0).at(0);
    }
};

TEST_F(ListaTest, ListsThePermittedCompaniesThatExistByCode) {
    TF_ParametrosVenda& lista = Abre();
    EXPECT_EQ(lista.Caption(), "Parâmetros Módulo de Vendas");
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}));
    // A lower bound and not an exact number, so adding a column does not break the test while
    // losing a good part of them does.
    EXPECT_GE(Linha().Fields.Count(), 650);
    // No rights row has been stored for the user here, and all three record buttons are on: rights
    // are something to be taken away.
    EXPECT_TRUE(lista.btnNovo->Enabled());
    EXPECT_TRUE(lista.btnAltera->Enabled());
    EXPECT_TRUE(lista.btnExclui->Enabled());
    EXPECT_FALSE(lista.btnFiltro->Visible());
    EXPECT_FALSE(lista.btnImprime->Visible());
}

TEST_F(ListaTest, DescriptionAndComputedColumnsOfARow) {
    Abre();
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(2))));
    struct Caso {
        const char* campo;
        const char* texto;
    };
    // The expected texts come partly from joined tables and partly from expressions of the select,
    // and none of them is typed into the row by the test. The column is printed on failure, as all
    // pairs share one line.
    for (const Caso& c : {Caso{"RAZAO_SOCIAL", "Carnes do Vale S.A."},
                          Caso{"RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Rota Sul"},
                          Caso{"DESC_HORA_NOTIF_LEMBRETE_TIT", "06:00"},
                          Caso{"EMPRESA_LOCAL", "A Empresa Local será a mesma do título"},
                          Caso{"UTILIZA_NOTIFICACAO_LIB_PRECO", "0"}, Caso{"FRETE_PADRAO", "F"},
                          Caso{"TIPO_VALIDACAO_DATA_ENTREGA", "R"}, Caso{"ALCADA_APROVAR_AVFINANCEIRA", "0"}})
        EXPECT_EQ(Linha().FieldByName(c.campo)->AsString(), c.texto) << c.campo;
    // A row that points at no warehouse, account or similar gets null and no placeholder text.
    for (const char* nulo : {"DESCRICAO_BAIXA_DEVOLUCAO", "DESCRICAO_DBLINK01", "DESC_ULTIMA_EXEC_MAC",
                             "DESCR_CONTA_CONTABIL_MC"})
        EXPECT_TRUE(Linha().FieldByName(nulo)->IsNull()) << nulo;
    EXPECT_EQ(Linha().FieldByName("CONSULTA_SINTEGRA")->DataType(), rtl::ftShortint) << "flags are integers";
    EXPECT_EQ(Linha().FieldByName("HORA_NOTIFICACAO_LEMBRETE_TIT")->DataType(), rtl::ftFloat)
        << "hours doubles";
    // Checked without formatting a value: the format belongs to the field and so serves every
    // control that shows it.
    EXPECT_EQ(Linha().FieldByName("PERCENTUAL_LIMITE_TROCA")->DisplayFormat, "##0.00");
}

TEST_F(ListaTest, AWarehouseWithoutALinkAndAnAccountUnderTheParentCompany) {
    // Warehouse 10 belongs to company 1, which has no unit with a link, and 11 to company 2, which
    // has one. Account 3111 exists under companies 2 and 3 but not under 1, which is a branch of
    // both, so company 1 can match only through a parent and then matches twice.
    db->runScript(R"(
INSERT INTO MORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'Câmara fria', 1);
INSERT INTO MORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (11, 'Expedição', 2);
INSERT INTO MORVA.UNIDADE (CODIGO_UNIDADE, CODIGO_EMPRESA, DBLINK) VALUES (1, 2, 'VALE_LINK');
INSERT INTO MORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);
INSERT INTO MORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (3, 1);
INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 3111, 2, 'Fretes a pagar');
INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 3111, 3, 'Fretes (grupo)');
INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3, 4222, 3, 'Outra');
UPDATE MORVA_VEN.PARAMETROS SET ALMOXARIFADO_PRODUTO_1 = 10, ALMOXARIFADO_PRODUTO_2 = 11, MULTICTE_CONTA_CONTABIL = 3111 WHERE CODIGO_EMPRESA = 1;
UPDATE MORVA_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 3111 WHERE CODIGO_EMPRESA = 2;
)");
    Abre();
    // A plain join to the accounts would repeat company 1, once for each parent that has account
    // 3111.
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}))
        << "each company once, whatever its account matches";
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
    EXPECT_EQ(Linha().FieldByName("DESCRICAO_ALMOX_PRODUTO_01")->AsString(), "Câmara fria");
    // Three outcomes side by side: a warehouse whose company has no link gives the fixed text, one
    // with a link gives its name, and a warehouse that is not set at all gives null.
    EXPECT_EQ(Linha().FieldByName("DESCRICAO_DBLINK01")->AsString(), "DBLink não cadastrado!");
    EXPECT_EQ(Linha().FieldByName("DESCRICAO_DBLINK02")->AsString(), "VALE_LINK");
    EXPECT_TRUE(Linha().FieldByName("DESCRICAO_DBLINK03")->IsNull());
    // Two parents have a matching account and either description will do, so only its presence is
    // checked.
    EXPECT_FALSE(Linha().FieldByName("DESCR_CONTA_CONTABIL_MC")->IsNull());
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(2))));
    // Company 2 has account 3111 itself, and its own description wins over that of company 3, its
    // fellow parent of company 1.
    EXPECT_EQ(Linha().FieldByName("DESCR_CONTA_CONTABIL_MC")->AsString(), "Fretes a pagar")
        << "its own first";
}

TEST_F(ListaTest, WithoutPermittedCompaniesTheListIsEmptyAndOnlyNovoIsEnabled) {
    // The parameter rows stay in their table; only the user's permission goes, so an empty list
    // proves the filter.
    db->runScript("DELETE FROM MORVA.EMPRESA_USUARIO;");
    TF_ParametrosVenda& lista = Abre();
    EXPECT_TRUE(Linha().IsEmpty());
    // Novo needs no current row, while Altera and Exclui do. The menu entries must follow the
    // buttons.
    EXPECT_TRUE(lista.btnNovo->Enabled());
    EXPECT_FALSE(lista.btnAltera->Enabled());
    EXPECT_FALSE(lista.btnExclui->Enabled());
    EXPECT_TRUE(lista.Novo1->Enabled);
    EXPECT_FALSE(lista.Altera1->Enabled);
}

TEST_F(ListaTest, TheInsertAndDeleteRightsDecideNovoAndExclui) {
    Direitos(1, 0, 1);
    TF_ParametrosVenda& lista = Abre();
    EXPECT_FALSE(lista.btnNovo->Enabled());
    EXPECT_TRUE(lista.btnAltera->Enabled());
    EXPECT_FALSE(lista.btnExclui->Enabled());
    // Called anyway, the record operations do nothing.
    lista.btnNovoClick(nullptr);
    lista.btnExcluiClick(nullptr);
    EXPECT_EQ(Contam("INSERT"), 0);
    EXPECT_EQ(Contam("DELETE"), 0);
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}));
}

// Saves one changed column and looks at the result twice: in the text of the statement sent, and
// by comparing the whole stored row before and after.
TEST_F(ListaTest, ChangingOneColumnSendsOneUpdateOfItKeyedByTheCompany) {
    // The columns the save's rule book completes when they are empty already hold what it writes.
    db->runScript(
        "UPDATE MORVA_VEN.PARAMETROS SET HORA_BLOQUEIO_INATIVIDADE = 0, HR_EXECUCAO_MAIOR_ACUMULO = 0, "
        "VALIDA_LINHA_PROD_PEDIDO_WEB = 0, LIMITE_QUEBRA_PESO = 0, OBRIGA_NUMERO_LOTE_RECEPCAO = 0, "
        "OBRIGA_DATA_VALIDADE_RECEPCAO = 0, VISUALIZAR_TIPO_AGENTE = 0 WHERE CODIGO_EMPRESA = 2;");
    Abre();
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(2))));
    // Taken before the window opens, to be compared column by column with the row after the save.
    auto r = Consulta("SELECT * FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        EXPECT_EQ(detalhe.mmDados->Text(), "Texto da empresa 2");
        detalhe.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(3.75));
        Click(*detalhe.B_Grava);
    });
    // The window is modal, so the function registered above has run and the save is over when this
    // click returns.
    Click(*F_ParametrosVenda->btnAltera);
    ASSERT_EQ(Contam("UPDATE"), 1);
    for (const std::string& s : registro.Statements())
        if (s.rfind("UPDATE", 0) == 0) {
            // Only the changed column is set, and the row is found by the company code it had when
            // it was read, so a changed key would still reach the right row.
            EXPECT_EQ(
                s, "UPDATE morva_ven.parametros SET PERCENTUAL_LIMITE_TROCA = :NEW_PERCENTUAL_LIMITE_TROCA "
                   "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
        }
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 2).asReal(), 3.75);
    // Every other stored column is what it was.
    auto depois = Consulta("SELECT * FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
    // The loop uses one index for both results, so they must have the same number of columns.
    ASSERT_EQ(depois.columns.size(), r.columns.size());
    for (std::size_t i = 0; i < r.columns.size(); ++i) {
        if (r.columns[i].name == "PERCENTUAL_LIMITE_TROCA") continue;
        // Whether a column is null is compared for every column but the changed one; contents are
        // compared for text columns.
        EXPECT_EQ(depois.rows[0][i].isNull(), r.rows[0][i].isNull()) << r.columns[i].name;
        if (!r.rows[0][i].isNull() && r.rows[0][i].kind() == server::Value::Kind::Text) {
            EXPECT_EQ(depois.rows[0][i].asText(), r.rows[0][i].asText()) << r.columns[i].name;
        }
    }
    EXPECT_EQ(Guardado("DADOS_ADICIONAIS_DANFE", 2).asText(), "Texto da empresa 2");
}

// Columns that come from joins or expressions can be changed in the dataset but have no place in
// the table, so they must stay out of the generated insert and update.
TEST_F(ListaTest, NoDescriptionColumnReachesTheGeneratedStatements) {
    Abre();
    // Provider flags of 0 keep a field out of the set list, the where clause and the insert list
    // alike.
    for (const std::string& nome : ColunasNaoGravadas(Linha()))
        EXPECT_EQ(Linha().FieldByName(nome)->ProviderFlags, 0u) << nome;
    Linha().Edit();
    // These columns are changed on purpose: an unchanged column would be missing from the update
    // anyway, and the test would prove nothing.
    for (const char* nome :
         {"RAZAO_SOCIAL", "EMPRESA_LOCAL", "DESC_HORA_NOTIF_LEMBRETE_TIT", "RAZAO_SOCIAL_TRANSPORTADORA"})
        Linha().FieldByName(nome)->SetValue(rtl::Variant(std::string("x")));
    Linha().FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(4.0));
    // Posted without the window's after-post step, so the change stays in the log to be looked at.
    Linha().AfterPost = nullptr;
    Linha().Post();
    const std::string update = Linha().GeneratedSQL(rtl::ukModify);
    const std::string insert = Linha().GeneratedSQL(rtl::ukInsert);
    for (const char* nome :
         {"RAZAO_SOCIAL", "EMPRESA_LOCAL", "DESC_HORA_NOTIF_LEMBRETE_TIT", "DESCRICAO_DBLINK01",
          "RAZAO_SOCIAL_TRANSPORTADORA", "UTILIZA_NOTIFICACAO_LIB_PRECO"}) {
        // The separators around the name make it match as a whole: in the update a column is
        // followed by a space, in the insert list by a comma. Without them RAZAO_SOCIAL would also
        // be found inside RAZAO_SOCIAL_TRANSPORTADORA.
        EXPECT_EQ(update.find(std::string(" ") + nome + " "), std::string::npos) << nome;
        EXPECT_EQ(insert.find(std::string(" ") + nome + ","), std::string::npos) << nome;
    }
    // The checks above would also pass on an empty statement, so one real column has to be
    // present.
    EXPECT_NE(update.find("PERCENTUAL_LIMITE_TROCA"), std::string::npos) << update << "\n" << insert;
    // The change was posted to the log but never applied, and it is dropped here so that nothing
    // is left pending when the list is freed.
    Linha().CancelUpdates();
}

// The DANFE text and the rest of the row are written in two separate steps. When the second fails,
// the text already committed stays, and the window keeps the record open for another try.
TEST_F(ListaTest, ADanfeOnlyChangeIsStoredWhenTheRowsApplyFails) {
    Abre();
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        MostraDanfe(detalhe);
        testsupport::Type(*detalhe.mmDados, "Novo texto");
        registro.Reset();
        // The rule book's statements run before the post; in the after-post step the block
        // (statement 1) commits the text and the row's own update (statement 2) fails.
        const rtl::TDataSetNotifyEvent aposGravar = Linha().AfterPost;
        // The original handler is captured by copy, because this wrapper stays on the dataset
        // after the enclosing function has ended.
        Linha().AfterPost = [this, aposGravar](rtl::TDataSet* ds) {
            // The failure is armed only now, so that its count starts at the after-post step;
            // armed before the click, it would hit one of the earlier statements.
            registro.FailStatement(2, 3113);
            aposGravar(ds);
        };
        dialogos.ExpectKind(rtl::TDialogKind::MessageBox);
        Click(*detalhe.B_Grava);
        EXPECT_TRUE(detalhe.Visible()) << "the window stays open";
        // The row is back in edit state with the typed text still in it, so nothing has to be
        // entered again after the error.
        EXPECT_EQ(detalhe.MainTable->State(), rtl::dsEdit);
        EXPECT_EQ(detalhe.MainTable->FieldByName("DADOS_ADICIONAIS_DANFE")->AsString(), "Novo texto");
        // The row still counts as changed, so closing asks. The answer No drops what is in the
        // window but cannot undo the text already committed.
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        Click(*detalhe.B_Sair);
    });
    Click(*F_ParametrosVenda->btnAltera);
    EXPECT_EQ(Guardado("DADOS_ADICIONAIS_DANFE", 1).asText(), "Novo texto");
    // Neither the failed update nor the close may leave a transaction open on the shared
    // connection.
    EXPECT_FALSE(Conexao().InTransaction());
}

TEST_F(ListaTest, ANewRowStartsWithItsDefaults) {
    TF_ParametrosVenda& lista = Abre();
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        rtl::TDataSet& d = *detalhe.MainTable;
        EXPECT_EQ(d.State(), rtl::dsInsert);
        struct Caso {
            const char* coluna;
            double valor;
        };
        // Flags, weights and fractions are all read as doubles so that one loop can check them;
        // each of these values has an exact binary form, so comparing them is reliable.
        for (const Caso& c :
             {Caso{"IDENTIFICACAO_AMBIENTE_NFE", 1}, Caso{"FORMATO_IMPRESSAO_DANFE", 1},
              Caso{"PESO_MINIMO_EXPEDICAO", 60}, Caso{"PESO_MAXIMO_EXPEDICAO", 40},
              Caso{"PESO_LIMITE_EXPEDICAO", 100}, Caso{"HORA_NOTIFICACAO_LEMBRETE_TIT", 0.25},
              Caso{"HR_EXECUCAO_JOB_CANCEL_PEDIDO", 0.25}, Caso{"NOTIFICAR_TITULO_VENCENDO", 0},
              Caso{"CANCELAR_AUT_PEDIDOS", 0}, Caso{"FILTRO_CATEGORIA_PEDIDO", 2}})
            EXPECT_DOUBLE_EQ(d.FieldByName(c.coluna)->AsFloat(), c.valor) << c.coluna;
        EXPECT_EQ(d.FieldByName("FRETE_PADRAO")->AsString(), "C");
        EXPECT_EQ(d.FieldByName("COTA_ESTOQUE_SEGMENTAR")->AsString(), "R");
        EXPECT_EQ(d.FieldByName("TIPO_MONITORAMENTO")->AsString(), "DRI");
        EXPECT_EQ(d.FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->AsString(), "1");
        // These start empty, and the company above all: the user has to pick it, as the next check
        // on the combo box shows.
        for (const char* nulo : {"RETENCAO_ICMS_FRETE_ALIQUOTA", "RETENCAO_ICMS_FRETE_CFOP", "CODIGO_EMPRESA",
                                 "NUMERO_JOB_INADIMPLENCIA"})
            EXPECT_TRUE(d.FieldByName(nulo)->IsNull()) << nulo;
        EXPECT_TRUE(detalhe.DBLookupComboBox1->Enabled()) << "only a new row picks its company";
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        Click(*detalhe.B_Sair);
    });
    Click(*lista.btnNovo);
    // The answer No discards the new row, and the list must not keep an empty line for it.
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(ListaTest, ANewRowForAPermittedCompanyIsSavedAndListed) {
    // Company 1 has to be without a row, since the list already holds one for each permitted
    // company and the new one is to take its place.
    db->runScript("DELETE FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1;");
    TF_ParametrosVenda& lista = Abre();
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{2}));
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        // Picked through the combo box, as a user would, so that the company reaches the row by
        // way of the control.
        detalhe.DBLookupComboBox1->Pick(rtl::Variant(std::int64_t(1)));
        MostraDanfe(detalhe);
        testsupport::Type(*detalhe.mmDados, "Dados da empresa 1");
        // What the save's rules require of every row; the new row's producer-rural series is out of range.
        rtl::TDataSet& linha = *detalhe.MainTable;
        linha.FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->Clear();
        linha.FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->Clear();
        linha.FieldByName("CODIGO_BAIXA_CANCELAMENTO_NOTA")->SetAsInteger(1);
        linha.FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO")->SetAsInteger(1);
        Click(*detalhe.B_Grava);
    });
    Click(*lista.btnNovo);
    // The saved row takes its place by company code and not at the end, although company 2 was
    // there first.
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(Guardado("DADOS_ADICIONAIS_DANFE", 1).asText(), "Dados da empresa 1");
    // A default the test never touched has reached the table, so the insert carries more than the
    // values typed.
    EXPECT_EQ(Guardado("TIPO_MONITORAMENTO", 1).asText(), "DRI");
    EXPECT_EQ(Guardado("IDENTIFICACAO_AMBIENTE_NFE", 1).asInteger(), 1);
}

TEST_F(ListaTest, ExcluiAnsweredNoStartsNoTransaction) {
    TF_ParametrosVenda& lista = Abre();
    dialogos.Expect("Deseja excluir registro?", rtl::mrNo);
    Click(*lista.btnExclui);
    // The question comes before any work on the database, so a No leaves neither a transaction nor
    // a statement behind.
    EXPECT_FALSE(Conexao().InTransaction());
    EXPECT_EQ(Contam("DELETE"), 0);
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{1, 2}));
    // Reading the companies has moved the dataset to its end, so the row to delete is located
    // again; otherwise the second click would take company 2.
    ASSERT_TRUE(Linha().Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
    dialogos.Expect("Deseja excluir registro?", rtl::mrYes);
    Click(*lista.btnExclui);
    EXPECT_EQ(Contam("DELETE"), 1);
    EXPECT_EQ(Consulta("SELECT 1 FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1").rows.size(), 0u);
    EXPECT_EQ(Empresas(), (std::vector<std::int64_t>{2}));
}

struct CasoFecho {
    const char* nome;
    int resposta;
    // Percentage expected in the table for company 1 once the window has closed: 8 if the change
    // was saved, 2.25 if the stored value was kept.
    double guardado;
};

class CloseQuestion : public ListaTest, public ::testing::WithParamInterface<CasoFecho> {};

TEST_P(CloseQuestion, TheAnswerDecidesWhatHappensToTheChange) {
    TF_ParametrosVenda& lista = Abre();
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        detalhe.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(8.0));
        // Empties the queue, so that the answer added next, the one of the case, is the first to
        // be used by the close.
        dialogos.Clear();
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", GetParam().resposta);
        Click(*detalhe.B_Sair);
        // Cancel keeps the window open with the change still pending. A second close, answered No,
        // is needed here to end the modal window and let the test go on.
        if (GetParam().resposta == rtl::mrCancel) {
            EXPECT_TRUE(detalhe.Visible());
            EXPECT_EQ(detalhe.MainTable->State(), rtl::dsEdit);
            dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
            Click(*detalhe.B_Sair);
        }
    });
    // The list has just been opened and stands on its first row, company 1, which is the row
    // checked below.
    Click(*lista.btnAltera);
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), GetParam().guardado);
}

INSTANTIATE_TEST_SUITE_P(Respostas, CloseQuestion,
                         ::testing::Values(CasoFecho{"Sim", rtl::mrYes, 8}, CasoFecho{"Nao", rtl::mrNo, 2.25},
                                           CasoFecho{"Cancela", rtl::mrCancel, 2.25}),
                         [](const ::testing::TestParamInfo<CasoFecho>& info) { return info.param.nome; });

// Opening the record for editing does not count as a change by itself.
TEST_F(ListaTest, AnUnchangedRowClosesWithoutAQuestion) {
    TF_ParametrosVenda& lista = Abre();
    modais.Expect("F_ParametrosVendaDetalhe",
                  [&](rtl::TCustomForm& f) { Click(*dynamic_cast<TF_ParametrosVendaDetalhe&>(f).B_Sair); });
    Click(*lista.btnAltera);
    EXPECT_TRUE(dialogos.Calls().empty());
}

TEST_F(ListaTest, WithoutTheUpdateRightTheRecordWindowIsReadOnlyAndAsksNothing) {
    // Only the update right is taken away, so the list still opens the record, but for reading.
    Direitos(0, 1, 0);
    TF_ParametrosVenda& lista = Abre();
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& detalhe = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        EXPECT_TRUE(detalhe.NO_Update);
        EXPECT_FALSE(detalhe.B_Grava->Enabled());
        EXPECT_FALSE(detalhe.B_Novo->Enabled());
        EXPECT_FALSE(detalhe.Grava1->Enabled);
        EXPECT_TRUE(detalhe.B_Sair->Enabled());
        EXPECT_TRUE(detalhe.Sair1->Enabled);
        // The value is set in code, past the locked controls, so that there is something to ask
        // about. The close must still drop it without a question.
        detalhe.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(8.0));
        Click(*detalhe.B_Sair);
    });
    Click(*lista.btnAltera);
    EXPECT_TRUE(dialogos.Calls().empty());
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 2.25);
}

TEST_F(ListaTest, TheCompanyListOfTheRecordWindow) {
    db->runScript("DELETE FROM MORVA.EMPRESA_USUARIO WHERE CODIGO_EMPRESA = 1;");
    // Built without the list and never shown, so its company query has to be opened by hand.
    TF_ParametrosVendaDetalhe detalhe(Application);
    detalhe.Q_Empresa->Open();
    ASSERT_EQ(detalhe.Q_Empresa->RecordCount(), 1);
    // The text for the combo box puts the code, filled up to two digits, before the name, while
    // NOME keeps the name alone.
    EXPECT_EQ(detalhe.Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString(), "( 02) Carnes do Vale S.A.");
    EXPECT_EQ(detalhe.Q_Empresa->FieldByName("NOME")->AsString(), "Carnes do Vale S.A.");
}

TEST_F(ListaTest, CliqueTituloTwiceLeavesOneMarkerAndOneOrderBy) {
    // The order of these declarations matters: locals are destroyed in reverse, so the window goes
    // first with the grid it owns, then the data source, then the query they use.
    rtl::TFDQuery q;
    q.Connection = &Conexao();
    q.SQL.SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM MORVA_FIS.EMPRESA");
    rtl::TDataSource fonte;
    fonte.SetDataSet(&q);
    TF_ParametrosVendaDetalhe detalhe(Application);
    auto* grade = new rtl::TDBGrid(&detalhe);
    grade->SetDataSource(&fonte);
    q.Open();
    // Guards the two column indexes used below.
    ASSERT_GE(grade->Columns().Count(), 2);
    // Two different titles are clicked, so the second sort has to replace the first. Appending
    // instead would leave two markers and two ORDER BY lines.
    detalhe.CliqueTitulo(&grade->Columns()[0]);
    detalhe.CliqueTitulo(&grade->Columns()[1]);
    int marcas = 0, ordens = 0;
    for (int i = 0; i < q.SQL.Count(); ++i) {
        // Each comparison adds 1 or 0. The marker may stand anywhere in its line, while the clause
        // has to begin one.
        marcas += q.SQL[i].find("/* Clausula ORDER BY */") != std::string::npos;
        ordens += q.SQL[i].rfind("ORDER BY ", 0) == 0;
    }
    EXPECT_EQ(marcas, 1);
    EXPECT_EQ(ordens, 1);
    EXPECT_EQ(q.SQL[q.SQL.Count() - 1], "ORDER BY \"RAZAO_SOCIAL\"");
    // The query can be read right after the click and stands on the first company by name, so the
    // new order has been applied and not just written into the text.
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL")->AsString(), "Carnes do Vale S.A.");
}

} // namespace
} // namespace melvanta::testing
