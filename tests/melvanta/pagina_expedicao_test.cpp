// The shipping tab: the grid's dependent rows and the values they store, the display texts of the
// exceptions and workstation rows, and the two list dialogs writing at once.
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoes.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExpedicao.h"
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

using paginas::TPaginaExpedicao;

// Shared helpers for the shipping tab tests, also the base of the two later fixtures. The helpers
// are static and get the detail form as a parameter, because a form exists just for the length of
// the callback given to Altera or to an expected modal. Row names are component names on the page;
// column names go to MainTable, and the two often differ.
class ExpedicaoTest : public PaginaTest {
protected:
    static TPaginaExpedicao& Pagina(TF_ParametrosVendaDetalhe& d) { return *d.Pagina<TPaginaExpedicao>(); }
    // Writes through the grid's EditRow and not through the field, so the page's rules for
    // dependent rows run as they do for a user. A closed row or a key outside the row's list makes
    // it throw, which several tests rely on. The row name must exist on the page, since the result
    // of Linha is dereferenced directly.
    static void Edita(TF_ParametrosVendaDetalhe& d, const char* linha, const rtl::Variant& valor) {
        TPaginaExpedicao& p = Pagina(d);
        p.cxDBVerticalGrid1->EditRow(*p.Linha(linha), valor);
    }
    static rtl::Variant Um() { return rtl::Variant(std::int64_t(1)); }
    static rtl::Variant Zero() { return rtl::Variant(std::int64_t(0)); }
    static rtl::Variant Letra(const char* s) { return rtl::Variant(std::string(s)); }
    // Open means editable, which is separate from Visible: a closed row may still be on screen,
    // while the traceability row is hidden altogether. Tests have to ask for the state they mean.
    static bool Aberta(TF_ParametrosVendaDetalhe& d, const char* linha) {
        return Pagina(d).Linha(linha)->Properties.Options.Editing;
    }
    // Gives the text the grid shows, not the stored value: a 0 can read as "Não", a key as its
    // description, and a button row as a joined list.
    static std::string Mostra(TF_ParametrosVendaDetalhe& d, const char* linha) {
        TPaginaExpedicao& p = Pagina(d);
        return p.cxDBVerticalGrid1->DisplayText(*p.Linha(linha));
    }
    static constexpr const char* kRast = "cxDBVerticalGrid1UTILIZA_ETIQUETA_RAST";
};

TEST_F(ExpedicaoTest, ReaderHidesTheTraceabilityLabelAndStoresZeroScaleShowsIt) {
    // Starts with the label row shown and holding 1, so that both the hiding and the 0 written by
    // the later edit are real changes.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET TIPO_EXPEDICAO = 'B', UTILIZA_ETIQUETA_RAST = 1 WHERE "
            "CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(Pagina(d).Linha(kRast)->Visible);
        Edita(d, "cxDBVerticalGrid1TIPO_EXPEDICAO", Letra("L"));
        EXPECT_FALSE(Pagina(d).Linha(kRast)->Visible);
        EXPECT_EQ(d.Numero("UTILIZA_ETIQUETA_RAST"), 0);
        // A null would also leave the row without a 1; this check makes sure that a real 0 is in
        // the field.
        EXPECT_FALSE(d.MainTable->FieldByName("UTILIZA_ETIQUETA_RAST")->IsNull());
        // Going back to B shows the row again but does not bring back the 1 it started with: the 0
        // written on hiding stays, hence "Não" below.
        Edita(d, "cxDBVerticalGrid1TIPO_EXPEDICAO", Letra("B"));
        EXPECT_TRUE(Pagina(d).Linha(kRast)->Visible);
        EXPECT_EQ(Mostra(d, kRast), "Não");
        // Switching traceability off hides the sex check and stores 0 in it.
        Edita(d, "cxDBVerticalGrid1VALIDAR_SEXO_PRODUTO_EXPEDICAO", Um());
        // Traceability already holds 0 here, left from the switch to L, so this edit shows that
        // the rule is applied on the edit itself even when the value does not change.
        Edita(d, kRast, Zero());
        EXPECT_FALSE(Pagina(d).Linha("cxDBVerticalGrid1VALIDAR_SEXO_PRODUTO_EXPEDICAO")->Visible);
        EXPECT_EQ(d.Numero("VALIDAR_SEXO_PRODUTO_EXPEDICAO"), 0);
        Sai(d);
    });
}

