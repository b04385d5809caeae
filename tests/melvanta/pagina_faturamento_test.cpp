// The billing sub-tabs of invoice kinds, NF-e, Fundeinfra and freight: the series rule, the two
// exclusive return boxes, the contingency checks, the one-way emitter question, the Fundeinfra
// group and its cost objects, the freight closing and the shared modalities; and what a user
// without the update right can no longer add.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFaturamentoNfe.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFrete.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFundeinfra.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheGerais.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePedidoDatas.h"
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

using paginas::TPaginaFrete;
using paginas::TPaginaNfe;

// Drives the billing sub-tabs of the detail window as a user would, by clicks, typing and focus
// moves, and compares the dataset, the controls, the dialogs and the database rows with what is
// expected. Where a test needs its own rows, Prepara writes them and reopens the list before
// Altera opens the window and runs the lambda. Inside it, an expected dialog or lookup has to be
// registered before the click that raises it, because it is answered while that click is still
// running. Checks placed after Altera look at what the database holds once the window is done.
class FaturamentoTest : public PaginaTest {
protected:
    // Selects TabSheet5 on the outer page control and then the given sheet of PageControl4. Sheets
    // one level deeper, on PageControl5 or PageControl9, need a further MostraAba call after this
    // one.
    static void Sub(TF_ParametrosVendaDetalhe& d, const char* aba) {
        MostraAba(d, "TabSheet5", "PageControl4", aba);
    }
    // Dereferences the lookup's result directly, so the name must belong to an existing control.
    // The last test, which wants to report a missing button by name, calls d.Controle itself and
    // asserts on the pointer.
    static rtl::TControl& Controle(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return *d.Controle<rtl::TControl>(nome);
    }
};

// Nothing is typed: entering one of the five edits and leaving it is enough to put the dash into
// SERIE, even when the edit left is not the outgoing series itself.
TEST_F(FaturamentoTest, LeavingAnySeriesEditWhileTheOutgoingSeriesIsBlankStoresADash) {
    for (const char* serie : {"DBEdit11", "DBEdit42", "DBEdit43", "DBEdit44", "DBEnfSE"}) {
        Application->ProcessMessages();
        // The series is set back to NULL on every pass, so the dash found at the end comes from
        // leaving this pass's edit and not from the one before.
        Prepara("UPDATE MORVA_VEN.PARAMETROS SET SERIE = NULL WHERE CODIGO_EMPRESA = 1;");
        Altera([&](TF_ParametrosVendaDetalhe& d) {
            Sub(d, "TabSheet18");
            testsupport::Focus(*d.Controle<rtl::TWinControl>(serie));
            // Focus returns true when the edit lets the focus go, so filling in the dash must not
            // hold the user in the field.
            EXPECT_TRUE(rtl::Input::Focus(*d.Controle<rtl::TWinControl>("DBEdit38")));
            EXPECT_EQ(d.Texto("SERIE"), "-") << serie;
            Sai(d);
        });
    }
}

TEST_F(FaturamentoTest, ThePhysicalReceptionAndTheAutomaticReturnExcludeEachOther) {
    // Starts with the automatic return ticked, the physical reception unticked and destination 40
    // linked, so that there is a destination to lose later.
    Prepara("INSERT INTO MORVA_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, "
            "DESCRICAO) "
            "VALUES (40, 'D1', 'Câmara fria');"
            "UPDATE MORVA_VEN.PARAMETROS SET REALIZA_RECEPCAO_AUTO = 1, EXIGE_RECEPCAO_CANCELAMENTO = 0, "
            "ID_DESTINO_RECEPCAO = 40 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabCancelamentoNota");
        EXPECT_EQ(d.Texto("CODIGO_DESTINO"), "D1");
        // Ticking the automatic return disables the physical reception; ticking the physical
        // reception unticks and disables the return and empties its destination.
        Click(Controle(d, "cxRetornoAutomatico"));
        // The box opens ticked from the stored 1. The click above unticks it and this one ticks it
        // again, which is the change that disables the physical reception; the third click frees
        // it and the fourth disables it once more.
        Click(Controle(d, "cxRetornoAutomatico"));
        EXPECT_FALSE(Controle(d, "chkExigeRecpFisRetEstCancelamento").Enabled());
        Click(Controle(d, "cxRetornoAutomatico"));
        EXPECT_TRUE(Controle(d, "chkExigeRecpFisRetEstCancelamento").Enabled());
        Click(Controle(d, "cxRetornoAutomatico"));
        // The destination is written again by hand, so the emptying checked below has a value to
        // remove whatever the four clicks did to it.
        d.MainTable->FieldByName("ID_DESTINO_RECEPCAO")->SetValue(rtl::Variant(std::int64_t(40)));
        d.MainTable->FieldByName("CODIGO_DESTINO")->SetValue(rtl::Variant(std::string("D1")));
        // The fourth click left this box disabled. Enabling it by hand allows the opposite
        // direction to be tried while the automatic return is still ticked.
        d.Controle<rtl::TControl>("chkExigeRecpFisRetEstCancelamento")->SetEnabled(true);
        Click(Controle(d, "chkExigeRecpFisRetEstCancelamento"));
        EXPECT_FALSE(d.Controle<rtl::TDBCheckBox>("cxRetornoAutomatico")->Checked());
        EXPECT_FALSE(Controle(d, "cxRetornoAutomatico").Enabled());
        EXPECT_EQ(d.Numero("REALIZA_RECEPCAO_AUTO"), 0);
        EXPECT_EQ(d.Texto("CODIGO_DESTINO"), "");
        // The key has to become NULL, not 0, and the joined code and the text shown in the edit
        // have to go with it; otherwise the page would show a destination that is no longer
        // linked.
        EXPECT_TRUE(d.MainTable->FieldByName("ID_DESTINO_RECEPCAO")->IsNull());
        EXPECT_EQ(d.Controle<rtl::TDBEdit>("edtDestinoRecep")->Text(), "");
        Sai(d);
    });
}

