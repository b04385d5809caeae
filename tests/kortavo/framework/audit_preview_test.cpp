// The preview's page number: texts that are no whole page in range leave the page where it is,
// whether they come by Enter or by leaving the field; the first and last pages themselves are
// reached.
#include "kortavo/framework/U_Preview.h"
#include "tests/kortavo/framework/printform_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

class AuditPreviewTest : public RelatorioFixture {
protected:
    void Mostra(const std::function<void(TF_Preview&)>& script) {
        Application->CreateForm(F_Preview);
        TF_Preview* janela = F_Preview;
        modals.Expect("F_Preview", [&](rtl::TCustomForm& form) {
            auto& p = dynamic_cast<TF_Preview&>(form);
            script(p);
            if (p.ModalResult() == rtl::mrNone) testsupport::Click(*p.B_Sair);
        });
        janela->Execute(rel.report);
        rtl::Free(janela);
    }
    static int Pagina(const TF_Preview& p) { return p.ppViewer1->AbsolutePageNo(); }

    RelatorioPaginas rel{25}; // three pages
};

struct CasoPagina {
    const char* nome;
    std::string texto; // put into the page number
    bool digitado;     // typed key by key; otherwise written as the field's text
    int pagina;        // the page shown afterwards, starting from page 2
};

class AuditPaginaTest : public AuditPreviewTest, public ::testing::WithParamInterface<CasoPagina> {};

TEST_P(AuditPaginaTest, OnlyAWholePageInRangeIsGoneTo) {
    const CasoPagina& c = GetParam();
    for (bool porEnter : {true, false}) {
        SCOPED_TRACE(porEnter ? "Enter" : "leaving");
        Mostra([&](TF_Preview& p) {
            testsupport::Click(*p.SpeedButton5);
            ASSERT_EQ(Pagina(p), 2);
            testsupport::Focus(*p.NumEdit1);
            if (c.digitado)
                testsupport::Retype(*p.NumEdit1, c.texto);
            else
                p.NumEdit1->SetText(c.texto);
            if (porEnter)
                testsupport::PressEnter(p);
            else
                testsupport::Focus(*p.AdrockComboBox1);
            EXPECT_EQ(Pagina(p), c.pagina) << "text " << c.texto;
        });
    }
    EXPECT_TRUE(erros.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AuditPaginaTest,
    ::testing::Values(CasoPagina{"Primeira", "1", true, 1}, CasoPagina{"Ultima", "3", true, 3},
                      CasoPagina{"Negativa", "-1", true, 2}, CasoPagina{"NegativaNoTexto", "-3", false, 2},
                      CasoPagina{"Fracionaria", "2,5", false, 2},
                      CasoPagina{"FracionariaPrimeira", "1,5", false, 2},
                      CasoPagina{"AlemDaUltima", "4", true, 2}, CasoPagina{"Zero", "0", true, 2},
                      CasoPagina{"SoSinal", "-", true, 2}),
    [](const ::testing::TestParamInfo<CasoPagina>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace kortavo::testing