TEST_F(ExpedicaoTest, TheScaleMakeSetsTheAutomaticLabelPrint) {
    // One edit and the print flag it must leave: linha and valor are the edit, impressao the
    // expected result.
    struct Caso {
        const char* linha;
        const char* valor;
        const char* balanca; // stored before
        int impressao;
    };
    // The first two cases change the scale itself: L gives 0 and T gives 1. The last two change
    // the closing row while the scale stays as stored: F with T stored gives 1, E with L stored
    // gives 0.
    const Caso casos[] = {
        {"cxDBVerticalGrid1TIPO_BALANCA_EXPEDICAO", "L", "T", 0},
        {"cxDBVerticalGrid1TIPO_BALANCA_EXPEDICAO", "T", "L", 1},
        {"cxDBVerticalGrid1FECHAMENTO_EXPEDICAO", "F", "T", 1},
        {"cxDBVerticalGrid1FECHAMENTO_EXPEDICAO", "E", "L", 0},
    };
    for (const Caso& c : casos) {
        // The print flag is seeded with the opposite of the expected result, so an edit that
        // leaves it alone fails. For the first case the row starts with scale T and flag 1, and
        // the edit to L must bring the flag to 0.
        Prepara(std::string("UPDATE MORVA_VEN.PARAMETROS SET TIPO_BALANCA_EXPEDICAO = '") + c.balanca +
                "', IMPRESSAO_ETIQUETA_AUTOMATICO = " + (c.impressao == 1 ? "0" : "1") +
                " WHERE CODIGO_EMPRESA = 1;");
        Application->ProcessMessages();
        Altera([&](TF_ParametrosVendaDetalhe& d) {
            Edita(d, c.linha, Letra(c.valor));
            EXPECT_EQ(d.Numero("IMPRESSAO_ETIQUETA_AUTOMATICO"), c.impressao) << c.linha << " " << c.valor;
            Sai(d);
        });
    }
}

TEST_F(ExpedicaoTest, DependentRowsCloseAndClearOnlyWhatTheyOwn) {
    // Every switch starts on and every dependent column holds a value, so each closing and each
    // clearing below can be told from a row that was closed or empty from the start.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_REMESSA_ARMAZENAGEM = 1, DIRETORIO_ARQUIVO_ARMAZENAGEM "
            "= '/troca', "
            "TIPO_MOV_DEV_ARMAZEM = 7, TIPO_TAMANHO_CARRINHO = 1, QUANTIDADE_ITENS_CARRINHO = 12, "
            "UTILIZA_AREA_SEPARACAO = 1, ID_CAMARA_SEPARACAO = 3 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const char* r : {"VG_DIRETORIO_ARQUIVO_ARMAZENAGEM", "VG_TIPO_MOV_DEV_ARMAZEM",
                              "VG_QUANTIDADE_ITENS_CARRINHO", "VG_ID_CAMARA_SEPARACAO"})
            EXPECT_TRUE(Aberta(d, r)) << r;
        // One switch governs two rows and treats them differently: both close, but the directory
        // becomes null while the movement type keeps its 7. A change that clears all rows of a
        // switch alike would break the last check of this group.
        Edita(d, "VG_UTILIZA_REMESSA_ARMAZENAGEM", Zero());
        EXPECT_FALSE(Aberta(d, "VG_DIRETORIO_ARQUIVO_ARMAZENAGEM"));
        EXPECT_FALSE(Aberta(d, "VG_TIPO_MOV_DEV_ARMAZEM"));
        EXPECT_TRUE(d.MainTable->FieldByName("DIRETORIO_ARQUIVO_ARMAZENAGEM")->IsNull());
        EXPECT_EQ(d.Numero("TIPO_MOV_DEV_ARMAZEM"), 7);
        // Here 0 is the choice that needs no quantity, so the row closes and the stored 12 is
        // dropped.
        Edita(d, "VG_TIPO_TAMANHO_CARRINHO", Zero());
        EXPECT_FALSE(Aberta(d, "VG_QUANTIDADE_ITENS_CARRINHO"));
        EXPECT_TRUE(d.MainTable->FieldByName("QUANTIDADE_ITENS_CARRINHO")->IsNull());
        Edita(d, "VG_UTILIZA_AREA_SEPARACAO", Zero());
        EXPECT_TRUE(d.MainTable->FieldByName("ID_CAMARA_SEPARACAO")->IsNull());
        // The chamber row was closed by the edit before, and EditRow refuses a closed row with an
        // exception instead of ignoring the value.
        EXPECT_THROW(Edita(d, "VG_ID_CAMARA_SEPARACAO", Um()), std::exception);
        Sai(d);
    });
}

TEST_F(ExpedicaoTest, TheShowGreysAClosedQuantityAndKeepsIt) {
    // Stores a combination that editing would not leave behind: the cart size type is 0, yet a
    // quantity of 12 is present. Opening the form must close the row without clearing it, unlike
    // the edit to 0 in the test above, which makes the quantity null.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET TIPO_TAMANHO_CARRINHO = 0, QUANTIDADE_ITENS_CARRINHO = 12, "
            "CONFIRMA_PESO_EXPEDICAO_TENDAL = 0, PERMISSAO_ESTACAO_EXPEDICAO = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_FALSE(Aberta(d, "VG_QUANTIDADE_ITENS_CARRINHO"));
        EXPECT_EQ(d.Numero("QUANTIDADE_ITENS_CARRINHO"), 12);
        EXPECT_FALSE(Pagina(d).BotaoHabilitado("VG_EXCECOES"));
        EXPECT_TRUE(Pagina(d).BotaoHabilitado("VG_ESTACOES_TRABALHO_CAIXARIA"));
        // With the confirmation off the exceptions button opens nothing.
        Pagina(d).cxDBVerticalGrid1->ClickButton(*Pagina(d).Linha("VG_EXCECOES"));
        // The button follows the value in the row being edited; nothing has to be stored first.
        Edita(d, "cxDBVerticalGrid1DBEditorRow8", Um());
        EXPECT_TRUE(Pagina(d).BotaoHabilitado("VG_EXCECOES"));
        Sai(d);
    });
}