// One attempt to store a contingency authorisation. A null text means the field is not touched at
// all, so it stays as the new row left it, which differs from writing an empty string.
struct CasoContingencia {
    // Becomes the suffix of the test's name through the generator lambda, so it must be unique
    // within the suite and hold only letters and digits.
    const char* nome;
    const char* autorizacao;
    const char* data;
    const char* inicial;
    const char* final_;
    const char* mensagem; // nullptr: stored
};

class Contingencia : public FaturamentoTest, public ::testing::WithParamInterface<CasoContingencia> {};

// The same button does two jobs: the first click opens a new row and makes the grid editable, the
// second runs the checks and stores the row. A refusal therefore has to leave the dataset in
// insert state, and a success has to lock the grid again.
TEST_P(Contingencia, TheChecksRunInOrderAndAStoredRangeCountsItsNumbers) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabNotaFiscalEletronica");
        MostraAba(d, "TabSheet5", "PageControl5", "tabNfeContingencia");
        auto& p = *d.Pagina<TPaginaNfe>();
        Click(Controle(d, "SpeedButton41"));
        rtl::TFDQuery& q = *p.Q_NFE_Contingencia;
        // A fatal assertion returns from the lambda only, so the checks that follow Altera still
        // run after a failure here.
        ASSERT_EQ(q.State(), rtl::dsInsert);
        EXPECT_FALSE(p.DBGrid4->ReadOnly);
        auto poe = [&](const char* campo, const char* valor) {
            if (valor != nullptr) q.FieldByName(campo)->SetAsString(valor);
        };
        poe("NUMERO_AUTORIZACAO", GetParam().autorizacao);
        poe("DATA_INICIO", GetParam().data);
        poe("NUMERO_INICIAL", GetParam().inicial);
        poe("NUMERO_FINAL", GetParam().final_);
        // Registered only for the refused cases. Pending() at 0 after the click proves that the
        // message really came up.
        if (GetParam().mensagem != nullptr) dialogos.Expect(GetParam().mensagem);
        Click(Controle(d, "SpeedButton41"));
        EXPECT_EQ(dialogos.Pending(), 0);
        if (GetParam().mensagem != nullptr) {
            EXPECT_EQ(q.State(), rtl::dsInsert);
            // The refused row is still open for input; it is cancelled so that the window is left
            // without a half-filled record.
            q.Cancel();
        } else {
            EXPECT_TRUE(p.DBGrid4->ReadOnly);
            EXPECT_EQ(q.RecordCount(), 1);
        }
        Sai(d);
    });
    if (GetParam().mensagem == nullptr) {
        auto r = Consulta("SELECT QUANTIDADE, VENCIDO FROM MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA");
        ASSERT_EQ(r.rows.size(), 1u);
        // Both ends of the range count: 100 to 101 gives 101 - 100 + 1 = 2 numbers. The new
        // authorisation also starts as not expired.
        EXPECT_EQ(r.rows[0][0].asInteger(), 2);
        EXPECT_EQ(r.rows[0][1].asInteger(), 0);
    } else {
        // A refused row must not have reached the table, not even for a moment that the later
        // Cancel would hide.
        EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA"), 0);
    }
}

