// TF_PesquisaGlobalXE: the same lookup over a client dataset fed from a connection it is given.
#include "kortavo/framework/C_PesquisaGlobalXE.h"
#include "platform/data/FireDAC.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::PressEnter;
using testsupport::Retype;

class PesquisaGlobalXETest : public BasesFixture {
protected:
    void SetUp() override {
        BasesFixture::SetUp();
        conexao.SetSharedCliHandle(host->handle());
        // This connection gets its own spy, apart from the one of the base fixture, so a test can
        // tell on which connection a statement ran.
        conexao.SetFaultInjector(&spyXE);
        janela = rtl::New<TF_PesquisaGlobalXE>(&app.App());
        janela->SetConnection(&conexao);
    }
    // The order matters: the window goes first because it was given a pointer to conexao, and the
    // connection lets go of the spy and the borrowed handle before the base fixture is torn down.
    void TearDown() override {
        rtl::Free(janela);
        conexao.SetFaultInjector(nullptr);
        conexao.SetSharedCliHandle(nullptr);
        BasesFixture::TearDown();
    }
    rtl::TFDConnection conexao{"DBXConnection"};
    rtl::FaultInjector spyXE;
    TF_PesquisaGlobalXE* janela = nullptr;
};

TEST_F(PesquisaGlobalXETest, OneHitOnTheGivenConnectionConfirmsAndReturnsTheResultColumn) {
    modals.Expect("F_PesquisaGlobalXE", [this](rtl::TCustomForm& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobalXE&>(f);
        const std::vector<std::string> colunas = {"CODIGO", "NOME", "CIDADE"};
        EXPECT_EQ(p.ComboBox1->Items().Lines(), colunas);
        // Search column 3 counts the hidden ROWID, which makes it NOME.
        EXPECT_EQ(p.ComboBox1->Text(), "NOME");
        EXPECT_FALSE(p.DBGrid1->Columns()[0].Visible);
        EXPECT_EQ(p.cdsMain->RecordCount(), 4);
        spyXE.Reset();
        Retype(*p.Word_Search, "d'ávila");
        PressEnter(f);
        // Without this check the loop below would pass on an empty list.
        EXPECT_FALSE(spyXE.Statements().empty());
        // The fragment is in capitals because the search ignores case, and it leaves out the quote
        // and the accented letter, so neither escaping nor encoding could hide a literal.
        for (const std::string& s : spyXE.Statements())
            EXPECT_EQ(s.find("VILA"), std::string::npos) << s;
    });
    const rtl::Variant v = janela->Open("SELECT ROWID, CODIGO, NOME, CIDADE FROM MORVA.CLIENTE_TESTE", 2, 3,
                                        3, pgWordSearch, "CODIGO");
    EXPECT_EQ(v.AsInteger(), 2);
    EXPECT_FALSE(janela->cdsMain->Active());
    EXPECT_FALSE(janela->query->Active());
    EXPECT_EQ(spy.Count(), 0); // nothing ran on the order library's database
}

TEST_F(PesquisaGlobalXETest, CancelledLookupGivesNull) {
    modals.Expect("F_PesquisaGlobalXE", [](rtl::TCustomForm& f) { testsupport::PressEsc(f); });
    EXPECT_TRUE(janela->Open("SELECT CODIGO FROM MORVA.CLIENTE_TESTE", 1, 1, 1, pgSingle).IsNull());
}

} // namespace
} // namespace kortavo::testing