TEST_F(ExpedicaoTest, EnteringThePageExpandsEveryCategoryAndTheButtonsCollapseThem) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The category is reached from one of its rows by climbing two levels, so this depends on
        // how deep VG_DIAS_ALERTA_PEPS sits in the grid. Moving the row to another level would
        // make the test look at a different node.
        auto* logistica = d.Controle<rtl::TcxCustomRow>("VG_DIAS_ALERTA_PEPS")->Parent()->Parent();
        EXPECT_FALSE(logistica->Expanded());
        // The category is still collapsed after the form has opened; it is the change to this tab
        // that expands it.
        MostraAba(d, "TabSheetExp");
        EXPECT_TRUE(logistica->Expanded());
        Click(*d.Controle<rtl::TControl>("b_Retrair"));
        EXPECT_FALSE(logistica->Expanded());
        Click(*d.Controle<rtl::TControl>("b_Expandir"));
        EXPECT_TRUE(logistica->Expanded());
        Sai(d);
    });
}

TEST_F(ExpedicaoTest, WorkstationCellsJoinTheAliasesInOrder) {
    // PC-B has the lower keys (501 and permission row 1) and is inserted first, so an order by key
    // or by insertion would give B-ALIAS;A-ALIAS. The expected text has A-ALIAS first.
    Prepara(
        "INSERT INTO MORVA_PCP.PARAMETRO_BALANCA (ESTACAO, CODIGO_EMPRESA, ID_PARAMETRO_BALANCA, NOME_ALIAS) "
        "VALUES ('PC-B', 1, 501, 'B-ALIAS');"
        "INSERT INTO MORVA_PCP.PARAMETRO_BALANCA (ESTACAO, CODIGO_EMPRESA, ID_PARAMETRO_BALANCA, NOME_ALIAS) "
        "VALUES ('PC-A', 1, 502, 'A-ALIAS');"
        "INSERT INTO MORVA_VEN.PARAMETROS_ESTACAO_EXPEDICAO VALUES (1, 501, 1, 1, 0);"
        "INSERT INTO MORVA_VEN.PARAMETROS_ESTACAO_EXPEDICAO VALUES (2, 502, 1, 1, 0);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(Mostra(d, "VG_ESTACOES_TRABALHO_CAIXARIA"), "A-ALIAS;B-ALIAS");
        // Both permission rows belong to the boxed list, so the bone-in cell shows an empty text.
        EXPECT_EQ(Mostra(d, "VG_ESTACOES_TRABALHO_CARNE_OSSO"), "");
        Sai(d);
    });
}

