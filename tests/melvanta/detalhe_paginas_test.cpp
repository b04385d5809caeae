// The detail window's DANFE data (the database's change log and the history dialog), volume
// products, the ICMS page's account checks under the unified chart, and what a save or a close
// leaves in the database.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"
#include "tests/melvanta/detalhe_fixture.h"

#include <vector>

namespace melvanta::testing {
namespace {

// Drives the detail window as a user would and reads the database back to see what each action
// stored. The usual path is a script run through Prepara, a company's row opened with Altera,
// actions inside the callback, and checks with Guardado, Consulta or LogDanfe. Expected dialogs
// are queued in modais or dialogos before the action that opens them, because the handler runs
// inside that action. A few tests skip this path and use a bare database session or build the
// window directly.
void MostraAba(TF_ParametrosVendaDetalhe& d, const char* pagina, const char* aba) {
    // A failed assertion returns from this helper only; the caller carries on with its own steps.
    // The outer page is selected before the inner tab.
    ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>(pagina)));
    // Null means the page is enough by itself, as with "TabSheet8" in the account test.
    if (aba != nullptr) {
        ASSERT_TRUE(d.PageControl4->SelectPage(d.Controle<rtl::TTabSheet>(aba)));
    }
}

// Common base of the fixtures below: Prepara sets up the data before a window opens, and LogDanfe
// reads the change log afterwards.
class PaginasTest : public DetalheTest {
protected:
    // The list reads the rows again after the test's own script; company 3 becomes one of the user's.
    void Prepara(const std::string& script = "") {
        // The test's script is appended to the grant and both run as one, so a script has to
        // consist of complete statements, each closed by its semicolon.
        db->runScript("INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS', 3);" +
                      script);
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    // One log row as text. A NULL column arrives here as an empty string, so the two cannot be
    // told apart in a check.
    struct Log {
        std::string chave, usuario, anterior, atual;
    };
    // Reads the log of company 3 only, oldest first, with the id deciding between equal dates.
    // Callers rely on this order when they take back() as the latest change.
    std::vector<Log> LogDanfe() {
        std::vector<Log> out;
        for (auto& r :
             Consulta("SELECT CHAVE_TABELA, USUARIO, VALOR_ANTERIOR, VALOR_ATUAL FROM MORVA.PARAMETRO_LOG "
                      "WHERE NOME_TABELA = 'MORVA_VEN.PARAMETROS' AND NOME_CAMPO = "
                      "'DADOS_ADICIONAIS_DANFE' AND CHAVE_TABELA = 'CODIGO_EMPRESA: 3' "
                      "ORDER BY DATA_ALTERACAO, ID_PARAMETRO_LOG")
                 .rows) {
            // Tests for NULL before asking for the text; a first change has no earlier value to
            // read.
            auto texto = [&](std::size_t i) { return r.at(i).isNull() ? std::string() : r.at(i).asText(); };
            out.push_back({texto(0), texto(1), texto(2), texto(3)});
        }
        return out;
    }
};

// The database writes the log, whoever changes the column.
TEST_F(PaginasTest, EveryChangeOfTheDanfeTextLeavesOneLogRowWrittenByTheDatabase) {
    // No window takes part: the updates go through a plain session, so a log row can come only
    // from the database, and its user must be the one who connected.
    auto s = server::Session::connect(db, "VENDAS", "vendas-1");
    s->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'Primeiro' WHERE CODIGO_EMPRESA = 3");
    // Writes the value already stored. An update that leaves the text equal must add no row, and
    // neither must the next one, which touches another column.
    s->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'Primeiro' WHERE CODIGO_EMPRESA = 3");
    s->execute("UPDATE MORVA_VEN.PARAMETROS SET PERCENTUAL_LIMITE_TROCA = 4 WHERE CODIGO_EMPRESA = 3");
    s->commit();
    // Runs after the commit, so the rollback undoes this update alone. Its log row has to vanish
    // with it, leaving 1 row out of four updates.
    s->execute(
        "UPDATE MORVA_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'Desfeito' WHERE CODIGO_EMPRESA = 3");
    s->rollback();
    const auto log = LogDanfe();
    // Stops here on a wrong count, since the lines below index the first row.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].chave, "CODIGO_EMPRESA: 3");
    EXPECT_EQ(log[0].usuario, "VENDAS");
    EXPECT_EQ(log[0].anterior, "");
    EXPECT_EQ(log[0].atual, "Primeiro");
}

// One way of treating the memo before the row is saved, with its expected effect on the log.
struct CasoLog {
    const char* nome;
    const char* texto; // typed into the memo; nullptr: the DANFE text is left alone
    // Counted on top of the rows present before the window opens, so rows from the preparation do
    // not matter.
    std::size_t novasLinhas;
};

// Inside this fixture the plain name LogDanfe means the class and hides the inherited method,
// which is why the test calls it as PaginasTest::LogDanfe().
class LogDanfe : public PaginasTest, public ::testing::WithParamInterface<CasoLog> {};

TEST_P(LogDanfe, SavingTheRowLogsTheDanfeTextOnlyWhenItChanged) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'Antigo' WHERE CODIGO_EMPRESA = 3;");
    // Taken after Prepara, whose own update to "Antigo" may already have been logged.
    const std::size_t antes = PaginasTest::LogDanfe().size();
    // The 3 after the callback picks the company whose row is opened; tests that leave it out work
    // on company 1.
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            MostraAba(d, "TabSheet5", "TabSheet21");
            // Typing "Antigo" over "Antigo" touches the memo without changing its value; the null
            // case does not touch it.
            if (GetParam().texto != nullptr) testsupport::Retype(*d.mmDados, GetParam().texto);
            // Gives the save something to store in the cases where the text stays equal.
            d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(3.5));
            Click(*d.B_Grava);
        },
        3);
    const auto log = PaginasTest::LogDanfe();
    ASSERT_EQ(log.size(), antes + GetParam().novasLinhas);
    // Only here is texto known to be non-null; comparing a string with a null pointer in the
    // untouched case would be undefined.
    if (GetParam().novasLinhas == 1) {
        EXPECT_EQ(log.back().chave, "CODIGO_EMPRESA: 3");
        EXPECT_EQ(log.back().anterior, "Antigo");
        EXPECT_EQ(log.back().atual, GetParam().texto);
    }
    // Shows that the row was really saved, so a count of no new log rows cannot come from a save
    // that did nothing.
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 3).asReal(), 3.5);
}

