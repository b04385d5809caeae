// The host's certificate window as the print code sees it: components, defaults and printers.
#include "kortavo/certificates/JanelaCertificado.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

namespace {

// Builds the certificate window without an owner and checks the state it has before any data is
// loaded or printed. Layouts and their tests start from these values, so a changed default can
// alter what they print. The application object is declared before the window because locals are
// destroyed in reverse order, which keeps it alive until the window is gone.
TEST(JanelaCertificado, ComponentsHaveTheirDefaults) {
    testsupport::TestApplication app;
    host::TF_CertificadoInspecao j(nullptr);
    EXPECT_EQ(j.Caption(), "Certificado de Inspeção");
    EXPECT_EQ(j.edSerie->Text(), "0");
    EXPECT_EQ(j.edGrau1->Text(), "0");
    EXPECT_EQ(j.edGrau2->Text(), "GRAUS");
    EXPECT_TRUE(j.CheckBox1->Checked());
    EXPECT_FALSE(j.CheckBox2->Checked());
    EXPECT_EQ(j.AdrockRadioGroup1->Caption(), "Documentos");
    ASSERT_EQ(j.AdrockRadioGroup1->Items().Count(), 3);
    EXPECT_EQ(j.AdrockRadioGroup1->Items()[0], "Guia de Trânsito");
    EXPECT_EQ(j.AdrockRadioGroup1->Items()[2], "Certificado Adicional");
    // The index counts from zero, so the second of the three documents is preselected.
    EXPECT_EQ(j.AdrockRadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(j.edVias->ClassName(), "TNumEdit");
    EXPECT_EQ(j.edVias->Decimals(), 0);
    // Multiple selection lets several orders be marked for one print run.
    EXPECT_TRUE(j.DBGrid2->Options.Contains(rtl::dgMultiSelect));
    EXPECT_EQ(j.DBMemo1->DataField(), "OBSERVACAO_CERTIFICADO");
    EXPECT_EQ(j.Q_Relatorio->DatabaseName, "Data_Base");
    // Zero is the unset date value here, so neither field starts with today's date.
    EXPECT_EQ(j.AdrockDateTimeEdit3->DateTime().Value(), 0.0);
    EXPECT_EQ(j.edit_data_emissao->DateTime().Value(), 0.0);
    EXPECT_EQ(j.ColunaBase, 0);
    EXPECT_FALSE(j.DiversosVerificado);
    EXPECT_TRUE(j.ConsignatarioImpresso.empty());
}

TEST(JanelaCertificado, MemoWrapsAtItsFixedWidth) {
    testsupport::TestApplication app;
    host::TF_CertificadoInspecao j(nullptr);
    EXPECT_EQ(j.Memo1->CharsPerLine(), host::TF_CertificadoInspecao::LarguraMemo1);
    // The text has no blank to break at, so the wrap must cut at the width itself: one full line
    // and one of 5 characters.
    j.Memo1->SetText(std::string(host::TF_CertificadoInspecao::LarguraMemo1 + 5, 'X'));
    EXPECT_EQ(j.Memo1->Lines().Count(), 2);
}

// The two printers differ in page size, pitch, accent handling and model, so settings for one do
// not carry over to the other.
TEST(JanelaCertificado, PrintersAreSetUpForTheirForms) {
    testsupport::TestApplication app;
    host::TF_CertificadoInspecao j(nullptr);
    EXPECT_EQ(j.RDprint1.TamanhoQteLinhas, 44);
    EXPECT_EQ(j.RDprint1.TamanhoQteColunas, 136);
    EXPECT_EQ(j.RDprint1.TamanhoQteLPP, rtl::TLinha::Seis);
    EXPECT_EQ(j.RDprint1.FonteTamanhoPadrao, rtl::TSize::S17cpp);
    EXPECT_EQ(j.RDprint1.Acentuacao, rtl::TAcentuacao::SemAcento);
    EXPECT_EQ(j.RDprint1.Impressora, rtl::TModeloImpressora::Epson);
    EXPECT_EQ(j.RDprint2.TamanhoQteLinhas, 50);
    EXPECT_EQ(j.RDprint2.TamanhoQteColunas, 92);
    EXPECT_EQ(j.RDprint2.FonteTamanhoPadrao, rtl::TSize::S10cpp);
    EXPECT_EQ(j.RDprint2.Acentuacao, rtl::TAcentuacao::Transliterate);
    EXPECT_EQ(j.RDprint2.Impressora, rtl::TModeloImpressora::HP);
}

} // namespace