TEST_F(ExpedicaoTest, AWorkstationOfTheBoxedListIsOfferedAgainForTheBoneInList) {
    Prepara(
        "UPDATE MORVA_VEN.PARAMETROS SET PERMISSAO_ESTACAO_EXPEDICAO = 1 WHERE CODIGO_EMPRESA IN (1, 2);"
        "INSERT INTO MORVA_PCP.PARAMETRO_BALANCA (ESTACAO, CODIGO_EMPRESA, ID_PARAMETRO_BALANCA, NOME_ALIAS) "
        "VALUES ('PC-A', 1, 502, 'A-ALIAS');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        TPaginaExpedicao& p = Pagina(d);
        // The boxed list goes first, so the bone-in pass meets a workstation that already has a
        // permission row. It must still be offered there, because the offer depends on the list
        // being filled and not on the mere existence of the row.
        for (int caixaria : {1, 0}) {
            // The callback must be registered before the button is clicked, since the dialog is
            // modal and the click does not return until it has closed.
            modais.Expect("F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao", [&](rtl::TCustomForm& f) {
                auto& e = dynamic_cast<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao&>(f);
                EXPECT_EQ(e.Caption(), caixaria == 1 ? "Estações de Trabalho Permitidas - Caixaria"
                                                     : "Estações de Trabalho Permitidas - Carne com Osso");
                std::vector<std::string> oferta;
                // Each click on the add button runs a search, and the helper called just before
                // the click decides how it is answered. The first click just reads the offer; the
                // second picks workstation 502, which is why the list holds one record and not
                // two.
                LeOferta(oferta);
                e.btnAdicionarProdutoClick(&e);
                EXPECT_EQ(oferta, std::vector<std::string>{"PC-A"});
                EscolheNaPesquisa("Id", rtl::Variant(std::int64_t(502)));
                e.btnAdicionarProdutoClick(&e);
                EXPECT_EQ(e.Q_ParametrosEstacao->RecordCount(), 1);
                Click(*e.B_Sair);
            });
            p.cxDBVerticalGrid1->ClickButton(*p.Linha(caixaria == 1 ? "VG_ESTACOES_TRABALHO_CAIXARIA"
                                                                    : "VG_ESTACOES_TRABALHO_CARNE_OSSO"));
        }
        // Both cells are read on the same open form, so the page has to refresh their texts once a
        // dialog closes.
        EXPECT_EQ(Mostra(d, "VG_ESTACOES_TRABALHO_CAIXARIA"), "A-ALIAS");
        EXPECT_EQ(Mostra(d, "VG_ESTACOES_TRABALHO_CARNE_OSSO"), "A-ALIAS");
        // Now in both lists: the boxed list offers nothing more.
        modais.Expect("F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao", [&](rtl::TCustomForm& f) {
            auto& e = dynamic_cast<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao&>(f);
            std::vector<std::string> oferta;
            LeOferta(oferta);
            e.btnAdicionarProdutoClick(&e);
            EXPECT_TRUE(oferta.empty());
            // Takes the workstation out of the boxed list alone. The checks on the table at the
            // end show what this means in storage.
            e.btnExcluirProdutoClick(&e);
            EXPECT_EQ(e.Q_ParametrosEstacao->RecordCount(), 0);
            Click(*e.B_Sair);
        });
        p.cxDBVerticalGrid1->ClickButton(*p.Linha("VG_ESTACOES_TRABALHO_CAIXARIA"));
        EXPECT_EQ(Mostra(d, "VG_ESTACOES_TRABALHO_CAIXARIA"), "");
        Sai(d);
    });
    // Both lists share one row per workstation, with a flag for each list. Adding to the second
    // list sets a flag on the existing row, and removing from the boxed list turns
    // PERMITE_CAIXARIA to 0 while the row survives for the bone-in list.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_ESTACAO_EXPEDICAO",
                     "ID_PARAMETRO_BALANCA = 502 AND PERMITE_CARNE_COM_OSSO = 1 AND PERMITE_CAIXARIA = 0"),
              1);
    // Counting without a filter shows that the second addition did not create a row of its own.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_ESTACAO_EXPEDICAO"), 1);
}

// The workstation lists are read from the server: a row being edited is stored (through the rule
// book) before the dialog opens, and stays in edit; a refusal of the book opens nothing.
TEST_F(ExpedicaoTest, AWorkstationButtonStoresTheEditedRowFirst) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET PERMISSAO_ESTACAO_EXPEDICAO = 1, PESO_MINIMO_EXPEDICAO = 1, "
            "UTILIZA_REMESSA_ARMAZENAGEM = 0 "
            "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        TPaginaExpedicao& p = Pagina(d);
        Edita(d, "cxDBVerticalGrid1PESO_MINIMO_EXPEDICAO", rtl::Variant(2.5));
        // The test means something only if the edit is still pending here; on a row in browse
        // state there would be nothing to store before the dialog.
        ASSERT_EQ(d.MainTable->State(), rtl::dsEdit);
        // Starts at a value that is neither the seeded 1 nor the edited 2.5, so a dialog that
        // never opened cannot pass the comparison.
        double guardado = 0;
        modais.Expect("F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao", [&](rtl::TCustomForm& f) {
            // Reads the database while the dialog is open. Reading it after the click would not
            // prove the order, as the row could then have been stored on closing.
            guardado = Guardado("PESO_MINIMO_EXPEDICAO", 1).asReal();
            Click(*dynamic_cast<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao&>(f).B_Sair);
        });
        p.cxDBVerticalGrid1->ClickButton(*p.Linha("VG_ESTACOES_TRABALHO_CARNE_OSSO"));
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_DOUBLE_EQ(guardado, 2.5);
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);

        // Storage consignment on without its movement type: the book refuses, no dialog.
        Edita(d, "VG_UTILIZA_REMESSA_ARMAZENAGEM", Um());
        // The column is cleared on the field itself and not through its row, which makes sure the
        // movement type is missing when the button tries to store the row.
        d.MainTable->FieldByName("TIPO_MOV_ARMAZENAGEM")->Clear();
        dialogos.Expect(
            "A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque "
            "corretamente ! ");
        // The refusal leaves the click as an exception after its message. No modal is expected at
        // this point, in line with the dialog staying shut.
        EXPECT_ANY_THROW(p.cxDBVerticalGrid1->ClickButton(*p.Linha("VG_ESTACOES_TRABALHO_CAIXARIA")));
        EXPECT_EQ(dialogos.Pending(), 0);
        // After the refusal the row is still in edit, so the user's values are kept and can be
        // corrected.
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        Sai(d);
    });
    // The refused switch was never stored, and leaving the form did not write it either.
    EXPECT_EQ(Guardado("UTILIZA_REMESSA_ARMAZENAGEM", 1).asInteger(), 0);
}