INSTANTIATE_TEST_SUITE_P(Casos, LogDanfe,
                         ::testing::Values(CasoLog{"Alterado", "Texto novo da nota", 1},
                                           CasoLog{"MesmoTexto", "Antigo", 0},
                                           CasoLog{"SemAlteracao", nullptr, 0}),
                         [](const ::testing::TestParamInfo<CasoLog>& info) { return info.param.nome; });

// Names the gesture that takes the version back: true double-clicks the history grid, false
// presses its button. Both must end in the same result.
struct CasoRetorno {
    const char* nome;
    bool duploClique;
};

class Retornar : public PaginasTest, public ::testing::WithParamInterface<CasoRetorno> {};

// The update stands before the delete so that the row the database logs for it is removed too.
// What remains are ids 101 (March) and 102 (May) for company 3, and 103 for company 1, the newest
// of the three, which must not appear in this company's history.
const char* const kHistorico =
    "UPDATE MORVA_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'Atual' WHERE CODIGO_EMPRESA = 3;"
    "DELETE FROM MORVA.PARAMETRO_LOG;"
    "INSERT INTO MORVA.PARAMETRO_LOG (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, USUARIO, "
    "DATA_ALTERACAO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (101, 'MORVA_VEN.PARAMETROS', "
    "'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 3', 'ANA', TO_DATE('2026-03-01','YYYY-MM-DD'), NULL, "
    "'Versão de março');"
    "INSERT INTO MORVA.PARAMETRO_LOG (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, USUARIO, "
    "DATA_ALTERACAO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (102, 'MORVA_VEN.PARAMETROS', "
    "'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 3', 'BIA', TO_DATE('2026-05-01','YYYY-MM-DD'), NULL, "
    "'Atual');"
    "INSERT INTO MORVA.PARAMETRO_LOG (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, USUARIO, "
    "DATA_ALTERACAO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (103, 'MORVA_VEN.PARAMETROS', "
    "'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 1', 'BIA', TO_DATE('2026-06-01','YYYY-MM-DD'), NULL, "
    "'De outra empresa');";

