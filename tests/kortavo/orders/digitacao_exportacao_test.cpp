// The host's export of the order list: the real list shown modally and freed, or shown and left
// to the host, one list at a time, and freed by LibExit.
#include "kortavo/Kortavo.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

class ExportacaoLista : public DigitacaoFixture {
protected:
    void SetUp() override {
        if (DataModule_Library == nullptr) IniciaBiblioteca();
        DigitacaoFixture::SetUp();
        rtl::SetLocalClock(rtl::TDateTime(kPrimeiroMarco));
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    }
    void TearDown() override {
        rtl::FreeAndNil(F_DigitacaoPedido);
        rtl::SetLocalClock(std::nullopt);
        DigitacaoFixture::TearDown();
    }
};

TEST_F(ExportacaoLista, ModalShowsTheListAndFreesIt) {
    int linhas = -1;
    modals.Expect("F_DigitacaoPedido", [&](rtl::TCustomForm& f) {
        auto& lista = dynamic_cast<TF_DigitacaoPedido&>(f);
        lista.ComboPeriodo->SetItemIndex(4);
        lista.B_Localiza->Click();
        linhas = lista.MainTable->RecordCount();
        f.SetModalResult(rtl::mrOk);
    });
    Ex_F_DigitacaoPedido(nullptr, 1);
    EXPECT_EQ(linhas, 9);
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
}

TEST_F(ExportacaoLista, NonModalLeavesOneListShown) {
    Ex_F_DigitacaoPedido(nullptr, 0);
    ASSERT_NE(F_DigitacaoPedido, nullptr);
    EXPECT_TRUE(F_DigitacaoPedido->Visible());
    Ex_F_DigitacaoPedido(nullptr, 0);
    ASSERT_NE(F_DigitacaoPedido, nullptr);
    int listas = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (dynamic_cast<TF_DigitacaoPedido*>(Application->Components(i)) != nullptr) ++listas;
    EXPECT_EQ(listas, 1);
}

} // namespace
} // namespace kortavo::testing