// The drop-down rows take a key of their list and show its description; a key the list leaves out
// (inactive, of another kind) is refused and the row keeps its value.
TEST_F(ExpedicaoTest, DropDownRowsStoreAKeyOfTheirListAndShowItsDescription) {
    // Each table gets one row that its list accepts and one that it leaves out, for different
    // reasons: 813 and 842 are inactive, 822 belongs to another notification process, 832 has
    // another operation. Layouts 811 and 812 are both active and differ in NOVO_LAYOUT, which
    // decides the lists they appear in.
    Prepara("INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, NOVO_LAYOUT) VALUES (811, "
            "'Caixa padrão', 1, 0);"
            "INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, NOVO_LAYOUT) VALUES (812, "
            "'Carrinho novo', 1, 1);"
            "INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, NOVO_LAYOUT) VALUES (813, "
            "'Antigo', 0, 1);"
            "INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (821, "
            "'Tara divergente', 5);"
            "INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (822, "
            "'Preço', 7);"
            "INSERT INTO MORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO) VALUES "
            "(831, 'Entrada armazém', 'E');"
            "INSERT INTO MORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO) VALUES "
            "(832, 'Saída', 'S');"
            "INSERT INTO MORVA_MAT.CAMARA (ID_CAMARA, DESCRICAO, ATIVO) VALUES (841, 'Câmara 1', 1);"
            "INSERT INTO MORVA_MAT.CAMARA (ID_CAMARA, DESCRICAO, ATIVO) VALUES (842, 'Câmara velha', 0);"
            "UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_REMESSA_ARMAZENAGEM = 1, UTILIZA_AREA_SEPARACAO = 1, "
            "UTILIZA_ETIQUETA_VEICULO = 1, UTILIZA_LAYOUT_CARNE_OSSO_EXP = 1 WHERE CODIGO_EMPRESA = 1;");
    // The column is given separately because it cannot be derived from the row name:
    // VG_LAYOUT_ETIQUETA_CLIENTE, for one, writes LAYOUT_CLIENTE_CARNE_OSSO.
    struct Caso {
        const char* linha;
        const char* coluna;
        int chave;
        const char* descricao;
        int recusada; // left out of the list
    };
    // The same key can be valid in one row and refused in another: 811 is accepted by the client
    // label of the first case but refused by the cart and truck labels, which take 812.
    const Caso casos[] = {
        {"cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO", "LAYOUT_ETQ_CLIENTE_EXPEDICAO", 811, "Caixa padrão",
         813},
        {"VG_LAYOUT_ETIQUETA_CLIENTE", "LAYOUT_CLIENTE_CARNE_OSSO", 812, "Carrinho novo", 813},
        {"VG_ID_AUTO_TEXTO_TARA_LOGISTICA", "ID_AUTO_TEXTO_TARA_LOGISTICA", 821, "Tara divergente", 822},
        {"VG_ID_AUTO_TEXTO_EXPED_LOGISTICA", "ID_AUTO_TEXTO_EXPED_LOGISTICA", 821, "Tara divergente", 822},
        {"VG_TIPO_MOV_ARMAZENAGEM", "TIPO_MOV_ARMAZENAGEM", 831, "Entrada armazém", 832},
        {"VG_TIPO_MOV_DEV_ARMAZEM", "TIPO_MOV_DEV_ARMAZEM", 831, "Entrada armazém", 832},
        {"VG_ID_CAMARA_SEPARACAO", "ID_CAMARA_SEPARACAO", 841, "Câmara 1", 842},
        {"VG_ID_LAYOUT_ETQ_CARRINHO", "ID_LAYOUT_ETQ_CARRINHO", 812, "Carrinho novo", 811},
        {"VG_ID_LAYOUT_ETQ_CLIENTE", "ID_LAYOUT_ETQ_CLIENTE", 812, "Carrinho novo", 813},
        {"VG_ID_LAYOUT_ETQ_CAMINHAO", "ID_LAYOUT_ETQ_CAMINHAO", 812, "Carrinho novo", 811},
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const Caso& c : casos) {
            Edita(d, c.linha, rtl::Variant(std::int64_t(c.chave)));
            EXPECT_EQ(d.Numero(c.coluna), c.chave) << c.linha;
            EXPECT_EQ(Mostra(d, c.linha), c.descricao) << c.linha;
            // For the chamber row, 841 is stored and shown as "Câmara 1"; then 842 must throw, and
            // the column must still hold 841 and not null or 842.
            EXPECT_THROW(Edita(d, c.linha, rtl::Variant(std::int64_t(c.recusada))), std::exception)
                << c.linha;
            EXPECT_EQ(d.Numero(c.coluna), c.chave) << c.linha;
            // Null is not looked up in the list: it is accepted and empties the column, so a
            // choice can be taken back.
            Edita(d, c.linha, rtl::Variant::Null());
            EXPECT_TRUE(d.MainTable->FieldByName(c.coluna)->IsNull()) << c.linha;
        }
        // Each list titles its key "Código" next to its "Descrição".
        for (const char* lista : {"Q_LayoutEtiqueta", "Q_LayoutEtiquetaClienteOsso", "Q_Layout",
                                  "Q_AutoTexto", "Q_TipoMovimentacao", "Q_Camaras"}) {
            rtl::TFDQuery* q = Pagina(d).Lista(lista);
            ASSERT_NE(q, nullptr) << lista;
            EXPECT_TRUE(q->Active()) << lista;
            std::vector<std::string> titulos;
            // Collects the display labels, not the column names, since the labels are what the
            // drop-down shows as headings. The searches below accept them at any position and
            // allow further columns.
            for (int i = 0; i < q->FieldCount(); ++i)
                titulos.push_back(q->Fields[i]->GetDisplayLabel());
            EXPECT_NE(std::find(titulos.begin(), titulos.end(), "Código"), titulos.end()) << lista;
            EXPECT_NE(std::find(titulos.begin(), titulos.end(), "Descrição"), titulos.end()) << lista;
        }
        Sai(d);
    });
}