TEST_P(Retornar, AChosenVersionReplacesTheMemoAndIsSavedWithTheRow) {
    Prepara(kHistorico);
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            MostraAba(d, "TabSheet5", "TabSheet21");
            EXPECT_EQ(d.mmDados->Text(), "Atual");
            // Queued before the click below, as the handler runs while the dialog is open and must
            // close it by one of its two gestures.
            modais.Expect("F_ParametrosVendaDetalheHistoricoDadosAdicionais", [&](rtl::TCustomForm& f) {
                // A cast to a reference throws when another form opens, so the handler never works
                // on the wrong dialog.
                auto& h = dynamic_cast<TF_ParametrosVendaDetalheHistoricoDadosAdicionais&>(f);
                EXPECT_EQ(h.Caption(), "Detalhe Vendas  Histórico Dados Adicionais");
                EXPECT_FALSE(h.B_Novo->Visible());
                EXPECT_EQ(h.B_Grava->Caption(), "&Retornar Observação para o Valor Selecionado");
                // Ids 101 and 102; company 1's row is left out.
                ASSERT_EQ(h.cxGrid1DBTableView1->RecordCountShown(), 2);
                EXPECT_EQ(h.Q_historico->FieldByName("USUARIO")->AsString(), "BIA"); // newest first
                // Positions start at 0 and the newest comes first, so 1 is the March version. The
                // query's current record follows the row picked in the grid.
                testsupport::PickRow(*h.cxGrid1DBTableView1, 1);
                EXPECT_EQ(h.Q_historico->FieldByName("VERSAO")->AsString(), "Versão de março");
                if (GetParam().duploClique)
                    testsupport::DblClick(*h.cxGrid1);
                else
                    Click(*h.B_Grava);
            });
            Click(*d.Controle<rtl::TControl>("b_modificaDanfe"));
            // Proves the dialog did open; otherwise the checks in its handler would have been
            // skipped silently.
            EXPECT_EQ(modais.Pending(), 0);
            EXPECT_EQ(d.mmDados->Text(), "Versão de março");
            // Only the row's save stores it.
            EXPECT_EQ(Guardado("DADOS_ADICIONAIS_DANFE", 3).asText(), "Atual");
            Click(*d.B_Grava);
        },
        3);
    EXPECT_EQ(Guardado("DADOS_ADICIONAIS_DANFE", 3).asText(), "Versão de março");
    const auto log = LogDanfe();
    // The two prepared rows of company 3 plus the one logged by this save. Row 103 is filtered out
    // by LogDanfe.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back().anterior, "Atual");
    EXPECT_EQ(log.back().atual, "Versão de março");
}

INSTANTIATE_TEST_SUITE_P(Casos, Retornar,
                         ::testing::Values(CasoRetorno{"Botao", false}, CasoRetorno{"DuploClique", true}),
                         [](const ::testing::TestParamInfo<CasoRetorno>& info) { return info.param.nome; });

