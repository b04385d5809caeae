// The lookup's case options over accented names: the typed text and the column are folded the
// same way, so a Portuguese name is found whatever the case it is typed in.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

struct CasoAcento {
    const char* nome;
    int opcao; // 0 upper, 1 lower, 2 as typed
    const char* texto;
    bool acha; // the one row with this name is found (and confirmed at once)
};

class AuditPesquisaAcento : public BasesFixture, public ::testing::WithParamInterface<CasoAcento> {};

TEST_P(AuditPesquisaAcento, AccentedTextIsFoundUnderItsCaseOption) {
    const CasoAcento& c = GetParam();
    auto* janela = rtl::New<TF_PesquisaGlobal5>(&app.App());
    modals.Expect("F_PesquisaGlobal5", [&](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
        rtl::TRadioButton* opcoes[] = {p.RadioMaiuscula, p.RadioMinuscula, p.RadioIdentico};
        opcoes[c.opcao]->SetChecked(true);
        p.ComboBox1->SetItemIndex(p.ComboBox1->Items().IndexOf("NOME"));
        p.ComboBox2->SetItemIndex(2); // Contendo
        testsupport::Retype(*p.Word_Search, c.texto);
        testsupport::Click(*p.B_Localiza);
        if (p.ModalResult() == rtl::mrNone) {
            EXPECT_TRUE(p.Query->IsEmpty()) << c.nome;
            p.SetModalResult(rtl::mrCancel);
        }
    });
    const rtl::Variant v =
        janela->Open("SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE", 1, 2, 3, pgWordSearch);
    if (c.acha)
        EXPECT_DOUBLE_EQ(v.AsFloat(), 2) << c.nome;
    else
        EXPECT_TRUE(v.IsNull()) << c.nome;
    EXPECT_TRUE(app.TakeErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AuditPesquisaAcento,
    ::testing::Values(CasoAcento{"MaiusculasDigitadoMinusculo", 0, "açougue d'ávila", true},
                      CasoAcento{"MaiusculasDigitadoMaiusculo", 0, "AÇOUGUE D'ÁVILA", true},
                      CasoAcento{"MinusculasDigitadoMaiusculo", 1, "ÁVILA", true},
                      CasoAcento{"MinusculasDigitadoMisturado", 1, "AçOuGuE", true},
                      CasoAcento{"IdenticoComoGravado", 2, "D'Ávila", true},
                      CasoAcento{"IdenticoSemAcento", 2, "D'Avila", false},
                      CasoAcento{"IdenticoOutraCaixa", 2, "d'ávila", false}),
    [](const ::testing::TestParamInfo<CasoAcento>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace kortavo::testing