// Both list dialogs are the same record base with only its exit button, a read-only grid of two
// columns and the two buttons with their hints.
TEST_F(ExpedicaoTest, BothListDialogsShowOnlyTheExitButtonAndTheirGrid) {
    // Both switches must be on, otherwise the buttons are disabled and no dialog opens.
    Prepara(
        "UPDATE MORVA_VEN.PARAMETROS SET PERMISSAO_ESTACAO_EXPEDICAO = 1, CONFIRMA_PESO_EXPEDICAO_TENDAL = 1 "
        "WHERE CODIGO_EMPRESA = 1;");
    struct Caso {
        const char* linha;
        const char* janela;
        const char* grade;
        std::vector<std::string> titulos;
    };
    // One case per dialog is enough: the two workstation buttons open the same form and differ in
    // its caption, which is checked in an earlier test.
    const Caso casos[] = {
        {"VG_EXCECOES",
         "F_ParametrosVendaDetalheExcecoes",
         "cxGridMaterialPrimaManualDBTableView1",
         {"Produto", "Descrição"}},
        {"VG_ESTACOES_TRABALHO_CAIXARIA",
         "F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao",
         "cxGridEstacoesDBTableView1",
         {"Nome Computador", "Estação de Trabalho"}},
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const Caso& c : casos) {
            modais.Expect(c.janela, [&](rtl::TCustomForm& f) {
                // Casting to the common base lets one set of checks serve both dialogs. The
                // reference form of the cast throws if the window is not built on that base.
                auto& l = dynamic_cast<TF_ParametrosVendaDetalheListaExpedicao&>(f);
                EXPECT_FALSE(l.B_Novo->Visible()) << c.janela;
                EXPECT_FALSE(l.B_Grava->Visible()) << c.janela;
                EXPECT_TRUE(l.B_Sair->Visible()) << c.janela;
                EXPECT_EQ(l.Width(), 694) << c.janela;
                EXPECT_EQ(l.btnAdicionarProduto->Hint(), "Inclui Matéria-Prima");
                EXPECT_EQ(l.btnExcluirProduto->Hint(), "Exclui Matéria-Prima");
                // The view has a different name in each dialog, so it is looked up by component
                // name. The pointer cast gives null both for a missing component and for one of
                // another type, and the assertion stops before it is used.
                auto* vista = dynamic_cast<rtl::TcxGridDBTableView*>(l.FindComponent(c.grade));
                ASSERT_NE(vista, nullptr) << c.grade;
                EXPECT_FALSE(vista->OptionsData.Editing);
                std::vector<std::string> titulos;
                for (int i = 0; i < vista->ColumnCount(); ++i)
                    titulos.push_back(vista->Columns(i)->Caption);
                // Comparing the whole vector fixes the number of columns and their order as well
                // as their captions.
                EXPECT_EQ(titulos, c.titulos) << c.janela;
                Click(*l.B_Sair);
            });
            Pagina(d).cxDBVerticalGrid1->ClickButton(*Pagina(d).Linha(c.linha));
            // The checks above live inside the callback; if the dialog never opened they would not
            // run, and this is what would report it.
            EXPECT_EQ(modais.Pending(), 0) << c.janela;
        }
        Sai(d);
    });
}