TEST_F(PaginasTest, AReadOnlyWindowTakesNoVersionBack) {
    // Takes away only the right to update; insert and delete stay allowed.
    Prepara(std::string(kHistorico) +
            "INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) "
            "VALUES ('VENDAS', NULL, 0, 1, 0);");
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            modais.Expect("F_ParametrosVendaDetalheHistoricoDadosAdicionais", [&](rtl::TCustomForm& f) {
                auto& h = dynamic_cast<TF_ParametrosVendaDetalheHistoricoDadosAdicionais&>(f);
                // Row 1 holds "Versão de março". Picking row 0 would prove nothing, because its
                // text is "Atual", the same as the memo's.
                testsupport::PickRow(*h.cxGrid1DBTableView1, 1);
                // Calls the handler itself instead of clicking, as the history button's does
                // below, so the refusal is tested even if a button is disabled or hidden.
                h.B_GravaClick(&h);
            });
            d.b_modificaDanfeClick(&d);
            EXPECT_EQ(d.mmDados->Text(), "Atual");
            Click(*d.B_Sair);
        },
        3);
}

TEST_F(PaginasTest, VolumeProductsAreMarkedAndUnmarkedButNeverDeleted) {
    // Starts with product 1 marked and products 2 and 3 unmarked; the steps below go from {1} to
    // {1, 3} and then to {3}.
    Prepara(
        "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA) "
        "VALUES (1, 'P1', 'Alcatra', 1);"
        "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA) "
        "VALUES (2, 'P2', 'Picanha', 0);"
        "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA) "
        "VALUES (3, 'P3', 'Cupim', 0);");
    // Queries the database at each call, so it shows what is stored at that moment and not what
    // the grid displays. The sort makes the comparison with a fixed list dependable.
    auto marcados = [this] {
        std::vector<std::int64_t> v;
        for (auto& r :
             Consulta("SELECT SEQUENCIAL_PRODUTO FROM MORVA_VEN.PRODUTO WHERE ASSUME_VOLUME_NOTA = 1 "
                      "ORDER BY SEQUENCIAL_PRODUTO")
                 .rows)
            v.push_back(r.at(0).asInteger());
        return v;
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet5", "tabVolumeProduto");
        EXPECT_EQ(d.cxVolumeProdutoDBTableView1->RecordCountShown(), 1);
        modais.Expect("F_PesquisaGlobalXE", [](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            // A product already marked is not offered.
            EXPECT_FALSE(p.cdsMain->Locate("Produto", rtl::Variant(1.0)));
            // This has to be the last search before OK: it leaves the cursor on product 3, which
            // is the record OK then takes.
            EXPECT_TRUE(p.cdsMain->Locate("Produto", rtl::Variant(3.0)));
            Click(*p.B_OK);
        });
        Click(*d.Controle<rtl::TControl>("btnAdicionaVolume"));
        // Checked while the window is still open and nothing has been saved, so the mark must be
        // written by the button itself.
        EXPECT_EQ(marcados(), (std::vector<std::int64_t>{1, 3}));
        EXPECT_EQ(d.cxVolumeProdutoDBTableView1->RecordCountShown(), 2);
        // Ordered by name: "Alcatra", "Cupim".
        testsupport::PickRow(*d.cxVolumeProdutoDBTableView1, 0);
        // Despite the wording of the question, Yes only clears the flag of product 1; the row
        // count after the callback still finds 3 products.
        dialogos.Expect("Deseja excluir o registro?", rtl::mrYes);
        Click(*d.Controle<rtl::TControl>("btnExcluirVolume"));
        EXPECT_EQ(marcados(), (std::vector<std::int64_t>{3}));
        // Same button with the opposite answer: the remaining product 3 keeps its mark.
        dialogos.Expect("Deseja excluir o registro?", rtl::mrNo);
        Click(*d.Controle<rtl::TControl>("btnExcluirVolume"));
        EXPECT_EQ(marcados(), (std::vector<std::int64_t>{3}));
        Click(*d.B_Sair);
    });
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MORVA_VEN.PRODUTO").rows.at(0).at(0).asInteger(), 3);
    // The flags were written at once: leaving the row without saving keeps them.
    EXPECT_EQ(marcados(), (std::vector<std::int64_t>{3}));
}