// The first case leaves every field blank and still expects only the authorisation message, which
// fixes that check as the first. The next three each lack one field. 100 with 100 is refused, so
// the comparison is strict and 100 with 101 is the smallest range that passes.
INSTANTIATE_TEST_SUITE_P(
    Casos, Contingencia,
    ::testing::Values(CasoContingencia{"SemAutorizacao", nullptr, nullptr, nullptr, nullptr,
                                       "É necessário informar o Número de Autorização"},
                      CasoContingencia{"SemData", "A1", nullptr, "100", "101",
                                       "É necessário informar a Data Início"},
                      CasoContingencia{"SemInicial", "A1", "01/01/2026", nullptr, "101",
                                       "É necessário informar o Número Inicial"},
                      CasoContingencia{"SemFinal", "A1", "01/01/2026", "100", nullptr,
                                       "É necessário informar o Número Final"},
                      CasoContingencia{"Iguais", "A1", "01/01/2026", "100", "100",
                                       "O Número Inicial deve ser menor que o Número Final"},
                      CasoContingencia{"Valida", "A1", "01/01/2026", "100", "101", nullptr}),
    [](const ::testing::TestParamInfo<CasoContingencia>& info) { return info.param.nome; });

// "Excl&ui" of the contingency page and of the XML-download page, and the modality delete: a Yes
// removes the current row from the database at once, a No leaves every row.
struct CasoExclusao {
    const char* nome;
    // The modal result handed back by the confirmation, rtl::mrYes or rtl::mrNo.
    int resposta;
    // Rows expected afterwards in the set the test counts. The contingency and XML tests start
    // from two rows, so Yes leaves 1 and No leaves 2; the modality test counts only its own code,
    // so it is 0 or 1.
    int restam;
};

class ExcluiContingencia : public FaturamentoTest, public ::testing::WithParamInterface<CasoExclusao> {};

TEST_P(ExcluiContingencia, TheCurrentAuthorisationIsDeletedAtOnceOnYes) {
    // Two authorisations of eleven numbers each (110 - 100 + 1 = 11), the second one marked as
    // expired.
    Prepara("INSERT INTO MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA (ID_PARAM_NFE_CONTINGENCIA, CODIGO_EMPRESA, "
            "NUMERO_AUTORIZACAO, DATA_INICIO, QUANTIDADE, NUMERO_INICIAL, NUMERO_FINAL, VENCIDO) VALUES (801, 1, "
            "'A1', TO_DATE('2026-01-01','YYYY-MM-DD'), 11, 100, 110, 0);"
            "INSERT INTO MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA (ID_PARAM_NFE_CONTINGENCIA, CODIGO_EMPRESA, "
            "NUMERO_AUTORIZACAO, DATA_INICIO, QUANTIDADE, NUMERO_INICIAL, NUMERO_FINAL, VENCIDO) VALUES (802, 1, "
            "'A2', TO_DATE('2026-02-01','YYYY-MM-DD'), 11, 200, 210, 1);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet5", "PageControl4", "tabNotaFiscalEletronica");
        MostraAba(d, "TabSheet5", "PageControl5", "tabNfeContingencia");
        rtl::TFDQuery& q = *d.Pagina<TPaginaNfe>()->Q_NFE_Contingencia;
        ASSERT_EQ(q.RecordCount(), 2);
        // Moves to the second row, so a delete that always took the first one would be caught by
        // the check for A1 at the end.
        ASSERT_TRUE(q.Locate("NUMERO_AUTORIZACAO", rtl::Variant(std::string("A2"))));
        // The grid's text is derived from the flag: VENCIDO 1 reads as Sim.
        EXPECT_EQ(q.FieldByName("DESCRICAO_VENCIDO")->AsString(), "Sim");
        dialogos.Expect("Deseja excluir o registro?", GetParam().resposta);
        Click(Controle(d, "SpeedButton39"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(q.RecordCount(), GetParam().restam);
        // Gone before the row is saved or the window closed.
        EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA"), GetParam().restam);
        Sai(d);
    });
    // A1 must survive both answers; together with the count below this shows that A2 was the row
    // removed on Yes.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA", "NUMERO_AUTORIZACAO = 'A1'"), 1);
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA"), GetParam().restam);
}

INSTANTIATE_TEST_SUITE_P(Casos, ExcluiContingencia,
                         ::testing::Values(CasoExclusao{"Sim", rtl::mrYes, 1}, CasoExclusao{"Nao", rtl::mrNo, 2}),
                         [](const ::testing::TestParamInfo<CasoExclusao>& info) { return info.param.nome; });