// Adds two products and the switch that enables the exceptions button. The switch is set for
// companies 1 and 2, as one test opens the dialog for both.
class ExcecoesTest : public ExpedicaoTest {
protected:
    void SetUp() override {
        ExpedicaoTest::SetUp();
        // The products differ in TIPO_CLASSIFICACAO: 9101 is offered by the search for exceptions
        // and 9102 is not. An exception already stored for 9102 is still shown in the row's text,
        // so the classification limits the offer and not the display.
        Prepara("UPDATE MORVA_VEN.PARAMETROS SET CONFIRMA_PESO_EXPEDICAO_TENDAL = 1 WHERE CODIGO_EMPRESA IN "
                "(1, 2);"
                "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                "TIPO_CLASSIFICACAO) "
                "VALUES (9101, '9101', 'Traseiro especial', 'CCO');"
                "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                "TIPO_CLASSIFICACAO) "
                "VALUES (9102, '9102', 'Dianteiro', 'OUT');");
    }
    // Opens the exceptions dialog of the row, runs acao in it and closes it.
    void NoDialogo(TF_ParametrosVendaDetalhe& d,
                   std::function<void(TF_ParametrosVendaDetalheExcecoes&)> acao) {
        // The callback keeps its own copy of acao, so it does not depend on the parameter of this
        // call. The dialog is closed here, which means acao must leave it open.
        modais.Expect("F_ParametrosVendaDetalheExcecoes", [acao](rtl::TCustomForm& f) {
            auto& e = dynamic_cast<TF_ParametrosVendaDetalheExcecoes&>(f);
            acao(e);
            Click(*e.B_Sair);
        });
        // Returns after the dialog has closed, so callers can read the row's text right after
        // NoDialogo.
        Pagina(d).cxDBVerticalGrid1->ClickButton(*Pagina(d).Linha("VG_EXCECOES"));
    }
};

TEST_F(ExcecoesTest, AnExceptedProductIsNotOfferedAgainForTheCompanyButIsForAnother) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        NoDialogo(d, [&](TF_ParametrosVendaDetalheExcecoes& e) {
            std::vector<std::string> oferta;
            LeOferta(oferta);
            e.btnAdicionarProdutoClick(&e);
            EXPECT_EQ(oferta, std::vector<std::string>{"9101"});
            EscolheNaPesquisa("Código", rtl::Variant(std::string("9101")));
            e.btnAdicionarProdutoClick(&e);
            EXPECT_EQ(e.Q_ParametrosProdutoExpedicao->RecordCount(), 1);
            // Drops the 9101 of the first reading, so that what the vector holds afterwards comes
            // from the second search alone.
            oferta.clear();
            LeOferta(oferta);
            e.btnAdicionarProdutoClick(&e);
            EXPECT_TRUE(oferta.empty());
        });
        EXPECT_EQ(Mostra(d, "VG_EXCECOES"), "9101-Traseiro especial");
        Sai(d);
    });
    // The exception is in the table although the form was left without saving the parameters: the
    // dialog writes at once and does not wait for the main row.
    EXPECT_EQ(
        Linhas("MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL", "CODIGO_EMPRESA = 1 AND SEQUENCIAL_PRODUTO = 9101"),
        1);
    Application->ProcessMessages();
    Altera(
        [&](TF_ParametrosVendaDetalhe& d) {
            // The second run opens company 2. The exception of company 1 neither shows in its text
            // nor removes 9101 from its offer.
            EXPECT_EQ(Mostra(d, "VG_EXCECOES"), "");
            NoDialogo(d, [&](TF_ParametrosVendaDetalheExcecoes& e) {
                std::vector<std::string> oferta;
                LeOferta(oferta);
                e.btnAdicionarProdutoClick(&e);
                EXPECT_EQ(oferta, std::vector<std::string>{"9101"});
            });
            Sai(d);
        },
        2);
}

TEST_F(ExcecoesTest, RemovingTheLastExceptionEmptiesTheText) {
    // Both exceptions belong to company 1. Their text is code, hyphen and description for each
    // product, joined by semicolons.
    Prepara("INSERT INTO MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL VALUES (1, 1, 9101);"
            "INSERT INTO MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL VALUES (2, 1, 9102);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_EQ(Mostra(d, "VG_EXCECOES"), "9101-Traseiro especial;9102-Dianteiro");
        NoDialogo(d, [&](TF_ParametrosVendaDetalheExcecoes& e) {
            // The first two removals take out both rows; the third meets the empty list.
            e.btnExcluirProdutoClick(&e);
            e.btnExcluirProdutoClick(&e);
            EXPECT_TRUE(e.Q_ParametrosProdutoExpedicao->IsEmpty());
            // An empty list asks and deletes nothing.
            e.btnExcluirProdutoClick(&e);
        });
        EXPECT_EQ(Mostra(d, "VG_EXCECOES"), "");
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL"), 0);
}

TEST_F(ExcecoesTest, ReadOnlyModeWritesNothingAtOnce) {
    Prepara("INSERT INTO MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL VALUES (1, 1, 9101);");
    // Set before the form opens, so the page and its dialog start out in read-only mode.
    SomenteLeitura(*db);
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        NoDialogo(d, [&](TF_ParametrosVendaDetalheExcecoes& e) {
            e.btnAdicionarProdutoClick(&e);
            e.btnExcluirProdutoClick(&e);
            EXPECT_EQ(e.Q_ParametrosProdutoExpedicao->RecordCount(), 1);
        });
        Sai(d);
    });
    // The stored exception is still there after both buttons were pressed and the form was left.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL"), 1);
}