TEST_F(PaginasTest, TheNotesMemoTakesAtMost400Characters) {
    // Built directly, without list or row, because only properties of the memo itself are read.
    TF_ParametrosVendaDetalhe d(Application);
    EXPECT_EQ(d.Controle<rtl::TDBMemo>("DBMemo1")->MaxLength(), 400);
    EXPECT_EQ(d.Controle<rtl::TDBMemo>("DBMemo1")->ScrollBars, rtl::ssVertical);
}

// Unified chart: accounts 10 (three cost objects), 11 (one), 12 (no cost centre); commitments
// 5, 6, 7 on them and 8 without an account.
const char* const kPlanoUnificado =
    "INSERT INTO MORVA.CONFIG_MORVA (PLANO_CONTAS_UNIFICADO) VALUES (1);"
    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (4, 'Frota', 1);"
    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (6, 'Abate', 1);"
    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Desossa', 1);"
    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (9, 'Expedição', 1);"
    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (13, 'Compras', 1);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
    "POSSUI_CENTRO_CUSTO) VALUES (10, 'ICMS a recolher', 2101, 1, 1);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
    "POSSUI_CENTRO_CUSTO) VALUES (11, 'ICMS ST', 2102, 1, 1);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
    "POSSUI_CENTRO_CUSTO) VALUES (12, 'Impostos diversos', 2103, 1, 0);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (10, 4);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (10, 6);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (10, 7);"
    "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (11, 9);"
    "INSERT INTO MORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_CONTA_CONTABIL) VALUES (5, 'Três', 10);"
    "INSERT INTO MORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_CONTA_CONTABIL) VALUES (6, 'Um', 11);"
    "INSERT INTO MORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_CONTA_CONTABIL) VALUES (7, 'Sem CC', 12);"
    "INSERT INTO MORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_CONTA_CONTABIL) VALUES (8, 'Sem conta', "
    "NULL);";

// The script stores cost object 13 on both sides, so the final value tells what happened: 9 was
// filled in from the account, 13 was kept, 0 was cleared. The fields from objetoFinal to
// oferecidos concern the guide, the last two the ICMS-ST account.
struct CasoPlano {
    const char* nome;
    bool unificado;
    int empenho;        // the ICMS guide's commitment
    int contaSt;        // the ICMS-ST account number (0: none)
    double objetoFinal; // the ICMS guide's cost object after the show step (0: Null)
    bool travado;       // its edit and button locked
    int oferecidos;     // cost objects the ICMS guide's lookup offers (0: not opened)
    double objetoStFinal;
    bool stTravado;
};

class PlanoUnificado : public PaginasTest, public ::testing::WithParamInterface<CasoPlano> {};

