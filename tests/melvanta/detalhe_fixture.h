// The detail window's tests: the list open on the test's database, a row opened in the detail
// window, lookups answered and the stored values read back.
#pragma once

#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "tests/melvanta/melvanta_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace melvanta::testing {

using testsupport::Click;

// A row every pre-check of the save lets through.
inline constexpr const char* kLinhaGravavel =
    "UPDATE MORVA_VEN.PARAMETROS SET IMPRIME_ETQ_CLIENTE_EXPEDICAO = 'N', CODIGO_BAIXA_CANCELAMENTO_NOTA = 1, "
    "CODIGO_INSTRUCAO_CANCELAMENTO = 1;";

class DetalheTest : public MelvantaTest {
protected:
    void SetUp() override {
        MelvantaTest::SetUp();
        db->runScript(kLinhaGravavel);
        Conecta();
        Ex_F_ParametrosVenda(nullptr, false);
        registro.Reset();
    }
    void TearDown() override {
        rtl::FreeAndNil(F_ParametrosVenda);
        Application->ProcessMessages();
        MelvantaTest::TearDown();
    }
    TF_ParametrosVenda& Lista() { return *F_ParametrosVenda; }

    // Opens a company's row (company 1 unless told) in the detail window and runs script on it.
    void Altera(std::function<void(TF_ParametrosVendaDetalhe&)> script, int empresa = 1) {
        ASSERT_TRUE(Lista().MainTable->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(empresa))));
        modais.Expect("F_ParametrosVendaDetalhe",
                      [script](rtl::TCustomForm& f) { script(dynamic_cast<TF_ParametrosVendaDetalhe&>(f)); });
        Click(*Lista().btnAltera);
        EXPECT_EQ(modais.Pending(), 0);
    }
    void Sai(TF_ParametrosVendaDetalhe& d) {
        if (d.MainTable->State() == rtl::dsEdit) d.MainTable->Cancel();
        d.MainTable->Edit();
        Click(*d.B_Sair);
    }
    void EscolheNaPesquisa(const std::string& coluna, const rtl::Variant& valor) {
        modais.Expect("F_PesquisaGlobalXE", [coluna, valor](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            EXPECT_TRUE(p.cdsMain->Locate(coluna, valor));
            Click(*p.B_OK);
        });
    }
    void CancelaPesquisa() {
        modais.Expect("F_PesquisaGlobalXE", [](rtl::TCustomForm& f) { testsupport::PressEsc(f); });
    }
    int Contam(const std::string& trecho) const {
        return static_cast<int>(
            std::count_if(registro.Statements().begin(), registro.Statements().end(),
                          [&](const std::string& s) { return s.find(trecho) != std::string::npos; }));
    }
    server::Value Guardado(const std::string& coluna, int empresa) {
        return Consulta("SELECT " + coluna +
                        " FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " + std::to_string(empresa))
            .rows.at(0)
            .at(0);
    }
};

} // namespace melvanta::testing