// The states the show gives the grid, read against the row's own values: each dependent row open
// exactly when its switch is on, the traceability row shown for the scale only, the buttons as
// their switches.
class EstadoExpedicaoTest : public ExpedicaoTest {
protected:
    // Compares the grid with the values in MainTable instead of fixed expectations, so the same
    // checks hold for a stored row and for a new one with its defaults. It has to run before any
    // edit, as it describes the state right after the form is shown.
    static void Confere(TF_ParametrosVendaDetalhe& d) {
        struct Linha {
            const char* linha;
            const char* coluna;
        };
        // Pairs each dependent row with the column of its switch. UTILIZA_REMESSA_ARMAZENAGEM
        // appears twice because it opens two rows.
        const Linha dependentes[] = {
            {"cxDBVerticalGrid1LIMITE_DIAS_ENTREGA", "TRAVA_DATA_VALIDADE_EXPEDICAO"},
            {"VG_DIRETORIO_ARQUIVO_ARMAZENAGEM", "UTILIZA_REMESSA_ARMAZENAGEM"},
            {"VG_TIPO_MOV_DEV_ARMAZEM", "UTILIZA_REMESSA_ARMAZENAGEM"},
            {"VG_ID_CAMARA_SEPARACAO", "UTILIZA_AREA_SEPARACAO"},
            {"VG_QUANTIDADE_ITENS_CARRINHO", "TIPO_TAMANHO_CARRINHO"},
            {"VG_QUANTIDADE_ITENS_ETQ_LOTE", "TIPO_TAMANHO_ETIQUETA_LOTE"},
            {"VG_ID_LAYOUT_ETQ_CAMINHAO", "UTILIZA_ETIQUETA_VEICULO"},
        };
        // Any value other than 0 counts as on. With TIPO_TAMANHO_CARRINHO at 0 the quantity row
        // must be closed; at 1 it must be open.
        for (const Linha& l : dependentes)
            EXPECT_EQ(Aberta(d, l.linha), d.Numero(l.coluna) != 0) << l.linha;
        EXPECT_EQ(Pagina(d).Linha(kRast)->Visible, d.Texto("TIPO_EXPEDICAO") == "B");
        EXPECT_EQ(Pagina(d).BotaoHabilitado("VG_EXCECOES"), d.Numero("CONFIRMA_PESO_EXPEDICAO_TENDAL") == 1);
        for (const char* b : {"VG_ESTACOES_TRABALHO_CAIXARIA", "VG_ESTACOES_TRABALHO_CARNE_OSSO"})
            EXPECT_EQ(Pagina(d).BotaoHabilitado(b), d.Numero("PERMISSAO_ESTACAO_EXPEDICAO") == 1) << b;
        // An enabled button does not make its row editable: these three stay closed whatever their
        // switches say, since their text comes from the lists.
        for (const char* b :
             {"VG_EXCECOES", "VG_ESTACOES_TRABALHO_CAIXARIA", "VG_ESTACOES_TRABALHO_CARNE_OSSO"})
            EXPECT_FALSE(Aberta(d, b)) << b;
    }
};

TEST_F(EstadoExpedicaoTest, AStoredRowShowsEachRowAsItsSwitch) {
    // Mixes switches that are on and off, so a page that opened or closed everything would fail.
    // The lot label quantity must be open and the cart quantity closed, and the exceptions button
    // enabled while the workstation buttons are not.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET TIPO_EXPEDICAO = 'B', TRAVA_DATA_VALIDADE_EXPEDICAO = 1, "
            "UTILIZA_REMESSA_ARMAZENAGEM = 0, DIRETORIO_ARQUIVO_ARMAZENAGEM = '/troca', "
            "UTILIZA_AREA_SEPARACAO = 1, "
            "TIPO_TAMANHO_CARRINHO = 0, TIPO_TAMANHO_ETIQUETA_LOTE = 1, UTILIZA_ETIQUETA_VEICULO = 0, "
            "CONFIRMA_PESO_EXPEDICAO_TENDAL = 1, PERMISSAO_ESTACAO_EXPEDICAO = 0 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Confere(d);
        // The show clears nothing.
        EXPECT_EQ(d.Texto("DIRETORIO_ARQUIVO_ARMAZENAGEM"), "/troca");
        Sai(d);
    });
}

TEST_F(EstadoExpedicaoTest, ANewRowShowsEachRowAsItsDefault) {
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        EXPECT_EQ(d.MainTable->State(), rtl::dsInsert);
        Confere(d);
        // Drops the new row before leaving, so the form closes with no insert pending.
        d.MainTable->Cancel();
        Click(*d.B_Sair);
    });
    // The callback is already registered, because this click opens the detail form as a modal and
    // the checks run inside it.
    Click(*Lista().btnNovo);
    EXPECT_EQ(modais.Pending(), 0);
}

} // namespace
} // namespace melvanta::testing