// Traced for "UmObjetoLigado": commitment 6 leads to account 11, whose only linked cost object is
// 9, so the stored 13 gives way to 9 and the edit and its button are locked. Account 12 has no
// cost centre and commitment 8 has no account; in both cases the cost object ends as Null and
// locked.
TEST_P(PlanoUnificado, TheAccountDecidesTheCostObject) {
    const CasoPlano& c = GetParam();
    // The order of the pieces matters. The accounts must be inserted before the update looks one
    // up by number, for instance 2101 giving code 10, and the unified flag can be set back to 0
    // only once its row exists.
    Prepara(std::string(kPlanoUnificado) +
            (c.unificado ? "" : "UPDATE MORVA.CONFIG_MORVA SET PLANO_CONTAS_UNIFICADO = 0;") +
            "UPDATE MORVA_VEN.PARAMETROS SET EMPENHO_ICMS = " + std::to_string(c.empenho) +
            ", OBJETO_CUSTO_ICMS = 13, OBJETO_CUSTO_ICMSST_ANT = 13, CONTA_CONTABIL_ICMSST_ANT = " +
            (c.contaSt == 0 ? std::string("NULL")
                            : "(SELECT CODIGO_CONTA_CONTABIL FROM MORVA_FIS.CONTA_CONTABIL WHERE CONTA = " +
                                  std::to_string(c.contaSt) + ")") +
            " WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(d.plano_contas_unificado, c.unificado ? 1 : 0);
        EXPECT_EQ(d.Controle<rtl::TLabel>("Label18")->Caption(), c.unificado ? "Conta Contábil" : "Empenho");
        // The callback starts with the window already shown, so the values read here are those
        // left by the show step.
        EXPECT_DOUBLE_EQ(d.Numero("OBJETO_CUSTO_ICMS"), c.objetoFinal);
        EXPECT_EQ(d.Controle<rtl::TControl>("DBEdit15")->Enabled(), !c.travado);
        EXPECT_EQ(d.Controle<rtl::TControl>("SpeedButton6")->Enabled(), !c.travado);
        EXPECT_DOUBLE_EQ(d.Numero("OBJETO_CUSTO_ICMSST_ANT"), c.objetoStFinal);
        EXPECT_EQ(d.Controle<rtl::TControl>("DBEdit86")->Enabled(), !c.stTravado);
        EXPECT_EQ(d.Controle<rtl::TControl>("b_objeto_custo")->Enabled(), !c.stTravado);
        if (c.oferecidos > 0) {
            // One expected count serves both edits, since in the unlocked cases commitment 5 and
            // account number 2101 lead to the same account 10.
            for (const char* edit : {"DBEdit15", "DBEdit86"}) {
                modais.Expect("F_PesquisaGlobalXE", [&](rtl::TCustomForm& f) {
                    auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
                    EXPECT_EQ(p.cdsMain->RecordCount(), c.oferecidos) << edit;
                    // Closes the lookup without a choice, so the row keeps its cost object.
                    testsupport::PressEsc(f);
                });
                // Each press gets a fresh variable, as key handlers in this model may overwrite
                // the key they are given.
                rtl::Word f3 = 114;
                d.Controle<rtl::TWinControl>(edit)->KeyDown(f3, {});
                EXPECT_EQ(modais.Pending(), 0);
            }
        } else {
            // A locked cost object opens no lookup through F3.
            const std::size_t vistos = modais.Shown().size();
            rtl::Word f3 = 114;
            d.Controle<rtl::TWinControl>("DBEdit15")->KeyDown(f3, {});
            EXPECT_EQ(modais.Shown().size(), vistos);
        }
        // The show step may have replaced 13 by 9 or by Null, which is a pending change. Cancel
        // drops it and Edit puts the row back in edit state, so leaving starts from the stored
        // values.
        d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    });
}

// "TresObjetosLigados" and "SemPlanoUnificado" use the same commitment and account and differ in
// the flag alone: with it the lookup offers the linked objects 4, 6 and 7, without it the 5 in the
// table. In both, 13 stays although it is not linked to account 10.
INSTANTIATE_TEST_SUITE_P(Casos, PlanoUnificado,
                         ::testing::Values(
                             // One linked cost object: filled in and locked; the ST account likewise.
                             CasoPlano{"UmObjetoLigado", true, 6, 2102, 9, true, 0, 9, true},
                             // Several: the stored one stays, the lookups offer only those linked.
                             CasoPlano{"TresObjetosLigados", true, 5, 2101, 13, false, 3, 13, false},
                             CasoPlano{"ContaSemCentroDeCusto", true, 7, 2103, 0, true, 0, 0, true},
                             CasoPlano{"EmpenhoSemConta", true, 8, 0, 0, true, 0, 0, true},
                             CasoPlano{"SemPlanoUnificado", false, 5, 2101, 13, false, 5, 13, false}),
                         [](const ::testing::TestParamInfo<CasoPlano>& info) { return info.param.nome; });

// One state of the account table and one typed number, with the verdict expected when the edit is
// left.
struct CasoConta {
    const char* nome;
    // Script appended to the common preparation; empty when the case needs no account.
    const char* contas;   // accounts of number 3101 in the fixture
    const char* texto;    // the edit's text
    const char* mensagem; // nullptr: accepted
    // Expected also when the account is refused: an inactive or hidden account still shows its
    // name, while one that is not found shows none.
    const char* nomeFinal;
};