// Offers one entity with a 14-digit CNPJ and one with an 11-digit CPF, so both document formats
// are covered. The third row links entity 92 to company 2 and gives the tests a record that the
// page of company 1 must neither show nor touch.
class AutorizacaoXml : public FaturamentoTest {
protected:
    void SetUp() override {
        // The base setup has to come first, since Prepara runs its script on the test's database
        // and reopens the list that the base provides.
        FaturamentoTest::SetUp();
        Prepara(
            "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE, CGC, TIPO_ENTIDADE) "
            "VALUES (91, 'Contabilidade Alfa', 1, 910, '12345678000195', 'J');"
            "INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, CODIGO_ENTIDADE, CGC, TIPO_ENTIDADE) "
            "VALUES (92, 'Maria Contadora', 1, 920, '12345678909', 'F');"
            // Authorised for the other company only: still offered here.
            "INSERT INTO MORVA_VEN.PARAMETROS_AUTORIZA_XML (ID_PARAMETROS_AUTORIZA_XML, CODIGO_EMPRESA, "
            "ID_ENTIDADE) VALUES (700, 2, 92);");
    }
    static void MostraXml(TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet5", "PageControl4", "tabNotaFiscalEletronica");
        MostraAba(d, "TabSheet5", "PageControl5", "tabNfeDownloadXml");
    }
};

// Three clicks on the same button with three different lookup answers: one only reads the offer
// and cancels, the next two each pick an entity. A fourth click reads the offer again to see that
// both have gone from it.
TEST_F(AutorizacaoXml, AnAddedEntityIsStoredAtOnceWithItsFormattedDocumentAndNotOfferedAgain) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraXml(d);
        rtl::TFDQuery& q = *d.Pagina<TPaginaNfe>()->Q_Autorizacao_Download_XML;
        std::vector<std::string> oferta;
        // Only registers the reader; the vector is filled when the click below opens the lookup.
        // Since the reader leaves with Esc, that click adds no entity.
        LeOferta(oferta);
        Click(Controle(d, "btnAdicionaAutorizacaoDownloadXML"));
        // The fixture's carrier entity, without a code, is offered as well.
        EXPECT_EQ(oferta, (std::vector<std::string>{"", "910", "920"}));
        // Picks by the lookup's ID column, while the offer read above lists the entity codes: ID
        // 91 is code 910.
        EscolheNaPesquisa("ID Entidade", rtl::Variant(std::int64_t(91)));
        Click(Controle(d, "btnAdicionaAutorizacaoDownloadXML"));
        EscolheNaPesquisa("ID Entidade", rtl::Variant(std::int64_t(92)));
        Click(Controle(d, "btnAdicionaAutorizacaoDownloadXML"));
        EXPECT_EQ(modais.Pending(), 0);
        ASSERT_EQ(q.RecordCount(), 2);
        q.First();
        EXPECT_EQ(q.FieldByName("CODIGO_ENTIDADE")->AsString(), "910");
        EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Contabilidade Alfa");
        // The stored digits are only dressed for display: 14 digits, 12345678000195, take the CNPJ
        // mask, and the 11 digits 12345678909 of the second row take the CPF mask.
        EXPECT_EQ(q.FieldByName("CPF_CNPJ")->AsString(), "12.345.678/0001-95");
        q.Next();
        EXPECT_EQ(q.FieldByName("CPF_CNPJ")->AsString(), "123.456.789-09");
        // Counted while the window is still open, so each row was written by its own click and not
        // by saving the parameters.
        EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_AUTORIZA_XML", "CODIGO_EMPRESA = 1"), 2);
        // Both are authorised now: the lookup offers neither.
        oferta.clear();
        LeOferta(oferta);
        Click(Controle(d, "btnAdicionaAutorizacaoDownloadXML"));
        // Just the carrier entity without a code is left, which shows that the exclusion follows
        // the company's own authorisations as they change.
        EXPECT_EQ(oferta, std::vector<std::string>{""});
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_AUTORIZA_XML", "CODIGO_EMPRESA = 1 AND ID_ENTIDADE IN (91, 92)"), 2);
}

class ExcluiAutorizacaoXml : public AutorizacaoXml, public ::testing::WithParamInterface<CasoExclusao> {};

