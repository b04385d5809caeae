// The health-certificate page: remarks stored at once through their dialog, a long body remark
// kept whole, and a remark added to a row never saved.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCertificado.h"
#include "tests/melvanta/pagina_fixture.h"

namespace melvanta::testing {
namespace {

using paginas::TPaginaCertificado;

// Adds nothing to PaginaTest; it only gives these tests a suite name of their own.
class CertificadoTest : public PaginaTest {};

TEST_F(CertificadoTest, ABodyRemarkLongerThan250CharactersSurvivesAChangeOfItsGeneralRemark) {
    const std::string corpo(400, 'x');
    Prepara(
        "INSERT INTO MORVA_VEN.PARAMETROS_OBS_CERTIFICADO (ID_PARAMETROS_OBS_CERTIFICADO, CODIGO_EMPRESA, "
        "OBSERVACAO_GERAL, OBSERVACAO_CORPO) VALUES (1, 1, 'Geral', '" +
        corpo + "');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet10");
        // Registered before the double click that opens the dialog, since the dialog runs inside
        // that click.
        modais.Expect("F_ParametrosVendaDetalheCertificadoInspecao", [&](rtl::TCustomForm& f) {
            auto& c = dynamic_cast<TF_ParametrosVendaDetalheCertificadoInspecao&>(f);
            // The full 400 characters must already be in the memo: saving writes the record back,
            // and a text cut on loading could be stored cut.
            EXPECT_EQ(c.DBMemo2->Text().size(), corpo.size());
            testsupport::Retype(*c.DBMemo1, "Geral nova");
            Click(*c.B_Grava);
        });
        testsupport::DblClick(*d.Pagina<TPaginaCertificado>()->DBGrid3);
        // Without this the test could not tell a dialog that never opened from one that was
        // handled.
        EXPECT_EQ(modais.Pending(), 0);
        Sai(d);
    });
    // Read through a separate session, so it shows what was stored and not what the page holds in
    // memory.
    auto r = Consulta("SELECT OBSERVACAO_GERAL, OBSERVACAO_CORPO FROM MORVA_VEN.PARAMETROS_OBS_CERTIFICADO");
    EXPECT_EQ(r.rows.at(0).at(0).asText(), "Geral nova");
    EXPECT_EQ(r.rows.at(0).at(1).asText(), corpo);
}

TEST_F(CertificadoTest, AddingARemarkToARowNeverSavedSavesTheRowFirst) {
    db->runScript("DELETE FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1;");
    // Reopened so that the list no longer holds the deleted row.
    Lista().MainTable->Close();
    Lista().MainTable->Open();
    // Only registered here; it runs when btnNovo is clicked at the end of the test.
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        d.MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(std::int64_t(1)));
        d.MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue(rtl::Variant(std::string("N")));
        // The new row's default series 1 is outside the producer range the save allows.
        for (const char* serie : {"SERIE_NFE_ENT_PRODUTOR_RURAL", "SERIE_NFE_SAI_PRODUTOR_RURAL"})
            d.MainTable->FieldByName(serie)->SetValue(rtl::Variant(std::string("920")));
        // The save also needs the cancellation's write-off type and instruction.
        for (const char* codigo : {"CODIGO_BAIXA_CANCELAMENTO_NOTA", "CODIGO_INSTRUCAO_CANCELAMENTO"})
            d.MainTable->FieldByName(codigo)->SetValue(rtl::Variant(std::int64_t(1)));
        // The control is looked up by name and set only if it is found.
        if (auto* h = d.Controle<rtl::TMaskEdit>("edtHrExec")) h->SetText("06:00");
        MostraAba(d, "TabSheet10");
        modais.Expect("F_ParametrosVendaDetalheCertificadoInspecao", [&](rtl::TCustomForm& c) {
            // Checked while the remark dialog is open: the company's row is already stored before
            // a remark can be written for it.
            EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS", "CODIGO_EMPRESA = 1"), 1);
            auto& x = dynamic_cast<TF_ParametrosVendaDetalheCertificadoInspecao&>(c);
            EXPECT_EQ(x.ActiveControl(), x.DBMemo1);
            testsupport::Retype(*x.DBMemo1, "Conservar resfriado");
            Click(*x.B_Grava);
        });
        Click(*d.Controle<rtl::TControl>("b_AdicionaObs"));
        EXPECT_EQ(modais.Pending(), 0);
        // The row has left insert state: it was saved for the remark and is open for editing
        // again, so the user can go on with the page.
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        Sai(d);
    });
    // Starts the whole sequence and returns once the detail window has closed, so the count below
    // sees the finished work.
    Click(*Lista().btnNovo);
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_OBS_CERTIFICADO",
                     "CODIGO_EMPRESA = 1 AND OBSERVACAO_GERAL = 'Conservar "
                     "resfriado'"),
              1);
}

TEST_F(CertificadoTest, DeletingARemarkAsksAndStoresAtOnce) {
    Prepara(
        "INSERT INTO MORVA_VEN.PARAMETROS_OBS_CERTIFICADO (ID_PARAMETROS_OBS_CERTIFICADO, CODIGO_EMPRESA, "
        "OBSERVACAO_GERAL) VALUES (1, 1, 'Geral');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        MostraAba(d, "TabSheet10");
        // Scripted before the click, because the question is asked inside it; Yes lets the
        // deletion go on.
        dialogos.Expect("Deseja excluir registro?", rtl::mrYes);
        Click(*d.Controle<rtl::TControl>("b_ExcluiObs"));
        Sai(d);
    });
    // The only remark was the one inserted above, so an empty table means that the deletion
    // reached the database.
    EXPECT_EQ(Linhas("MORVA_VEN.PARAMETROS_OBS_CERTIFICADO"), 0);
}

} // namespace
} // namespace melvanta::testing