class ContaSt : public PaginasTest, public ::testing::WithParamInterface<CasoConta> {};

TEST_P(ContaSt, TheAccountIsReadInTheRowsCompanyAndItsParents) {
    const CasoConta& c = GetParam();
    // Makes company 9 the parent of company 1, so an account of 9 is valid for this row and one of
    // company 2 is not. Cost object 4 is stored to give the empty case something to clear.
    Prepara(
        std::string("INSERT INTO MORVA.CONFIG_MORVA (UTILIZA_ICMS_ST_ANTECIPADO) VALUES (1);"
                    "INSERT INTO MORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (9, 1);"
                    "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (4, 'Frota');"
                    "UPDATE MORVA_VEN.PARAMETROS SET OBJETO_CUSTO_ICMSST_ANT = 4 WHERE CODIGO_EMPRESA = 1;") +
        c.contas);
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        auto* edit = d.Controle<rtl::TDBEdit>("DBEdit85");
        auto* outro = d.Controle<rtl::TDBEdit>("DBEdit14");
        MostraAba(d, "TabSheet8", nullptr);
        // Puts the focus elsewhere first, so the active control afterwards reveals the verdict: a
        // refusal pulls it back to the account edit, an acceptance leaves it here.
        testsupport::Focus(*outro);
        // An empty text is entered as Null and not as an empty string.
        if (std::string(c.texto).empty())
            d.MainTable->FieldByName("CONTA")->Clear();
        else
            d.MainTable->FieldByName("CONTA")->SetAsString(c.texto);
        if (c.mensagem != nullptr) {
            dialogos.Expect(c.mensagem);
            // The handler is called directly. After its message it must raise the silent abort
            // exception, which stops whatever was about to follow the exit.
            EXPECT_THROW(edit->OnExit(edit), rtl::EAbort);
            EXPECT_EQ(d.ActiveControl(), edit);
        } else {
            edit->OnExit(edit);
            EXPECT_EQ(d.ActiveControl(), outro);
        }
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(d.Texto("NOME_CONTA_ICMS_ANT"), c.nomeFinal);
        // Without an account there is nothing for a cost object to belong to: the stored 4 and its
        // displayed name must both become Null.
        if (std::string(c.texto).empty()) {
            EXPECT_TRUE(d.MainTable->FieldByName("OBJETO_CUSTO_ICMSST_ANT")->IsNull());
            EXPECT_TRUE(d.MainTable->FieldByName("NOME_OBJETO_CST_ANT")->IsNull());
        }
        d.MainTable->Cancel();
        d.MainTable->Edit();
        // The focus is still in the account edit: closing checks it again, on the row as it was.
        dialogos.AnswerAll(rtl::mrNo);
        Click(*d.B_Sair);
    });
}

// The first two cases give the same message but differ in the name: company 1's inactive account
// is found and named, while an account existing only in company 2 is treated as inactive with no
// name. "DaEmpresaMae" passes through the link from company 9 to company 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, ContaSt,
    ::testing::Values(
        // Company 2's active account of the same number comes first, and is not this row's.
        CasoConta{
            "InativaNaEmpresaDaLinha",
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "ATIVA) VALUES (1, 'De outra empresa', 3101, 2, 1);"
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "ATIVA) VALUES (2, 'Inativa', 3101, 1, 0);",
            "3101", "Conta Desativada!!", "Inativa"},
        CasoConta{
            "SoDeOutraEmpresa",
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "ATIVA) VALUES (1, 'De outra empresa', 3101, 2, 1);",
            "3101", "Conta Desativada!!", ""},
        CasoConta{
            "OcultaAoFinanceiro",
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
            "VISIVEL_FINANCEIRO) VALUES (2, 'Oculta', 3101, 1, 0);",
            "3101", "Conta não permitida para Financeiro!!", "Oculta"},
        CasoConta{
            "DaEmpresaMae",
            "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA) "
            "VALUES (2, 'Da matriz', 3101, 9);",
            "3101", nullptr, "Da matriz"},
        CasoConta{"Vazia", "", "", nullptr, ""}),
    [](const ::testing::TestParamInfo<CasoConta>& info) { return info.param.nome; });