// Adds rows 701 and 702 for company 1 beside row 700, which the setup created for company 2.
TEST_P(ExcluiAutorizacaoXml, TheCurrentEntityIsDeletedAtOnceOnYes) {
    Prepara("INSERT INTO MORVA_VEN.PARAMETROS_AUTORIZA_XML (ID_PARAMETROS_AUTORIZA_XML, CODIGO_EMPRESA, "
            "ID_ENTIDADE) VALUES (701, 1, 91);"
            "INSERT INTO MORVA_VEN.PARAMETROS_AUTORIZA_XML (ID_PARAMETROS_AUTORIZA_XML, CODIGO_EMPRESA, "
            "ID_ENTIDADE) VALUES (702, 1, 92);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraXml(d);
        rtl::TFDQuery& q = *d.Pagina<TPaginaNfe>()->Q_Autorizacao_Download_XML;
        // The table holds three rows by now; seeing two means that the page is limited to its own
        // company.
        ASSERT_EQ(q.RecordCount(), 2);
        // Entity 92 is authorised for both companies, which makes it the one that shows whether
        // the delete reaches too far.
        ASSERT_TRUE(q.Locate("ID_ENTIDADE", rtl::Variant(std::int64_t(92))));
        dialogos.Expect("Deseja excluir o registro?", GetParam().resposta);
        Click(Controle(d, "btnExcluiAutorizacaoDownloadXML"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(q.RecordCount(), GetParam().restam);
        EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_AUTORIZA_XML", "CODIGO_EMPRESA = 1"), GetParam().restam);
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_AUTORIZA_XML", "CODIGO_EMPRESA = 1 AND ID_ENTIDADE = 91"), 1);
    // Row 700 names the same entity as the row deleted on Yes. It stays, so the delete must not go
    // by entity alone.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_AUTORIZA_XML", "CODIGO_EMPRESA = 2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, ExcluiAutorizacaoXml,
                         ::testing::Values(CasoExclusao{"Sim", rtl::mrYes, 1}, CasoExclusao{"Nao", rtl::mrNo, 2}),
                         [](const ::testing::TestParamInfo<CasoExclusao>& info) { return info.param.nome; });

class ExcluiModalidade : public FaturamentoTest, public ::testing::WithParamInterface<CasoExclusao> {};

// This table has no company column in the script, so the row disappears for all users of the
// table. The test therefore follows its own code 8 and the total separately.
TEST_P(ExcluiModalidade, TheCurrentModalityIsAskedForAndDeletedFromTheSharedTable) {
    Prepara("INSERT INTO MORVA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO, TIPO_TRANSPORTE) "
            "VALUES (8, 'Modalidade de teste', 'P');");
    // Taken after the script, so code 8 is already included in the total.
    const int antes = Linhas("MORVA_FIS.MODALIDADE_FRETE_NFE");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabFrete");
        MostraAba(d, "TabSheet5", "PageControl9", "tabFreteModalidade");
        rtl::TFDQuery& q = *d.Pagina<TPaginaFrete>()->Q_ModalidadeFrete;
        ASSERT_TRUE(q.Locate("CODIGO_MODALIDADE_FRETE", rtl::Variant(std::int64_t(8))));
        // The letter P in the table is shown as a word in the grid.
        EXPECT_EQ(q.FieldByName("TIPO_TRANSPORTE_DESC")->AsString(), "Próprio");
        // The question here lacks the "o" found in the wording of the two NF-e deletes.
        dialogos.Expect("Deseja excluir registro?", GetParam().resposta);
        Click(Controle(d, "btnExcluirModalidadeFrete"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(modais.Pending(), 0);
        // Locate doubles as the check: it must fail after Yes, when no row is expected, and
        // succeed after No.
        EXPECT_EQ(q.Locate("CODIGO_MODALIDADE_FRETE", rtl::Variant(std::int64_t(8))), GetParam().restam == 1);
        // The delete must close its own transaction whichever answer was given, or later work on
        // the shared connection would run inside it.
        EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
        Sai(d);
    });
    EXPECT_EQ(Linhas("MORVA_FIS.MODALIDADE_FRETE_NFE", "CODIGO_MODALIDADE_FRETE = 8"), GetParam().restam);
    // Takes the test's own row out of the total and adds back what should remain. With a total of
    // 5, Yes gives 5 - 1 + 0 = 4 and No gives 5 - 1 + 1 = 5, so no other modality was lost.
    EXPECT_EQ(Linhas("MORVA_FIS.MODALIDADE_FRETE_NFE"), antes - 1 + GetParam().restam);
}

INSTANTIATE_TEST_SUITE_P(Casos, ExcluiModalidade,
                         ::testing::Values(CasoExclusao{"Sim", rtl::mrYes, 0}, CasoExclusao{"Nao", rtl::mrNo, 1}),
                         [](const ::testing::TestParamInfo<CasoExclusao>& info) { return info.param.nome; });

struct CasoEmissor {
    const char* nome;
    int resposta;
    // The emitter code expected both in the dataset right after the answer and in the database
    // after saving.
    int guardado;
    // Whether the radio group can still be used after the answer. Yes locks it, and that is what
    // makes the choice final.
    bool habilitado;
};

class Emissor : public FaturamentoTest, public ::testing::WithParamInterface<CasoEmissor> {};

// The question is raised by changing the selected item, not by saving. A No has to put both the
// column and the visible selection back, or the window would show one emitter and store the other.
TEST_P(Emissor, ChoosingTheOwnEmitterIsAskedAndCannotBeUndone) {
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET TIPO_EMISSOR = '2', UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabNotaFiscalEletronica");
        auto* r = d.Controle<rtl::TDBRadioGroup>("cxDBRadioGroup4");
        dialogos.Expect(
            "Uma vez escolhido Emissor Morva, não será possível voltar para Emissor Sefaz.\nDeseja "
            "Continuar?",
            GetParam().resposta);
        // Item 0 stands for code 1 and item 1 for code 2, so this moves from the stored 2 to the
        // own emitter.
        r->SetItemIndex(0);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(d.Numero("TIPO_EMISSOR"), GetParam().guardado);
        EXPECT_EQ(r->Enabled(), GetParam().habilitado);
        EXPECT_EQ(r->ItemIndex(), GetParam().resposta == rtl::mrYes ? 0 : 1);
        // Saves instead of just leaving, because the check after Altera reads the stored value.
        Click(*d.B_Grava);
    });
    EXPECT_EQ(Guardado("TIPO_EMISSOR", 1).asInteger(), GetParam().guardado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Emissor,
                         ::testing::Values(CasoEmissor{"Nao", rtl::mrNo, 2, true},
                                           CasoEmissor{"Sim", rtl::mrYes, 1, false}),
                         [](const ::testing::TestParamInfo<CasoEmissor>& info) { return info.param.nome; });

TEST_F(FaturamentoTest, UntickingFundeinfraClearsItsSixIdentifyingColumnsOnly) {
    // Each code set here has a matching row in its reference table, so the page can describe them
    // all and has no reason to complain when shown. The account is referred to by its CONTA, 2,
    // and not by its key, 902.
    Prepara(
        "UPDATE MORVA_VEN.PARAMETROS SET GERAR_CONTRIBUICAO_FUNDEINFRA = 1, TIPO_IMPOSTO_FUNDEINFRA = 1, "
        "CONTA_CONTABIL_FUNDEINFRA = 2, FORNECEDOR_FUNDEINFRA = 3, ESPECIE_FUNDEINFRA = 4, "
        "EMPRESA_LOCAL_FUNDEINFRA = 1, OBJETO_CUSTO_FUNDEINFRA = 6, PREFIXO_DOCUMENTO_FUNDEINFRA = 'FDI', "
        "DIAS_VENCIMENTO_FUNDEINFRA = 15, VENCIMENTO_PROX_MES_FUNDEINFRA = 1, RECOLHIMENTO_FUNDEINFRA = 'E' "
        "WHERE CODIGO_EMPRESA = 1;"
        "INSERT INTO MORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (1, 'Fundeinfra');"
        "INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (3, 'Goinfra');"
        "INSERT INTO MORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
        "(4, "
        "'GU', 'Guia');"
        "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (6, 'Fiscal', 1);"
        "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
        "ATIVA, "
        "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (902, 'Fundeinfra', 2, 1, 1, 1, 0);");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // Checked before the Fundeinfra sheet is shown: the button's state already follows the
        // stored flag at that point.
        EXPECT_TRUE(Controle(d, "btnContaContabilFundeinfra").Enabled());
        Sub(d, "tbsFundeinfra");
        // Showing the sheet with valid references must stay silent.
        EXPECT_EQ(dialogos.Calls().size(), 0u);
        EXPECT_EQ(Rotulo(d, "lblDescricaoFornecedor"), "Goinfra");
        Click(Controle(d, "cbkGerarFundeinfra"));
        for (const char* c : {"TIPO_IMPOSTO_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA",
                              "ESPECIE_FUNDEINFRA", "EMPRESA_LOCAL_FUNDEINFRA", "OBJETO_CUSTO_FUNDEINFRA"})
            EXPECT_TRUE(d.MainTable->FieldByName(c)->IsNull()) << c;
        // The prefix, the due-date settings and the collection mode are kept, so ticking the box
        // again does not mean entering them anew.
        EXPECT_EQ(d.Texto("PREFIXO_DOCUMENTO_FUNDEINFRA"), "FDI");
        EXPECT_EQ(d.Numero("DIAS_VENCIMENTO_FUNDEINFRA"), 15);
        EXPECT_EQ(d.Numero("VENCIMENTO_PROX_MES_FUNDEINFRA"), 1);
        EXPECT_EQ(d.Texto("RECOLHIMENTO_FUNDEINFRA"), "E");
        EXPECT_FALSE(Controle(d, "btnContaContabilFundeinfra").Enabled());
        EXPECT_FALSE(Controle(d, "dbeContaContabil").Enabled());
        Sai(d);
    });
}

TEST_F(FaturamentoTest, AnUnlinkedCostObjectUnderTheUnifiedChartIsRefusedAndCleared) {
    // Objects 31 and 32 are both active and differ only in the link to account 900. A refusal of
    // 32 can then only come from the missing link.
    Prepara(
        "INSERT INTO MORVA.CONFIG_MORVA (PLANO_CONTAS_UNIFICADO) VALUES (1);"
        "INSERT INTO MORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, "
        "ATIVA, "
        "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (900, 'Fundeinfra a pagar', 2101, 1, 1, 1, 1);"
        "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (31, 'Ligado', 1);"
        "INSERT INTO MORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (32, 'Solto', 1);"
        "INSERT INTO MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
        "VALUES "
        "(900, 31);"
        "UPDATE MORVA_VEN.PARAMETROS SET GERAR_CONTRIBUICAO_FUNDEINFRA = 1, CONTA_CONTABIL_FUNDEINFRA = 2101 "
        "WHERE CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tbsFundeinfra");
        // The parameter holds 2101, the account's CONTA, and the description is found through it;
        // the link table uses the key 900 instead.
        EXPECT_EQ(Rotulo(d, "lblDescricaoContaContabil"), "Fundeinfra a pagar");
        dialogos.Expect(
            "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.");
        // False means that the focus stayed in the edit. The message alone would not be enough,
        // since the user has to correct the value before going on.
        EXPECT_FALSE(DigitaESai(d, "dbeObjetoCusto", "32", "dbePrefixoDocumento"));
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_TRUE(d.MainTable->FieldByName("OBJETO_CUSTO_FUNDEINFRA")->IsNull());
        EXPECT_TRUE(DigitaESai(d, "dbeObjetoCusto", "31", "dbePrefixoDocumento"));
        EXPECT_EQ(Rotulo(d, "lblDescricaoObjetoCusto"), "Ligado");
        std::vector<std::string> oferta;
        LeOferta(oferta);
        Click(Controle(d, "btnObjetoCustoFundeinfra"));
        // The lookup applies the same rule as typing: the unlinked object is not offered at all.
        EXPECT_EQ(oferta, std::vector<std::string>{"Ligado"});
        Sai(d);
    });
}