TEST_F(PaginasTest, AChildRowPostedSurvivesNoToTheCloseQuestion) {
    Prepara("INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (31, 'Sul');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        rtl::TFDQuery& q = *d.Q_ExcecaoPorAgenteVendas;
        // The company is not set here, yet the stored row must carry company 1; the window's query
        // has to supply it.
        q.Insert();
        q.FieldByName("CODIGO_REPRESENTANTE")->SetValue(rtl::Variant(31.0));
        q.FieldByName("DIAS_CANCELAMENTO")->SetValue(rtl::Variant(std::int64_t(4)));
        // Posting stores the child row by itself, apart from the save of the main row.
        q.Post();
        // Changes the main row as well, since an unchanged row would give the window no reason to
        // ask on closing.
        d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(8.0));
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        Click(*d.B_Sair);
        EXPECT_EQ(dialogos.Pending(), 0);
    });
    // The answer No drops 8 and leaves the stored 2.25, while the posted child row below stays.
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 2.25);
    // Has no filter, so the count of 1 also rules out a second row for another company.
    const auto linhas = Consulta("SELECT CODIGO_EMPRESA, CODIGO_REPRESENTANTE, DIAS_CANCELAMENTO FROM "
                                 "MORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN")
                            .rows;
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].at(0).asInteger(), 1);
    EXPECT_EQ(linhas[0].at(1).asInteger(), 31);
    EXPECT_EQ(linhas[0].at(2).asInteger(), 4);
}

TEST_F(PaginasTest, ABaseSaveFailureRollsBackAndKeepsTheInput) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(7.0));
        registro.Reset();
        // The failure is switched on just for the click on save and off right after it, so the
        // later reads and the closing run under normal conditions.
        registro.FailCommit(true);
        // Expects the kind of dialog only; the wording of the failure message is left open.
        dialogos.ExpectKind(rtl::TDialogKind::MessageBox);
        Click(*d.B_Grava);
        registro.FailCommit(false);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_TRUE(d.Visible()) << "the window stays open";
        // The row must still be in edit state with 7 in the field, so the user can try again
        // without typing it anew.
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->AsFloat(), 7.0);
        // A failed commit must not leave its transaction open; together with the stored 2.25 this
        // shows the rollback.
        EXPECT_FALSE(Conexao().InTransaction());
        EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 2.25);
        // the kept input is still a change: leaving asks before it is dropped
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        Click(*d.B_Sair);
        EXPECT_EQ(dialogos.Pending(), 0);
    });
    EXPECT_DOUBLE_EQ(Guardado("PERCENTUAL_LIMITE_TROCA", 1).asReal(), 2.25);
    // the list shows the stored value again, not the dropped input
    ASSERT_TRUE(Lista().MainTable->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
    EXPECT_DOUBLE_EQ(Lista().MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->AsFloat(), 2.25);
}

TEST_F(PaginasTest, TheHistoryDialogIsOwnedByTheWindowAndGoesWithIt) {
    {
        // The inner block sets the window's lifetime: its constructor must create the dialog and
        // fill the global pointer, and the closing brace destroys both.
        TF_ParametrosVendaDetalhe d(Application);
        ASSERT_NE(F_ParametrosVendaDetalheHistoricoDadosAdicionais, nullptr);
        EXPECT_EQ(F_ParametrosVendaDetalheHistoricoDadosAdicionais->Owner(), &d);
    }
    // The pointer has to be reset when the dialog dies, or later code would find an address that
    // no longer holds a form.
    EXPECT_EQ(F_ParametrosVendaDetalheHistoricoDadosAdicionais, nullptr);
}

} // namespace
} // namespace melvanta::testing