TEST_F(FaturamentoTest, UntickingTheFreightClosingClearsRateAndCfopAndBothFlags) {
    // Every column that depends on the closing is filled, so each check below sees a real change
    // and not a value that was empty from the start.
    Prepara(
        "INSERT INTO MORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (6353, "
        "'Frete interestadual', 'S');"
        "UPDATE MORVA_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1, CALCULA_FRETE_AUTOMATICO = 1, "
        "RETENCAO_ICMS_FRETE = 1, RETENCAO_ICMS_FRETE_ALIQUOTA = 12, RETENCAO_ICMS_FRETE_CFOP = 6353 WHERE "
        "CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabFrete");
        EXPECT_DOUBLE_EQ(d.Numero("RETENCAO_ICMS_FRETE_ALIQUOTA"), 12); // the stored rate is kept at show
        // Unticks the freight closing itself. The two flags drop to 0, while the rate and the CFOP
        // become NULL, as neither has a meaning without the retention.
        Click(Controle(d, "DBCheckBox37"));
        EXPECT_EQ(d.Numero("CALCULA_FRETE_AUTOMATICO"), 0);
        EXPECT_EQ(d.Numero("RETENCAO_ICMS_FRETE"), 0);
        EXPECT_TRUE(d.MainTable->FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA")->IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP")->IsNull());
        EXPECT_FALSE(Controle(d, "chkRetencaoICMSFrete").Enabled());
        EXPECT_FALSE(Controle(d, "DBCheckBox52").Enabled());
        Click(*d.B_Grava);
    });
    EXPECT_EQ(Guardado("RETENCAO_ICMS_FRETE", 1).asInteger(), 0);
    // Read from the database after saving, to show that NULL is stored and not a 0 that would pass
    // for a CFOP.
    EXPECT_TRUE(Guardado("RETENCAO_ICMS_FRETE_CFOP", 1).isNull());
}

TEST_F(FaturamentoTest, ACfopThatIsNotAnExitNatureIsRefusedAndCleared) {
    // Nature 1353 exists but is an entry (E), so its refusal shows that the check looks at the
    // operation and not just at whether the code is known.
    Prepara(
        "INSERT INTO MORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (1353, "
        "'Entrada', 'E');"
        "INSERT INTO MORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (6353, "
        "'Frete interestadual', 'S');"
        "UPDATE MORVA_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1, RETENCAO_ICMS_FRETE = 1 WHERE "
        "CODIGO_EMPRESA = 1;");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabFrete");
        dialogos.Expect("Natureza de Operação de Saída informada não foi encontrada!");
        EXPECT_FALSE(DigitaESai(d, "edtCFOPICMSFrete", "1353", "edtAliquotaICMSFrete"));
        EXPECT_EQ(dialogos.Pending(), 0);
        // The refused code is cleared as well, so it cannot be saved by accident with the record.
        EXPECT_TRUE(d.MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP")->IsNull());
        EXPECT_TRUE(DigitaESai(d, "edtCFOPICMSFrete", "6353", "edtAliquotaICMSFrete"));
        // The description comes back in capitals although the name was stored in mixed case.
        EXPECT_EQ(d.Texto("RETENCAO_ICMS_FRETE_CFOP_DESC"), "FRETE INTERESTADUAL");
        Sai(d);
    });
}

TEST_F(FaturamentoTest, AModalityWithoutTransportTypeIsRefusedAndTheDialogKeepsTheRow) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        Sub(d, "tabFrete");
        MostraAba(d, "TabSheet5", "PageControl9", "tabFreteModalidade");
        auto& p = *d.Pagina<TPaginaFrete>();
        const int antes = p.Q_ModalidadeFrete->RecordCount();
        // The handler runs inside the click on the new-modality button further down, while the
        // dialog is open; the first save, the correction and the second save all have to happen
        // here.
        modais.Expect("F_ParametrosVendaDetalheModalidadeFrete", [&](rtl::TCustomForm& f) {
            auto& m = dynamic_cast<TF_ParametrosVendaDetalheModalidadeFrete&>(f);
            EXPECT_EQ(m.Caption(), "Detalhes Modalidade Frete");
            testsupport::Retype(*m.DBEdit18, "7");
            testsupport::Retype(*m.DBEdit1, "Sem transporte");
            dialogos.Expect("Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete.");
            Click(*m.B_Grava);
            // Still visible after the refused save, so the code and description already typed are
            // not lost.
            EXPECT_TRUE(m.Visible());
            // Item 1 is stored as T, which the query at the end looks for.
            m.cxDBRadioGroup1->SetItemIndex(1);
            Click(*m.B_Grava);
        });
        Click(Controle(d, "btnNovaModalidadeFrete"));
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_EQ(p.Q_ModalidadeFrete->RecordCount(), antes + 1);
        Sai(d);
    });
    EXPECT_EQ(
        Linhas("MORVA_FIS.MODALIDADE_FRETE_NFE", "CODIGO_MODALIDADE_FRETE = 7 AND TIPO_TRANSPORTE = 'T'"), 1);
}

// Whatever writes at once is refused to a user without the update right.
TEST_F(FaturamentoTest, AUserWithoutTheUpdateRightAddsNothing) {
    Prepara(
        "INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CODIGO_EMPRESA) VALUES (1, "
        "'Ana', 'ANA', 1);"
        "UPDATE MORVA_VEN.PARAMETROS SET ATIVA_HORARIO_PEDIDOS = 1, VALIDAR_DATA_ENTREGA_PEDIDO = 1 WHERE "
        "CODIGO_EMPRESA = 1;");
    // Withholds only the update right; insert and delete stay allowed. Adding is thus refused by
    // the update right alone. The row has to exist before Altera, since the window already reports
    // NO_Update when the lambda starts.
    SomenteLeitura(*db);
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        EXPECT_TRUE(d.NO_Update);
        for (const char* botao :
             {"B_AddUserCancelRomaneio", "B_AddUserRemovePedido", "btnAdicionarHorarioPedido",
              "btn_adicionarUsuarioExpedicao", "SpeedButton45", "btnAdicionarExcecaoRegiaoVenda",
              "SpeedButton41", "btnAdicionaAutorizacaoDownloadXML", "btnNovaModalidadeFrete",
              "b_AdicionaObs"}) {
            auto* b = d.Controle<rtl::TControl>(botao);
            ASSERT_NE(b, nullptr) << botao;
            EXPECT_FALSE(b->Enabled()) << botao;
            b->Click(); // reached anyway: still nothing
        }
        // The contingency button normally opens a row in insert state; browse state shows that the
        // forced click did not get that far.
        EXPECT_EQ(d.Pagina<TPaginaNfe>()->Q_NFE_Contingencia->State(), rtl::dsBrowse);
        Click(*d.B_Sair);
    });
    // One modal form in the whole test: had any of the ten forced clicks opened a lookup or the
    // modality dialog, the count would be higher.
    EXPECT_TRUE(modais.Shown().size() == 1u);
    for (const char* t : {"MORVA_VEN.PERMISSAO_CANCELAR_ROMANEIO", "MORVA_VEN.USUARIO_EXCECAO_HORARIO",
                          "MORVA_VEN.PARAMETROS_NFE_CONTINGENCIA", "MORVA_VEN.PARAMETROS_DT_ENTREGA_PED"})
        EXPECT_EQ(Linhas(t), 0) << t;
}

} // namespace
} // namespace melvanta::testing
